/*
 * Turns tab-separated text into rows of cells and writes such rows as a new workbook through
 * libxlsxwriter. Writing takes two passes over the rows: the first finds the column count and
 * widths, the second fills one sheet after another. A library error from setting a column, writing
 * a cell or closing the book becomes an exception that names the path.
 */
#include "platform/xlsx/XlsxWriter.h"
#include "platform/base/Exception.h"

#include <xlsxwriter.h>

namespace {

// Walks the line once, with a flag for being inside quotes. A quote opens quoting only while the
// cell is still empty, so 5"x stays as typed, while "a""b" yields a"b.
QStringList SplitCells(const QString& line)
{
    QStringList cells;
    QString cell;
    bool quoted = false;
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < line.size() && line[i + 1] == QLatin1Char('"')) {
                    cell += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                cell += c;
            }
        } else if (c == QLatin1Char('"') && cell.isEmpty()) {
            quoted = true;
        } else if (c == QLatin1Char('\t')) {
            cells.append(cell);
            cell.clear();
        } else {
            cell += c;
        }
    }
    // The last cell has no tab after it; an empty line therefore gives one empty cell.
    cells.append(cell);
    return cells;
}

// Owns the open workbook so that an exception on the way still closes it and frees its memory.
struct TWorkbook {
    lxw_workbook* Book = nullptr;
    ~TWorkbook()
    {
        if (Book)
            workbook_close(Book);
    }
};

void Check(lxw_error error, const QString& path)
{
    if (error != LXW_NO_ERROR)
        throw Exception(QStringLiteral("不能写入 Excel 文件 [%1]: %2.").arg(path, QString::fromUtf8(lxw_strerror(error))));
}

} // namespace

TXlsxSheetText TXlsxSheetText::FromTabText(const QString& text)
{
    TXlsxSheetText sheet;
    QStringList lines = text.split(QStringLiteral("\r\n"));
    // Text ending in CR LF leaves an empty piece after the split, which is not a row; empty text
    // gives no rows at all.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (const QString& line : lines)
        sheet.Rows.append(SplitCells(line));
    return sheet;
}

void WriteXlsxWorkbook(const QString& path, const TXlsxSheetText& sheet)
{
    const QByteArray file = path.toUtf8();
    lxw_workbook_options options{};
    // In this mode libxlsxwriter flushes each row as the next one starts, so cells must be written
    // in row order and column widths set before the first row. Hence the separate measuring pass.
    options.constant_memory = LXW_TRUE;
    TWorkbook book;
    book.Book = workbook_new_opt(file.constData(), &options);
    if (!book.Book)
        throw Exception(QStringLiteral("不能创建 Excel 文件 [%1].").arg(path));
    lxw_format* textFormat = workbook_add_format(book.Book);
    format_set_num_format(textFormat, "@");

    int columns = 0;
    QList<int> widths;
    for (const QStringList& row : sheet.Rows) {
        columns = qMax(columns, int(row.size()));
        for (int c = 0; c < row.size(); ++c) {
            if (c >= widths.size())
                widths.resize(c + 1);
            int width = 0;
            // Only the cell's first line counts, and characters above U+2E80, such as Chinese
            // ones, take two units: "数量" measures 4 and gets a column width of 6.
            for (const QChar ch : row[c].section(QLatin1Char('\n'), 0, 0))
                width += ch.unicode() > 0x2E80 ? 2 : 1;
            widths[c] = qMax(widths[c], width);
        }
    }

    const qsizetype total = sheet.Rows.size();
    qsizetype next = 0;
    // The body runs at least once, so a workbook without rows still gets a sheet. With 1048577
    // rows the second sheet receives one.
    do {
        lxw_worksheet* ws = workbook_add_worksheet(book.Book, nullptr);
        for (int c = 0; c < columns; ++c) {
            const double width = qBound(4, widths.value(c) + 2, 80);
            Check(worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), width,
                                       sheet.TextColumns.contains(c) ? textFormat : nullptr), path);
        }
        for (lxw_row_t r = 0; r < lxw_row_t(XlsxMaxRows) && next < total; ++r, ++next) {
            const QStringList& row = sheet.Rows[next];
            for (int c = 0; c < row.size(); ++c) {
                const QString& cell = row[c];
                if (cell.isEmpty())
                    continue;
                bool number = false;
                const double value = cell.toDouble(&number);
                const bool asText = sheet.TextColumns.contains(c);
                if (number && !asText && qIsFinite(value)) {
                    Check(worksheet_write_number(ws, r, lxw_col_t(c), value, nullptr), path);
                } else {
                    const QByteArray utf8 = cell.toUtf8();
                    Check(worksheet_write_string(ws, r, lxw_col_t(c), utf8.constData(), asText ? textFormat : nullptr), path);
                }
            }
        }
    } while (next < total);

    lxw_workbook* b = book.Book;
    // workbook_close frees the book even when it fails, so ownership is dropped first to keep the
    // destructor from closing it again.
    book.Book = nullptr;
    Check(workbook_close(b), path);
}
