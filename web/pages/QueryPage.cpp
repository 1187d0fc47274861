/*
 * Answers a request for a stored document. Serve starts PageLines, which resolves the request's
 * fields to rows, checks the folder's rights, and hands a single permitted file to RunStoredFile
 * to be rendered by its extension. The two share one list of lines for the page, while a download
 * goes straight into the response, and Serve drops the lines when the response is no longer HTML.
 * The rights check must stay ahead of the log entry and the rendering, because RunStoredFile makes
 * no check of its own.
 */
#include "web/pages/QueryPage.h"
#include "web/pages/StoredTablePage.h"
#include "web/repository/RecentFileList.h"
#include "web/repository/RepositoryFileText.h"
#include "web/repository/RepositoryPaths.h"
#include "web/repository/SessionPostedFields.h"
#include "web/repository/WebDocumentRunners.h"
#include "web/repository/WebRequestUploads.h"
#include "web/application/FolderTreeCache.h"
#include "web/application/WebActionLog.h"
#include "web/application/WebApplicationModule.h"
#include "web/application/WebConnection.h"
#include "web/application/WebSessionValues.h"
#include "web/html/ContentDisposition.h"
#include "web/html/FileTypeNames.h"
#include "web/html/HtmlText.h"
#include "core/repository/store/RepositoryRows.h"
#include "core/repository/store/RepositoryStore.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/web/PageProducer.h"
#include "platform/web/WebContext.h"
#include "platform/web/WebPageInfo.h"
#include "platform/web/WebRequest.h"
#include "platform/web/WebResponse.h"
#include "platform/web/WebSession.h"
#include "platform/base/Exception.h"

#include <optional>

namespace {

// Given both when no row matches the request and when a row found by number is gone by the time
// its content is read.
const QString NotFoundLine =
    QStringLiteral("<p class=\"big\">您所访问的文件不存在或此文件已经被更改，请刷新后重试一次.</p>");
const QString DeniedLine = QStringLiteral("<p class=\"big\">对不起,您无权访问此文件.</p>");

// Empty text fails the conversion just as malformed text does, so an absent field and "12a" both
// give nullopt, while "-5" gives -5.
std::optional<qint64> WholeNumber(const QString& text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// Both halves must be whole numbers that fit an int. They are parsed in 64 bits first, so
// 2147483648 is refused here instead of wrapping to a negative half that could name another
// document.
std::optional<TRepositoryId> Identity(const QString& id1, const QString& id2)
{
    const std::optional<qint64> date = WholeNumber(id1), time = WholeNumber(id2);
    if (!date || !time || *date < INT_MIN || *date > INT_MAX || *time < INT_MIN || *time > INT_MAX)
        return std::nullopt;
    return TRepositoryId{int(*date), int(*time)};
}

// The rows of a document number, without their contents.
QList<TDocumentRow> RowsNumbered(qint64 number)
{
    TQuery q;
    q.SetDatabaseName(WebDatabaseAlias());
    // The fields are read by position below, so the select list and the indexes 0 to 5 must change
    // together.
    q.SetSQL(QStringLiteral("select A1, A2, A3, A4, A7, A8 from QM__ORDER where A6=:1"));
    TParam& param = q.Params()[0];
    // The number is 64 bits wide, so the parameter is typed as a large integer to match.
    param.DataType = ftLargeint;
    param.Value = number;
    q.Open();
    QList<TDocumentRow> rows;
    for (; !q.Eof(); q.Next()) {
        // Content stays empty in these rows. PageLines recognises that by an empty Content beside
        // a positive Size and reads the file again before showing it.
        TDocumentRow row;
        row.Id = {int(q.Fields(0)->AsInteger()), int(q.Fields(1)->AsInteger())};
        row.Name = q.Fields(2)->AsString();
        row.Size = q.Fields(3)->AsInteger();
        row.Folder = {int(q.Fields(4)->AsInteger()), int(q.Fields(5)->AsInteger())};
        rows.append(row);
    }
    return rows;
}

// The list of several files of one number: only those the user may open.
void WriteFileList(QStringList& lines, const QList<TDocumentRow>& rows, const QString& groups, const QString& role)
{
    lines << QStringLiteral("<table cellspacing=\"8\" cellpadding=\"3\" border=\"0\" class=\"normal\">")
          << QStringLiteral("<tr>") << QStringLiteral("<th>名称</th>") << QStringLiteral("<th>大小</th>")
          << QStringLiteral("<th>类型</th>") << QStringLiteral("<th>更新日期</th>") << QStringLiteral("</tr>");
    for (const TDocumentRow& row : rows) {
        // Each row has its own folder, so rights are checked per row. Refused rows are left out
        // without a word, and if all are refused only the headings remain.
        if (!HasFolderAccess(row.Folder.Date, row.Folder.Time, groups, role))
            continue;
        // The name is filled in last, so a "%1" inside a file name is not taken for a place
        // marker. The link holds only a query, which replaces the current one: filenum is gone and
        // the next request opens the file by its identity.
        lines << QStringLiteral("<tr>")
              << QStringLiteral("<td>%1  <a href=\"?id1=%2&id2=%3\">%4</a></td>")
                     .arg(MakeImageTag(IconFileForExtension(row.Name)))
                     .arg(row.Id.Date)
                     .arg(row.Id.Time)
                     .arg(EscapeHtmlText(row.Name))
              << QStringLiteral("<td>") + RepositorySizeText(row.Size) + QStringLiteral("</td>")
              << QStringLiteral("<td>") + EscapeHtmlText(TypeNameForExtension(row.Name)) + QStringLiteral("</td>")
              << QStringLiteral("<td>") + RepositoryStampText(row.Id) + QStringLiteral("</td>") << QStringLiteral("</tr>");
    }
    lines << QStringLiteral("</table>");
}

// The request again, from its checked fields only: what a retry link repeats.
QString RetryQuery(const TWebRequest& request)
{
    QStringList parts;
    for (const QString name : {QStringLiteral("id1"), QStringLiteral("id2"), QStringLiteral("filenum"), QStringLiteral("seek")}) {
        const QString value = request.QueryFields.Value(name);
        // The parsed number is printed, not the text received, because the result goes into a link
        // without escaping: id1=007 with seek=x gives "id1=7".
        if (const std::optional<qint64> number = WholeNumber(value))
            parts << name + u'=' + QString::number(*number);
    }
    return parts.join(u'&');
}

// The result keeps its dot and is in upper case, so it must be compared with literals such as
// ".FRM". "a.tar.gz" gives ".GZ", and a name without a dot gives an empty string.
QString Extension(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot).toUpper();
}

// A file sent in place of the page: pictures as themselves, everything else as an
// attachment the browser saves and never shows or runs.
void SendDownload(TWebResponse& response, const QString& name, const QByteArray& content)
{
    static const QList<QPair<QString, QString>> pictures = {
        {QStringLiteral(".JPG"), QStringLiteral("image/jpeg")}, {QStringLiteral(".JPEG"), QStringLiteral("image/jpeg")},
        {QStringLiteral(".PNG"), QStringLiteral("image/png")},  {QStringLiteral(".GIF"), QStringLiteral("image/gif")},
        {QStringLiteral(".BMP"), QStringLiteral("image/bmp")}};
    const QString extension = Extension(name);
    // The attachment form is the default, and only a match in the picture list changes type and
    // disposition, always together. An unknown or missing extension therefore ends as a plain
    // download.
    QString type = QStringLiteral("application/octet-stream");
    QString disposition = QStringLiteral("attachment");
    for (const auto& [ext, pictureType] : pictures)
        if (extension == ext) {
            type = pictureType;
            disposition = QStringLiteral("inline");
        }
    response.SetContent(content, type);
    response.SetCustomHeader(QStringLiteral("Content-Disposition"), ContentDisposition(disposition, name));
    // Tells the browser to keep the declared type instead of guessing one from the bytes, which
    // matters most for pictures shown inline.
    response.SetCustomHeader(QStringLiteral("X-Content-Type-Options"), QStringLiteral("nosniff"));
}

} // namespace

