#pragma once
#include <QList>
#include <QString>

class TDataSet;
class TField;

// A dataset as tab-separated text on the clipboard. Columns are the visible fields
// in field order, headed by their display labels; memo cells are quoted (with CR LF
// as LF, inner quotes doubled, and in the all-rows form TABs as blanks) unless
// [DB] CopyMemo is 0, other binary cells are empty. All rows: the header (unless
// skipRows > 0), then every row from the first, each line ended by CR LF; lines
// numbered below skipRows (the header is line 0) and the first skipColumns
// columns are left out. The walk runs as a task that Escape cancels; what was
// gathered reaches the clipboard all the same and the dataset returns to its row.
// Current row: header, CR LF and the row's line without a line end.
void CopyDataSetAsText(TDataSet* dataset, bool allRows, int skipColumns, int skipRows);
QString DataSetText(TDataSet* dataset, bool allRows, int skipColumns, int skipRows);

// One field's value as text: its display text, or the text of a memo; other
// binary content goes as a picture, or as text when it holds no zero byte, and
// raises "未知的数据格式." otherwise.
void CopyFieldToClipboard(TField* field);

// The columns (among the visible fields, from 0) whose cells a workbook keeps as
// text: not right-aligned, no date or time, no binary; none when [DB] ExcelFormat is 0.
QList<int> DataSetTextColumns(TDataSet* dataset);
