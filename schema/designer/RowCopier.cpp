/*
 * Copies the rows of an already executed query into a target table through multi-row INSERT
 * statements with bound values. CopyRows converts each field to its target column's type, gives it
 * the form the target engine takes, and hands the row to a TBatch, which writes whenever enough
 * rows have gathered. The plan's target columns, target types and source columns run in parallel,
 * while source types and names are indexed by source position. No transaction is opened here, so
 * undoing a partial copy is up to the caller.
 */
#include "schema/designer/RowCopier.h"
#include "schema/designer/FieldValueConvert.h"
#include "common/SharedConstants.h"
#include "platform/data/Connection.h"
#include "platform/ui/Exception.h"
#include <QSqlError>
#include <QSqlQuery>

namespace {

// Bound values per statement: far below every engine's limit, large enough that a
// round trip carries many rows.
constexpr int ParamsPerStatement = 8000;

// Two columns and three rows give (?,?),(?,?),(?,?). Table and column names go in as they stand,
// so the plan must bring them already quoted.
QString InsertText(const TRowCopyPlan& plan, int rows)
{
    QString one = QStringLiteral("(");
    for (int c = 0; c < plan.TargetColumns.size(); ++c)
        one += c ? QStringLiteral(",?") : QStringLiteral("?");
    one += u')';
    QStringList all;
    all.reserve(rows);
    for (int r = 0; r < rows; ++r)
        all << one;
    return QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
        .arg(plan.TargetTable, plan.TargetColumns.join(u','), all.join(u','));
}

QVariant BindForm(const QVariant& value, TFieldType type, const TRowCopyPlan& plan)
{
    if (value.isNull())
        return QVariant();
    if (plan.TargetIsSqlite && IsDateTimeType(type))
        return DateTimeText(value, type);
    if (type == ftBoolean && !plan.TargetIsPostgres)
        return value.toBool() ? 1 : 0;
    return value;
}

class TBatch {
public:
    TBatch(QSqlDatabase& db, const TRowCopyPlan& plan) : FDb(db), FPlan(plan)
    {
        // Three columns give 8000 / 3 = 2666 rows per statement. The two lower bounds avoid a
        // division by zero and keep at least one row for very wide tables.
        const int cols = qMax<int>(1, plan.TargetColumns.size());
        FRowsPerStatement = qMax(1, ParamsPerStatement / cols);
    }
    void Add(QVariantList&& row)
    {
        FRows << std::move(row);
        if (FRows.size() == FRowsPerStatement)
            Flush();
    }
    void Flush()
    {
        if (FRows.isEmpty())
            return;
        // The row count is part of the SQL text, so full batches share one prepared statement and
        // a shorter remainder needs its own.
        QSqlQuery& q = FRows.size() == FRowsPerStatement ? Full() : Tail();
        for (const QVariantList& row : std::as_const(FRows))
            for (const QVariant& v : row)
                q.addBindValue(v);
        if (!q.exec())
            RaiseSqlError(QStringLiteral("向表 [%1] 复制记录时出错").arg(FPlan.TargetTable), q.lastError());
        FRows.clear();
    }

private:
    QSqlQuery& Prepared(std::optional<QSqlQuery>& slot, int rows)
    {
        if (!slot) {
            slot.emplace(FDb);
            if (!slot->prepare(InsertText(FPlan, rows)))
                RaiseSqlError(QStringLiteral("向表 [%1] 复制记录时出错").arg(FPlan.TargetTable), slot->lastError());
        }
        return *slot;
    }
    QSqlQuery& Full() { return Prepared(FFull, FRowsPerStatement); }
    QSqlQuery& Tail()
    {
        FTail.reset();
        return Prepared(FTail, int(FRows.size()));
    }

    // Both references must outlive the batch.
    QSqlDatabase& FDb;
    const TRowCopyPlan& FPlan;
    int FRowsPerStatement = 1;
    QList<QVariantList> FRows;
    std::optional<QSqlQuery> FFull, FTail;
};

}

qint64 CopyRows(QSqlQuery& source, QSqlDatabase& target, const TRowCopyPlan& plan, const TCopyProgress& progress)
{
    if (plan.TargetColumns.isEmpty())
        return 0;
    TBatch batch(target, plan);
    qint64 copied = 0;
    const int cols = int(plan.TargetColumns.size());
    while (source.next()) {
        QVariantList row;
        row.reserve(cols);
        for (int c = 0; c < cols; ++c) {
            const int from = plan.SourceColumns.at(c);
            const QVariant raw = source.value(from);
            QVariant value;
            if (!ConvertFieldValue(raw, plan.SourceTypes.at(from), plan.TargetTypes.at(c), &value))
                throw Exception(QStringLiteral("第 %1 行字段 [%2] 的值 [%3] 不能转换为 [%4] 类型.")
                                    .arg(copied + 1)
                                    .arg(plan.SourceNames.at(from), raw.toString(), FieldTypeDisplayName(int(plan.TargetTypes.at(c)))));
            row << BindForm(value, plan.TargetTypes.at(c), plan);
        }
        batch.Add(std::move(row));
        ++copied;
        // Counts rows handed to the batch, so the reported number can run ahead of what has been
        // inserted.
        if (progress && copied % 100 == 0)
            progress(copied);
    }
    // next() returns false at the end of the data and on a read error alike. The check comes
    // before the last flush, so a broken read does not write its remainder.
    if (source.lastError().isValid())
        RaiseSqlError(QStringLiteral("读取源表的记录时出错"), source.lastError());
    batch.Flush();
    return copied;
}
