#pragma once
#include <QList>
#include <QString>

// The system tables of the application besides the repository's and the mappings'.
// QM__USER and QM__GROUP: users and groups (core/schema/systables/UserAccounts.h).
inline const QString SUserSpec = QStringLiteral("A1,A2,A3,A4|1,1,1,1|255,255,255,255|1,,1,|QM__USERPK|A1|0");
inline const QString SGroupSpec = QStringLiteral("A1,A2,A3|1,16,1|255,,255|1,,|QM__GROUPPK|A1|0");
// QM__LOG: the action log. A1 the entry's time stamp (its key: no two entries share
// one), A2 the user, A3 the remote address, A4 the action text.
inline const QString SLogTable = QStringLiteral("QM__LOG");
inline const QString SLogSpec = QStringLiteral("A1,A2,A3,A4|11,1,1,1|,255,255,255|1,1,,1|QM__LOGPK|A1|0");
// QM__RECENT: each user's recent files, so that every host shows one list. A1 the
// user's name in lower case (names match without regard to case), A2 the list's
// text, A3 a version that every write raises (a write finds the row by key and
// version, so two hosts never lose each other's entry).
inline const QString SRecentTable = QStringLiteral("QM__RECENT");
inline const QString SRecentSpec = QStringLiteral("A1,A2,A3|1,16,25|255,,|1,,1|QM__RECENTPK|A1|0");

// The tables the application makes when they are missing, in this order: QM__DUAL
// (with its one row), QM__FIELD, QM__GROUP, QM__LOG, QM__ORDER, QM__ORGAN, QM__USER,
// then QM__SESSION (the sessions every host shares) and QM__RECENT.
struct TSystemTableEntry {
    QString Name;
    QString Spec;
    bool AddDualRow = false;
};
const QList<TSystemTableEntry>& WebSystemTables();

// One table on the served database: nothing when it exists; otherwise made from the
// specification (with indexes unless [DB] CreateIndex is 0), with the dual row when
// asked. Another host making it at the same moment is no failure.
void CreateSystemTable(const QString& name, const QString& spec, bool addDualRow);
