/*
 * Gives the time from the installed clock, or the system's when none is set; the pointer is atomic
 * because worker threads read it concurrently.
 */
#include "platform/web/WebClock.h"
#include <QDateTime>
#include <atomic>

namespace {
std::atomic<const TWebClock*> installedWebClock{nullptr};
} // namespace

qint64 WebNowMs()
{
    if (const TWebClock* clock = installedWebClock.load())
        return clock->NowMs();
    return QDateTime::currentMSecsSinceEpoch();
}

void SetWebClock(const TWebClock* clock)
{
    installedWebClock.store(clock);
}
