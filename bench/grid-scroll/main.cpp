// A 1,000,000-row local table in the data grid frame against sqlitebrowser on the
// same file, both started as programs of their own on one X display (Xvfb, see
// run.sh) and watched the same way, from outside, on the screen:
//  - first rows: from the start of the program until its grid's data area shows text
//    and no placeholder cells (the peer paints "loading..." cells in pink first);
//  - last row: after a click into a cell and the screen settling, Ctrl+End (xdotool),
//    until the data area has changed and again shows text and no placeholders;
//  - resident memory of the program once the screen has settled after that.
// A modal question of the peer that blocks the run ("the database is busy") is
// answered No (go on waiting) when it holds things up; the time it takes counts.
// Each figure is printed with the spread of its rounds, the programs taking turns.
// Screens of each phase are kept for a look. The last line is the worse of the two
// time ratios of medians.
// Started with --show FOLDER MODE the program is our side (OursWindows.h): the bare
// frame, the database browser, or the snapshot browser (MODE "snapshot", which
// times the opening only: its last line is the first-rows ratio).
#include "BenchProgram.h"
#include "BigTable.h"
#include "OursWindows.h"
#include "platform/data/LocalTableFile.h"
#include "platform/data/Table.h"
#include "platform/base/Exception.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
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
// A data area with rows holds at least this much text; placeholders are this pink.
constexpr int InkPixels = 150;
constexpr quint32 Placeholder = 0xFFFFC8C8;
// How long a phase waits before it looks for a modal question of the peer.
constexpr int QuestionAfterMs = 4000;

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

// The data area shows rows: enough text and no placeholder cells.
bool RowsShown(const QImage& screen, const QRect& area)
{
    // Text is dark on a light ground; the black root window holds no rows.
    int ink = 0, light = 0;
    const QRect r = area.intersected(screen.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const auto* p = reinterpret_cast<const quint32*>(screen.constScanLine(y));
        for (int x = r.left(); x <= r.right(); ++x) {
            if (p[x] == Placeholder)
                return false;
            if (qRed(p[x]) < 100 && qGreen(p[x]) < 100 && qBlue(p[x]) < 100)
                ++ink;
            else if (qRed(p[x]) > 200 && qGreen(p[x]) > 200 && qBlue(p[x]) > 200)
                ++light;
        }
    }
    return ink >= InkPixels && light > r.width() * r.height() / 2;
}

bool AreaChanged(const QImage& a, const QImage& b, const QRect& area)
{
    return Changed(a.copy(area), b.copy(area));
}

// Answers a modal question of the program's, when one is up, with Escape (No).
bool AnswerQuestion(qint64 pid)
{
    QProcess search;
    search.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                            QStringLiteral("--pid"), QString::number(pid)});
    search.waitForFinished(5000);
    const QList<QByteArray> windows = search.readAllStandardOutput().simplified().split(' ');
    for (const QByteArray& id : windows) {
        QProcess name;
        name.start(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), QString::fromLatin1(id)});
        name.waitForFinished(5000);
        // The main window's title names the file; a question's does not.
        const QByteArray title = name.readAllStandardOutput().trimmed();
        if (id.isEmpty() || title.contains(".db") || title.isEmpty())
            continue;
        QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QString::fromLatin1(id)});
        QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
        return true;
    }
    return false;
}

// Watches until the data area shows rows (and, with `before`, differs from it); the
// time on clock, or -1 at the timeout or when the program ended. Questions of the
// program are answered.
double WaitRows(const QElapsedTimer& clock, QImage& screen, const QRect& area, const QImage* before,
                const QProcess& program, int& questions)
{
    const qint64 start = clock.elapsed();
    qint64 lastQuestionCheck = start;
    for (;;) {
        screen = Grab();
        const double at = clock.nsecsElapsed() / 1e6;
        if (RowsShown(screen, area) && (!before || AreaChanged(screen, *before, area)))
            return at;
        if (clock.elapsed() - lastQuestionCheck > QuestionAfterMs) {
            lastQuestionCheck = clock.elapsed();
            questions += AnswerQuestion(program.processId()) ? 1 : 0;
        }
        if (clock.elapsed() - start > TimeoutMs || program.state() == QProcess::NotRunning)
            return -1;
        QThread::msleep(2);
    }
}

