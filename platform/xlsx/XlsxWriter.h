#pragma once
#include <QList>
#include <QStringList>

// What a new workbook's sheet receives: rows of cell texts as a spreadsheet takes
// them from pasted tab-separated text (numbers become numbers), and the columns
// (0-based) whose cells stay text whatever they hold.
struct TXlsxSheetText {
    QList<QStringList> Rows;
    QList<int> TextColumns;

    // Lines end with CR LF, cells are joined by TAB; a cell in double quotes (with
    // inner quotes doubled) may hold line feeds and tabs.
    static TXlsxSheetText FromTabText(const QString& text);
};

// Writes a new workbook at path in constant memory, column widths fitted to the
// texts. Rows past one sheet's limit go on into further sheets. Throws Exception.
void WriteXlsxWorkbook(const QString& path, const TXlsxSheetText& sheet);

// The most rows one sheet holds.
constexpr int XlsxMaxRows = 1048576;
