#include "core/query/spreadsheet/DataSetRows.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/data/FloatText.h"

#include <optional>

namespace {

bool IsDateType(TFieldType type)
{
    return type == ftDate || type == ftTime || type == ftDateTime || type == ftTimeStamp;
}

// The number a numeric field's display text reads as, where it is known without
// making the text (a million rows of a download would each parse a text of their
// own): an integer as it is held, a float whose shortest digits its text shows.
std::optional<double> PlainNumber(const TField* field)
{
    if (!field->DisplayFormat.isEmpty() || field->OnGetText)
        return std::nullopt;
    const QVariant& value = field->DataSet()->FieldValueRef(field->Slot());
    switch (field->DataType()) {
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: case ftLargeint:
        // A text held in an integer column shows as it is: that goes the long way.
        if (value.metaType().id() == QMetaType::LongLong)
            return double(*static_cast<const qint64*>(value.constData()));
        if (value.metaType().id() == QMetaType::Int)
            return double(*static_cast<const int*>(value.constData()));
        return std::nullopt;
    case ftFloat: case ftCurrency: {
        const double number = value.toDouble();
        if (number == 0)
            return 0.0;
        if (HasShortFloatText(number))
            return number;
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

} // namespace

TDataSetRows::TDataSetRows(TDataSet* dataSet, int skipColumns, int skipLines)
    : FDataSet(dataSet)
    , FSkipLines(qMax(0, skipLines))
{
    int visible = 0;
    for (TField* field : dataSet->FieldList())
        if (field->Visible && visible++ >= skipColumns)
            FFields.append(field);
}

TXlsxValue TDataSetRows::FieldValue(const TField* field)
{
    if (field->IsNull())
        return {};
    const TFieldType type = field->DataType();
    if (type == ftMemo || type == ftFmtMemo)
        return TXlsxValue::OfText(field->AsString());
    if (field->IsBlob())
        return {};
    if (IsDateType(type)) {
        TXlsxValue value = TXlsxValue::OfDateTime(field->AsFloat());
        value.TimeOnly = type == ftTime;
        return value;
    }
    if (field->IsNumeric()) {
        if (const std::optional<double> number = PlainNumber(field))
            return TXlsxValue::OfNumber(*number);
    }
    const QString text = field->DisplayText();
    if (field->IsNumeric()) {
        // The number as its display format rounds it; a code list may show it as a
        // word, and the cell then shows what the grid shows.
        bool number = false;
        const double value = QString(text).remove(QLatin1Char(',')).toDouble(&number);
        if (number)
            return TXlsxValue::OfNumber(value);
    }
    return TXlsxValue::OfText(text);
}

bool TDataSetRows::NextRow(QList<TXlsxValue>& cells)
{
    if (!FStarted) {
        FStarted = true;
        FDataSet->First();
        if (FSkipLines == 0) {
            for (const TField* field : std::as_const(FFields))
                cells.append(TXlsxValue::OfText(field->DisplayLabel()));
            return true;
        }
    } else if (FRecordGiven) {
        FDataSet->Next();
        ++FLine;
    }
    for (; FLine < FSkipLines && !FDataSet->Eof(); ++FLine)
        FDataSet->Next();
    if (FDataSet->Eof())
        return false;
    FRecordGiven = true;
    cells.reserve(FFields.size());
    for (const TField* field : std::as_const(FFields))
        cells.append(FieldValue(field));
    return true;
}
