/*
 * Packs a list of texts and their integers into one string and reads it back. Writing escapes each
 * text before the number mark is added and the items are joined. Reading splits and cuts at the
 * marks first and unescapes last, so a mark inside a text is never taken for a real one.
 */
#include "web/forms/MarkedLine.h"
#include "core/common/constants/SharedConstants.h"
#include "platform/base/Exception.h"
#include "platform/base/Format.h"
#include <QStringList>

namespace {

const QString ItemEnd = QStringLiteral("&??ET");
const QString NumberMark = QStringLiteral("&??OB");
const QString MarkStart = QStringLiteral("&??");
const QString EscapedMarkStart = QStringLiteral("&??QQ");

QString EscapeMarks(const QString& text)
{
    QString result = text;
    return result.replace(MarkStart, EscapedMarkStart);
}

QString UnescapeMarks(const QString& text)
{
    QString result = text;
    return result.replace(EscapedMarkStart, MarkStart);
}

} // namespace

QString ListToMarkedLine(const TStringItems& list)
{
    QStringList items;
    items.reserve(list.size());
    for (const TStringItem& item : list)
        items << EscapeMarks(item.Text) + NumberMark + QString::number(item.Object);
    return items.join(ItemEnd);
}

void MarkedLineToList(const QString& text, TStringItems& list)
{
    // Read into a list of its own: a text cut short leaves the caller's list as it was.
    TStringItems result;
    if (!text.isEmpty()) {
        for (const QString& item : text.split(ItemEnd)) {
            const qsizetype mark = item.indexOf(NumberMark);
            if (mark < 0) {
                result.append({UnescapeMarks(item), 0});
                continue;
            }
            bool ok = false;
            const QString number = item.mid(mark + NumberMark.size());
            const int object = number.toInt(&ok, 10);
            if (!ok)
                throw Exception(Format(SNotAnInteger, number));
            result.append({UnescapeMarks(item.left(mark)), object});
        }
    }
    list = std::move(result);
}
