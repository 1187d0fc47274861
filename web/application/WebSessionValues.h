#pragma once
#include "platform/web/SessionValues.h"
#include <QString>
#include <QStringList>

// The values a session of the application holds, all texts (UserID, the logged-in
// user's name, is the framework's UserIDValue). A value never written reads as
// empty. The password is never among them.
inline const QString UserRoleValue = QStringLiteral("UserRole");
// The names of the user's groups, each followed by CR LF.
inline const QString UserGroupsValue = QStringLiteral("UserGroups");
// The folder the repository page showed last: date id, "|", time id.
inline const QString CurrentPathValue = QStringLiteral("CurrentPath");
// The posted form fields of the session (the query page keeps them).
inline const QString ContentFieldsValue = QStringLiteral("ContentFields");
// The HTML names of the password boxes of the forms the session was shown, as a
// JSON array: their posted values are never kept among the posted fields.
inline const QString PasswordFieldsValue = QStringLiteral("PasswordFields");
// The last statement of the SQL console and its mapping switch ("checked" or empty).
inline const QString SaveSQLValue = QStringLiteral("SaveSQL");
inline const QString NoMappedValue = QStringLiteral("NoMapped");
// A keyed fingerprint of the user's stored password at the login, so that a
// password changed since ends the session (never the password or its hash).
inline const QString UserStampValue = QStringLiteral("UserStamp");

// The roles the application treats apart: the administrator alone may use the SQL
// console; actions of guests need not be logged.
inline const QString AdministratorRole = QStringLiteral("管理员");
inline const QString GuestRole = QStringLiteral("来宾");

// The group names as the session keeps them, and back.
QString UserGroupsText(const QStringList& groups);
QStringList UserGroupList(const QString& groupsText);
