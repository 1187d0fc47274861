/*
 * Opens the data browser through its three entries, a query document, a table file and a snapshot,
 * and checks caption, grid, timer and dataset from outside. init builds the EMP database and a
 * three-row ITEMS table before every test and every data row, and cleanup deletes leftover
 * browsers before it drops the database. Changes to EMP go through separate queries, and so does
 * the reading back, so the checks see what is stored and not what a window holds. Each test finds
 * its window among the visible top-level widgets, so it works with one browser at a time.
 */
#include "support/QueryTestKit.h"
#include "core/common/db/DataSnapshotFile.h"
#include "core/common/db/DocumentStore.h"
#include "desktop/dataviews/browser/DataBrowser.h"
#include "desktop/dataviews/datacommands/DataWindows.h"
#include "desktop/dataviews/gridframe/GridEditor.h"
#include "platform/data/Field.h"
#include "platform/data/LocalTableFile.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"
#include "platform/base/Exception.h"
#include "core/query/QueryRunners.h"
#include "support/ScriptedAnswers.h"
#include "support/TestProgramFolder.h"
#include "support/ShellTestMain.h"

#include <QIODevice>
#include <QDir>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// Runs a query document on the EMP table of DB as the program does: the result
// reaches the data browser through the query engine's result windows.
void RunOnEmp(const QList<QPair<QString, QString>>& root)
{
    // Installing comes first because the result reaches a browser only through these result
    // windows. It is repeated on every call, so a test needs no set-up of its own for it.
    InstallDataWindows();
    RunQueryDocument(QStringLiteral("DB"), {QueryDocument(root)}, QString(), QString(), QString(), QString());
}

void ExecOnDb(const QString& sql)
{
    // A query of its own changes EMP behind the browser's back, so the window can show the new
    // value only after it has run its document again.
    TQuery query;
    query.SetDatabaseName(QStringLiteral("DB"));
    query.SetSQL(sql);
    query.ExecSQL();
}

QStringList EmpNames()
{
    TQuery query;
    query.SetDatabaseName(QStringLiteral("DB"));
    // The order by ID ties each position in the list to one record, so a test can compare the
    // whole list at once.
    query.SetSQL(QStringLiteral("select NAME from EMP order by ID"));
    query.Open();
    QStringList names;
    for (; !query.Eof(); query.Next())
        names << query.Fields(0)->AsString();
    return names;
}

// The browser window opened last.
TFmDataBrowser* LastBrowser()
{
    // Hidden browsers are skipped, so a window that was closed but not yet deleted is not found,
    // and the result is null when none is visible. Qt promises no order for its top-level widgets,
    // so the answer is certain only while one browser is visible. A test that opens a second one
    // deletes the first before it.
    TFmDataBrowser* last = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* browser = qobject_cast<TFmDataBrowser*>(w); browser && !browser->isHidden())
            last = browser;
    return last;
}

}  // namespace

// The data browser: results of documents with their title, edit flag and refresh
// period, the posting of a pending edit when the window closes, and table files and
// snapshots shown from copies of their own.
class TstDataBrowser : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void queryResultFollowsItsDocument();
    void refreshErrorsAreShownAndTheWindowStays();
    void closingPostsAPendingEdit_data();
    void closingPostsAPendingEdit();
    void tableFileBrowserWorksOnACopy();
    void snapshotBrowserHidesHiddenFields();

private:
    // Reads the NAME column of ITEMS through a new table object, to show that the original file
    // still has its rows after a browser has gone.
    QStringList Names();
    std::unique_ptr<TEmpDatabase> F;
    // Holds ITEMS for the whole run. The folder is not renewed between tests, so init creates the
    // table again at the same place.
    QTemporaryDir Dir;
    // Stands in as the temporary folder of the process, apart from Dir, so that the files a window
    // leaves behind can be told from the test's own table.
    QTemporaryDir Tmp;
};

void TstDataBrowser::initTestCase()
{
    // On Unix Qt takes its temporary folder from this variable. It is set once before the first
    // test, so result tables and copies made later land in Tmp.
    qputenv("TMPDIR", QFile::encodeName(Tmp.path()));
}

void TstDataBrowser::cleanup()
{
    // A failed check returns from the test at once and leaves its window open, so browsers are
    // collected here too. They go before the database, because their queries work on it.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<TFmDataBrowser*>(w))
            delete w;
    F.reset();
}

