/*
 * Holds one installed monitor at a time; statements logged without one are dropped.
 */
#include "core/common/db/SqlMonitor.h"

namespace {
TSqlMonitor* installedMonitor = nullptr;
}

void SetSqlMonitor(TSqlMonitor* monitor)
{
    installedMonitor = monitor;
}

void LogSql(const QString& sql)
{
    if (installedMonitor)
        installedMonitor->AppendSql(sql);
}
