/*
 * Pins down quote tracking, token search, replacing, splitting, first tokens and comment removal,
 * case by case. A method ending in _data fills rows of input and expected result, and the test of
 * the same name runs once for each row. Positions count from 1, and 0 stands for not found.
 * Splitting and replacing depend on the same delimiter and quote rules as the search, so a change
 * to those rules can show up in several tables at once. The last test also points the global
 * OptionSet at a store of its own and clears it at the end.
 */
#include "core/common/constants/SharedConstants.h"
#include "core/common/SqlText.h"
#include "core/common/settings/OptionSet.h"
#include <QTemporaryDir>
#include <QTest>

// The SQL text and token engine, one table of cases per function, from the Part's own
// examples, plus Chinese text around every delimiter.
class TstSqlText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void updateQuoteState();
    void findToken_data();
    void findToken();
    void chineseAroundEveryDelimiter();
    void replaceToken_data();
    void replaceToken();
    void splitText_data();
    void splitText();
    void firstToken_data();
    void firstToken();
    void stripSqlComments_data();
    void stripSqlComments();
    void stripSqlCommentsFollowsTheSetting();
};

// The calls form one walk, because quote and pos carry over from call to call, so their order must
// stay. The function takes a character, the one after it and the open quote, and returns true only
// for a character outside quotes. The quote marks themselves give false, both when they open and
// when they close.
void TstSqlText::updateQuoteState()
{
    QChar quote;
    int pos = 1;
    QVERIFY(UpdateQuoteState(QLatin1Char('a'), QLatin1Char('\''), quote, pos));
    QVERIFY(!UpdateQuoteState(QLatin1Char('\''), QLatin1Char('b'), quote, pos));
    QCOMPARE(quote, QLatin1Char('\''));
    QVERIFY(!UpdateQuoteState(QLatin1Char('b'), QLatin1Char('"'), quote, pos));
    QVERIFY(!UpdateQuoteState(QLatin1Char('"'), QLatin1Char('x'), quote, pos));  // the other kind
    QCOMPARE(quote, QLatin1Char('\''));
    // An apostrophe followed by another one is a literal apostrophe inside the text. The function
    // moves pos from 1 to 2 to step over the second one, which would otherwise be taken for the
    // closing mark.
    QVERIFY(!UpdateQuoteState(QLatin1Char('\''), QLatin1Char('\''), quote, pos));  // doubled
    QCOMPARE(pos, 2);
    QCOMPARE(quote, QLatin1Char('\''));
    // The null next character stands for the end of the text, so this apostrophe has no partner
    // and closes the quote.
    QVERIFY(!UpdateQuoteState(QLatin1Char('\''), QChar(), quote, pos));
    QVERIFY(quote.isNull());
    QVERIFY(UpdateQuoteState(QChar(0x4E2D), QChar(), quote, pos));
}