void TstDataBrowser::init()
{
    F = std::make_unique<TEmpDatabase>();
    // A failed check in init makes Qt Test skip the test function, so no test runs on a database
    // that did not come up; Why gives the reason in the log.
    QVERIFY2(F->Db.IsReady(), qPrintable(F->Db.Why()));
    TFieldDefs fields;
    fields.Add(QStringLiteral("ID"), ftInteger, 0, true);
    fields.Add(QStringLiteral("NAME"), ftString, 20);
    TIndexDefs indexes;
    // With ID as the primary key the three rows keep the order 1, 2, 3, which Names and its caller
    // rely on.
    indexes.Add(QString(), QStringLiteral("ID"), ixPrimary);
    LocalTableFile::Create(Dir.path(), QStringLiteral("ITEMS"), fields, indexes);
    TTable t;
    t.SetDatabaseName(Dir.path());
    t.SetTableName(QStringLiteral("ITEMS"));
    t.Open();
    for (int i = 1; i <= 3; ++i) {
        t.Append();
        t.Fields(0)->SetAsInteger(i);
        t.Fields(1)->SetAsString(QStringLiteral("名%1").arg(i));
        t.Post();
    }
}

QStringList TstDataBrowser::Names()
{
    TTable t;
    t.SetDatabaseName(Dir.path());
    t.SetTableName(QStringLiteral("ITEMS"));
    t.Open();
    QStringList names;
    for (t.First(); !t.Eof(); t.Next())
        names << t.Fields(1)->AsString();
    return names;
}

void TstDataBrowser::queryResultFollowsItsDocument()
{
    RunOnEmp({{QStringLiteral("标题"), QStringLiteral("月报")},
              {QStringLiteral("刷新周期"), QStringLiteral("5")},
              {QStringLiteral("简单查询"), QStringLiteral("select ID, NAME from EMP order by ID")}});
    // RunQueryDocument hands back no window, so the test has to look for it.
    TFmDataBrowser* window = LastBrowser();
    QVERIFY(window);
    QVERIFY(window->Query);
    QCOMPARE(window->windowTitle(), QStringLiteral("月报"));
    // The document forbids editing (its default): neither grid nor the dataset edits.
    QCOMPARE(window->FmGridEditor1->DBGrid2()->editTriggers(), QAbstractItemView::NoEditTriggers);
    QVERIFY(!window->FmGridEditor1->DataSet()->CanModify());
    QVERIFY(window->Timer1->isActive());
    // The document gives the period in seconds and the timer counts milliseconds, so 5 becomes
    // 5000.
    QCOMPARE(window->Timer1->interval(), 5000);
    QVERIFY(window->GetRefreshMethodEnabled());
    // Entry 1 of the dump is the record with ID 1. Asking with value() yields an empty string if
    // the dump is too short, so a missing record fails the comparison instead of stopping the
    // program.
    QCOMPARE(DumpDataSet(window->FmGridEditor1->DataSet()).value(1), QStringLiteral("1,张三"));

    // Command and timer both run the document again.
    ExecOnDb(QStringLiteral("update EMP set NAME = '张三丰' where ID = 1"));
    window->RefreshMethod();
    QCOMPARE(DumpDataSet(window->FmGridEditor1->DataSet()).value(1), QStringLiteral("1,张三丰"));
    // Putting the old name back makes the second refresh visible as well: had the timer's slot
    // done nothing, the grid would still show the name from the first refresh.
    ExecOnDb(QStringLiteral("update EMP set NAME = '张三' where ID = 1"));
    window->Timer1Timer();
    QCOMPARE(DumpDataSet(window->FmGridEditor1->DataSet()).value(1), QStringLiteral("1,张三"));
    // The window owns the query: its result table goes with it.
    QVERIFY(!TempFolderFiles().isEmpty());
    // The check before this line proves there was a file to remove, otherwise the one after it
    // would pass for nothing. Deleting runs the destructor at once, while close() might only hide
    // the window.
    delete window;
    QVERIFY2(TempFolderFiles().isEmpty(), qPrintable(TempFolderFiles().join(u' ')));

    // Without a title the caption stays; without a period no timer runs.
    RunOnEmp({{QStringLiteral("标题"), QString()},
              {QStringLiteral("简单查询"), QStringLiteral("select ID from EMP")}});
    // (The new window may take the deleted one's address: its caption tells them apart.)
    TFmDataBrowser* second = LastBrowser();
    QVERIFY(second);
    QCOMPARE(second->windowTitle(), QStringLiteral("浏览"));
    QVERIFY(!second->Timer1->isActive());
}

void TstDataBrowser::refreshErrorsAreShownAndTheWindowStays()
{
    RunOnEmp({{QStringLiteral("刷新周期"), QStringLiteral("1")},
              {QStringLiteral("简单查询"), QStringLiteral("select ID, NAME from EMP")}});
    TFmDataBrowser* window = LastBrowser();
    QVERIFY(window);
    // The window already shows its result, so only the next run of the document can fail.
    ExecOnDb(QStringLiteral("drop table EMP"));
    TScriptedAnswers answers;
    answers.ExpectYes();
    // Calling the slot directly saves waiting for the one-second period and makes the number of
    // refreshes exactly one.
    window->Timer1Timer();
    QCOMPARE(answers.Asked.size(), 1);
    QVERIFY(answers.Asked[0].Text.contains(QStringLiteral("EMP")));
    // The same window must still be there, and its timer still running, so one failed refresh does
    // not end the later ones.
    QCOMPARE(LastBrowser(), window);
    QVERIFY(window->Timer1->isActive());
}

