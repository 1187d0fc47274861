/*
 * Checks the base library's text formatting, date-time conversion, colour and GBK functions
 * against literal expected results. Table-driven tests take a row's cells by column name with
 * QFETCH, so a column's name and type have to match in the two functions of a pair. Conversions
 * that exist in both directions are also run there and back. The tests share no members and can
 * run alone; the one piece of state set outside a test, the system colour resolver, is taken off
 * again by the test that sets it.
 */
#include "platform/base/Colors.h"
#include "platform/base/DateTimeNumber.h"
#include "platform/base/DateTimeText.h"
#include "platform/base/Exception.h"
#include "platform/base/Format.h"
#include "platform/base/Gbk.h"
#include <QTest>

// The class library's formats, date-time numbers, DOS stamps, colours and GBK.
class TstTextFormats : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs the private slots in the order declared here. A slot ending in _data is no test
    // of its own: it fills the table for the slot named before the suffix, so the two have to be
    // renamed together.
    void format_data();
    void format();
    void formatRejectsWhatDoesNotFit_data();
    void formatRejectsWhatDoesNotFit();
    void formatFloat_data();
    void formatFloat();
    void formatDateTime_data();
    void formatDateTime();
    void dateTimeNumbers_data();
    void dateTimeNumbers();
    void readDateTimeText_data();
    void readDateTimeText();
    void readTypedText_data();
    void readTypedText();
    void numbersOutOfRangeGiveNothing();
    void timeStamps();
    void dosStamps_data();
    void dosStamps();
    void colours();
    void gbk();
};

// The argument list holds QVariants, so the C++ type of each literal matters: 12 goes in as an int
// and 2.5 as a double, and %d refuses a double, as the rejection table shows.
void TstTextFormats::format_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QVariantList>("args");
    QTest::addColumn<QString>("expected");
    QTest::newRow("name in brackets") << "[%s] 没有找到." << QVariantList{QStringLiteral("销售")} << "[销售] 没有找到.";
    QTest::newRow("count") << "已处理记录 %d 千条..." << QVariantList{12} << "已处理记录 12 千条...";
    QTest::newRow("two") << "%d / %d" << QVariantList{3, 40} << "3 / 40";
    QTest::newRow("caption") << "%s - [%s]" << QVariantList{QStringLiteral("表"), QStringLiteral("A")} << "表 - [A]";
    // A doubled percent sign uses up no argument, so an empty list is enough.
    QTest::newRow("percent") << "100%%" << QVariantList{} << "100%";
    // The width pads with blanks on the left, three of them for 42 in five places; a minus sign,
    // as in the next row, moves them to the right.
    QTest::newRow("width") << "[%5d]" << QVariantList{42} << "[   42]";
    QTest::newRow("left") << "[%-5s]" << QVariantList{QStringLiteral("ab")} << "[ab   ]";
    // On an integer the precision is the least number of digits, filled with zeros: 7 at .4
    // becomes 0007.
    QTest::newRow("precision d") << "%.4d" << QVariantList{7} << "0007";
    QTest::newRow("negative") << "%d" << QVariantList{-15} << "-15";
    // The digits come out in upper case although the type letter is small, unlike printf in C.
    QTest::newRow("hex") << "%x" << QVariantList{255} << "FF";
    QTest::newRow("fixed") << "%.3f" << QVariantList{2.5} << "2.500";
    // Without a precision %f gives two decimals, not the six of C, so 1/3 reads 0.33.
    QTest::newRow("fixed default") << "%f" << QVariantList{1.0 / 3} << "0.33";
    QTest::newRow("number") << "%n" << QVariantList{1234567.891} << "1,234,567.89";
    // The default form has one digit before the point, fourteen after it, and an exponent with its
    // sign and three digits.
    QTest::newRow("scientific") << "%e" << QVariantList{1000.0} << "1.00000000000000E+003";
    QTest::newRow("general") << "%g" << QVariantList{0.5} << "0.5";
    // A number before a colon picks the argument by its position from zero: 1 is "b" and 0 is "a".
    QTest::newRow("index") << "%1:s %0:s" << QVariantList{QStringLiteral("a"), QStringLiteral("b")} << "b a";
    // The star takes the width from the list ahead of the value: 4 is the width and 7 the number,
    // which leaves three blanks.
    QTest::newRow("star") << "%*d" << QVariantList{4, 7} << "   7";
    // On text the precision cuts, and it counts characters rather than bytes: two of the three
    // remain.
    QTest::newRow("string precision") << "%.2s" << QVariantList{QStringLiteral("中文字")} << "中文";
}

