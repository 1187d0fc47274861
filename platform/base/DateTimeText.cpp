#include "platform/base/DateTimeText.h"
#include "platform/base/Exception.h"
#include "platform/base/Format.h"

#include <QRegularExpression>
#include <array>

QString DateToStr(const QDate& value)
{
    return FormatDateTime(FormatSettings().ShortDateFormat, QDateTime(value, QTime(0, 0)));
}

QString TimeToStr(const QTime& value)
{
    return FormatDateTime(FormatSettings().LongTimeFormat, QDateTime(ZeroDate(), value));
}

namespace {

// The three numbers of a text that matches the pattern (a missing one is 0).
std::optional<std::array<int, 3>> Numbers(const QRegularExpression& pattern, const QString& text)
{
    const QRegularExpressionMatch m = pattern.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    return std::array<int, 3>{m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()};
}

} // namespace

std::optional<QDate> TryStrToDate(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,4})-(\\d{1,2})-(\\d{1,2})$"));
    const auto n = Numbers(pattern, text);
    if (!n || !QDate::isValid((*n)[0], (*n)[1], (*n)[2]))
        return std::nullopt;
    return QDate((*n)[0], (*n)[1], (*n)[2]);
}

std::optional<QTime> TryStrToTime(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?$"));
    const auto n = Numbers(pattern, text);
    if (!n || !QTime::isValid((*n)[0], (*n)[1], (*n)[2]))
        return std::nullopt;
    return QTime((*n)[0], (*n)[1], (*n)[2]);
}

std::optional<QDateTime> TryStrToDateTime(const QString& text)
{
    const QString trimmed = text.simplified();
    const qsizetype blank = trimmed.indexOf(QLatin1Char(' '));
    if (blank < 0) {
        if (const auto date = TryStrToDate(trimmed))
            return QDateTime(*date, QTime(0, 0));
        if (const auto time = TryStrToTime(trimmed))
            return QDateTime(ZeroDate(), *time);
        return std::nullopt;
    }
    const auto date = TryStrToDate(trimmed.left(blank));
    const auto time = TryStrToTime(trimmed.mid(blank + 1));
    if (!date || !time)
        return std::nullopt;
    return QDateTime(*date, *time);
}

namespace {

template <class T>
T OrConversionError(const std::optional<T>& value, const QString& text, const char16_t* kind)
{
    if (!value)
        throw Exception(QStringLiteral("'%1' 不是有效的%2.").arg(text, QString::fromUtf16(kind)));
    return *value;
}

} // namespace

QDate StrToDate(const QString& text)
{
    return OrConversionError(TryStrToDate(text), text, u"日期");
}

QTime StrToTime(const QString& text)
{
    return OrConversionError(TryStrToTime(text), text, u"时间");
}

QDateTime StrToDateTime(const QString& text)
{
    return OrConversionError(TryStrToDateTime(text), text, u"日期时间");
}
