/*
 * Checks how a TDataSetModel shows 256 rows at once and takes the full count later from a
 * TBackgroundCount. initTestCase builds the tables, Open hands each test an opened dataset over
 * them, and the tests put a model on it, run the event loop and watch rowCount grow. They cover
 * where the count runs, how free it leaves the loop, what stops it and how the model then jumps to
 * distant rows. The tests share the Lite connection, so one that closes it has to open it again.
 */
#include "platform/data/AliasRegistry.h"
#include "platform/data/BackgroundCount.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Database.h"
#include "platform/data/Field.h"
#include "platform/data/Params.h"
#include "platform/data/Query.h"
#include "platform/data/SqliteFile.h"
#include "platform/data/Table.h"
#include "support/TestProgramFolder.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>
#include <sqlite3.h>

// A grid's model over a big dataset: its first rows at once, the rest counted on a
// connection and a thread of their own while the event loop goes on.
class TstDataSetModel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void countArrivesFromItsOwnConnection_data();
    void countArrivesFromItsOwnConnection();
    void countLeavesTheEventLoopFree();
    void walkGoesOnWhileCounting();
    void goingAwayDuringTheCountStopsIt_data();
    void goingAwayDuringTheCountStopsIt();
    void jumpGoesOnAfterTheNearestMilestone_data();
    void jumpGoesOnAfterTheNearestMilestone();

private:
    TTestProgramFolder Folder;
    QTemporaryDir Dir;
    // The LITE database as the session handed it out. The tests use it for closing the database
    // under a running count and for tracing its SQLite handle.
    TDatabase* Lite = nullptr;
    std::unique_ptr<TDataSet> Open(const QString& kind);
};

namespace {
// Rows enough that counting them takes the engine a good while.
const QString SlowRows = QStringLiteral(
    "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < %1) SELECT x FROM c");

// 30,000 rows numbered from 1, without every seventh: no row's key tells its place.
constexpr int Numbered = 30000;
// The limit is written out in the SQL and has to stay equal to Numbered. The "% 7" keeps its
// blank, so QString::arg sees %1 as the one place to fill.
const QString MakeNumbered = QStringLiteral(
    "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 30000) "
    "INSERT INTO %1 SELECT x, 'n' || x FROM c WHERE x % 7 <> 0");

// Place counts from 0, and one number is missing after every six rows. Place 5 gives 5 + 0 + 1 =
// 6, place 6 gives 6 + 1 + 1 = 8, and the last place, 25714, gives 25714 + 4285 + 1 = 30000.
int NumberAt(int place)
{
    return place + place / 6 + 1;
}

QStringList Traced;

// For SQLITE_TRACE_STMT the last argument is the statement's text with its parameters not filled
// in, so numbers show up in Traced only where the SQL spells them out.
int Trace(unsigned, void*, void*, void* sql)
{
    Traced << QString::fromUtf8(static_cast<const char*>(sql));
    return 0;
}

// Searches Qt's list of connections for the whole program, so a count left behind by any dataset
// or model shows up here.
bool CountConnectionLeft()
{
    for (const QString& name : QSqlDatabase::connectionNames())
        if (name.contains(QLatin1String("count")))
            return true;
    return false;
}
}  // namespace

