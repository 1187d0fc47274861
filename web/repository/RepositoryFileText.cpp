#include "web/repository/RepositoryFileText.h"

#include <QDateTime>
#include <QLocale>

QString RepositorySizeText(qint64 bytes)
{
    const qint64 kilobytes = bytes <= 0 ? 0 : (bytes + 1023) / 1024;
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return locale.toString(kilobytes) + QStringLiteral(" KB");
}

QString RepositoryStampText(const TRepositoryId& id)
{
    const QDateTime moment = id.Moment();
    if (!moment.isValid())
        return QString();
    const QLocale locale;
    const QString date = locale.toString(moment.date(), QLocale::ShortFormat);
    if (moment.time() == QTime(0, 0))
        return date;
    // The long format's seconds without its time zone name.
    QString format = locale.timeFormat(QLocale::LongFormat);
    format.remove(u't').replace(QStringLiteral("  "), QStringLiteral(" "));
    return date + u' ' + locale.toString(moment.time(), format.trimmed());
}
