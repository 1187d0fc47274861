/*
 * Runs a window in which one tree drives two grids: selecting a table opens it in the first grid,
 * and running the editor's text opens its result in the second. Both paths take the database from
 * the tree and connect to it before they open anything. Statements go into History before they
 * run; the combo box holds one line per history entry in the same order, because a row number
 * there is used as the history index. Closing the window closes the datasets the grids own, and a
 * failure there keeps it open.
 */
#include "desktop/dataviews/dbexplore/DBExplore.h"
#include "core/common/SqlText.h"
#include "core/common/db/CloseDataSets.h"
#include "core/common/db/ConnectDatabase.h"
#include "core/common/db/TaskService.h"
#include "desktop/common/ui/ListHelpers.h"
#include "desktop/common/ui/MemoOptions.h"
#include "desktop/common/ui/MsgBox.h"
#include "desktop/dataviews/gridframe/GridEditor.h"
#include "platform/data/DataSet.h"
#include "platform/data/Database.h"
#include "platform/base/Exception.h"
#include "desktop/schema/tree/DBTree.h"
#include "desktop/shell/Application.h"
#include "desktop/shell/CommandTable.h"
#include "desktop/shell/FormRegistry.h"
#include "desktop/shell/Main.h"
#include "desktop/shell/TableOpener.h"
#include "ui_DBExplore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTextEdit>
#include <QTreeWidget>

namespace {

using E = TFmDBExplore;
[[maybe_unused]] const TCommandsOf<TFmDBExplore> DBExploreCommands{
    {"RunSQL", &E::RunSQL, &E::GetRunSQLEnabled},
    {"SQLPageUp", &E::SQLPageUp, &E::GetSQLPageUpEnabled},
    {"SQLPageDown", &E::SQLPageDown, &E::GetSQLPageDownEnabled},
};

}  // namespace

TFmDBExplore::TFmDBExplore(QWidget* parent) : TFmMDIChild(parent)
{
    // The ui object is a local: setupUi makes the widgets children of this window, so the pointers
    // copied into the members stay valid after it is gone.
    Ui::TFmDBExplore ui;
    ui.setupUi(this);
    setObjectName(QStringLiteral("FmDBExplore"));
    setWindowTitle(QStringLiteral("数据库浏览器"));
    setWindowIcon(style()->standardIcon(QStyle::SP_DriveHDIcon));
    Splitter1 = ui.Splitter1;
    PageControl1 = ui.PageControl1;
    TabSheet1 = ui.TabSheet1;
    TabSheet2 = ui.TabSheet2;
    Splitter2 = ui.Splitter2;
    FmDBTree1 = ui.FmDBTree1;
    IndexLabel = ui.IndexLabel;
    ComboBox1 = ui.ComboBox1;
    SQLEdit = ui.SQLEdit;
    FmGridEditor1 = ui.FmGridEditor1;
    FmGridEditor2 = ui.FmGridEditor2;
    CheckBox1 = ui.CheckBox1;
    FmGridEditor1->SetCaptionMethod(QString());
    FmGridEditor2->SetCaptionMethod(QString());
    Splitter1->setSizes({200, 540});
    // Pane 1 alone gets a stretch factor, so widening the window widens the grid side and the tree
    // keeps its width.
    Splitter1->setStretchFactor(1, 1);
    Splitter2->setSizes({129, 300});
    Splitter2->setStretchFactor(1, 1);
    if (SubWindow()) {
        SubWindow()->setWindowIcon(windowIcon());
        SubWindow()->resize(760, 460);
    }
    if (FmMain) {
        SQLEdit->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(SQLEdit, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
            // The signal gives the position in the editor's own coordinates, while popup expects
            // screen coordinates.
            FmMain->EditPopupMenu->popup(SQLEdit->mapToGlobal(at));
        });
    }
    connect(ComboBox1, &QComboBox::currentTextChanged, this, &TFmDBExplore::ComboBox1Change);
    connect(SQLEdit, &QTextEdit::cursorPositionChanged, this, &TFmDBExplore::SQLEditSelectionChange);
    // Comes last, since FormCreate relies on the widget members set above.
    RunCreateHandler();
}

TFmDBExplore::~TFmDBExplore()
{
    // The tree is a child widget, and children are destroyed by the base class after this body, so
    // it can still be used here.
    FmDBTree1->SaveLastPath();
}

