/*
 * Checks the text of one attribute row against the row's flags and pick list, and translates
 * between stored codes and display texts. Validation expects the display text of a list-only row,
 * so a caller holding a stored code passes it through SwapValue first. The rules run in a fixed
 * order and share one message, so their sequence decides what is reported.
 */
#include "core/repository/designercore/AttributeRow.h"
#include "core/repository/designercore/DesignerElements.h"

bool TAttributeRow::InPickList(const QString& text) const
{
    for (const TPickItem& item : PickList) {
        if (item.Text == text)
            return true;
    }
    return false;
}

QString SwapValue(const TPickList& list, const QString& value, bool toDisplay)
{
    if (toDisplay) {
        bool whole = false;
        const int code = value.toInt(&whole);
        if (whole) {
            // With the items 是=1 and 否=0, "1" gives "是" here and "是" gives "1" below; "2" matches
            // no code and comes back as "2".
            for (const TPickItem& item : list) {
                if (item.Code == code)
                    return item.Text;
            }
        }
        return value;
    }
    for (const TPickItem& item : list) {
        if (item.Text == value)
            return QString::number(item.Code);
    }
    return value;
}

bool IsFormKind(const QString& documentKind)
{
    return documentKind.compare(QStringLiteral(".FRM"), Qt::CaseInsensitive) == 0;
}

namespace {

bool IsWholeNumber(const QString& text)
{
    bool ok = false;
    text.toInt(&ok);
    return ok;
}

QString IllegalNameMessage(const QString& value)
{
    // Upper-casing first lets lower-case letters pass the A to Z test; an empty text has no
    // character that could fail.
    const QString upper = value.toUpper();
    for (const QChar c : upper) {
        const bool legal = c == QLatin1Char('_') || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                           (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
        if (!legal)
            return QStringLiteral("名称 [%1] 非法.").arg(value);
    }
    return QString();
}

} // namespace

QString ValidateRow(const TAttributeRow& row, const QString& value, const TValidationPlace& place)
{
    if (row.Key.isEmpty())
        return QString();
    QString message;
    const QString notInList = QStringLiteral("%1 [%2] 无效,请在列表中选取一个.").arg(row.Key, value);
    if (row.Has(RowRequired) && value.isEmpty())
        message = QStringLiteral("属性 [%1] 不能为空.").arg(row.Key);
    // An empty value fails here too unless the list has an empty item, while the next rule lets it
    // pass.
    if (row.Has(RowListOnly) && !row.InPickList(value))
        message = notInList;
    if ((row.Has(RowHasList) || row.Has(RowDatabaseNames)) && !value.isEmpty() && !row.InPickList(value))
        message = notInList;
    if (row.Has(RowInteger) && !value.isEmpty() && !IsWholeNumber(value))
        message = QStringLiteral("值 [%1] 不是一个有效的整数.").arg(value);
    // An illegal name replaces any earlier message, but the search for duplicates runs only when
    // nothing else failed.
    if (IsFormKind(place.DocumentKind) && row.Key == QStringLiteral("名称")) {
        const QString illegal = IllegalNameMessage(value);
        if (!illegal.isEmpty())
            message = illegal;
        else if (message.isEmpty() && NameTaken(place.Element, place.DocumentElement, value))
            message = row.Key + QStringLiteral(" [") + value + QStringLiteral("] 重复.");
    }
    return message;
}
