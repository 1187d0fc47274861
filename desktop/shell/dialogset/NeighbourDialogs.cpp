/*
 * Keeps one process-wide slot for each dialog that another subsystem supplies, filled by the
 * setters and read back by the getters. A setter stores just a raw pointer, so an installed object
 * has to stay alive until it is replaced or removed with nullptr. A getter tests its slot on every
 * call and throws while it is empty, so callers get a reference and need no null test of their
 * own.
 */
#include "desktop/shell/dialogset/NeighbourDialogs.h"
#include "core/common/NotAvailable.h"
#include "platform/base/Exception.h"

namespace {
// A function rather than an object: each successful call makes a new dialog, which the caller
// owns.
TRepositoryDialogFactory repositoryFactory = nullptr;
TFindDialog* findDialog = nullptr;
TFieldSelector* fieldSelector = nullptr;
TDefinedFormRunner* definedFormRunner = nullptr;
TChartDialogs* chartDialogs = nullptr;
TXmlDocumentEditor* xmlDocumentEditor = nullptr;
} // namespace

void SetRepositoryDialogFactory(TRepositoryDialogFactory factory)
{
    repositoryFactory = factory;
}

std::unique_ptr<TRepositoryDialog> CreateRepositoryDialog()
{
    // RaiseNotAvailable has to leave by an exception, since the next statement calls through the
    // pointer.
    if (!repositoryFactory)
        RaiseNotAvailable(QStringLiteral("资源库对话框"));
    return repositoryFactory();
}

void SetFindDialog(TFindDialog* dialog)
{
    findDialog = dialog;
}

void SetFieldSelector(TFieldSelector* selector)
{
    fieldSelector = selector;
}

void SetDefinedFormRunner(TDefinedFormRunner* runner)
{
    definedFormRunner = runner;
}

void SetChartDialogs(TChartDialogs* dialogs)
{
    chartDialogs = dialogs;
}

void SetXmlDocumentEditor(TXmlDocumentEditor* editor)
{
    xmlDocumentEditor = editor;
}

TFindDialog& FindDialog()
{
    // The program installs the find dialog as it starts; only a program built
    // without the data windows can get here.
    if (!findDialog)
        throw Exception(QStringLiteral("查找对话框没有安装."));
    return *findDialog;
}

TFieldSelector& FieldSelector()
{
    if (!fieldSelector)
        RaiseNotAvailable(QStringLiteral("字段选择"));
    return *fieldSelector;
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

TXmlDocumentEditor& XmlDocumentEditor()
{
    if (!xmlDocumentEditor)
        RaiseNotAvailable(QStringLiteral("XML文档设计器"));
    return *xmlDocumentEditor;
}
