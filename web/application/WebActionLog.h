#pragma once
#include <QDateTime>
#include <QString>

// The action log in QM__LOG of the served database: logins, ends of sessions, files
// and statements run. WriteWebLog is its one writer.

// Appends one entry for the current request's user (the session's UserID and
// UserRole), or for the user given (the end of a session). Nothing is written when
// [Web] RecLog is 0, for a guest ("来宾") while [Web] GuestRec is on, or for an
// empty user. Each entry gets a stamp no other entry has, also of another host: a
// stamp taken meanwhile makes it take the next millisecond. A failed insert raises
// the database's message.
void WriteWebLog(const QString& action);
void WriteWebLog(const QString& action, const QString& user, const QString& role);

// The action texts of a file run and of a console statement, within the 255 bytes
// of the log's field counted in GBK and never cut inside a character; a statement
// is one line.
QString FileRunAction(const QString& fileName);
QString StatementAction(const QString& statement);
// The longest beginning of text of at most maxBytes GBK bytes.
QString GbkPrefix(const QString& text, int maxBytes);

// The stamp of the next entry of this process: now, or a millisecond after the
// last one when that is not earlier.
QDateTime NextLogStamp();