void Tquery::Serve(TWebContext& context)
{
    // Declared here so that the uploads outlive the whole document run, which works on them by
    // reference.
    TWebRequestUploads uploads(context.Request.Files);
    const QStringList lines = PageLines(context, uploads);
    // A download has already filled the response, and producing the page now would overwrite it.
    if (!context.Response.IsHtml())
        return;
    // A page can run to megabytes: its lines go once into a body of the right size.
    qsizetype size = 0;
    // The 2 is for the CR LF after each line: lines of 10 and 20 characters reserve 34.
    for (const QString& line : lines)
        size += line.size() + 2;
    QString body;
    body.reserve(size);
    for (const QString& line : lines) {
        body += line;
        body += QStringLiteral("\r\n");
    }
    context.Response.SetHtml(ProducePage(context, context.Page.TemplateFile, [&] { return body; }));
}

QStringList Tquery::PageLines(TWebContext& context, TWebRequestUploads& uploads)
{
    const TWebRequest& request = context.Request;
    TWebSession& session = context.Session;
    // With files in the request the posted fields are not stored in the session, and RunStoredFile
    // likewise passes the run an empty list of posted fields.
    if (request.Files.isEmpty())
        SavePostedFieldsToSession(request, session);
    const QString groups = session.Value(UserGroupsValue);
    const QString role = session.Value(UserRoleValue);
    const QString user = session.Value(UserIDValue);
    const QString id1 = request.QueryFields.Value(QStringLiteral("id1"));
    const QString id2 = request.QueryFields.Value(QStringLiteral("id2"));
    const QString filenum = request.QueryFields.Value(QStringLiteral("filenum"));
    // The default page needs all three fields empty. A lone id1 goes on, fails in Identity and
    // ends as not found.
    if (id1.isEmpty() && id2.isEmpty() && filenum.isEmpty())
        return DefaultQueryPageText().split(QStringLiteral("\r\n"));

    QList<TDocumentRow> rows;
    // A document number takes precedence over the identity, and there is no falling back:
    // filenum=abc beside a valid id1 and id2 leaves rows empty.
    if (!filenum.isEmpty()) {
        if (const std::optional<qint64> number = WholeNumber(filenum))
            rows = RowsNumbered(*number);
    } else if (const std::optional<TRepositoryId> id = Identity(id1, id2)) {
        if (std::optional<TDocumentRow> row = TRepositoryRows(WebDatabaseAlias()).Row(*id))
            rows.append(*row);
    }

    QStringList lines;
    if (rows.isEmpty()) {
        // A stale link leaves the user's recent files.
        if (const std::optional<TRepositoryId> id = Identity(id1, id2))
            UpdateRecentFiles(user, *id, QString(), true);
        lines << NotFoundLine;
    } else if (rows.size() > 1) {
        // Listing several files logs nothing and leaves the recent files alone; that happens when
        // the user follows one of the links.
        WriteFileList(lines, rows, groups, role);
    } else if (!HasFolderAccess(rows[0].Folder.Date, rows[0].Folder.Time, groups, role)) {
        // A refusal returns before the log and the recent files are touched.
        lines << DeniedLine;
    } else {
        TDocumentRow row = rows[0];
        // The size tells content not yet read from a file that is really empty: a file of size 0
        // needs no second read.
        if (row.Content.isEmpty() && row.Size > 0) {
            // Found by number: the content is read only for the one file shown, by its
            // identity, folder and name as checked, so an identity another store took
            // meanwhile never shows another folder's file.
            const std::optional<TDocumentRow> whole
                = TRepositoryRows(WebDatabaseAlias()).Row(row.Folder, TDocumentEntry{row.Id, row.Name, row.Size});
            // The row vanished or changed since it was checked, so the request ends before
            // anything is logged.
            if (!whole)
                return {NotFoundLine};
            row = *whole;
        }
        // Logged and remembered before the run, so a file whose run fails still appears in both
        // places.
        WriteWebLog(FileRunAction(row.Name));
        UpdateRecentFiles(user, row.Id, row.Name, false);
        RunStoredFile(context, row, lines, uploads);
    }
    return lines;
}

