/*
 * Plugs the data windows into the program through global hooks: two service objects, a grid
 * resolver, a filter editor, document openers and named main-window commands. The commands keep no
 * target of their own; they look it up from the keyboard focus or the active window when they are
 * tested and again when they run. Record commands go through DataSetCommand, which passes an open
 * dataset to the test and to the action. InstallDataWindows sets all of this up in one call.
 */
#include "desktop/dataviews/datacommands/DataWindows.h"
#include "core/common/db/CloseDataSets.h"
#include "core/common/db/DataWindowOpeners.h"
#include "core/common/db/DocumentStore.h"
#include "desktop/common/ui/DataSetFilter.h"
#include "desktop/common/ui/DataSetText.h"
#include "desktop/common/ui/FindText.h"
#include "desktop/common/ui/MsgBox.h"
#include "core/common/db/TaskScope.h"
#include "desktop/dataviews/browser/DataBrowser.h"
#include "desktop/dataviews/filter/FilterEditor.h"
#include "desktop/dataviews/gridframe/GridEditor.h"
#include "desktop/dataviews/picture/DBImage.h"
#include "desktop/dataviews/texteditor/TextEditor.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/base/Exception.h"
#include "core/query/services/ResultBrowsers.h"
#include "desktop/shell/BaseForm.h"
#include "desktop/shell/Main.h"
#include "desktop/shell/commands/DataCommands.h"
#include "desktop/shell/dialogset/DocumentOpeners.h"

#include <QApplication>
#include <QIODevice>
#include <QImage>
#include <QTableView>

