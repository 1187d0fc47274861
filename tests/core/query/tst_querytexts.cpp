/*
 * Checks the functions that turn the texts inside query documents into values, dates, SQL and
 * header facts, mostly without a database. Each case is a table row: a _data slot lists inputs
 * with expected results and the slot of the same name runs them one by one. The macro tests build
 * a TQueryMacroList and follow it along two paths, written into the text by ExpandQueryMacros or
 * bound by BindMacroParams after ParseSqlParams has found the parameters. SampleList feeds both
 * paths, and since entries can be addressed by position, its order is part of the expected
 * results.
 */
#include "platform/data/GbkCollation.h"
#include "platform/data/Params.h"
#include "platform/base/Exception.h"
#include "core/query/DateMacro.h"
#include "core/query/MacroSplicing.h"
#include "core/query/QueryHeader.h"
#include "core/query/QueryMacroList.h"
#include "core/query/QueryStatement.h"
#include "core/query/QueryXml.h"
#include "core/query/TypedValueText.h"
#include "support/MacroCases.h"
#include <QTest>

// The texts of query documents: typed values, date offsets and patterns, how macros
// go into statements, how they bind, and what the root element must carry.
class TstQueryTexts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void typedValueText_data();
    void typedValueText();
    void dateOffsets_data();
    void dateOffsets();
    void datePatterns_data();
    void datePatterns();
    void splicing_data();
    void splicing();
    void longerGivenNameWins_data();
    void longerGivenNameWins();
    void splicingRefusesWhatIsNoValue_data();
    void splicingRefusesWhatIsNoValue();
    void bindingTypesTheValues();
    void secretsAreBoundNeverWritten_data();
    void secretsAreBoundNeverWritten();
    void gbkOrder_data();
    void gbkOrder();
    void headerRules_data();
    void headerRules();
};

// The first character decides the type: a single quote gives 1 (string), a double quote 11 (date
// and time). Without a quote, a dot gives 6 (floating point) and anything else 3 (integer),
// without checking that it is a number.
void TstQueryTexts::typedValueText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("type");
    QTest::newRow("single quotes: string") << "'abc'" << "abc" << 1;
    QTest::newRow("doubled quote inside") << "'O''Brien'" << "O'Brien" << 1;
    // Reading stops at the first quote that is not doubled, so 'ab'cd gives ab, while O''Brien
    // goes on past its pair.
    QTest::newRow("text after closing quote dropped") << "'ab'cd" << "ab" << 1;
    QTest::newRow("empty pair is the empty text") << "''" << "" << 1;
    QTest::newRow("missing closing quote keeps the rest") << "'abc" << "abc" << 1;
    QTest::newRow("lone quote") << "'" << "" << 1;
    QTest::newRow("double quotes: date and time") << "\"2005-02-01 08:00:00\"" << "2005-02-01 08:00:00" << 11;
    QTest::newRow("empty double pair") << "\"\"" << "" << 11;
    QTest::newRow("dot: floating point") << "1.5" << "1.5" << 6;
    QTest::newRow("no dot: integer") << "42" << "42" << 3;
    QTest::newRow("a word counts as integer") << "abc" << "abc" << 3;
    QTest::newRow("empty counts as integer") << "" << "" << 3;
    // Blanks are not trimmed before the first character is looked at, so the quotes here remain
    // part of the value and the type falls back to integer.
    QTest::newRow("leading blank is no quote") << " 'a'" << " 'a'" << 3;
}

void TstQueryTexts::typedValueText()
{
    QFETCH(QString, text);
    const TTypedValue typed = TypedValueText(text);
    QTEST(typed.Value, "value");
    QTEST(typed.Type, "type");
}