// A match needs a delimiter or an end of the text on both sides and must lie outside quotes. In
// "select a from T" the word select takes 1 to 6, a is at 8 and from starts at 10.
void TstSqlText::findToken_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("ignoreCase");
    QTest::addColumn<int>("expected");
    QTest::newRow("from") << "select a from T" << "from" << false << 10;
    QTest::newRow("fromage") << "select fromage" << "from" << false << 0;
    QTest::newRow("quoted from") << "select 'a from' x" << "from" << false << 0;
    QTest::newRow("double quoted from") << "select \"from\" x" << "from" << false << 0;
    QTest::newRow("case") << "SELECT a FROM T" << "from" << false << 0;
    QTest::newRow("ignore case") << "SELECT a FROM T" << "from" << true << 10;
    // Only A to Z are folded: B would match b, but À and à stay different, so the whole word is
    // not found.
    QTest::newRow("ignore case is ASCII only") << "ÀB" << "àb" << true << 0;
    QTest::newRow("comma anywhere") << "a,'b,c'," << "," << false << 2;
    // The comma at 3 lies inside the quotes and is passed over; the quote closes at 5 and the
    // comma at 6 counts.
    QTest::newRow("comma after quotes") << "'b,c'," << "," << false << 6;
    QTest::newRow("doubled apostrophe") << "'it''s , x'" << "," << false << 0;
    // The two apostrophes at 4 and 5 keep the quote open, the one at 7 closes it, the comma is at
    // 8 and x at 9.
    QTest::newRow("after doubled") << "'it''s',x" << "x" << false << 9;
    QTest::newRow("empty word") << "abc" << "" << false << 1;
    QTest::newRow("empty word empty text") << "" << "" << false << 0;
    QTest::newRow("longer than text") << "ab" << "abc" << false << 0;
    QTest::newRow("whole text") << "abc" << "abc" << false << 1;
    // The 0 after &1 is a word character, so &10 is a longer word and parameter 1 must not be
    // found in it.
    QTest::newRow("&1 not &10") << "x=&10" << "&1" << false << 0;
    QTest::newRow("&1 found") << "x=&10 or y=&1" << "&1" << false << 12;
    QTest::newRow(":1 param") << "a=:1 and b=:10" << ":1" << false << 3;
    QTest::newRow("chinese word") << "select 名称 from 表" << "名称" << false << 8;
    QTest::newRow("chinese is word chars") << "select 名称表 from 表" << "名称" << false << 0;
    QTest::newRow("gbk trail bytes are no delimiters") << "億|乗" << "乗" << false << 3;
    // The comma at 5 is the last character, where a match counts although the quote from position
    // 1 is still open.
    QTest::newRow("unclosed quote last position") << "'abc," << "," << false << 5;
    // The first character takes two QChar units, positions 1 and 2. The a at 3 is glued to it and
    // is no token; the blank is at 4 and the free a at 5.
    QTest::newRow("non-BMP character is a word char") << "𠀀a a" << "a" << false << 5;
}

void TstSqlText::findToken()
{
    QFETCH(QString, text);
    QFETCH(QString, word);
    QFETCH(bool, ignoreCase);
    QFETCH(int, expected);
    QCOMPARE(FindToken(text, word, ignoreCase), expected);
}

// Repeats the search, split, replace and first-token checks with each delimiter in turn between
// two Chinese words, so that a delimiter handled differently from the rest shows up.
void TstSqlText::chineseAroundEveryDelimiter()
{
    QCOMPARE(STokenDelimiters.size(), 35);
    // The function and the list are compared for the codes 0 to 255, so a delimiter added to just
    // one of them in that range fails here.
    for (char16_t c = 0; c < 0x100; ++c)
        QCOMPARE(IsTokenDelimiter(QChar(c)), STokenDelimiters.contains(QChar(c)));
    QVERIFY(!IsTokenDelimiter(QChar(0xFF0C)));  // the full-width comma is part of a word
    for (const QChar d : STokenDelimiters) {
        const QString ds(d);
        // The first word takes positions 1 and 2, the delimiter 3, and the second word 4 and 5.
        const QString text = QStringLiteral("中文") + ds + QStringLiteral("数据");
        const bool quote = d == QLatin1Char('\'') || d == QLatin1Char('"');
        // A word on either side of the delimiter is a whole token (after a quote
        // character the rest is quoted text, so no token there).
        QCOMPARE(FindToken(text, QStringLiteral("中文"), false), 1);
        // At the last position the quote state is not consulted (so that SplitText always
        // finds its appended delimiter); before it, quoted text hides the word.
        QCOMPARE(FindToken(text, QStringLiteral("数据"), false), 4);
        // The added " x" moves the second word away from the end of the text, so an open quote now
        // hides it.
        QCOMPARE(FindToken(QString(text + QStringLiteral(" x")), QStringLiteral("数据"), false), quote ? 0 : 4);
        QCOMPARE(FindToken(text, ds, false), quote ? 0 : 3);
        // The character at 2 directly follows another word character, so it is only a part of a
        // word.
        QCOMPARE(FindToken(text, QStringLiteral("文"), false), 0);
        // A plain split and a split outside quotes give the two words.
        QCOMPARE(SplitText(text, ds, false), (QStringList{QStringLiteral("中文"), QStringLiteral("数据")}));
        // The two quote marks are left out: in this text they open quoted text, and the search
        // above does not find them either.
        if (!quote)
            QCOMPARE(SplitText(text, ds, true), (QStringList{QStringLiteral("中文"), QStringLiteral("数据")}));
        // Replacing a Chinese macro name around the delimiter.
        const QString macro = QStringLiteral("&名称") + ds + QStringLiteral("&名称");
        // Replacing is stricter than searching at the end of the text: after an open quote the
        // second macro stays as it is, although it stands in the last position.
        const QString replaced = ReplaceToken(macro, QStringLiteral("&名称"), QStringLiteral("值"), false);
        if (quote)
            QCOMPARE(replaced, QStringLiteral("值") + ds + QStringLiteral("&名称"));
        else
            QCOMPARE(replaced, QStringLiteral("值") + ds + QStringLiteral("值"));
        // The first token of a Chinese statement stops at the delimiter.
        if (d.unicode() > 0x20)
            QCOMPARE(FirstToken(text), QStringLiteral("中文"));
    }
    // Characters whose GBK code has a delimiter byte are whole characters here.
    for (const QString& ch : {QStringLiteral("乗"), QStringLiteral("億"), QStringLiteral("倉"), QStringLiteral("乕"),
                              QStringLiteral("區"), QStringLiteral("丂")}) {
        // The split goes by characters, so a bar that is merely one byte of a character's GBK code
        // cuts nothing, and each side comes back whole.
        QCOMPARE(SplitText(ch + QStringLiteral("|") + ch, QStringLiteral("|"), true), (QStringList{ch, ch}));
        QCOMPARE(FirstToken(ch + ch), ch + ch);
        QCOMPARE(FindToken(ch, QStringLiteral("\\"), false), 0);
    }
}

