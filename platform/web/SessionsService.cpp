/*
 * Carries a session from the request's cookie to the shared store and back. Begin loads the row
 * behind the cookie's identifier or hands out a session with a new one; Commit later inserts a
 * row, merges the gathered changes into it, or only refreshes its last-seen time. Rows are found
 * by the hash of the identifier, and replacing, renaming or removing one names the version
 * expected, so a row changed meanwhile is noticed. FKey is filled by Prepare, which Begin,
 * SharedKey and Sweep therefore call first.
 */
#include "platform/web/SessionsService.h"
#include "platform/web/SessionId.h"
#include "platform/web/WebClock.h"
#include "platform/web/WebHttpError.h"
#include "platform/web/WebLog.h"
#include "platform/web/WebMessages.h"
#include "platform/base/Exception.h"

#include <QMutexLocker>
#include <QRandomGenerator>
#include <QThread>

namespace {
constexpr qint64 SweepIntervalMs = 60 * 1000;

// The values as stored after this request's changes.
TSessionValues Merged(const TSessionValues& stored, const TSessionValues& changes)
{
    TSessionValues out = stored;
    for (auto it = changes.cbegin(); it != changes.cend(); ++it) {
        // An empty value deletes its key, since a missing value reads as empty anyway: stored
        // {A=1, B=2} with changes {B empty, C=3} gives {A=1, C=3}.
        if (it.value().isEmpty())
            out.remove(it.key());
        else
            out.insert(it.key(), it.value());
    }
    return out;
}
} // namespace

TSessionsService::TSessionsService(std::shared_ptr<TSessionStore> store, const TWebServiceSettings& settings,
                                   TSessionEndHook onEndSession)
    : FStore(std::move(store)), FSettings(settings.Normalized()), FOnEndSession(std::move(onEndSession))
{
}

void TSessionsService::Prepare()
{
    if (FPrepared.load())
        return;
    QMutexLocker lock(&FPrepareLock);
    // Asked again under the lock: another thread may have finished the preparation while this one
    // waited.
    if (FPrepared.load())
        return;
    FStore->Prepare();
    FKey = FStore->SharedKey();
    // Set last, so a thread that sees true without taking the lock also sees FKey filled. If the
    // store throws before this, the flag stays false and the next call tries again.
    FPrepared.store(true);
}

QByteArray TSessionsService::SharedKey()
{
    Prepare();
    return FKey;
}

qint64 TSessionsService::Cutoff() const
{
    // A row last seen before this moment has timed out: with a time-out of 20 minutes, one last
    // seen 21 minutes ago is past it, while one exactly 20 minutes old still lives.
    return WebNowMs() - FSettings.SessionTimeOutMs();
}

void TSessionsService::RunEndHook(const TSessionValues& values)
{
    if (!FOnEndSession)
        return;
    // The session's row is already gone when the hook runs, so an exception of the hook is logged
    // here and does not fail the request or stop a sweep.
    try {
        FOnEndSession(values);
    } catch (const std::exception& e) {
        WebLog(QStringLiteral("会话结束处理出错: ") + QString::fromUtf8(e.what()));
    }
}

TWebSession TSessionsService::Begin(const QString& cookieId)
{
    Prepare();
    TWebSession session(*this);
    if (!IsWellFormedSessionId(cookieId)) {
        session.TakeNewId();
        return session;
    }
    session.FId = cookieId;
    session.FHash = SessionIdHash(cookieId);
    // Stays true only when no row is found below: the identifier is then the client's word alone.
    session.FIdFromClient = true;
    std::optional<TStoredSession> row = FStore->Load(session.FHash);
    if (row && row->LastSeen < Cutoff()) {
        // The version and cutoff make the removal conditional. When it fails, another request got
        // there first, and the hook must not run here.
        if (FStore->RemoveExpired(session.FHash, row->Version, Cutoff()))
            RunEndHook(SessionValuesFromText(row->Values));
        // Whoever ended it, the visitor starts afresh.
        session.TakeNewId();
        return session;
    }
    if (row) {
        session.FIdFromClient = false;
        session.FValues = SessionValuesFromText(row->Values);
        session.FRow = std::move(row);
    }
    return session;
}

void TSessionsService::Rename(TWebSession& session, const QString& newId)
{
    // The session keeps its old hash until the store has been dealt with, because the row is still
    // filed under it.
    const QString newHash = SessionIdHash(newId);
    if (session.FRow && !FStore->Rename(session.FHash, session.FRow->Version, newHash)) {
        // Changed by another request meanwhile: the identifier moves all the same.
        std::optional<TStoredSession> again = FStore->Load(session.FHash);
        if (!again || !FStore->Rename(session.FHash, again->Version, newHash)) {
            session.FRow.reset();
        } else {
            session.FRow = std::move(again);
        }
    }
    session.FId = newId;
    session.FHash = newHash;
    session.FIdFromClient = false;
    session.FIdChanged = true;
}

