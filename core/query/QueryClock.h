#pragma once
#include <QDateTime>
#include <functional>

// The current time as the query engine reads it (date macros, output file names);
// tests put their own clock here.
using TQueryClock = std::function<QDateTime()>;

// Installs a clock; an empty function restores the system clock.
void SetQueryClock(TQueryClock clock);
QDateTime QueryNow();
