#pragma once
#include <QString>

// Raises the plain message that a command's window or service is not part of this
// build yet; the command stays visible and says so instead of doing nothing.
[[noreturn]] void RaiseNotAvailable(const QString& what);
