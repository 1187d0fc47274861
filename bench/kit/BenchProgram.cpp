#include "BenchProgram.h"
#include "core/common/constants/SharedConstants.h"
#include "core/common/db/TableCreation.h"
#include "platform/data/AliasRegistry.h"
#include "platform/data/Connection.h"
#include "platform/data/Table.h"
#include "platform/base/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>

TBenchProgram::TBenchProgram()
{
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
    if (message.contains(QLatin1String("propagateSizeHints")) || message.contains(QLatin1String("XDG_RUNTIME_DIR")))
        return;
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

} // namespace

void InstallQuietMessages()
{
    qInstallMessageHandler(QuietPlatform);
}

double Median(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

TMedians MedianRounds(int rounds, const std::function<double()>& ours, const std::function<double()>& peer)
{
    ours();
    peer();
    std::vector<double> o, p;
    for (int i = 0; i < rounds; ++i) {
        o.push_back(ours());
        p.push_back(peer());
    }
    return {Median(o), Median(p)};
}

void PrintMedians(const TMedians& medians, const char* oursLabel, const char* peerLabel)
{
    std::printf("%s: %.1f ms\n", oursLabel, medians.Ours);
    std::printf("%s: %.1f ms\n", peerLabel, medians.Peer);
    std::printf("ratio: %.2f\n", medians.Ours / medians.Peer);
}

long PeakRssKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return 0;
}
