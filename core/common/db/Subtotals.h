#pragma once
#include "platform/data/FieldType.h"
#include "platform/data/RowSource.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class TDataSet;

// Subtotal kinds, one per field of the table by position.
enum TSubtotalKind { skSum = 0, skAverage = 1, skCount = 2, skMaximum = 3, skMinimum = 4 };

// What one group level has gathered for one field since its last subtotal row.
// Count counts rows; sum, average, maximum and minimum see only the values that
// are not NULL, and maximum and minimum stay empty while there were none.
struct TSubtotalAccumulator {
    int Count = 0;
    int Values = 0;
    double Sum = 0;
    std::optional<double> Maximum;
    std::optional<double> Minimum;
};
using TSubtotalLevel = QList<TSubtotalAccumulator>;

// The subtotal rows of rows that arrive in group order, as values, so that a pass
// over any rows (a table, or rows streamed into a new one) can put them in. Each row
// comes with the key texts of its group levels, outermost first; back come the rows
// to put before it: the subtotals of the groups it closes, inner levels first. A
// subtotal row holds the label "<key> 合计" (the grand total "总计") in the label
// column (the first text field among the group fields; -1 for none) and per numeric
// column the statistic of its kind; a count of another column goes in as a number,
// or after the label.
class TSubtotalBuilder {
public:
    TSubtotalBuilder(const QList<TFieldType>& types, int labelColumn, const QList<int>& kinds, int levels,
                     bool groupTotals, bool grandTotal);
    QList<TRecord> Add(const TRecord& row, const QStringList& keys);
    // The rows that close the last groups, then the grand total.
    QList<TRecord> Finish();

private:
    TRecord SubtotalRow(TSubtotalLevel& level, const QString& label);
    QList<TFieldType> FTypes;
    QList<int> FNumericColumns;
    int FLabelColumn;
    QList<int> FKinds;
    bool FGroupTotals, FGrandTotal;
    QList<TSubtotalLevel> FLevels;  // one per group level, then the grand total
    QStringList FPrevious;
    bool FStarted = false;
};

// The key (and label) of the current row's group of that level: the display texts of
// group fields 0 to level, joined by ",". An unknown field name raises Exception.
QString GroupKeyText(TDataSet* dataset, const QStringList& groupFields, int level);

// The label column of a subtotal pass: the first text field among the group fields.
int SubtotalLabelColumn(TDataSet* table, const QStringList& groupFields);

// Inserts a subtotal row after every group of every level of groupFields (names
// joined by ",", outermost first; the rows must be in group order) when groupTotals,
// and appends the grand-total row when grandTotal. Any number of group fields and
// table fields; kinds needs one entry per field. Leaves the table on its first row.
void AppendSubtotals(TDataSet* table, const QString& groupFields, const QList<int>& kinds,
                     bool groupTotals, bool grandTotal);
