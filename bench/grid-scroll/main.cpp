// A 1,000,000-row local table in the data grid frame against sqlitebrowser on the
// same file, both started as programs of their own on one X display (Xvfb, see
// run-grid-scroll.sh) and watched the same way, from outside, on the screen:
//  - first rows: from the start of the program until its window stops changing (the
//    last change before a quiet spell is the moment its rows were painted);
//  - last row: a click into a cell, then Ctrl+End (xdotool), until the window stops
//    changing again;
//  - resident memory of the program after that.
// Each figure is the median of several rounds, the programs taking turns. Screens of
// each phase are kept for a look. The last line is the worse of the two time ratios.
// Started with --show FOLDER the program is our side: the frame over FOLDER/BIG.db.
#include "dataviews/gridframe/GridEditor.h"
#include "platform/data/Connection.h"
#include "platform/data/LocalTableFile.h"
#include "platform/data/Table.h"
#include "platform/ui/Exception.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>

namespace {
constexpr int Rows = 1000000;
// The region both windows are placed in, and the quiet spells that end a phase.
const QRect Region(0, 0, 1040, 740);
constexpr int QuietStartMs = 3000;
constexpr int QuietClickMs = 1000;
constexpr int QuietEndMs = 3000;
constexpr int TimeoutMs = 120000;
// Changes smaller than this many pixels (a blinking caret) do not count.
constexpr int ChangedPixels = 40;

int ShowOurs(QApplication& app, const QString& folder)
{
    TTable table;
    table.SetDatabaseName(folder);
    table.SetTableName(QStringLiteral("BIG"));
    table.Open();
    TFmGridEditor frame;
    frame.SetCaptionMethod(QStringLiteral("BIG"));
    frame.ApplyOptions();
    frame.AttachDataSet(&table);
    frame.setGeometry(0, 0, 1000, 700);
    frame.show();
    QTimer::singleShot(0, &frame, [&frame] {
        QTableView* grid = frame.DBGrid2();
        const QRect cell = grid->visualRect(grid->model()->index(1, 1));
        const QPoint at = grid->viewport()->mapToGlobal(cell.center());
        std::printf("CELL %d %d\n", at.x(), at.y());
        std::fflush(stdout);
    });
    return app.exec();
}

void MakeTable(const QString& folder)
{
    TFieldDefs fields;
    fields.Add(QStringLiteral("ID"), ftInteger, 0, true);
    fields.Add(QStringLiteral("NAME"), ftString, 40);
    fields.Add(QStringLiteral("AMOUNT"), ftFloat);
    fields.Add(QStringLiteral("WHEN_"), ftDateTime);
    fields.Add(QStringLiteral("NOTE"), ftMemo);
    TIndexDefs indexes;
    indexes.Add(QString(), QStringLiteral("ID"), ixPrimary);
    LocalTableFile::Create(folder, QStringLiteral("BIG"), fields, indexes);
    QSqlDatabase db = OpenSqliteFile(LocalTableFile::PathOf(folder, QStringLiteral("BIG")), false, QStringLiteral("表文件"));
    {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < %1) "
                                   "INSERT INTO BIG SELECT x, '名称 ' || x, x * 1.5, '2024-01-01 10:00:00', "
                                   "'备注 ' || x FROM c").arg(Rows)))
            throw Exception(QStringLiteral("cannot fill the table"));
        q.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
    CloseSqlite(db);
}

QImage Grab()
{
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, Region.x(), Region.y(), Region.width(), Region.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

bool Changed(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return true;
    int differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* p = reinterpret_cast<const quint32*>(a.constScanLine(y));
        const auto* q = reinterpret_cast<const quint32*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            if (p[x] != q[x] && ++differing > ChangedPixels)
                return true;
    }
    return false;
}

// Watches the region until it has not changed for quietMs; the time (on clock) of
// the last change, or -1 when nothing changed before the timeout.
double WaitStable(const QElapsedTimer& clock, QImage& screen, int quietMs)
{
    double lastChange = -1;
    const qint64 start = clock.elapsed();
    for (;;) {
        const QImage now = Grab();
        const double at = clock.nsecsElapsed() / 1e6;
        if (Changed(now, screen)) {
            screen = now;
            lastChange = at;
        }
        const double since = at - (lastChange < 0 ? start : lastChange);
        if (lastChange >= 0 && since >= quietMs)
            return lastChange;
        if (clock.elapsed() - start > TimeoutMs)
            return -1;
        QThread::msleep(5);
    }
}

void XDo(const QStringList& arguments)
{
    QProcess::execute(QStringLiteral("xdotool"), arguments);
}

qint64 ResidentKb(qint64 pid, const char* key)
{
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).simplified().split(' ').value(0).toLongLong();
    return -1;
}

struct TRound {
    double First = -1, Last = -1;
    qint64 RssKb = -1;
};

