/*
 * Exercises the browser window against results that live in the test itself. Before each test a
 * fresh ITEMS table with three rows is written to a temporary folder; a test then opens a window
 * over it, through a Show function or by attaching a result directly, and looks at the window, the
 * result's counters and the stored rows. TTableResult stands in for the query engine, and its
 * freed flag tells who owned the result once the window is gone. Windows opened through a Show
 * function are found with LastBrowser and deleted by the test.
 */
#include "common/db/BrowsedResult.h"
#include "common/db/DataSnapshotFile.h"
#include "dataviews/browser/DataBrowser.h"
#include "dataviews/gridframe/GridEditor.h"
#include "platform/data/Field.h"
#include "platform/data/LocalTableFile.h"
#include "platform/data/Table.h"
#include "platform/ui/Exception.h"
#include "support/ScriptedAnswers.h"
#include "support/TestProgramFolder.h"
#include "../shell/ShellTestMain.h"

#include <QDir>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// The query engine's side of a result: a table on a folder, with the document's
// title, edit flag and refresh period, counting its refreshes.
class TTableResult : public TBrowsedResult {
public:
    // freed may be null when a test does not care about ownership; otherwise the flag must outlive
    // this object. Folder and table name have to be set before Open, which looks the table up by
    // them.
    TTableResult(const QString& folder, bool* freed) : FFreed(freed)
    {
        Table.SetDatabaseName(folder);
        Table.SetTableName(QStringLiteral("ITEMS"));
        Table.Open();
    }
    ~TTableResult() override
    {
        if (FFreed)
            *FFreed = true;
    }
    QString Title() const override { return TitleText; }
    bool ReadOnly() const override { return NoEdit; }
    int RefreshPeriod() const override { return Period; }
    TDataSet* GetResultDataSet() override { return &Table; }
    // Counts before it can throw, so a failed refresh is counted as well; the error test relies on
    // this when it expects exactly 1.
    void Refresh() override
    {
        ++Refreshes;
        if (!FailRefresh.isEmpty())
            throw Exception(FailRefresh);
        Table.Refresh();
    }
    // Public so that tests can move, edit and cancel on the same data set the window shows.
    TTable Table;
    QString TitleText;
    bool NoEdit = false;
    int Period = 0;
    int Refreshes = 0;
    QString FailRefresh;

private:
    bool* FFreed;
};

// The browser window opened last.
TFmDataBrowser* LastBrowser()
{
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
    void queryResultFollowsItsDocument();
    void refreshErrorsAreShownAndTheWindowStays();
    void closingPostsAPendingEdit_data();
    void closingPostsAPendingEdit();
    void tableFileBrowserWorksOnACopy();
    void snapshotBrowserHidesHiddenFields();

private:
    QStringList Names();
    TTestProgramFolder Folder;
    // Dir holds the original table and Tmp the temporary files, kept apart so that a copy cannot
    // be mistaken for its source. Both folders are removed with the test object.
    QTemporaryDir Dir;
    QTemporaryDir Tmp;
};

void TstDataBrowser::initTestCase()
{
    // On Unix, Qt takes its temporary folder from TMPDIR. Setting it once before the first test
    // sends such files to Tmp.
    qputenv("TMPDIR", QFile::encodeName(Tmp.path()));
}

// QtTest calls this before each test and again before each data row. Create has to replace the
// table left by the previous run: the second closing row expects 名1 after the first has stored 改过.
void TstDataBrowser::init()
{
    TFieldDefs fields;
    fields.Add(QStringLiteral("ID"), ftInteger, 0, true);
    fields.Add(QStringLiteral("NAME"), ftString, 20);
    TIndexDefs indexes;
    // The primary key on ID is what makes the duplicate ID in the closing test fail.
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

// Reads through a table object of its own, so it reports what has been posted to the file and not
// an edit still pending in a window.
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
    bool freed = false;
    auto* result = new TTableResult(Dir.path(), &freed);
    result->TitleText = QStringLiteral("月报");
    result->NoEdit = true;
    result->Period = 5;
    // With true the window takes the result over, which is why the test sets no delete for it and
    // expects freed after deleting the window.
    ShowQueryBrowser(result, true);
    TFmDataBrowser* window = LastBrowser();
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), QStringLiteral("月报"));
    QCOMPARE(window->FmGridEditor1->DBGrid2()->editTriggers(), QAbstractItemView::NoEditTriggers);
    QVERIFY(!result->Table.CanModify());
    QVERIFY(window->Timer1->isActive());
    // The period is in seconds and the timer in milliseconds: 5 gives 5000.
    QCOMPARE(window->Timer1->interval(), 5000);
    QVERIFY(window->GetRefreshMethodEnabled());
    // One refresh by command and one by calling the timer's handler directly, so the test need not
    // wait five seconds; together they make 2. The count must be read before the window is
    // deleted, since the result goes with it.
    window->RefreshMethod();
    window->Timer1Timer();
    QCOMPARE(result->Refreshes, 2);
    delete window;
    QVERIFY(freed);

    // Without a title the caption stays; an analysis refreshes only on command.
    bool analysisFreed = false;
    auto* analysis = new TTableResult(Dir.path(), &analysisFreed);
    // With false the caller keeps the result: it has to outlive the window and is deleted at the
    // end of the test.
    ShowAnalysisBrowser(analysis, false);
    TFmDataBrowser* second = LastBrowser();
    QVERIFY(second && second != window);
    QCOMPARE(second->windowTitle(), QStringLiteral("浏览"));
    QVERIFY(!second->Timer1->isActive());
    QVERIFY(analysis->Table.CanModify());
    second->RefreshMethod();
    QCOMPARE(analysis->Refreshes, 1);
    delete second;
    QVERIFY(!analysisFreed);
    delete analysis;
}

