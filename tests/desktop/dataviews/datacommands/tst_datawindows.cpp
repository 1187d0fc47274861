/*
 * Runs the main window's data commands by name and checks what they do to a table shown in a grid
 * of an MDI window. init fills THINGS with three records whose DATA fields differ in content, then
 * builds the main window and the host; selecting a cell decides the record and field the next
 * command works on. No dialog waits for a person: TScriptedAnswers and TChooser answer and keep
 * what they were shown. Windows opened by a command are looked up among the subwindows of the MDI
 * area, and cleanup deletes them before the main window and the table.
 */
#include "core/common/db/DataWindowOpeners.h"
#include "desktop/dataviews/texteditor/DBMemoEdit.h"
#include "desktop/dataviews/datacommands/DataWindows.h"
#include "desktop/dataviews/gridframe/GridEditor.h"
#include "desktop/dataviews/picture/DBImage.h"
#include "desktop/dataviews/texteditor/TextEditor.h"
#include "desktop/forms/propertyeditor/ChooserDialogs.h"
#include "platform/data/Field.h"
#include "platform/data/LocalTableFile.h"
#include "platform/data/Table.h"
#include "platform/base/Exception.h"
#include "desktop/shell/Main.h"
#include "desktop/shell/MDIChild.h"
#include "desktop/shell/commands/DataCommands.h"
#include "desktop/shell/commands/MainCommands.h"
#include "support/ScriptedAnswers.h"
#include "support/TestProgramFolder.h"
#include "support/ShellTestMain.h"

#include <QAction>
#include <QBuffer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableView>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace {

// A window of the program with one grid frame, as the system-table manager has.
class TFmGridHost : public TFmMDIChild {
    Q_OBJECT
public:
    // The frame is a child of this window and goes with it, so Frame must not be deleted
    // separately.
    TFmGridHost() : Frame(new TFmGridEditor(this))
    {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(Frame);
    }
    TFmGridEditor* Frame;
};

// The list choice dialog: hands back the chosen list it was given and remembers
// what it was shown.
class TChooser : public TListChoiceDialog {
public:
    // Shown and Available keep what the last call was given, while Answer is set by the test
    // before the command runs.
    QStringList Shown, Available, Answer;
    // Records both lists, then replaces the chosen items with Answer and accepts. With NAME chosen
    // and Answer holding ID, Shown becomes NAME and the caller gets back ID alone. The available
    // list is left as it was.
    bool ChooseListItems(TStringItems& available, TStringItems& chosen, const QString&, bool) override
    {
        Shown.clear();
        for (const TStringItem& item : std::as_const(chosen))
            Shown << item.Text;
        // Shown has to be complete by now, because chosen items are left out here. Available thus
        // means the items still free to choose, whether or not the caller lists chosen ones twice.
        Available.clear();
        for (const TStringItem& item : std::as_const(available))
            if (!Shown.contains(item.Text))
                Available << item.Text;
        // Cleared only after its texts have been copied to Shown.
        chosen.clear();
        for (const QString& text : std::as_const(Answer))
            chosen.append({text});
        return true;
    }
};

// Encodes a small red image as a real BMP in memory, so a viewer that goes by content has a proper
// header to recognise. The buffer writes into bytes, which is declared first and so outlives it.
QByteArray Bitmap()
{
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

// Collects the subwindows whose inner widget is a T. It goes through the global FmMain, so a main
// window must exist; a subwindow without a widget gives a null cast and is skipped.
template <typename T>
QList<T*> Windows()
{
    QList<T*> found;
    for (QMdiSubWindow* sub : FmMain->MDIClient()->subWindowList())
        if (auto* w = qobject_cast<T*>(sub->widget()))
            found << w;
    return found;
}

}  // namespace

// The main window's data commands on a grid of a window of the program: record
// moves and edits, the large-object viewer by the kind of content, the split grid,
// filter, order, the script editor, and the openers other parts call.
class TstDataWindows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void blobFieldOpensTheViewerOfItsContent_data();
    void blobFieldOpensTheViewerOfItsContent();
    void recordCommandsMoveTheGridAlong();
    void splitGridTogglesTheSecondGrid();
    void filterAndOrderWorkOnTheGridsTable();
    void openersAndScriptEditorMakeWindows();