void TstTextFormats::format()
{
    QFETCH(QString, pattern);
    QFETCH(QVariantList, args);
    QFETCH(QString, expected);
    QCOMPARE(FormatList(pattern, args), expected);
}

void TstTextFormats::formatRejectsWhatDoesNotFit_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QVariantList>("args");
    QTest::newRow("too few") << "%s %s" << QVariantList{QStringLiteral("a")};
    QTest::newRow("text for d") << "%d" << QVariantList{QStringLiteral("a")};
    // A fractional number is refused for %d, not silently cut to 1.
    QTest::newRow("float for d") << "%d" << QVariantList{1.5};
    QTest::newRow("unknown type") << "%q" << QVariantList{1};
    // The percent sign at the end opens a specifier that never gets its type letter.
    QTest::newRow("cut") << "abc %" << QVariantList{1};
    // Index 5 would need six arguments and the list has one.
    QTest::newRow("index too large") << "%5:s" << QVariantList{1};
}

void TstTextFormats::formatRejectsWhatDoesNotFit()
{
    QFETCH(QString, pattern);
    QFETCH(QVariantList, args);
    try {
        FormatList(pattern, args);
        // QFAIL records the failure and leaves the function; it throws no Exception, so the catch
        // below handles only what FormatList threw.
        QFAIL("no exception");
    } catch (const Exception& e) {
        // The message has to quote the pattern, so that a wrong format can be found from the error
        // text alone.
        QVERIFY(e.Message().contains(pattern));
    }
    QCOMPARE(Format(QStringLiteral("%s=%d"), QStringLiteral("x"), 3), QStringLiteral("x=3"));
}

void TstTextFormats::formatFloat_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("money") << "#,##0.00" << 1234567.891 << "1,234,567.89";
    QTest::newRow("money small") << "#,##0.00" << 5.0 << "5.00";
    QTest::newRow("money zero") << "#,##0.00" << 0.0 << "0.00";
    QTest::newRow("money negative") << "#,##0.00" << -1234.5 << "-1,234.50";
    // The value lies just above the half on purpose: 2.675 itself is stored as a double slightly
    // below it, and the row would then test the storage and not the rounding.
    QTest::newRow("rounds half away") << "0.00" << 2.675000001 << "2.68";
    // "#" drops a closing zero: 1.5 keeps one decimal, while 2.0 in the next row loses both and
    // the point with them.
    QTest::newRow("optional decimals") << "0.##" << 1.5 << "1.5";
    QTest::newRow("optional decimals none") << "0.##" << 2.0 << "2";
    QTest::newRow("no integer zero") << "#.##" << 0.5 << ".5";
    QTest::newRow("leading zeros") << "0000" << 42.0 << "0042";
    // Digits before the point are not cut when there are more of them than places.
    QTest::newRow("more digits than places") << "00" << 12345.0 << "12345";
    QTest::newRow("percent literal") << "0' %'" << 12.0 << "12 %";
    QTest::newRow("quoted prefix") << "\"¥\"#,##0.00" << 1500.0 << "¥1,500.00";
    QTest::newRow("trailing text") << "0.0 元" << 3.14159 << "3.1 元";
    // A second section takes the negative values and gets them without their sign, so -2.5 is
    // written (2.50) and not (-2.50).
    QTest::newRow("sections negative") << "0.00;(0.00)" << -2.5 << "(2.50)";
    QTest::newRow("sections zero") << "0.00;(0.00);零" << 0.0 << "零";
    // The rounded value decides the section: 0.01 is positive but shows as 0.0 at one decimal, so
    // the third section, for zero, applies.
    QTest::newRow("rounds to zero") << "0.0;-0.0;零" << 0.01 << "零";
    // A value that rounds to zero loses its minus sign too.
    QTest::newRow("negative rounds to zero") << "0" << -0.4 << "0";
    // 12345 is 1.2345 times ten to the fourth; two decimals leave 1.23, and E+00 asks for the
    // exponent's sign and at least two digits.
    QTest::newRow("scientific") << "0.00E+00" << 12345.0 << "1.23E+04";
    QTest::newRow("scientific small") << "0.0E-0" << 0.00123 << "1.2E-3";
    QTest::newRow("general") << "" << 0.1 << "0.1";
    QTest::newRow("thousands only") << "#,#" << 1234567.0 << "1,234,567";
}

