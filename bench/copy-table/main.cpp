// Pastes a 1,000,000-row local table (5 columns) into PostgreSQL with its rows, as
// the tree's Paste command does, and times psql's \copy of the same rows as CSV into
// a table of the same structure. Needs the test PostgreSQL (QM_TEST_PG_ENV, as
// tests/support/pg-fixture.sh start writes it) and QM_PROGRAM_DIR pointing at a writable
// program folder. The two take turns (after a round of each to warm up); each figure
// is printed with the spread of its rounds, the ratio of the medians last.
#include "BenchProgram.h"
#include "core/schema/tablecommands/PasteTable.h"
#include "platform/data/AliasRegistry.h"
#include "platform/data/Database.h"
#include "platform/data/LocalTableFile.h"
#include "platform/data/Table.h"
#include "platform/base/Exception.h"
#include "support/TestPg.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

namespace {
// Fill and WriteCsv both count from 1 to Rows and derive the columns from the counter, so a change
// to the row formula in one belongs in the other too.
constexpr int Rows = 1000000;
constexpr int Rounds = 3;

// Creates the table with its field and index definitions through LocalTableFile, then inserts the
// rows through a direct SQLite connection to the same file. None of this is timed.
void Fill(const QString& folder)
{
    TFieldDefs fields;
    fields.Add(QStringLiteral("ID"), ftInteger, 0, true);
    fields.Add(QStringLiteral("NAME"), ftString, 30);
    fields.Add(QStringLiteral("QTY"), ftInteger);
    fields.Add(QStringLiteral("PRICE"), ftFloat);
    fields.Add(QStringLiteral("DAY"), ftDate);
    TIndexDefs indexes;
    indexes.Add(QString(), QStringLiteral("ID"), ixPrimary);
    LocalTableFile::Create(folder, QStringLiteral("BIG"), fields, indexes);
    QSqlDatabase db = OpenSqliteFile(LocalTableFile::PathOf(folder, QStringLiteral("BIG")), false, QStringLiteral("表文件"));
    {
        // One transaction holds all the inserts; otherwise SQLite would commit each of the million
        // rows by itself. The inner scope destroys the query before CloseSqlite gets the
        // connection, so no statement is still using it.
        db.transaction();
        QSqlQuery q(db);
        q.prepare(QStringLiteral("INSERT INTO BIG VALUES (?,?,?,?,?)"));
        for (int i = 1; i <= Rows; ++i) {
            // Values bind by position, in the order of the fields above. Row 1001 gets QTY 1,
            // PRICE 125.125 and DAY 2020-01-02.
            q.addBindValue(i);
            q.addBindValue(QStringLiteral("名称%1").arg(i));
            q.addBindValue(i % 1000);
            q.addBindValue(i / 8.0);
            q.addBindValue(QDate(2020, 1, 1).addDays(i % 1000).toString(Qt::ISODate));
            q.exec();
        }
        db.commit();
    }
    CloseSqlite(db);
}

// The same rows as CSV, for psql.
QString WriteCsv(const QString& folder)
{
    const QString path = folder + QStringLiteral("/big.csv");
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    // The first arg fills both %1 places, so row 1 reads 1,名称1,1,0.125,2020-01-02.
    for (int i = 1; i <= Rows; ++i)
        f.write(QStringLiteral("%1,名称%1,%2,%3,%4\n").arg(i).arg(i % 1000).arg(i / 8.0).arg(QDate(2020, 1, 1).addDays(i % 1000).toString(Qt::ISODate)).toUtf8());
    // The file object closes as the function returns, which flushes the last buffered rows before
    // psql opens the path.
    return path;
}
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QString why;
    const auto pg = TTestPg::Read(&why);
    if (!pg) {
        std::fprintf(stderr, "PostgreSQL is not running: %s\n", qPrintable(why));
        return 1;
    }
    try {
        QTemporaryDir dir;
        TAliasRegistry reg;
        // PasteTable is given database names only, so the local folder and the server each need an
        // alias before the rounds begin.
        reg.AddStandardAlias(QStringLiteral("BENCHLOCAL"), dir.path());
        reg.Add(QStringLiteral("BENCHPG"), pg->AliasParams());
        TDatabase target;
        target.SetDatabaseName(QStringLiteral("BENCHPG"));
        target.Params << QStringLiteral("user name=") + pg->User << QStringLiteral("Password=") + pg->Password;
        target.Open();
        Session().OpenDatabase(QStringLiteral("BENCHLOCAL"));
        // A run that stopped early may have left these tables behind, and the CREATE TABLE below
        // would fail on an existing big_psql.
        QSqlQuery(target.Db()).exec(QStringLiteral("DROP TABLE IF EXISTS big"));
        QSqlQuery(target.Db()).exec(QStringLiteral("DROP TABLE IF EXISTS big_psql"));
        Fill(dir.path());
        const QString csv = WriteCsv(dir.path());

        QSqlQuery(target.Db()).exec(QStringLiteral("CREATE TABLE big_psql (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(30), QTY INTEGER, PRICE DOUBLE PRECISION, DAY DATE)"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // psql takes the password from its environment, so it does not stop to prompt for it
        // during a wait that has no time limit.
        env.insert(QStringLiteral("PGPASSWORD"), pg->Password);
        qint64 pasted = 0;
        // Only the PasteTable call is timed. The name it returns serves to count the rows and then
        // to drop the table, so each round pastes into a database without the previous copy.
        const auto ours = [&] {
            QElapsedTimer timer;
            timer.start();
            const QString table = PasteTable({QStringLiteral("BENCHLOCAL"), QStringLiteral("BIG.db")}, QStringLiteral("BENCHPG"), true);
            const double ms = double(timer.nsecsElapsed()) / 1e6;
            QSqlQuery count(target.Db());
            count.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table));
            count.next();
            // Each round overwrites the count, so the figure printed at the end is that of the
            // last paste.
            pasted = count.value(0).toLongLong();
            QSqlQuery(target.Db()).exec(QStringLiteral("DROP TABLE %1").arg(table));
            return ms;
        };
        // The table is emptied before the timer starts. The CSV holds the same IDs every round,
        // and a second copy would break the primary key.
        const auto peer = [&] {
            QSqlQuery(target.Db()).exec(QStringLiteral("TRUNCATE big_psql"));
            QProcess psql;
            psql.setProcessEnvironment(env);
            QElapsedTimer timer;
            timer.start();
            // The measured time includes starting the psql process and its connection to the
            // server, while our side pastes from within this running program.
            psql.start(QStringLiteral("psql"), {QStringLiteral("-h"), pg->Host, QStringLiteral("-p"), QString::number(pg->Port),
                                                QStringLiteral("-U"), pg->User, QStringLiteral("-d"), pg->Database, QStringLiteral("-c"),
                                                QStringLiteral("\\copy big_psql FROM '%1' WITH (FORMAT csv)").arg(csv)});
            psql.waitForFinished(-1);
            const double ms = double(timer.nsecsElapsed()) / 1e6;
            // A failed copy ends the program, since its short time would otherwise count as a
            // valid round.
            if (psql.exitCode() != 0) {
                std::fprintf(stderr, "psql failed: %s\n", psql.readAllStandardError().constData());
                std::exit(1);
            }
            return ms;
        };
        const TRounds rounds = AlternateRounds(Rounds, ours, peer);
        std::printf("rows pasted: %lld\n", pasted);
        PrintRounds(rounds, "paste with rows", "psql \\copy");
        // The server's database outlives this program, unlike the temporary folder, so the peer's
        // table is dropped by hand; the pasted ones went after each round.
        QSqlQuery(target.Db()).exec(QStringLiteral("DROP TABLE big_psql"));
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