private:
    bool Run(const char* name);
    bool Enabled(const char* name);
    void SelectCell(int row, const char* field);
    // Declared before the windows and the table, so it is destroyed after them.
    TTestProgramFolder Folder;
    QTemporaryDir Dir;
    std::unique_ptr<TFmMain> Main;
    // Owned by the test and only attached to the host's grid, so a test can read the record and
    // state a command leaves behind without asking the window.
    std::unique_ptr<TTable> Table;
    // Not owned here: cleanup deletes it together with its subwindow, and init sets a new one
    // before each test.
    TFmGridHost* Host = nullptr;
    TChooser Chooser;
};

void TstDataWindows::initTestCase()
{
    InstallMainCommands();
    InstallDataWindows();
    // The dialog is registered by address, so Chooser is a member that lasts through all tests and
    // not a local variable.
    SetListChoiceDialog(&Chooser);
}

void TstDataWindows::init()
{
    TFieldDefs fields;
    fields.Add(QStringLiteral("ID"), ftInteger);
    fields.Add(QStringLiteral("NAME"), ftString, 20);
    fields.Add(QStringLiteral("NOTE"), ftMemo);
    fields.Add(QStringLiteral("PHOTO"), ftGraphic);
    fields.Add(QStringLiteral("DATA"), ftBlob);
    // The table gets no index, so its records stay in the order they are appended and grid row 0
    // is ID 1.
    LocalTableFile::Create(Dir.path(), QStringLiteral("THINGS"), fields, TIndexDefs());
    Table = std::make_unique<TTable>();
    Table->SetDatabaseName(Dir.path());
    Table->SetTableName(QStringLiteral("THINGS"));
    Table->Open();
    // One content for each case of DATA: text, a picture and bytes that are neither. The length 7
    // is needed because the constructor would otherwise stop at the zero byte and keep only the
    // three letters before it.
    const QList<QByteArray> data = {QByteArray("plain text"), Bitmap(), QByteArray("bin\0ary", 7)};
    for (int i = 0; i < data.size(); ++i) {
        Table->Append();
        Table->Fields(0)->SetAsInteger(i + 1);
        Table->Fields(1)->SetAsString(QStringLiteral("物%1").arg(i + 1));
        Table->Fields(2)->SetAsString(QStringLiteral("备注%1").arg(i + 1));
        Table->Fields(3)->SetValue(Bitmap());
        Table->Fields(4)->SetValue(data[i]);
        Table->Post();
    }
    // Appending leaves the table on its third record, so it is moved back before the grid is
    // attached.
    Table->First();
    Main = std::make_unique<TFmMain>();
    Main->show();
    Host = new TFmGridHost();
    Host->Frame->AttachDataSet(Table.get());
    Host->show();
    Main->activateWindow();
    // Keyboard focus takes effect only in an active window, and the tests give the grid the focus
    // before they run commands on it.
    QVERIFY(QTest::qWaitForWindowActive(Main.get()));
    Host->Frame->DBGrid2()->setFocus();
}

void TstDataWindows::cleanup()
{
    // The host's grid is attached to the table, so the windows go first, then the main window, and
    // the table last.
    for (QMdiSubWindow* sub : Main->MDIClient()->subWindowList())
        delete sub;
    Main.reset();
    Table.reset();
}

bool TstDataWindows::Enabled(const char* name)
{
    // Actions keep the state of their last update, so without this call the answer could belong to
    // an earlier cell or record.
    Main->UpdateActions();
    return Main->Action(QString::fromLatin1(name))->isEnabled();
}

// Returns false without running anything when the command is off. A test that verifies the result
// therefore checks that the command was offered, not that it did its work.
bool TstDataWindows::Run(const char* name)
{
    if (!Enabled(name))
        return false;
    Main->ActionList1Execute(Main->Action(QString::fromLatin1(name)));
    return true;
}

