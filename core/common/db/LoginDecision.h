#pragma once
#include <QString>

// What is known of a connection's login before it is tried.
struct TLoginFacts {
    // The engine asks who connects (its dialect says; a local folder or a SQLite
    // file opens without a login).
    bool TakesLogin = true;
    // The saved login (the database mapping's user name and password); both empty:
    // none is saved.
    QString SavedUser;
    QString SavedPassword;
    // The saved login was tried and refused.
    bool SavedRefused = false;
    // A login prompt can ask (the desktop's login dialog, a test's answers; nobody
    // asks in a web host).
    bool CanAsk = true;
};

// How a connection logs in:
//  - NoLogin: the engine asks nobody; it opens as it is.
//  - Saved: the saved login as it stands, tried silently; where nobody can be asked
//    this is also the login when none is saved (empty, the alias's own user).
//  - Ask: the login prompt asks, prefilled with the saved login, until a login
//    succeeds or the user cancels; so when none is saved or it was refused.
//  - Refuse: the saved login was refused and nobody can be asked: the refusal stands.
enum class TLoginWay { NoLogin, Saved, Ask, Refuse };

// The one rule of how a connection logs in, for every caller that connects or tests
// a connection: connecting by alias, the engine administrator's test and the web's
// shared connection. A caller asks again with SavedRefused set once the saved login
// has been refused.
TLoginWay DecideLogin(const TLoginFacts& facts);

// The facts of a connection on an engine's driver (STANDARD, SQLITE, ...; empty for
// a folder given by its path) with the saved login found for it, and whether a
// prompt can ask here.
TLoginFacts LoginFactsOf(const QString& driver, const QString& savedUser, const QString& savedPassword);
