#pragma once
#include "platform/web/SessionStore.h"
#include "platform/web/SessionValues.h"
#include "platform/web/WebSession.h"
#include "platform/web/WebServiceSettings.h"
#include <QByteArray>
#include <QMutex>
#include <atomic>
#include <functional>
#include <memory>

// Runs when a session ends by logout or time-out, on the worker thread that ended
// it, with the values it held. Exactly one host runs it for a session.
using TSessionEndHook = std::function<void(const TSessionValues& values)>;

// The session service: sessions kept in the store that every host of the database
// shares, with the idle time-out and the limit of sessions of the settings. A
// request's changes are merged into the stored values by compare-and-swap on the
// row's version, retried, so concurrent requests of one session on any hosts all
// land. Anonymous visitors store nothing; a session's row is written only when a
// value changed or its last-seen time is a minute old.
class TSessionsService {
public:
    TSessionsService(std::shared_ptr<TSessionStore> store, const TWebServiceSettings& settings,
                     TSessionEndHook onEndSession);

    // The session of a request whose cookie carried `cookieId` (anything, or
    // nothing). A session found past its time-out is ended first.
    TWebSession Begin(const QString& cookieId);
    // Writes the request's changes; raises EWebHttpError 503 when the limit of
    // sessions is reached or the row could not be written.
    void Commit(TWebSession& session);
    // Ends every session of every host that is past its time-out.
    void Sweep();
    // Sweep, at most once a minute per process.
    void SweepWhenDue();

    // The key of the forms' tokens.
    QByteArray SharedKey();

    // How many times a change is merged again when other requests keep changing the
    // session in between.
    static constexpr int MergeAttempts = 20;
    // A session used again within this time is not written again for that alone.
    static constexpr qint64 TouchIntervalMs = 60 * 1000;

private:
    friend class TWebSession;
    void Prepare();
    qint64 Cutoff() const;
    void RunEndHook(const TSessionValues& values);
    void Rename(TWebSession& session, const QString& newId);
    void End(TWebSession& session);
    void InsertRow(TWebSession& session);
    void MergeRow(TWebSession& session);

    std::shared_ptr<TSessionStore> FStore;
    TWebServiceSettings FSettings;
    TSessionEndHook FOnEndSession;
    QMutex FPrepareLock;
    std::atomic<bool> FPrepared{false};
    QByteArray FKey;
    std::atomic<qint64> FLastSweep{0};
};
