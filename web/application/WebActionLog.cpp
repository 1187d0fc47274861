/*
 * Appends action entries to QM__LOG, each under its own millisecond stamp, and shapes the texts
 * that go into them. Within the process a lock and the last stamp given keep stamps apart; between
 * hosts the insert itself is the test, and the table is searched for the stamp only after a
 * failure.
 */
#include "web/application/WebActionLog.h"
#include "web/application/WebConnection.h"
#include "web/application/WebRequestScope.h"
#include "web/application/WebSessionValues.h"
#include "web/application/WebSettings.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/base/Exception.h"
#include "platform/base/Gbk.h"

#include <QMutex>
#include <QMutexLocker>

namespace {

QMutex LogLock;
QDateTime lastLogStamp;

// A clash of stamps with another host's entry is taken as the next millisecond.
constexpr int StampAttempts = 100;

bool StampTaken(const QString& alias, const QDateTime& stamp)
{
    TQuery q;
    q.SetDatabaseName(alias);
    q.SetSQL(QStringLiteral("select count(*) from QM__LOG where A1=:1"));
    TParam& param = q.Params()[0];
    param.DataType = ftDateTime;
    param.Value = stamp;
    q.Open();
    return q.Fields(0)->AsInteger() > 0;
}

void InsertLogRow(const QString& alias, const QDateTime& stamp, const QString& user, const QString& address,
                  const QString& action)
{
    TQuery q;
    q.SetDatabaseName(alias);
    q.SetSQL(QStringLiteral("insert into QM__LOG values(:1, :2, :3, :4)"));
    const QVariant values[] = {stamp, user, address, action};
    for (int i = 0; i < 4; ++i) {
        TParam& param = q.Params()[i];
        param.DataType = i == 0 ? ftDateTime : ftString;
        param.Value = values[i];
    }
    q.ExecSQL();
}

} // namespace

QDateTime NextLogStamp()
{
    const QMutexLocker lock(&LogLock);
    QDateTime stamp = QDateTime::currentDateTime();
    // Covers both a burst within one millisecond and a clock set back: with .005 given last and
    // .003 on the clock, the result is .006. Under a burst the stamps may run ahead of the clock.
    if (lastLogStamp.isValid() && stamp <= lastLogStamp)
        stamp = lastLogStamp.addMSecs(1);
    lastLogStamp = stamp;
    return stamp;
}

void WriteWebLog(const QString& action)
{
    WriteWebLog(action, CurrentSessionValue(UserIDValue), CurrentSessionValue(UserRoleValue));
}

void WriteWebLog(const QString& action, const QString& user, const QString& role)
{
    const TWebSettings settings = WebSettings();
    if (!settings.RecLog || user.isEmpty() || (settings.GuestRec && role == GuestRole))
        return;
    const QString alias = WebDatabaseAlias();
    const QString address = CurrentRemoteAddress();
    // Left only by return or throw. A failure whose stamp is not in the table has another cause
    // and goes to the caller at once; the hundredth failure does so in any case.
    for (int attempt = 0;; ++attempt) {
        const QDateTime stamp = NextLogStamp();
        try {
            InsertLogRow(alias, stamp, user, address, action);
            return;
        } catch (const Exception&) {
            // Another host wrote an entry of that millisecond: the next one is ours.
            if (attempt + 1 >= StampAttempts || !StampTaken(alias, stamp))
                throw;
        }
    }
}

QString GbkPrefix(const QString& text, int maxBytes)
{
    if (GbkByteLength(text) <= maxBytes)
        return text;
    // Counts whole characters until the next would pass the limit: "ab中" with maxBytes 3 stops at
    // 2 bytes, as 中 needs two more, and gives "ab".
    int bytes = 0;
    qsizetype end = 0;
    while (end < text.size()) {
        // A surrogate pair is one character.
        const qsizetype length = text[end].isHighSurrogate() && end + 1 < text.size() ? 2 : 1;
        const int size = int(GbkByteLength(text.mid(end, length)));
        if (bytes + size > maxBytes)
            break;
        bytes += size;
        end += length;
    }
    return text.left(end);
}

QString FileRunAction(const QString& fileName)
{
    // The prefix takes 9 GBK bytes, and 9 + 246 = 255.
    return QStringLiteral("执行文件,") + GbkPrefix(fileName, 246);
}

QString StatementAction(const QString& statement)
{
    // The prefix takes 8 bytes, leaving 247. Replacing after the cut can only shorten the text,
    // and a CR parted from its LF by the cut is still caught below.
    QString line = GbkPrefix(statement, 247);
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    line.replace(u'\n', u' ');
    line.replace(u'\r', u' ');
    return QStringLiteral("执行SQL,") + line;
}