// An offset is a whole number with an optional unit letter in either case. Without a letter it
// counts hours, so -1 moves 10:30 to 9:30.
void TstQueryTexts::dateOffsets_data()
{
    QTest::addColumn<QDateTime>("base");
    QTest::addColumn<QString>("offset");
    QTest::addColumn<QDateTime>("moved");
    const QDateTime base(QDate(2005, 2, 15), QTime(10, 30, 0));
    QTest::newRow("empty") << base << "" << base;
    QTest::newRow("whole number: hours") << base << "-1" << QDateTime(QDate(2005, 2, 15), QTime(9, 30));
    QTest::newRow("blanks around") << base << " 2 " << QDateTime(QDate(2005, 2, 15), QTime(12, 30));
    QTest::newRow("days, lower case") << base << "-1d" << QDateTime(QDate(2005, 2, 14), QTime(10, 30));
    QTest::newRow("seconds") << base << "90S" << QDateTime(QDate(2005, 2, 15), QTime(10, 31, 30));
    // Minutes use n because m already means months.
    QTest::newRow("minutes") << base << "15n" << QDateTime(QDate(2005, 2, 15), QTime(10, 45));
    QTest::newRow("hours by letter") << base << "24H" << QDateTime(QDate(2005, 2, 16), QTime(10, 30));
    QTest::newRow("weeks") << base << "2W" << QDateTime(QDate(2005, 3, 1), QTime(10, 30));
    QTest::newRow("blank inside the number") << base << "- 3 d" << QDateTime(QDate(2005, 2, 12), QTime(10, 30));
    // A month step that lands on a day the month doesn't have falls back to its last day: 31
    // January plus one month is 28 February, or the 29th in a leap year. Years do the same from 29
    // February.
    QTest::newRow("1M on 31 January: last of February")
        << QDateTime(QDate(2005, 1, 31), QTime(8, 0)) << "1M" << QDateTime(QDate(2005, 2, 28), QTime(8, 0));
    QTest::newRow("1M on 31 January of a leap year")
        << QDateTime(QDate(2004, 1, 31), QTime(8, 0)) << "1m" << QDateTime(QDate(2004, 2, 29), QTime(8, 0));
    QTest::newRow("years from 29 February")
        << QDateTime(QDate(2004, 2, 29), QTime(8, 0)) << "1Y" << QDateTime(QDate(2005, 2, 28), QTime(8, 0));
    // An unknown unit is no error; the base time comes back unchanged.
    QTest::newRow("unknown unit keeps the time") << base << "3X" << base;
}

void TstQueryTexts::dateOffsets()
{
    QFETCH(QDateTime, base);
    QFETCH(QString, offset);
    QTEST(MoveByDateOffset(base, offset), "moved");
}

void TstQueryTexts::datePatterns_data()
{
    QTest::addColumn<QDateTime>("moved");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    // Wednesday is chosen because the two ways of counting differ: it is day 4 when the week
    // starts with Sunday (w) and day 3 when it starts with Monday (W).
    const QDateTime feb(QDate(2005, 2, 9), QTime(14, 5, 7));  // a Wednesday
    QTest::newRow("last day of the month") << feb << "yyyy-mm-kk" << "2005-02-28";
    // The last day of a month has at least two digits, so k and kk give the same text.
    QTest::newRow("k without leading zero") << feb << "yyyy-mm-k" << "2005-02-28";
    QTest::newRow("KK in upper case too") << feb << "yyyy-mm-KK" << "2005-02-28";
    QTest::newRow("week day from Sunday") << feb << "ww-w" << "04-4";
    QTest::newRow("week day from Monday") << feb << "WW-W" << "03-3";
    QTest::newRow("letters inside words stay") << feb << "yyyymmdd" << "20050209";
    // An empty pattern falls back to a default in which month and day have no leading zeros,
    // unlike the time.
    QTest::newRow("empty: default date-time text") << feb << "" << "2005-2-9 14:05:07";
    // QDateTime takes an invalid QTime with a valid date as midnight; the case needs just the
    // date.
    QTest::newRow("month with 30 days") << QDateTime(QDate(2005, 4, 3), QTime()) << "kk" << "30";
}

void TstQueryTexts::datePatterns()
{
    QFETCH(QDateTime, moved);
    QFETCH(QString, pattern);
    QTEST(DateMacroText(pattern, moved), "text");
}

