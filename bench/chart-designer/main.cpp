// Opens a chart document of four line layers of 10,000 points each, drawn from one
// SQL statement on a SQLite file, in the chart designer until the window has
// painted the chart; against gnuplot plotting the same four series from the same
// rows (read through the sqlite3 shell) into a PNG of the same size. The two take
// turns and each figure is the median of several rounds; the repaints after a zoom
// key, after one property changed in the chart property sheet and after a page key
// are reported too. The last line is ours over the peer's.
//   bench-chart-designer
#include "BenchProgram.h"
#include "BigTable.h"
#include "desktop/charts/ChartDesigner.h"
#include "desktop/charts/ChartProperty.h"
#include "desktop/charts/ChartView.h"
#include "desktop/charts/InstallChartDesigner.h"
#include "platform/base/Exception.h"
#include "platform/chart/DBChart.h"
#include "platform/chart/ChartSeries.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSlider>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

namespace {

constexpr int Rounds = 7;
constexpr int Points = 10000;
const QSize PictureSize(800, 600);
const QString Statement = QStringLiteral("select X, A, B, C, D from P");

QByteArray Document()
{
    QStringList lines{QStringLiteral("1,1,1,1"), QStringLiteral("1"), QStringLiteral("1|0|") + Statement,
                      QStringLiteral("object DBChart1: TDBChart"),
                      QStringLiteral("  Title.Text.Strings = ("),
                      QStringLiteral("    '四条曲线')"),
                      QStringLiteral("  Align = alClient"),
                      QStringLiteral("  BevelOuter = bvNone"),
                      QStringLiteral("  Color = clWhite"),
                      QStringLiteral("  View3D = False")};
    const QStringList fields{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")};
    for (int i = 0; i < fields.size(); ++i)
        lines << QStringLiteral("  object Series%1: TLineSeries").arg(i + 1) << QStringLiteral("    Title = '%1'").arg(fields[i])
              << QStringLiteral("    XValues.ValueSource = 'X'") << QStringLiteral("    YValues.ValueSource = '%1'").arg(fields[i])
              << QStringLiteral("  end");
    lines << QStringLiteral("end");
    return lines.join(QStringLiteral("\r\n")).toUtf8();
}

struct TOurTimes {
    double Open = 0;
    double Zoom = 0;
    double Property = 0;
    double Page = 0;
    int PointsDrawn = 0;
};

// Counts the paint events the chart view has taken. A widget's repaint paints
// nothing until the window system has shown its window, so the times below wait for
// the view's own paint rather than trusting a repaint call.
class TPaintCounter : public QObject
{
public:
    int Paints = 0;

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++Paints;
        return false;
    }

    // Runs the event loop until the view has painted once more than `before`; the
    // paint event is handled within the processEvents call that delivers it.
    void WaitBeyond(int before) const
    {
        QElapsedTimer waited;
        waited.start();
        while (Paints <= before) {
            if (waited.elapsed() > 30000)
                throw Exception(QStringLiteral("the chart view never painted"));
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
    }
};

TOurTimes Ours(const QByteArray& document)
{
    TOurTimes times;
    TPaintCounter painted;
    QElapsedTimer t;
    t.start();
    TFmChartDesigner* window = OpenChartDocument(document, QStringLiteral("BENCH"), QStringLiteral("BENCH\\盘\\曲线.CHT"));
    window->ChartView()->installEventFilter(&painted);
    window->resize(PictureSize);
    window->show();
    painted.WaitBeyond(0);
    times.Open = t.nsecsElapsed() / 1e6;
    for (const TChartSeries* layer : window->GetActiveDBChart()->SeriesList())
        times.PointsDrawn += layer->Count();
    // Whatever the window system still sends after the first paint (a late resize,
    // exposures) is handled before the keys are timed.
    QTest::qWait(50);

    int before = painted.Paints;
    t.restart();
    QTest::keyClick(window->ChartView(), Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
    painted.WaitBeyond(before);
    times.Zoom = t.nsecsElapsed() / 1e6;

    before = painted.Paints;
    window->UndoZoom();
    painted.WaitBeyond(before);
    {
        // One control of the sheet, as the user moves it: the chart takes the value
        // and the designer behind paints all its points again.
        TFmChartProperty sheet;
        sheet.Load(window->GetActiveDBChart(), nullptr, nullptr);
        auto* top = sheet.findChild<QSlider*>(QStringLiteral("TrackBar1"));
        before = painted.Paints;
        t.restart();
        top->setValue(top->value() + 5);
        painted.WaitBeyond(before);
        times.Property = t.nsecsElapsed() / 1e6;
    }

    window->GetActiveDBChart()->SetMaxPointsPerPage(Points / 4);
    before = painted.Paints;
    painted.WaitBeyond(before);
    before = painted.Paints;
    t.restart();
    QTest::keyClick(window->ChartView(), Qt::Key_Right);
    painted.WaitBeyond(before);
    times.Page = t.nsecsElapsed() / 1e6;
    if (window->GetActiveDBChart()->Page() != 2)
        throw Exception(QStringLiteral("the Right key did not turn the page"));

    window->ChartView()->removeEventFilter(&painted);
    window->Modified = false;
    delete window;
    return times;
}

double Peer(const QString& gnuplot, const QString& sqlite3, const QString& database, const QString& png)
{
    const QString data = QStringLiteral("< %1 -separator ' ' %2 '%3'").arg(sqlite3, database, Statement);
    QString script = QStringLiteral("set terminal pngcairo size %1,%2; set output '%3'; set title '四条曲线'; plot ")
                         .arg(PictureSize.width()).arg(PictureSize.height()).arg(png);
    const QStringList fields{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")};
    for (int i = 0; i < fields.size(); ++i)
        script += QStringLiteral("%1\"%2\" using 1:%3 with lines title '%4'")
                      .arg(i ? QStringLiteral(", ") : QString(), data)
                      .arg(i + 2)
                      .arg(fields[i]);
    QElapsedTimer t;
    t.start();
    QProcess process;
    process.start(gnuplot, {QStringLiteral("-e"), script});
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        throw Exception(QStringLiteral("gnuplot failed: %1").arg(QString::fromLocal8Bit(process.readAllStandardError())));
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    InstallQuietMessages();
    QApplication app(argc, argv);
    try {
        const QString gnuplot = QStandardPaths::findExecutable(QStringLiteral("gnuplot"));
        const QString sqlite3 = Sqlite3Shell();
        if (gnuplot.isEmpty() || sqlite3.isEmpty()) {
            std::fprintf(stderr, "gnuplot and the sqlite3 shell are needed\n");
            return 1;
        }
        TBenchProgram program;
        InstallChartDesigner();
        const QString database = program.AddSqliteDatabase(
            QStringLiteral("BENCH"), QStringLiteral("points.sqlite"),
            {QStringLiteral("create table P (X integer, A double, B double, C double, D double)"),
             QStringLiteral("with recursive c(i) as (select 1 union all select i + 1 from c where i < %1) "
                            "insert into P select i, (i * 7919) % 1000, 500 + (i % 250), (i * i) % 733, 1000 - (i % 400) from c")
                 .arg(Points)});
        QTemporaryDir work;
        const QString png = work.filePath(QStringLiteral("peer.png"));
        const QByteArray document = Document();
        std::vector<double> zooms, properties, pages;
        int drawn = 0;
        const TRounds rounds = AlternateRounds(
            Rounds,
            [&] {
                const TOurTimes times = Ours(document);
                zooms.push_back(times.Zoom);
                properties.push_back(times.Property);
                pages.push_back(times.Page);
                drawn = times.PointsDrawn;
                return times.Open;
            },
            [&] { return Peer(gnuplot, sqlite3, database, png); });
        if (drawn != 4 * Points) {
            std::fprintf(stderr, "the chart drew %d points, not %d\n", drawn, 4 * Points);
            return 1;
        }
        std::printf("points: 4 layers x %d\n", Points);
        PrintSpread("repaint after Ctrl+keypad plus (zoom in)", zooms);
        PrintSpread("repaint after one property change in the chart property sheet (top margin; goal: under 100 ms)",
                    properties);
        PrintSpread(qPrintable(QStringLiteral("repaint after the Right key (next page of %1 points a layer)").arg(Points / 4)),
                    pages);
        PrintRounds(rounds, "chart designer opening the document to its painted chart",
                    "gnuplot plotting the same rows into a PNG");
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
