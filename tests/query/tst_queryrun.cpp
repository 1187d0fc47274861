#include "QueryTestKit.h"
#include "db/DbTestKit.h"
#include "platform/data/Field.h"
#include "platform/ui/Exception.h"
#include "query/ParseQuery.h"
#include "query/QueryClock.h"
#include "query/QueryRunners.h"
#include <QTest>

// Query documents run end to end on a SQLite file database: parameters and macros,
// the row and column engine, result sets, simple queries, refresh, delivery and
// the runners.
class TstQueryRun : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void simpleQueryToResultTable();

private:
    std::unique_ptr<TDbTestFolder> Folder;
    std::unique_ptr<TQueryTestServices> Services;
    std::unique_ptr<TTestDatabase> Db;
};

void TstQueryRun::init()
{
    Folder = std::make_unique<TDbTestFolder>();
    Services = std::make_unique<TQueryTestServices>();
    Db = std::make_unique<TTestDatabase>(QStringLiteral("sqlite"), QStringLiteral("DB"), *Folder);
    QVERIFY2(Db->IsReady(), qPrintable(Db->Why()));
    Db->LoadCsvTable(QStringLiteral("EMP"), QStringLiteral("ID:3,NAME:1:20,DEPT:1:10,PAY:6\n"
                                                           "1,张三,销售,100\n2,李四,销售,200\n3,王五,财务,300\n4,赵六,财务,\\N\n"));
    SetQueryClock([] { return QDateTime(QDate(2004, 3, 1), QTime(9, 0)); });
}

void TstQueryRun::cleanup()
{
    SetQueryClock(nullptr);
    Db.reset();
    Services.reset();
    Folder.reset();
}

void TstQueryRun::simpleQueryToResultTable()
{
    TParseQuery query(QStringLiteral("DB"));
    query.DocumentLines = {QueryDocument({{QStringLiteral("简单查询"), QStringLiteral("select ID, NAME, PAY from EMP order by ID")}})};
    QVERIFY(query.Execute());
    QCOMPARE(DumpDataSet(query.GetResultDataSet()),
             QStringList({"ID,NAME,PAY", "1,张三,100", "2,李四,200", "3,王五,300", "4,赵六,\\N"}));
}

QTEST_GUILESS_MAIN(TstQueryRun)
#include "tst_queryrun.moc"
