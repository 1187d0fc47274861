/*
 * Keeps web sessions as rows of one database table that several hosts can share: A1 is the hash,
 * A2 the user, A3 the values, A4 the version and A5 the last-seen time. Each change is a single
 * statement whose where clause carries its own conditions, and the affected row count tells the
 * caller whether it won. Swap, Rename, Remove and RemoveExpired need the version the caller last
 * read, so a stale copy changes nothing. The same table holds the shared key in a row of its own.
 */
#include "web/framework/DbSessionStore.h"
#include "web/framework/SessionStatement.h"
#include "core/common/constants/SharedConstants.h"
#include "core/common/db/TableCreation.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/base/Exception.h"

#include <QRandomGenerator>
#include <limits>

namespace {

// The row of the shared key: its "hash" can never be a session's (64 hex digits).
// Rows whose key begins with "*" hold what the hosts share besides sessions; they
// are never seen as expired or counted.
const QString KeyRowId = QStringLiteral("*key");
// RemoveExpired does not filter on "*" keys, so this huge last-seen time is what keeps the key row
// out of its "A5<:c".
constexpr qint64 KeyRowLastSeen = std::numeric_limits<qint64>::max() / 2;

// Reads by column name, so the caller's select must include A2 to A5 and q must stand on a row.
TStoredSession SessionOf(TQuery& q)
{
    return {q.FieldByName(QStringLiteral("A2"))->AsString(), q.FieldByName(QStringLiteral("A3"))->AsString(),
            q.FieldByName(QStringLiteral("A4"))->AsInteger(), q.FieldByName(QStringLiteral("A5"))->AsInteger()};
}

} // namespace

TDbSessionStore::TDbSessionStore(const QString& alias) : FAlias(alias)
{
}

void TDbSessionStore::Prepare()
{
    EnsureSystemTable(FAlias, SSessionTable, SSessionSpec, false);
}

// The first pass reads the key or, finding none, inserts a new one; if that insert fails, the
// second pass reads the row another host made. This relies on the table refusing a second row with
// the same A1.
QByteArray TDbSessionStore::SharedKey()
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        TSessionStatement read(FAlias, QStringLiteral("select A3 from QM__SESSION where A1=:h"));
        TQuery& q = read.Hash(QStringLiteral("h"), KeyRowId).Open();
        if (!q.IsEmpty()) {
            const QByteArray key = QByteArray::fromBase64(q.Fields(0)->AsString().toLatin1());
            // A key that decodes to fewer than 32 bytes raises an error and its row is left as it
            // is.
            if (key.size() >= 32)
                return key;
            throw Exception(QStringLiteral("系统表 QM__SESSION 中的会话密钥已损坏."));
        }
        // Eight words of 4 bytes give 32 bytes, just the least length the read above accepts.
        quint32 words[8];
        QRandomGenerator::system()->fillRange(words);
        const QByteArray key(reinterpret_cast<const char*>(words), sizeof words);
        try {
            TSessionStatement(FAlias, QStringLiteral("insert into QM__SESSION (A1,A2,A3,A4,A5) values (:h,'',:v,0,:t)"))
                .Hash(QStringLiteral("h"), KeyRowId)
                .Bind(QStringLiteral("v"), ftMemo, QString::fromLatin1(key.toBase64()))
                .Number(QStringLiteral("t"), KeyRowLastSeen)
                .Exec();
            return key;
        } catch (const Exception&) {
            // Another host made it first: read that one.
        }
    }
    throw Exception(QStringLiteral("不能在系统表 QM__SESSION 中建立会话密钥."));
}

std::optional<TStoredSession> TDbSessionStore::Load(const QString& hash)
{
    // The purpose name puts this read on the worker's kept query, unlike the other statements
    // here, which own theirs.
    TSessionStatement read(FAlias, QStringLiteral("select A2,A3,A4,A5 from QM__SESSION where A1=:h"),
                           QStringLiteral("session"));
    // q belongs to read, so the session must be copied out before read goes out of scope.
    TQuery& q = read.Hash(QStringLiteral("h"), hash).Open();
    if (q.IsEmpty())
        return std::nullopt;
    return SessionOf(q);
}

