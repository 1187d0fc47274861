/*
 * Shows the rows of a query, an analysis or a temporary table in a grid window and refreshes them
 * on command or by timer. The Show functions at the end fill a new window step by step and show it
 * last. The window keeps the document it refreshes apart from the one it owns, because a document
 * may also stay with its caller. A table has no document: it becomes a child of the window and is
 * refreshed through the grid.
 */
#include "desktop/dataviews/browser/DataBrowser.h"
#include "core/common/db/CloseDataSets.h"
#include "core/common/db/TempTable.h"
#include "desktop/common/ui/ListHelpers.h"
#include "desktop/common/ui/MsgBox.h"
#include "desktop/dataviews/gridframe/GridEditor.h"
#include "core/dataviews/snapshot/SnapshotReader.h"
#include "core/dataviews/snapshot/TableFileCopy.h"
#include "platform/data/DataSet.h"
#include "platform/base/Exception.h"
#include "core/query/ParseAna.h"
#include "core/query/ParseQuery.h"
#include "desktop/shell/Application.h"
#include "desktop/shell/CommandTable.h"
#include "ui_DataBrowser.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <QMdiSubWindow>
#include <QStyle>
#include <QTimer>

namespace {

using B = TFmDataBrowser;
// Pairs the command with its handler and with the check that enables it. No code refers to the
// object by name, hence the attribute.
[[maybe_unused]] const TCommandsOf<TFmDataBrowser> DataBrowserCommands{
    {"RefreshMethod", &B::RefreshMethod, &B::GetRefreshMethodEnabled},
};

}  // namespace

TFmDataBrowser::TFmDataBrowser(QWidget* parent) : TFmMDIChild(parent)
{
    // The ui object is needed only to build the child widgets. They belong to the window and
    // outlive it, so the grid's pointer is copied to a member below.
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
    // Stopped first, so that no tick refreshes a document that is being taken down.
    Timer1->stop();
    // The grid lets go of the result's dataset before the result goes.
    FmGridEditor1->AttachDataSet(nullptr);
    FOwnedQuery.reset();
    FOwnedAnalysis.reset();
}

void TFmDataBrowser::SetOwnedObject(TParseQuery* query)
{
    // From here on the window deletes the query. Refreshing does not use this pointer but Query,
    // which AttachQuery sets.
    FOwnedQuery.reset(query);
}

void TFmDataBrowser::SetOwnedObject(TParseAna* analysis)
{
    FOwnedAnalysis.reset(analysis);
}

void TFmDataBrowser::AttachResult(TDataSet* result, const QString& title)
{
    FmGridEditor1->AttachDataSet(result);
    // An empty title keeps the one set in the constructor.
    if (!title.isEmpty())
        setWindowTitle(title);
}

void TFmDataBrowser::AttachQuery(TParseQuery* query)
{
    Query = query;
    AttachResult(query->GetResultDataSet(), query->Title());
}

void TFmDataBrowser::AttachAnalysis(TParseAna* analysis)
{
    Analysis = analysis;
    AttachResult(analysis->GetResultDataSet(), analysis->Title());
}

void TFmDataBrowser::AttachTable(TTempTable* table, const QString& suffix)
{
    // As the table's parent the window deletes it, so no owning member is needed. The destructor
    // detaches the grid before child objects are deleted.
    table->setParent(this);
    FmGridEditor1->AttachDataSet(table);
    SetCaptionSuffix(this, suffix);
}

bool TFmDataBrowser::GetRefreshMethodEnabled()
{
    // A dataset alone is enough, since a table without a document is refreshed through the grid.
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
    // The guard clears the flag on every way out, even if showing the error throws; a flag left
    // set would end all later timed refreshes.
    const auto done = qScopeGuard([this] { FRefreshing = false; });
    // Nothing may be thrown out of a slot into Qt's event loop, so errors of any type are shown
    // here.
    try {
        RefreshMethod();
    } catch (...) {
        ShowException(std::current_exception());
    }
}

bool TFmDataBrowser::CloseQuery()
{
    try {
        // Pending edits are posted before the window may close. If that raises an Exception, the
        // user sees why and false refuses the close.
        PostIfEditing(FmGridEditor1->DataSet());
    } catch (const Exception& e) {
        ShowMsgBox(e.Message(), mbError);
        return false;
    }
    return true;
}

namespace {

using TNewBrowser = TNewMDIChild<TFmDataBrowser>;

TNewBrowser NewBrowser()
{
    return TNewBrowser(new TFmDataBrowser());
}

void Show(TNewBrowser window)
{
    // The holder gives the window up only here, when it is completely filled.
    window.release()->show();
}

}  // namespace

void ShowQueryBrowser(TParseQuery* query, bool ownsQuery)
{
    // The window is made and filled before it takes the query over, so that a
    // failure leaves the query with its caller.
    TNewBrowser window = NewBrowser();
    window->AttachQuery(query);
    if (query->ReadOnly()) {
        // The document forbids editing: neither grid nor any command changes the rows.
        if (TDataSet* dataSet = query->GetResultDataSet())
            dataSet->ReadOnly = true;
        window->FmGridEditor1->SetReadOnly(true);
    }
    // A period of 0 or less leaves the timer off; 30 seconds become an interval of 30000
    // milliseconds.
    if (const int period = query->RefreshSeconds(); period > 0) {
        window->Timer1->setInterval(period * 1000);
        window->Timer1->start();
    }
    if (ownsQuery)
        window->SetOwnedObject(query);
    Show(std::move(window));
}

void ShowAnalysisBrowser(TParseAna* analysis, bool ownsAnalysis)
{
    // The same order as for a query: ownership passes after attaching, so a failure before that
    // leaves the analysis with its caller.
    TNewBrowser window = NewBrowser();
    window->AttachAnalysis(analysis);
    if (ownsAnalysis)
        window->SetOwnedObject(analysis);
    Show(std::move(window));
}

void ShowTableFileBrowser(const QString& path)
{
    // The copy is opened before the window is made, so a file that cannot be opened leaves no
    // empty window behind.
    std::unique_ptr<TTempTable> table(OpenTableFileCopy(path, nullptr));
    TNewBrowser window = NewBrowser();
    window->AttachTable(table.release(), QFileInfo(path).fileName());
    Show(std::move(window));
}

void ShowDataSnapshotBrowser(QIODevice& snapshot, const QString& name)
{
    // The unique_ptr holds the table until there is a window to become its parent.
    std::unique_ptr<TTempTable> table(OpenDataSnapshot(snapshot, name, nullptr));
    // Keeps what follows the last separator of either kind. In "a\b/c.dat" they are at 1 and 3, so
    // mid(4) gives "c.dat"; without a separator, -1 + 1 = 0 keeps the whole name.
    const QString file = name.mid(qMax(name.lastIndexOf(QLatin1Char('\\')), name.lastIndexOf(QLatin1Char('/'))) + 1);
    TNewBrowser window = NewBrowser();
    window->AttachTable(table.release(), file);
    Show(std::move(window));
}
