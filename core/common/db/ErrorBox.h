#pragma once
#include <QString>
#include <functional>

// Error boxes the database layer shows while it keeps going (a failed login attempt,
// a route that cannot be opened). The question goes to the modal seam first
// (Kind "MsgBox", value "Kind" 1 for an error); otherwise to the handler the shell
// installs (its message box); without either, to the log on standard error.
using TErrorBoxHandler = std::function<void(const QString& text)>;
void SetErrorBoxHandler(TErrorBoxHandler handler);

void ShowErrorBox(const QString& text);
