#include "web/application/WebSharedState.h"
#include "web/framework/SessionStatement.h"
#include "platform/data/Field.h"
#include "platform/base/Exception.h"

#include <QCryptographicHash>

namespace {

const QString TreeRowId = QStringLiteral("*tree");

// Never seen as a session: the store's lists leave out keys beginning with "*".
constexpr qint64 StateRowSeen = 0;

// A subject's key: a digest, so that neither a name nor an address is kept.
QString FailureRowId(const QString& subject)
{
    return QStringLiteral("*f") + QString::fromLatin1(
        QCryptographicHash::hash(subject.toUtf8(), QCryptographicHash::Sha256).toHex().left(40));
}

// Adds one to A4 of the row (and sets A5), making the row with A4 = 1 when there is
// none; another host making it at the same moment is counted too.
void Increment(const QString& alias, const QString& id, qint64 seen)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (TSessionStatement(alias, QStringLiteral("update QM__SESSION set A4=A4+1,A5=:t where A1=:k"))
                .Number(QStringLiteral("t"), seen)
                .Hash(QStringLiteral("k"), id)
                .Exec()
            > 0)
            return;
        try {
            TSessionStatement(alias, QStringLiteral("insert into QM__SESSION (A1,A2,A3,A4,A5) values (:k,'','',1,:t)"))
                .Hash(QStringLiteral("k"), id)
                .Number(QStringLiteral("t"), seen)
                .Exec();
            return;
        } catch (const Exception&) {
            // Made by another host meanwhile: counted by the update again.
        }
    }
    throw Exception(QStringLiteral("不能写入系统表 QM__SESSION."));
}

} // namespace

qint64 ReadFolderTreeGeneration(const QString& alias)
{
    TSessionStatement read(alias, QStringLiteral("select A4 from QM__SESSION where A1=:k"));
    TQuery& q = read.Hash(QStringLiteral("k"), TreeRowId).Open();
    return q.IsEmpty() ? 0 : q.Fields(0)->AsInteger();
}

qint64 RaiseFolderTreeGeneration(const QString& alias)
{
    Increment(alias, TreeRowId, StateRowSeen);
    return ReadFolderTreeGeneration(alias);
}

TLoginFailures ReadLoginFailures(const QString& alias, const QString& subject)
{
    TSessionStatement read(alias, QStringLiteral("select A4,A5 from QM__SESSION where A1=:k"));
    TQuery& q = read.Hash(QStringLiteral("k"), FailureRowId(subject)).Open();
    if (q.IsEmpty())
        return {};
    return {int(q.Fields(0)->AsInteger()), q.Fields(1)->AsInteger()};
}

void CountLoginFailure(const QString& alias, const QString& subject, qint64 nowMs)
{
    const QString id = FailureRowId(subject);
    // A count whose last failure is past the window starts again.
    TSessionStatement(alias, QStringLiteral("delete from QM__SESSION where A1=:k and A5<:c"))
        .Hash(QStringLiteral("k"), id)
        .Number(QStringLiteral("c"), nowMs - LoginFailureWindowMs)
        .Exec();
    Increment(alias, id, nowMs);
}

void ClearLoginFailures(const QString& alias, const QString& subject)
{
    TSessionStatement(alias, QStringLiteral("delete from QM__SESSION where A1=:k")).Hash(QStringLiteral("k"), FailureRowId(subject)).Exec();
}

qint64 LoginWaitMs(const TLoginFailures& failures, qint64 nowMs)
{
    if (failures.Count < FreeLoginFailures || nowMs - failures.LastMs >= LoginFailureWindowMs)
        return 0;
    const int doublings = qMin(failures.Count - FreeLoginFailures, 20);
    const qint64 wait = qMin(qint64(1000) << doublings, MostLoginWaitMs);
    return qMax<qint64>(0, failures.LastMs + wait - nowMs);
}
