/*
 * Drives TFmGridEditor against two local tables, STAFFX and BIGX, in a temporary program folder.
 * The alias and the five STAFFX rows are made once in initTestCase and shared by the later tests,
 * so a test that changes them changes them for those that follow. OpenDataSet makes a dataset the
 * frame owns, AttachDataSet shows one the test keeps, and the checks go through the grid's model,
 * the current record and the parsed Origin texts.
 */
#include "common/db/DataSetFactory.h"
#include "common/db/StatementRunner.h"
#include "common/db/TableCreation.h"
#include "dataviews/gridframe/GridEditor.h"
#include "dataviews/gridframe/GridOrigin.h"
#include "platform/data/AliasRegistry.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/ui/ProgramFolder.h"
#include "support/TestProgramFolder.h"
#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <memory>

// The data grid frame over real local tables: code lists and highlight from the
// Origin, owned and borrowed datasets, statements without result set, the caption
// panel, and a big table reached at its last row without reading it all.
class TstGridFrame : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void originParts_data();
    void originParts();
    void openTableShowsRowsAndPickLists();
    void updateStatementGivesRowsAffected();
    void reopeningPostsThePendingEdit();
    void captionPanel();
    void bigTableReachesLastRow();

private:
    std::unique_ptr<TTestProgramFolder> Folder;
    QString Alias = QStringLiteral("GRIDDB");
    QString DbFolder;
};

void TstGridFrame::initTestCase()
{
    Folder = std::make_unique<TTestProgramFolder>();
    QVERIFY(Folder->IsValid());
    ResetProgramFolder();
    DbFolder = Folder->File(QStringLiteral("griddb"));
    QDir().mkpath(DbFolder);
    TAliasRegistry().AddStandardAlias(Alias, DbFolder);
    EnsureSystemTable(Alias, QStringLiteral("STAFFX"), QStringLiteral("ID,NAME,SEX|3,1,1|,20,2|1,,|SPK|ID|0"), false);
    TQuery q;
    q.SetDatabaseName(Alias);
    // The first arg fills both %1 marks and the second fills %2, so i = 2 inserts (2, '员工2', '2').
    // Odd IDs get SEX 1 and even ones SEX 2.
    for (int i = 1; i <= 5; ++i)
        ExecSqlWithParam(&q, QStringLiteral("insert into STAFFX (ID, NAME, SEX) values (%1, '员工%1', '%2')")
                                 .arg(i).arg(i % 2 ? QStringLiteral("1") : QStringLiteral("2")),
                         false, QString());
}

void TstGridFrame::cleanupTestCase()
{
    Folder.reset();
    ResetProgramFolder();
}

void TstGridFrame::originParts_data()
{
    QTest::addColumn<QString>("origin");
    QTest::addColumn<QString>("condition");
    QTest::addColumn<bool>("hasPicks");
    QTest::addColumn<QStringList>("picks");
    // The number before the bar is the length of the condition, here none. The rest is a list of
    // code and name pairs, with \r inside a pair and \n between pairs; only the names go into the
    // pick list.
    QTest::newRow("codes only") << QStringLiteral("0|1\r男\n2\r女") << QString() << true
                                << QStringList({QStringLiteral("男"), QStringLiteral("女")});
    // The two literals join to "4|>1001\r一", so nothing but the length separates the condition
    // >100 from the code 1.
    QTest::newRow("condition and codes") << QStringLiteral("4|>100" "1\r一") << QStringLiteral(">100") << true
                                         << QStringList({QStringLiteral("一")});
    // The length counts bytes of the stored form: "=男" is four bytes.
    QTest::newRow("chinese condition") << QStringLiteral("4|=男") << QStringLiteral("=男") << true << QStringList();
    // Without a number in front of a bar the text is no such description: both condition and pick
    // list stay unset.
    QTest::newRow("not a number") << QStringLiteral("x|>1") << QString() << false << QStringList();
    QTest::newRow("no bar") << QStringLiteral("STAFF.NAME") << QString() << false << QStringList();
    QTest::newRow("empty") << QString() << QString() << false << QStringList();
}