void TstTextFormats::formatFloat()
{
    QFETCH(QString, pattern);
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(FormatFloat(pattern, value), expected);
}

// The rows hold no date because formatDateTime uses one fixed moment, 2024-03-09 07:05:04.045. Its
// parts are small and differ from each other, so a mixed-up field or a lost leading zero shows in
// the text.
void TstTextFormats::formatDateTime_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("expected");
    QTest::newRow("stamp") << "yyyy-mm-dd hh:nn:ss" << "2024-03-09 07:05:04";
    QTest::newRow("temp table") << "mmddhhnnss" << "0309070504";
    QTest::newRow("temp file") << "mmddhhnnsszzz" << "0309070504045";
    QTest::newRow("ms") << "zzz" << "045";
    QTest::newRow("short") << "yy-m-d h:n:s" << "24-3-9 7:5:4";
    // "mm" directly after an hour means the minutes, here 05; elsewhere it is the month, 03, as
    // the next row shows.
    QTest::newRow("minutes after hour") << "hh:mm" << "07:05";
    // The slash stands for the date separator and comes out as "-", not as itself.
    QTest::newRow("month not after hour") << "mm/dd" << "03-09";
    QTest::newRow("month names") << "mmm mmmm" << "三月 三月";
    QTest::newRow("day names") << "ddd dddd" << "星期六 星期六";
    QTest::newRow("quoted") << "yyyy'年'm'月'd'日'" << "2024年3月9日";
    QTest::newRow("double quoted") << "\"at\" hh" << "at 07";
    QTest::newRow("am pm") << "h:nn am/pm" << "7:05 am";
    QTest::newRow("ampm word") << "ampm h" << "上午 7";
    QTest::newRow("c") << "c" << "2024-3-9 7:05:04";
    QTest::newRow("t tt") << "t|tt" << "7:05|7:05:04";
    QTest::newRow("ddddd") << "ddddd" << "2024-3-9";
    QTest::newRow("upper case") << "YYYY-MM-DD HH:NN" << "2024-03-09 07:05";
}

void TstTextFormats::formatDateTime()
{
    QFETCH(QString, pattern);
    QFETCH(QString, expected);
    const QDateTime value(QDate(2024, 3, 9), QTime(7, 5, 4, 45));
    QCOMPARE(FormatDateTime(pattern, value), expected);
    // At midnight the text is the date alone, without 0:00:00.
    QCOMPARE(DateTimeToStr(QDateTime(QDate(2024, 3, 9), QTime(0, 0))), QStringLiteral("2024-3-9"));
}

// The number counts days from 1899-12-30, and its fraction is the part of the day gone by: 0.5 is
// noon and 0.75 is 18:00.
void TstTextFormats::dateTimeNumbers_data()
{
    QTest::addColumn<QDateTime>("value");
    QTest::addColumn<double>("number");
    QTest::newRow("epoch") << QDateTime(QDate(1899, 12, 30), QTime(0, 0)) << 0.0;
    QTest::newRow("noon after") << QDateTime(QDate(1899, 12, 31), QTime(12, 0)) << 1.5;
    // Before the epoch the sign belongs to the day only, and the fraction still runs forward from
    // midnight: -1.25 is day -1 plus a quarter day, 6:00 on 29 December, not 18:00 on the 28th.
    QTest::newRow("before epoch") << QDateTime(QDate(1899, 12, 29), QTime(6, 0)) << -1.25;
    QTest::newRow("2000") << QDateTime(QDate(2000, 1, 1), QTime(0, 0)) << 36526.0;
    QTest::newRow("2024 evening") << QDateTime(QDate(2024, 3, 9), QTime(18, 0)) << 45360.75;
}

void TstTextFormats::dateTimeNumbers()
{
    QFETCH(QDateTime, value);
    QFETCH(double, number);
    QCOMPARE(DateTimeToNumber(value), number);
    QCOMPARE(NumberToDateTime(number), value);
    // Milliseconds survive the round trip.
    const QDateTime ms(QDate(2024, 3, 9), QTime(23, 59, 59, 999));
    // The last millisecond of a day is the sharpest case: cutting the fraction could give 998, and
    // rounding to whole seconds would give the next date.
    QCOMPARE(NumberToDateTime(DateTimeToNumber(ms)), ms);
}

