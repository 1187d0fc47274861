#pragma once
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

// The key (and label) of the current row's group of that level: the display texts of
// group fields 0 to level, joined by ",". An unknown field name raises Exception.
QString GroupKeyText(TDataSet* dataset, const QStringList& groupFields, int level);

// Writes one subtotal row from the accumulators of one level, before the current row
// (appended at the end), and empties them; the cursor then stands on the row after it.
void InsertSubtotalRow(TSubtotalLevel& level, TDataSet* table, const QStringList& groupFields,
                       const QString& groupText, const QList<int>& kinds, bool grandTotal);

// Inserts a subtotal row after every group of every level of groupFields (names
// joined by ",", outermost first; the rows must be in group order) when groupTotals,
// and appends the grand-total row when grandTotal. Any number of group fields and
// table fields; kinds needs one entry per field. Leaves the table on its first row.
void AppendSubtotals(TDataSet* table, const QString& groupFields, const QList<int>& kinds,
                     bool groupTotals, bool grandTotal);
