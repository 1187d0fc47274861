#include "core/schema/designer/RowCopier.h"
#include "core/schema/designer/FieldValueConvert.h"
#include "core/common/constants/SharedConstants.h"
#include "platform/data/BulkInsert.h"
#include "platform/data/Connection.h"
#include "platform/data/EngineDialect.h"
#include "platform/data/SqliteRowReader.h"
#include "platform/base/Exception.h"
#include <QDate>
#include <QSqlError>
#include <QSqlQuery>
#include <vector>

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

// The source's rows through a Qt query: every value a QVariant.
struct TQueryRows {
    QSqlQuery& Query;
    bool Next() { return Query.next(); }
    QVariant Value(int column) const { return Query.value(column); }
    QSqlError LastError() const { return Query.lastError(); }
};

// The source's rows through the engine's own interface: values as stored.
struct TEngineRows {
    TSqliteRowReader& Reader;
    bool Next() { return Reader.Next(); }
    QVariant Value(int column) const { return Reader.Value(column); }
    QSqlError LastError() const { return Reader.LastError(); }
};

// The row in messages: its position in the source and its key values.
template <typename TRows>
QString RowLabel(const TRows& source, const TRowCopyPlan& plan, qint64 position)
{
    QStringList key;
    for (int column : plan.SourceKey)
        key << QStringLiteral("%1=%2").arg(plan.SourceNames.at(column), source.Value(column).toString());
    if (key.isEmpty())
        return QStringLiteral("第 %1 行").arg(position);
    return QStringLiteral("第 %1 行 (%2) ").arg(QString::number(position), key.join(QStringLiteral(", ")));
}

// The value of target column c of the source's current row in the form the target
// stores; raises naming the row and field when it does not convert or fit.
template <typename TRows>
QVariant TargetValue(const TRows& source, const TRowCopyPlan& plan, int c, qint64 position)
{
    const int from = plan.SourceColumns.at(c);
    const QVariant raw = source.Value(from);
    QVariant value;
    const TFieldType to = plan.TargetTypes.at(c);
    if (!ReadStoredDate(raw, plan.SourceTypes.at(from), to, &value)
        && !ConvertFieldValue(raw, plan.SourceTypes.at(from), to, &value))
        throw Exception(QStringLiteral("%1字段 [%2] 的值 [%3] 不能转换为 [%4] 类型.")
                            .arg(RowLabel(source, plan, position), plan.SourceNames.at(from), raw.toString(),
                                 FieldTypeDisplayName(int(to))));
    if (!FitsField(value, to, plan.TargetSizes.at(c)))
        throw Exception(IsIntegerType(to)
                            ? QStringLiteral("%1字段 [%2] 的值 [%3] 超出了 [%4] 类型的范围.")
                                  .arg(RowLabel(source, plan, position), plan.SourceNames.at(from), raw.toString(),
                                       FieldTypeDisplayName(int(to)))
                            : QStringLiteral("%1字段 [%2] 的值 [%3] 超过了字段的长度 %4.")
                                  .arg(RowLabel(source, plan, position), plan.SourceNames.at(from), raw.toString(),
                                       QString::number(plan.TargetSizes.at(c))));
    return value.isNull() ? QVariant() : plan.Target->FieldValue(value, to);
}

template <typename TRows, typename TAddRow>
qint64 CopyEach(TRows source, const TRowCopyPlan& plan, const TCopyProgress& progress, const TAddRow& addRow)
{
    qint64 copied = 0;
    while (source.Next()) {
        addRow(source, copied + 1);
        ++copied;
        if (progress && copied % 100 == 0)
            progress(copied);
    }
    if (source.LastError().isValid())
        RaiseSqlError(QStringLiteral("读取源表的记录时出错"), source.LastError());
    return copied;
}

// Which stored values of a source column go to the target as they are: those the
// conversion keeps in the same form (same types on both sides) and that the target
// reads as the same value.
enum class TPassing { None, Integer, Float, Text, Date, Bytes };

TPassing PassingFor(TFieldType from, TFieldType to)
{
    if (from != to)
        return TPassing::None;
    if (IsIntegerType(to))
        return TPassing::Integer;
    if (IsFloatType(to))
        return TPassing::Float;
    if (IsTextType(to))
        return TPassing::Text;
    if (to == ftDate)
        return TPassing::Date;
    switch (to) {
    case ftBytes: case ftVarBytes: case ftBlob: case ftGraphic: case ftParadoxOle: case ftDBaseOle:
    case ftTypedBinary: case ftOraBlob:
        return TPassing::Bytes;
    default:
        return TPassing::None;
    }
}