void TstDataSetModel::initTestCase()
{
    QVERIFY(Folder.IsValid());
    TConnectionParams p;
    p.Driver = QStringLiteral("SQLITE");
    p.Set(QStringLiteral("Path"), Dir.filePath(QStringLiteral("m.sqlite")));
    TAliasRegistry().Add(QStringLiteral("LITE"), p);
    Lite = Session().OpenDatabase(QStringLiteral("LITE"));
    QSqlQuery q(Lite->Db());
    QVERIFY(q.exec(QStringLiteral("CREATE TABLE T (ID integer primary key, NAME text)")));
    // The limit is filled in first, then the closing SELECT is swapped for an INSERT. The inner
    // "SELECT x + 1 FROM c" does not match the searched text and stays.
    QVERIFY(q.exec(SlowRows.arg(5000).replace(QLatin1String("SELECT x FROM c"),
                                              QLatin1String("INSERT INTO T SELECT x, 'r' || x FROM c"))));
    // SQLite keeps a temporary table private to the connection that made it, so a second
    // connection cannot count this one.
    QVERIFY(q.exec(QStringLiteral("CREATE TEMP TABLE ONLY_HERE AS SELECT * FROM T")));
    QVERIFY(q.exec(QStringLiteral("CREATE TABLE NUMBERED (ID integer primary key, NAME text)")));
    QVERIFY(q.exec(MakeNumbered.arg(QStringLiteral("NUMBERED"))));

    TAliasRegistry().AddStandardAlias(QStringLiteral("FOLDER"), Dir.filePath(QStringLiteral("folder")));
    QDir().mkpath(Dir.filePath(QStringLiteral("folder")));
    TQuery make;
    make.SetDatabaseName(QStringLiteral("FOLDER"));
    make.SetSQL(QStringLiteral("CREATE TABLE ITEMS (ID integer, NAME varchar(10))"));
    make.ExecSQL();
    make.SetSQL(SlowRows.arg(3000).replace(QLatin1String("SELECT x FROM c"),
                                           QLatin1String("INSERT INTO ITEMS SELECT x, 'i' || x FROM c")));
    make.ExecSQL();
    make.SetSQL(QStringLiteral("CREATE TABLE NUMBERED (ID integer, NAME varchar(10))"));
    make.ExecSQL();
    make.SetSQL(MakeNumbered.arg(QStringLiteral("NUMBERED")));
    make.ExecSQL();
}

// The caller owns the opened dataset. A kind that is none of the named ones is taken as a row
// limit for SlowRows, so "3000000" gives a query of three million rows.
std::unique_ptr<TDataSet> TstDataSetModel::Open(const QString& kind)
{
    if (kind == QLatin1String("table")) {
        auto t = std::make_unique<TTable>();
        t->SetDatabaseName(QStringLiteral("LITE"));
        t->SetTableName(QStringLiteral("T"));
        t->Open();
        return t;
    }
    auto q = std::make_unique<TQuery>();
    if (kind == QLatin1String("folder")) {
        q->SetDatabaseName(QStringLiteral("FOLDER"));
        q->SetSQL(QStringLiteral("SELECT * FROM ITEMS WHERE ID > 500"));
    } else if (kind == QLatin1String("bound")) {
        q->SetDatabaseName(QStringLiteral("LITE"));
        q->SetSQL(QStringLiteral("SELECT * FROM T WHERE ID <= :LAST"));
        q->Params().ParamByName(QStringLiteral("LAST")).Value = 4000;
    } else if (kind == QLatin1String("temp")) {
        q->SetDatabaseName(QStringLiteral("LITE"));
        q->SetSQL(QStringLiteral("SELECT * FROM ONLY_HERE"));
    } else {
        q->SetDatabaseName(QStringLiteral("LITE"));
        q->SetSQL(SlowRows.arg(kind));
    }
    q->Open();
    return q;
}

void TstDataSetModel::countArrivesFromItsOwnConnection_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("rows");
    // True where a second connection can do the count, false where TBackgroundCount has to report
    // failure.
    QTest::addColumn<bool>("aside");
    QTest::newRow("table of a file") << "table" << 5000 << true;
    QTest::newRow("statement with a parameter") << "bound" << 4000 << true;
    QTest::newRow("table files attached") << "folder" << 2500 << true;
    // A table only the dataset's own connection holds is counted there, as before.
    QTest::newRow("temporary table") << "temp" << 5000 << false;
}

