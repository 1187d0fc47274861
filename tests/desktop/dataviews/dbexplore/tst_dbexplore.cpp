/*
 * Tests the database browser window on a STAFF table reached through the alias EXPL. The table is
 * made once with four records and shared, so a change made by one test is seen by those after it;
 * a test that adds a record has to take it out again. Each test opens its window on a fresh main
 * window, sets the SQL text, calls the window's commands directly and reads grids, history, combo
 * box and index label. cleanup removes the window, the main window and the session's databases, in
 * that order.
 */
#include "core/common/settings/OptionSet.h"
#include "core/common/db/TableCreation.h"
#include "desktop/dataviews/dbexplore/DBExplore.h"
#include "core/dataviews/dbexplore/SqlHistory.h"
#include "desktop/dataviews/gridframe/GridEditor.h"
#include "platform/data/AliasRegistry.h"
#include "platform/data/Database.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/base/Exception.h"
#include "desktop/schema/tree/DBTree.h"
#include "desktop/shell/Main.h"
#include "desktop/shell/commands/MainCommands.h"
#include "support/ScriptedAnswers.h"
#include "support/TestProgramFolder.h"
#include "support/ShellTestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTreeWidget>

// The database browser on a local database: the table page follows the tree, the SQL
// page runs statements into its grid and keeps them as a history, and closing posts
// what is still being edited.
class TstDBExplore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void historyLine_data();
    void historyLine();
    void tablePageFollowsTheTree();
    void statementsRunAndStayInTheHistory();
    void historyNavigationAndComboBox();
    void emptyStatementIsRefused();
    void closingPostsTheTablePage();
    void gridsFollowTheSqlPage();

private:
    // Takes a table's file name, or null for the database alone, and also keeps the window in
    // Window so that cleanup can find it.
    TFmDBExplore* OpenOn(const char* table);
    TTestProgramFolder Folder;
    // Holds the files behind EXPL for the whole run, so changed names and new tables outlive the
    // test that made them.
    QTemporaryDir Dir;
    std::unique_ptr<TFmMain> Main;
    // Turns null by itself when the window is deleted, as can happen when a test closes it, so
    // cleanup never deletes it twice.
    QPointer<TFmDBExplore> Window;
};

void TstDBExplore::initTestCase()
{
    InstallMainCommands();
    InstallDBExplore();
    // The alias is added before the table is created, because the table finds its folder through
    // that name.
    TAliasRegistry().AddStandardAlias(QStringLiteral("EXPL"), Dir.path());
    TTable t;
    t.SetDatabaseName(QStringLiteral("EXPL"));
    t.SetTableName(QStringLiteral("STAFF"));
    CreateTableFromSpec(&t, QStringLiteral("ID,NAME|3,1|,20|1,0| |ID|0"), true);
    // The table is opened only if creating it has not already done so.
    if (!t.Active())
        t.Open();
    // Later tests count on these four records: ID > 1 finds 3 of them, and one insert makes 5.
    for (int i = 1; i <= 4; ++i) {
        t.Append();
        t.Fields(0)->SetAsInteger(i);
        t.Fields(1)->SetAsString(QStringLiteral("员工%1").arg(i));
        t.Post();
    }
}

void TstDBExplore::init()
{
    Main = std::make_unique<TFmMain>();
    OptionSet->WriteInteger(QStringLiteral("DB"), QStringLiteral("Style"), 0);
}

void TstDBExplore::cleanup()
{
    // The window's datasets work on the session's databases, so those are deleted last.
    delete Window.data();
    Main.reset();
    for (TDatabase* db : Session().Databases())
        delete db;
}

// Opens the window as the tree's open command does: on the table, or on the database.
TFmDBExplore* TstDBExplore::OpenOn(const char* table)
{
    // A null pointer gives a null QString here, which opens the window on the database without a
    // table.
    Window = ShowTableInDBExplore(QStringLiteral("EXPL"), QString::fromLatin1(table));
    return Window;
}

void TstDBExplore::historyLine_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("line");
    const QString a30(30, u'a'), b30(30, u'b');
    // The longest statement that is kept whole: 30 + 30 characters.
    QTest::newRow("60 characters stay whole") << a30 + b30 << a30 + b30;
    // One character more and the middle is dropped. The result has 30 + 3 + 30 = 63 characters, so
    // a shortened line can be longer than the statement it came from.
    QTest::newRow("61 become 30 ... 30") << a30 + QStringLiteral("x") + b30 << a30 + QStringLiteral("...") + b30;
    // 31 + 30 = 61 characters, just over the limit. Counting bytes would cut elsewhere, and could
    // split a character.
    QTest::newRow("Chinese characters count one each")
        << QString(31, u'表') + QString(30, u'列') << QString(30, u'表') + QStringLiteral("...") + QString(30, u'列');
    // The pair of carriage return and line feed counts as one break and gives one space, not two.
    QTest::newRow("line breaks become one space each") << QStringLiteral("select *\r\nfrom t\nwhere 1")
                                                       << QStringLiteral("select * from t where 1");
}

