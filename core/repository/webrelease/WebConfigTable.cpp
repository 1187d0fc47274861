/*
 * Reads and writes one record of a SQLite table whose columns are found by position, so their
 * names may differ from file to file. Both directions use FirstColumns to check the table's shape
 * and to get names fit for SQL. A write looks for the lowest rowid, updates that row or inserts
 * one, commits, checkpoints and then narrows the file's permissions.
 */
#include "core/repository/webrelease/WebConfigTable.h"
#include "platform/data/LocalTableFile.h"
#include "platform/data/TableFileWrite.h"
#include "platform/base/Exception.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// The table's first four columns, by position.
QStringList FirstColumns(QSqlDatabase& db, const QString& path)
{
    // QSqlDatabase::record gives an empty record for a table that does not exist, so the count
    // refuses that case too.
    const QSqlRecord record = db.record(WebConfigTableName);
    if (record.count() < 4)
        throw Exception(QStringLiteral("表文件 [%1] 不是有效的Web配置表.").arg(path));
    QStringList columns;
    // Doubling inner quotes keeps an odd name one identifier: a"b becomes "a""b".
    for (int i = 0; i < 4; ++i)
        columns << QLatin1Char('"') + record.fieldName(i).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    return columns;
}

void Exec(QSqlQuery& query, const QString& path)
{
    if (!query.exec())
        throw Exception(QStringLiteral("写入表文件 [%1] 失败: %2").arg(path, query.lastError().text()));
}

void OwnerOnly(const QString& path)
{
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace

void WriteWebConfig(const QString& folder, const TWebConfig& config)
{
    const QString path = LocalTableFile::PathOf(folder, WebConfigTableName);
    LocalTableFile::Open(folder, WebConfigTableName);  // raises the table's own message when it is none
    TTableFileWrite write(folder, WebConfigTableName);
    const QStringList columns = FirstColumns(write.Db(), path);
    const QString table = QLatin1Char('"') + WebConfigTableName + QLatin1Char('"');
    QSqlQuery first(write.Db());
    first.prepare(QStringLiteral("select rowid from %1 order by rowid limit 1").arg(table));
    Exec(first, path);
    const QVariantList values{config.Alias, config.UserName, config.Password, config.ProgramFolder};
    QSqlQuery change(write.Db());
    if (first.next()) {
        const qint64 rowid = first.value(0).toLongLong();
        // The rowid is read before finish, which ends the select so that no read cursor stays open
        // during the change and the commit.
        first.finish();
        QStringList sets;
        for (const QString& column : columns)
            sets << column + QStringLiteral("=?");
        change.prepare(QStringLiteral("update %1 set %2 where rowid=%3").arg(table, sets.join(QLatin1Char(','))).arg(rowid));
    } else {
        first.finish();
        change.prepare(QStringLiteral("insert into %1 (%2) values (?,?,?,?)").arg(table, columns.join(QLatin1Char(','))));
    }
    // Values bind by position, so this list and the columns must keep the same order.
    for (const QVariant& value : values)
        change.addBindValue(value.toString());
    Exec(change, path);
    change.finish();
    write.Commit();
    // This has to follow the commit: CopyFolder skips "-wal" files, so rows still in the
    // write-ahead log would be absent from the published copy.
    write.File().Checkpoint();
    OwnerOnly(path);
}

TWebConfig ReadWebConfig(const QString& folder)
{
    TSqliteFile file = LocalTableFile::Open(folder, WebConfigTableName);
    const QStringList columns = FirstColumns(file.Db(), file.Path());
    QSqlQuery query(file.Db());
    // The same rowid order as in WriteWebConfig, so the row read is the one it writes.
    query.prepare(QStringLiteral("select %1 from \"%2\" order by rowid limit 1").arg(columns.join(QLatin1Char(',')), WebConfigTableName));
    Exec(query, file.Path());
    TWebConfig config;
    if (query.next()) {
        config.Alias = query.value(0).toString();
        config.UserName = query.value(1).toString();
        config.Password = query.value(2).toString();
        config.ProgramFolder = query.value(3).toString();
    }
    return config;
}
