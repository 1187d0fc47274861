#pragma once
#include <QString>
#include <QStringList>

class TWebContext;

// The fields the login form posts.
inline const QString LoginUserNameField = QStringLiteral("UserName");
inline const QString LoginPasswordField = QStringLiteral("Password");

// The one answer to a name that does not exist and to a wrong password alike, so
// that the login tells nobody which names exist.
inline const QString LoginFailedMessage = QStringLiteral("用户名或密码错误.");
// A login that could not be checked (the database failed): the reason goes to the
// host's log.
inline const QString LoginUnavailableMessage = QStringLiteral("暂时不能登录,请稍后再试或与管理员联系.");
inline const QString LoginThrottledMessage = QStringLiteral("登录失败的次数太多,请稍后再试.");

// The login check of the login form: the posted UserName and Password against
// QM__USER. A name that does not exist costs the time of a wrong password; the
// password checks of all threads run a few at a time (each takes much memory); a
// user name or an address that failed often must wait before it is checked again.
// On success the session gets a new identifier and the user's values (UserID,
// UserRole, UserGroups, UserStamp), the folder-tree cache is rebuilt and "登录" is
// logged; on failure the session is left as it was and the message raised.
void WebUserListBeforeValidateUser(TWebContext& context);

// The user's role and groups as the login records them: the role given, and the
// names of the QM__GROUP rows whose member list names the user, in row order.
struct TWebUserInformation {
    QString Role;
    QStringList Groups;
};
TWebUserInformation GetUserInformation(const QString& alias, const QString& user, const QString& role);

// Password checks that may run at once in the process.
constexpr int ConcurrentPasswordChecks = 4;
