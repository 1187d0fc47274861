#pragma once

class TDataSet;
class TField;

// CorrelationTable rows for the open dataset that owns target: for every other field
// that takes part, its display label and 100 × r (Pearson's coefficient with the
// target, rounded to two decimals; its absolute value when the field or the target is
// text), highest first. Numbers take part with their values (NULL as 0), text fields
// through category codes (distinct texts in order of first appearance, letter case
// ignored) while they have at most threshold distinct texts; other kinds are left
// out. Two passes over the rows, with progress every 1000 rows. Fewer than two rows
// raise. Rows are appended to result (first field the label, second the value).
void ComputeCorrelations(TField* target, int threshold, TDataSet* result);
