/*
 * Builds two workbooks with libxlsxwriter as test input and runs Python scripts with openpyxl over
 * given workbooks. The writers return nothing and report a failed close through QCOMPARE, so they
 * belong inside a running Qt test. The script runner uses no test macros and reports through its
 * result and the why text.
 */
#include "XlsxFixtures.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <xlsxwriter.h>

void WriteReportTemplate(const QString& path)
{
    lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* report = workbook_add_worksheet(book, "报表");
    lxw_worksheet* detail = workbook_add_worksheet(book, "明细");
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    lxw_format* data = workbook_add_format(book);
    format_set_bg_color(data, 0xFFFF00);
    format_set_border(data, LXW_BORDER_THIN);
    lxw_format* money = workbook_add_format(book);
    format_set_bg_color(money, 0xFFFF00);
    format_set_border(money, LXW_BORDER_THIN);
    format_set_num_format(money, "0.00");
    lxw_format* column = workbook_add_format(book);
    format_set_num_format(column, "0.0");
    lxw_format* italic = workbook_add_format(book);
    format_set_italic(italic);

    // Rows and columns count from 0 in this library: column 1 is B, and row 9, column 3 below is
    // D10.
    worksheet_set_column(report, 1, 1, 30, nullptr);
    worksheet_set_column(report, 3, 3, 12, column);
    worksheet_merge_range(report, 0, 0, 0, 2, "标题", bold);
    // These cells have no value but must exist in the file for their format; libxlsxwriter ignores
    // a blank cell written without one.
    worksheet_write_blank(report, 2, 0, data);
    worksheet_write_blank(report, 2, 1, data);
    worksheet_write_blank(report, 2, 2, money);
    worksheet_write_formula(report, 9, 3, "=SUM(B3:B100)", nullptr);
    worksheet_write_string(report, 11, 0, "备注", nullptr);
    worksheet_write_string(detail, 0, 0, "其它", italic);
    worksheet_activate(report);
    // The close assembles the file and frees the book with its sheets and formats, so none of
    // these pointers may be used afterwards.
    QCOMPARE(workbook_close(book), LXW_NO_ERROR);
}

void WriteParamWorkbook(const QString& path)
{
    lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* other = workbook_add_worksheet(book, "其它");
    lxw_worksheet* params = workbook_add_worksheet(book, "参数");
    // Each call adds a new format that belongs to the book and is freed with it.
    const auto format = [book](const char* code) {
        lxw_format* f = workbook_add_format(book);
        format_set_num_format(f, code);
        return f;
    };
    // A date is stored as a count of days: this one is 45351, and the time 13:45:30 adds about
    // 0.573 to it.
    lxw_datetime leapDay = {2024, 2, 29, 0, 0, 0};
    lxw_datetime afternoon = {2024, 2, 29, 13, 45, 30};
    worksheet_write_string(params, 0, 1, "中文文本", nullptr);
    worksheet_write_number(params, 1, 1, 12, nullptr);
    worksheet_write_number(params, 2, 1, 1.5, nullptr);
    worksheet_write_datetime(params, 3, 1, &leapDay, format("yyyy-mm-dd"));
    worksheet_write_datetime(params, 4, 1, &afternoon, format("yyyy-mm-dd hh:mm"));
    // Half a day, which this format shows as 12:00:00.
    worksheet_write_number(params, 5, 1, 0.5, format("hh:mm:ss"));
    worksheet_write_datetime(params, 6, 1, &leapDay, format("yyyy\"年\"m\"月\"d\"日\""));
    worksheet_write_number(params, 7, 1, 3.25, format("0.00\"m\""));
    worksheet_write_boolean(params, 8, 1, 1, nullptr);
    // The last argument is stored as the formula's result, for readers that do not calculate.
    worksheet_write_formula_str(params, 9, 1, "=\"a\"&\"b\"", nullptr, "ab");
    // Row index 10 was passed over, so B11 stays empty between filled cells.
    worksheet_write_number(params, 11, 1, 12345, format("0.00E+00"));
    // The d in this format belongs to a colour name, so the value is a plain number, although
    // 45000 would also make a valid date.
    worksheet_write_number(params, 12, 1, 45000, format("[Red]0"));
    worksheet_write_number(other, 1, 1, 99, nullptr);
    worksheet_activate(params);
    QCOMPARE(workbook_close(book), LXW_NO_ERROR);
}

QStringList RunOpenpyxl(const QString& script, const QStringList& workbooks, QString& why)
{
    // Debian's own interpreter, which the python3-openpyxl package serves.
    const QString python = QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                             : QStandardPaths::findExecutable(QStringLiteral("python3"));
    QProcess check;
    if (!python.isEmpty()) {
        check.start(python, {QStringLiteral("-c"), QStringLiteral("import openpyxl")});
        check.waitForFinished();
    }
    if (python.isEmpty() || check.exitCode() != 0) {
        why = QStringLiteral("python3-openpyxl is not installed (tools/install-deps.sh installs it)");
        return {};
    }
    QProcess run;
    run.start(python, QStringList{QStringLiteral("-c"), script} + workbooks);
    run.waitForFinished(60000);
    // A failing script gives one line beginning with "error: ", so a comparison of the output
    // shows the reason. That sets it apart from a missing openpyxl, which gives an empty list.
    if (run.exitCode() != 0) {
        why = QString::fromUtf8(run.readAllStandardError());
        return {QStringLiteral("error: ") + why};
    }
    // Blank lines are dropped, so a script that prints nothing also gives an empty list, but
    // leaves why untouched.
    return QString::fromUtf8(run.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}
