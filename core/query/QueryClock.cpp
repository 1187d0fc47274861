/*
 * Holds one process-wide clock; while it is empty, QueryNow reads system time.
 */
#include "core/query/QueryClock.h"

namespace {
TQueryClock installedClock;
}

void SetQueryClock(TQueryClock clock)
{
    installedClock = std::move(clock);
}

QDateTime QueryNow()
{
    return installedClock ? installedClock() : QDateTime::currentDateTime();
}
