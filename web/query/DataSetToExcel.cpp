/*
 * Registers a data set as a workbook table, passing 0-based cells: start row 1, column 1 becomes
 * 0, 0.
 */
#include "web/query/DataSetToExcel.h"
#include "core/query/spreadsheet/DataSetRows.h"
#include "platform/xlsx/XlsxTemplate.h"

void WriteDataSetToExcel(TDataSet* dataSet, int skipColumns, int skipRows, TXlsxTemplate& book, int sheet,
                         int startRow, int startCol)
{
    book.AddTable(sheet, startRow - 1, startCol - 1, std::make_unique<TDataSetRows>(dataSet, skipColumns, skipRows));
}
