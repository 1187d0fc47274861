/*
 * Checks a session's login against the user's database row, through a mutex-guarded table of rows.
 * Asking for a stamp reads the row fresh and puts it into that table. Later checks use the entry
 * until it ages out, then read the row again.
 */
#include "web/application/WebUserCheck.h"
#include "web/application/WebConnection.h"
#include "web/application/WebSessionValues.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/web/WebApplication.h"
#include "platform/web/WebContext.h"
#include "platform/web/WebResponse.h"
#include "platform/web/WebSession.h"

#include <QDateTime>
#include <QHash>
#include <QMessageAuthenticationCode>
#include <QMutex>
#include <QMutexLocker>

namespace {

struct TUserRow {
    bool Exists = false;
    QString Role;
    QString Stamp;
    qint64 ReadAtMs = 0;
};

QMutex userRowsLock;
QHash<QString, TUserRow> userRows;  // by the user's name as the session holds it

TUserRow ReadUserRow(TWebContext& context, const QString& alias, const QString& user)
{
    TQuery query;
    query.SetDatabaseName(alias);
    query.SetSQL(QStringLiteral("select A2, A3 from QM__USER where A1 = :1"));
    TParam& param = query.Params()[0];
    param.DataType = ftString;
    param.Value = user;
    query.Open();
    TUserRow row;
    // Set before the row is looked at, so a missing user is remembered for the interval just like
    // an existing one.
    row.ReadAtMs = QDateTime::currentMSecsSinceEpoch();
    if (query.Eof())
        return row;
    row.Exists = true;
    row.Role = query.Fields(1)->AsString();
    const QByteArray key = context.Application.Sessions().SharedKey();
    // SHA-256 gives 32 bytes, 43 Base64 characters without padding; the first 22 keep 132 bits.
    // Any change to this form makes the stamps held by sessions fail the comparison.
    row.Stamp = QString::fromLatin1(
        QMessageAuthenticationCode::hash(query.Fields(0)->AsString().toUtf8(), key, QCryptographicHash::Sha256)
            .toBase64(QByteArray::OmitTrailingEquals)
            .left(22));
    return row;
}

} // namespace

QString StoredUserStamp(TWebContext& context, const QString& alias, const QString& user)
{
    // Goes past the remembered row, which could still hold the stamp of an earlier password, and
    // replaces it so that the next check agrees.
    const TUserRow row = ReadUserRow(context, alias, user);
    const QMutexLocker lock(&userRowsLock);
    userRows.insert(user, row);
    return row.Stamp;
}

bool CheckSessionUser(TWebContext& context)
{
    TWebSession& session = context.Session;
    const QString user = session.Value(UserIDValue);
    if (user.isEmpty())
        return true;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    TUserRow row;
    {
        // The lock covers just the copy, so no thread waits here for another's database read; two
        // may read the same row at once.
        const QMutexLocker lock(&userRowsLock);
        row = userRows.value(user);
    }
    // Zero means the name had no entry. A row 59999 ms old is still used, one of 60000 ms is read
    // again.
    if (row.ReadAtMs == 0 || now - row.ReadAtMs >= UserCheckIntervalMs) {
        row = ReadUserRow(context, WebDatabaseAlias(), user);
        const QMutexLocker lock(&userRowsLock);
        userRows.insert(user, row);
    }
    if (row.Exists && row.Role == session.Value(UserRoleValue) && row.Stamp == session.Value(UserStampValue))
        return true;
    session.EndSession();
    context.Response.SendRedirect(TWebApplication::PageHref(context.Application.Setup().LoginPage));
    return false;
}
