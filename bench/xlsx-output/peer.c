/* The peer: the rows of the query written with libxlsxwriter in constant-memory
   mode, a header line of the column names first.
   usage: bench-xlsx-output-peer DATA.sqlite OUT.xlsx */
#include <sqlite3.h>
#include <stdio.h>
#include <xlsxwriter.h>

int main(int argc, char** argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: bench-xlsx-output-peer DATA.sqlite OUT.xlsx\n");
        return 2;
    }
    sqlite3* db = NULL;
    sqlite3_stmt* rows = NULL;
    if (sqlite3_open(argv[1], &db) != SQLITE_OK
        || sqlite3_prepare_v2(db, "select ID, NAME, CITY, AMOUNT, QTY from T order by ID", -1, &rows, NULL) != SQLITE_OK) {
        fprintf(stderr, "%s\n", sqlite3_errmsg(db));
        return 1;
    }
    lxw_workbook_options options = {0};
    /* In this mode libxlsxwriter holds one row in memory and writes it out when a later row
       begins, so cells must arrive in ascending row order. The header and the loop below keep to
       that. */
    options.constant_memory = LXW_TRUE;
    lxw_workbook* book = workbook_new_opt(argv[2], &options);
    lxw_worksheet* sheet = workbook_add_worksheet(book, NULL);
    /* The names come from the prepared statement, so they are available before the first step. */
    for (int c = 0; c < 5; ++c)
        worksheet_write_string(sheet, 0, (lxw_col_t)c, sqlite3_column_name(rows, c), NULL);
    /* Row 0 holds the header, so the first record goes to row 1 and a million records end at row
       index 1,000,000, under the sheet limit of 1,048,576 rows. */
    lxw_row_t r = 1;
    while (sqlite3_step(rows) == SQLITE_ROW) {
        worksheet_write_number(sheet, r, 0, sqlite3_column_double(rows, 0), NULL);
        worksheet_write_string(sheet, r, 1, (const char*)sqlite3_column_text(rows, 1), NULL);
        worksheet_write_string(sheet, r, 2, (const char*)sqlite3_column_text(rows, 2), NULL);
        worksheet_write_number(sheet, r, 3, sqlite3_column_double(rows, 3), NULL);
        worksheet_write_number(sheet, r, 4, sqlite3_column_double(rows, 4), NULL);
        ++r;
    }
    sqlite3_finalize(rows);
    sqlite3_close(db);
    /* Closing is what assembles the file and frees the book, so its result decides the exit code. */
    return workbook_close(book) == LXW_NO_ERROR ? 0 : 1;
}
