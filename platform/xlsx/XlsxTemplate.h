#pragma once
#include "platform/xlsx/XlsxValue.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TXlsxPackage;
class TXlsxStyles;

// Rows of a table handed to a workbook as it is written, one at a time.
class TXlsxRowSource {
public:
    virtual ~TXlsxRowSource() = default;
    // The next row's cells from the table's first column; false at the end.
    virtual bool NextRow(QList<TXlsxValue>& cells) = 0;
};

// A template workbook (.xlsx) filled with cells and tables and written as a new
// workbook. Everything the template holds stays as it is: formats, column widths,
// merged cells, formulas (recalculated when the workbook is opened), other sheets.
// A new value takes the format of the template's cell it lands on (else that of its
// row or column), dates get a date format unless that cell shows one already.
// Tables are read from their sources only while the workbook is written, a row at
// a time, so they may be of any length.
class TXlsxTemplate {
public:
    // Raises as TXlsxPackage does.
    explicit TXlsxTemplate(const QString& path);
    ~TXlsxTemplate();

    QStringList SheetNames() const;
    // Raises "工作表 [%s] 不存在." for a name the workbook lacks.
    int SheetIndex(const QString& name) const;
    int ActiveSheet() const { return FActive; }
    // The sheet the written workbook opens on.
    void SelectSheet(int sheet);

    void SetCell(int sheet, int row, int col, const TXlsxValue& value);
    // A table whose top-left cell is (row, col). Where they meet, tables cover
    // cells and a later table covers an earlier one.
    void AddTable(int sheet, int row, int col, std::unique_ptr<TXlsxRowSource> source);

    // Writes the filled workbook to path (replacing what is there). Raises
    // "表格超出了工作表的范围." for a table past the sheet's last row or column; a
    // failed write leaves no file at path.
    void Save(const QString& path);

private:
    struct TTable {
        int Row, Col;
        std::unique_ptr<TXlsxRowSource> Source;
    };
    struct TSheetEdits {
        QMap<int, QMap<int, TXlsxValue>> Cells;
        std::vector<TTable> Tables;
        bool Touched = false;
    };
    class TSheetWriter;

    std::unique_ptr<TXlsxPackage> FPackage;
    std::unique_ptr<TXlsxStyles> FStyles;
    std::vector<TSheetEdits> FEdits;
    int FActive = 0;
};
