/*
 * Turns a field's type, value, Origin and colour number into what the HTML writers need.
 */
#include "web/html/HtmlFieldText.h"
#include "platform/data/Field.h"

bool IsBinaryField(const TField* field)
{
    return IsBlobType(field->DataType()) && !IsTextType(field->DataType());
}

QString FieldHtmlValue(const TField* field)
{
    return field->DisplayText();
}

QString HighlightConditionOfOrigin(const QString& origin)
{
    // "5|>1000" gives ">1000"; of "2|>1000" only ">1" is taken.
    const qsizetype bar = origin.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return QString();
    bool ok = false;
    const int length = origin.left(bar).toInt(&ok);
    if (!ok || length <= 0)
        return QString();
    // The length counts bytes of the stored (UTF-8) form of the Origin.
    return QString::fromUtf8(origin.mid(bar + 1).toUtf8().left(length));
}

QString HtmlColorText(int color)
{
    // The low byte comes first: 0x0000FF gives "#ff0000", 0x8C4600 gives "#00468c".
    return QString::asprintf("#%.2x%.2x%.2x", color & 0xff, (color >> 8) & 0xff, (color >> 16) & 0xff);
}
