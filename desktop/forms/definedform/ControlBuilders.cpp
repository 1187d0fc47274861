/*
 * Keeps the table from case-folded control kind to builder; registering a kind again replaces its
 * builder.
 */
#include "desktop/forms/definedform/ControlBuilders.h"

#include <QHash>

namespace {

QHash<QString, TControlBuilder>& Builders()
{
    static QHash<QString, TControlBuilder> builders;
    return builders;
}

} // namespace

void RegisterControlBuilder(QStringView kind, TControlBuilder builder)
{
    Builders().insert(kind.toString().toCaseFolded(), std::move(builder));
}

// The pointer refers into the table, so use it before anything further is registered.
const TControlBuilder* FindControlBuilder(QStringView kind)
{
    const auto found = Builders().constFind(kind.toString().toCaseFolded());
    return found == Builders().constEnd() ? nullptr : &found.value();
}
