/*
 * Drives the commands that a window inherits from the shell's window base, by firing the main
 * window's actions at a small window with a text box, a grid and a list view. Before each test
 * init builds a program folder, a main window and a table of two records; the command tests then
 * focus a control for the command to act on. Trigger refreshes the action states, checks that the
 * action is enabled and fires it. Dialogs are answered by a TScriptedAnswers, which must exist
 * with its answers queued before the command runs. The login test calls its prompt directly.
 */
#include "support/ShellTestMain.h"
#include "desktop/shell/Login.h"
#include "desktop/shell/MDIChild.h"
#include "desktop/shell/Main.h"
#include "desktop/shell/CommandTable.h"
#include "core/common/db/TempFiles.h"
#include "desktop/common/ui/ListView.h"
#include "desktop/common/ui/ShellOpen.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "support/ScriptedAnswers.h"
#include "support/TestProgramFolder.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

// A window with a text box and a grid over a dataset, and nothing of its own: the
// generic commands of the window base do the work.
class TFmDataWindow : public TFmMDIChild {
    Q_OBJECT
public:
    // The model cells stay empty: the dataset travels as a property of the model, and the text
    // that the copy commands produce comes from its records. RunCreateHandler comes last, when the
    // controls, layout and model are in place.
    explicit TFmDataWindow(TDataSet* dataset) : Edit(new QLineEdit(this)), Grid(new QTableView(this)), List(new TListView(this))
    {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(Edit);
        layout->addWidget(Grid);
        layout->addWidget(List);
        Model.setProperty("DataSet", QVariant::fromValue<QObject*>(dataset));
        Model.setColumnCount(dataset->FieldCount());
        Model.setRowCount(2);
        Grid->setModel(&Model);
        RunCreateHandler();
    }
    QLineEdit* Edit;
    QTableView* Grid;
    TListView* List;
    QStandardItemModel Model;
};

class TstGenericCommands : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void editCommandsFollowTheSelection();
    void copyAllOfAGridGivesItsRowsAsTabText();
    void copyToExcelWritesAWorkbookOrOffersToSaveIt();
    void listViewStylesFollowTheActiveListView_data();
    void listViewStylesFollowTheActiveListView();
    void loginPromptOfTheDatabaseLayer();

private:
    void Trigger(const char* action);
    std::unique_ptr<TTestProgramFolder> Folder;
    std::unique_ptr<QTemporaryDir> Dir;
    std::unique_ptr<TFmMain> Main;
    // Table is created with Main as its owner, and both pointers are set anew by init, so neither
    // may be used once cleanup has reset Main.
    TTable* Table = nullptr;
    TFmDataWindow* Window = nullptr;
};

void TstGenericCommands::init()
{
    Folder = std::make_unique<TTestProgramFolder>();
    Dir = std::make_unique<QTemporaryDir>();
    Main = std::make_unique<TFmMain>();
    // Keyboard focus set by a test takes effect only in an active window, so the main window is
    // activated before anything else.
    QVERIFY(ActivateMainWindow(*Main));

    Table = new TTable(Main.get());
    Table->SetDatabaseName(Dir->path());
    Table->SetTableName(QStringLiteral("客户"));
    Table->FieldDefs().Add(QStringLiteral("编号"), ftString, 10);
    Table->FieldDefs().Add(QStringLiteral("内部"), ftInteger);
    Table->FieldDefs().Add(QStringLiteral("备注"), ftMemo);
    Table->CreateTable();
    Table->Open();
    // The codes have leading zeros that must survive as text, and the notes hold a line break and
    // a tab, the very characters that separate rows and columns in copied text.
    for (const auto& [code, note] : {std::pair{"007", "第一行\r\n第二行"}, std::pair{"010", "含\t制表"}}) {
        Table->Append();
        Table->Fields(0)->SetAsString(QString::fromUtf8(code));
        Table->Fields(1)->SetAsString(QStringLiteral("5"));
        Table->Fields(2)->SetAsString(QString::fromUtf8(note));
        Table->Post();
    }
    // The integer field is hidden after its values are posted, so the records hold data that a
    // grid copy must leave out.
    Table->Fields(1)->Visible = false;
    // Appending leaves the table on its last record; First goes back to 007, which the single-cell
    // copy expects.
    Table->First();
    Window = new TFmDataWindow(Table);
    Window->show();
    Main->MDIClient()->setActiveSubWindow(Window->SubWindow());
}

void TstGenericCommands::cleanup()
{
    // The opener is shared by the whole program, and one test installs a lambda that refers to its
    // own local list. Clearing it here also covers a test that stopped at a failed check.
    SetDesktopOpener({});
    Main.reset();
    Dir.reset();
    Folder.reset();
}

void TstGenericCommands::Trigger(const char* action)
{
    // Enabled states are as old as the last refresh, and QAction::trigger does nothing on a
    // disabled action, so both steps come before firing. A failed check leaves this helper but not
    // the test that called it.
    Main->UpdateActions();
    QAction* a = Main->Action(QString::fromLatin1(action));
    QVERIFY2(a->isEnabled(), action);
    a->trigger();
}