// Replacing follows the token rules of the search, but goes through the whole text. The rows run
// with case respected.
void TstSqlText::replaceToken_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("expected");
    QTest::newRow("both occurrences") << "a=&1 or b=&1" << "&1" << "5" << "a=5 or b=5";
    QTest::newRow("&10 untouched") << "a=&10 or b=&1" << "&1" << "5" << "a=&10 or b=5";
    QTest::newRow("quoted untouched") << "a='&1' or b=&1" << "&1" << "5" << "a='&1' or b=5";
    QTest::newRow("at start, empty") << "&1 and x" << "&1" << "" << " and x";
    QTest::newRow("at end") << "x=&1" << "&1" << "7" << "x=7";
    // A word glued to a closing quote stays as it is, while the rows with a blank after the quote
    // do replace it.
    QTest::newRow("right after closing quote") << "'a'&1" << "&1" << "5" << "'a'&1";
    QTest::newRow("double quoted untouched") << "\"&1\" &1" << "&1" << "5" << "\"&1\" 5";
    // Inserted text is not searched again. Each of the two words becomes &1&1 once; scanning the
    // result anew would find &1 in it and go on replacing.
    QTest::newRow("value with the word") << "&1 &1" << "&1" << "&1&1" << "&1&1 &1&1";
    // Quote marks in the inserted value do not count towards the quote state of the text, so the
    // second &1 is still replaced.
    QTest::newRow("value with quote stays out") << "&1 &1" << "&1" << "'x'" << "'x' 'x'";
    // Nothing is replaced for an empty word, although the search reports position 1 for it in the
    // same text.
    QTest::newRow("empty word") << "abc" << "" << "x" << "abc";
    // The first word lacks the & and the last one goes on with a 2, so only the macro in the
    // middle is replaced.
    QTest::newRow("chinese") << "名称=&名称;&名称2" << "&名称" << "'张三'" << "名称='张三';&名称2";
    QTest::newRow("doubled quote then word") << "'it''s' &1" << "&1" << "9" << "'it''s' 9";
    QTest::newRow("ignore case") << "X=&A" << "&a" << "1" << "X=&A";
    QTest::newRow("longer word fits at end") << "&1" << "&1" << "123456" << "123456";
}

void TstSqlText::replaceToken()
{
    QFETCH(QString, text);
    QFETCH(QString, word);
    QFETCH(QString, replacement);
    QFETCH(QString, expected);
    QCOMPARE(ReplaceToken(text, word, replacement, false), expected);
    // The table has no column for case, so matching without regard to case is checked here with
    // fixed texts, once again for each row. The "ignore case" row is its counterpart and leaves
    // the text alone.
    QCOMPARE(ReplaceToken(QStringLiteral("X=&A"), QStringLiteral("&a"), QStringLiteral("1"), true), QStringLiteral("X=1"));
}