namespace {

// Entries are numbered from 1 in the order they are appended: &2 is dialog.id.value and the sixth
// is macro.none. A new entry must go at the end, or the positions used in the rows and in
// bindingTypesTheValues shift.
TQueryMacroList SampleList()
{
    TQueryMacroList list;
    list.Append(QStringLiteral("dialog.name.string"), QStringLiteral("O'Brien"), 1, TMacroOrigin::Value);
    list.Append(QStringLiteral("dialog.id.value"), QStringLiteral("12"), 3, TMacroOrigin::Value);
    list.Append(QStringLiteral("dialog.day.begin1"), QStringLiteral("2004-03-01"), 9, TMacroOrigin::Value);
    // Type 3 would call for a number, but text of origin Author goes into the statement as
    // written, which is how a table name can be a macro.
    list.Append(QStringLiteral("macro.t"), QStringLiteral("EMP"), 3, TMacroOrigin::Author);
    list.Append(QStringLiteral("dialog.chk.string"), QStringLiteral("'a','b''c'"), 1, TMacroOrigin::Value);
    // The last argument marks the entry as NULL. The next entry is merely empty, yet as a number
    // it becomes NULL too.
    list.Append(QStringLiteral("macro.none"), QString(), 3, TMacroOrigin::Value, true);
    list.Append(QStringLiteral("dialog.n.value"), QString(), 3, TMacroOrigin::Value);
    // Counting from 8 makes each name agree with its position, so $$index10 and $$p10 both give
    // v10.
    for (int i = 8; i <= 10; ++i)
        list.Append(QStringLiteral("p%1").arg(i), QStringLiteral("v%1").arg(i), 1, TMacroOrigin::Value);
    list.Append(QStringLiteral("dialog.neg.value"), QStringLiteral("-5"), 3, TMacroOrigin::Value);
    return list;
}

} // namespace

// "sql" is the statement to run, "display" the same text made readable for people. They differ
// where quoting, NULL or the blank before a negative number is needed for SQL alone.
void TstQueryTexts::splicing_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("display");
    QTest::newRow("string value quoted outside literals")
        << "where n = &dialog.name.string" << "where n = 'O''Brien'" << "where n = O'Brien";
    // The literal already has its quotes, so none are added around the value; just the quote
    // inside it is doubled. The next row shows that & has no effect in a literal, unlike $$.
    QTest::newRow("inside a literal its quote is doubled")
        << "where n like '%$$dialog.name.string%'" << "where n like '%O''Brien%'" << "where n like '%O'Brien%'";
    QTest::newRow("& inside a literal stays") << "'&dialog.id.value'" << "'&dialog.id.value'" << "'&dialog.id.value'";
    QTest::newRow("number goes in as it is") << "id=&dialog.id.value" << "id=12" << "id=12";
    QTest::newRow("by position") << "id=&2 or id=$$index2" << "id=12 or id=12" << "id=12 or id=12";
    QTest::newRow("date as a quoted literal") << "d >= &dialog.day.begin1" << "d >= '2004-03-01'" << "d >= 2004-03-01";
    QTest::newRow("the document's own text as written") << "select * from &macro.t" << "select * from EMP"
                                                         << "select * from EMP";
    QTest::newRow("a list of literals stays a list") << "x in (&dialog.chk.string)" << "x in ('a','b''c')"
                                                       << "x in ('a','b''c')";
    // Outside a literal the entry becomes the word NULL. Inside quotes that would be the text
    // "NULL", so nothing is written there.
    QTest::newRow("NULL") << "x = &macro.none or y = '$$macro.none'" << "x = NULL or y = ''" << "x =  or y = ''";
    QTest::newRow("empty number is NULL") << "x = &dialog.n.value" << "x = NULL" << "x = ";
    // $$index10 must not be read as $$index1 followed by 0. The final $$p1 stays because no entry
    // has that name, although p10 begins with it.
    QTest::newRow("longest $$ name first") << "$$index10,$$index1,$$p10,$$p1" << "'v10','O''Brien','v10',$$p1"
                                          << "v10,O'Brien,v10,$$p1";
    // The letter before & makes it part of a longer token, so it is left alone. The next row shows
    // the same for a letter following the name.
    QTest::newRow("& needs a token start") << "a&dialog.id.value" << "a&dialog.id.value" << "a&dialog.id.value";
    QTest::newRow("& needs a token end") << "&dialog.id.valueX" << "&dialog.id.valueX" << "&dialog.id.valueX";
    // After a value is put in, the search goes on behind it, so a value that looks like a macro is
    // not expanded in turn.
    QTest::newRow("values are never scanned again") << "$$p8$$p9" << "'v8''v9'" << "v8v9";
    QTest::newRow("unknown macro stays") << "&nothing $$nothing" << "&nothing $$nothing" << "&nothing $$nothing";
    // "--" would start a comment that swallows the rest of the line.
    QTest::newRow("negative number after a minus") << "10-&dialog.neg.value and k=1" << "10- -5 and k=1"
                                                   << "10--5 and k=1";
    // The blank in 10- -5 keeps the two minus signs apart. The display text is not run and goes
    // without it.
    QTest::newRow("negative $$ number after a minus") << "10-$$dialog.neg.value" << "10- -5" << "10--5";
    QTest::newRow("negative number elsewhere") << "x=&dialog.neg.value" << "x=-5" << "x=-5";
}

