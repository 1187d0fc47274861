/*
 * Reads single cells of a binary workbook through libfreexl. The constructor opens the file, keeps
 * the sheet names in index order and selects the first sheet; ReadCell turns a sheet name into its
 * index, selects that sheet, and passes the cell through ValueOf to get its text. The selection
 * stays in the library handle between calls, so a read with an empty sheet name uses the sheet of
 * the last read that named one.
 */
#include "web/query/LegacyWorkbookCells.h"
#include "platform/base/Exception.h"
#include "platform/xlsx/XlsxAddress.h"
#include "platform/xlsx/XlsxValue.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <freexl.h>

namespace {

// Day numbers as spreadsheets count them, so a date reads as it does in a .xlsx.
double SerialOf(const QDateTime& moment)
{
    // Day 0 is 1899-12-30, so 1900-01-01 12:00 gives 2.5: two whole days and half of the next.
    const QDateTime base(QDate(1899, 12, 30), QTime(0, 0));
    return double(base.msecsTo(moment)) / 86400000.0;
}

TXlsxValue ValueOf(const FreeXL_CellValue& cell)
{
    // The value is a union: its text exists only for the kinds that carry one.
    const bool hasText = cell.type == FREEXL_CELL_TEXT || cell.type == FREEXL_CELL_SST_TEXT || cell.type == FREEXL_CELL_DATE
        || cell.type == FREEXL_CELL_DATETIME || cell.type == FREEXL_CELL_TIME;
    const QString text = hasText && cell.value.text_value ? QString::fromUtf8(cell.value.text_value) : QString();
    switch (cell.type) {
    case FREEXL_CELL_INT: return TXlsxValue::OfNumber(cell.value.int_value);
    case FREEXL_CELL_DOUBLE: return TXlsxValue::OfNumber(cell.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT: return TXlsxValue::OfText(text);
    case FREEXL_CELL_DATE:
        return TXlsxValue::OfDateTime(SerialOf(QDateTime(QDate::fromString(text, QStringLiteral("yyyy-MM-dd")), QTime(0, 0))));
    case FREEXL_CELL_DATETIME:
        return TXlsxValue::OfDateTime(SerialOf(QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
    case FREEXL_CELL_TIME: {
        // A time is the fraction of a day since midnight: 06:00:00 is 21600000 ms / 86400000 =
        // 0.25.
        TXlsxValue value = TXlsxValue::OfDateTime(QTime(0, 0).msecsTo(QTime::fromString(text, QStringLiteral("HH:mm:ss"))) / 86400000.0);
        value.TimeOnly = true;
        return value;
    }
    default: return {};
    }
}

} // namespace

TLegacyWorkbookCells::TLegacyWorkbookCells(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    unsigned int sheets = 0;
    if (freexl_open(name.constData(), &FHandle) != FREEXL_OK
        || freexl_get_info(FHandle, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0) {
        // The destructor does not run for an object whose constructor throws, so an open handle
        // has to be closed here.
        if (FHandle)
            freexl_close(FHandle);
        throw Exception(QStringLiteral("Excel 文件 [%1] 不是可以读取的工作簿.").arg(QFileInfo(path).fileName()));
    }
    for (unsigned int i = 0; i < sheets; ++i) {
        const char* sheetName = nullptr;
        freexl_get_worksheet_name(FHandle, static_cast<unsigned short>(i), &sheetName);
        // A sheet without a name still takes a place in the list, because ReadCell uses the
        // position of a name as the library's sheet index.
        FSheetNames << (sheetName ? QString::fromUtf8(sheetName) : QString());
    }
    freexl_select_active_worksheet(FHandle, 0);
}

TLegacyWorkbookCells::~TLegacyWorkbookCells()
{
    freexl_close(FHandle);
}

QString TLegacyWorkbookCells::ReadCell(const QString& sheet, const QString& address)
{
    if (!sheet.isEmpty()) {
        const qsizetype index = FSheetNames.indexOf(sheet);
        if (index < 0)
            throw Exception(QStringLiteral("工作表 [%1] 不存在.").arg(sheet));
        FSheet = int(index);
        freexl_select_active_worksheet(FHandle, static_cast<unsigned short>(FSheet));
    }
    const TXlsxCell cell = ParseCellAddress(address);
    // A cell past the sheet's used range is empty (the library says it is illegal).
    FreeXL_CellValue value{};
    if (freexl_get_cell_value(FHandle, unsigned(cell.Row), static_cast<unsigned short>(cell.Col), &value) != FREEXL_OK)
        return QString();
    return ValueOf(value).ToText();
}