// The third column chooses between a plain cut at each delimiter and a cut that follows the token
// and quote rules.
void TstSqlText::splitText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("delimiter");
    QTest::addColumn<bool>("outsideQuotes");
    QTest::addColumn<QStringList>("expected");
    // An empty text gives no items at all, not one empty item, whereas "a," gives a second, empty
    // one.
    QTest::newRow("empty") << "" << "," << false << QStringList{};
    QTest::newRow("no delimiter") << "abc" << "," << false << QStringList{"abc"};
    QTest::newRow("two in a row") << "a,,b" << "," << false << QStringList{"a", "", "b"};
    QTest::newRow("at end") << "a," << "," << false << QStringList{"a", ""};
    QTest::newRow("quoted comma plain") << "a,'b,c'" << "," << false << QStringList{"a", "'b", "c'"};
    QTest::newRow("quoted comma kept") << "a,'b,c',d" << "," << true << QStringList{"a", "'b,c'", "d"};
    // An open quote runs to the end of the text, so the comma after b cuts nothing.
    QTest::newRow("unclosed quote") << "a,'b,c" << "," << true << QStringList{"a", "'b,c"};
    QTest::newRow("multi-char") << "a&??ETb&??ET" << "&??ET" << false << QStringList{"a", "b", ""};
    QTest::newRow("semicolons") << ">=100;<0" << ";" << false << QStringList{">=100", "<0"};
    QTest::newRow("bars") << "A1,A2|1,1|50,|1,|PK|A1|0" << "|" << true
                          << QStringList{"A1,A2", "1,1", "50,", "1,", "PK", "A1", "0"};
    QTest::newRow("empty delimiter") << "abc" << "" << false << QStringList{"abc"};
    // Outside quotes the delimiter is matched as a token. X between letters is part of the word
    // aXbXc, so there is no cut.
    QTest::newRow("word delimiter outside quotes") << "aXbXc" << "X" << true << QStringList{"aXbXc"};
    QTest::newRow("chinese") << "宋体,9,0" << "," << false << QStringList{"宋体", "9", "0"};
    // With the delimiter appended for the search, the text reads "a,,," and the first match begins
    // at 2, half in the text and half in the appended part. Such a match must not cut the item
    // short, so the comma stays.
    QTest::newRow("self-overlapping delimiter at end") << "a," << ",," << false << QStringList{"a,"};
    // The cuts fall at 2 and 5 and each takes two commas. The single comma left at 7 is text of
    // the last item.
    QTest::newRow("self-overlapping delimiter") << "a,,b,,," << ",," << false << QStringList{"a", "b", ","};
    QTest::newRow("delimiter only") << "," << "," << false << QStringList{"", ""};
    // The comma at 5 ends the text but is not the appended delimiter, so the open quote still
    // covers it.
    QTest::newRow("unclosed quote keeps the end") << "a,'b," << "," << true << QStringList{"a", "'b,"};
}

void TstSqlText::splitText()
{
    QFETCH(QString, text);
    QFETCH(QString, delimiter);
    QFETCH(bool, outsideQuotes);
    QFETCH(QStringList, expected);
    // The old entry shows that the list is replaced and not added to, even when the result is
    // empty.
    QStringList list{QStringLiteral("old")};
    SplitText(text, list, delimiter, outsideQuotes);
    QCOMPARE(list, expected);
}

// Leading blanks and control characters are skipped. A text that begins with a symbol gives
// everything up to the first word character, without blanks at the end.
void TstSqlText::firstToken_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("select") << "  select * from T" << "select";
    QTest::newRow("parenthesis") << "(select 1)" << "(";
    QTest::newRow("blanks only") << "   " << "";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("asterisks") << "***" << "***";
    QTest::newRow("control chars") << "\r\n\tupdate T" << "update";
    QTest::newRow("symbols then blank") << ">= 100" << ">=";
    // The blank between two symbols is kept: the token runs from = to -, where the digit 5 ends
    // it.
    QTest::newRow("minus after blank") << "= -5" << "= -";
    QTest::newRow("chinese") << "选择 *" << "选择";
    QTest::newRow("underscore and digits") << "QM__DUAL1 x" << "QM__DUAL1";
}

