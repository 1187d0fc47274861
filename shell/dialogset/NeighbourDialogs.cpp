/*
 * Keeps one replaceable hook per family of dialogs, so callers reach them through an interface;
 * asking for one that is not installed raises a message naming what is unavailable.
 */
#include "shell/dialogset/NeighbourDialogs.h"
#include "common/ui/NotAvailable.h"

namespace {
TRepositoryDialogFactory repositoryFactory = nullptr;
// This pointer and the two below are borrowed: nothing here deletes them, so the installer keeps
// the object alive until it sets another or null.
TDataWindowDialogs* dataWindowDialogs = nullptr;
TDefinedFormRunner* definedFormRunner = nullptr;
TChartDialogs* chartDialogs = nullptr;
} // namespace

void SetRepositoryDialogFactory(TRepositoryDialogFactory factory)
{
    repositoryFactory = factory;
}

std::unique_ptr<TRepositoryDialog> CreateRepositoryDialog()
{
    if (!repositoryFactory)
        RaiseNotAvailable(QStringLiteral("资源库对话框"));
    return repositoryFactory();
}

void SetDataWindowDialogs(TDataWindowDialogs* dialogs)
{
    dataWindowDialogs = dialogs;
}

void SetDefinedFormRunner(TDefinedFormRunner* runner)
{
    definedFormRunner = runner;
}

void SetChartDialogs(TChartDialogs* dialogs)
{
    chartDialogs = dialogs;
}

TDataWindowDialogs& DataWindowDialogs(const QString& what)
{
    // RaiseNotAvailable must not return, since the pointer is dereferenced right after it.
    if (!dataWindowDialogs)
        RaiseNotAvailable(what);
    return *dataWindowDialogs;
}

TDefinedFormRunner& DefinedFormRunner()
{
    if (!definedFormRunner)
        RaiseNotAvailable(QStringLiteral("自定义窗体"));
    return *definedFormRunner;
}

TChartDialogs& ChartDialogs()
{
    if (!chartDialogs)
        RaiseNotAvailable(QStringLiteral("图表对话框"));
    return *chartDialogs;
}