void TstDataWindows::SelectCell(int row, const char* field)
{
    QTableView* grid = Host->Frame->DBGrid2();
    grid->setFocus();
    // Setting the current index moves the table's record too: row 2 brings the record with ID 3.
    // Grid columns follow the field order, so the field's index serves as the column.
    grid->setCurrentIndex(grid->model()->index(row, Table->FieldByName(QString::fromLatin1(field))->Index()));
}

void TstDataWindows::blobFieldOpensTheViewerOfItsContent_data()
{
    // Rows count from 0, so row 1 is the record with ID 2. The last column holds the kind of
    // viewer, or the message expected in place of one.
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("opens");
    QTest::newRow("memo") << 0 << "NOTE" << "text";
    QTest::newRow("graphic") << 0 << "PHOTO" << "picture";
    QTest::newRow("blob holding text") << 0 << "DATA" << "text";
    QTest::newRow("blob holding a bitmap") << 1 << "DATA" << "picture";
    QTest::newRow("blob holding neither") << 2 << "DATA" << "未知的数据格式.";
}

void TstDataWindows::blobFieldOpensTheViewerOfItsContent()
{
    QFETCH(int, row);
    QFETCH(QString, field);
    QFETCH(QString, opens);
    // NAME is an ordinary text field, so the command must be off there before the large-object
    // field is selected.
    SelectCell(row, "NAME");
    QVERIFY(!Enabled("ViewBlobField"));
    SelectCell(row, field.toLatin1().constData());
    // The command shows what it refuses itself.
    TScriptedAnswers answers;
    // Queued for every row, though only the content that is neither text nor picture brings up a
    // message.
    answers.ExpectYes();
    QVERIFY(Run("ViewBlobField"));
    const QString raised = answers.Asked.isEmpty() ? QString() : answers.Asked[0].Text;
    QCOMPARE(Table->Fields(0)->AsInteger(), row + 1);
    // A message counts before a window, so a refusal is reported by its text. The word nothing
    // matches no expected value, so a command that silently does nothing fails.
    const QString got = !raised.isEmpty() ? raised
                        : !Windows<TFmTextEditor>().isEmpty() ? QStringLiteral("text")
                        : !Windows<TFmDBImage>().isEmpty()    ? QStringLiteral("picture")
                                                               : QStringLiteral("nothing");
    QCOMPARE(got, opens);
    // DATA and NOTE both open the text editor, so the bound field is checked as well to tell them
    // apart.
    if (opens == u"text")
        QCOMPARE(Windows<TFmTextEditor>().first()->DBRichEdit1->DataField(), field);
    // Opening a viewer must not put the record into edit state.
    QCOMPARE(Table->State(), dsBrowse);
}

void TstDataWindows::recordCommandsMoveTheGridAlong()
{
    SelectCell(0, "NAME");
    // Nothing lies before the first record, so the command is off.
    QVERIFY(!Enabled("EditRecPrior"));
    QVERIFY(Run("EditRecNext"));
    QCOMPARE(Table->Fields(0)->AsInteger(), 2);
    QCOMPARE(Host->Frame->DBGrid2()->currentIndex().row(), 1);
    QVERIFY(Run("EditRecLast"));
    QCOMPARE(Host->Frame->DBGrid2()->currentIndex().row(), 2);
    QVERIFY(!Enabled("EditPostDataSet"));
    QVERIFY(Run("EditEditRec"));
    QCOMPARE(Table->State(), dsEdit);
    // Last went to the third record, so cancelling must bring back 物3.
    Table->Fields(1)->SetAsString(QStringLiteral("改"));
    QVERIFY(Run("EditCancelDataSet"));
    QCOMPARE(Table->Fields(1)->AsString(), QStringLiteral("物3"));
    TScriptedAnswers answers;
    // Each delete command asks once, so one answer is queued before each of the two.
    answers.ExpectYes();
    QVERIFY(Run("EditDeleteRec"));
    QCOMPARE(Table->RecordCount(), 2);
    QCOMPARE(answers.Asked[0].Text, QStringLiteral("确认要删除 [当前所选记录] 吗?"));
    // The grid's dataset is the one the save commands take.
    QCOMPARE(ActiveGridDataSet(), Table.get());
    answers.ExpectYes();
    QVERIFY(Run("EditDeleteAllRec"));
    QCOMPARE(Table->RecordCount(), 0);
    // With the last records gone there is nothing left to delete, and the command turns off.
    QVERIFY(!Enabled("EditDeleteRec"));
}

