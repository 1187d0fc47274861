// A line chart of 10,000 points over one SQL statement on a SQLite file, asked for
// as its 800 x 600 JPEG picture ("chart=1" on the query page) from a warm qmweb-host
// by a logged-in browser: the page's lookup, folder check and log, the document
// read, its statement run, the layer bound, the chart drawn and encoded; against
// gnuplot drawing the same rows, read through the sqlite3 shell, into a JPEG of the
// same size as a process. The host's first, cold picture is reported apart, and
// beside the rounds the same picture drawn in this process without the host, and
// the document's page without the picture from the same host (what the request
// costs but the chart). The two take turns; the last line is ours over the peer's.
//   bench-chart-jpeg
#include "BenchProgram.h"
#include "BigTable.h"
#include "WebAppTestKit.h"
#include "web/application/WebConnection.h"
#include "web/application/WebDatabaseLogin.h"
#include "web/charts/WebChartRun.h"
#include "web/charts/WebChartSources.h"
#include "core/repository/store/RepositoryRows.h"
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
#include <QThreadPool>
#include <cstdio>
#include <future>

namespace {

constexpr int Rounds = 9;
constexpr int Points = 10000;
constexpr int Width = 800;
constexpr int Height = 600;
const QString Alias = QStringLiteral("WEBDB");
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

void CheckPicture(const QByteArray& jpeg, const char* whose)
{
    if (QImage::fromData(jpeg, "JPEG").size() != QSize(Width, Height))
        throw Exception(QStringLiteral("%1 gave no %2 x %3 JPEG picture").arg(QString::fromLatin1(whose)).arg(Width).arg(Height));
}

// One picture request of the logged-in browser; its milliseconds.
double Ours(int port, const QString& session, const QByteArray& path)
{
    QElapsedTimer t;
    t.start();
    const QByteArray answer = RawExchange(port, "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nCookie: QMSESSION="
                                                    + session.toUtf8() + "\r\nConnection: close\r\n\r\n");
    const double ms = t.nsecsElapsed() / 1e6;
    if (RawStatus(answer) != 200)
        throw Exception(QStringLiteral("the host answered: %1").arg(QString::fromUtf8(answer.left(2000))));
    const QByteArray picture = answer.mid(answer.indexOf("\r\n\r\n") + 4);
    CheckPicture(picture, "the host");
    // QM_BENCH_KEEP names a file that keeps our picture, to look at.
    if (QFile keep(qEnvironmentVariable("QM_BENCH_KEEP")); !keep.fileName().isEmpty() && keep.open(QIODevice::WriteOnly))
        keep.write(picture);
    return ms;
}

// The same document asked for without "chart=1": the page with the picture's link,
// which costs the request what the picture request costs but the chart; its
// milliseconds.
double PageOnly(int port, const QString& session, const QByteArray& path)
{
    QElapsedTimer t;
    t.start();
    const QByteArray answer = RawExchange(port, "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nCookie: QMSESSION="
                                                    + session.toUtf8() + "\r\nConnection: close\r\n\r\n");
    const double ms = t.nsecsElapsed() / 1e6;
    if (RawStatus(answer) != 200 || !answer.contains("chart=1"))
        throw Exception(QStringLiteral("the host gave no page with the picture's link: %1").arg(QString::fromUtf8(answer.left(2000))));
    return ms;
}

// The same picture drawn in this process, without the host and the page.
double InProcess(const QStringList& document)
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
    if (!answer.Picture)
        throw Exception(QStringLiteral("the chart gave no picture"));
    CheckPicture(answer.Picture->Bytes, "the drawing in process");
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
    QFile file(jpeg);
    file.open(QIODevice::ReadOnly);
    CheckPicture(file.readAll(), "gnuplot");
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
        // A released site on a SQLite file with the points, the chart document in a
        // disk the user may open, and the picture's size in Config.ini.
        TWebAppSite site;
        site.UseSqlite();
        site.SetWebOption(QStringLiteral("ChartWidth"), QString::number(Width));
        site.SetWebOption(QStringLiteral("ChartHeight"), QString::number(Height));
        QString why;
        if (!site.Prepare(&why))
            throw Exception(why);
        ExecWithValues(Alias, QStringLiteral("create table P (X integer, Y double)"));
        ExecWithValues(Alias, QStringLiteral("with recursive c(i) as (select 1 union all select i + 1 from c where i < %1) "
                                             "insert into P select i, (i * 7919) % 1000 + (i % 97) from c")
                                  .arg(Points));
        TDocumentRow row;
        row.Name = QStringLiteral("曲线.CHT");
        row.Folder = {738000, 1000};
        const QStringList document = Document();
        row.Content = document.join(QStringLiteral("\r\n")).toUtf8();
        const TRepositoryId id = TRepositoryRows(Alias).Insert(row);
        const QByteArray pagePath = QStringLiteral("/qmweb/query?id1=%1&id2=%2").arg(id.Date).arg(id.Time).toUtf8();
        const QByteArray path = pagePath + "&chart=1";

        TWebHost host;
        if (!host.Start(site.PublishFolder(), &why))
            throw Exception(why);
        TWebBrowser browser(host.Port);
        if (LogInAs(browser, QStringLiteral("old"), QStringLiteral("oldpw")).Status != 302)
            throw Exception(QStringLiteral("the login did not take"));
        std::printf("cold first picture request: %.1f ms\n", Ours(host.Port, browser.SessionId, path));

        // The side figure draws on a thread of its own that serves the database as a
        // worker thread of the host does, with a connection of its own.
        RegisterChartClass<TDBChart>();
        QThreadPool drawing;
        drawing.setMaxThreadCount(1);
        drawing.setExpiryTimeout(-1);
        // Waiting on a QFuture may run the work on the waiting thread instead: a
        // promise is waited for without that.
        const auto onDrawingThread = [&drawing](const std::function<double()>& work) {
            QString error;
            std::promise<double> done;
            std::future<double> result = done.get_future();
            drawing.start([&] {
                try {
                    done.set_value(work());
                } catch (const Exception& e) {
                    error = e.Message();
                    done.set_value(0.0);
                }
            });
            const double ms = result.get();
            if (!error.isEmpty())
                throw Exception(error);
            return ms;
        };
        onDrawingThread([] {
            OpenWorkerConnection(Alias, {});
            return 0.0;
        });
        std::vector<double> inProcess, pageOnly;
        QTemporaryDir work;
        const QString jpeg = work.filePath(QStringLiteral("peer.jpg"));
        const QString database = site.Db.Path(QStringLiteral("web.sqlite"));
        const TRounds rounds = AlternateRounds(
            Rounds,
            [&] {
                inProcess.push_back(onDrawingThread([&] { return InProcess(document); }));
                pageOnly.push_back(PageOnly(host.Port, browser.SessionId, pagePath));
                return Ours(host.Port, browser.SessionId, path);
            },
            [&] { return Peer(gnuplot, sqlite3, database, jpeg); });
        std::printf("points: %d, picture %d x %d JPEG\n", Points, Width, Height);
        PrintSpread("the same picture drawn in this process, without host and page", inProcess);
        PrintSpread("the page of the same document without the picture (no chart=1), from the same host", pageOnly);
        PrintRounds(rounds, "picture request to a warm qmweb-host (chart=1)", "gnuplot drawing the same rows into a JPEG");
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