qsizetype CharactersOf(const char* bytes, qsizetype size)
{
    qsizetype count = 0;
    for (qsizetype i = 0; i < size; ++i)
        count += (static_cast<unsigned char>(bytes[i]) & 0xC0) != 0x80;
    return count;
}

// "yyyy-MM-dd" naming a day from year 1 on: written back as the same ten characters.
bool IsStoredDate(const char* t, qsizetype size)
{
    if (size != 10 || t[4] != '-' || t[7] != '-')
        return false;
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (t[i] < '0' || t[i] > '9')
            return false;
    const auto number = [t](int at, int digits) {
        int n = 0;
        for (int i = at; i < at + digits; ++i)
            n = n * 10 + (t[i] - '0');
        return n;
    };
    const int year = number(0, 4);
    return year >= 1 && QDate::isValid(year, number(5, 2), number(8, 2));
}

// Whether the stored cell goes on as it is; a whole number in a real column becomes
// the double the conversion makes of it.
bool Passes(TRawCell& cell, TPassing passing, TFieldType to, int size)
{
    switch (passing) {
    case TPassing::None:
        return false;
    case TPassing::Integer:
        return cell.Kind == TRawCell::ckInteger && FitsField(QVariant(qlonglong(cell.Integer)), to, size);
    case TPassing::Float:
        if (cell.Kind == TRawCell::ckInteger) {
            cell.Kind = TRawCell::ckReal;
            cell.Real = double(cell.Integer);
        }
        return cell.Kind == TRawCell::ckReal;
    case TPassing::Text:
        return cell.Kind == TRawCell::ckText && IsPlainUtf8(cell.Bytes, cell.Size)
            && (size <= 0 || !HasTextSizeLimit(to) || cell.Size <= size || CharactersOf(cell.Bytes, cell.Size) <= size);
    case TPassing::Date:
        return cell.Kind == TRawCell::ckText && IsStoredDate(cell.Bytes, cell.Size);
    case TPassing::Bytes:
        return cell.Kind == TRawCell::ckBlob;
    }
    return false;
}

}

qint64 CopyRows(QSqlQuery& source, QSqlDatabase& target, const TRowCopyPlan& plan, const TCopyProgress& progress)
{
    if (plan.TargetColumns.isEmpty())
        return 0;
    TBulkInsert batch(target, plan.TargetTable, plan.TargetColumns, QStringLiteral("向表 [%1] 复制记录时出错").arg(plan.TargetTable));
    QVariantList row(plan.TargetColumns.size());
    const qint64 copied = CopyEach(TQueryRows{source}, plan, progress, [&](const TQueryRows& rows, qint64 position) {
        for (int c = 0; c < row.size(); ++c)
            row[c] = TargetValue(rows, plan, c, position);
        batch.Add(row);
    });
    batch.Finish();
    return copied;
}

qint64 CopyRows(TSqliteRowReader& source, QSqlDatabase& target, const TRowCopyPlan& plan, const TCopyProgress& progress)
{
    if (plan.TargetColumns.isEmpty())
        return 0;
    TBulkInsert batch(target, plan.TargetTable, plan.TargetColumns, QStringLiteral("向表 [%1] 复制记录时出错").arg(plan.TargetTable));
    const int cols = int(plan.TargetColumns.size());
    std::vector<TPassing> passing(size_t(cols), TPassing::None);
    if (batch.TakesCells())
        for (int c = 0; c < cols; ++c)
            passing[size_t(c)] = PassingFor(plan.SourceTypes.at(plan.SourceColumns.at(c)), plan.TargetTypes.at(c));
    std::vector<TRawCell> cells(static_cast<size_t>(cols));
    std::vector<QVariant> converted(static_cast<size_t>(cols));
    const qint64 copied = CopyEach(TEngineRows{source}, plan, progress, [&](const TEngineRows& rows, qint64 position) {
        for (int c = 0; c < cols; ++c) {
            TRawCell& cell = cells[size_t(c)];
            cell = source.Cell(plan.SourceColumns.at(c));
            if (cell.Kind == TRawCell::ckNull || Passes(cell, passing[size_t(c)], plan.TargetTypes.at(c), plan.TargetSizes.at(c)))
                continue;
            converted[size_t(c)] = TargetValue(rows, plan, c, position);
            cell = TRawCell{};
            cell.Kind = TRawCell::ckValue;
            cell.Value = &converted[size_t(c)];
        }
        batch.Add(std::span<const TRawCell>(cells));
    });
    batch.Finish();
    return copied;
}
