#include "web/pages/OrganPage.h"
#include "web/repository/RecentFileList.h"
#include "web/repository/RepositoryFileText.h"
#include "web/application/FolderTreeCache.h"
#include "web/application/WebConnection.h"
#include "web/application/WebSessionValues.h"
#include "web/application/WebSettings.h"
#include "web/html/FileTypeNames.h"
#include "web/html/HtmlText.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/web/WebContext.h"
#include "platform/web/WebRequest.h"
#include "platform/web/WebSession.h"

#include <optional>

namespace {

// The page is written into one buffer, line by line as the template expects them
// (each ended by CR LF): a folder of thousands of files makes no text per row.
void AppendLine(QString& out, QLatin1StringView line)
{
    out.append(line).append(QLatin1String("\r\n"));
}

void AppendLine(QString& out, const QString& line)
{
    out.append(line).append(QLatin1String("\r\n"));
}

void AppendNumber(QString& out, int value)
{
    char16_t digits[12];
    int count = 0;
    // Negative values count down, so the smallest int needs no sign trick.
    for (int rest = value; count == 0 || rest != 0; rest /= 10)
        digits[count++] = char16_t(u'0' + (value < 0 ? -(rest % 10) : rest % 10));
    if (value < 0)
        out.append(u'-');
    while (count > 0)
        out.append(QChar(digits[--count]));
}

// The link query of a place or file: "id1=<date>&id2=<time>".
void AppendIdQuery(QString& out, const TRepositoryId& id)
{
    out.append(QLatin1String("id1="));
    AppendNumber(out, id.Date);
    out.append(QLatin1String("&id2="));
    AppendNumber(out, id.Time);
}

void AppendFolderLink(QString& out, const FolderTreeEntry& entry)
{
    out.append(QLatin1String("<a class=\"white\" href=\"organ?"));
    AppendIdQuery(out, entry.Id);
    out.append(QLatin1String("\">"));
    AppendEscapedHtmlText(out, entry.Name);
    out.append(QLatin1String("</a>"));
}

// A stored file's row; names and types are escaped, never written as stored.
void WriteFileRow(QString& out, const TRepositoryId& id, const QString& name, qint64 size)
{
    AppendLine(out, QLatin1String("<tr>"));
    AppendLine(out, QLatin1String("<td>"));
    AppendImageTag(out, IconFileForExtension(name));
    out.append(QLatin1String("\r\n</td>\r\n<td>\r\n<a href=\"query?"));
    AppendIdQuery(out, id);
    out.append(QLatin1String("\">"));
    AppendEscapedHtmlText(out, name);
    out.append(QLatin1String("</a>\r\n</td>\r\n<td align=\"right\">\r\n"));
    AppendRepositorySizeText(out, size);
    out.append(QLatin1String("\r\n</td>\r\n<td>\r\n"));
    AppendEscapedHtmlText(out, TypeNameForExtension(name));
    out.append(QLatin1String("\r\n</td>\r\n<td>\r\n"));
    AppendRepositoryStampText(out, id);
    out.append(QLatin1String("\r\n</td>\r\n</tr>\r\n"));
}

bool IsWholeNumber(const QString& text)
{
    bool ok = false;
    text.toInt(&ok);
    return ok;
}

// A line of the user's recent files, listed only when the file is still there in a
// folder the user may open now.
struct TRecentFile {
    QString Line;
    std::optional<TRepositoryId> Id;
    bool Allowed = false;
};

} // namespace

