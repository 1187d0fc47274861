#include "platform/data/RowSource.h"
#include "platform/data/Connection.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <limits>

namespace {
// How far a stream reads on to reach a later position instead of re-running.
constexpr qint64 SkipLimit = 4096;
}

TRowSource::TRowSource(QSqlDatabase db, QString select, QString order, QString reverseOrder,
                       QVariantList binds, QList<TFieldType> types)
    : FDb(db), FSelect(std::move(select)), FOrder(std::move(order)), FReverseOrder(std::move(reverseOrder)),
      FBinds(std::move(binds)), FTypes(std::move(types))
{
}

TRowSource::~TRowSource() = default;

void TRowSource::Reset()
{
    for (Stream& s : FStreams)
        s = Stream();
}

qint64 TRowSource::Count()
{
    if (FCount)
        return *FCount;
    QSqlQuery q(FDb);
    q.setForwardOnly(true);
    if (!q.prepare(QStringLiteral("SELECT COUNT(*) FROM (%1) qm_count").arg(FSelect)))
        RaiseSqlError(QStringLiteral("统计记录数时出错"), q.lastError());
    for (int i = 0; i < FBinds.size(); ++i)
        q.bindValue(i, FBinds[i]);
    if (!q.exec() || !q.next())
        RaiseSqlError(QStringLiteral("统计记录数时出错"), q.lastError());
    FCount = q.value(0).toLongLong();
    return *FCount;
}

void TRowSource::Restart(Stream& s, bool reverse, qint64 from, int n)
{
    s = Stream();
    const QSqlDriver::DbmsType dbms = FDb.driver()->dbmsType();
    QString sql = FSelect;
    const QString& order = reverse ? FReverseOrder : FOrder;
    if (!order.isEmpty())
        sql += u' ' + order;
    qint64 start = 0;
    s.End = std::numeric_limits<qint64>::max();
    if (dbms == QSqlDriver::SQLite) {
        sql += QStringLiteral(" LIMIT -1 OFFSET %1").arg(from);
        start = from;
    } else if (dbms == QSqlDriver::PostgreSQL || dbms == QSqlDriver::MySqlServer) {
        // The client library reads a whole result at once: read in chunks.
        const qint64 chunk = std::max<qint64>(n, 500);
        sql += QStringLiteral(" LIMIT %1 OFFSET %2").arg(chunk).arg(from);
        start = from;
        s.End = from + chunk;
    }
    s.Query = std::make_unique<QSqlQuery>(FDb);
    s.Query->setForwardOnly(true);
    if (!s.Query->prepare(sql))
        RaiseSqlError(QStringLiteral("读取记录时出错"), s.Query->lastError());
    for (int i = 0; i < FBinds.size(); ++i)
        s.Query->bindValue(i, FBinds[i]);
    if (!s.Query->exec())
        RaiseSqlError(QStringLiteral("读取记录时出错"), s.Query->lastError());
    s.Next = start;
}

QList<TRecord> TRowSource::Fetch(bool reverse, qint64 from, int n)
{
    QList<TRecord> out;
    if (from < 0 || (FCount && from >= *FCount))
        return out;
    Stream& s = FStreams[reverse ? 1 : 0];
    if (!s.Query || from < s.Next || from - s.Next > SkipLimit || from >= s.End)
        Restart(s, reverse, from, n);
    const int cols = FTypes.size();
    while (s.Next < from && !s.Done) {
        if (!s.Query->next())
            s.Done = true;
        else
            ++s.Next;
    }
    while (out.size() < n && !s.Done) {
        if (s.Next >= s.End) {
            Restart(s, reverse, s.Next, n - out.size());
        }
        if (!s.Query->next()) {
            if (s.Next < s.End && s.End != std::numeric_limits<qint64>::max()) {
                s.Done = true;
            } else if (s.End == std::numeric_limits<qint64>::max()) {
                s.Done = true;
            }
            if (s.Done) {
                if (!FCount && s.Next >= 0)
                    FCount = s.Next;  // the end was reached
                break;
            }
            continue;
        }
        TRecord row;
        row.reserve(cols);
        for (int c = 0; c < cols; ++c)
            row.append(ToFieldValue(s.Query->value(c), FTypes[c]));
        out.append(std::move(row));
        ++s.Next;
    }
    if (s.Done)
        s.Query.reset();
    return out;
}