// Watches the region until it has not changed for quietMs (a screen that is already
// still counts from the start), keeping the last screen in `screen`.
void WaitStable(const QElapsedTimer& clock, QImage& screen, int quietMs)
{
    const qint64 start = clock.elapsed();
    qint64 lastChange = start;
    while (clock.elapsed() - lastChange < quietMs && clock.elapsed() - start < TimeoutMs) {
        QThread::msleep(5);
        const QImage now = Grab();
        if (Changed(now, screen)) {
            screen = now;
            lastChange = clock.elapsed();
        }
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
    int Questions = 0;
};

// One program's round. cell and area: where to click and where its data area is, or
// empty to read "CELL x y GRID x y w h" from the program's output.
TRound RunRound(const QString& name, const QString& program, const QStringList& arguments, const QString& home,
                QPoint cell, QRect area, const QString& shots, int round)
{
    TRound result;
    QDir().mkpath(home);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    // Temporary files too: what a killed program leaves goes with the benchmark's
    // folder, and no round finds its names taken by an earlier one.
    QDir().mkpath(home + QStringLiteral("/tmp"));
    env.insert(QStringLiteral("TMPDIR"), home + QStringLiteral("/tmp"));
    QProcess p;
    p.setProcessEnvironment(env);
    // The root window is black (Xvfb -br): what the last program left is gone, so no
    // rows can be seen before this program paints its own.
    QImage screen = Grab();
    for (int i = 0; i < 100 && RowsShown(screen, area.isEmpty() ? Region : area); ++i) {
        QThread::msleep(50);
        screen = Grab();
    }
    QElapsedTimer clock;
    clock.start();
    p.start(program, arguments);
    if (!p.waitForStarted(10000)) {
        std::fprintf(stderr, "%s did not start\n", qPrintable(name));
        return result;
    }
    if (area.isEmpty()) {
        // Ours says where its grid is once it is shown; the area is the screen's
        // until then, which holds no rows before our window is painted.
        p.waitForReadyRead(TimeoutMs);
        const QList<QByteArray> parts = p.readAllStandardOutput().simplified().split(' ');
        if (parts.value(0) == "CELL" && parts.value(3) == "GRID") {
            cell = QPoint(parts.value(1).toInt(), parts.value(2).toInt());
            area = QRect(parts.value(4).toInt(), parts.value(5).toInt(), parts.value(6).toInt(),
                         parts.value(7).toInt());
        } else {
            // It ended or failed before showing its grid: what it said is the reason.
            p.waitForFinished(1000);
            std::fprintf(stderr, "%s showed no grid: %s\n", qPrintable(name), p.readAllStandardError().constData());
            return result;
        }
    }
    const qint64 pid = p.processId();
    result.First = WaitRows(clock, screen, area, nullptr, p, result.Questions);
    screen.save(QStringLiteral("%1/%2-%3-rows.png").arg(shots, name).arg(round));
    WaitStable(clock, screen, QuietStartMs);
    result.Questions += AnswerQuestion(pid) ? 1 : 0;
    WaitStable(clock, screen, QuietClickMs);
    screen.save(QStringLiteral("%1/%2-%3-first.png").arg(shots, name).arg(round));
    XDo({QStringLiteral("mousemove"), QString::number(cell.x()), QString::number(cell.y()), QStringLiteral("click"),
         QStringLiteral("1")});
    WaitStable(clock, screen, QuietClickMs);
    if (AnswerQuestion(pid)) {
        ++result.Questions;
        WaitStable(clock, screen, QuietStartMs);
        XDo({QStringLiteral("mousemove"), QString::number(cell.x()), QString::number(cell.y()), QStringLiteral("click"),
             QStringLiteral("1")});
        WaitStable(clock, screen, QuietClickMs);
    }
    const QImage before = screen;
    const double key = clock.nsecsElapsed() / 1e6;
    XDo({QStringLiteral("key"), QStringLiteral("ctrl+End")});
    const double last = WaitRows(clock, screen, area, &before, p, result.Questions);
    result.Last = last < 0 ? -1 : last - key;
    WaitStable(clock, screen, QuietEndMs);
    screen.save(QStringLiteral("%1/%2-%3-last.png").arg(shots, name).arg(round));
    result.RssKb = ResidentKb(pid, "VmRSS:");
    p.kill();
    p.waitForFinished(10000);
    return result;
}

// Saving the table as a snapshot (our program's save, a process of its own each
// round) against the sqlite3 shell's ".backup" of the same file, taking turns: time
// and peak resident size of each. The last of our saves stays for the opening rounds.
bool SaveRounds(const QString& self, const QString& folder, int rounds)
{
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    const QString time = QStandardPaths::findExecutable(QStringLiteral("time"), {QStringLiteral("/usr/bin")});
    if (shell.isEmpty() || time.isEmpty()) {
        std::fprintf(stderr, "sqlite3 and /usr/bin/time are needed (run.sh installs them)\n");
        return false;
    }
    const QString file = LocalTableFile::PathOf(folder, QStringLiteral("BIG"));
    const QString copy = folder + QStringLiteral("/backup.db");
    std::vector<double> ours, peer, oursPeak, peerPeak;
    for (int r = 0; r < rounds; ++r) {
        QProcess save;
        save.start(self, {QStringLiteral("--save"), folder});
        if (!save.waitForFinished(600000) || save.exitCode() != 0) {
            std::fprintf(stderr, "the save failed: %s\n", save.readAllStandardError().constData());
            return false;
        }
        const QByteArray out = save.readAllStandardOutput();
        const QList<QByteArray> saved = out.mid(out.indexOf("SAVED ")).split('\n').value(0).split(' ');
        ours.push_back(saved.value(1).toDouble());
        oursPeak.push_back(saved.value(2).toDouble() / 1024);

        QFile::remove(copy);
        QProcess backup;
        QElapsedTimer timer;
        timer.start();
        backup.start(time, {QStringLiteral("-f"), QStringLiteral("PEAK %M"), shell, file, QStringLiteral(".backup '%1'").arg(copy)});
        if (!backup.waitForFinished(600000) || backup.exitCode() != 0)
            return false;
        peer.push_back(double(timer.nsecsElapsed()) / 1e6);
        const QByteArray err = backup.readAllStandardError();
        peerPeak.push_back(err.mid(err.lastIndexOf("PEAK ") + 5).trimmed().toDouble() / 1024);
    }
    const qint64 size = QFileInfo(file).size();
    std::printf("save as a snapshot (%lld MB table file): ratio %.2f\n", size >> 20,
                SpreadOf(ours).Median / SpreadOf(peer).Median);
    PrintSpread("  ours, time", ours);
    PrintSpread("  sqlite3 .backup, time", peer);
    PrintSpread("  ours, peak resident", oursPeak, "MB");
    PrintSpread("  sqlite3 .backup, peak resident", peerPeak, "MB");
    std::fflush(stdout);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    try {
        const QStringList args = app.arguments();
        if (args.value(1) == QStringLiteral("--show"))
            return ShowOurs(app, args.value(2), args.value(3));
        if (args.value(1) == QStringLiteral("--save"))
            return SaveSnapshot(args.value(2));
        const int rounds = qMax(1, args.value(1).toInt());
        const QString mode = args.value(2, QStringLiteral("grid"));
        const QString peer = QStandardPaths::findExecutable(QStringLiteral("sqlitebrowser"));
        if (peer.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) {
            std::fprintf(stderr, "sqlitebrowser and xdotool are needed (installed by hand for the benchmark)\n");
            return 1;
        }
        QTemporaryDir dir;
        dir.setAutoRemove(qEnvironmentVariableIsEmpty("QM_BENCH_KEEP"));
        const QString folder = dir.path();
        MakeBigTable(folder, Rows);
        if (mode == u"snapshot" && !SaveRounds(app.applicationFilePath(), folder, rounds))
            return 1;
        if (mode == u"dbexplore")
            UseProgramFolder(folder);
        const QString file = LocalTableFile::PathOf(folder, QStringLiteral("BIG"));
        const QString shots = folder + QStringLiteral("/shots");
        QDir().mkpath(shots);
        std::vector<double> oursFirst, oursLast, peerFirst, peerLast;
        qint64 oursRss = 0, peerRss = 0;
        for (int r = 1; r <= rounds; ++r) {
            const TRound ours = RunRound(QStringLiteral("ours"), app.applicationFilePath(),
                                         {QStringLiteral("--show"), folder, mode}, folder + QStringLiteral("/home-ours%1").arg(r),
                                         QPoint(), QRect(), shots, r);
            // The peer, on a fresh home, places its window where ours is; its grid's
            // second row, NAME column, is at this point then, and its data area (left
            // of where its docks and questions sit) here.
            const TRound theirs = RunRound(QStringLiteral("peer"), peer,
                                           {QStringLiteral("-R"), QStringLiteral("-t"), QStringLiteral("BIG"), file,
                                            QStringLiteral("-geometry"), QStringLiteral("1000x700+0+0")},
                                           folder + QStringLiteral("/home-peer%1").arg(r), QPoint(162, 228),
                                           QRect(84, 190, 370, 460), shots, r);
            std::printf("round %d: ours first %.0f ms, last %.0f ms, %lld kB; peer first %.0f ms, last %.0f ms, %lld kB, "
                        "%d questions answered\n",
                        r, ours.First, ours.Last, ours.RssKb, theirs.First, theirs.Last, theirs.RssKb, theirs.Questions);
            std::fflush(stdout);
            if (ours.First < 0 || ours.Last < 0 || theirs.First < 0 || theirs.Last < 0) {
                std::fprintf(stderr, "a program did not paint within the time limit (QM_BENCH_KEEP=1 keeps the screens in %s)\n",
                             qPrintable(shots));
                return 1;
            }
            oursFirst.push_back(ours.First);
            oursLast.push_back(ours.Last);
            peerFirst.push_back(theirs.First);
            peerLast.push_back(theirs.Last);
            oursRss = qMax(oursRss, ours.RssKb);
            peerRss = qMax(peerRss, theirs.RssKb);
        }
        const double of = SpreadOf(oursFirst).Median, ol = SpreadOf(oursLast).Median;
        const double pf = SpreadOf(peerFirst).Median, pl = SpreadOf(peerLast).Median;
        std::printf("first painted rows: ratio %.2f\n", of / pf);
        PrintSpread("  ours", oursFirst);
        PrintSpread("  peer", peerFirst);
        if (mode != u"snapshot") {
            std::printf("last row after Ctrl+End: ratio %.2f\n", ol / pl);
            PrintSpread("  ours", oursLast);
            PrintSpread("  peer", peerLast);
        }
        std::printf("resident memory: ours %lld kB, peer %lld kB, ratio %.2f\n", oursRss, peerRss,
                    double(oursRss) / double(peerRss));
        std::printf("screens: %s\n", qPrintable(shots));
        std::printf("ratio: %.2f\n", mode == u"snapshot" ? of / pf : std::max(of / pf, ol / pl));
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
