/*
 * Builds the table BIG with predictable rows, either directly or through a cache of filled files.
 * PutBigTable first creates the empty table, because its schema and fill statement together name
 * the cached file; then it swaps in that file, or fills the table and keeps a copy. MakeBigTable
 * fills afresh and leaves the cache alone.
 */
#include "BigTable.h"
#include "platform/data/Connection.h"
#include "platform/data/LocalTableFile.h"
#include "platform/base/Exception.h"

#include "BenchProgram.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QUuid>
#include <cstdio>

namespace {

QString FillSql(int rows)
{
    // Counts x from 1 up to the row count: 3 rows get AMOUNT 1.5, 3 and 4.5. The first SELECT is
    // unconditional, so a count of 0 still inserts one row. Values go in by position and must
    // follow the field order in CreateBigTable.
    return QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < %1) "
                          "INSERT INTO BIG SELECT x, '名称 ' || x, x * 1.5, '2024-01-01 10:00:00', "
                          "'备注 ' || x FROM c")
        .arg(rows);
}

// Makes the empty table; gives what names its filled form: the schema the engine
// made and the statement that fills it.
QByteArray CreateBigTable(const QString& folder, int rows)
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
    QByteArray shape = FillSql(rows).toUtf8();
    {
        // The fixed order keeps the text, and so the cache name, the same for the same schema.
        QSqlQuery q(db);
        q.exec(QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY type, name"));
        while (q.next())
            shape += '\n' + q.value(0).toByteArray() + ' ' + q.value(1).toByteArray() + ' ' + q.value(2).toByteArray();
    }
    CloseSqlite(db);
    return shape;
}

void FillBigTable(const QString& folder, int rows)
{
    QSqlDatabase db = OpenSqliteFile(LocalTableFile::PathOf(folder, QStringLiteral("BIG")), false, QStringLiteral("表文件"));
    {
        QSqlQuery q(db);
        if (!q.exec(FillSql(rows)))
            throw Exception(QStringLiteral("cannot fill the table"));
        // Moves pages still in a write-ahead log into the main file, since CopyWhole copies that
        // file alone.
        q.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
    CloseSqlite(db);
}

// Copies a file under a name of its own beside the target first, so that the
// target is either missing or whole, also for a second benchmark copying the same.
void CopyWhole(const QString& from, const QString& to)
{
    const QString work = to + QStringLiteral(".part-") + QUuid::createUuid().toString(QUuid::Id128);
    // QFile::rename does not overwrite, so when another process got there first it fails, and the
    // target already present is accepted.
    if (!QFile::copy(from, work) || !QFile::rename(work, to)) {
        QFile::remove(work);
        if (!QFile::exists(to))
            throw Exception(QStringLiteral("cannot copy %1 to %2").arg(from, to));
    }
}

} // namespace

void MakeBigTable(const QString& folder, int rows)
{
    CreateBigTable(folder, rows);
    FillBigTable(folder, rows);
}

void PutBigTable(const QString& folder, int rows)
{
    const QByteArray shape = CreateBigTable(folder, rows);
    QString cache = qEnvironmentVariable("QM_BENCH_CACHE");
    if (cache.isEmpty())
        cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/quillmere-bench");
    QDir().mkpath(cache);
    // 16 hex digits of the hash go into the name, so a changed schema or fill statement misses the
    // old file.
    const QString kept = QDir(cache).filePath(QStringLiteral("BIG-%1-%2.db")
        .arg(rows).arg(QString::fromLatin1(QCryptographicHash::hash(shape, QCryptographicHash::Sha1).toHex().left(16))));
    const QString file = LocalTableFile::PathOf(folder, QStringLiteral("BIG"));
    if (QFile::exists(kept)) {
        // The empty table has to go first: CopyWhole would otherwise find it in place and accept
        // it as the result.
        QFile::remove(file);
        CopyWhole(kept, file);
        return;
    }
    std::fprintf(stderr, "making the %d-row table once, kept in %s\n", rows, qPrintable(kept));
    // Filling happens outside the cache, so a failed fill leaves nothing under the kept name.
    FillBigTable(folder, rows);
    CopyWhole(file, kept);
}

QString Sqlite3Shell()
{
    // Searches PATH; callers get an empty string when nothing is found.
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (shell.isEmpty())
        std::fprintf(stderr, "the sqlite3 shell is not installed\n");
    return shell;
}