namespace {

class TBrowsers : public TResultBrowsers {
public:
    void OpenQueryBrowser(TParseQuery* query, bool ownsQuery) override { ShowQueryBrowser(query, ownsQuery); }
    void OpenAnalysisBrowser(TParseAna* analysis, bool ownsAnalysis) override
    {
        ShowAnalysisBrowser(analysis, ownsAnalysis);
    }
};

class TOpeners : public TDataWindowOpeners {
public:
    void OpenTableFileBrowser(const QString& path) override { ShowTableFileBrowser(path); }
    void OpenDataSnapshotBrowser(const QByteArray& snapshot, const QString& name) override
    {
        ShowDataSnapshotBrowser(*BytesDevice(snapshot), name);
    }
    void OpenTextEditor(const QByteArray* text, const QString& path) override { ShowTextEditor(text, path); }
};

// The grid frame around the focused grid, or none.
TFmGridEditor* FocusedGridFrame()
{
    // Focus on nothing, or on a widget that is not a table view, makes the cast null; the loop
    // body then never runs and the result is null. A frame that is returned therefore also proves
    // that the focus widget is a QTableView.
    auto* grid = qobject_cast<QTableView*>(QApplication::focusWidget());
    for (QWidget* w = grid; w; w = w->parentWidget())
        if (auto* frame = qobject_cast<TFmGridEditor*>(w))
            return frame;
    return nullptr;
}

// The dataset of the data control the user is in, as the active window reports it.
TDataSet* ActiveDataSet(TFmMain& main)
{
    auto* form = qobject_cast<TFmBaseForm*>(main.ActiveForm());
    TDataSet* dataSet = form ? form->GetActiveDataSet() : nullptr;
    // The form's own answer goes first; the focused control is asked when the active window is not
    // a TFmBaseForm or reports no dataset.
    return dataSet ? dataSet : DataSetOfControl(QApplication::focusWidget());
}

// A closed dataset counts the same as none, so callers need a single null check before they read
// or move records.
TDataSet* OpenDataSet(TFmMain& main)
{
    TDataSet* dataSet = ActiveDataSet(main);
    return dataSet && dataSet->Active() ? dataSet : nullptr;
}

bool Editing(const TDataSet* dataSet)
{
    return dataSet->State() == dsEdit || dataSet->State() == dsInsert;
}

// The selected field of the focused grid frame, with its dataset on the grid's row.
TField* SelectedBlobField(TFmGridEditor* frame)
{
    TField* field = frame ? frame->SelectedField(qobject_cast<QTableView*>(QApplication::focusWidget())) : nullptr;
    return field && field->IsBlob() ? field : nullptr;
}

bool SelectedFieldIsBlob()
{
    // Serves as an enable test, so it reads the column's field directly instead of calling
    // SelectedField, which puts the dataset on the grid's row.
    TFmGridEditor* frame = FocusedGridFrame();
    auto* grid = qobject_cast<QTableView*>(QApplication::focusWidget());
    TDataSet* dataSet = frame ? frame->DataSet() : nullptr;
    // The grid pointer needs no check of its own: a frame is found only by climbing from a focused
    // table view. An invalid index means that no cell is current.
    if (!dataSet || !dataSet->Active() || !grid->currentIndex().isValid())
        return false;
    const int column = grid->currentIndex().column();
    // The view's column number is used as the field index, so the bound keeps Fields from being
    // asked for a field past the last one.
    return column < dataSet->FieldCount() && dataSet->Fields(column)->IsBlob();
}

// A memo goes to the text window, a picture to the picture window; another blob
// opens as a picture when it is one and as text when it holds text.
void ViewBlobField()
{
    TField* field = SelectedBlobField(FocusedGridFrame());
    if (!field)
        return;
    TDataSet* dataSet = field->DataSet();
    if (field->DataType() == ftMemo || field->DataType() == ftFmtMemo) {
        OpenMemoFieldEditor(dataSet, field->FieldName());
        return;
    }
    const QByteArray bytes = field->AsBytes();
    // The order of the tests matters: a graphic field goes to the picture window without a trial
    // decode, and so does an empty blob of a type other than memo, which could not be recognised
    // by its content. The rest must decode as an image to get there.
    if (field->DataType() == ftGraphic || bytes.isEmpty() || !QImage::fromData(bytes).isNull()) {
        (new TFmDBImage(nullptr, dataSet, field->FieldName()))->show();
        return;
    }
    // A zero byte marks the content as binary. Bytes 41 42 43, which are no image, open as text;
    // 41 00 43 reach the exception below.
    if (!bytes.contains('\0')) {
        OpenMemoFieldEditor(dataSet, field->FieldName());
        return;
    }
    throw Exception(QStringLiteral("未知的数据格式."));
}

void DeleteAllRecords(TDataSet* dataSet)
{
    if (!ConfirmDelete(QStringLiteral("当前所有记录"), true))
        return;
    dataSet->DisableControls();
    // The guard turns the controls on again on every way out, also when Delete raises; otherwise
    // the grids on this dataset would stay frozen.
    const auto enable = qScopeGuard([dataSet] { dataSet->EnableControls(); });
    TTaskScope task(QStringLiteral("处理中..."));
    int count = 0;
    // The loop has no step to the next record: Delete takes the current one away and leaves a
    // neighbour current, so calling Next as well would skip records. It ends when none is left. An
    // exception stops it midway, and records already deleted are not brought back here.
    for (dataSet->First(); !dataSet->IsEmpty();) {
        dataSet->Delete();
        if (++count % 1000 == 0)
            task.Step(-1, QStringLiteral("已处理记录 %1 千条...").arg(count / 1000));
    }
}

using TDataSetTest = std::function<bool(TDataSet*)>;
using TDataSetAction = std::function<void(TDataSet*)>;

// A command on the open active dataset, enabled by the test.
void DataSetCommand(const char* name, TDataSetTest enabled, TDataSetAction execute)
{
    // Both functions are captured by value because the registered lambdas outlive this call. The
    // dataset is looked up anew at execution, since the focus may have moved after the test.
    TFmMain::RegisterOwnCommand(
        QString::fromLatin1(name),
        [execute](TFmMain& main) {
            if (TDataSet* dataSet = OpenDataSet(main))
                execute(dataSet);
        },
        [enabled](TFmMain& main) {
            TDataSet* dataSet = OpenDataSet(main);
            return dataSet && enabled(dataSet);
        });
}

void InstallRecordCommands()
{
    const auto modifiable = [](TDataSet* d) { return d->CanModify(); };
    const auto notEmpty = [](TDataSet* d) { return d->CanModify() && !d->IsEmpty(); };
    // Counts both logged changes and a row still being edited. Datasets of another class fail the
    // cast, so the two commands that use this test are off for them.
    const auto pending = [](TDataSet* d) {
        auto* client = qobject_cast<TCustomClientDataSet*>(d);
        return client && client->CanModify() && (client->ChangeCount() > 0 || Editing(client));
    };
    DataSetCommand("EditRecFirst", [](TDataSet* d) { return !d->Bof(); }, [](TDataSet* d) { d->First(); });
    DataSetCommand("EditRecPrior", [](TDataSet* d) { return !d->Bof(); }, [](TDataSet* d) { d->Prior(); });
    DataSetCommand("EditRecNext", [](TDataSet* d) { return !d->Eof(); }, [](TDataSet* d) { d->Next(); });
    DataSetCommand("EditRecLast", [](TDataSet* d) { return !d->Eof(); }, [](TDataSet* d) { d->Last(); });
    DataSetCommand("EditEditRec", [](TDataSet* d) { return d->CanModify() && !Editing(d); }, [](TDataSet* d) { d->Edit(); });
    DataSetCommand("EditInsertRec", modifiable, [](TDataSet* d) { d->Insert(); });
    DataSetCommand("EditPostDataSet", Editing, [](TDataSet* d) { d->Post(); });
    DataSetCommand("EditCancelDataSet", Editing, [](TDataSet* d) { d->Cancel(); });
    DataSetCommand("EditDeleteRec", notEmpty, [](TDataSet* d) {
        if (ConfirmDelete(QStringLiteral("当前所选记录"), true))
            d->Delete();
    });
    DataSetCommand("EditDeleteAllRec", notEmpty, DeleteAllRecords);
    DataSetCommand("EditCopyRowData", [](TDataSet*) { return true; },
                   [](TDataSet* d) { CopyDataSetAsText(d, false, 0, 0); });
    DataSetCommand("EditApplyUpdates", pending, [](TDataSet* d) { PostIfEditing(d); });
    DataSetCommand("EditCancelUpdates", pending, [](TDataSet* d) {
        // The row being edited is dropped first, then the changes already posted to the log.
        if (Editing(d))
            d->Cancel();
        qobject_cast<TCustomClientDataSet*>(d)->CancelUpdates();
    });
}

void InstallViewCommands()
{
    TFmMain::RegisterOwnCommand(QStringLiteral("ViewBlobField"), [](TFmMain&) { ViewBlobField(); },
                                [](TFmMain&) { return SelectedFieldIsBlob(); });
    TFmMain::RegisterOwnCommand(
        QStringLiteral("ViewSplitGrid"),
        [](TFmMain&) {
            if (TFmGridEditor* frame = FocusedGridFrame())
                frame->SetSplitView(!frame->IsSplitView());
        },
        [](TFmMain& main) {
            TFmGridEditor* frame = FocusedGridFrame();
            // The enable test also keeps the check mark in step with the focused frame: without a
            // frame the action is unchecked and disabled.
            if (QAction* action = main.Action(QStringLiteral("ViewSplitGrid")))
                action->setChecked(frame && frame->IsSplitView());
            return frame != nullptr;
        });
    TFmMain::RegisterOwnCommand(QStringLiteral("DataScriptEditor"), [](TFmMain&) { ShowTextEditor(nullptr, QString()); },
                                nullptr);
}

// Repository documents of the kinds these windows show: texts, table files and data
// snapshots, each read from the store by its path.
void InstallDocumentOpeners()
{
    SetDocumentOpener(QStringLiteral("TXT"), [](const TDocumentToOpen& d) {
        QByteArray text;
        LoadDocumentStream(text, d.Path);
        ShowTextEditor(&text, d.Path);
    });
    SetDocumentOpener(QStringLiteral("DB"), [](const TDocumentToOpen& d) { ShowTableFileBrowser(ExtractToTempFile(d.Path)); });
    SetDocumentOpener(QStringLiteral("DBD"), [](const TDocumentToOpen& d) {
        // The caption is what follows the last backslash: "\A\B.DBD" gives "B.DBD". Without a
        // backslash lastIndexOf returns -1, so mid starts at 0 and the whole path is used.
        ShowDataSnapshotBrowser(*OpenDocumentStream(d.Path), d.Path.mid(d.Path.lastIndexOf(QLatin1Char('\\')) + 1));
    });
}
}  // namespace

void InstallDataWindows()
{
    // The hooks take the addresses of these objects, so they are static and outlive this function.
    static TOpeners openers;
    SetDataWindowOpeners(&openers);
    static TBrowsers browsers;
    SetResultBrowsers(&browsers);
    SetGridDataSetResolver([](QWidget* grid) -> TDataSet* {
        for (QWidget* w = grid; w; w = w->parentWidget())
            if (auto* frame = qobject_cast<TFmGridEditor*>(w))
                return frame->DataSet();
        return nullptr;
    });
    SetDataSetFilterEditor(&ShowFilterEditor);
    InstallRecordCommands();
    InstallViewCommands();
    InstallDocumentOpeners();
}
