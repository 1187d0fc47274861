/*
 * Shortens a text in three steps, each keeping start and end: the whole, then the number of lines,
 * then each line.
 */
#include "core/common/MessageText.h"

#include <QStringList>

namespace {

constexpr int MaxLineLength = 300;
constexpr int MaxLines = 40;
constexpr int MaxLength = 2000;
const QChar Ellipsis(0x2026);

QString ElideMiddle(const QString& text, int limit)
{
    if (text.size() <= limit)
        return text;
    // The ellipsis takes one place of the limit: 300 gives 149 characters, the ellipsis and 150
    // more.
    const int head = (limit - 1) / 2;
    const int tail = limit - 1 - head;
    return text.left(head) + Ellipsis + text.right(tail);
}

} // namespace

QString ShortMessageText(const QString& text)
{
    // Cut the whole first, so that a huge value is never split into lines.
    QString whole = ElideMiddle(text, MaxLength);
    QStringList lines = whole.split(QLatin1Char('\n'));
    if (lines.size() > MaxLines) {
        // 20 lines, one ellipsis line and 19 lines make 40.
        const int head = MaxLines / 2;
        const int tail = MaxLines - head - 1;
        lines = lines.mid(0, head) + QStringList{QString(Ellipsis)} + lines.mid(lines.size() - tail);
    }
    for (QString& line : lines)
        line = ElideMiddle(line, MaxLineLength);
    return lines.join(QLatin1Char('\n'));
}