void TstGenericCommands::editCommandsFollowTheSelection()
{
    Window->Edit->setText(QStringLiteral("甲乙丙"));
    Window->Edit->setFocus();
    Window->Edit->deselect();
    Main->UpdateActions();
    QVERIFY(!Main->Action(QStringLiteral("EditCopyMethod"))->isEnabled());
    QVERIFY(!Main->Action(QStringLiteral("EditCutMethod"))->isEnabled());
    QVERIFY(Main->Action(QStringLiteral("EditCopyAllMethod"))->isEnabled());
    QVERIFY(Main->Action(QStringLiteral("EditSelectAllMethod"))->isEnabled());
    // Position 1, length 1 selects 乙. Cutting it leaves 甲丙 with the cursor in between, so the
    // paste below restores 甲乙丙.
    Window->Edit->setSelection(1, 1);
    Trigger("EditCopyMethod");
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("乙"));
    Trigger("EditCutMethod");
    QCOMPARE(Window->Edit->text(), QStringLiteral("甲丙"));
    Trigger("EditPasteMethod");
    QCOMPARE(Window->Edit->text(), QStringLiteral("甲乙丙"));
    Trigger("EditCopyAllMethod");
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("甲乙丙"));
}

void TstGenericCommands::copyAllOfAGridGivesItsRowsAsTabText()
{
    Window->Grid->setFocus();
    Window->Grid->setCurrentIndex(Window->Model.index(0, 0));
    Trigger("EditCopyAllMethod");
    // The hidden field is missing from the heading and the rows. Rows end in CR LF, while the
    // break inside the first note is reduced to a bare LF and its cell quoted, so the two can be
    // told apart; the tab in the second note becomes a space, also in quotes.
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QStringLiteral("编号\t备注\r\n007\t\"第一行\n第二行\"\r\n010\t\"含 制表\"\r\n"));
    Trigger("EditCopyMethod");
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("007"));
}

void TstGenericCommands::copyToExcelWritesAWorkbookOrOffersToSaveIt()
{
    QList<QUrl> opened;
    SetDesktopOpener([&opened](const QUrl& url) {
        opened.append(url);
        return true;
    });
    Window->Grid->setFocus();
    Window->Grid->setCurrentIndex(Window->Model.index(0, 0));
    Trigger("FileToExcel");
    QCOMPARE(opened.size(), 1);
    QVERIFY(opened[0].toLocalFile().endsWith(QStringLiteral(".xlsx")));
    QVERIFY(opened[0].toLocalFile().startsWith(GetTempDir()));
    QVERIFY(QFileInfo(opened[0].toLocalFile()).size() > 0);
    // A workbook that a program accepted stays on disk, so the test removes it.
    QFile::remove(opened[0].toLocalFile());

    // Without a program for workbooks the rows are offered as a file the user names;
    // the temporary workbook is not left behind, and no message names a program the
    // system does not have.
    const auto workbooks = [] { return QDir(GetTempDir()).entryList({QStringLiteral("QM*.xlsx")}, QDir::Files); };
    const QStringList before = workbooks();
    SetDesktopOpener([](const QUrl&) { return false; });
    const QString saved = Dir->filePath(QStringLiteral("客户记录.xlsx"));
    {
        TScriptedAnswers answers;
        answers.ExpectNo();
        Trigger("FileToExcel");
        QCOMPARE(answers.Asked.size(), 1);
        QVERIFY(!answers.Asked[0].Text.contains(QStringLiteral("Microsoft")));
        QVERIFY(answers.Asked[0].Text.contains(QStringLiteral("另存为")));
        QVERIFY(!QFileInfo::exists(saved));
    }
    {
        TScriptedAnswers answers;
        // The dialogs come in this order: the question, the file dialog that returns the path, and
        // a message naming the saved file. Asked keeps the same order, which the indexes below
        // rely on.
        answers.ExpectYes();
        answers.Expect(QStringLiteral("SaveFile"), TModalAnswer{true, 0, {{QStringLiteral("FileName"), saved}}});
        answers.Expect(QStringLiteral("MsgBox"), TModalAnswer{true, 0, {}});
        Trigger("FileToExcel");
        QCOMPARE(answers.Asked.size(), 3);
        QVERIFY(answers.Unexpected.isEmpty());
        QCOMPARE(answers.Asked[1].Values.value(QStringLiteral("Filters")).toStringList(),
                 QStringList{QStringLiteral("Excel工作簿 (*.xlsx)")});
        QVERIFY(answers.Asked[2].Text.contains(QDir::toNativeSeparators(saved)));
    }
    QCOMPARE(workbooks(), before);
    QVERIFY(QFileInfo(saved).size() > 0);
    // The clipboard keeps the copied rows.
    QVERIFY(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("编号\t备注\r\n")));
    // 另存为 writes the same rows straight away.
    const QString again = Dir->filePath(QStringLiteral("再存.xlsx"));
    TScriptedAnswers answers;
    answers.Expect(QStringLiteral("SaveFile"), TModalAnswer{true, 0, {{QStringLiteral("FileName"), again}}});
    answers.Expect(QStringLiteral("MsgBox"), TModalAnswer{true, 0, {}});
    Trigger("FileSaveAsMethod");
    QCOMPARE(QFileInfo(again).size(), QFileInfo(saved).size());
}

