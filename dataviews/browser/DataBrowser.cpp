/*
 * Shows a result dataset in a grid inside an MDI window and can refresh it on a timer. The free
 * functions at the end open or receive the data, make the window and attach the data to its grid.
 * Refreshing goes to the attached query or analysis if there is one, otherwise to the grid, and
 * the timer takes the same path as a command. Ownership has two routes: a result may be held in
 * FOwnedObject, while a table becomes a child of the window.
 */
#include "dataviews/browser/DataBrowser.h"
#include "common/db/BrowsedResult.h"
#include "common/db/CloseDataSets.h"
#include "common/db/TempTable.h"
#include "common/ui/ListHelpers.h"
#include "common/ui/MsgBox.h"
#include "dataviews/gridframe/GridEditor.h"
#include "dataviews/snapshot/SnapshotReader.h"
#include "dataviews/snapshot/TableFileCopy.h"
#include "platform/data/DataSet.h"
#include "platform/ui/Exception.h"
#include "shell/Application.h"
#include "ui_DataBrowser.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <QMdiSubWindow>
#include <QStyle>
#include <QTimer>

TFmDataBrowser::TFmDataBrowser(QWidget* parent) : TFmMDIChild(parent)
{
    Ui::TFmDataBrowser ui;
    ui.setupUi(this);
    setObjectName(QStringLiteral("FmDataBrowser"));
    setWindowTitle(QStringLiteral("浏览"));
    setWindowIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    if (SubWindow()) {
        SubWindow()->setWindowIcon(windowIcon());
        SubWindow()->resize(560, 380);
    }
    FmGridEditor1 = ui.FmGridEditor1;
    // Commands go to the window: its refresh re-runs the document.
    FmGridEditor1->Tag = 1;
    FmGridEditor1->SetCaptionMethod(QString());
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    connect(Timer1, &QTimer::timeout, this, &TFmDataBrowser::Timer1Timer);
    RunCreateHandler();
}

TFmDataBrowser::~TFmDataBrowser()
{
    Timer1->stop();
    // The grid lets go of the result's dataset before the result goes.
    FmGridEditor1->AttachDataSet(nullptr);
    FOwnedObject.reset();
}

// Null means that the caller keeps ownership; Query or Analysis then points to an object this
// window does not free, which must outlive its use here.
void TFmDataBrowser::SetOwnedObject(TBrowsedResult* result)
{
    FOwnedObject.reset(result);
}

void TFmDataBrowser::AttachResult(TBrowsedResult* result)
{
    FmGridEditor1->AttachDataSet(result->GetResultDataSet());
    // An empty title leaves the caption as it was.
    if (const QString title = result->Title(); !title.isEmpty())
        setWindowTitle(title);
}

void TFmDataBrowser::AttachQuery(TBrowsedResult* query)
{
    Query = query;
    AttachResult(query);
}

void TFmDataBrowser::AttachAnalysis(TBrowsedResult* analysis)
{
    Analysis = analysis;
    AttachResult(analysis);
}

void TFmDataBrowser::AttachTable(TTempTable* table, const QString& suffix)
{
    // Query and Analysis stay null for a table, so refreshing falls through to the grid.
    table->setParent(this);
    FmGridEditor1->AttachDataSet(table);
    SetCaptionSuffix(this, suffix);
}

bool TFmDataBrowser::GetRefreshMethodEnabled()
{
    return Query || Analysis || FmGridEditor1->DataSet();
}

void TFmDataBrowser::RefreshMethod()
{
    if (Query)
        Query->Refresh();
    else if (Analysis)
        Analysis->Refresh();
    else
        FmGridEditor1->RefreshMethod();
}

void TFmDataBrowser::Timer1Timer()
{
    // A tick while an earlier refresh (or its error box) is still open waits for
    // the next one.
    if (FRefreshing || !GetRefreshMethodEnabled())
        return;
    FRefreshing = true;
    // The guard ends after the catch block, so the flag stays set while the error is shown and is
    // cleared even if showing it throws.
    const auto done = qScopeGuard([this] { FRefreshing = false; });
    try {
        RefreshMethod();
    } catch (...) {
        ShowException(std::current_exception());
    }
}

bool TFmDataBrowser::CloseQuery()
{
    try {
        PostIfEditing(FmGridEditor1->DataSet());
    } catch (const Exception& e) {
        ShowMsgBox(e.Message(), mbError);
        return false;
    }
    return true;
}

namespace {

TFmDataBrowser* NewBrowser()
{
    auto* window = new TFmDataBrowser();
    window->show();
    return window;
}

void ShowResult(TBrowsedResult* result, bool owns, bool isQuery)
{
    // Held here until the window exists, so an owned result is freed if making the window throws.
    std::unique_ptr<TBrowsedResult> owned(owns ? result : nullptr);
    TFmDataBrowser* window = NewBrowser();
    window->SetOwnedObject(owned.release());
    if (!isQuery) {
        // An analysis gets neither the read-only handling nor the refresh timer set up below.
        window->AttachAnalysis(result);
        return;
    }
    window->AttachQuery(result);
    if (result->ReadOnly()) {
        // The document forbids editing: neither grid nor any command changes the rows.
        if (TDataSet* dataSet = result->GetResultDataSet())
            dataSet->ReadOnly = true;
        window->FmGridEditor1->SetReadOnly(true);
    }
    if (const int period = result->RefreshPeriod(); period > 0) {
        // The period is in seconds and the timer counts milliseconds: 30 gives 30000. A period of
        // 0 or less leaves the timer stopped.
        window->Timer1->setInterval(period * 1000);
        window->Timer1->start();
    }
}

}  // namespace

void ShowQueryBrowser(TBrowsedResult* query, bool ownsQuery)
{
    ShowResult(query, ownsQuery, true);
}

void ShowAnalysisBrowser(TBrowsedResult* analysis, bool ownsAnalysis)
{
    ShowResult(analysis, ownsAnalysis, false);
}

void ShowTableFileBrowser(const QString& path)
{
    // Opened before the window is made, so a failure to open leaves no empty window.
    std::unique_ptr<TTempTable> table(OpenTableFileCopy(path, nullptr));
    NewBrowser()->AttachTable(table.release(), QFileInfo(path).fileName());
}

void ShowDataSnapshotBrowser(const QByteArray& snapshot, const QString& name)
{
    std::unique_ptr<TTempTable> table(OpenDataSnapshot(snapshot, name, nullptr));
    // Takes the part after the last separator of either kind: "a\b/c.dat" gives "c.dat". Without a
    // separator both searches return -1 and the whole name is kept.
    const QString file = name.mid(qMax(name.lastIndexOf(QLatin1Char('\\')), name.lastIndexOf(QLatin1Char('/'))) + 1);
    NewBrowser()->AttachTable(table.release(), file);
}