void TFmDBExplore::FormCreate()
{
    TFmBaseForm::FormCreate();
    ShowIndex();
    FmDBTree1->SetupTree(false, false, [this](QTreeWidget*, QTreeWidgetItem*) {
        // The tree calls from its own signal: what goes wrong is shown here.
        try {
            TreeViewChange();
        } catch (...) {
            ShowException(std::current_exception());
        }
    }, nullptr);
    // The selection handler is already in place, so a table selected by the restored path can be
    // shown through it.
    FmDBTree1->RestoreLastPath();
    FmDBTree1->OnTableChanged = [this](TFmDBTree*) { TableChanged(); };
    // Selecting a table already shows it here; a double-click opens no second browser.
    FmDBTree1->OpensTables = false;
}

void TFmDBExplore::ApplyFormOptions()
{
    ApplyMemoOptions(SQLEdit);
}

void TFmDBExplore::TreeViewChange()
{
    // For a node that is not a table the first grid keeps what it shows. A failed connection below
    // has the same effect.
    if (!FmDBTree1->IsTableSelected())
        return;
    const QString database = FmDBTree1->GetSelectedDatabaseName();
    if (!ConnectDatabase(database))
        return;
    BeginTask(-1, QStringLiteral("处理中..."));
    // Ends the task also when OpenDataSet raises, so that the busy state does not stay on.
    const auto end = qScopeGuard([] { EndTask(QString()); });
    FmGridEditor1->DatabaseName = database;
    FmGridEditor1->OpenDataSet(FmDBTree1->GetSelectedTableName(), false, nullptr, true);
}

bool TFmDBExplore::SqlPageActive() const
{
    return PageControl1->currentWidget() == TabSheet2;
}

bool TFmDBExplore::GetRunSQLEnabled()
{
    return SqlPageActive();
}

void TFmDBExplore::RunSQL()
{
    const QString database = FmDBTree1->GetSelectedDatabaseName();
    // Without a selected database, or when the connection is not made, nothing runs and nothing
    // enters the history.
    if (database.isEmpty() || !ConnectDatabase(database))
        return;
    const QString text = SQLEdit->toPlainText();
    if (text.trimmed().isEmpty()) {
        ShowMsgBox(QStringLiteral("SQL语句无效."), mbError);
        return;
    }
    int count = -1;
    BeginTask(-1, QStringLiteral("处理中..."));
    // The count is captured by reference, so the guard reads what OpenDataSet returned. It is
    // still -1 when that call raised, and the task then ends without a message; 0 and 3 are both
    // reported as numbers of affected records.
    const auto end = qScopeGuard([&count] {
        EndTask(count == -1 ? QString() : QStringLiteral("%1 条记录受影响.").arg(count));
    });
    // A statement enters the history before it runs, so a rejected one can be mended.
    if (History.Add(text)) {
        // The list grows; what the combo box shows stays as it was.
        const QSignalBlocker quiet(ComboBox1);
        // Qt makes the first item added to an empty combo box current, which would replace the
        // text shown. The blocker keeps these changes from reaching ComboBox1Change, which would
        // overwrite the editor.
        const QString shown = ComboBox1->currentText();
        ComboBox1->addItem(SqlHistoryLine(text));
        ComboBox1->setEditText(shown);
    }
    ShowIndex();
    FmGridEditor2->DatabaseName = database;
    // The history keeps the text as typed. The stripped form is what runs and what the pattern
    // below reads, because a leading comment would hide a word such as drop from a match at the
    // start.
    const QString statement = StripSqlComments(text);
    count = FmGridEditor2->OpenDataSet(statement, true, nullptr, !CheckBox1->isChecked());
    // A statement that changed rows or tables: every grid on the database shows what
    // it now holds.
    if (count >= 0) {
        // The word must open the statement and end there: "Drop table T" matches in any case,
        // "insert into T" does not. A match also reloads the table lists in the trees, while other
        // changes refresh the datasets alone.
        static const QRegularExpression changesTables(QStringLiteral("^\\s*(create|alter|drop|rename)\\b"),
                                                       QRegularExpression::CaseInsensitiveOption);
        const bool structure = changesTables.match(statement).hasMatch();
        RefreshDataSetsOnDatabase(database, structure);
        if (structure)
            TFmDBTree::ReloadTablesEverywhere(database);
    }
}

