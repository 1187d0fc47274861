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
            if (!ReadStoredDate(raw, plan.SourceTypes.at(from), plan.TargetTypes.at(c), &value)
                && !ConvertFieldValue(raw, plan.SourceTypes.at(from), plan.TargetTypes.at(c), &value))
                throw Exception(QStringLiteral("第 %1 行字段 [%2] 的值 [%3] 不能转换为 [%4] 类型.")
                                    .arg(copied + 1)
                                    .arg(plan.SourceNames.at(from), raw.toString(), FieldTypeDisplayName(int(plan.TargetTypes.at(c)))));
            const int size = plan.TargetSizes.value(c);
            if (size > 0 && HasTextSizeLimit(plan.TargetTypes.at(c)) && value.metaType().id() == QMetaType::QString
                && static_cast<const QString*>(value.constData())->size() > size) {
                const qsizetype length = TextSizeOf(value.toString());
                if (length > size)
                    throw Exception(QStringLiteral("第 %1 行: %2")
                                        .arg(copied + 1)
                                        .arg(TextTooLongMessage(plan.SourceNames.at(from), size, length)));
            }
            row[c] = BindForm(value, plan.TargetTypes.at(c), plan);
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
