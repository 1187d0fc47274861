/*
 * Holds the single sink in a function-local static; while it is empty, statements are dropped.
 */
#include "shell/feed/SqlMonitorFeed.h"

namespace {
TSqlMonitorSink& Sink()
{
    static TSqlMonitorSink sink;
    return sink;
}
} // namespace

void SetSqlMonitorSink(TSqlMonitorSink sink)
{
    Sink() = std::move(sink);
}

void FeedSqlMonitor(const QString& statement)
{
    if (Sink())
        Sink()(statement);
}
