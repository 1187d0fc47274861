#pragma once
#include <QString>

// A cell of a worksheet, both counted from 0 (A1 is row 0, column 0).
struct TXlsxCell {
    int Row = 0;
    int Col = 0;
};

// The largest sheet a workbook holds.
constexpr int XlsxRowLimit = 1048576;
constexpr int XlsxColLimit = 16384;

// Reads an address such as "B3" or "$B$3" (letters in either case); raises
// "单元格地址 [%s] 无效." for anything else, a range included, or a cell past the
// sheet's last row or column.
TXlsxCell ParseCellAddress(const QString& address);
// "A", "B", ... "Z", "AA" ... for a column counted from 0.
QString XlsxColumnName(int col);
// "B3" for row 2, column 1.
QString XlsxCellName(int row, int col);