void TstDataWindows::splitGridTogglesTheSecondGrid()
{
    SelectCell(0, "NAME");
    QAction* split = Main->Action(QStringLiteral("ViewSplitGrid"));
    QVERIFY(Enabled("ViewSplitGrid"));
    QVERIFY(!split->isChecked());
    QVERIFY(Run("ViewSplitGrid"));
    QVERIFY(Host->Frame->DBGrid1()->isVisible());
    // Both grids share one model, so they show the same rows of the same dataset.
    QCOMPARE(Host->Frame->DBGrid1()->model(), Host->Frame->DBGrid2()->model());
    // Run updates the actions before it executes, so the check mark is still the old one until
    // they are updated again.
    Main->UpdateActions();
    QVERIFY(split->isChecked());
    // Puts the focus back on the lower grid, wherever the split left it.
    SelectCell(0, "NAME");
    QVERIFY(Run("ViewSplitGrid"));
    QVERIFY(!Host->Frame->DBGrid1()->isVisible());
    Main->UpdateActions();
    QVERIFY(!split->isChecked());
}

void TstDataWindows::filterAndOrderWorkOnTheGridsTable()
{
    SelectCell(0, "NAME");
    TScriptedAnswers answers;
    // The answer fills the dialog's Page and Expression by name. Of the IDs 1, 2 and 3 the
    // expression keeps two, which is the row count checked below.
    answers.Expect(QStringLiteral("FilterEditor"),
                   TModalAnswer{true, 0, {{QStringLiteral("Page"), 1}, {QStringLiteral("Expression"), QStringLiteral("ID >= 2")}}});
    QVERIFY(Run("ToolFilterMethod"));
    QVERIFY(Table->Filtered());
    QCOMPARE(Host->Frame->DBGrid2()->model()->rowCount(), 2);

    // The filter is lifted so that the order part starts from the whole table.
    Table->SetFiltered(false);
    SelectCell(0, "NAME");
    // Gives the dialog a current order to show: NAME must arrive as chosen and the other four
    // fields as available, in field order.
    Table->SetIndexFieldNames(QStringLiteral("NAME"));
    Chooser.Answer = {QStringLiteral("ID")};
    QVERIFY(Run("ToolOrderMethod"));
    QCOMPARE(Chooser.Shown, QStringList{QStringLiteral("NAME")});
    QCOMPARE(Chooser.Available, QStringList({"ID", "NOTE", "PHOTO", "DATA"}));
    QCOMPARE(Table->IndexFieldNames(), QStringLiteral("ID"));
}

void TstDataWindows::openersAndScriptEditorMakeWindows()
{
    QVERIFY(Run("DataScriptEditor"));
    QCOMPARE(Windows<TFmTextEditor>().size(), 1);
    QCOMPARE(Windows<TFmTextEditor>().first()->windowTitle(), QStringLiteral("文本编辑器 - [新建]"));
    const QByteArray text = QStringLiteral("文档").toUtf8();
    OpenTextEditor(&text, QStringLiteral("库\\说明.TXT"));
    QCOMPARE(Windows<TFmTextEditor>().size(), 2);
    OpenTableFileBrowser(LocalTableFile::PathOf(Dir.path(), QStringLiteral("THINGS")));
    // The host, the two text editors and the table browser make four.
    QCOMPARE(Main->MDIClient()->subWindowList().size(), 4);
}

QM_SHELL_TEST_MAIN(TstDataWindows)
#include "tst_datawindows.moc"
