/*
 * Interrupts engines whose script has passed its time limit. A TScriptTimeGuard arms an entry
 * under a ticket, the single thread in Run sleeps until the nearest deadline and interrupts what
 * is due, and Finish removes the entry and learns whether it fired. One mutex covers both the
 * entries and the interrupting, so once Disarm has returned, the thread no longer touches the
 * engine on behalf of that ticket.
 */
#include "platform/web/ScriptWatchdog.h"
#include <QJSEngine>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace {

using TWatchClock = std::chrono::steady_clock;

struct TWatchEntry {
    QJSEngine* Engine;
    TWatchClock::time_point Deadline;
    bool Fired = false;
};

// The one watchdog thread, started with the first guard and kept until exit.
class TScriptWatchdog {
public:
    static TScriptWatchdog& Instance()
    {
        static TScriptWatchdog watchdog;
        return watchdog;
    }

    quint64 Arm(QJSEngine* engine, int limitMs)
    {
        std::lock_guard lock(FMutex);
        const quint64 ticket = ++FNextTicket;
        FEntries.emplace(ticket, TWatchEntry{engine, TWatchClock::now() + std::chrono::milliseconds(limitMs)});
        // The new deadline may come before the one the thread is sleeping towards, so it has to
        // look again.
        FWake.notify_one();
        return ticket;
    }

    // Removes the guard; true when the watchdog interrupted its engine.
    bool Disarm(quint64 ticket)
    {
        std::lock_guard lock(FMutex);
        const auto it = FEntries.find(ticket);
        const bool fired = it != FEntries.end() && it->second.Fired;
        // The thread needs no wake-up here: at worst it wakes at the removed deadline and finds
        // nothing due.
        if (it != FEntries.end())
            FEntries.erase(it);
        return fired;
    }

    ~TScriptWatchdog()
    {
        {
            std::lock_guard lock(FMutex);
            // Set under the lock, so the change cannot fall between the thread's test and its
            // wait. The block then frees the lock, which Run needs before it can end and be
            // joined.
            FStop = true;
        }
        FWake.notify_one();
        if (FThread.joinable())
            FThread.join();
    }

private:
    TScriptWatchdog() : FThread([this] { Run(); }) {}

    void Run()
    {
        std::unique_lock lock(FMutex);
        while (!FStop) {
            auto next = TWatchClock::time_point::max();
            const auto now = TWatchClock::now();
            for (auto& [ticket, entry] : FEntries) {
                if (entry.Fired)
                    continue;
                if (entry.Deadline <= now) {
                    entry.Engine->setInterrupted(true);
                    // The entry stays in the map, marked, until Disarm reads the mark.
                    entry.Fired = true;
                } else {
                    next = std::min(next, entry.Deadline);
                }
            }
            if (next == TWatchClock::time_point::max())
                FWake.wait(lock);
            else
                FWake.wait_until(lock, next);
        }
    }

    std::mutex FMutex;
    std::condition_variable FWake;
    std::map<quint64, TWatchEntry> FEntries;
    quint64 FNextTicket = 0;
    bool FStop = false;
    // Declared last, so that everything Run uses is built before the thread starts.
    std::thread FThread;
};

} // namespace

TScriptTimeGuard::TScriptTimeGuard(QJSEngine& engine, int limitMs)
    : FEngine(engine), FTicket(TScriptWatchdog::Instance().Arm(&engine, limitMs))
{
}

TScriptTimeGuard::~TScriptTimeGuard()
{
    Finish();
}

bool TScriptTimeGuard::Finish()
{
    // The destructor calls this again after an explicit call; the entry is disarmed once and the
    // remembered answer returned.
    if (!FFinished) {
        FFinished = true;
        FFired = TScriptWatchdog::Instance().Disarm(FTicket);
        if (FFired)
            FEngine.setInterrupted(false);
    }
    return FFired;
}
