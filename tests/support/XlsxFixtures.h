#pragma once
#include <QString>
#include <QStringList>

// Workbooks written by a real spreadsheet library, for tests.

// A report template. Sheet "报表" (active): A1:C1 merged, bold "标题"; row 3 the
// data row, A3:C3 filled yellow with thin borders, C3 showing "0.00"; column B 30
// wide, column D showing "0.0" for the whole column; D10 =SUM(B3:B100); A12
// "备注" in shared strings. Sheet "明细": A1 "其它" in italics.
void WriteReportTemplate(const QString& path);

// A parameter workbook whose active sheet "参数" holds one cell of every kind in
// column B, rows 1.. (see tst_xlsxtemplate's cases); sheet "其它" holds B2 = 99.
void WriteParamWorkbook(const QString& path);

// Runs python3 with openpyxl on the script (the workbooks' paths are sys.argv[1:])
// and returns its output lines; empty with why set when openpyxl is missing.
QStringList RunOpenpyxl(const QString& script, const QStringList& workbooks, QString& why);
