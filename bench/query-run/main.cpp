// Runs a read-only simple query document over the table T of the SQLite file given
// as the first argument (1,000,000 rows): ordered by region and city, subtotals per
// city and per region with a grand total, and the formula TOTAL = AMOUNT * QTY over
// every row; the result lands in the run's result table. Prints the seconds, the
// peak resident memory, the row count and a checksum of TOTAL, which run.sh compares
// with the sqlite3 shell's rows. With a second argument "cancel" it presses Escape
// at the first progress step after a quarter of the rows and checks that no
// temporary table is left behind.
#include "BenchProgram.h"
#include "support/QueryTestKit.h"
#include "core/common/db/TaskService.h"
#include "core/common/db/TempFiles.h"
#include "support/DbTestKit.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/base/Exception.h"
#include "core/query/ParseQuery.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>

namespace {

// The gauge of the main window as far as the engine sees it; Escape arrives after
// `cancelAfter` steps.
class TGauge : public TTaskService {
public:
    int CancelAfter = -1;
    int Steps = 0;
    int Depth = 0;
    void SetStatusText(const QString&, bool) override {}
    void BeginTask(int, const QString&) override { ++Depth; }
    void StepTask(int, const QString&) override
    {
        if (CancelAfter >= 0 && ++Steps > CancelAfter)
            throw Exception(QStringLiteral("任务已经取消."));
    }
    void EndTask(const QString&) override { --Depth; }
};

QStringList TempTables()
{
    return QDir(GetTempDir()).entryList({QStringLiteral("*.db")}, QDir::Files);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench-query-run DATA.sqlite [cancel]\n");
        return 2;
    }
    const bool cancel = argc > 2 && QByteArray(argv[2]) == "cancel";
    TDbTestFolder folder;
    TGauge gauge;
    SetTaskService(&gauge);
    AddSqliteAlias(QStringLiteral("BENCH"), QString::fromLocal8Bit(argv[1]));
    const QStringList before = TempTables();
    const QString document = QueryDocument(
        {{QStringLiteral("简单查询"), QStringLiteral("select REGION, CITY, ID, AMOUNT, QTY, AMOUNT as TOTAL from T order by REGION, CITY, ID")},
         {QStringLiteral("统计列"), QStringLiteral("REGION,CITY")},
         {QStringLiteral("允许合计"), QStringLiteral("1")},
         {QStringLiteral("允许总计"), QStringLiteral("1")}},
        QStringLiteral("<公式><项目 值=\"TOTAL = AMOUNT * QTY\"/></公式>"));
    int result = 0;
    {
        TParseQuery query(QStringLiteral("BENCH"));
        query.DocumentLines = {document};
        QElapsedTimer timer;
        timer.start();
        try {
            if (cancel)
                gauge.CancelAfter = 250;
            if (!query.Execute()) {
                std::fprintf(stderr, "the run did not complete\n");
                return 1;
            }
            const double seconds = timer.nsecsElapsed() / 1e9;
            TDataSet* rows = query.GetResultDataSet();
            qint64 count = 0;
            double checksum = 0;
            for (rows->First(); !rows->Eof(); rows->Next()) {
                ++count;
                checksum += rows->Fields(5)->AsFloat();
            }
            std::printf("ours: %.3f s\nrss: %ld MB\nrows: %lld\nchecksum: %.0f\n", seconds, PeakRssKb() / 1024,
                        count, checksum);
        } catch (const Exception& e) {
            if (!cancel) {
                std::fprintf(stderr, "%s\n", e.what());
                return 1;
            }
            std::printf("cancelled after %.3f s: %s\n", timer.nsecsElapsed() / 1e9, e.what());
        }
    }
    if (cancel) {
        const QStringList left = TempTables();
        if (left != before || gauge.Depth != 0) {
            std::fprintf(stderr, "left behind: %s (task depth %d)\n", qPrintable(left.join(u' ')), gauge.Depth);
            result = 1;
        } else {
            std::printf("no temporary table left\n");
        }
    }
    SetTaskService(nullptr);
    return result;
}
