#pragma once
#include <QString>

// A formula's text moved by rows and columns, as a cell of a shared formula reads
// the text its first cell holds: relative references (A1, A:A, 1:1, in ranges and on
// other sheets) move, absolute parts ($A$1) stay, and a reference moved off the sheet
// becomes #REF!. Strings, quoted sheet names and structured references ([...]) are
// left as they are, and so are names and functions that look like cells (LOG10()).
QString ShiftXlsxFormula(const QString& formula, int rows, int cols);
