#pragma once
#include "platform/web/SessionStore.h"
#include <QMutex>
#include <QString>

// The session store in the database the extension serves: the system table
// QM__SESSION, made when missing. Every worker thread reaches the database through
// its own connection to the alias (the extension opens it in its thread start hook).
// The key of the forms' tokens is the table's one row that is no session.
class TDbSessionStore : public TSessionStore {
public:
    explicit TDbSessionStore(const QString& alias);

    void Prepare() override;
    QByteArray SharedKey() override;
    std::optional<TStoredSession> Load(const QString& hash) override;
    bool Insert(const QString& hash, const TStoredSession& session) override;
    bool Swap(const QString& hash, qint64 version, const TStoredSession& next) override;
    bool Touch(const QString& hash, qint64 lastSeen) override;
    bool Rename(const QString& hash, qint64 version, const QString& newHash) override;
    bool Remove(const QString& hash, qint64 version) override;
    QList<TExpiredSession> Expired(qint64 cutoff) override;
    bool RemoveExpired(const QString& hash, qint64 version, qint64 cutoff) override;
    int CountLive(qint64 cutoff) override;

private:
    QString FAlias;
};
