/*
 * Takes one request for a query document from its XML lines to an answer. RunDocument reads the
 * dialog path and either asks for input or calls Execute, which turns the posted fields into
 * parameters, opens an uploaded workbook, connects the listed databases and runs the engine. The
 * answer is left in the page lines or, for a workbook, put straight into the response. FQuery
 * outlives Execute, so the title and the result table can be read after the run; before it the
 * accessors give null, an empty title and false.
 */
#include "web/query/WebQueryRunner.h"
#include "core/common/db/ConnectDatabase.h"
#include "core/forms/document/FormDocument.h"
#include "core/query/MacroSplicing.h"
#include "core/query/ParseQuery.h"
#include "core/query/QueryClock.h"
#include "core/query/QueryXml.h"
#include "platform/base/Exception.h"
#include "platform/data/AliasRegistry.h"
#include "platform/data/Database.h"
#include "platform/web/SessionValues.h"
#include "platform/web/WebContext.h"
#include "platform/web/WebRequest.h"
#include "platform/web/WebResponse.h"
#include "platform/web/WebSession.h"
#include "web/application/WebConnection.h"
#include "web/application/WebSessionValues.h"
#include "web/forms/FormDocumentRunner.h"
#include "web/forms/WebFormStatements.h"
#include "web/html/ContentDisposition.h"
#include "web/html/HtmlText.h"
#include "web/query/HtmlResult.h"
#include "web/query/PostedQueryValues.h"
#include "web/query/UploadedWorkbook.h"
#include "web/repository/RepositoryDocumentLoader.h"
#include "web/repository/WebDocumentRunners.h"
#include "web/repository/WebRequestUploads.h"

#include <QIODevice>
#include <QJsonArray>
#include <QJsonDocument>

using namespace QueryXml;

namespace {

const QString UploadLineMark = QStringLiteral("&!$File");

// A dialog file that is a workbook: the user fills in a copy and uploads it.
bool IsWorkbookDialog(const QString& path)
{
    return path.endsWith(QLatin1String(".XLS"), Qt::CaseInsensitive)
        || path.endsWith(QLatin1String(".XLSX"), Qt::CaseInsensitive);
}

QString LastSegment(const QString& path)
{
    // Without a backslash lastIndexOf gives -1, so the cut starts at 0 and the whole path is the
    // name; "A\B.XLS" is cut at 2 and gives "B.XLS".
    return path.mid(path.lastIndexOf(QLatin1Char('\\')) + 1);
}

void SendAsAttachment(TWebResponse& response, const QString& fileName)
{
    response.SetCustomHeader(QStringLiteral("Content-Disposition"), ContentDisposition(QStringLiteral("attachment"), fileName));
    // Tells the browser to keep to the declared content type and not guess one from the bytes.
    response.SetCustomHeader(QStringLiteral("X-Content-Type-Options"), QStringLiteral("nosniff"));
}

void SendWorkbook(TWebResponse& response, const QByteArray& bytes, const QString& fileName)
{
    // A name ending in ".XLSX" does not match here, since its last four characters are "XLSX"
    // without the dot.
    const bool legacy = fileName.endsWith(QLatin1String(".XLS"), Qt::CaseInsensitive);
    response.SetContent(bytes, legacy ? QStringLiteral("application/vnd.ms-excel") : QString::fromLatin1(TWorkbookDownload::ContentType()));
    SendAsAttachment(response, fileName);
}

// A filled workbook goes out from its file as the client takes it: however many
// rows it holds, the host keeps a piece of it at a time.
void SendWorkbook(TWebResponse& response, TWorkbookDownload workbook)
{
    // Only Body is moved out of the workbook, so its file name is still there for the header set
    // next.
    response.SetContentStream(std::move(workbook.Body), workbook.Size, QString::fromLatin1(TWorkbookDownload::ContentType()));
    SendAsAttachment(response, workbook.FileName);
}

QStringList SessionPasswordFields(const TWebSession& session)
{
    // The session keeps the names as a JSON array; text that does not parse as one gives an empty
    // list.
    QStringList names;
    for (const QJsonValue& name : QJsonDocument::fromJson(session.Value(PasswordFieldsValue).toUtf8()).array())
        names << name.toString();
    return names;
}

} // namespace

