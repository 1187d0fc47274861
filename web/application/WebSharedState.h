#pragma once
#include <QString>

// What every host of the served database keeps in common besides the sessions: rows
// of the session table whose key begins with "*" (never a session's, which are hex
// digits), each one statement, so that hosts never need to talk to each other.

// The folder tree's generation: raised by every login that rebuilt the folder-tree
// cache, so that the other hosts see their copy is older. 0 while no login raised it.
qint64 ReadFolderTreeGeneration(const QString& alias);
// Raises it and gives the new value.
qint64 RaiseFolderTreeGeneration(const QString& alias);

// Failed logins counted per subject ("u:" + user name in lower case, "a:" + the
// client's address): a subject that failed often must wait, longer with every
// failure, before its next login is checked at all. Failures older than the window
// are forgotten.
struct TLoginFailures {
    int Count = 0;
    qint64 LastMs = 0;  // milliseconds since the epoch, UTC
};
TLoginFailures ReadLoginFailures(const QString& alias, const QString& subject);
void CountLoginFailure(const QString& alias, const QString& subject, qint64 nowMs);
void ClearLoginFailures(const QString& alias, const QString& subject);

// How long a subject with these failures must still wait at nowMs; 0 for none.
qint64 LoginWaitMs(const TLoginFailures& failures, qint64 nowMs);
// A failure is forgotten this long after the last one.
constexpr qint64 LoginFailureWindowMs = 15 * 60 * 1000;
// Failures allowed before any wait; each one after doubles the wait, up to the most.
constexpr int FreeLoginFailures = 5;
constexpr qint64 MostLoginWaitMs = 5 * 60 * 1000;
