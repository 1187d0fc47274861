// Pastes a 1,000,000-row local table (5 columns) into PostgreSQL with its rows, as
// the tree's Paste command does, and times psql's \copy of the same rows as CSV into
// a table of the same structure. Needs the test PostgreSQL (QM_TEST_PG_ENV, as
// tests/support/pg-fixture.sh start writes it) and QM_PROGRAM_DIR pointing at a writable
// program folder. The last line is the ratio of our time to psql's.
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
constexpr int Rows = 1000000;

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
        db.transaction();
        QSqlQuery q(db);
        q.prepare(QStringLiteral("INSERT INTO BIG VALUES (?,?,?,?,?)"));
        for (int i = 1; i <= Rows; ++i) {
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
    for (int i = 1; i <= Rows; ++i)
        f.write(QStringLiteral("%1,名称%1,%2,%3,%4\n").arg(i).arg(i % 1000).arg(i / 8.0).arg(QDate(2020, 1, 1).addDays(i % 1000).toString(Qt::ISODate)).toUtf8());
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
        reg.AddStandardAlias(QStringLiteral("BENCHLOCAL"), dir.path());
        reg.Add(QStringLiteral("BENCHPG"), pg->AliasParams());
        TDatabase target;
        target.SetDatabaseName(QStringLiteral("BENCHPG"));
        target.Params << QStringLiteral("user name=") + pg->User << QStringLiteral("Password=") + pg->Password;
        target.Open();
        Session().OpenDatabase(QStringLiteral("BENCHLOCAL"));
        QSqlQuery(target.Db()).exec(QStringLiteral("DROP TABLE IF EXISTS big"));
        QSqlQuery(target.Db()).exec(QStringLiteral("DROP TABLE IF EXISTS big_psql"));
        Fill(dir.path());
        const QString csv = WriteCsv(dir.path());

        QElapsedTimer ours;
        ours.start();
        PasteTable({QStringLiteral("BENCHLOCAL"), QStringLiteral("BIG.db")}, QStringLiteral("BENCHPG"), true);
        const double oursMs = ours.nsecsElapsed() / 1e6;

        QSqlQuery(target.Db()).exec(QStringLiteral("CREATE TABLE big_psql (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(30), QTY INTEGER, PRICE DOUBLE PRECISION, DAY DATE)"));
        QProcess psql;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PGPASSWORD"), pg->Password);
        psql.setProcessEnvironment(env);
        QElapsedTimer peer;
        peer.start();
        psql.start(QStringLiteral("psql"), {QStringLiteral("-h"), pg->Host, QStringLiteral("-p"), QString::number(pg->Port),
                                            QStringLiteral("-U"), pg->User, QStringLiteral("-d"), pg->Database, QStringLiteral("-c"),
                                            QStringLiteral("\\copy big_psql FROM '%1' WITH (FORMAT csv)").arg(csv)});
        psql.waitForFinished(-1);
        const double peerMs = peer.nsecsElapsed() / 1e6;
        if (psql.exitCode() != 0) {
            std::fprintf(stderr, "psql failed: %s\n", psql.readAllStandardError().constData());
            return 1;
        }
        QSqlQuery count(target.Db());
        count.exec(QStringLiteral("SELECT COUNT(*) FROM big"));
        count.next();
        std::printf("rows pasted: %lld\n", count.value(0).toLongLong());
        std::printf("paste with rows: %.0f ms\npsql \\copy:      %.0f ms\n", oursMs, peerMs);
        std::printf("ratio: %.2f\n", oursMs / peerMs);
        QSqlQuery(target.Db()).exec(QStringLiteral("DROP TABLE big"));
        QSqlQuery(target.Db()).exec(QStringLiteral("DROP TABLE big_psql"));
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
