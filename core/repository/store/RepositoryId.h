#pragma once
#include <QDateTime>
#include <QHashFunctions>
#include <QList>
#include <QMetaType>
#include <QString>

// The identity of a virtual disk, folder or document: the moment it was made (a
// document: its last store) as the day counted from 1 January of year 1 as day 1 and
// the milliseconds since that day's midnight. The web extension reads the same pair.
struct TRepositoryId {
    int Date = 0;
    int Time = -1;

    bool IsValid() const { return Date > 0 && Time >= 0 && Time < 86400000; }
    // The local moment; invalid for an invalid identity.
    QDateTime Moment() const;
    // "yyyy-mm-dd hh:nn:ss", as the lists show it; empty for an invalid identity.
    QString StampText() const;
    static TRepositoryId FromMoment(const QDateTime& moment);

    friend bool operator==(const TRepositoryId&, const TRepositoryId&) = default;
    friend auto operator<=>(const TRepositoryId& a, const TRepositoryId& b)
    {
        return a.Date != b.Date ? a.Date <=> b.Date : a.Time <=> b.Time;
    }
};
Q_DECLARE_METATYPE(TRepositoryId)

inline size_t qHash(const TRepositoryId& id, size_t seed = 0)
{
    return qHashMulti(seed, id.Date, id.Time);
}

// The next identity of this process: the current moment, but always at least one
// millisecond after the last one handed out, so that two items made in one
// millisecond, or a store right after a copy that used up identities ahead of the
// clock, never share one. Safe from any thread.
TRepositoryId NextRepositoryId();
// `count` identities one millisecond apart, the first as NextRepositoryId gives it.
QList<TRepositoryId> NextRepositoryIds(int count);

// The condition on an identity: " where A1=d and A2=t" for the row of that document
// (ownId), " where A7=d and A8=t" for the rows held by that disk or folder.
QString IdCondition(const TRepositoryId& id, bool ownId);