void TstGridFrame::originParts()
{
    QFETCH(QString, origin);
    QFETCH(QString, condition);
    QFETCH(bool, hasPicks);
    QFETCH(QStringList, picks);
    const TGridOrigin parsed = ParseGridOrigin(origin);
    QCOMPARE(parsed.Condition, condition);
    // A missing list and an empty one differ: "=男" alone gives a list with no entries, while an
    // Origin without a bar gives none, and then there is nothing to dereference.
    QCOMPARE(parsed.PickList.has_value(), hasPicks);
    if (hasPicks)
        QCOMPARE(*parsed.PickList, picks);
}

void TstGridFrame::openTableShowsRowsAndPickLists()
{
    TFmGridEditor frame;
    frame.resize(500, 300);
    frame.DatabaseName = Alias;
    // -1 is the result for anything that opens rows; a statement without a result set returns the
    // number of rows it affected.
    QCOMPARE(frame.OpenDataSet(QStringLiteral("STAFFX"), false, nullptr, false), -1);
    QVERIFY(frame.OwnedDataSet());
    QCOMPARE(frame.DBGrid2()->model()->rowCount(), 5);
    // An Origin set on a borrowed dataset gives the column its pick list and condition.
    std::unique_ptr<TDataSet> ds(OpenTable(Alias, QStringLiteral("STAFFX"), nullptr, false, false));
    // The length 2 takes "=2" as the condition and leaves "1\r男\n2\r女" for the codes, although the
    // text reads like =21.
    ds->Fields(2)->Origin = QStringLiteral("2|=21\r男\n2\r女");
    ds->Fields(2)->Tag = 255;
    ds->Fields(0)->Origin = QStringLiteral("STAFFX.ID");
    frame.AttachDataSet(ds.get());
    QCOMPARE(frame.PickListOf(2), QStringList({QStringLiteral("男"), QStringLiteral("女")}));
    QCOMPARE(frame.ConditionOf(2), QStringLiteral("=2"));
    QVERIFY(frame.PickListOf(0).isEmpty());
    // Attaching leaves the owned dataset open and owned.
    QVERIFY(frame.OwnedDataSet() && frame.OwnedDataSet()->Active());
    QVERIFY(frame.GetNewMethodEnabled());
    frame.ApplyOptions();
    frame.SetCaptionMethod(QStringLiteral("员工表"));
    frame.SetSplitView(true);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    QVERIFY(frame.IsSplitView());
    // Model rows count from 0 and RecNo from 1, so row 2 is record 3. Moving in the grid has to
    // move the attached dataset along.
    frame.DBGrid2()->setCurrentIndex(frame.DBGrid2()->model()->index(2, 1));
    QCOMPARE(ds->RecNo(), 3);
    // A picture is saved only when the variable is set; its value is the target folder.
    if (!qEnvironmentVariableIsEmpty("QM_SHOTS"))
        frame.grab().save(qEnvironmentVariable("QM_SHOTS") + QStringLiteral("/gridframe.png"));
    frame.SetSplitView(false);
    QVERIFY(!frame.IsSplitView());
}

void TstGridFrame::updateStatementGivesRowsAffected()
{
    TFmGridEditor frame;
    frame.DatabaseName = Alias;
    // IDs 4 and 5 match, hence two rows.
    QCOMPARE(frame.OpenDataSet(QStringLiteral("select * from STAFFX where ID > 3"), true, nullptr, false), -1);
    QCOMPARE(frame.DBGrid2()->model()->rowCount(), 2);
    // Setting NAME to itself still counts the three matching rows but leaves the shared data as it
    // was.
    const int changed = frame.OpenDataSet(QStringLiteral("update STAFFX set NAME = NAME where ID <= 3"), true, nullptr, false);
    QCOMPARE(changed, 3);
    // After such a statement the grid may have no model or an empty one; both count as no rows.
    QCOMPARE(frame.DBGrid2()->model() ? frame.DBGrid2()->model()->rowCount() : 0, 0);
}

