#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// One stored session: found by the hash of its identifier, never by the identifier.
struct TStoredSession {
    QString User;        // the logged-in user, empty before the login
    QString Values;      // the session's values in their stored text (TSessionValues)
    qint64 Version = 0;  // raised by every change of the values
    qint64 LastSeen = 0; // milliseconds since the epoch, UTC
};

// A session found past its time-out.
struct TExpiredSession {
    QString Hash;
    TStoredSession Session;
};

// Where sessions live so that any number of hosts share them: the database the
// extension serves. The framework calls it on the worker threads, each of which has
// its own connection; an implementation keeps no connection of its own across
// threads. Each call is one statement, so each is whole or not at all.
class TSessionStore {
public:
    virtual ~TSessionStore() = default;

    // Makes what the store needs (its table), once per process before the first
    // other call; raises when it cannot.
    virtual void Prepare() = 0;
    // The key of the tokens, the same for every host of the database (made by the
    // first host that asks).
    virtual QByteArray SharedKey() = 0;

    virtual std::optional<TStoredSession> Load(const QString& hash) = 0;
    // false when a session of that hash exists already.
    virtual bool Insert(const QString& hash, const TStoredSession& session) = 0;
    // Writes next (with its version and last-seen) when the stored version is still
    // `version`; false when another request changed or removed it first.
    virtual bool Swap(const QString& hash, qint64 version, const TStoredSession& next) = 0;
    // Moves the last-seen time forward (never back); false when the session is gone.
    virtual bool Touch(const QString& hash, qint64 lastSeen) = 0;
    // Gives the session a new hash when its version is still `version`.
    virtual bool Rename(const QString& hash, qint64 version, const QString& newHash) = 0;
    // Removes the session when its version is still `version`; true only for the call
    // whose statement removed it.
    virtual bool Remove(const QString& hash, qint64 version) = 0;
    // Sessions last seen before cutoff.
    virtual QList<TExpiredSession> Expired(qint64 cutoff) = 0;
    // Removes an expired session unless it was used or changed since it was read;
    // true only for the call whose statement removed it.
    virtual bool RemoveExpired(const QString& hash, qint64 version, qint64 cutoff) = 0;
    // Sessions seen at or after cutoff, of every host.
    virtual int CountLive(qint64 cutoff) = 0;
};
