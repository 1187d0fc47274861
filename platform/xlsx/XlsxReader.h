#pragma once
#include "platform/xlsx/XlsxPackage.h"
#include "platform/xlsx/XlsxStyles.h"
#include "platform/xlsx/XlsxValue.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <functional>
#include <memory>

// Reads the cells of an .xlsx workbook: shared and inline texts, numbers, booleans,
// and numbers shown as dates or times by their cell format. Sheets are read as a
// stream, one batch of rows at a time, so a sheet of any size can be scanned.
class TXlsxReader {
public:
    // Raises as TXlsxPackage does.
    explicit TXlsxReader(const QString& path);
    ~TXlsxReader();

    QStringList SheetNames() const;
    int ActiveSheet() const { return FPackage.ActiveSheet(); }
    // Raises "工作表 [%s] 不存在." for a name the workbook lacks.
    int SheetIndex(const QString& name) const { return FPackage.SheetIndex(name); }

    // One cell (row and column from 0); the sheet's cells are kept after the first
    // call, so this is for sheets of a user's size.
    TXlsxValue Cell(int sheet, int row, int col);

    // Every row that holds something, in order: its index (from 0) and its cells
    // by column (empty cells between as Empty). Returns false from the callback to stop.
    using TRowVisitor = std::function<bool(int row, const QList<TXlsxValue>& cells)>;
    void ScanRows(int sheet, const TRowVisitor& visit);

private:
    void ReadSharedStrings();
    const QString& SharedString(int index) const;

    TXlsxPackage FPackage;
    TXlsxStyles FStyles;
    QStringList FSharedStrings;
    bool FSharedStringsRead = false;
    QHash<int, QHash<qint64, TXlsxValue>> FSheetCells;
};
