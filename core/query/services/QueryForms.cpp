#include "core/query/services/QueryForms.h"
#include "core/common/NotAvailable.h"

namespace {
TQueryForms* installedForms = nullptr;
}

void SetQueryForms(TQueryForms* forms)
{
    installedForms = forms;
}

bool RunQueryForm(const QString& databaseName, const QStringList& form, TParamList& results)
{
    if (!installedForms)
        RaiseNotAvailable(QStringLiteral("参数对话框"));
    return installedForms->RunDefinedForm(databaseName, form, results);
}