void TstDBExplore::historyLine()
{
    QFETCH(QString, statement);
    QFETCH(QString, line);
    QCOMPARE(SqlHistoryLine(statement), line);
}

void TstDBExplore::tablePageFollowsTheTree()
{
    OpenOn("STAFF.db");
    TFmGridEditor* grid = Window->FmGridEditor1;
    QVERIFY(grid->DataSet());
    QCOMPARE(grid->DataSet()->RecordCount(), 4);
    QCOMPARE(grid->DatabaseName, QStringLiteral("EXPL"));
    QCOMPARE(Window->windowTitle(), QStringLiteral("数据库浏览器 - [STAFF.db]"));
    // With the data page in front the SQL commands are off.
    QVERIFY(!Window->GetRunSQLEnabled());
    QVERIFY(!Window->GetSQLPageUpEnabled());
    // A database node leaves the table shown.
    Window->FmDBTree1->TreeView->setCurrentItem(Window->FmDBTree1->FindTableNode(QStringLiteral("EXPL"), QString(), false));
    QCOMPARE(grid->DataSet()->RecordCount(), 4);
}

void TstDBExplore::statementsRunAndStayInTheHistory()
{
    OpenOn(nullptr);
    // The SQL commands are enabled only while this page is in front.
    Window->PageControl1->setCurrentWidget(Window->TabSheet2);
    QVERIFY(Window->GetRunSQLEnabled());
    Window->SQLEdit->setPlainText(QStringLiteral("select * from STAFF where ID > 1"));
    Window->RunSQL();
    QCOMPARE(Window->FmGridEditor2->DataSet()->RecordCount(), 3);
    // A select returns rows and must not report a number of changed records.
    QCOMPARE(Main->StatusText().contains(QStringLiteral("条记录受影响")), false);
    // Adds a star to three stored names. The change stays in STAFF for the later tests, which
    // therefore must not expect the first names.
    Window->SQLEdit->setPlainText(QStringLiteral("update STAFF set NAME = NAME || '*' where ID <= 3"));
    Window->RunSQL();
    // The space before the 3 keeps a number such as 13 from matching.
    QVERIFY(Main->StatusText().endsWith(QStringLiteral(" 3 条记录受影响.")));
    // The same statement in other letters is the same entry and becomes current.
    Window->SQLEdit->setPlainText(QStringLiteral("SELECT * FROM staff WHERE id > 1"));
    Window->RunSQL();
    // Three runs leave two entries, because the third statement equals the first apart from letter
    // case. The history goes back to entry 0, and the label counts from 1.
    QCOMPARE(Window->History.Items().size(), 2);
    QCOMPARE(Window->History.Index(), 0);
    QCOMPARE(Window->ComboBox1->count(), 2);
    QCOMPARE(Window->IndexLabel->text(), QStringLiteral("1 / 2"));
    // A rejected statement stays in the history; the grid is left empty.
    TScriptedAnswers answers;
    Window->SQLEdit->setPlainText(QStringLiteral("select nothing from nowhere"));
    // Called directly, RunSQL passes the error on to its caller. The statement was entered in the
    // history before that, so the checks below find a third entry.
    QVERIFY_THROWS_EXCEPTION(Exception, Window->RunSQL());
    QCOMPARE(Window->History.Items().size(), 3);
    QCOMPARE(Window->IndexLabel->text(), QStringLiteral("3 / 3"));
    QVERIFY(!Window->FmGridEditor2->DataSet());
}

