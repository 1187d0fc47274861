#include "platform/data/BatchMove.h"
#include "platform/data/Connection.h"
#include "platform/data/Field.h"
#include "platform/data/LocalTableFile.h"
#include "platform/data/SqlDialect.h"
#include "platform/data/Table.h"
#include "platform/ui/Exception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

TBatchMove::TBatchMove(QObject* owner)
    : QObject(owner)
{
}

namespace {
QVariant BindFor(TCustomConnection* conn, const QVariant& v, TFieldType type)
{
    if (v.isNull())
        return QVariant();
    if (conn->IsSqliteDialect() && IsDateTimeType(type))
        return DateTimeText(v, type);
    if (type == ftBoolean && !conn->IsPostgresDialect())
        return v.toBool() ? 1 : 0;
    if (v.metaType().id() == QMetaType::QString && v.toString().isNull())
        return QStringLiteral("");
    return v;
}

// The rows of `source` into the open table `target` of `db`, by field position.
int InsertRows(TDataSet* source, TCustomConnection* conn, QSqlDatabase db, const QString& table,
               const TFieldDefs& targetFields)
{
    const int n = std::min<int>(source->FieldCount(), int(targetFields.size()));
    QStringList cols, marks;
    for (int i = 0; i < n; ++i) {
        cols << SqlDialect::Quote(conn, targetFields[i].Name);
        marks << QStringLiteral("?");
    }
    QSqlQuery q(db);
    if (!q.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")))))
        RaiseSqlError(QStringLiteral("向表 [%1] 复制记录时出错").arg(table), q.lastError());
    int moved = 0;
    TRecord row;
    for (qint64 pos = 0; source->RecordAt(pos, &row); ++pos) {
        for (int i = 0; i < n; ++i)
            q.bindValue(i, BindFor(conn, ToFieldValue(row.value(i), targetFields[i].DataType), targetFields[i].DataType));
        if (!q.exec())
            RaiseSqlError(QStringLiteral("向表 [%1] 复制第 %2 条记录时出错").arg(table).arg(pos + 1), q.lastError());
        ++moved;
    }
    return moved;
}
} // namespace

void TBatchMove::Execute()
{
    if (!Source || !Destination)
        throw Exception(QStringLiteral("批量复制没有指定源或目标."));
    FMoved = 0;
    const bool wasActive = Source->Active();
    if (!wasActive)
        Source->Open();
    try {
        if (!TryFileCopy())
            MoveRows();
    } catch (...) {
        if (!wasActive)
            Source->Close();
        throw;
    }
    if (!wasActive)
        Source->Close();
}

// Between local table files the engine copies the rows itself.
bool TBatchMove::TryFileCopy()
{
    auto* src = qobject_cast<TTable*>(Source);
    if (!src || src->Filtered() || !src->IndexFieldNames().isEmpty() || !src->IsLocal() || !Destination->IsLocal())
        return false;
    const QString srcPath = LocalTableFile::PathOf(src->ResolveConnection()->LocalFolder(), src->TableName());
    const QString folder = Destination->ResolveConnection()->LocalFolder();
    const QString target = LocalTableFile::PathOf(folder, Destination->TableName());
    const QString base = LocalTableFile::BaseName(Destination->TableName());
    Destination->Close();
    TFieldDefs fields;
    if (Mode == batCopy) {
        fields = Source->FieldDefs();
    } else {
        Destination->UpdateDefs();
        fields = Destination->FieldDefs();
    }
    const int n = std::min<int>(Source->FieldCount(), int(fields.size()));
    // A copy is built beside the target and moved into place; an append runs in
    // one transaction on the target.
    const QString work = Mode == batCopy ? QDir(folder).filePath(QStringLiteral(".qm-move-%1.db").arg(QUuid::createUuid().toString(QUuid::Id128))) : target;
    if (Mode == batCopy)
        LocalTableFile::Create(folder, QFileInfo(work).fileName(), fields, {});
    QSqlDatabase db = OpenSqliteFile(work, false, QStringLiteral("表文件"));
    QSqlError err;
    bool ok = true;
    {
        QSqlQuery q(db);
        QStringList srcCols, dstCols;
        for (int i = 0; i < n; ++i) {
            srcCols << SqlDialect::QuoteSqlite(Source->FieldDefs()[i].Name);
            dstCols << SqlDialect::QuoteSqlite(fields[i].Name);
        }
        const QString workTable = Mode == batCopy ? LocalTableFile::BaseName(QFileInfo(work).fileName()) : base;
        q.prepare(QStringLiteral("ATTACH DATABASE ? AS qm_src"));
        q.addBindValue(srcPath);
        ok = q.exec() && db.transaction();
        if (ok) {
            ok = q.exec(QStringLiteral("INSERT INTO main.%1 (%2) SELECT %3 FROM qm_src.%4 ORDER BY rowid")
                            .arg(SqlDialect::QuoteSqlite(workTable), dstCols.join(u','), srcCols.join(u','),
                                 SqlDialect::QuoteSqlite(LocalTableFile::BaseName(QFileInfo(srcPath).fileName()))));
            if (ok)
                FMoved = q.numRowsAffected();
            ok = ok ? db.commit() : (db.rollback(), false);
        }
        if (!ok)
            err = q.lastError().isValid() ? q.lastError() : db.lastError();
        q.exec(QStringLiteral("DETACH DATABASE qm_src"));
        if (ok && Mode == batCopy) {
            q.exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(SqlDialect::QuoteSqlite(workTable), SqlDialect::QuoteSqlite(base)));
            q.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        }
    }
    CloseSqlite(db);
    if (!ok) {
        if (Mode == batCopy)
            QFile::remove(work);
        RaiseSqlError(QStringLiteral("向表 [%1] 复制记录时出错").arg(Destination->TableName()), err);
    }
    if (Mode == batCopy) {
        if (QFileInfo::exists(target))
            LocalTableFile::Delete(folder, Destination->TableName());
        if (!QFile::rename(work, QDir(folder).filePath(base + QStringLiteral(".db"))))
            throw Exception(QStringLiteral("不能创建表文件 [%1].").arg(QDir::toNativeSeparators(target)));
    }
    return true;
}