TWebQueryRunner::TWebQueryRunner(TWebDocumentRun& run) : FRun(run) {}

// Defined here because the header only declares TParseQuery, and the unique_ptr needs the complete
// type to delete it.
TWebQueryRunner::~TWebQueryRunner() = default;

TDataSet* TWebQueryRunner::GetResultTable() const
{
    return FQuery ? FQuery->GetResultDataSet() : nullptr;
}

QString TWebQueryRunner::Title() const
{
    return FQuery ? FQuery->Title() : QString();
}

bool TWebQueryRunner::IsDataSet() const
{
    return FQuery && FQuery->IsDataSet();
}

bool TWebQueryRunner::NeedsInput(const QString& dialogPath) const
{
    if (dialogPath.isEmpty())
        return false;
    // The query field seek=1 asks for input again even when the request brings posted fields or an
    // upload.
    if (FRun.Context.Request.QueryFields.Value(QStringLiteral("seek")) == u"1")
        return true;
    // A workbook's values come only with the workbook; a form's with its post.
    return IsWorkbookDialog(dialogPath) ? FRun.Uploads.IsEmpty() : FRun.PostedFields.isEmpty();
}

bool TWebQueryRunner::RunDocument(QStringList& lines, const QStringList& documentLines, bool forChart)
{
    TQueryXml document;
    document.Load(documentLines);
    const pugi::xml_node root = document.Root();
    // A document that names no dialog file gets an empty path, and with it no input step, no
    // upload to open and no back link.
    const QString dialogPath = OptionalText(root, "对话框文件").value_or(QString());
    if (NeedsInput(dialogPath)) {
        AskForInput(lines, dialogPath, OptionalText(root, "标题").value_or(QString()));
        return false;
    }
    // root is only a handle into document, so document has to live until Execute returns.
    Execute(documentLines, root, dialogPath, forChart, lines);
    return true;
}

void TWebQueryRunner::AskForInput(QStringList& lines, const QString& dialogPath, const QString& title)
{
    if (!IsWorkbookDialog(dialogPath)) {
        WriteDialogPage(lines, dialogPath);
        return;
    }
    // The link on the upload page leads back here with template=1. The stored workbook then goes
    // into the response and lines stay as they were.
    if (FRun.Context.Request.QueryFields.Value(QStringLiteral("template")) == u"1") {
        const std::unique_ptr<QIODevice> stored = LoadRepositoryFile(dialogPath);
        SendWorkbook(FRun.Context.Response, stored->readAll(), LastSegment(dialogPath));
        return;
    }
    // The query has not run yet, so the macros in its title are not expanded; a title holding "&"
    // or "$$" gives way to a general prompt.
    const bool macros = title.contains(QLatin1Char('&')) || title.contains(u"$$");
    // The empty action posts the form to the page's own address, and the multipart encoding is
    // what makes the browser send the file's bytes and not just its name.
    lines << QStringLiteral("<p class=\"big\">") + (macros ? QStringLiteral("选择要提交的文件") : EscapeHtmlText(title))
                 + QStringLiteral("</p>")
          << QStringLiteral("<form name=\"form1\" method=\"post\" enctype=\"multipart/form-data\" action=\"\">")
          << QStringLiteral("<table width=\"100%\" border=\"0\" class=\"normal\" cellpadding=\"5\">")
          << QStringLiteral("<tr><td><a href=\"query?") + FormRequestOf(FRun).ActionQuery()
                 + QStringLiteral("&template=1\">下载模板文件</a></td></tr>")
          << QStringLiteral("<tr><td nowrap>文件名：<input type=\"file\" name=\"UploadFile\" class=\"normal\"></td></tr>")
          << QStringLiteral("<tr><td><input type=\"button\" name=\"Upload\" value=\"提交\" "
                            "OnClick=\"if(UploadFile.value=='')alert('文件名不能为空.');else form1.submit();\"></td></tr>")
          << QStringLiteral("</table>") << QStringLiteral("</form>");
}

