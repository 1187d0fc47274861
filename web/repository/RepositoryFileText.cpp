#include "web/repository/RepositoryFileText.h"
#include "platform/base/DateTimeNumber.h"

#include <QCalendar>
#include <QDateTime>
#include <QHash>
#include <QLocale>

namespace {

// Days a worker keeps written out: a folder's files share few days.
constexpr qsizetype KeptDays = 4096;

// The host's locale, read once per worker thread with the thousands separator on:
// building one per row made every worker wait on the lock of the default locale.
struct TThreadLocale {
    // The host's locale by name: the system locale itself answers every question
    // through one lock all workers share.
    QLocale Locale{QLocale().name()};
    // A calendar made per text takes the calendars' shared lock each time.
    QCalendar Calendar;
    QString DateFormat;
    QString TimeFormat;
    // Set when the locale writes numbers in ASCII digits grouped by threes with one
    // separator, and times as 24-hour "HH:mm:ss": such texts are written here digit
    // by digit, which the locale's formatting (parsing its pattern anew for every
    // value) cannot match for a page of thousands of rows. Other locales format.
    bool PlainNumbers = false;
    QString GroupSeparator;
    bool PlainTime = false;
    QHash<int, QString> Days;
    TThreadLocale()
    {
        Locale.setNumberOptions(Locale.numberOptions() & ~QLocale::OmitGroupSeparator);
        DateFormat = Locale.dateFormat(QLocale::ShortFormat);
        // The long format's seconds without its time zone name.
        TimeFormat = Locale.timeFormat(QLocale::LongFormat);
        TimeFormat = TimeFormat.remove(u't').replace(QStringLiteral("  "), QStringLiteral(" ")).trimmed();
        GroupSeparator = Locale.groupSeparator();
        // Some locales leave a group of four digits whole: 1234 shows how short a
        // number is still grouped.
        PlainNumbers = Locale.toString(qint64(1234567)) == u'1' + GroupSeparator + QStringLiteral("234") + GroupSeparator + QStringLiteral("567")
                    && Locale.toString(qint64(1234)) == u'1' + GroupSeparator + QStringLiteral("234")
                    && Locale.toString(qint64(999)) == QStringLiteral("999");
        PlainTime = TimeFormat == QLatin1String("HH:mm:ss")
                 || (TimeFormat == QLatin1String("hh:mm:ss") && !Locale.timeFormat(QLocale::LongFormat).contains(u'A', Qt::CaseInsensitive));
    }
};

TThreadLocale& ThreadLocale()
{
    thread_local TThreadLocale locale;
    return locale;
}

void AppendTwoDigits(QString& out, int value)
{
    out.append(QChar(u'0' + value / 10)).append(QChar(u'0' + value % 10));
}

} // namespace

void AppendRepositorySizeText(QString& out, qint64 bytes)
{
    const qint64 kilobytes = bytes <= 0 ? 0 : (bytes + 1023) / 1024;
    const TThreadLocale& locale = ThreadLocale();
    if (!locale.PlainNumbers) {
        out.append(locale.Locale.toString(kilobytes));
    } else {
        char digits[24];
        int count = 0;
        for (qint64 rest = kilobytes; count == 0 || rest > 0; rest /= 10)
            digits[count++] = char('0' + rest % 10);
        for (int i = count - 1; i >= 0; --i) {
            out.append(QChar(char16_t(digits[i])));
            if (i > 0 && i % 3 == 0)
                out.append(locale.GroupSeparator);
        }
    }
    out.append(QLatin1String(" KB"));
}

QString RepositorySizeText(qint64 bytes)
{
    QString text;
    AppendRepositorySizeText(text, bytes);
    return text;
}

void AppendRepositoryStampText(QString& out, const TRepositoryId& id)
{
    // The stamp is the wall-clock day and time of the store: no time zone work.
    const std::optional<QDate> day = TimeStampDate(TTimeStamp{id.Time, id.Date});
    if (!day)
        return;
    TThreadLocale& locale = ThreadLocale();
    auto known = locale.Days.constFind(id.Date);
    if (known == locale.Days.cend()) {
        if (locale.Days.size() >= KeptDays)
            locale.Days.clear();
        known = locale.Days.insert(id.Date, locale.Locale.toString(*day, locale.DateFormat, locale.Calendar));
    }
    out.append(*known);
    if (id.Time == 0)
        return;
    out.append(u' ');
    const QTime time = QTime::fromMSecsSinceStartOfDay(id.Time);
    if (!locale.PlainTime) {
        out.append(locale.Calendar.dateTimeToString(locale.TimeFormat, QDateTime(), QDate(), time, locale.Locale));
        return;
    }
    AppendTwoDigits(out, time.hour());
    out.append(u':');
    AppendTwoDigits(out, time.minute());
    out.append(u':');
    AppendTwoDigits(out, time.second());
}

QString RepositoryStampText(const TRepositoryId& id)
{
    QString text;
    AppendRepositoryStampText(text, id);
    return text;
}
