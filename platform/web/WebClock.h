#pragma once
#include <QtGlobal>

// The clock of session time-outs, in milliseconds since the epoch (UTC), so that
// hosts on several machines compare the same numbers. Tests install their own.
class TWebClock {
public:
    virtual ~TWebClock() = default;
    virtual qint64 NowMs() const = 0;
};

// The installed clock, else the system's.
qint64 WebNowMs();
// Installs `clock` (not owned; nullptr puts the system's back).
void SetWebClock(const TWebClock* clock);
