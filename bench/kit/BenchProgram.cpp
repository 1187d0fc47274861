/*
 * Sets up a temporary program folder for a benchmark and turns its timings into printed figures.
 * Milliseconds go as a plain vector from TimeRuns or AlternateRounds to SpreadOf, which reduces
 * them to three numbers, and through SpreadText to standard output. Messages that pass the filter
 * go to standard error instead. TBenchProgram owns its folder, so the object must outlive whatever
 * uses the databases in it.
 */
#include "BenchProgram.h"
#include "core/common/constants/SharedConstants.h"
#include "core/common/db/TableCreation.h"
#include "platform/data/AliasRegistry.h"
#include "platform/data/Connection.h"
#include "platform/data/Table.h"
#include "platform/base/ProgramFolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>

TBenchProgram::TBenchProgram()
{
    // The variable belongs to the whole process, so a second TBenchProgram redirects it to its own
    // folder.
    qputenv("QM_PROGRAM_DIR", QFile::encodeName(FFolder.path()));
    ResetProgramFolder();
    const QString sysData = FFolder.filePath(QStringLiteral("SysData"));
    QDir().mkpath(sysData);
    TTable mapping;
    mapping.SetDatabaseName(sysData);
    mapping.SetTableName(SDatabaseTable);
    CreateTableFromSpec(&mapping, SDatabaseSpec, true);
}

QString TBenchProgram::AddSqliteDatabase(const QString& alias, const QString& name, const QStringList& statements)
{
    const QString file = FFolder.filePath(name);
    {
        // The block ends the handle and the query before removeDatabase, which Qt wants called
        // with nothing still using the connection.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("setup"));
        db.setDatabaseName(file);
        db.open();
        QSqlQuery q(db);
        for (const QString& sql : statements)
            q.exec(sql);
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("setup"));
    TConnectionParams params;
    params.Driver = QStringLiteral("SQLITE");
    params.Set(QStringLiteral("Path"), file);
    TAliasRegistry().Add(alias, params);
    return file;
}

namespace {

void QuietPlatform(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // Matches anywhere in the text and at any severity.
    if (message.contains(QLatin1String("propagateSizeHints")) || message.contains(QLatin1String("XDG_RUNTIME_DIR")))
        return;
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

} // namespace

void InstallQuietMessages()
{
    qInstallMessageHandler(QuietPlatform);
}

TSpread SpreadOf(std::vector<double> values)
{
    if (values.empty())
        return {};
    std::sort(values.begin(), values.end());
    // An even count takes the upper middle: 10, 20, 30, 40 gives index 2, so 30.
    return {values.front(), values[values.size() / 2], values.back()};
}

QString SpreadText(const TSpread& spread, int rounds, const char* unit)
{
    const QString u = QString::fromLatin1(unit);
    return QStringLiteral("median %1 %4 (min %2, max %3, %5 rounds)")
        .arg(spread.Median, 0, 'f', 1)
        .arg(spread.Min, 0, 'f', 1)
        .arg(spread.Max, 0, 'f', 1)
        .arg(u)
        .arg(rounds);
}

std::vector<double> TimeRuns(int runs, const std::function<void()>& run)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        run();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    return ms;
}

double TRounds::Ratio() const
{
    // Ours at 80 ms over a peer at 100 ms gives 0.80: below 1, ours is faster.
    return SpreadOf(Ours).Median / SpreadOf(Peer).Median;
}

TRounds AlternateRounds(int rounds, const std::function<double()>& ours, const std::function<double()>& peer)
{
    // These two results are dropped, so each function runs rounds + 1 times.
    ours();
    peer();
    TRounds r;
    for (int i = 0; i < rounds; ++i) {
        r.Ours.push_back(ours());
        r.Peer.push_back(peer());
    }
    return r;
}

void PrintSpread(const char* label, const std::vector<double>& ms, const char* unit)
{
    std::printf("%s: %s\n", label, qPrintable(SpreadText(SpreadOf(ms), int(ms.size()), unit)));
}

void PrintRounds(const TRounds& rounds, const char* oursLabel, const char* peerLabel)
{
    PrintSpread(oursLabel, rounds.Ours);
    PrintSpread(peerLabel, rounds.Peer);
    std::printf("ratio: %.2f\n", rounds.Ratio());
}

long PeakRssKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        // From "VmHWM:   10240 kB" this cuts the six-character key, trims the padding and takes
        // 10240. The mark never falls, so it includes setup done before the measured work.
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return 0;
}