void TstDBExplore::historyNavigationAndComboBox()
{
    OpenOn(nullptr);
    Window->PageControl1->setCurrentWidget(Window->TabSheet2);
    // The first statement is typed with a carriage return and line feed. The text edit keeps
    // paragraphs and gives them back with a single line feed, which is why the comparison below
    // has only that.
    const QStringList statements = {QStringLiteral("select ID\r\nfrom STAFF"), QStringLiteral("select NAME from STAFF"),
                                    QStringLiteral("select count(*) from STAFF")};
    for (const QString& s : statements) {
        Window->SQLEdit->setPlainText(s);
        Window->RunSQL();
    }
    // After three runs the last entry is current, so there is nothing further down.
    QVERIFY(!Window->GetSQLPageDownEnabled());
    QVERIFY(Window->GetSQLPageUpEnabled());
    Window->SQLPageUp();
    QCOMPARE(Window->IndexLabel->text(), QStringLiteral("2 / 3"));
    QCOMPARE(Window->SQLEdit->toPlainText(), statements[1]);
    Window->SQLPageUp();
    // The two lines come back as they were typed; the combo shows them on one line.
    QCOMPARE(Window->SQLEdit->toPlainText(), QStringLiteral("select ID\nfrom STAFF"));
    QCOMPARE(Window->ComboBox1->itemText(0), QStringLiteral("select ID from STAFF"));
    // Two steps up from the third entry reach the first, and the command turns off there.
    QVERIFY(!Window->GetSQLPageUpEnabled());
    // Choosing an entry brings its statement; typing other text copies it.
    Window->ComboBox1->setCurrentIndex(2);
    QCOMPARE(Window->SQLEdit->toPlainText(), statements[2]);
    QCOMPARE(Window->IndexLabel->text(), QStringLiteral("3 / 3"));
    Window->ComboBox1->setEditText(QStringLiteral("select 1 from STAFF"));
    QCOMPARE(Window->SQLEdit->toPlainText(), QStringLiteral("select 1 from STAFF"));
    // Typing into the combo box only copies text; an entry is added when a statement is run.
    QCOMPARE(Window->History.Items().size(), 3);
}

void TstDBExplore::emptyStatementIsRefused()
{
    TScriptedAnswers answers;
    // Queued before the run, because the refusal comes as a message that needs an answer.
    answers.ExpectYes();
    OpenOn(nullptr);
    Window->PageControl1->setCurrentWidget(Window->TabSheet2);
    // Only spaces and a line break, so a check for an empty string alone would let it through.
    Window->SQLEdit->setPlainText(QStringLiteral("  \n "));
    Window->RunSQL();
    QCOMPARE(answers.Asked.size(), 1);
    QCOMPARE(answers.Asked[0].Text, QStringLiteral("SQL语句无效."));
    QVERIFY(Window->History.Items().isEmpty());
}

void TstDBExplore::closingPostsTheTablePage()
{
    OpenOn("STAFF.db");
    TDataSet* table = Window->FmGridEditor1->DataSet();
    table->First();
    table->Edit();
    table->Fields(1)->SetAsString(QStringLiteral("未存"));
    // Closes the MDI frame around the browser, so the request has to reach the inner window for
    // the edit to be posted.
    QVERIFY(Window->SubWindow()->close());
    // A second table object reads what was stored. Open leaves it on the first record, the one
    // edited above.
    TTable check;
    check.SetDatabaseName(QStringLiteral("EXPL"));
    check.SetTableName(QStringLiteral("STAFF"));
    check.Open();
    QCOMPARE(check.Fields(1)->AsString(), QStringLiteral("未存"));
}

// What a statement of the SQL page changes shows in the grids on its database at
// once, and a table it makes shows in the tree.
void TstDBExplore::gridsFollowTheSqlPage()
{
    OpenOn("STAFF.db");
    // Window is about to point to the second browser, so the first one is kept here.
    QPointer<TFmDBExplore> first = Window;
    TFmGridEditor* grid = first->FmGridEditor1;
    QCOMPARE(grid->DataSet()->RecordCount(), 4);
    Window = ShowTableInDBExplore(QStringLiteral("EXPL"), QString());
    // cleanup deletes only the browser in Window. The guard removes the first one even when a
    // check returns early, and so before the main window and the databases go.
    auto closeFirst = qScopeGuard([&first] { delete first.data(); });
    Window->PageControl1->setCurrentWidget(Window->TabSheet2);
    Window->SQLEdit->setPlainText(QStringLiteral("insert into STAFF (ID, NAME) values (9, '新员工')"));
    Window->RunSQL();
    // The first window's grid has to follow without being touched: the dataset and the model both
    // go from 4 to 5.
    QCOMPARE(grid->DataSet()->RecordCount(), 5);
    QCOMPARE(grid->DBGrid2()->model()->rowCount(), 5);
    // Row 4 is the fifth record and column 1 is NAME; ID 9 comes after 1 to 4.
    QCOMPARE(grid->DBGrid2()->model()->index(4, 1).data().toString(), QStringLiteral("新员工"));
    // Takes the record out again, so STAFF is back at four.
    Window->SQLEdit->setPlainText(QStringLiteral("delete from STAFF where ID = 9"));
    Window->RunSQL();
    QCOMPARE(grid->DBGrid2()->model()->rowCount(), 4);
    Window->SQLEdit->setPlainText(QStringLiteral("create table NEWT (ID integer)"));
    Window->RunSQL();
    // Looked up in the first window's tree, not in the one that ran the statement. The node
    // carries the file name with its extension, while the statement gave only NEWT.
    QVERIFY(first->FmDBTree1->FindTableNode(QStringLiteral("EXPL"), QStringLiteral("NEWT.db"), false));
}

QM_SHELL_TEST_MAIN(TstDBExplore)
#include "tst_dbexplore.moc"