void TSessionsService::End(TWebSession& session)
{
    if (session.FRow) {
        // Another request may have changed it meanwhile: it ends all the same, once,
        // and the hook sees the values it ended with.
        std::optional<TStoredSession> row = session.FRow;
        bool ended = false;
        // Each failed removal loads the row again for its new version. The loop also stops when
        // the row has vanished: someone else ended the session, so the hook is not run a second
        // time.
        for (int attempt = 0; row && attempt < MergeAttempts && !ended; ++attempt) {
            ended = FStore->Remove(session.FHash, row->Version);
            if (!ended)
                row = FStore->Load(session.FHash);
        }
        if (ended)
            RunEndHook(SessionValuesFromText(row->Values));
    }
    session.FRow.reset();
    session.FValues.clear();
    session.FChanges.clear();
    session.TakeNewId();
}

void TSessionsService::InsertRow(TWebSession& session)
{
    const qint64 now = WebNowMs();
    TStoredSession row{session.FValues.value(UserIDValue), SessionValuesToText(session.FValues), 1, now};
    if (!FStore->Insert(session.FHash, row)) {
        // 128 random bits never collide by chance; a row there was put there on purpose.
        session.TakeNewId();
        if (!FStore->Insert(session.FHash, row))
            throw EWebHttpError(503, WebMessages::SessionNotSaved);
    }
    // The count includes the row just inserted: with a limit of 100, the newcomer that makes it
    // 101 is turned away. A limit of 0 means none.
    if (FSettings.MaxSessions > 0 && FStore->CountLive(Cutoff()) > FSettings.MaxSessions) {
        // Counted after the insert, so two hosts racing for the last place cannot both
        // pass; the loser takes its row back.
        FStore->Remove(session.FHash, row.Version);
        session.FValues.clear();
        session.FChanges.clear();
        throw EWebHttpError(503, WebMessages::TooManySessions);
    }
    session.FRow = row;
}

void TSessionsService::MergeRow(TWebSession& session)
{
    TStoredSession current = *session.FRow;
    for (int attempt = 0; attempt < MergeAttempts; ++attempt) {
        // Merged afresh on each attempt from the newest stored values, so what another request
        // wrote is kept unless this one changed the same name.
        const TSessionValues merged = Merged(SessionValuesFromText(current.Values), session.FChanges);
        // qMax keeps the last-seen time from going backwards when another host's clock runs ahead
        // of this one.
        TStoredSession next{merged.value(UserIDValue), SessionValuesToText(merged), current.Version + 1,
                            qMax(WebNowMs(), current.LastSeen)};
        if (FStore->Swap(session.FHash, current.Version, next)) {
            session.FValues = merged;
            session.FRow = next;
            return;
        }
        std::optional<TStoredSession> again = FStore->Load(session.FHash);
        if (!again) {
            // Ended (logged out or timed out) by another request: its values are gone.
            session.FRow.reset();
            throw EWebHttpError(409, WebMessages::SessionLost);
        }
        current = *again;
        // Others keep writing: step aside for a moment so the attempts do not collide again.
        QThread::usleep(QRandomGenerator::global()->bounded(200, 2000));
    }
    throw EWebHttpError(503, WebMessages::SessionNotSaved);
}

void TSessionsService::Commit(TWebSession& session)
{
    if (!session.FChanges.isEmpty()) {
        // Without a row and without values nothing is written, even if changes were recorded, for
        // example a value set and then emptied.
        if (session.FRow)
            MergeRow(session);
        else if (!session.FValues.isEmpty())
            InsertRow(session);
        session.FChanges.clear();
        return;
    }
    // Reached only by a request that changed nothing. Touch needs no version, as it alters no
    // values; with the interval of 60000 ms, a row seen 59 seconds ago is left alone.
    if (session.FRow && WebNowMs() - session.FRow->LastSeen >= TouchIntervalMs) {
        const qint64 now = WebNowMs();
        if (FStore->Touch(session.FHash, now))
            session.FRow->LastSeen = now;
    }
}

void TSessionsService::Sweep()
{
    Prepare();
    const qint64 cutoff = Cutoff();
    // The list may be out of date by the time a row's turn comes, so RemoveExpired checks version
    // and cutoff again, and the hook runs only for rows this call removed.
    for (const TExpiredSession& expired : FStore->Expired(cutoff))
        if (FStore->RemoveExpired(expired.Hash, expired.Session.Version, cutoff))
            RunEndHook(SessionValuesFromText(expired.Session.Values));
}

void TSessionsService::SweepWhenDue()
{
    const qint64 now = WebNowMs();
    qint64 last = FLastSweep.load();
    // Of several threads that find the sweep due, only the one whose exchange succeeds goes on.
    // FLastSweep starts at 0, so the first call in a process sweeps at once.
    if (now - last < SweepIntervalMs || !FLastSweep.compare_exchange_strong(last, now))
        return;
    try {
        Sweep();
    } catch (const std::exception& e) {
        WebLog(QStringLiteral("清理过期会话出错: ") + QString::fromUtf8(e.what()));
    }
}
