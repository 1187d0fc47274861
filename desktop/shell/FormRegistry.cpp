/*
 * Maps class names to factories that make windows, in a hash created on first use.
 */
#include "desktop/shell/FormRegistry.h"

#include <QHash>

namespace {
QHash<QString, TFormFactory>& Registry()
{
    static QHash<QString, TFormFactory> registry;
    return registry;
}
} // namespace

void RegisterFormClass(const QString& className, TFormFactory factory)
{
    // Registering a name again replaces its earlier factory.
    Registry().insert(className, std::move(factory));
}

TFormFactory FindFormClass(const QString& className)
{
    return Registry().value(className);
}

bool IsFormClassRegistered(const QString& className)
{
    return Registry().contains(className);
}
