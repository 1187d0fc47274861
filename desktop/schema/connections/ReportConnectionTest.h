#pragma once
#include <QString>
#include <functional>

// Runs a connection test under the wait cursor and tells the user how it went:
// "测试成功通过." or the login failure with the connection's name and the driver's
// message. A failure is reported, never raised. A test that passes with a note (set
// by the test through `note`) shows the note instead, as information.
void ReportConnectionTest(const QString& connectionName, const std::function<void()>& test,
                          const QString* note = nullptr);