void TstTextFormats::readDateTimeText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("read");  // ISO, or the conversion error
    QTest::newRow("date") << "2003-5-1" << "2003-05-01T00:00:00";
    QTest::newRow("leading zeros") << "2003-05-01 08:05" << "2003-05-01T08:05:00";
    QTest::newRow("date and time") << " 2003-5-31 23:59:59 " << "2003-05-31T23:59:59";
    // A time without a date lands on day zero of the date-time numbers.
    QTest::newRow("time alone on the zero date") << "8:15:00" << "1899-12-30T08:15:00";
    // A day that does not exist is refused, not carried over to 1 March.
    QTest::newRow("29 February of a common year") << "2003-2-29" << "'2003-2-29' 不是有效的日期时间.";
    QTest::newRow("hour 24") << "2003-5-1 24:00:00" << "'2003-5-1 24:00:00' 不是有效的日期时间.";
    QTest::newRow("other separators") << "2003/5/1" << "'2003/5/1' 不是有效的日期时间.";
    QTest::newRow("day first") << "1.5.2003" << "'1.5.2003' 不是有效的日期时间.";
    QTest::newRow("two-digit year is no year") << "03-5-1" << "'03-5-1' 不是有效的日期时间.";
    QTest::newRow("one-digit time parts") << "2003-5-1 8:5:3" << "2003-05-01T08:05:03";
    QTest::newRow("ISO with T") << "2003-05-01T08:05:03" << "2003-05-01T08:05:03";
    // The offset stays with the value: toString writes it out again, so the comparison covers the
    // zone as well as the clock time.
    QTest::newRow("ISO zone") << "2003-05-01T08:05:03+08:00" << "2003-05-01T08:05:03+08:00";
    QTest::newRow("ISO UTC") << "2003-05-01T08:05:03Z" << "2003-05-01T08:05:03Z";
    QTest::newRow("zone on a time alone") << "08:05Z" << "'08:05Z' 不是有效的日期时间.";
    QTest::newRow("trailing text") << "2003-5-1 8:05 x" << "'2003-5-1 8:05 x' 不是有效的日期时间.";
    QTest::newRow("minute 60") << "8:60" << "'8:60' 不是有效的日期时间.";
    QTest::newRow("empty") << "" << "'' 不是有效的日期时间.";
}

void TstTextFormats::readDateTimeText()
{
    QFETCH(QString, text);
    QFETCH(QString, read);
    QString got;
    try {
        // The result is either the value in ISO form or the text of the exception, so one column
        // and one comparison serve both outcomes.
        got = StrToDateTime(text).toString(Qt::ISODate);
    } catch (const Exception& e) {
        got = e.Message();
    }
    QCOMPARE(got, read);
    // What the program writes it reads back.
    const QDateTime value(QDate(2004, 2, 29), QTime(7, 5, 0));
    QCOMPARE(StrToDateTime(DateTimeToStr(value)), value);
    QCOMPARE(StrToDate(DateToStr(value.date())), value.date());
    QCOMPARE(StrToTime(TimeToStr(value.time())), value.time());
}

// A typed text read as a date, a time or a date-time: what each kind takes of the
// other forms, and the refusal users read.
void TstTextFormats::readTypedText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("date");      // ISO, or the refusal
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("dateTime");
    QTest::newRow("short date") << "2024-3-5" << "2024-03-05" << "值 [2024-3-5] 不是一个有效的时间."
                                << "2024-03-05T00:00:00";
    QTest::newRow("ISO date") << "2024-03-05" << "2024-03-05" << "值 [2024-03-05] 不是一个有效的时间."
                              << "2024-03-05T00:00:00";
    QTest::newRow("date and time: each kind takes its part")
        << "2024-3-5 9:05:00" << "2024-03-05" << "09:05:00.000" << "2024-03-05T09:05:00";
    // The fourth digit is cut, not rounded: .1239 gives .123. The date-time column shows no
    // fraction because the test prints that kind in whole seconds.
    QTest::newRow("ISO fraction to the millisecond")
        << "2024-03-05T09:05:00.1239" << "2024-03-05" << "09:05:00.123" << "2024-03-05T09:05:00";
    QTest::newRow("time alone") << "9:05" << "值 [9:05] 不是一个有效的日期." << "09:05:00.000"
                                << "1899-12-30T09:05:00";
    QTest::newRow("slashes") << "2024/3/5" << "值 [2024/3/5] 不是一个有效的日期." << "值 [2024/3/5] 不是一个有效的时间."
                             << "值 [2024/3/5] 不是一个有效的日期时间.";
    QTest::newRow("day first") << "5.3.2024" << "值 [5.3.2024] 不是一个有效的日期." << "值 [5.3.2024] 不是一个有效的时间."
                               << "值 [5.3.2024] 不是一个有效的日期时间.";
}