// Both modes expand the same text from the same list, so a row shows directly where the run and
// the shown statement part.
void TstQueryTexts::splicing()
{
    QFETCH(QString, text);
    const TQueryMacroList list = SampleList();
    QTEST(ExpandQueryMacros(text, list), "sql");
    QTEST(ExpandQueryMacros(text, list, TSpliceMode::Text), "display");
}

void TstQueryTexts::longerGivenNameWins_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("expected");
    // The helper adds rows that fit exactly these three columns, so their names and types must not
    // change here alone.
    AddSharedFrontMacroRows();
}

// The document's own values go in as written, as the database layer puts its values.
void TstQueryTexts::longerGivenNameWins()
{
    QFETCH(QString, text);
    QFETCH(QStringList, items);
    QFETCH(QString, expected);
    TQueryMacroList list;
    // Each item is one name:value text, split by NameOf and ValueOf. Origin Author keeps the
    // values free of quoting, which the expected texts rely on.
    for (const QString& item : items)
        list.Append(TParamList::NameOf(item), TParamList::ValueOf(item), ParamType::String, TMacroOrigin::Author);
    QCOMPARE(ExpandQueryMacros(text, list), expected);
}

void TstQueryTexts::splicingRefusesWhatIsNoValue_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("value");
    QTest::newRow("number with a statement") << 3 << "1; drop table EMP";
    QTest::newRow("float with a condition") << 6 << "1 or 1=1";
    // The text has the form of a date, but February has no 30th day, so the check has to know the
    // calendar and not just the pattern.
    QTest::newRow("date that is no date") << 9 << "2004-02-30";
    QTest::newRow("date-time with a quote") << 11 << "2004-03-01' or '1'='1";
}

// A value that doesn't fit its type is refused where it would stand bare in the statement. Inside
// a literal the same value is accepted with its quotes doubled.
void TstQueryTexts::splicingRefusesWhatIsNoValue()
{
    QFETCH(int, type);
    QFETCH(QString, value);
    TQueryMacroList list;
    list.Append(QStringLiteral("dialog.x"), value, type, TMacroOrigin::Value);
    QVERIFY_THROWS_EXCEPTION(Exception, ExpandQueryMacros(QStringLiteral("where a = &dialog.x"), list));
    // Bound as a parameter the same value is harmless, and inside a literal it is text.
    QCOMPARE(ExpandQueryMacros(QStringLiteral("'$$dialog.x'"), list), QLatin1Char('\'') + QString(value).replace(QStringLiteral("'"), QStringLiteral("''")) + QLatin1Char('\''));
}

void TstQueryTexts::bindingTypesTheValues()
{
    TParams params;
    // The parameters cover the ways to find an entry: by name, by number (:2 is the second entry)
    // and by place (? is the sixth parameter and takes the sixth entry). The last one has no entry
    // at all.
    ParseSqlParams(QStringLiteral("select :dialog.id.value, :dialog.day.begin1, :macro.none, :dialog.n.value, :2, ?, :missing"),
                   &params);
    // Set before binding to show that a parameter without a matching entry keeps what it had
    // instead of being cleared to NULL.
    params[6].Value = QStringLiteral("kept");
    BindMacroParams(params, SampleList());
    QCOMPARE(params[0].Value, QVariant(qint64(12)));
    QCOMPARE(params[0].DataType, ftInteger);
    // The entry's type 9 makes its text a real QDate, so the driver receives a date and not a
    // string.
    QCOMPARE(params[1].Value, QVariant(QDate(2004, 3, 1)));
    QVERIFY(params[2].Value.isNull());
    QVERIFY(params[3].Value.isNull());  // an empty number binds as NULL, not as ''
    QCOMPARE(params[4].Value, QVariant(qint64(12)));
    QVERIFY(params[5].Value.isNull());  // "?" is the sixth: the NULL entry
    QCOMPARE(params[6].Value, QVariant(QStringLiteral("kept")));
}

