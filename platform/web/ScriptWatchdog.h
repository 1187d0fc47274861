#pragma once
#include <QtGlobal>

class QJSEngine;

// Stops a page script that runs too long: while a guard lives, one watchdog thread
// interrupts the guarded engine once its time is up (QJSEngine::setInterrupted, the
// one call on an engine that another thread may make).
class TScriptTimeGuard {
public:
    TScriptTimeGuard(QJSEngine& engine, int limitMs);
    ~TScriptTimeGuard();
    TScriptTimeGuard(const TScriptTimeGuard&) = delete;
    TScriptTimeGuard& operator=(const TScriptTimeGuard&) = delete;
    // Ends the watch (the engine runs freely again); true when the watchdog
    // interrupted the script.
    bool Finish();

private:
    QJSEngine& FEngine;
    quint64 FTicket;
    bool FFinished = false;
    bool FFired = false;
};
