#pragma once
#include <QString>

// One line on the host's error output: what went wrong while serving, for the
// administrator. Never a password, a session identifier or a posted value.
void WebLog(const QString& line);
