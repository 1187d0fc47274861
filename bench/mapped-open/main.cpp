// Makes a 200,000-row local table with a 50-entry code table and QM__FIELD rows
// (labels, a code list, a highlight condition), then times, side by side:
// (a) OpenQuery without mappings and reading every row's display texts,
// (b) the same with mappings, (c) the sqlite3 shell printing every row of the file.
// The three take turns; each figure is printed with the spread of its runs, then the
// cost of the mappings as a ratio of medians (goal: under 1.10) and, on the last
// line, mapped reading against the shell (goal: under 2).
#include "BenchProgram.h"
#include "BigTable.h"
#include "core/common/constants/SharedConstants.h"
#include "core/common/db/ConnectDatabase.h"
#include "core/common/db/DataSetFactory.h"
#include "core/common/db/TableCreation.h"
#include "platform/data/AliasRegistry.h"
#include "platform/data/Connection.h"
#include "platform/data/Database.h"
#include "platform/data/Field.h"
#include "platform/data/LocalTableFile.h"
#include "platform/data/Table.h"
#include "platform/base/Exception.h"
#include "platform/base/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <memory>

namespace {
constexpr int Rows = 200000;
constexpr int Runs = 5;

void Exec(const QString& file, const QString& sql)
{
    QSqlDatabase db = OpenSqliteFile(file, false, QStringLiteral("表文件"));
    {
        QSqlQuery q(db);
        if (!q.exec(sql))
            throw Exception(QStringLiteral("bench set-up failed: ") + sql);
        q.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
    CloseSqlite(db);
}

// Opens the table through the layer and reads the display text of every cell.
qint64 ReadAll(bool mapped)
{
    std::unique_ptr<TDataSet> ds(OpenQuery(QStringLiteral("BENCH"), QStringLiteral("select * from EMP"), nullptr, nullptr,
                                           false, false, mapped, false, nullptr));
    qint64 chars = 0;
    const QList<TField*> fields = ds->FieldList();
    for (ds->First(); !ds->Eof(); ds->Next()) {
        for (TField* f : fields)
            chars += f->DisplayText().size();
    }
    return chars;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString sqlite3 = Sqlite3Shell();
    if (sqlite3.isEmpty())
        return 1;
    try {
        QTemporaryDir program;
        qputenv("QM_PROGRAM_DIR", QFile::encodeName(program.path()));
        ResetProgramFolder();
        const QString sysData = program.filePath(QStringLiteral("SysData"));
        const QString data = program.filePath(QStringLiteral("data"));
        QDir().mkpath(sysData);
        QDir().mkpath(data);
        {
            TTable mapping;
            mapping.SetDatabaseName(sysData);
            mapping.SetTableName(SDatabaseTable);
            CreateTableFromSpec(&mapping, SDatabaseSpec, true);
        }
        TAliasRegistry().AddStandardAlias(QStringLiteral("BENCH"), data);
        if (!ConnectDatabase(QStringLiteral("BENCH")))
            return 1;
        {
            TTable emp;
            emp.SetDatabaseName(QStringLiteral("BENCH"));
            emp.SetTableName(QStringLiteral("EMP"));
            CreateTableFromSpec(&emp, QStringLiteral("ID,NAME,CODE,AMOUNT,NOTE|3,1,2,6,1|,40,,,20|1,0,0,0,0|||"), false);
            TTable codes;
            codes.SetDatabaseName(QStringLiteral("BENCH"));
            codes.SetTableName(QStringLiteral("CODES"));
            CreateTableFromSpec(&codes, QStringLiteral("C,T|2,1|,20|0,0|||"), false);
        }
        const QString empFile = LocalTableFile::PathOf(data, QStringLiteral("EMP"));
        Exec(empFile, QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < %1) "
                                     "INSERT INTO EMP SELECT x, '名称 ' || x, x % 50, x * 1.5 - 1000, '备注 ' || x FROM c").arg(Rows));
        Exec(LocalTableFile::PathOf(data, QStringLiteral("CODES")),
             QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 0 UNION ALL SELECT x + 1 FROM c WHERE x < 49) "
                            "INSERT INTO CODES SELECT x, '类别' || x FROM c"));
        Exec(LocalTableFile::PathOf(data, SFieldTable), QStringLiteral(
            "INSERT INTO QM__FIELD (A1, A2, A3, A5, A12, A13, A14, A15, A16) VALUES "
            "('EMP.db', 'ID', '编号', 8, NULL, 0, NULL, 1, 1), "
            "('EMP.db', 'NAME', '姓名', 20, NULL, 0, NULL, 1, 2), "
            "('EMP.db', 'CODE', '类别', 10, NULL, 0, 'select C, T from CODES', 1, 3), "
            "('EMP.db', 'AMOUNT', '金额', 12, '>=100;<0', 255, NULL, 1, 4), "
            "('*', 'NOTE', '备注', 20, NULL, 0, NULL, 1, 5)"));

        const qint64 plainChars = ReadAll(false);
        const qint64 mappedChars = ReadAll(true);
        if (plainChars <= 0 || mappedChars <= 0)
            return 2;
        // The three take turns, so that the load of the machine meets them alike.
        std::vector<double> plain, mapped, shell;
        for (int run = 0; run < Runs; ++run) {
            plain.push_back(TimeRuns(1, [] { ReadAll(false); }).front());
            mapped.push_back(TimeRuns(1, [] { ReadAll(true); }).front());
            shell.push_back(TimeRuns(1, [&] {
                QProcess p;
                p.setStandardOutputFile(QProcess::nullDevice());
                p.start(sqlite3, {empFile, QStringLiteral("SELECT * FROM EMP")});
                if (!p.waitForFinished(600000) || p.exitCode() != 0)
                    std::exit(1);
            }).front());
        }
        std::printf("rows: %d\n", Rows);
        PrintSpread("without mappings", plain);
        PrintSpread("with mappings", mapped);
        PrintSpread("sqlite3 shell", shell);
        std::printf("mapping cost: %.3f\n", SpreadOf(mapped).Median / SpreadOf(plain).Median);
        std::printf("ratio: %.3f\n", SpreadOf(mapped).Median / SpreadOf(shell).Median);
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