void TstDataSetModel::countArrivesFromItsOwnConnection()
{
    QFETCH(QString, kind);
    QFETCH(int, rows);
    QFETCH(bool, aside);
    std::unique_ptr<TDataSet> d = Open(kind);
    {
        // First the count by itself, without a model. The block ends its life before the model
        // below starts its own.
        std::unique_ptr<TBackgroundCount> count = d->CountAside();
        QVERIFY(count);
        QSignalSpy counted(count.get(), &TBackgroundCount::Counted);
        QSignalSpy failed(count.get(), &TBackgroundCount::Failed);
        // Exactly one of the two signals may come, once. Both together, or one of them twice,
        // would make the sum 2.
        QTRY_VERIFY_WITH_TIMEOUT(counted.size() + failed.size() == 1, 20000);
        QCOMPARE(counted.size(), aside ? 1 : 0);
        if (aside)
            QCOMPARE(counted.at(0).at(0).toLongLong(), qint64(rows));
    }
    // The finished count has not been written into the dataset, so the model starts without a
    // known number of rows.
    QVERIFY(!d->KnownRecordCount());
    TDataSetModel model(d.get());
    model.SetCountLater(true);
    QCOMPARE(model.rowCount(), 256);
    // The temporary table has to get here too: its count aside fails, yet the model still ends at
    // 5000 rows.
    QTRY_COMPARE_WITH_TIMEOUT(model.rowCount(), rows, 20000);
    QCOMPARE(d->KnownRecordCount(), std::optional<int>(rows));
    // Reads the very last row. The folder query leaves out IDs up to 500, so its 2500 rows end at
    // ID 3000; in the other kinds the last ID equals the number of rows.
    QCOMPARE(model.data(model.index(rows - 1, 0)).toInt(), kind == QLatin1String("folder") ? 3000 : rows);
    QVERIFY(!CountConnectionLeft());
}

void TstDataSetModel::countLeavesTheEventLoopFree()
{
    std::unique_ptr<TDataSet> d = Open(QStringLiteral("3000000"));
    TDataSetModel model(d.get());
    model.SetCountLater(true);
    QSignalSpy added(&model, &QAbstractItemModel::rowsInserted);
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(model.rowCount(), 256);
    qint64 last = 0, longest = 0;
    int ticks = 0;
    QTimer tick;
    // Measures the time between two ticks. The first gap runs from the start of the clock, so it
    // takes in the first rowCount call as well.
    connect(&tick, &QTimer::timeout, this, [&] {
        longest = qMax(longest, clock.elapsed() - last);
        last = clock.elapsed();
        ++ticks;
    });
    tick.start(5);
    // Waiting runs the event loop that the timer needs. Nothing here calls fetchMore, so the first
    // rows inserted are those the count brings.
    QVERIFY(added.wait(60000));
    const qint64 took = clock.elapsed();
    QCOMPARE(model.rowCount(), 3000000);
    // Counted on the event loop, the count would be one gap as long as itself.
    QVERIFY2(ticks > 3 && longest < took / 3,
             qPrintable(QStringLiteral("count %1 ms, %2 ticks, longest gap %3 ms").arg(took).arg(ticks).arg(longest)));
}

void TstDataSetModel::walkGoesOnWhileCounting()
{
    std::unique_ptr<TDataSet> d = Open(QStringLiteral("3000000"));
    TDataSetModel model(d.get());
    model.SetCountLater(true);
    QCOMPARE(model.rowCount(), 256);
    // The first 256 rows are followed by another 256 on request, before the count is in. Row 511
    // then holds 512, as the query numbers from 1.
    QTRY_VERIFY(model.canFetchMore(QModelIndex()));
    model.fetchMore(QModelIndex());
    QCOMPARE(model.rowCount(), 512);
    QCOMPARE(model.data(model.index(511, 0)).toInt(), 512);
    QTRY_COMPARE_WITH_TIMEOUT(model.rowCount(), 3000000, 60000);
    QVERIFY(!model.canFetchMore(QModelIndex()));
}

void TstDataSetModel::goingAwayDuringTheCountStopsIt_data()
{
    QTest::addColumn<QString>("what");
    QTest::newRow("dataset closed") << "close";
    QTest::newRow("model deleted") << "model";
    QTest::newRow("database closed") << "database";
}