void TstGridFrame::reopeningPostsThePendingEdit()
{
    TFmGridEditor frame;
    frame.DatabaseName = Alias;
    frame.OpenDataSet(QStringLiteral("STAFFX"), false, nullptr, false);
    TDataSet* d = frame.OwnedDataSet();
    d->First();
    // The edit is deliberately left without a Post. The second OpenDataSet must store it before
    // its query runs, or the select would still find the old name.
    d->Edit();
    d->FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("改名"));
    frame.OpenDataSet(QStringLiteral("select NAME from STAFFX where ID = 1"), true, nullptr, false);
    // Asks the frame for its dataset again instead of using d, since the frame has opened another
    // one in between.
    QCOMPARE(frame.OwnedDataSet()->Fields(0)->AsString(), QStringLiteral("改名"));
}

void TstGridFrame::captionPanel()
{
    TFmGridEditor frame;
    frame.SetCaptionMethod(QStringLiteral("标题"));
    auto* label = frame.findChild<QLabel*>(QStringLiteral("CaptionLabel"));
    QVERIFY(label);
    QCOMPARE(label->text(), QStringLiteral("标题"));
    frame.SetCaptionMethod(QString());
    // Checked without running the event loop, so the label must have left the frame by the time
    // the call returns.
    QVERIFY(!frame.findChild<QLabel*>(QStringLiteral("CaptionLabel")));
    // A caption after the panel is gone changes nothing and does not fail.
    frame.SetCaptionMethod(QStringLiteral("再来"));
    QVERIFY(!frame.findChild<QLabel*>(QStringLiteral("CaptionLabel")));
}

// A table far larger than a screen: the grid knows its row count and shows its last
// rows after Ctrl+End, reading only what it paints.
void TstGridFrame::bigTableReachesLastRow()
{
    EnsureSystemTable(Alias, QStringLiteral("BIGX"), QStringLiteral("N,T|3,1|,20|||||"), false);
    {
        // Fills the table through a separate SQLite connection with one recursive statement that
        // counts from 1 to 200000, instead of 200000 single inserts. The block ends the lifetime
        // of the query and the connection object, because removeDatabase expects that nothing uses
        // the connection any more.
        QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bigfill"));
        raw.setDatabaseName(DbFolder + QStringLiteral("/BIGX.db"));
        QVERIFY(raw.open());
        QSqlQuery q(raw);
        QVERIFY(q.exec(QStringLiteral("with recursive c(x) as (select 1 union all select x+1 from c where x < 200000) "
                                      "insert into BIGX (N, T) select x, 'row ' || x from c")));
        raw.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bigfill"));
    TFmGridEditor frame;
    frame.resize(600, 400);
    frame.DatabaseName = Alias;
    frame.OpenDataSet(QStringLiteral("BIGX"), false, nullptr, false);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    QTableView* grid = frame.DBGrid2();
    QCOMPARE(grid->model()->rowCount(), 200000);
    grid->setFocus();
    // Starts at the top so that the jump to the end has to cross the whole table.
    grid->setCurrentIndex(grid->model()->index(0, 0));
    QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
    QApplication::processEvents();
    // Row 199999 counts from 0, so it holds N = 200000 and is record 200000; grid, data and
    // dataset must agree on this.
    QCOMPARE(grid->currentIndex().row(), 199999);
    QCOMPARE(grid->model()->index(199999, 0).data().toString(), QStringLiteral("200000"));
    QCOMPARE(grid->verticalScrollBar()->value(), grid->verticalScrollBar()->maximum());
    QCOMPARE(frame.OwnedDataSet()->RecNo(), 200000);
}

QTEST_MAIN(TstGridFrame)
#include "tst_gridframe.moc"