void TstTextFormats::readTypedText()
{
    QFETCH(QString, text);
    const auto read = [&](TDateTimeKind kind) {
        // Here a refusal is an invalid QVariant and not an exception; the message for the user is
        // asked for separately, with the same text and kind.
        const QVariant v = DateTimeTextValue(text, kind);
        if (!v.isValid())
            return NotDateTimeMessage(text, kind);
        switch (kind) {
        case TDateTimeKind::Date: return v.toDate().toString(Qt::ISODate);
        case TDateTimeKind::Time: return v.toTime().toString(Qt::ISODateWithMs);
        default: return v.toDateTime().toString(Qt::ISODate);
        }
    };
    // QTEST compares with the named column of the current row, so these three columns need no
    // QFETCH.
    QTEST(read(TDateTimeKind::Date), "date");
    QTEST(read(TDateTimeKind::Time), "time");
    QTEST(read(TDateTimeKind::DateTime), "dateTime");
}

void TstTextFormats::numbersOutOfRangeGiveNothing()
{
    // Every comparison with NaN is false, so a check for "too small or too large" alone would let
    // it through.
    QVERIFY(!NumberToDateTime(std::numeric_limits<double>::quiet_NaN()).isValid());
    // Such a number has to be caught while it is still a double, because converting it to an
    // integer type that cannot hold it is undefined.
    QVERIFY(!NumberToDateTime(1e300).isValid());
    // 700,000 days are about 1,916 years, which leads back before year 1.
    QVERIFY(!NumberToDateTime(-700000.0).isValid());
    QVERIFY(NumberToDateTime(2958465.5).isValid());  // 9999-12-31 12:00
}

void TstTextFormats::timeStamps()
{
    const QDateTime value(QDate(2024, 3, 9), QTime(7, 5, 4, 45));
    const TTimeStamp stamp = DateTimeToTimeStamp(value);
    QCOMPARE(stamp.Date, DateDelta + 45360);
    // Milliseconds since midnight: 7:05 is 425 minutes, with 4 seconds 25,504 seconds, and with
    // the 45 milliseconds 25,504,045.
    QCOMPARE(stamp.Time, ((7 * 60 + 5) * 60 + 4) * 1000 + 45);
    QCOMPARE(TimeStampToDateTime(stamp), std::optional<QDateTime>(value));
    // 1 January of year 1 is day 1, so day 0 names no date and is refused below.
    QCOMPARE(DateTimeToTimeStamp(QDateTime(QDate(1, 1, 1), QTime(0, 0))).Date, 1);
    QVERIFY(!TimeStampToDateTime({0, 0}));
    // A day has 86,400,000 milliseconds, so this is one past the last valid time.
    QVERIFY(!TimeStampToDateTime({86400000, 5}));
    QVERIFY(!TimeStampToDateTime({-1, 5}));
}

void TstTextFormats::dosStamps_data()
{
    QTest::addColumn<QDateTime>("value");
    QTest::addColumn<quint32>("stamp");
    QTest::newRow("1980") << QDateTime(QDate(1980, 1, 1), QTime(0, 0)) << quint32(0x00210000);
    // The upper half holds the years since 1980, the month and the day, the lower half the hour,
    // the minute and the seconds divided by two: 2024 is 44, and 4 seconds are stored as 2.
    QTest::newRow("2024") << QDateTime(QDate(2024, 3, 9), QTime(7, 5, 4)) << quint32(((44u << 9 | 3u << 5 | 9u) << 16) | (7u << 11 | 5u << 5 | 2u));
    QTest::newRow("2107 last") << QDateTime(QDate(2107, 12, 31), QTime(23, 59, 58)) << quint32(0xFF9FBF7D);
}

void TstTextFormats::dosStamps()
{
    QFETCH(QDateTime, value);
    QFETCH(quint32, stamp);
    QCOMPARE(DateTimeToFileDate(value), stamp);
    QCOMPARE(FileDateToDateTime(stamp), std::optional<QDateTime>(value));
    // Odd seconds are kept to two-second steps; years outside the range give 0.
    QCOMPARE(FileDateToDateTime(DateTimeToFileDate(QDateTime(QDate(2024, 3, 9), QTime(7, 5, 5))))->time(), QTime(7, 5, 4));
    QCOMPARE(DateTimeToFileDate(QDateTime(QDate(1979, 12, 31), QTime(0, 0))), 0u);
    QCOMPARE(DateTimeToFileDate(QDateTime(QDate(2108, 1, 1), QTime(0, 0))), 0u);
    // Zero, the answer for years out of range, has month 0 and day 0 and so cannot be taken for a
    // date on the way back.
    QVERIFY(!FileDateToDateTime(0));
    QVERIFY(!FileDateToDateTime(0x0021FFFF));  // 31:63:62
}

