#pragma once
#include <QList>
#include <QString>

class QTableView;

// A data grid as text: the header line of column titles, then one line per row of
// display texts, cells joined by TAB, lines ended by CR LF. Hidden columns take no
// place. Rows are walked as a task: Escape cancels, and the lines gathered so far
// still reach the clipboard.
QString GridRowsText(QTableView* grid, int skipColumns = 0, int skipRows = 0);
void CopyGridRows(QTableView* grid);
// The current cell's display text.
void CopyGridField(QTableView* grid);
// The visible columns (counted among the visible ones, from 0) whose values a
// workbook keeps as text: not right-aligned, not dates or times, not binary; none
// when [DB] ExcelFormat is 0.
QList<int> GridTextColumns(QTableView* grid);