void TstDataBrowser::refreshErrorsAreShownAndTheWindowStays()
{
    TScriptedAnswers answers;
    // The answer is queued before the failing refresh, because the message is shown, and answered,
    // inside that call.
    answers.ExpectYes();
    auto* result = new TTableResult(Dir.path(), nullptr);
    result->Period = 1;
    result->FailRefresh = QStringLiteral("查询失败");
    TFmDataBrowser window;
    window.SetOwnedObject(result);
    window.AttachQuery(result);
    // The exception from Refresh has to be caught within the handler; if it escaped, the test
    // would end here instead of finding the text in Asked.
    window.Timer1Timer();
    QCOMPARE(answers.Asked.size(), 1);
    QCOMPARE(answers.Asked[0].Text, QStringLiteral("查询失败"));
    QCOMPARE(result->Refreshes, 1);
}

void TstDataBrowser::closingPostsAPendingEdit_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<QStringList>("names");
    // Field 1 is NAME and field 0 is ID. The second row gives the first record the ID 2, which the
    // second record already has, so the post breaks the primary key.
    QTest::newRow("the edit is posted") << 1 << QVariant(QStringLiteral("改过")) << true
                                        << QStringList({"改过", "名2", "名3"});
    QTest::newRow("a refused post keeps the window") << 0 << QVariant(2) << false
                                                     << QStringList({"名1", "名2", "名3"});
}

void TstDataBrowser::closingPostsAPendingEdit()
{
    QFETCH(int, field);
    QFETCH(QVariant, value);
    QFETCH(bool, closes);
    QFETCH(QStringList, names);
    TScriptedAnswers answers;
    // Queued for both rows; when the edit is posted nothing is asked and the answer stays unused.
    answers.ExpectYes();
    auto* result = new TTableResult(Dir.path(), nullptr);
    TFmDataBrowser window;
    window.SetOwnedObject(result);
    window.AttachQuery(result);
    window.show();
    result->Table.First();
    result->Table.Edit();
    result->Table.Fields(field)->SetValue(value);  // a key of another row is refused
    QCOMPARE(window.close(), closes);
    QCOMPARE(window.isVisible(), !closes);
    // A refused post is shown, and the record waits in its edit state.
    QCOMPARE(answers.Asked.size(), closes ? 0 : 1);
    QCOMPARE(result->Table.State(), closes ? dsBrowse : dsEdit);
    if (!closes) {
        QVERIFY(!answers.Asked[0].Text.isEmpty());
        // Dropping the edit removes the duplicate ID; while it was pending, closing would try the
        // same post and be refused again.
        result->Table.Cancel();
        QVERIFY(window.close());
    }
    QCOMPARE(Names(), names);
}

void TstDataBrowser::tableFileBrowserWorksOnACopy()
{
    const QString path = LocalTableFile::PathOf(Dir.path(), QStringLiteral("ITEMS"));
    ShowTableFileBrowser(path);
    TFmDataBrowser* window = LastBrowser();
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), QStringLiteral("浏览 - [ITEMS.db]"));
    auto* table = qobject_cast<TTable*>(window->FmGridEditor1->DataSet());
    // Built from the folder and name the window's table really uses, so comparing it with path
    // shows whether the original was opened.
    const QString copy = LocalTableFile::PathOf(table->DatabaseName(), table->TableName());
    QVERIFY(copy != path);
    QVERIFY(QFile::exists(copy));
    QCOMPARE(table->RecordCount(), 3);
    delete window;
    // The copy must go with the window, while the original file and its three rows stay.
    QVERIFY(!QFile::exists(copy));
    QVERIFY(QFile::exists(path));
    QCOMPARE(Names(), QStringList({"名1", "名2", "名3"}));
}

void TstDataBrowser::snapshotBrowserHidesHiddenFields()
{
    TDataSnapshot snapshot;
    // One entry per column in table order: 0 is ID, 1 is NAME.
    snapshot.Fields = QList<TSnapshotField>(2);
    snapshot.Fields[0].Visible = false;
    snapshot.Fields[1].Label = QStringLiteral("名称");
    QFile file(LocalTableFile::PathOf(Dir.path(), QStringLiteral("ITEMS")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The snapshot carries the table file's raw bytes, so the file made by init serves as its
    // content.
    snapshot.Table = file.readAll();
    // The path uses backslashes, and the title keeps what follows the last one: 库\盘\清单.DBD shows
    // as 清单.DBD.
    ShowDataSnapshotBrowser(DataSnapshotFile(snapshot), QStringLiteral("库\\盘\\清单.DBD"));
    TFmDataBrowser* window = LastBrowser();
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), QStringLiteral("浏览 - [清单.DBD]"));
    QTableView* grid = window->FmGridEditor1->DBGrid2();
    QVERIFY(grid->isColumnHidden(0));
    QVERIFY(!grid->isColumnHidden(1));
    QCOMPARE(grid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("名称"));
    QVERIFY(!window->FmGridEditor1->DataSet()->CanModify());
    delete window;
}

QM_SHELL_TEST_MAIN(TstDataBrowser)
#include "tst_databrowser.moc"
