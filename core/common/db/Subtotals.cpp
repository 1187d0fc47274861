/*
 * Computes subtotal rows in one pass over grouped rows and writes them into the table.
 * AppendSubtotals turns each row into values and group keys and passes them to
 * TSubtotalBuilder::Add, which returns the rows of the groups that just ended; Finish then returns
 * those still open and the grand total. Every level keeps its own accumulators, all fed by the
 * same row, so no level is derived from another. SubtotalRow turns one level into a row and clears
 * it for the next group.
 */
#include "core/common/db/Subtotals.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/base/Exception.h"

namespace {

bool IsStringType(TFieldType t)
{
    return t == ftString || t == ftFixedChar || t == ftWideString;
}

// Re-enables the controls however the work ends.
struct TControlsDisabled {
    TDataSet* DataSet;
    explicit TControlsDisabled(TDataSet* d) : DataSet(d) { DataSet->DisableControls(); }
    ~TControlsDisabled() { DataSet->EnableControls(); }
};

// Counts the row on every level and adds each numeric value that is not NULL; the
// values are read once for all levels.
void Accumulate(QList<TSubtotalLevel>& levels, const TRecord& row, const QList<int>& numericColumns)
{
    // Count goes up for every column, numeric or not, so a count kind also works on text and date
    // fields.
    for (TSubtotalLevel& level : levels)
        for (TSubtotalAccumulator& a : level)
            ++a.Count;
    for (int column : numericColumns) {
        const QVariant& v = row.at(column);
        if (v.isNull())
            continue;
        const double value = v.toDouble();
        for (TSubtotalLevel& level : levels) {
            TSubtotalAccumulator& a = level[column];
            ++a.Values;
            a.Sum += value;
            // The empty optional lets the first value set the extreme, so a group of negative
            // numbers doesn't report 0 as its maximum.
            if (!a.Maximum || value > *a.Maximum)
                a.Maximum = value;
            if (!a.Minimum || value < *a.Minimum)
                a.Minimum = value;
        }
    }
}

QVariant Number(double value, TFieldType type)
{
    return ToFieldValue(value, type);
}

} // namespace

// Two group levels make three sets of accumulators, indexes 0 and 1 for the groups and 2 for the
// grand total; without groups the grand total is alone at index 0.
TSubtotalBuilder::TSubtotalBuilder(const QList<TFieldType>& types, int labelColumn, const QList<int>& kinds, int levels,
                                   bool groupTotals, bool grandTotal)
    : FTypes(types)
    , FLabelColumn(labelColumn)
    , FKinds(kinds)
    , FGroupTotals(groupTotals)
    , FGrandTotal(grandTotal)
    , FLevels(levels + 1, TSubtotalLevel(types.size()))
{
    // SubtotalRow looks up a kind for each field by position, so a short list is refused here;
    // extra entries are ignored.
    if (kinds.size() < types.size())
        throw Exception(QStringLiteral("统计方式只有 %1 项,而表有 %2 个字段.").arg(kinds.size()).arg(types.size()));
    for (qsizetype i = 0; i < types.size(); ++i) {
        if (IsNumericType(types.at(i)))
            FNumericColumns << int(i);
    }
}

TRecord TSubtotalBuilder::SubtotalRow(TSubtotalLevel& level, const QString& label)
{
    TRecord row(FTypes.size());
    // The label goes in before the statistics, so that a count on the same column can find it and
    // add to it.
    if (FLabelColumn >= 0)
        row[FLabelColumn] = label;
    for (qsizetype i = 0; i < FTypes.size(); ++i) {
        const TSubtotalAccumulator& a = level.at(i);
        const TFieldType type = FTypes.at(i);
        const int kind = FKinds.at(i);
        if (IsNumericType(type)) {
            switch (kind) {
            case skSum: row[i] = Number(a.Sum, type); break;
            // The divisor is the number of values, not rows: 4, NULL and 8 give 12 / 2 = 6. A
            // group with NULLs alone leaves the cell NULL.
            case skAverage: if (a.Values > 0) row[i] = Number(a.Sum / a.Values, type); break;
            case skCount: row[i] = Number(a.Count, type); break;
            case skMaximum: if (a.Maximum) row[i] = Number(*a.Maximum, type); break;
            case skMinimum: if (a.Minimum) row[i] = Number(*a.Minimum, type); break;
            default: break;
            }
        } else if (kind == skCount) {
            // A count on the label column turns "North 合计" over three rows into "North 合计 3"; on
            // an empty cell it is stored as the field's own type.
            if (row.at(i).isNull() || row.at(i).toString().isEmpty())
                row[i] = ToFieldValue(qint64(a.Count), type);
            else if (IsStringType(type))
                row[i] = QString(row.at(i).toString() + QLatin1Char(' ') + QString::number(a.Count));
        }
    }
    // Clears this level alone; the outer levels go on gathering.
    std::fill(level.begin(), level.end(), TSubtotalAccumulator());
    return row;
}

