#include "core/query/services/QueryForms.h"
#include "core/common/NotAvailable.h"

#include <atomic>

namespace {
// Installed once at start-up and read by every run, on any thread (the web
// extension runs documents on its worker threads): the pointer is atomic and
// read once per call.
std::atomic<TQueryForms*> installedForms = nullptr;
}

void SetQueryForms(TQueryForms* forms)
{
    installedForms = forms;
}

bool RunQueryForm(const QString& databaseName, const QStringList& form, TParamList& results)
{
    TQueryForms* forms = installedForms.load();
    if (!forms)
        RaiseNotAvailable(QStringLiteral("参数对话框"));
    return forms->RunDefinedForm(databaseName, form, results);
}