bool TDbSessionStore::Insert(const QString& hash, const TStoredSession& session)
{
    try {
        TSessionStatement(FAlias, QStringLiteral("insert into QM__SESSION (A1,A2,A3,A4,A5) values (:h,:u,:v,:n,:t)"))
            .Hash(QStringLiteral("h"), hash)
            .Bind(QStringLiteral("u"), ftString, session.User)
            .Bind(QStringLiteral("v"), ftMemo, session.Values)
            .Number(QStringLiteral("n"), session.Version)
            .Number(QStringLiteral("t"), session.LastSeen)
            .Exec();
        return true;
    } catch (const Exception&) {
        // Tells a taken hash from a real failure: if the row exists the answer is false, otherwise
        // the insert's own exception goes on.
        if (Load(hash))
            return false;
        throw;
    }
}

bool TDbSessionStore::Swap(const QString& hash, qint64 version, const TStoredSession& next)
{
    return TSessionStatement(FAlias, QStringLiteral("update QM__SESSION set A2=:u,A3=:v,A4=:n,A5=:t where A1=:h and A4=:o"))
               .Bind(QStringLiteral("u"), ftString, next.User)
               .Bind(QStringLiteral("v"), ftMemo, next.Values)
               .Number(QStringLiteral("n"), next.Version)
               .Number(QStringLiteral("t"), next.LastSeen)
               .Hash(QStringLiteral("h"), hash)
               .Number(QStringLiteral("o"), version)
               .Exec()
        == 1;
}

// Moves the last-seen time forward only and leaves the version alone, so it does not upset a
// pending Swap. False also means that the stored time is already as late.
bool TDbSessionStore::Touch(const QString& hash, qint64 lastSeen)
{
    return TSessionStatement(FAlias, QStringLiteral("update QM__SESSION set A5=:t where A1=:h and A5<:t"))
               .Number(QStringLiteral("t"), lastSeen)
               .Hash(QStringLiteral("h"), hash)
               .Exec()
        == 1;
}

// Moves the row to a new hash with its contents and version unchanged.
bool TDbSessionStore::Rename(const QString& hash, qint64 version, const QString& newHash)
{
    return TSessionStatement(FAlias, QStringLiteral("update QM__SESSION set A1=:n where A1=:h and A4=:v"))
               .Hash(QStringLiteral("n"), newHash)
               .Hash(QStringLiteral("h"), hash)
               .Number(QStringLiteral("v"), version)
               .Exec()
        == 1;
}

bool TDbSessionStore::Remove(const QString& hash, qint64 version)
{
    return TSessionStatement(FAlias, QStringLiteral("delete from QM__SESSION where A1=:h and A4=:v"))
               .Hash(QStringLiteral("h"), hash)
               .Number(QStringLiteral("v"), version)
               .Exec()
        == 1;
}

QList<TExpiredSession> TDbSessionStore::Expired(qint64 cutoff)
{
    TSessionStatement read(FAlias, QStringLiteral("select A1,A2,A3,A4,A5 from QM__SESSION where A5<:c and A1 not like '*%'"));
    TQuery& q = read.Number(QStringLiteral("c"), cutoff).Open();
    QList<TExpiredSession> out;
    for (q.First(); !q.Eof(); q.Next())
        out.append({q.FieldByName(QStringLiteral("A1"))->AsString(), SessionOf(q)});
    return out;
}

// Repeats the cutoff test because Touch does not change the version: a session used again after
// Expired listed it is kept.
bool TDbSessionStore::RemoveExpired(const QString& hash, qint64 version, qint64 cutoff)
{
    return TSessionStatement(FAlias, QStringLiteral("delete from QM__SESSION where A1=:h and A4=:v and A5<:c"))
               .Hash(QStringLiteral("h"), hash)
               .Number(QStringLiteral("v"), version)
               .Number(QStringLiteral("c"), cutoff)
               .Exec()
        == 1;
}

// Counts from the cutoff inclusive, the exact complement of Expired, which takes times strictly
// below it.
int TDbSessionStore::CountLive(qint64 cutoff)
{
    TSessionStatement read(FAlias, QStringLiteral("select count(*) from QM__SESSION where A5>=:c and A1 not like '*%'"));
    TQuery& q = read.Number(QStringLiteral("c"), cutoff).Open();
    return int(q.Fields(0)->AsInteger());
}