void TWebQueryRunner::WriteDialogPage(QStringList& lines, const QString& dialogPath)
{
    // Serves both the first request for input and, through WriteRunMessage, the form shown again
    // after a run.
    QStringList form;
    LoadRepositoryFileLines(form, dialogPath);
    TWebFormStatements statements(WebDatabaseAlias());
    WriteFormDocumentPage(FRun, form, lines, true, statements);
}

TParamList TWebQueryRunner::ApplyPostedValues(const QString& dialogPath)
{
    // A workbook's run takes its values from the cells the document reads.
    if (IsWorkbookDialog(dialogPath))
        return {};
    const QStringList secrets = SessionPasswordFields(FRun.Context.Session);
    TStringItems posted;
    bool timeLists = false;
    for (const QString& line : std::as_const(FRun.PostedFields)) {
        // Uploads come only from the request's own record of them: a field that
        // claims to be one is dropped.
        if (line.startsWith(UploadLineMark))
            continue;
        // A line without "=" is its own name: indexOf gives -1, and left(-1) returns the whole
        // string.
        const QString name = line.left(line.indexOf(QLatin1Char('=')));
        // This ending covers both the discrete and the continuous lists PostedQueryValues knows.
        // The dialog form is loaded and parsed only when such a field was posted, as nothing else
        // here needs it.
        timeLists = timeLists || name.endsWith(QLatin1String("TimeList"));
        TStringItem item{line, 0};
        // Fields the session lists as passwords carry the Secret mark from here on; names are
        // compared exactly, with case.
        item.Secret = secrets.contains(name);
        posted << item;
    }
    // Declared outside the block because PostedQueryValues gets a pointer to it; left empty it
    // becomes a null form, for which time lists give nothing.
    std::optional<TFormElement> form;
    if (timeLists && !dialogPath.isEmpty()) {
        QStringList lines;
        LoadRepositoryFileLines(lines, dialogPath);
        form = ReadFormDocument(lines);
    }
    return PostedQueryValues(posted, form ? &*form : nullptr, QueryNow().date());
}

void TWebQueryRunner::ConnectOtherDatabases(const pugi::xml_node& list)
{
    // The engine admits only databases open already: the web asks nobody. So the
    // runner opens those the document lists, if the server knows them and keeps
    // their login; a user name or password in the document is never looked at.
    for (const pugi::xml_node& item : Items(list)) {
        const QString name = Text(item, "名称");
        // A database the session already has open is used as it is, with no new login.
        if (name.isEmpty() || Session().FindDatabase(name))
            continue;
        // Checked before connecting, so that an unknown alias gets its own message and not the one
        // for a failed connection.
        if (!TAliasRegistry().Exists(name))
            throw Exception(QStringLiteral("数据库别名 [%1] 不存在.").arg(name));
        if (!ConnectDatabase(name))
            throw Exception(QStringLiteral("没有连接数据库 [%1],查询不能继续.").arg(name));
    }
}

