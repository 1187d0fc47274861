// A line chart of 10,000 points over one SQL statement on a SQLite file, drawn as
// the 800 x 600 JPEG picture the web's query page answers a chart document with:
// the document read, its statement run on the served database, the layer bound, the
// chart drawn and encoded (the picture path of the web, in this process); against
// gnuplot drawing the same rows, read through the sqlite3 shell, into a JPEG of the
// same size as a process. The first, cold picture is reported apart; the two then
// take turns. The last line is ours over the peer's.
//   bench-chart-jpeg
#include "BenchProgram.h"
#include "BigTable.h"
#include "web/application/WebConnection.h"
#include "web/application/WebDatabaseLogin.h"
#include "web/application/WebSystemTables.h"
#include "web/charts/WebChartRun.h"
#include "web/charts/WebChartSources.h"
#include "platform/base/Exception.h"
#include "platform/chart/ChartClassRegistry.h"
#include "platform/chart/DBChart.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>

namespace {

constexpr int Rounds = 9;
constexpr int Points = 10000;
constexpr int Width = 800;
constexpr int Height = 600;
const QString Statement = QStringLiteral("select X, Y from P");

QStringList Document()
{
    return {QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1|0|") + Statement,
            QStringLiteral("object DBChart1: TDBChart"),
            QStringLiteral("  Title.Text.Strings = ("),
            QStringLiteral("    '一万个点')"),
            QStringLiteral("  BevelOuter = bvNone"),
            QStringLiteral("  Color = clWhite"),
            QStringLiteral("  View3D = False"),
            QStringLiteral("  object Series1: TLineSeries"),
            QStringLiteral("    Title = 'Y'"),
            QStringLiteral("    XValues.ValueSource = 'X'"),
            QStringLiteral("    YValues.ValueSource = 'Y'"),
            QStringLiteral("  end"),
            QStringLiteral("end")};
}

double Ours(const QStringList& document)
{
    TWebChartRequest request;
    request.QueryFields.Add(QStringLiteral("chart"), QStringLiteral("1"));
    request.FileName = QStringLiteral("曲线.CHT");
    request.Format = {Width, Height, false};
    QElapsedTimer t;
    t.start();
    const std::unique_ptr<TWebChartSources> sources = ServedChartSources();
    const TWebChartAnswer answer = RunWebChartDocument(document, request, *sources);
    const double ms = t.nsecsElapsed() / 1e6;
    if (!answer.Picture || QImage::fromData(answer.Picture->Bytes, "JPEG").size() != QSize(Width, Height))
        throw Exception(QStringLiteral("the chart gave no %1 x %2 JPEG picture").arg(Width).arg(Height));
    // QM_BENCH_KEEP names a file that keeps our picture, to look at.
    if (QFile keep(qEnvironmentVariable("QM_BENCH_KEEP")); !keep.fileName().isEmpty() && keep.open(QIODevice::WriteOnly))
        keep.write(answer.Picture->Bytes);
    return ms;
}

double Peer(const QString& gnuplot, const QString& sqlite3, const QString& database, const QString& jpeg)
{
    const QString script =
        QStringLiteral("set terminal jpeg size %1,%2; set output '%3'; set title '一万个点'; "
                       "plot \"< %4 -separator ' ' %5 '%6'\" using 1:2 with lines title 'Y'")
            .arg(Width)
            .arg(Height)
            .arg(jpeg, sqlite3, database, Statement);
    QElapsedTimer t;
    t.start();
    QProcess process;
    process.start(gnuplot, {QStringLiteral("-e"), script});
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        throw Exception(QStringLiteral("gnuplot failed: %1").arg(QString::fromLocal8Bit(process.readAllStandardError())));
    const double ms = t.nsecsElapsed() / 1e6;
    if (QImage(jpeg, "JPEG").size() != QSize(Width, Height))
        throw Exception(QStringLiteral("gnuplot gave no %1 x %2 JPEG picture").arg(Width).arg(Height));
    return ms;
}

} // namespace

int main(int argc, char** argv)
{
    InstallQuietMessages();
    QGuiApplication app(argc, argv);
    try {
        const QString gnuplot = QStandardPaths::findExecutable(QStringLiteral("gnuplot"));
        const QString sqlite3 = Sqlite3Shell();
        if (gnuplot.isEmpty() || sqlite3.isEmpty()) {
            std::fprintf(stderr, "gnuplot and the sqlite3 shell are needed\n");
            return 1;
        }
        TBenchProgram program;
        RegisterChartClass<TDBChart>();
        const QString database = program.AddSqliteDatabase(
            QStringLiteral("BENCH"), QStringLiteral("points.sqlite"),
            {QStringLiteral("create table P (X integer, Y double)"),
             QStringLiteral("with recursive c(i) as (select 1 union all select i + 1 from c where i < %1) "
                            "insert into P select i, (i * 7919) % 1000 + (i % 97) from c")
                 .arg(Points)});
        // Served as the web serves a database: with the application's tables.
        OpenWorkerConnection(QStringLiteral("BENCH"), {});
        for (const TSystemTableEntry& table : WebSystemTables())
            CreateSystemTable(table.Name, table.Spec, table.AddDualRow);
        QTemporaryDir work;
        const QString jpeg = work.filePath(QStringLiteral("peer.jpg"));
        const QStringList document = Document();
        std::printf("cold first picture: %.1f ms\n", Ours(document));
        const TRounds rounds = AlternateRounds(Rounds, [&] { return Ours(document); },
                                               [&] { return Peer(gnuplot, sqlite3, database, jpeg); });
        std::printf("points: %d, picture %d x %d JPEG\n", Points, Width, Height);
        PrintRounds(rounds, "the web's chart picture path (document, SQL, drawing, JPEG) in process",
                    "gnuplot drawing the same rows into a JPEG");
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