void TstTextFormats::colours()
{
    // A TColor keeps red in its lowest byte and the RGB value keeps it in its highest, so 255
    // turns into 0xFF0000.
    QCOMPARE(ColorToRgb(255), 0xFF0000u);  // 255 stays red
    QCOMPARE(ColorToRgb(clRed), 0xFF0000u);
    QCOMPARE(ColorToRgb(clBlue), 0x0000FFu);
    QCOMPARE(ColorToRgb(RgbToColor(0x12, 0x34, 0x56)), 0x123456u);
    // System colours have the top bit set, which makes them negative, and carry an index below it:
    // this one is 0x80000005, index 5.
    QCOMPARE(clWindow, -2147483643);
    QCOMPARE(clBtnFace, -2147483633);
    QCOMPARE(clInfoBk, -2147483624);
    QVERIFY(IsSystemColor(clWindow));
    QCOMPARE(ColorToRgb(clWindow), 0xFFFFFFu);
    QCOMPARE(ColorToRgb(clInfoBk), 0xFFFFE1u);
    // This resolver returns the index itself, so clBtnFace, 0x8000000F, has to come out as 15.
    SetSystemColorResolver([](int index) -> quint32 { return quint32(index); });
    QCOMPARE(ColorToRgb(clBtnFace), 15u);
    // Without a resolver the built-in colours apply again; left in place, it would also answer for
    // code that runs after this test.
    SetSystemColorResolver(nullptr);
    QCOMPARE(ColorToRgb(clBtnFace), 0xD4D0C8u);
    QCOMPARE(ColorToString(clRed), QStringLiteral("clRed"));
    QCOMPARE(ColorToString(0x123456), QStringLiteral("1193046"));
    QCOMPARE(StringToColor(QStringLiteral("clwindow")), std::optional<TColor>(clWindow));
    QCOMPARE(StringToColor(QStringLiteral("-2147483633")), std::optional<TColor>(clBtnFace));
    QCOMPARE(StringToColor(QStringLiteral("$000000FF")), std::optional<TColor>(clRed));
    // The number is above the largest signed 32-bit value and has to wrap to the negative clInfoBk
    // instead of being refused as too large.
    QCOMPARE(StringToColor(QStringLiteral("0x80000018")), std::optional<TColor>(clInfoBk));
    QVERIFY(!StringToColor(QStringLiteral("红色")));
    QVERIFY(!StringToColor(QString()));
    QVERIFY(!StringToColor(QStringLiteral("99999999999")));
}

void TstTextFormats::gbk()
{
    const QString text = QStringLiteral("宋体 abc 数据库");
    const QByteArray bytes = UnicodeToGbk(text);
    // Five Chinese characters take two bytes each, and the three letters and two blanks one each:
    // 15.
    QCOMPARE(bytes.size(), 5 * 2 + 5);
    QCOMPARE(bytes.left(4), QByteArray("\xCB\xCE\xCC\xE5"));
    QCOMPARE(GbkToUnicode(bytes), text);
    QCOMPARE(GbkByteLength(text), 15);
    QCOMPARE(Utf8ByteLength(text), 5 * 3 + 5);
    // A character GBK lacks becomes "?"; a cut double-byte character decodes to U+FFFD.
    QCOMPARE(UnicodeToGbk(QStringLiteral("a😀b")), QByteArray("a?b"));
    QCOMPARE(GbkToUnicode(QByteArray("\xCB")), QString(QChar(0xFFFD)));
    QVERIFY(IsValidUtf8(text.toUtf8()));
    QVERIFY(!IsValidUtf8(bytes));
    // "\" as the second byte of a GBK character (0x5C) is no backslash after decoding.
    const QString withTrail = GbkToUnicode(QByteArray("\x95\x5C"));
    QCOMPARE(withTrail.size(), 1);
    QVERIFY(!withTrail.contains(QLatin1Char('\\')));
}

// Only a core application is created, so the tests run without a display; classes that need a GUI
// application cannot be used here.
QTEST_GUILESS_MAIN(TstTextFormats)
#include "tst_TextFormats.moc"
