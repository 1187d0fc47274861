/*
 * Writes dates and times in the program's fixed format and reads them back. Every reader goes
 * through ScanMoment, which runs a one-use scanner over the text and reports the date, time and
 * zone it found. The Try functions pick the part they need from that result, the StrTo functions
 * turn an empty answer into an Exception, and DateTimeTextValue turns it into an invalid QVariant.
 * The scanner accepts a text only if it is consumed to the end.
 */
#include "platform/base/DateTimeText.h"
#include "platform/base/Exception.h"
#include "platform/base/Format.h"

#include <QStringView>

QString DateToStr(const QDate& value)
{
    return FormatDateTime(FormatSettings().ShortDateFormat, QDateTime(value, QTime(0, 0)));
}

QString TimeToStr(const QTime& value)
{
    // The zero date only carries the time into the formatter; the long time pattern decides what
    // is shown.
    return FormatDateTime(FormatSettings().LongTimeFormat, QDateTime(ZeroDate(), value));
}

namespace {

// What a text holds: a date, a time or both, and the zone an ISO text names.
struct TScannedMoment {
    std::optional<QDate> Date;
    std::optional<QTime> Time;
    std::optional<int> OffsetSeconds;
};

// Reads the text by hand, character by character: the engines' stored dates pass
// through here for every row a grid shows, so no pattern is compiled or matched.
class TMomentScanner {
public:
    // S is a view, so the scanned text must outlive the scanner. Scan does not reset P on entry,
    // so a scanner serves for one call.
    explicit TMomentScanner(QStringView text) : S(text.trimmed()) {}

    // A returned moment has a date, a time or both, and a zone only when it has both;
    // TryStrToDateTime relies on this when it dereferences.
    std::optional<TScannedMoment> Scan()
    {
        TScannedMoment out;
        if (S.isEmpty())
            return std::nullopt;
        out.Date = ReadDate();
        if (out.Date) {
            if (P == S.size())
                return out;
            // After "T" the time must follow at once, while a blank may be repeated.
            if (S[P] == u'T') {
                ++P;
            } else {
                if (S[P] != u' ')
                    return std::nullopt;
                while (P < S.size() && S[P] == u' ')
                    ++P;
            }
        } else {
            // A failed date may have consumed digits: "12:30" loses "12" to the year, so the time
            // is read again from the start.
            P = 0;
        }
        out.Time = ReadTime();
        if (!out.Time)
            return std::nullopt;
        // A zone is read only after a date and a time, so "12:30Z" fails at the end check.
        if (out.Date && P < S.size()) {
            out.OffsetSeconds = ReadZone();
            if (!out.OffsetSeconds)
                return std::nullopt;
        }
        if (P != S.size())
            return std::nullopt;
        return out;
    }

private:
    // Between `least` and `most` digits; -1 when there are fewer than `least`.
    int Digits(int least, int most)
    {
        int value = 0, count = 0;
        // Stops at `most` even if more digits follow. The surplus then fails the caller's next
        // test: "123:00" gives hour 12 and finds "3" where the colon should be.
        while (count < most && P < S.size() && S[P] >= u'0' && S[P] <= u'9') {
            value = value * 10 + (S[P].unicode() - u'0');
            ++P;
            ++count;
        }
        return count < least ? -1 : value;
    }

    bool Take(char16_t c)
    {
        if (P >= S.size() || S[P] != c)
            return false;
        ++P;
        return true;
    }

    std::optional<QDate> ReadDate()
    {
        const int year = Digits(4, 4);
        if (year < 0 || !Take(u'-'))
            return std::nullopt;
        const int month = Digits(1, 2);
        if (month < 0 || !Take(u'-'))
            return std::nullopt;
        const int day = Digits(1, 2);
        if (day < 0 || !QDate::isValid(year, month, day))
            return std::nullopt;
        return QDate(year, month, day);
    }

