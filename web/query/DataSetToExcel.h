#pragma once

class TDataSet;
class TXlsxTemplate;

// Writes a data set into a sheet of a workbook being filled, its top-left cell at
// the 1-based startRow and startCol: a header of display labels when skipRows is 0,
// then the records from the skipRows-th on (0 and 1 both keep every record), over
// the visible fields after the first skipColumns. The rows are read while the
// workbook is saved, so the data set must stay open until then. A table past the
// sheet's last row or column makes the save raise "表格超出了工作表的范围.".
void WriteDataSetToExcel(TDataSet* dataSet, int skipColumns, int skipRows, TXlsxTemplate& book, int sheet,
                         int startRow, int startCol);