void TstGenericCommands::listViewStylesFollowTheActiveListView_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("largeImages");
    QTest::addColumn<bool>("enabled");
    // Only the large icon style depends on the list view having large pictures, so it gets a row
    // without them, where the action must be off.
    QTest::newRow("large icons without large pictures") << "ViewListViewIcon" << int(TListView::vsIcon) << false << false;
    QTest::newRow("large icons") << "ViewListViewIcon" << int(TListView::vsIcon) << true << true;
    QTest::newRow("small icons") << "ViewListViewSmallIcon" << int(TListView::vsSmallIcon) << false << true;
    QTest::newRow("list") << "ViewListViewList" << int(TListView::vsList) << false << true;
    QTest::newRow("details") << "ViewListViewReport" << int(TListView::vsReport) << false << true;
}

void TstGenericCommands::listViewStylesFollowTheActiveListView()
{
    QFETCH(QString, action);
    QFETCH(int, style);
    QFETCH(bool, largeImages);
    QFETCH(bool, enabled);
    const QStringList styles{"ViewListViewIcon", "ViewListViewSmallIcon", "ViewListViewList", "ViewListViewReport"};
    // Collects all checked styles, so comparing with a one-item list also proves that the other
    // three are off.
    const auto checkedOnes = [&] {
        QStringList on;
        for (const QString& name : styles)
            if (Main->Action(name)->isChecked())
                on << name;
        return on;
    };

    // Without a list view every style is off, and asking a style's checked state
    // first answers false.
    Window->Edit->setFocus();
    Main->UpdateActions();
    for (const QString& name : styles) {
        QVERIFY(!Main->Action(name)->isEnabled());
        const TCommand* command = CommandTable::Find(Window, TFmMain::GetCommandName(Main->Action(name)));
        QVERIFY(!command->Checked(Window));
    }

    // Starting from a known style gives the first comparison its mark; the list row then triggers
    // the style already in use, which has to stay.
    Window->List->SetViewStyle(TListView::vsList);
    Window->List->SetHasLargeImages(largeImages);
    Window->List->setFocus();
    Main->UpdateActions();
    QCOMPARE(Main->Action(action)->isEnabled(), enabled);
    QCOMPARE(checkedOnes(), QStringList{"ViewListViewList"});
    if (!enabled)
        return;
    Trigger(qPrintable(action));
    QCOMPARE(int(Window->List->ViewStyle()), style);
    // Trigger refreshed the marks before the style changed, so they need another refresh.
    Main->UpdateActions();
    QCOMPARE(checkedOnes(), QStringList{action});
}

void TstGenericCommands::loginPromptOfTheDatabaseLayer()
{
    // Written after the main window has started, so the prompt has to find the remembered name
    // without a restart.
    QFile config(Folder->File(QStringLiteral("Config.ini")));
    QVERIFY(config.open(QIODevice::WriteOnly));
    config.write("[DB]\nSaveUser=1\nUserName=admin\n");
    config.close();
    TLoginDialogPrompt prompt;
    TScriptedAnswers answers;
    answers.Expect(QStringLiteral("Login"), TModalAnswer{true, 0, {{QStringLiteral("Password"), QStringLiteral("tiger")}}});
    // A default answer stands for a cancelled dialog, which makes the second prompt return false
    // and leave user as it was.
    answers.Expect(QStringLiteral("Login"), TModalAnswer{});
    QString user;
    QString password;
    QVERIFY(prompt.ShowLoginDialog(QStringLiteral("财务库"), user, password));
    QCOMPARE(answers.Asked[0].Title, QStringLiteral("登录 - [财务库]"));
    // An empty saved user leaves the remembered one in the box.
    QCOMPARE(answers.Asked[0].Values.value(QStringLiteral("UserName")).toString(), QStringLiteral("admin"));
    QVERIFY(!answers.Asked[0].Values.contains(QStringLiteral("Password")));
    QCOMPARE(user, QStringLiteral("admin"));
    QCOMPARE(password, QStringLiteral("tiger"));
    user = QStringLiteral("scott");
    QVERIFY(!prompt.ShowLoginDialog(QStringLiteral("财务库"), user, password));
    QCOMPARE(answers.Asked[1].Values.value(QStringLiteral("UserName")).toString(), QStringLiteral("scott"));
    QCOMPARE(user, QStringLiteral("scott"));
    QCOMPARE(FmLogin, nullptr);
}

QM_SHELL_TEST_MAIN(TstGenericCommands)
#include "tst_genericcommands.moc"