void TstSqlText::firstToken()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(FirstToken(text), expected);
}

void TstSqlText::stripSqlComments_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("expected");
    QTest::newRow("line before CR LF") << "select 1 -- one\r\nfrom T" << "select 1 \r\nfrom T";
    QTest::newRow("line before lone LF") << "select 1 -- one\nfrom T" << "select 1 \nfrom T";
    QTest::newRow("line before lone CR") << "select 1 // one\rfrom T" << "select 1 \rfrom T";
    QTest::newRow("slash slash") << "select 1 // x\r\n" << "select 1 \r\n";
    QTest::newRow("double minus quoted") << "select '--x' from T" << "select '--x' from T";
    QTest::newRow("block between words") << "select /* x */ 1" << "select  1";
    // The star of the opening mark also serves the closing one, so these three characters are a
    // complete comment.
    QTest::newRow("slash star slash") << "/*/" << "";
    QTest::newRow("unclosed block stays") << "select 1 /* x" << "select 1 /* x";
    QTest::newRow("line at end") << "select 1 -- end" << "select 1 ";
    QTest::newRow("block quoted") << "select '/* x */' from T" << "select '/* x */' from T";
    // An apostrophe in a comment must not open a quote; otherwise the quotes around x further on
    // would be read the wrong way round.
    QTest::newRow("apostrophe in line comment") << "select 1 -- don't\nfrom T where a='x'"
                                                << "select 1 \nfrom T where a='x'";
    QTest::newRow("apostrophe in block comment") << "select /* it's */ 'a--b'" << "select  'a--b'";
    QTest::newRow("doubled quote") << "select 'it''s -- no' -- yes\n" << "select 'it''s -- no' \n";
    QTest::newRow("chinese") << "select 名称 -- 注释\n from 表 /* 块 */" << "select 名称 \n from 表 ";
    QTest::newRow("several lines") << "a -- 1\nb -- 2\r\nc" << "a \nb \r\nc";
    QTest::newRow("minus at the very end") << "select 1-" << "select 1-";
    QTest::newRow("empty") << "" << "";
    // A blank takes the place of a comment that separates two words, so they do not grow together.
    // Where a blank stands beside the comment already, none is added.
    QTest::newRow("block between glued words") << "select/**/a" << "select a";
    // Without the inserted blank the two minus signs would meet and begin a line comment, losing
    // the rest of the line.
    QTest::newRow("block between minus signs") << "1-/**/-1" << "1- -1";
    QTest::newRow("block at start") << "/* x */select 1" << "select 1";
}

void TstSqlText::stripSqlComments()
{
    QFETCH(QString, statement);
    QFETCH(QString, expected);
    QCOMPARE(StripSqlComments(statement, true), expected);
    // With the switch off, each statement of the table comes back unchanged, comments included.
    QCOMPARE(StripSqlComments(statement, false), statement);
}

void TstSqlText::stripSqlCommentsFollowsTheSetting()
{
    const QString sql = QStringLiteral("select 1 -- x");
    QCOMPARE(StripSqlComments(sql), QStringLiteral("select 1 "));  // no store: default 1
    QTemporaryDir dir;
    TOptionSet store(dir.filePath(QStringLiteral("Config.ini")));
    // Without the second argument the function asks this global store. The setting is read at each
    // call, so the writes below take effect at once.
    OptionSet = &store;
    store.WriteInteger(QStringLiteral("DB"), QStringLiteral("DeleteRemark"), 0);
    QCOMPARE(StripSqlComments(sql), sql);
    store.WriteInteger(QStringLiteral("DB"), QStringLiteral("DeleteRemark"), 1);
    QCOMPARE(StripSqlComments(sql), QStringLiteral("select 1 "));
    // The store is a local object, so the global pointer is cleared before it goes out of scope.
    OptionSet = nullptr;
}

QTEST_GUILESS_MAIN(TstSqlText)
#include "tst_SqlText.moc"
