/*
 * Fills single cells of a workbook template from the items of a query document and works out where
 * the result table starts. WriteExcelCellItems goes through the items in document order;
 * CellItemValue gets each value from a literal or from a field of the data set, and the address
 * text gives the target. The current sheet carries over from item to item and ends up as the
 * table's sheet, so the order of the items matters.
 */
#include "core/query/spreadsheet/ExcelCellItems.h"
#include "core/query/MacroSplicing.h"
#include "core/query/ParseQuery.h"
#include "core/query/QueryHeader.h"
#include "core/query/QueryXml.h"
#include "core/query/TypedValueText.h"
#include "core/query/spreadsheet/DataSetRows.h"
#include "platform/base/Exception.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/xlsx/XlsxAddress.h"
#include "platform/xlsx/XlsxTemplate.h"

TXlsxValue LiteralValue(const QString& text)
{
    bool number = false;
    const double value = text.toDouble(&number);
    // Fifteen digits must give back the same text: "1.5" becomes a number, while "1.50" and a
    // 17-digit code stay text and lose nothing.
    if (number && QString::number(value, 'g', 15) == text)
        return TXlsxValue::OfNumber(value);
    return TXlsxValue::OfText(text);
}

TXlsxValue CellItemValue(const TQueryMacroList& macros, TDataSet* data, const QString& source)
{
    const QString trimmed = source.trimmed();
    // Literals are taken out before the split at the dot, so '1.5' is not read as field 1 of
    // record 5.
    if (trimmed.startsWith(QLatin1Char('\'')))
        return LiteralValue(ExpandQueryMacros(DequotedText(trimmed, QLatin1Char('\'')), macros, TSpliceMode::Text));
    const qsizetype dot = trimmed.indexOf(QLatin1Char('.'));
    const QString fieldText = (dot < 0 ? trimmed : trimmed.left(dot)).trimmed();
    int record = 1;
    if (dot >= 0) {
        bool whole = false;
        record = trimmed.mid(dot + 1).trimmed().toInt(&whole);
        if (!whole)
            throw Exception(QStringLiteral("[%1] 不是有效的整数.").arg(trimmed.mid(dot + 1)));
    }
    // This moves the data set itself, and it stays on that record afterwards.
    TParseQuery::GotoRecordNo(data, record);
    bool isPosition = false;
    // A whole number is always a position: "2.5" means the third field of record 5, and a field
    // named "2" cannot be reached by its name.
    const int position = fieldText.toInt(&isPosition);
    if (!isPosition)
        return TDataSetRows::FieldValue(data->FieldByName(fieldText));
    if (position < 0 || position >= data->FieldCount())
        throw Exception(QStringLiteral("字段 [%1] 不存在.").arg(fieldText));
    return TDataSetRows::FieldValue(data->Fields(position));
}

std::optional<TExcelTablePlace> WriteExcelCellItems(TXlsxTemplate& book, const TQueryHeader& header,
                                                    const pugi::xml_node& root, const TQueryMacroList& macros,
                                                    TDataSet* data)
{
    int sheet = book.ActiveSheet();
    if (!header.ExcelWorkbook.isEmpty()) {
        sheet = book.SheetIndex(header.ExcelWorkbook);
        book.SelectSheet(sheet);
    }
    const QList<pugi::xml_node> items = QueryXml::Items(QueryXml::Child(root, "Excel文件"));
    for (const pugi::xml_node& item : items) {
        const TXlsxValue value = CellItemValue(macros, data, QueryXml::Text(item, "名称"));
        QString address = QueryXml::Text(item, "单元格");
        const qsizetype dot = address.indexOf(QLatin1Char('.'));
        if (dot >= 0) {
            // After "Data.B3" a plain "C4" also goes to the sheet Data.
            sheet = book.SheetIndex(address.left(dot));
            book.SelectSheet(sheet);
            address = address.mid(dot + 1);
        }
        const TXlsxCell cell = ParseCellAddress(address);
        book.SetCell(sheet, cell.Row, cell.Col, value);
    }
    // With cell items a negative start writes the cells alone.
    if (!items.isEmpty() && (header.ExcelStartCol < 0 || header.ExcelStartRow < 0))
        return std::nullopt;
    // Without cell items a negative start counts as 0: row -1 and column 4 put the table at row 0,
    // column 4.
    return TExcelTablePlace{sheet, qMax(0, header.ExcelStartRow), qMax(0, header.ExcelStartCol)};
}