void TstDataSetModel::goingAwayDuringTheCountStopsIt()
{
    QFETCH(QString, what);
    std::unique_ptr<TDataSet> d = Open(QStringLiteral("50000000"));
    auto model = std::make_unique<TDataSetModel>(d.get());
    model->SetCountLater(true);
    // The spy keeps its own list of signals, so its size can still be read after the model is
    // deleted.
    QSignalSpy added(model.get(), &QAbstractItemModel::rowsInserted);
    QCOMPARE(model->rowCount(), 256);
    QTest::qWait(100);  // the count is under way
    QVERIFY(CountConnectionLeft());
    QElapsedTimer clock;
    clock.start();
    if (what == QLatin1String("close"))
        d->Close();
    else if (what == QLatin1String("model"))
        model.reset();
    else
        Lite->Close();
    // The engine stops where it is: counting the rows would take many seconds.
    QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(!CountConnectionLeft());
    // Gives a late result time to be delivered. Rows inserted after the stop would show up in the
    // spy.
    QTest::qWait(100);
    QCOMPARE(added.size(), 0);
    if (model)
        QCOMPARE(model->rowCount(), 0);
    // The test that runs next needs Lite open, both for its table and for its SQLite handle.
    if (what == QLatin1String("database"))
        Lite = Session().OpenDatabase(QStringLiteral("LITE"));
}

void TstDataSetModel::jumpGoesOnAfterTheNearestMilestone_data()
{
    QTest::addColumn<QString>("database");
    QTest::newRow("in the order of its key") << "LITE";
    QTest::newRow("in the order rows were added") << "FOLDER";
}

void TstDataSetModel::jumpGoesOnAfterTheNearestMilestone()
{
    QFETCH(QString, database);
    TTable t;
    t.SetDatabaseName(database);
    t.SetTableName(QStringLiteral("NUMBERED"));
    t.Open();
    TDataSetModel model(&t);
    model.SetCountLater(true);
    QCOMPARE(model.rowCount(), 256);
    // 30000 / 7 rounds down to 4285 dropped numbers, which leaves 25715 rows.
    const int rows = Numbered - Numbered / 7;
    QTRY_COMPARE_WITH_TIMEOUT(model.rowCount(), rows, 20000);
    // The milestones follow the count.
    QTRY_VERIFY(!CountConnectionLeft());
    // Lets events still queued run now, so that statements they cause are not caught by the trace
    // below.
    QCoreApplication::processEvents();
    sqlite3* handle = SqliteHandle(Lite->Db());
    Traced.clear();
    sqlite3_trace_v2(handle, SQLITE_TRACE_STMT, Trace, nullptr);
    // A failed check returns from the function at once, and the guard takes the callback off the
    // shared connection on that way out too.
    const auto untrace = qScopeGuard([handle] { sqlite3_trace_v2(handle, 0, nullptr, nullptr); });
    // Far ahead, back, on either side of a milestone, at the last rows.
    for (int place : {15000, 4096, 4095, rows - 1, 8191, 8192, 100, rows - 4097, 4097}) {
        QCOMPARE(model.data(model.index(place, 0)).toInt(), NumberAt(place));
        QCOMPARE(model.data(model.index(place, 1)).toString(), QStringLiteral("n%1").arg(NumberAt(place)));
    }
    if (database == QLatin1String("LITE")) {
        // No jump stepped over more rows than lie between two milestones.
        QVERIFY(!Traced.isEmpty());
        // Every statement caught must spell out its offset in digits. One without an OFFSET, which
        // could have walked from the first row, fails the check and is printed.
        const QRegularExpression offset(QStringLiteral("OFFSET (\\d+)"));
        for (const QString& sql : std::as_const(Traced)) {
            const QRegularExpressionMatch m = offset.match(sql);
            QVERIFY2(m.hasMatch() && m.captured(1).toLongLong() < TRowSource::MilestoneStride, qPrintable(sql));
        }
    }
}

// The tests wait for signals and timers, so they need the application object this macro creates.
// The moc file is included because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TstDataSetModel)
#include "tst_datasetmodel.moc"
