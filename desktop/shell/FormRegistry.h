#pragma once
#include <QString>
#include <functional>

class QWidget;

// Window classes registered by name, so that a command named after a class opens a
// window of it. A factory makes a new window owned by the application.
using TFormFactory = std::function<QWidget*()>;

void RegisterFormClass(const QString& className, TFormFactory factory);
// The factory of a registered class, or an empty one.
TFormFactory FindFormClass(const QString& className);
bool IsFormClassRegistered(const QString& className);
