/*
 * Keeps one runner per document kind in a table indexed by the enum's value, and passes each run
 * to the runner of its kind.
 */
#include "web/repository/WebDocumentRunners.h"
#include "core/common/NotAvailable.h"

#include <array>

namespace {

std::array<TWebDocumentRunner, 3>& InstalledRunners()
{
    // Sized for the three kinds: a new kind needs a larger array as well as a name in
    // WhatIsMissing, or indexing would run past the end.
    static std::array<TWebDocumentRunner, 3> runners;
    return runners;
}

QString WhatIsMissing(TWebDocumentKind kind)
{
    switch (kind) {
    case TWebDocumentKind::Form:
        return QStringLiteral("Web表单");
    case TWebDocumentKind::Query:
        return QStringLiteral("Web查询");
    case TWebDocumentKind::Chart:
        return QStringLiteral("Web图表");
    }
    return QString();
}

} // namespace

void InstallWebDocumentRunner(TWebDocumentKind kind, TWebDocumentRunner runner)
{
    InstalledRunners()[size_t(kind)] = std::move(runner);
}

void RunWebDocument(TWebDocumentRun& run)
{
    const TWebDocumentRunner& runner = InstalledRunners()[size_t(run.Kind)];
    if (!runner)
        RaiseNotAvailable(WhatIsMissing(run.Kind));
    runner(run);
}
