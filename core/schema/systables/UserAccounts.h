#pragma once
#include <QString>

class TCustomConnection;
class TDataSet;

// The users the web extension logs in and the groups they belong to, two system
// tables of a database: QM__USER (A1 the name, A2 the password, A3 the role) and
// QM__GROUP (A1 the name, A2 the members' names joined by ";"). Folder rights name
// groups and roles; a user reaches what names the user's role or a group whose
// member list names the user.
inline const QString SUserTable = QStringLiteral("QM__USER");
inline const QString SGroupTable = QStringLiteral("QM__GROUP");

// Whether a group's member list names the user: one of its pieces between ";"
// equals the name without regard to case.
bool MemberListNames(const QString& members, const QString& user);

// The login check: the user's row by its exact name, then the password by
// VerifyPassword. A password stored in the clear that matched is replaced by its
// hash, in a write that finds the row by its name and the value read, so that a
// password changed meanwhile stands. Raises "用户名不存在." or "密码错误.", and for
// a stored value of any shape nothing else.
struct TUserAccount {
    QString Name;
    QString Role;
};
TUserAccount LoginUser(const QString& databaseName, const QString& name, const QString& password);

// What a write of a record of the two tables keeps true, given the dataset's table
// (nothing for other tables):
// - group names and roles are names a folder's rights can hold, and a user name is
//   one a member list can hold (no ";"): "名称 [%s] 非法." for the current record
//   otherwise;
// - a group's member list names only users that exist: a user deleted leaves every
//   list, a user renamed is renamed in every list (RenameGroupMember).
void CheckUserTableNames(const QString& table, TDataSet* dataset);
// The current record's user name when the dataset is over the users' table; empty
// otherwise.
QString UserNameOf(const QString& table, TDataSet* dataset);
// Changes the user's name in every group's member list to newName, or takes it
// out when newName is empty; nothing when another user's name differs from it in
// case only, since the pieces name that user too. Runs on the connection, inside
// the caller's transaction where it holds one; each list is written where it
// still holds what was read.
void RenameGroupMember(TCustomConnection* conn, const QString& name, const QString& newName);