void TstDataBrowser::closingPostsAPendingEdit_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<QStringList>("names");
    // Field 1 is NAME: the first record becomes 改过 and the other three names stay.
    QTest::newRow("the edit is posted") << 1 << QVariant(QStringLiteral("改过")) << true
                                        << QStringList({"改过", "李四", "王五", "赵六"});
    // Field 0 is ID: the first record would get key 2, which 李四 already has, so all four names
    // must stay as they were.
    QTest::newRow("a refused post keeps the window") << 0 << QVariant(2) << false
                                                     << QStringList({"张三", "李四", "王五", "赵六"});
}

void TstDataBrowser::closingPostsAPendingEdit()
{
    QFETCH(int, field);
    QFETCH(QVariant, value);
    QFETCH(bool, closes);
    QFETCH(QStringList, names);
    RunOnEmp({{QStringLiteral("允许编辑"), QStringLiteral("1")},
              {QStringLiteral("简单查询"), QStringLiteral("select ID, NAME from EMP order by ID")}});
    TFmDataBrowser* window = LastBrowser();
    QVERIFY(window);
    TDataSet* result = window->FmGridEditor1->DataSet();
    QVERIFY(result->CanModify());
    TScriptedAnswers answers;
    // The answer is queued for both rows, but only the refused post uses it; the count of
    // questions below tells the two cases apart.
    answers.ExpectYes();
    result->First();
    result->Edit();
    result->Fields(field)->SetValue(value);  // a key of another row is refused
    QCOMPARE(window->close(), closes);
    // A refused post is shown, and the record waits in its edit state.
    QCOMPARE(answers.Asked.size(), closes ? 0 : 1);
    if (!closes) {
        QVERIFY(window->isVisible());
        QCOMPARE(result->State(), dsEdit);
        QVERIFY(!answers.Asked[0].Text.isEmpty());
        // Dropping the edit leaves nothing to post, so the second close must succeed where the
        // first was refused.
        result->Cancel();
        QVERIFY(window->close());
    }
    // Read from EMP itself, so a change that reached only the window's result would fail here.
    QCOMPARE(EmpNames(), names);
}

void TstDataBrowser::tableFileBrowserWorksOnACopy()
{
    const QString path = LocalTableFile::PathOf(Dir.path(), QStringLiteral("ITEMS"));
    ShowTableFileBrowser(path);
    TFmDataBrowser* window = LastBrowser();
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), QStringLiteral("浏览 - [ITEMS.db]"));
    auto* table = qobject_cast<TTable*>(window->FmGridEditor1->DataSet());
    // The path is rebuilt from the database and table name the browser's dataset really uses,
    // which shows where its rows come from.
    const QString copy = LocalTableFile::PathOf(table->DatabaseName(), table->TableName());
    QVERIFY(copy != path);
    QVERIFY(QFile::exists(copy));
    QCOMPARE(table->RecordCount(), 3);
    delete window;
    // The copy goes with the window while the original stays, so a later change must never let
    // both names point to one file.
    QVERIFY(!QFile::exists(copy));
    QVERIFY(QFile::exists(path));
    QCOMPARE(Names(), QStringList({"名1", "名2", "名3"}));
}

void TstDataBrowser::snapshotBrowserHidesHiddenFields()
{
    TDataSnapshot snapshot;
    // One entry for each column of ITEMS in field order: entry 0 belongs to ID and is hidden,
    // entry 1 belongs to NAME and gets a label.
    snapshot.Fields = QList<TSnapshotField>(2);
    snapshot.Fields[0].Visible = false;
    snapshot.Fields[1].Label = QStringLiteral("名称");
    QFile file(LocalTableFile::PathOf(Dir.path(), QStringLiteral("ITEMS")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The snapshot carries the table as the plain bytes of its file, so ITEMS can be put in
    // without converting it.
    snapshot.Table = file.readAll();
    ShowDataSnapshotBrowser(*BytesDevice(DataSnapshotFile(snapshot)), QStringLiteral("库\\盘\\清单.DBD"));
    TFmDataBrowser* window = LastBrowser();
    QVERIFY(window);
    // Only the part after the last backslash reaches the caption.
    QCOMPARE(window->windowTitle(), QStringLiteral("浏览 - [清单.DBD]"));
    QTableView* grid = window->FmGridEditor1->DBGrid2();
    // Hiding does not take the column out of the model, so NAME is still column 1 in the checks
    // that follow.
    QVERIFY(grid->isColumnHidden(0));
    QVERIFY(!grid->isColumnHidden(1));
    QCOMPARE(grid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("名称"));
    QVERIFY(!window->FmGridEditor1->DataSet()->CanModify());
    delete window;
}

QM_SHELL_TEST_MAIN(TstDataBrowser)
#include "tst_databrowser.moc"