void TBatchMove::MoveRows()
{
    Destination->Close();
    TCustomConnection* conn = Destination->ResolveConnection();
    if (conn->Engine() == TEngineKind::Standard) {
        // A local target: copies are built under a new name and moved into place.
        const QString folder = conn->LocalFolder();
        const QString name = Destination->TableName();
        QString work = name;
        if (Mode == batCopy) {
            work = QStringLiteral(".qm-move-%1").arg(QUuid::createUuid().toString(QUuid::Id128));
            LocalTableFile::Create(folder, work, Source->FieldDefs(), {});
        }
        QSqlDatabase db = OpenSqliteFile(LocalTableFile::PathOf(folder, work), false, QStringLiteral("表文件"));
        try {
            TFieldDefs fields;
            LocalTableFile::ReadDefs(db, LocalTableFile::BaseName(work), &fields, nullptr);
            if (!db.transaction())
                RaiseSqlError(QStringLiteral("向表 [%1] 复制记录时出错").arg(name), db.lastError());
            try {
                FMoved = InsertRows(Source, conn, db, SqlDialect::QuoteSqlite(LocalTableFile::BaseName(work)), fields);
                if (Mode == batCopy) {
                    QSqlQuery q(db);
                    q.exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(SqlDialect::QuoteSqlite(LocalTableFile::BaseName(work)),
                                                                             SqlDialect::QuoteSqlite(LocalTableFile::BaseName(name))));
                }
                if (!db.commit())
                    RaiseSqlError(QStringLiteral("向表 [%1] 复制记录时出错").arg(name), db.lastError());
            } catch (...) {
                db.rollback();
                throw;
            }
            QSqlQuery(db).exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        } catch (...) {
            CloseSqlite(db);
            if (Mode == batCopy)
                LocalTableFile::Delete(folder, work);
            throw;
        }
        CloseSqlite(db);
        if (Mode == batCopy) {
            const QString target = LocalTableFile::PathOf(folder, name);
            if (QFileInfo::exists(target))
                LocalTableFile::Delete(folder, name);
            QFile::rename(LocalTableFile::PathOf(folder, work), QDir(folder).filePath(LocalTableFile::BaseName(name) + QStringLiteral(".db")));
        }
        return;
    }
    // A server target: the table is made (copy) and filled in one transaction.
    QSqlDatabase& db = conn->Db();
    if (!db.transaction())
        RaiseSqlError(QStringLiteral("向表 [%1] 复制记录时出错").arg(Destination->TableName()), db.lastError());
    try {
        if (Mode == batCopy) {
            Destination->FieldDefs() = Source->FieldDefs();
            Destination->IndexDefs().clear();
            Destination->MakeTable(false);
        }
        Destination->UpdateDefs();
        QString table;
        for (const QString& part : Destination->TableName().split(u'.'))
            table += (table.isEmpty() ? QString() : QStringLiteral(".")) + SqlDialect::Quote(conn, part);
        FMoved = InsertRows(Source, conn, db, table, Destination->FieldDefs());
        if (!db.commit())
            RaiseSqlError(QStringLiteral("向表 [%1] 复制记录时出错").arg(Destination->TableName()), db.lastError());
    } catch (...) {
        db.rollback();
        FMoved = 0;
        throw;
    }
}
