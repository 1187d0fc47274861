/*
 * Checks a posted login and turns the session into that user's. The handler first asks the shared
 * failure counts whether the name or the address must wait, then verifies the password under a
 * process-wide semaphore, collects role, groups and stamp, and writes them to the renewed session
 * last. Failures travel as exceptions, and the message text decides whether one is counted.
 */
#include "web/application/WebLogin.h"
#include "web/application/FolderTreeCache.h"
#include "web/application/WebActionLog.h"
#include "web/application/WebConnection.h"
#include "web/application/WebSessionValues.h"
#include "web/application/WebSharedState.h"
#include "web/application/WebUserCheck.h"
#include "core/schema/systables/PasswordHash.h"
#include "core/schema/systables/UserAccounts.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/web/WebContext.h"
#include "platform/web/WebRequest.h"
#include "platform/web/WebSession.h"
#include "platform/base/Exception.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QSemaphore>
#include <mutex>

namespace {

// Shared by all worker threads: with four checks running, a fifth blocks in acquire until one
// ends.
QSemaphore passwordChecks(ConcurrentPasswordChecks);

// A hash of a password nobody knows, made once: a name that does not exist is
// checked against it, so its answer takes as long as a wrong password's.
const QString& DummyHash()
{
    static std::once_flag once;
    static QString hash;
    // Threads that arrive together wait for the one that hashes; if hashing throws, the flag stays
    // unset and the next call tries again.
    std::call_once(once, [] {
        quint32 words[4];
        QRandomGenerator::system()->fillRange(words);
        hash = HashPassword(QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex()));
    });
    return hash;
}

TUserAccount CheckPassword(const QString& alias, const QString& name, const QString& password)
{
    passwordChecks.acquire();
    // Destroyed only when the function is left, so the dummy check in the catch block still runs
    // inside the slot, and every exit gives the slot back.
    const QSemaphoreReleaser release(passwordChecks);
    try {
        return LoginUser(alias, name, password);
    } catch (const Exception& e) {
        // LoginUser's errors are told apart by their text alone, so these literals must match it
        // exactly; an error that matches neither is passed on as it is and not counted as a failed
        // login.
        if (e.Message() == QStringLiteral("用户名不存在.")) {
            VerifyPassword(DummyHash(), password);
            throw Exception(LoginFailedMessage);
        }
        if (e.Message() == QStringLiteral("密码错误."))
            throw Exception(LoginFailedMessage);
        throw;
    }
}

} // namespace

TWebUserInformation GetUserInformation(const QString& alias, const QString& user, const QString& role)
{
    TWebUserInformation info{role, {}};
    TQuery query;
    query.SetDatabaseName(alias);
    query.SetSQL(QStringLiteral("select A1, A2 from QM__GROUP"));
    query.Open();
    for (query.First(); !query.Eof(); query.Next())
        if (MemberListNames(query.Fields(1)->AsString(), user))
            info.Groups.append(query.Fields(0)->AsString());
    return info;
}

void WebUserListBeforeValidateUser(TWebContext& context)
{
    const QString alias = WebDatabaseAlias();
    const QString name = context.Request.ContentFields.Value(LoginUserNameField);
    const QString password = context.Request.ContentFields.Value(LoginPasswordField);
    // Lower case makes "Anna" and "ANNA" share the one count "u:anna".
    const QString userSubject = QStringLiteral("u:") + name.toLower();
    const QString addressSubject = QStringLiteral("a:") + context.Request.Origin.Address;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // Either subject alone holds the login back: 7 counted failures give 1000 ms << 2, so 4
    // seconds from the last one. An attempt refused here is not counted.
    if (LoginWaitMs(ReadLoginFailures(alias, userSubject), now) > 0
        || LoginWaitMs(ReadLoginFailures(alias, addressSubject), now) > 0)
        throw Exception(LoginThrottledMessage);

    TUserAccount account;
    try {
        account = CheckPassword(alias, name, password);
    } catch (const Exception& e) {
        if (e.Message() == LoginFailedMessage) {
            // The clock is read again because the check may have queued for a slot, and the next
            // wait runs from this moment.
            const qint64 failedAt = QDateTime::currentMSecsSinceEpoch();
            CountLoginFailure(alias, userSubject, failedAt);
            CountLoginFailure(alias, addressSubject, failedAt);
        }
        throw;
    }
    // Everything is read and written before the session changes, so a failure of
    // any step leaves the session without a user.
    const TWebUserInformation info = GetUserInformation(alias, account.Name, account.Role);
    const QString stamp = StoredUserStamp(context, alias, account.Name);
    RebuildFolderTreeCache(alias, true);
    WriteWebLog(QStringLiteral("登录"), account.Name, account.Role);
    ClearLoginFailures(alias, userSubject);
    ClearLoginFailures(alias, addressSubject);

    TWebSession& session = context.Session;
    session.RenewSession();
    session.SetValue(UserIDValue, account.Name);
    session.SetValue(UserRoleValue, info.Role);
    session.SetValue(UserGroupsValue, UserGroupsText(info.Groups));
    session.SetValue(UserStampValue, stamp);
}
