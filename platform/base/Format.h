#pragma once
// The class library's text formats, so that the patterns the design writes
// ("%s [%d]", "#,##0.00", "yyyy-mm-dd hh:nn:ss", "mmddhhnnsszzz") work as written.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

// Format(pattern, args...): "%" [index ":"] ["-"] [width] ["." precision] type, with
// the types d, u, x (integers), e, f, g, n, m (numbers), s (text), p and "%%"; width
// and precision may be "*" (taken from the arguments). A directive that does not fit
// its argument, or too few arguments, raises Exception with the pattern in it.
QString FormatList(const QString& pattern, const QVariantList& args);

template <class... Args>
QString Format(const QString& pattern, const Args&... args)
{
    return FormatList(pattern, QVariantList{QVariant::fromValue(args)...});
}

// FormatFloat(pattern, value): sections "positive;negative;zero"; "0" a digit,
// "#" a digit when there is one, "." the decimal point, "," thousands grouping of the
// integer part, "E+00"/"E-00" (also e) scientific, text between quotes and any other
// character as it stands. An empty pattern gives the shortest general text.
QString FormatFloat(const QString& pattern, double value);

// FormatDateTime(pattern, value): d dd ddd dddd ddddd dddddd, m mm mmm mmmm
// (minutes right after h or hh), yy yyyy, h hh, n nn, s ss, z zzz, t tt, c,
// am/pm a/p ampm, "/" and ":" separators, text between quotes; letters compare
// without regard to case. Other characters stand as they are.
QString FormatDateTime(const QString& pattern, const QDateTime& value);

// The format settings of a Chinese system, which the program was written for.
struct TFormatSettings {
    QChar DateSeparator = QLatin1Char('-');
    QChar TimeSeparator = QLatin1Char(':');
    QChar DecimalSeparator = QLatin1Char('.');
    QChar ThousandSeparator = QLatin1Char(',');
    QString ShortDateFormat = QStringLiteral("yyyy-m-d");
    QString LongDateFormat = QStringLiteral("yyyy'年'm'月'd'日'");
    QString ShortTimeFormat = QStringLiteral("h:nn");
    QString LongTimeFormat = QStringLiteral("h:nn:ss");
    QString TimeAMString = QStringLiteral("上午");
    QString TimePMString = QStringLiteral("下午");
    QList<QString> ShortMonthNames;  // 12 names, January first
    QList<QString> LongMonthNames;
    QList<QString> ShortDayNames;    // 7 names, Sunday first
    QList<QString> LongDayNames;
    TFormatSettings();
};

const TFormatSettings& FormatSettings();

// DateTimeToStr: the short date, a blank and the long time; the time is left out
// at midnight.
QString DateTimeToStr(const QDateTime& value);
