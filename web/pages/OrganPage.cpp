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

namespace {

QString FolderLink(const FolderTreeEntry& entry)
{
    return QStringLiteral("<a class=\"white\" href=\"organ?id1=%1&id2=%2\">%3</a>")
        .arg(entry.Id.Date)
        .arg(entry.Id.Time)
        .arg(EscapeHtmlText(entry.Name));
}

// A stored file's row; names and types are escaped, never written as stored.
void WriteFileRow(QStringList& lines, const TRepositoryId& id, const QString& name, qint64 size)
{
    lines << QStringLiteral("<tr>") << QStringLiteral("<td>") << MakeImageTag(IconFileForExtension(name))
          << QStringLiteral("</td>") << QStringLiteral("<td>")
          << QStringLiteral("<a href=\"query?id1=%1&id2=%2\">%3</a>").arg(id.Date).arg(id.Time).arg(EscapeHtmlText(name))
          << QStringLiteral("</td>") << QStringLiteral("<td align=\"right\">") << RepositorySizeText(size)
          << QStringLiteral("</td>") << QStringLiteral("<td>") << EscapeHtmlText(TypeNameForExtension(name))
          << QStringLiteral("</td>") << QStringLiteral("<td>") << RepositoryStampText(id) << QStringLiteral("</td>")
          << QStringLiteral("</tr>");
}

bool IsWholeNumber(const QString& text)
{
    bool ok = false;
    text.toInt(&ok);
    return ok;
}

} // namespace

QString Torgan::PageBody(TWebContext& context)
{
    TWebSession& session = context.Session;
    const TWebSettings settings = WebSettings();
    QStringList lines{QStringLiteral("<p>")};

    QStringList recent;
    for (const QString& line : RecentFileList(session.Value(UserIDValue))) {
        const QString name = RecentFileName(line);
        recent << MakeImageTag(IconFileForExtension(name)) + QStringLiteral(" <a class=\"normal\" href=\"query?")
                      + EscapeHtmlText(RecentFileLink(line)) + QStringLiteral("\">") + EscapeHtmlText(name)
                      + QStringLiteral("</a>");
    }
    if (!recent.isEmpty())
        lines << QStringLiteral("<p class=\"normal\">") + recent.join(QStringLiteral(" | ")) + QStringLiteral("</p>");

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
    QString location;
    int childLevel = 1;
    qsizetype from = 0;
    bool found = false;
    TRepositoryId place;
    if (!id1.isEmpty() && !id2.isEmpty() && IsWholeNumber(id1) && IsWholeNumber(id2)) {
        place = {id1.toInt(), id2.toInt()};
        const int at = tree ? tree->IndexOf(place) : -1;
        if (at >= 0) {
            found = true;
            location = FolderLink(entries[at]);
            int level = entries[at].Level;
            for (int i = at - 1; i >= 0 && level > 1; --i)
                if (entries[i].Level == level - 1) {
                    location = FolderLink(entries[i]) + QStringLiteral("->") + location;
                    level = entries[i].Level;
                }
            childLevel = entries[at].Level + 1;
            from = at + 1;
        }
    }
    const QString start = QStringLiteral("<a class=\"white\" href=\"organ?id1=0&id2=0\">开始</a>");
    location = location.isEmpty() ? start : start + QStringLiteral("->") + location;
    lines << QStringLiteral("<table width=\"100%\" border=\"0\">") << QStringLiteral("<tr>")
          << QStringLiteral("<td bgcolor=\"#00468C\" class=\"white\"><li>位置: ") + location + QStringLiteral("</td>")
          << QStringLiteral("</tr>") << QStringLiteral("</table>")
          << QStringLiteral("<table cellspacing=\"8\" border=\"0\" class=\"normal\">")
          << QStringLiteral("<tr align=\"center\" class=\"black\"><td>&nbsp;</td><td>名称</td><td>大小</td><td>类型</td><td>更新日期</td></tr>");

    for (qsizetype i = from; i < entries.size() && entries[i].Level >= childLevel; ++i) {
        const FolderTreeEntry& entry = entries[i];
        if (entry.Level != childLevel)
            continue;
        const bool disk = entry.Level == 1;
        lines << QStringLiteral("<tr><td>%1</td><td><a href=\"organ?id1=%2&id2=%3\">%4</a></td><td>&nbsp;</td><td>%5</td><td>%6</td></tr>")
                     .arg(MakeImageTag(disk ? QStringLiteral("disk.gif") : QStringLiteral("folder.gif")))
                     .arg(entry.Id.Date)
                     .arg(entry.Id.Time)
                     .arg(EscapeHtmlText(entry.Name), disk ? QStringLiteral("虚拟磁盘") : QStringLiteral("文件夹"),
                          disk ? QStringLiteral("&nbsp;") : RepositoryStampText(entry.Id));
    }

    // Every document's id, name, size and folder (never its content), each checked
    // against the folder tree in memory.
    const QStringList groups = UserGroupList(session.Value(UserGroupsValue));
    const QString role = session.Value(UserRoleValue);
    QStringList others;
    if (tree) {
        TQuery q;
        q.SetDatabaseName(WebDatabaseAlias());
        q.SetSQL(QStringLiteral("select A1, A2, A3, A4, A7, A8 from QM__ORDER order by A3"));
        q.Open();
        for (; !q.Eof(); q.Next()) {
            const TRepositoryId folder{int(q.Fields(4)->AsInteger()), int(q.Fields(5)->AsInteger())};
            if (!tree->HasFolderAccess(folder, groups, role))
                continue;
            const TRepositoryId id{int(q.Fields(0)->AsInteger()), int(q.Fields(1)->AsInteger())};
            WriteFileRow(found && folder == place ? lines : others, id, q.Fields(2)->AsString(), q.Fields(3)->AsInteger());
        }
    }
    if (settings.OtherFiles && !others.isEmpty())
        lines << QStringLiteral("<tr>") << QStringLiteral("<td colspan=\"5\">&nbsp;</td>") << QStringLiteral("</tr>")
              << QStringLiteral("<tr>") << QStringLiteral("<td colspan=\"5\" class=\"black\"><li>其它可访问文件:</td>")
              << QStringLiteral("</tr>") << others;
    lines << QStringLiteral("</table>");
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}