// A secret is replaced by a parameter with its position, :1, while the ordinary number beside it
// is written out as 7.
void TstQueryTexts::secretsAreBoundNeverWritten_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("sql");  // empty: refused
    QTest::newRow("as a token") << "where PW = &dialog.pw.string and ID = &2" << "where PW = :1 and ID = 7";
    // The surrounding quotes, single or double, have to go together with the macro. Left in place
    // they would make ':1' a plain text instead of a parameter.
    QTest::newRow("alone in quotes") << "where PW = '$$dialog.pw.string' or PW = \"$$index1\"" << "where PW = :1 or PW = :1";
    // Only a whole literal can become a parameter. Between the two % signs the secret would have
    // to be written out, so the expansion is refused.
    QTest::newRow("inside a longer literal") << "where PW like '%$$dialog.pw.string%'" << "";
}

void TstQueryTexts::secretsAreBoundNeverWritten()
{
    QFETCH(QString, text);
    QFETCH(QString, sql);
    TQueryMacroList list;
    // The third member marks the first entry as secret. Its value contains a quote, so a check on
    // the raw text would also notice wrong quoting.
    list.AssignItems({{QStringLiteral("dialog.pw.string:p'w"), 1, true}, {QStringLiteral("dialog.id.value:7"), 3}});
    if (sql.isEmpty()) {
        QVERIFY_THROWS_EXCEPTION(Exception, ExpandQueryMacros(text, list));
        return;
    }
    QCOMPARE(ExpandQueryMacros(text, list), sql);
    QVERIFY(!ExpandQueryMacros(text, list, TSpliceMode::Text).contains(QStringLiteral("p'w")));
    TParams params;
    // Parses the expanded statement and binds it, closing the circle: :1 must lead back to the
    // first entry and deliver p'w with its single quote undoubled.
    ParseSqlParams(sql, &params);
    BindMacroParams(params, list);
    QCOMPARE(params.first().Value, QVariant(QStringLiteral("p'w")));
    QVERIFY(list.Items().first().Secret);
}

void TstQueryTexts::gbkOrder_data()
{
    QTest::addColumn<QString>("lower");
    QTest::addColumn<QString>("higher");
    // By code point 张 (U+5F20) comes before 李 (U+674E), so this row fails for a comparison that
    // goes by Unicode.
    QTest::newRow("pinyin, not code points") << "李四" << "张三";
    QTest::newRow("li before wang") << "李" << "王";
    // Both characters start with the same GBK byte, so the second byte has to decide.
    QTest::newRow("zhang before zhao, same lead byte") << "张" << "赵";
    QTest::newRow("ASCII before Chinese") << "Z" << "阿";
    QTest::newRow("bytes: upper before lower case") << "B" << "a";
    QTest::newRow("a prefix first") << "张" << "张三";
    // The emoji has no GBK code. It still needs a fixed place, after the characters that have one,
    // or sorting would not be consistent.
    QTest::newRow("what GBK lacks goes last") << "齄" << "\U0001F600";
}

// Checks both directions and equality, because a sort needs the sign to flip when the arguments
// are swapped. The lengths passed are UTF-8 byte counts, not numbers of characters.
void TstQueryTexts::gbkOrder()
{
    QFETCH(QString, lower);
    QFETCH(QString, higher);
    const QByteArray a = lower.toUtf8(), b = higher.toUtf8();
    QVERIFY(CompareGbk(a.constData(), int(a.size()), b.constData(), int(b.size())) < 0);
    QVERIFY(CompareGbk(b.constData(), int(b.size()), a.constData(), int(a.size())) > 0);
    QCOMPARE(CompareGbk(a.constData(), int(a.size()), a.constData(), int(a.size())), 0);
}

