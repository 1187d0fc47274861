/*
 * Adds subtotal and grand-total rows to a table in one pass over its rows. AppendSubtotals keeps
 * one set of accumulators per group level plus one for the whole table, and feeds each data row to
 * all of them. When a group key changes, InsertSubtotalRow writes that level's row before the
 * current one and empties its accumulators. The rows have to be sorted by the group fields, since
 * only neighbouring keys are compared.
 */
#include "common/db/Subtotals.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/ui/Exception.h"

namespace {

bool isStringField(const TField* field)
{
    const TFieldType t = field->DataType();
    return t == ftString || t == ftFixedChar || t == ftWideString;
}

// Re-enables the controls however the work ends.
struct TControlsDisabled {
    TDataSet* DataSet;
    explicit TControlsDisabled(TDataSet* d) : DataSet(d) { DataSet->DisableControls(); }
    ~TControlsDisabled() { DataSet->EnableControls(); }
};

// Count rises for the row itself, before the test for numbers and NULL. The values 4, NULL and 10
// give Count 3, Values 2, Sum 14, maximum 10 and minimum 4, so the average is 7.
void accumulate(TSubtotalLevel& level, TDataSet* table)
{
    for (int i = 0; i < table->FieldCount(); ++i) {
        TSubtotalAccumulator& a = level[i];
        ++a.Count;
        const TField* field = table->Fields(i);
        if (!field->IsNumeric() || field->IsNull())
            continue;
        const double value = field->AsFloat();
        ++a.Values;
        a.Sum += value;
        if (!a.Maximum || value > *a.Maximum)
            a.Maximum = value;
        if (!a.Minimum || value < *a.Minimum)
            a.Minimum = value;
    }
}

}

QString GroupKeyText(TDataSet* dataset, const QStringList& groupFields, int level)
{
    QStringList texts;
    // The outer fields are part of the key, so a change in an outer group also changes the keys of
    // the levels inside it.
    for (int c = 0; c <= level && c < groupFields.size(); ++c)
        texts << dataset->FieldByName(groupFields.at(c))->DisplayText();
    return texts.join(QLatin1Char(','));
}

void InsertSubtotalRow(TSubtotalLevel& level, TDataSet* table, const QStringList& groupFields,
                       const QString& groupText, const QList<int>& kinds, bool grandTotal)
{
    // At the end there is no current row to insert before, so the row is appended.
    if (table->Eof())
        table->Append();
    else
        table->Insert();
    // The label goes into the first group field that holds strings; if none does, the row has no
    // label.
    for (const QString& name : groupFields) {
        TField* field = table->FieldByName(name);
        if (isStringField(field)) {
            field->SetAsString(grandTotal ? QStringLiteral("总计") : groupText + QStringLiteral(" 合计"));
            break;
        }
    }
    for (int i = 0; i < table->FieldCount(); ++i) {
        TField* field = table->Fields(i);
        const TSubtotalAccumulator& a = level.at(i);
        const int kind = kinds.at(i);
        if (field->IsNumeric()) {
            switch (kind) {
            case skSum:
                field->SetAsFloat(a.Sum);
                break;
            case skAverage:
                // With no values in the group the field is left unset, which also avoids dividing
                // by zero.
                if (a.Values > 0)
                    field->SetAsFloat(a.Sum / a.Values);
                break;
            case skCount:
                field->SetAsFloat(a.Count);
                break;
            case skMaximum:
                if (a.Maximum)
                    field->SetAsFloat(*a.Maximum);
                break;
            case skMinimum:
                if (a.Minimum)
                    field->SetAsFloat(*a.Minimum);
                break;
            default:
                break;
            }
        } else if (kind == skCount) {
            // A count in a field that is not numeric must not wipe out the label written above, so
            // it is added behind it: "A 合计" with three rows becomes "A 合计 3".
            if (field->IsNull() || field->AsString().isEmpty())
                field->SetAsInteger(a.Count);
            else if (isStringField(field))
                field->SetAsString(field->AsString() + QLatin1Char(' ') + QString::number(a.Count));
        }
    }
    std::fill(level.begin(), level.end(), TSubtotalAccumulator());
    table->Post();
    // Steps past the new row, so the main loop never counts a subtotal as data and the next outer
    // level is inserted after this one.
    table->Next();
}

void AppendSubtotals(TDataSet* table, const QString& groupFields, const QList<int>& kinds,
                     bool groupTotals, bool grandTotal)
{
    if (!groupTotals && !grandTotal)
        return;
    const int fieldCount = table->FieldCount();
    // Checked before anything is written, because kinds is read by field position; extra entries
    // are ignored.
    if (kinds.size() < fieldCount)
        throw Exception(QStringLiteral("统计方式只有 %1 项,而表有 %2 个字段.").arg(kinds.size()).arg(fieldCount));
    const QStringList groups = groupFields.isEmpty() ? QStringList() : groupFields.split(QLatin1Char(','));
    const int n = int(groups.size());
    for (const QString& name : groups)
        table->FieldByName(name);  // an unknown group field fails before anything is written

    TControlsDisabled disabled(table);
    // The extra level at index n never takes part in the key comparison and gathers the grand
    // total.
    QList<TSubtotalLevel> levels(n + 1, TSubtotalLevel(fieldCount));
    QStringList previous, current;
    table->First();
    for (int c = 0; c < n; ++c)
        previous << GroupKeyText(table, groups, c);
    current = previous;

    while (!table->Eof()) {
        if (groupTotals) {
            // Inner levels are closed first. Going from "A,1" to "B,1" changes both keys, so the
            // row for "A,1" is written and then the row for "A".
            for (int c = n - 1; c >= 0; --c) {
                if (previous.at(c) != current.at(c)) {
                    InsertSubtotalRow(levels[c], table, groups, previous.at(c), kinds, false);
                    previous[c] = current.at(c);
                }
            }
        }
        for (TSubtotalLevel& level : levels)
            accumulate(level, table);
        table->Next();
        // At the end there is no row to take a key from; the groups still open are closed after
        // the loop.
        if (groupTotals && !table->Eof()) {
            for (int c = 0; c < n; ++c)
                current[c] = GroupKeyText(table, groups, c);
        }
    }
    if (groupTotals) {
        for (int c = n - 1; c >= 0; --c)
            InsertSubtotalRow(levels[c], table, groups, previous.at(c), kinds, false);
    }
    if (grandTotal)
        InsertSubtotalRow(levels[n], table, groups, QString(), kinds, true);
    table->First();
}
