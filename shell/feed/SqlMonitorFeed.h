#pragma once
#include <QString>
#include <functional>

// How executed statements reach the SQL monitor window without the database layer
// knowing any window: the monitor installs a sink while it is open, and the
// layer's statement log feeds every statement here before it runs. With no sink
// installed a statement leaves no trace.
using TSqlMonitorSink = std::function<void(const QString& statement)>;

void SetSqlMonitorSink(TSqlMonitorSink sink);
void FeedSqlMonitor(const QString& statement);
