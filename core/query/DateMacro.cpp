/*
 * Shifts a date-time by a short textual offset and renders the result through a pattern with extra
 * day tokens. MoveByDateOffset reads the offset and returns the moved time; DateMacroText takes
 * such a time and fills in its own tokens before the general formatter runs. Neither keeps any
 * state.
 */
#include "core/query/DateMacro.h"
#include "core/common/SqlText.h"
#include "platform/base/Exception.h"
#include "platform/base/Format.h"

QDateTime MoveByDateOffset(const QDateTime& base, const QString& offset)
{
    const QString text = offset.trimmed().toUpper();
    if (text.isEmpty())
        return base;
    // A bare number counts as hours, so "-12" goes back half a day.
    bool whole = false;
    const int hours = text.toInt(&whole);
    if (whole)
        return base.addSecs(qint64(hours) * 3600);
    // "1 0d" arrives here as "1 0D", gives the digits "10" and moves ten days. A unit without a
    // number, such as "D", leaves nothing to convert and raises.
    QString digits = text.left(text.size() - 1);
    digits.remove(QLatin1Char(' '));
    bool ok = false;
    const int n = digits.toInt(&ok);
    if (!ok)
        throw Exception(QStringLiteral("日期偏移 [%1] 中的 [%2] 不是一个有效的整数.").arg(offset, digits));
    switch (text.back().unicode()) {
    case 'S': return base.addSecs(n);
    case 'N': return base.addSecs(qint64(n) * 60);
    case 'H': return base.addSecs(qint64(n) * 3600);
    case 'D': return base.addDays(n);
    case 'W': return base.addDays(qint64(n) * 7);
    case 'M': return base.addMonths(n);
    case 'Y': return base.addMonths(n * 12);
    default: return base;
    }
}

QString DateMacroText(const QString& pattern, const QDateTime& moved)
{
    if (pattern.isEmpty())
        return DateTimeToStr(moved);
    const int days = moved.date().daysInMonth();
    // Qt counts Monday as 1 and Sunday as 7, so Sunday becomes 7 % 7 + 1 = 1 and Saturday 6 % 7 +
    // 1 = 7.
    const int fromSunday = moved.date().dayOfWeek() % 7 + 1;
    const int fromMonday = moved.date().dayOfWeek();
    const auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    QString text = ReplaceToken(pattern, QStringLiteral("kk"), two(days), true);
    text = ReplaceToken(text, QStringLiteral("k"), QString::number(days), true);
    text = ReplaceToken(text, QStringLiteral("ww"), two(fromSunday), false);
    text = ReplaceToken(text, QStringLiteral("w"), QString::number(fromSunday), false);
    text = ReplaceToken(text, QStringLiteral("WW"), two(fromMonday), false);
    text = ReplaceToken(text, QStringLiteral("W"), QString::number(fromMonday), false);
    return FormatDateTime(text, moved);
}
