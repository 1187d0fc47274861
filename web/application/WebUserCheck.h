#pragma once
#include <QString>

class TWebContext;

// A logged-in session stands only while its user does: a user deleted, or whose role
// or password changed since the login, loses the session within a minute.

// The fingerprint of the user's stored password the session keeps (keyed with the
// hosts' shared key, so it tells nothing of the password or its hash); empty when
// the user has no row.
QString StoredUserStamp(TWebContext& context, const QString& alias, const QString& user);

// Whether the session of the request may go on: true for an anonymous session and
// for a user whose row, read at most once a minute per host, still has the role and
// the password of the login. Otherwise the session is ended (its end is logged) and
// the visitor is sent to the login page; false.
bool CheckSessionUser(TWebContext& context);

// How long a user's row read for the check is trusted.
constexpr qint64 UserCheckIntervalMs = 60 * 1000;
