/*
 * Reads cells of one workbook as text, starting on its active sheet and keeping the sheet a read
 * names for later reads that name none.
 */
#include "core/query/spreadsheet/WorkbookCells.h"
#include "platform/xlsx/XlsxAddress.h"
#include "platform/xlsx/XlsxReader.h"

TWorkbookCells::TWorkbookCells(const QString& path)
    : FReader(std::make_unique<TXlsxReader>(path))
    , FSheet(FReader->ActiveSheet())
{
}

TWorkbookCells::~TWorkbookCells() = default;

QString TWorkbookCells::ReadCell(const QString& sheet, const QString& address)
{
    if (!sheet.isEmpty())
        FSheet = FReader->SheetIndex(sheet);
    const TXlsxCell cell = ParseCellAddress(address);
    return FReader->Cell(FSheet, cell.Row, cell.Col).ToText();
}