    std::optional<QTime> ReadTime()
    {
        const int hour = Digits(1, 2);
        if (hour < 0 || !Take(u':'))
            return std::nullopt;
        const int minute = Digits(1, 2);
        if (minute < 0)
            return std::nullopt;
        int second = 0, msec = 0;
        if (Take(u':')) {
            second = Digits(1, 2);
            if (second < 0)
                return std::nullopt;
            if (Take(u'.') || Take(u',')) {
                // Milliseconds from the first three digits; finer digits are dropped.
                const qsizetype start = P;
                const int first = Digits(1, 3);
                if (first < 0)
                    return std::nullopt;
                msec = first;
                // Scales a short fraction to milliseconds: ".5" reads 5 and becomes 500, ".05"
                // becomes 50.
                for (qsizetype n = P - start; n < 3; ++n)
                    msec *= 10;
                // Skipping the finer digits lets a zone or the end of the text follow.
                while (P < S.size() && S[P] >= u'0' && S[P] <= u'9')
                    ++P;
            }
        }
        if (!QTime::isValid(hour, minute, second, msec))
            return std::nullopt;
        return QTime(hour, minute, second, msec);
    }

    // "Z", or "+hh:mm", "+hhmm", "+hh" (or "-").
    std::optional<int> ReadZone()
    {
        if (Take(u'Z'))
            return 0;
        // The sign is required, and Take moves on only when it matches, so trying "+" first costs
        // nothing.
        const int sign = Take(u'+') ? 1 : Take(u'-') ? -1 : 0;
        if (sign == 0)
            return std::nullopt;
        const int hours = Digits(2, 2);
        if (hours < 0 || hours > 14)
            return std::nullopt;
        int minutes = 0;
        if (P < S.size()) {
            // The colon is optional, but once anything follows the hours two minute digits are
            // required, so "+08:" is refused.
            Take(u':');
            minutes = Digits(2, 2);
            if (minutes < 0 || minutes > 59)
                return std::nullopt;
        }
        // The sign applies to hours and minutes together: "-03:30" gives -(10800 + 1800) = -12600.
        return sign * (hours * 3600 + minutes * 60);
    }

    QStringView S;
    qsizetype P = 0;
};

std::optional<TScannedMoment> ScanMoment(const QString& text)
{
    // The temporary scanner's view ends with this statement; the result holds plain values and
    // does not refer to the text.
    return TMomentScanner(text).Scan();
}

} // namespace

std::optional<QDateTime> TryStrToDateTime(const QString& text)
{
    const auto m = ScanMoment(text);
    if (!m)
        return std::nullopt;
    // Without a time the date must be present, so it can be dereferenced here; the next test
    // relies on the reverse.
    if (!m->Time)
        return QDateTime(*m->Date, QTime(0, 0));
    if (!m->Date)
        return QDateTime(ZeroDate(), *m->Time);
    // The clock time stays as written and the zone is attached to it; nothing is converted to
    // local time.
    if (m->OffsetSeconds)
        return *m->OffsetSeconds == 0 ? QDateTime(*m->Date, *m->Time, Qt::UTC)
                                      : QDateTime(*m->Date, *m->Time, Qt::OffsetFromUTC, *m->OffsetSeconds);
    return QDateTime(*m->Date, *m->Time);
}

std::optional<QDate> TryStrToDate(const QString& text)
{
    const auto m = ScanMoment(text);
    if (!m || !m->Date)
        return std::nullopt;
    return m->Date;
}

std::optional<QTime> TryStrToTime(const QString& text)
{
    const auto m = ScanMoment(text);
    if (!m || !m->Time)
        return std::nullopt;
    return m->Time;
}

namespace {

template <class T>
T OrConversionError(const std::optional<T>& value, const QString& text, const char16_t* kind)
{
    // Both arguments go into one arg() call, so a "%2" typed by the user is not taken for a
    // placeholder.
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

QVariant DateTimeTextValue(const QString& text, TDateTimeKind kind)
{
    switch (kind) {
    case TDateTimeKind::Date:
        if (const auto date = TryStrToDate(text))
            return *date;
        // A text that cannot be read leaves the switch and ends in the invalid QVariant below.
        break;
    case TDateTimeKind::Time:
        if (const auto time = TryStrToTime(text))
            return *time;
        break;
    case TDateTimeKind::DateTime:
        if (const auto value = TryStrToDateTime(text))
            return *value;
        break;
    }
    return QVariant();
}

QString NotDateTimeMessage(const QString& text, TDateTimeKind kind)
{
    const QString what = kind == TDateTimeKind::Date   ? QStringLiteral("日期")
                       : kind == TDateTimeKind::Time ? QStringLiteral("时间")
                                                     : QStringLiteral("日期时间");
    return QStringLiteral("值 [%1] 不是一个有效的%2.").arg(text, what);
}
