#include "platform/data/BatchMove.h"
#include "platform/data/Connection.h"
#include "platform/data/FaultPoint.h"
#include "platform/data/Field.h"
#include "platform/data/LocalTableFile.h"
#include "platform/data/LocalTableOrder.h"
#include "platform/data/ReplaceFile.h"
#include "platform/data/TableFileWrite.h"
#include "platform/data/EngineDialect.h"
#include "platform/data/SqlDialect.h"
#include "platform/data/Table.h"
#include "platform/base/Exception.h"

#include <QSqlError>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSqlQuery>

TBatchMove::TBatchMove(QObject* owner)
    : QObject(owner)
{
}

namespace {
QVariant BindFor(TCustomConnection* conn, const QVariant& v, TFieldType type)
{
    if (v.isNull())
        return QVariant();
    if (v.metaType().id() == QMetaType::QString && v.toString().isNull())
        return QStringLiteral("");
    return conn->Dialect().FieldValue(v, type);
}

// The rows of `source` into the open table `table` (as SQL writes it; `name` as
// messages name it) of `db`, by field position.
int InsertRows(TDataSet* source, TCustomConnection* conn, QSqlDatabase db, const QString& table, const QString& name,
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
        RaiseSqlError(QStringLiteral("向表 [%1] 复制记录时出错").arg(name), q.lastError());
    int moved = 0;
    TRecord row;
    for (qint64 pos = 0; source->RecordAt(pos, &row); ++pos) {
        for (int i = 0; i < n; ++i) {
            const TFieldDef& field = targetFields[i];
            const QVariant value = ToFieldValue(row.value(i), field.DataType);
            // A text wider than its target field stops the move naming the row and
            // the field; the transaction leaves the target as it was.
            if (HasTextSizeLimit(field.DataType) && field.Size > 0 && value.metaType().id() == QMetaType::QString
                && static_cast<const QString*>(value.constData())->size() > field.Size) {
                const qsizetype size = TextSizeOf(value.toString());
                if (size > field.Size)
                    throw Exception(QStringLiteral("向表 [%1] 复制第 %2 条记录时出错: %3")
                                        .arg(name).arg(pos + 1).arg(TextTooLongMessage(field.Name, field.Size, size)));
            }
            q.bindValue(i, BindFor(conn, value, field.DataType));
        }
        if (!q.exec())
            RaiseSqlError(QStringLiteral("向表 [%1] 复制第 %2 条记录时出错").arg(name).arg(pos + 1), q.lastError());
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
        MoveRows();
    } catch (...) {
        if (!wasActive)
            Source->Close();
        throw;
    }
    if (!wasActive)
        Source->Close();
}

// A local table source in its natural order, unfiltered: its file is attached and
// the engine copies the rows itself.
bool TBatchMove::CopyFileRows(QSqlDatabase& db, const QString& table, const TFieldDefs& fields)
{
    auto* src = qobject_cast<TTable*>(Source);
    if (!src || src->Filtered() || !src->IndexFieldNames().isEmpty() || !src->IsLocal())
        return false;
    const QString srcPath = LocalTableFile::PathOf(src->ResolveConnection()->LocalFolder(), src->TableName());
    const QString srcTable = LocalTableFile::BaseName(QFileInfo(srcPath).fileName());
    QSqlQuery q(db);
    q.prepare(QStringLiteral("ATTACH DATABASE ? AS qm_src"));
    q.addBindValue(srcPath);
    if (!q.exec())
        RaiseSqlError(QStringLiteral("不能打开表文件 [%1]").arg(srcPath), q.lastError());
    const auto detach = qScopeGuard([&] { QSqlQuery(db).exec(QStringLiteral("DETACH DATABASE qm_src")); });
    const int n = std::min<int>(Source->FieldCount(), int(fields.size()));
    QStringList srcCols, dstCols;
    for (int i = 0; i < n; ++i) {
        srcCols << QStringLiteral("t.") + SqlDialect::QuoteSqlite(Source->FieldDefs()[i].Name);
        dstCols << SqlDialect::QuoteSqlite(fields[i].Name);
    }
    const LocalTableOrder::TSource from = LocalTableOrder::Natural(db, srcTable, QStringLiteral("qm_src"));
    if (!db.transaction())
        RaiseSqlError(QStringLiteral("向表 [%1] 复制记录时出错").arg(table), db.lastError());
    if (!q.exec(QStringLiteral("INSERT INTO main.%1 (%2) SELECT %3 FROM %4 %5")
                    .arg(SqlDialect::QuoteSqlite(table), dstCols.join(u','), srcCols.join(u','), from.From, from.Order))
        || !db.commit()) {
        const QSqlError err = q.lastError().isValid() ? q.lastError() : db.lastError();
        db.rollback();
        RaiseSqlError(QStringLiteral("向表 [%1] 复制记录时出错").arg(table), err);
    }
    FMoved = q.numRowsAffected();
    return true;
}

void TBatchMove::MoveRows()
{
    Destination->Close();
    TCustomConnection* conn = Destination->ResolveConnection();
    if (conn->Dialect().HasTableFiles()) {
        const QString folder = conn->LocalFolder();
        const QString name = Destination->TableName();
        const QString base = LocalTableFile::BaseName(name);
        if (Mode == batAppend) {
            // Appended under the table's write lock, in one transaction.
            TTableFileWrite write(folder, name);
            TFieldDefs fields;
            LocalTableFile::ReadDefs(write.Db(), base, &fields, nullptr);
            FMoved = InsertRows(Source, conn, write.Db(), SqlDialect::QuoteSqlite(base), name, fields);
            write.Commit();
            return;
        }
        // A copy is built aside and put in place complete. Nobody reads the work
        // file before that, and one that a crash leaves is removed by the folder's
        // clean-up: its rows go into it once, without the write-ahead log (which
        // would write every page twice) and without flushes until the one flush
        // before the rename. It goes back to the log before it is closed, as every
        // table file is kept.
        TReplaceFile work(folder, LocalTableFile::FileNameFor(folder, name));
        {
            TSqliteFile db(work.WorkPath(), TSqliteFile::Create, QStringLiteral("表文件"));
            {
                QSqlQuery aside(db.Db());
                aside.exec(QStringLiteral("PRAGMA journal_mode=MEMORY"));
                aside.exec(QStringLiteral("PRAGMA synchronous=OFF"));
            }
            LocalTableFile::CreateInDb(db.Db(), base, Source->FieldDefs(), {});
            if (!CopyFileRows(db.Db(), base, Source->FieldDefs())) {
                if (!db.Db().transaction())
                    RaiseSqlError(QStringLiteral("向表 [%1] 复制记录时出错").arg(name), db.Db().lastError());
                FMoved = InsertRows(Source, conn, db.Db(), SqlDialect::QuoteSqlite(base), name, Source->FieldDefs());
                if (!db.Db().commit())
                    RaiseSqlError(QStringLiteral("向表 [%1] 复制记录时出错").arg(name), db.Db().lastError());
            }
            FaultPoint("batch-rows-copied");
            QSqlQuery logged(db.Db());
            if (!logged.exec(QStringLiteral("PRAGMA journal_mode=WAL")) || !logged.next()
                || logged.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0)
                RaiseSqlError(QStringLiteral("向表 [%1] 复制记录时出错").arg(name), logged.lastError());
        }
        LocalTableFile::PutInPlace(work, folder, name);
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
        FMoved = InsertRows(Source, conn, db, conn->Dialect().QualifiedName(Destination->TableName()),
                            Destination->TableName(), Destination->FieldDefs());
        if (!db.commit())
            RaiseSqlError(QStringLiteral("向表 [%1] 复制记录时出错").arg(Destination->TableName()), db.lastError());
    } catch (...) {
        db.rollback();
        FMoved = 0;
        throw;
    }
}
