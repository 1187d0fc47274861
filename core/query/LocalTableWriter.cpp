/*
 * Writes records into a local table through one bulk insert inside one transaction. The
 * constructor picks the connection, begins the transaction and sets up the insert; Add converts
 * each record into column order, and Commit finishes the insert, commits and closes. A writer
 * destroyed before Commit rolls back. Commit ends the writer's use: the insert is gone afterwards,
 * so no Add may follow.
 */
#include "core/query/LocalTableWriter.h"
#include "platform/data/BulkInsert.h"
#include <QSqlError>
#include "platform/data/Connection.h"
#include "platform/data/Database.h"
#include "platform/data/EngineDialect.h"
#include "platform/data/LocalTableFile.h"
#include "platform/data/SqlDialect.h"

TLocalTableWriter::TLocalTableWriter(const QString& databaseName, const QString& tableName, const TFieldDefs& fields)
    : FFields(fields)
{
    const QString context = QStringLiteral("向表 [%1] 写入记录时出错").arg(tableName);
    TCustomConnection* conn = Session().OpenDatabase(databaseName);
    const bool tableFile = conn->Dialect().HasTableFiles();
    FOwnsDb = tableFile;
    FDb = tableFile ? OpenSqliteFile(LocalTableFile::PathOf(conn->LocalFolder(), tableName), false, QStringLiteral("表文件"))
                    : conn->Db();
    if (!FDb.transaction()) {
        const QSqlError error = FDb.lastError();
        // The error is copied first because releasing gives up the connection it comes from. The
        // release has to happen here, since a constructor that throws never reaches the
        // destructor.
        Release();
        RaiseSqlError(context, error);
    }
    QStringList columns;
    for (const TFieldDef& f : fields)
        columns << SqlDialect::QuoteSqlite(f.Name);
    const QString table = tableFile ? LocalTableFile::BaseName(tableName) : tableName;
    FInsert = std::make_unique<TBulkInsert>(FDb, SqlDialect::QuoteSqlite(table), columns, context);
}

void TLocalTableWriter::Release()
{
    // A shared connection stays open for its other users; only this writer's handle to it is
    // dropped.
    if (FOwnsDb)
        CloseSqlite(FDb);
    else
        FDb = QSqlDatabase();
}

TLocalTableWriter::~TLocalTableWriter()
{
    Close();
}

void TLocalTableWriter::Close()
{
    // The insert works on FDb, so it goes before the rollback and the release.
    FInsert.reset();
    if (!FDb.isValid())
        return;
    if (!FCommitted)
        FDb.rollback();
    Release();
}

void TLocalTableWriter::Add(const TRecord& row)
{
    QVariantList values;
    values.reserve(FFields.size());
    // Values are taken by position, so a record must follow the order of the fields given to the
    // constructor.
    for (qsizetype i = 0; i < FFields.size(); ++i) {
        const QVariant& v = row.at(i);
        const TFieldType type = FFields.at(i).DataType;
        // Local table files keep dates and times as text and truth values as 0 and 1.
        if (v.isNull())
            values << QVariant();
        else if (IsDateTimeType(type))
            values << DateTimeText(v, type);
        else if (type == ftBoolean)
            values << (v.toBool() ? 1 : 0);
        else
            values << v;
    }
    FInsert->Add(values);
}

void TLocalTableWriter::Commit()
{
    // Finish comes before the commit so that rows still held by the insert belong to the
    // transaction. If the commit fails, FCommitted stays false and the destructor rolls back.
    FInsert->Finish();
    FInsert.reset();
    if (!FDb.commit())
        RaiseSqlError(QStringLiteral("向表写入记录时出错"), FDb.lastError());
    FCommitted = true;
    Close();
}