QString Torgan::PageBody(TWebContext& context)
{
    TWebSession& session = context.Session;
    const TWebSettings settings = WebSettings();

    QList<TRecentFile> recent;
    for (const QString& line : RecentFileList(session.Value(UserIDValue)))
        recent.append({line, RecentFileId(line)});

    // Only ids that read as numbers become the current place: the value is written
    // back into links.
    QString id1 = context.Request.QueryFields.Value(QStringLiteral("id1"));
    QString id2 = context.Request.QueryFields.Value(QStringLiteral("id2"));
    if (!id1.isEmpty() && !id2.isEmpty() && IsWholeNumber(id1) && IsWholeNumber(id2)) {
        session.SetValue(CurrentPathValue, id1 + u'|' + id2);
    } else {
        const QString current = session.Value(CurrentPathValue);
        id1 = current.section(u'|', 0, 0);
        id2 = current.section(u'|', 1);
    }

    EnsureFolderTreeCurrent();
    const std::shared_ptr<const FolderTreeCache> tree = CurrentFolderTree();
    const QList<FolderTreeEntry> none;
    const QList<FolderTreeEntry>& entries = tree ? tree->Entries() : none;
    int at = -1;
    TRepositoryId place;
    if (!id1.isEmpty() && !id2.isEmpty() && IsWholeNumber(id1) && IsWholeNumber(id2)) {
        place = {id1.toInt(), id2.toInt()};
        at = tree ? tree->IndexOf(place) : -1;
    }

    // Every document's id, name, size and folder (never its content), each checked
    // against the folder tree in memory: the place's own files, the others the user
    // may open, and which of the recent files are still open to the user.
    QString files;
    QString others;
    if (tree) {
        const QStringList groups = UserGroupList(session.Value(UserGroupsValue));
        const QString role = session.Value(UserRoleValue);
        TQuery q;
        q.SetDatabaseName(WebDatabaseAlias());
        q.SetSQL(QStringLiteral("select A1, A2, A3, A4, A7, A8 from QM__ORDER order by A3"));
        q.Open();
        for (; !q.Eof(); q.Next()) {
            const TRepositoryId folder{int(q.Fields(4)->AsInteger()), int(q.Fields(5)->AsInteger())};
            if (!tree->HasFolderAccess(folder, groups, role))
                continue;
            const TRepositoryId id{int(q.Fields(0)->AsInteger()), int(q.Fields(1)->AsInteger())};
            for (TRecentFile& file : recent)
                file.Allowed = file.Allowed || file.Id == id;
            const bool own = at >= 0 && folder == place;
            if (own || settings.OtherFiles)
                WriteFileRow(own ? files : others, id, q.Fields(2)->AsString(), q.Fields(3)->AsInteger());
        }
    }

    QString out;
    out.reserve(4096 + files.size() + others.size());
    AppendLine(out, QLatin1String("<p>"));
    bool firstRecent = true;
    for (const TRecentFile& file : recent) {
        if (!file.Allowed)
            continue;
        out.append(firstRecent ? QLatin1String("<p class=\"normal\">") : QLatin1String(" | "));
        firstRecent = false;
        const QString name = RecentFileName(file.Line);
        AppendImageTag(out, IconFileForExtension(name));
        out.append(QLatin1String(" <a class=\"normal\" href=\"query?"));
        AppendEscapedHtmlText(out, RecentFileLink(file.Line));
        out.append(QLatin1String("\">"));
        AppendEscapedHtmlText(out, name);
        out.append(QLatin1String("</a>"));
    }
    if (!firstRecent)
        AppendLine(out, QLatin1String("</p>"));

    AppendLine(out, QLatin1String("<table width=\"100%\" border=\"0\">"));
    AppendLine(out, QLatin1String("<tr>"));
    out.append(QStringLiteral("<td bgcolor=\"#00468C\" class=\"white\"><li>位置: <a class=\"white\" href=\"organ?id1=0&id2=0\">开始</a>"));
    if (at >= 0) {
        // The path from the disk down to the place, found upwards from the place.
        QList<int> path{at};
        for (int i = at - 1, level = entries[at].Level; i >= 0 && level > 1; --i)
            if (entries[i].Level == level - 1) {
                path.prepend(i);
                level = entries[i].Level;
            }
        for (const int step : path) {
            out.append(QLatin1String("->"));
            AppendFolderLink(out, entries[step]);
        }
    }
    AppendLine(out, QLatin1String("</td>"));
    AppendLine(out, QLatin1String("</tr>"));
    AppendLine(out, QLatin1String("</table>"));
    AppendLine(out, QLatin1String("<table cellspacing=\"8\" border=\"0\" class=\"normal\">"));
    AppendLine(out, QStringLiteral("<tr align=\"center\" class=\"black\"><td>&nbsp;</td><td>名称</td><td>大小</td><td>类型</td><td>更新日期</td></tr>"));

    // The place's disks or sub-folders, listed whatever their rights.
    const int childLevel = at >= 0 ? entries[at].Level + 1 : 1;
    for (qsizetype i = at + 1; i < entries.size() && entries[i].Level >= childLevel; ++i) {
        const FolderTreeEntry& entry = entries[i];
        if (entry.Level != childLevel)
            continue;
        const bool disk = entry.Level == 1;
        out.append(QLatin1String("<tr><td>"));
        AppendImageTag(out, disk ? QStringLiteral("disk.gif") : QStringLiteral("folder.gif"));
        out.append(QLatin1String("</td><td><a href=\"organ?"));
        AppendIdQuery(out, entry.Id);
        out.append(QLatin1String("\">"));
        AppendEscapedHtmlText(out, entry.Name);
        out.append(QLatin1String("</a></td><td>&nbsp;</td><td>"));
        if (disk) {
            out.append(QStringLiteral("虚拟磁盘</td><td>&nbsp;"));
        } else {
            out.append(QStringLiteral("文件夹</td><td>"));
            AppendRepositoryStampText(out, entry.Id);
        }
        AppendLine(out, QLatin1String("</td></tr>"));
    }

    out.append(files);
    if (!others.isEmpty()) {
        AppendLine(out, QLatin1String("<tr>"));
        AppendLine(out, QLatin1String("<td colspan=\"5\">&nbsp;</td>"));
        AppendLine(out, QLatin1String("</tr>"));
        AppendLine(out, QLatin1String("<tr>"));
        AppendLine(out, QStringLiteral("<td colspan=\"5\" class=\"black\"><li>其它可访问文件:</td>"));
        AppendLine(out, QLatin1String("</tr>"));
        out.append(others);
    }
    AppendLine(out, QLatin1String("</table>"));
    return out;
}
