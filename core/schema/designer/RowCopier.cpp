#include "core/schema/designer/RowCopier.h"
#include "core/schema/designer/FieldValueConvert.h"
#include "core/common/constants/SharedConstants.h"
#include "platform/data/BulkInsert.h"
#include "platform/data/Connection.h"
#include "platform/data/EngineDialect.h"
#include "platform/base/Exception.h"
#include <QDate>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// A date as a local table stores it ("yyyy-MM-dd") reads straight into a date:
// the general conversion passes through a local date-time, which asks the C library
// for the time zone (a file lookup) on every value.
bool ReadStoredDate(const QVariant& raw, TFieldType from, TFieldType to, QVariant* value)
{
    if (from != ftDate || to != ftDate || raw.metaType().id() != QMetaType::QString)
        return false;
    const QString& text = *static_cast<const QString*>(raw.constData());
    if (text.size() != 10)
        return false;
    const QDate date = QDate::fromString(text, Qt::ISODate);
    if (!date.isValid())
        return false;
    *value = date;
    return true;
}

// The row in messages: its position in the source and its key values.
QString RowLabel(const QSqlQuery& source, const TRowCopyPlan& plan, qint64 position)
{
    QStringList key;
    for (int column : plan.SourceKey)
        key << QStringLiteral("%1=%2").arg(plan.SourceNames.at(column), source.value(column).toString());
    if (key.isEmpty())
        return QStringLiteral("第 %1 行").arg(position);
    return QStringLiteral("第 %1 行 (%2) ").arg(QString::number(position), key.join(QStringLiteral(", ")));
}

QVariant BindForm(const QVariant& value, TFieldType type, const TRowCopyPlan& plan)
{
    return value.isNull() ? QVariant() : plan.Target->FieldValue(value, type);
}

}

qint64 CopyRows(QSqlQuery& source, QSqlDatabase& target, const TRowCopyPlan& plan, const TCopyProgress& progress)
{
    if (plan.TargetColumns.isEmpty())
        return 0;
    TBulkInsert batch(target, plan.TargetTable, plan.TargetColumns, QStringLiteral("向表 [%1] 复制记录时出错").arg(plan.TargetTable));
    qint64 copied = 0;
    const int cols = int(plan.TargetColumns.size());
    QVariantList row(cols);
    while (source.next()) {
        for (int c = 0; c < cols; ++c) {
            const int from = plan.SourceColumns.at(c);
            const QVariant raw = source.value(from);
            QVariant value;
            const TFieldType to = plan.TargetTypes.at(c);
            if (!ReadStoredDate(raw, plan.SourceTypes.at(from), to, &value)
                && !ConvertFieldValue(raw, plan.SourceTypes.at(from), to, &value))
                throw Exception(QStringLiteral("%1字段 [%2] 的值 [%3] 不能转换为 [%4] 类型.")
                                    .arg(RowLabel(source, plan, copied + 1), plan.SourceNames.at(from), raw.toString(),
                                         FieldTypeDisplayName(int(to))));
            if (!FitsField(value, to, plan.TargetSizes.at(c)))
                throw Exception(IsIntegerType(to)
                                    ? QStringLiteral("%1字段 [%2] 的值 [%3] 超出了 [%4] 类型的范围.")
                                          .arg(RowLabel(source, plan, copied + 1), plan.SourceNames.at(from), raw.toString(),
                                               FieldTypeDisplayName(int(to)))
                                    : QStringLiteral("%1字段 [%2] 的值 [%3] 超过了字段的长度 %4.")
                                          .arg(RowLabel(source, plan, copied + 1), plan.SourceNames.at(from), raw.toString(),
                                               QString::number(plan.TargetSizes.at(c))));
            row[c] = BindForm(value, to, plan);
        }
        batch.Add(row);
        ++copied;
        if (progress && copied % 100 == 0)
            progress(copied);
    }
    if (source.lastError().isValid())
        RaiseSqlError(QStringLiteral("读取源表的记录时出错"), source.lastError());
    batch.Finish();
    return copied;
}
