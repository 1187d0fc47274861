#pragma once
#include <QString>

// The SQL monitor window registers itself here while it is open; every statement
// the database layer sends reaches it through LogSql.
class TSqlMonitor {
public:
    virtual ~TSqlMonitor() = default;
    virtual void AppendSql(const QString& sql) = 0;
};

// Installs `monitor` (not owned; nullptr when the window closes).
void SetSqlMonitor(TSqlMonitor* monitor);

// Passes the statement text (placeholders, never bound values) to the open monitor.
void LogSql(const QString& sql);