void Tquery::RunStoredFile(TWebContext& context, const TDocumentRow& row, QStringList& lines, TWebRequestUploads& uploads)
{
    const QString extension = Extension(row.Name);
    try {
        // Stays empty for every extension without a runner, which sends the file on to the
        // branches below.
        std::optional<TWebDocumentKind> kind;
        if (extension == QLatin1String(".FRM"))
            kind = TWebDocumentKind::Form;
        else if (extension == QLatin1String(".QRY"))
            kind = TWebDocumentKind::Query;
        else if (extension == QLatin1String(".CHT"))
            kind = TWebDocumentKind::Chart;
        if (kind) {
            // A query or chart run reads the uploads: they are saved (and an empty one
            // refused) before it starts, whichever runner is installed.
            if (*kind != TWebDocumentKind::Form && !uploads.IsEmpty())
                uploads.Saved();
            // Holding the shared pointer keeps this tree alive while the path is worked out, even
            // if the current tree is replaced meanwhile. Without a tree the run gets an empty
            // path.
            const std::shared_ptr<const FolderTreeCache> tree = CurrentFolderTree();
            TWebDocumentRun run{context,
                                *kind,
                                row.Name,
                                tree ? RepositoryPathOf(*tree, row.Folder, row.Name) : QString(),
                                row.Id.Date,
                                row.Id.Time,
                                row.Content,
                                DocumentText(row.Content),
                                context.Request.Files.isEmpty() ? RequestPostedFields(context.Request) : QStringList(),
                                SessionPostedFields(context.Session),
                                uploads,
                                lines};
            RunWebDocument(run);
        } else if (extension == QLatin1String(".HTM") || extension == QLatin1String(".HTML")) {
            lines << DocumentText(row.Content);
        } else if (extension == QLatin1String(".DB")) {
            ShowTableFile(lines, row.Content, row.Name);
        } else if (extension == QLatin1String(".DBD")) {
            ShowDataFile(lines, row.Content, row.Name);
        } else {
            // Adds no lines: the response now carries the file itself, and Serve stops at its
            // IsHtml check.
            SendDownload(context.Response, row.Name, row.Content);
        }
    } catch (const Exception& e) {
        // A run may have put a download into the response before it failed. Making it HTML again
        // lets Serve go on to produce the page, without which the error lines would be dropped.
        context.Response.SetHtml(QString());
        // Replaces the whole list, so output written before the failure does not appear above the
        // message.
        lines = QStringList{QStringLiteral("<p class=\"big\"><img src=\"../images/errormark.gif\"> 错误</p>"),
                            QStringLiteral("<p class=\"normal\">") + EscapeHtmlText(e.Message()) + QStringLiteral("</p>"),
                            QStringLiteral("<p class=\"normal\"><a href=\"query?") + RetryQuery(context.Request)
                                + QStringLiteral("\">重试</a></p>")};
    }
}
