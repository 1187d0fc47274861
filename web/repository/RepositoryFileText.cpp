#include "web/repository/RepositoryFileText.h"
#include "platform/base/DateTimeNumber.h"

#include <QCalendar>
#include <QDateTime>
#include <QLocale>

namespace {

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
    TThreadLocale()
    {
        Locale.setNumberOptions(Locale.numberOptions() & ~QLocale::OmitGroupSeparator);
        DateFormat = Locale.dateFormat(QLocale::ShortFormat);
        // The long format's seconds without its time zone name.
        TimeFormat = Locale.timeFormat(QLocale::LongFormat);
        TimeFormat = TimeFormat.remove(u't').replace(QStringLiteral("  "), QStringLiteral(" ")).trimmed();
    }
};

const TThreadLocale& ThreadLocale()
{
    thread_local const TThreadLocale locale;
    return locale;
}

} // namespace

QString RepositorySizeText(qint64 bytes)
{
    const qint64 kilobytes = bytes <= 0 ? 0 : (bytes + 1023) / 1024;
    return ThreadLocale().Locale.toString(kilobytes) + QStringLiteral(" KB");
}

QString RepositoryStampText(const TRepositoryId& id)
{
    // The stamp is the wall-clock day and time of the store: no time zone work.
    const std::optional<QDate> day = TimeStampDate(TTimeStamp{id.Time, id.Date});
    if (!day)
        return QString();
    const TThreadLocale& locale = ThreadLocale();
    const QString date = locale.Locale.toString(*day, locale.DateFormat, locale.Calendar);
    if (id.Time == 0)
        return date;
    return date + u' '
        + locale.Calendar.dateTimeToString(locale.TimeFormat, QDateTime(), QDate(), QTime::fromMSecsSinceStartOfDay(id.Time), locale.Locale);
}