QList<TRecord> TSubtotalBuilder::Add(const TRecord& row, const QStringList& keys)
{
    QList<TRecord> out;
    if (!FStarted) {
        FPrevious = keys;
        FStarted = true;
    } else if (FGroupTotals) {
        // Going from the innermost level outwards puts inner subtotals first. Keys "North",
        // "North,Anna" followed by "South", "South,Bob" close "North,Anna" and then "North".
        for (qsizetype c = keys.size() - 1; c >= 0; --c) {
            if (FPrevious.at(c) != keys.at(c)) {
                out << SubtotalRow(FLevels[c], FPrevious.at(c) + QStringLiteral(" 合计"));
                FPrevious[c] = keys.at(c);
            }
        }
    }
    // The new row is added after the ended groups were closed, so it counts towards its own group.
    Accumulate(FLevels, row, FNumericColumns);
    return out;
}

QList<TRecord> TSubtotalBuilder::Finish()
{
    QList<TRecord> out;
    // Without a single row there is no group to close, yet a requested grand total still comes
    // out, with sum and count 0.
    if (FGroupTotals && FStarted) {
        for (qsizetype c = FPrevious.size() - 1; c >= 0; --c)
            out << SubtotalRow(FLevels[c], FPrevious.at(c) + QStringLiteral(" 合计"));
    }
    if (FGrandTotal)
        out << SubtotalRow(FLevels.last(), QStringLiteral("总计"));
    return out;
}

// Including the outer fields makes a change at an outer level change the inner keys too: Anna in
// North and Anna in South stay separate groups.
QString GroupKeyText(TDataSet* dataset, const QStringList& groupFields, int level)
{
    QStringList texts;
    for (int c = 0; c <= level && c < groupFields.size(); ++c)
        texts << dataset->FieldByName(groupFields.at(c))->DisplayText();
    return texts.join(QLatin1Char(','));
}

int SubtotalLabelColumn(TDataSet* table, const QStringList& groupFields)
{
    for (const QString& name : groupFields) {
        const TField* field = table->FieldByName(name);
        if (IsStringType(field->DataType()))
            return field->Index();
    }
    return -1;
}

void AppendSubtotals(TDataSet* table, const QString& groupFields, const QList<int>& kinds,
                     bool groupTotals, bool grandTotal)
{
    if (!groupTotals && !grandTotal)
        return;
    const QStringList groups = groupFields.isEmpty() ? QStringList() : groupFields.split(QLatin1Char(','));
    QList<TFieldType> types;
    for (const TField* field : table->FieldList())
        types << field->DataType();
    // An unknown group field or too few kinds fail before anything is written.
    TSubtotalBuilder builder(types, SubtotalLabelColumn(table, groups), kinds, int(groups.size()), groupTotals, grandTotal);

    TControlsDisabled disabled(table);
    const auto write = [table](const QList<TRecord>& rows, bool atEnd) {
        for (const TRecord& values : rows) {
            // Insert places the subtotal before the current row, and Next after Post steps back
            // onto that row. Several subtotals thus keep their order, and the outer loop neither
            // repeats the data row nor reads a subtotal as data.
            atEnd ? table->Append() : table->Insert();
            for (int i = 0; i < table->FieldCount(); ++i) {
                if (!values.at(i).isNull())
                    table->Fields(i)->SetValue(values.at(i));
            }
            table->Post();
            if (!atEnd)
                table->Next();
        }
    };
    for (table->First(); !table->Eof(); table->Next()) {
        QStringList keys;
        for (int c = 0; c < groups.size(); ++c)
            keys << GroupKeyText(table, groups, c);
        // The values are copied out before any insert moves the table off this row.
        TRecord row;
        for (const TField* field : table->FieldList())
            row << field->Value();
        write(builder.Add(row, keys), false);
    }
    write(builder.Finish(), true);
    table->First();
}