bool TFmDBExplore::GetSQLPageUpEnabled()
{
    // At index 0 the command is off, which keeps SQLPageUp from going to -1; that method does no
    // range check itself.
    return SqlPageActive() && History.Index() > 0;
}

void TFmDBExplore::SQLPageUp()
{
    History.SetIndex(History.Index() - 1);
    ShowHistoryEntry();
}

bool TFmDBExplore::GetSQLPageDownEnabled()
{
    // With three entries the last index is 2, and 2 < 2 turns the command off. The size is signed,
    // so an empty history gives -1 and does not wrap to a large number.
    return SqlPageActive() && History.Index() < History.Items().size() - 1;
}

void TFmDBExplore::SQLPageDown()
{
    History.SetIndex(History.Index() + 1);
    ShowHistoryEntry();
}

void TFmDBExplore::ShowHistoryEntry()
{
    // Replacing the text moves the cursor, which calls SQLEditSelectionChange; the flag keeps that
    // from showing a caret position the user did not choose.
    FShowingEntry = true;
    const auto done = qScopeGuard([this] { FShowingEntry = false; });
    // value() gives an empty string for an index outside the list, so a history without entries
    // clears the editor.
    SQLEdit->setPlainText(History.Items().value(History.Index()));
    ShowIndex();
}

void TFmDBExplore::ShowIndex()
{
    IndexLabel->setText(QStringLiteral("%1 / %2").arg(History.Index() + 1).arg(History.Items().size()));
}

void TFmDBExplore::ComboBox1Change()
{
    // Runs for typed and for picked text alike. MatchFixedString compares whole lines without
    // regard to case, so typing a full history line also brings up its statement; other text goes
    // into the editor as it is.
    const int item = ComboBox1->findText(ComboBox1->currentText(), Qt::MatchFixedString);
    if (item >= 0) {
        History.SetIndex(item);
        ShowHistoryEntry();
        return;
    }
    SQLEdit->setPlainText(ComboBox1->currentText());
}

void TFmDBExplore::SQLEditSelectionChange()
{
    if (!FShowingEntry)
        ShowCaretPosition(SQLEdit);
}

void TFmDBExplore::TableChanged()
{
    // A table reached over ADO or dbExpress keeps its old structure until reopened.
    const TDatabase* database = Session().FindDatabase(FmDBTree1->GetSelectedDatabaseName());
    if (database && database->Tag != 0)
        TreeViewChange();
}

bool TFmDBExplore::CloseQuery()
{
    // Closing posts what is still being edited; when that fails the window stays.
    try {
        // The frames are closed in turn, and a frame without a dataset of its own is passed over.
        // When the first one raises, the second is not touched.
        for (TFmGridEditor* frame : {FmGridEditor1, FmGridEditor2})
            if (TDataSet* dataSet = frame->OwnedDataSet())
                dataSet->Close();
    } catch (const Exception& e) {
        ShowMsgBox(e.Message(), mbError);
        return false;
    }
    return true;
}

TFmDBExplore* ShowTableInDBExplore(const QString& databaseName, const QString& tableName)
{
    TNewMDIChild<TFmDBExplore> made(new TFmDBExplore());
    TFmDBExplore* window = made.get();
    window->show();
    TFmDBTree* tree = window->FmDBTree1;
    if (QTreeWidgetItem* database = tree->FindTableNode(databaseName, QString(), false)) {
        // Expanding comes before the search for the table, since a database node may not have its
        // tables listed until it is opened.
        database->setExpanded(true);
        QTreeWidgetItem* table = tree->FindTableNode(databaseName, tableName, false);
        tree->TreeView->setCurrentItem(table ? table : database);
        if (table)
            window->FmGridEditor1->DBGrid2()->setFocus();
    }
    return made.release();
}

void InstallDBExplore()
{
    RegisterFormClass(QStringLiteral("TFmDBExplore"), []() -> QWidget* { return new TFmDBExplore(); });
    // A table double-clicked in any database tree opens in a new database browser.
    SetTableOpener([](const QString& databaseName, const QString& tableName) { ShowTableInDBExplore(databaseName, tableName); });
}
