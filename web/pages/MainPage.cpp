/*
 * Builds the body of the start page: who is logged in, with role and groups, and what that user
 * may open. The user's data come from the session, the folders from a shared tree that is brought
 * up to date first. One pass over the tree lists the accessible disks by name and only counts the
 * accessible folders below them.
 */
#include "web/pages/MainPage.h"
#include "web/application/FolderTreeCache.h"
#include "web/application/WebSessionValues.h"
#include "platform/web/PageTemplate.h"
#include "platform/web/WebContext.h"
#include "platform/web/WebSession.h"

QString Tqmmain::PageBody(TWebContext& context)
{
    const TWebSession& session = context.Session;
    const QString role = session.Value(UserRoleValue);
    const QStringList groups = UserGroupList(session.Value(UserGroupsValue));
    QString out = QStringLiteral("<table class=\"normal\" id=\"user\">\r\n"
                                 "<tr><td>用户：</td><td id=\"username\">%1</td></tr>\r\n"
                                 "<tr><td>角色：</td><td id=\"role\">%2</td></tr>\r\n"
                                 "<tr><td>用户组：</td><td id=\"groups\">%3</td></tr>\r\n</table>\r\n")
                      .arg(EscapeHtml(session.Value(UserIDValue)), EscapeHtml(role), EscapeHtml(groups.join(QStringLiteral(", "))));

    EnsureFolderTreeCurrent();
    // Fetched after the refresh above. The shared pointer keeps this tree alive for the whole
    // loop, and a null one gives the same page as no access.
    const std::shared_ptr<const FolderTreeCache> tree = CurrentFolderTree();
    int folders = 0;
    QString disks;
    if (tree) {
        for (const FolderTreeEntry& entry : tree->Entries()) {
            // Each entry is judged by itself, so a folder can count although its disk is not
            // listed.
            if (!tree->HasFolderAccess(entry.Id, groups, role))
                continue;
            if (entry.Level == 1)
                disks += QStringLiteral("<li>%1</li>\r\n").arg(EscapeHtml(entry.Name));
            else
                ++folders;
        }
    }
    out += disks.isEmpty() ? QStringLiteral("<p id=\"disks\">没有可以打开的虚拟磁盘.</p>\r\n")
                           : QStringLiteral("<p>可以打开的虚拟磁盘：</p>\r\n<ul id=\"disks\">\r\n%1</ul>\r\n").arg(disks);
    out += QStringLiteral("<p id=\"folders\">可以打开的目录：%1 个</p>\r\n").arg(folders);
    return out;
}