// One program's round. cell: where to click, or (-1,-1) to read "CELL x y" from the
// program's output.
TRound RunRound(const QString& name, const QString& program, const QStringList& arguments, const QString& home,
                QPoint cell, const QString& shots, int round)
{
    TRound result;
    QDir().mkpath(home);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    QImage screen = Grab();
    QElapsedTimer clock;
    clock.start();
    p.start(program, arguments);
    if (!p.waitForStarted(10000)) {
        std::fprintf(stderr, "%s did not start\n", qPrintable(name));
        return result;
    }
    result.First = WaitStable(clock, screen, QuietStartMs);
    screen.save(QStringLiteral("%1/%2-%3-first.png").arg(shots, name).arg(round));
    if (cell.x() < 0) {
        p.waitForReadyRead(1000);
        const QList<QByteArray> parts = p.readAllStandardOutput().simplified().split(' ');
        cell = parts.value(0) == "CELL" ? QPoint(parts.value(1).toInt(), parts.value(2).toInt()) : QPoint(60, 80);
    }
    XDo({QStringLiteral("mousemove"), QString::number(cell.x()), QString::number(cell.y()), QStringLiteral("click"),
         QStringLiteral("1")});
    WaitStable(clock, screen, QuietClickMs);
    const double key = clock.nsecsElapsed() / 1e6;
    XDo({QStringLiteral("key"), QStringLiteral("ctrl+End")});
    const double last = WaitStable(clock, screen, QuietEndMs);
    result.Last = last < 0 ? -1 : last - key;
    screen.save(QStringLiteral("%1/%2-%3-last.png").arg(shots, name).arg(round));
    result.RssKb = ResidentKb(p.processId(), "VmRSS:");
    p.kill();
    p.waitForFinished(10000);
    return result;
}

double Median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? -1 : values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    try {
        const QStringList args = app.arguments();
        if (args.value(1) == QStringLiteral("--show"))
            return ShowOurs(app, args.value(2));
        const int rounds = qMax(1, args.value(1).toInt());
        const QString peer = QStandardPaths::findExecutable(QStringLiteral("sqlitebrowser"));
        if (peer.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) {
            std::fprintf(stderr, "sqlitebrowser and xdotool are needed (installed by hand for the benchmark)\n");
            return 1;
        }
        QTemporaryDir dir;
        dir.setAutoRemove(qEnvironmentVariableIsEmpty("QM_BENCH_KEEP"));
        const QString folder = dir.path();
        MakeTable(folder);
        const QString file = LocalTableFile::PathOf(folder, QStringLiteral("BIG"));
        const QString shots = folder + QStringLiteral("/shots");
        QDir().mkpath(shots);
        QList<double> oursFirst, oursLast, peerFirst, peerLast;
        qint64 oursRss = 0, peerRss = 0;
        for (int r = 1; r <= rounds; ++r) {
            const TRound ours = RunRound(QStringLiteral("ours"), app.applicationFilePath(),
                                         {QStringLiteral("--show"), folder}, folder + QStringLiteral("/home-ours%1").arg(r),
                                         QPoint(-1, -1), shots, r);
            // The peer, on a fresh home, places its window where ours is; its grid's
            // second row, NAME column, is at this point then.
            const TRound theirs = RunRound(QStringLiteral("peer"), peer,
                                           {QStringLiteral("-R"), QStringLiteral("-t"), QStringLiteral("BIG"), file,
                                            QStringLiteral("-geometry"), QStringLiteral("1000x700+0+0")},
                                           folder + QStringLiteral("/home-peer%1").arg(r), QPoint(162, 228), shots, r);
            std::printf("round %d: ours first %.0f ms, last %.0f ms, %lld kB; peer first %.0f ms, last %.0f ms, %lld kB\n",
                        r, ours.First, ours.Last, ours.RssKb, theirs.First, theirs.Last, theirs.RssKb);
            std::fflush(stdout);
            oursFirst << ours.First;
            oursLast << ours.Last;
            peerFirst << theirs.First;
            peerLast << theirs.Last;
            oursRss = qMax(oursRss, ours.RssKb);
            peerRss = qMax(peerRss, theirs.RssKb);
        }
        const double of = Median(oursFirst), ol = Median(oursLast), pf = Median(peerFirst), pl = Median(peerLast);
        if (of < 0 || ol < 0 || pf < 0 || pl < 0) {
            std::fprintf(stderr, "a program did not paint within the time limit\n");
            return 1;
        }
        std::printf("first painted rows: ours %.0f ms, peer %.0f ms, ratio %.2f\n", of, pf, of / pf);
        std::printf("last row after Ctrl+End: ours %.0f ms, peer %.0f ms, ratio %.2f\n", ol, pl, ol / pl);
        std::printf("resident memory: ours %lld kB, peer %lld kB, ratio %.2f\n", oursRss, peerRss,
                    double(oursRss) / double(peerRss));
        std::printf("screens: %s\n", qPrintable(shots));
        std::printf("ratio: %.2f\n", std::max(of / pf, ol / pl));
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
