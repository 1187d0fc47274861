#pragma once
#include <QString>
#include <QStringList>

// Who may reach a repository disk or folder: user groups and roles, kept in the
// folder tree as one text, the groups joined by ",", then "|", then the roles joined
// by ",". The text has no quoting, so a name holding "," or "|" cannot be kept in it,
// nor a line break, which would end the folder tree's line.
struct TFolderRights {
    QStringList Groups;
    QStringList Roles;
    bool operator==(const TFolderRights&) const = default;
};

// The groups are the text before the first "|" and the roles the text after it; a
// text without "|" names its names both as groups and as roles. An empty piece
// (from ",," or "|,") names nobody and is left out, so it never matches a user
// without a group or a role.
TFolderRights ReadFolderRights(const QString& text);
// The text of the rights; raises "名称 [%s] 非法." for a name the text cannot hold.
QString WriteFolderRights(const TFolderRights& rights);
// Whether the rights name one of the user's groups or the user's role, compared
// without regard to case.
bool FolderRightsGrant(const TFolderRights& rights, const QStringList& userGroups, const QString& role);

// Raises "名称 [%s] 非法." for a group or role name that a rights text cannot hold.
void CheckRightsName(const QString& name);