void TstQueryTexts::headerRules_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QString>("outcome");  // "ok:..." facts, or the start of the error
    // The attributes of a root element without its start or end: headerRules puts "<QRY " in
    // front, and each row adds 输出表模式 and closes the element.
    const QString base = QStringLiteral("标题=\"T\" 数据集=\"1\" 重复执行=\"0\" 对话框文件=\"X\\盘\\参数.FRM\" 简单查询=\"select 1\" "
                                        "允许映射=\"1\" 允许编辑=\"\" 筛选=\"a>1\" 行数=\"5\" 统计列=\"\" 允许合计=\"0\" 允许总计=\"0\" 输出表名=\"\" ");
    // The first part of the dialog path, X, is replaced by the database DB. Mode 7 is read as mode
    // 2 with delivery, just as the rows with 5 give mode 0 with delivery.
    QTest::newRow("complete, mode 7 delivers")
        << base + "输出表模式=\"7\"/>" << "ok:dialog=DB\\盘\\参数.FRM;filter= where a>1;readonly=0;mode=2;deliver=1;refresh=0;excel=";
    // replace changes a string in place, so rows that alter an attribute work on a copy of base.
    QTest::newRow("mode 2 with a table only copies")
        << QString(base).replace("输出表名=\"\"", "输出表名=\"OUT\"") + "输出表模式=\"2\"/>"
        << "ok:dialog=DB\\盘\\参数.FRM;filter= where a>1;readonly=0;mode=2;deliver=0;refresh=0;excel=";
    QTest::newRow("without an Excel file the Excel attributes may be absent")
        << base + "输出表模式=\"5\" 刷新周期=\"30\"><Excel文件 文件名=\"\"/></QRY>"
        << "ok:dialog=DB\\盘\\参数.FRM;filter= where a>1;readonly=0;mode=0;deliver=1;refresh=30;excel=";
    // With a file named, the start row is required; the previous row leaves the name empty and
    // gets by without any of these attributes.
    QTest::newRow("an Excel output needs its attributes")
        << base + "输出表模式=\"5\"><Excel文件 文件名=\"X\\盘\\模板.XLS\" 查询起始列=\"0\"/></QRY>" << "文档元素 [Excel文件] 缺少属性 [查询起始行]";
    QTest::newRow("missing 行数") << QString(base).replace("行数=\"5\" ", "") + "输出表模式=\"5\"/>" << "文档元素 [QRY] 缺少属性 [行数]";
    QTest::newRow("行数 no number") << QString(base).replace("行数=\"5\"", "行数=\"五\"") + "输出表模式=\"5\"/>"
                                  << "属性 [行数] 的值 [五] 不是一个有效的整数";
    QTest::newRow("unknown 输出表模式") << base + "输出表模式=\"12\"/>" << "属性 [输出表模式] 的值 [12] 无效";
    // The attribute is removed and 数据集 set to 0 in the same row. With a data set the missing
    // attribute would matter; here the header is read without error.
    QTest::newRow("允许映射 not read without a data set")
        << QString(base).replace("数据集=\"1\"", "数据集=\"0\"").replace("允许映射=\"1\" ", "") + "输出表模式=\"5\"/>"
        << "ok:dialog=DB\\盘\\参数.FRM;filter= where a>1;readonly=0;mode=0;deliver=1;refresh=0;excel=";
}

void TstQueryTexts::headerRules()
{
    QFETCH(QString, xml);
    QFETCH(QString, outcome);
    TQueryXml document;
    document.Load({QStringLiteral("<QRY ") + xml});
    // One outcome text serves both ways. A header that is read must match the whole "ok:" line,
    // and an error must begin with the outcome, so a row that takes the wrong way fails in either
    // case.
    try {
        const TQueryHeader h = ReadQueryHeader(document.Root(), QStringLiteral("DB"));
        QCOMPARE(QStringLiteral("ok:dialog=%1;filter=%2;readonly=%3;mode=%4;deliver=%5;refresh=%6;excel=%7")
                     .arg(h.DialogPath, h.FilterClause)
                     .arg(int(h.ReadOnly))
                     .arg(h.OutputMode)
                     .arg(int(h.Deliver))
                     .arg(h.RefreshSeconds)
                     .arg(h.ExcelFile),
                 outcome);
    } catch (const Exception& e) {
        QVERIFY2(e.Message().startsWith(outcome), qPrintable(e.Message()));
    }
}

QTEST_GUILESS_MAIN(TstQueryTexts)
#include "tst_querytexts.moc"