void TWebQueryRunner::Execute(const QStringList& documentLines, const pugi::xml_node& root, const QString& dialogPath,
                              bool forChart, QStringList& lines)
{
    // Posted values are read and checked before anything runs.
    const TParamList params = ApplyPostedValues(dialogPath);
    std::unique_ptr<TParamSheet> sheet;
    // NeedsInput lets a workbook dialog through only with an upload present, so first() has an
    // element; further uploads are not read. Opening the file before the databases means a wrong
    // file is refused before any connection is made.
    if (IsWorkbookDialog(dialogPath))
        sheet = OpenUploadedWorkbook(FRun.Uploads.Saved().first().SavedPath);
    if (const pugi::xml_node others = Child(root, "其它数据库列表"))
        ConnectOtherDatabases(others);

    // Kept in a member, not a local, because GetResultTable, Title and IsDataSet read from it
    // after the run.
    FQuery = std::make_unique<TParseQuery>(WebDatabaseAlias(), TResultPlace::Memory);
    FQuery->DocumentLines = documentLines;
    FQuery->ResultInTable = true;
    FQuery->SetRunParamList(params);
    // The user's id comes from the session, not from the posted fields, and travels in one string
    // behind its name: "web.username:" and then the id.
    TMacroEntry user{QStringLiteral("web.username:") + FRun.Context.Session.Value(UserIDValue), ParamType::String,
                     TMacroOrigin::Value};
    user.NameOnly = true;
    FQuery->AddRunEntry(user);
    if (sheet)
        FQuery->SetParamSheet(std::move(sheet));
    // A false result is reported as a missing connection to the web's own database; other failures
    // come as exceptions.
    if (!FQuery->Execute())
        throw Exception(QStringLiteral("没有连接数据库 [%1],查询不能继续.").arg(WebDatabaseAlias()));
    if (forChart)
        return;

    // Built apart from lines and handed over at the end, so an exception or a workbook answer from
    // here on leaves lines untouched.
    QStringList page{QStringLiteral("<p class=\"big\">") + EscapeHtmlText(FQuery->Title()) + QStringLiteral("</p>")};
    // WriteRunMessage adds its own back link, so only the branch for a result page without a
    // workbook adds one here. When WriteHtmlResult returns a workbook, the page built so far is
    // dropped.
    if (!FQuery->IsDataSet()) {
        WriteRunMessage(page, dialogPath);
    } else if (std::optional<TWorkbookDownload> workbook = WriteHtmlResult(*FQuery, page)) {
        SendWorkbook(FRun.Context.Response, std::move(*workbook));
        return;
    } else if (!dialogPath.isEmpty()) {
        page << BackLink();
    }
    lines = page;
}

QString TWebQueryRunner::BackLink() const
{
    return QStringLiteral("<p class=\"normal\"><a href=\"query?") + FormRequestOf(FRun).ActionQuery()
        + QStringLiteral("\">返回</a></p>");
}

void TWebQueryRunner::WriteRunMessage(QStringList& page, const QString& dialogPath)
{
    const TQueryHeader& header = FQuery->Header();
    const QString title = QLatin1Char('[') + FQuery->Title() + QLatin1Char(']');
    // This text stands for documents without a simple statement, whose affected row count is not
    // looked at.
    QString message = title + QStringLiteral(" 已经执行完成.");
    bool isHint = true;
    if (!header.SimpleSql.isEmpty()) {
        if (FQuery->RowsAffected() > 0) {
            // arg() works on the literal before the title is joined on, so a "%1" inside the title
            // is left alone. Three rows read as "其中 3 条记录被处理".
            message = title + QStringLiteral(" 已经执行完成.其中 %1 条记录被处理.").arg(FQuery->RowsAffected());
        } else {
            // A statement that touched no rows is shown as other than a hint, with the document's
            // own text if it has one, its macros filled from this run's parameters.
            isHint = false;
            message = header.NoDataHint.isEmpty() ? title + QStringLiteral(" 已经执行完成,但无任何影响.")
                                                  : ExpandQueryMacros(header.NoDataHint, FQuery->Params(), TSpliceMode::Text);
        }
    }
    // A document run again and again shows its form for the next run under the
    // message, in place of the page.
    if (header.RepeatRun && !dialogPath.isEmpty() && !IsWorkbookDialog(dialogPath)) {
        // The assignment also drops the title paragraph Execute began the page with; the message
        // still carries the title in brackets.
        page = QStringList{HintParagraph(QLatin1Char('(') + message + QLatin1Char(')'), isHint, false)};
        WriteDialogPage(page, dialogPath);
        return;
    }
    page << HintParagraph(message, isHint, true);
    if (!dialogPath.isEmpty())
        page << BackLink();
}
