/*
 * Holds two text matchers against tables of cases: WildcardMatch tests a name against a pattern of
 * ? and *, and MatchCondition tests a value against conditions separated by semicolons. Each table
 * feeds a short driver that makes one call per row, so a new rule needs only a new row. In the
 * condition table asText chooses between comparing as text and comparing as numbers. One further
 * test limits the time a hard pattern may take.
 */
#include "core/common/Conditions.h"
#include "core/common/WildcardMatch.h"
#include <QElapsedTimer>
#include <QTest>

// Condition matching and the name-pattern test.
class TstConditions : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void wildcardMatch_data();
    void wildcardMatch();
    void wildcardMatchIsFastOnHardPatterns();
    void matchCondition_data();
    void matchCondition();
};

void TstConditions::wildcardMatch_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("expected");
    QTest::newRow("abc A?C") << "abc" << "A?C" << true;
    QTest::newRow("ab a?c") << "ab" << "a?c" << false;
    QTest::newRow("empty *") << "" << "*" << true;
    QTest::newRow("x empty") << "x" << "" << false;
    QTest::newRow("empty empty") << "" << "" << true;
    QTest::newRow("EMP2001 emp*") << "EMP2001" << "emp*" << true;
    QTest::newRow("EMP2001 *01") << "EMP2001" << "*01" << true;
    // The pattern has to cover the text to its end; here a 1 is left over after the 0.
    QTest::newRow("EMP2001 *0") << "EMP2001" << "*0" << false;
    QTest::newRow("xAyB *A*B") << "xAyB" << "*A*B" << true;
    // Each letter of the pattern needs a character of its own: xA has one A for two, xAA has
    // enough.
    QTest::newRow("xA *A*A needs two") << "xA" << "*A*A" << false;
    QTest::newRow("xAA *A*A") << "xAA" << "*A*A" << true;
    // AB uses up both letters, and nothing is left for the last B.
    QTest::newRow("xAB *AB*B needs two B") << "xAB" << "*AB*B" << false;
    QTest::newRow("backtracking") << "aXbXc" << "a*X*c" << true;
    // The star first tries to be empty, and ab fits but c is not d. It has to grow to abc before
    // abd matches.
    QTest::newRow("star needs backtrack") << "abcabd" << "*abd" << true;
    // The second star has to take issi, the text between the first iss and the closing ppi.
    QTest::newRow("mississippi") << "mississippi" << "m*iss*ppi" << true;
    QTest::newRow("middle mismatch") << "abcd" << "a*x*d" << false;
    QTest::newRow("?* at least one") << "" << "?*" << false;
    QTest::newRow("**") << "abc" << "**" << true;
    QTest::newRow("chinese ?") << "张三" << "张?" << true;
    QTest::newRow("chinese one ? per character") << "张三" << "??" << true;
    QTest::newRow("chinese ?? too many") << "张" << "??" << false;
    QTest::newRow("chinese *") << "张三丰" << "张*" << true;
    QTest::newRow("DEPT*") << "DEPT_SALES" << "DEPT*" << true;
    // This character takes two UTF-16 units in a QString, yet a single ? has to cover it.
    QTest::newRow("non-BMP is one char") << "𠀀" << "?" << true;
    QTest::newRow("case only for ASCII") << "Ä" << "ä" << false;
    QTest::newRow("pattern longer") << "ab" << "abc" << false;
}

void TstConditions::wildcardMatch()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(bool, expected);
    QCOMPARE(WildcardMatch(text, pattern), expected);
}

void TstConditions::wildcardMatchIsFastOnHardPatterns()
{
    // Exponential for naive recursion; linear-times-length here.
    const QString text = QString(5000, QLatin1Char('a'));
    // The text has no b, so the failure shows only at the end, and a matcher that retried every
    // star would go through all the ways to share out the letters.
    const QString pattern = QStringLiteral("*a*a*a*a*a*a*a*a*a*a*b");
    QElapsedTimer timer;
    timer.start();
    QVERIFY(!WildcardMatch(text, pattern));
    QVERIFY(timer.elapsed() < 2000);
}

void TstConditions::matchCondition_data()
{
    QTest::addColumn<QString>("conditions");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("asText");
    QTest::addColumn<bool>("expected");
    // One condition that holds is enough: 150 meets the first, -3 the second, and 50 neither.
    QTest::newRow(">=100;<0 150") << ">=100;<0" << "150" << false << true;
    QTest::newRow(">=100;<0 -3") << ">=100;<0" << "-3" << false << true;
    QTest::newRow(">=100;<0 50") << ">=100;<0" << "50" << false << false;
    QTest::newRow("text >=M N") << ">=M" << "N" << true << true;
    // Text order puts MA after M, as a longer text follows its own beginning.
    QTest::newRow("text >=M MA") << ">=M" << "MA" << true << true;
    QTest::newRow("text >=M L") << ">=M" << "L" << true << false;
    // OutRange holds before the lower bound and after the upper one; Range below counts both
    // bounds as inside.
    QTest::newRow("OutRange B-D A") << "OutRange B-D" << "A" << true << true;
    QTest::newRow("OutRange B-D E") << "OutRange B-D" << "E" << true << true;
    QTest::newRow("OutRange B-D C") << "OutRange B-D" << "C" << true << false;
    QTest::newRow("Range 10-20 10") << "Range 10-20" << "10" << false << true;
    QTest::newRow("Range 10-20 20") << "Range 10-20" << "20" << false << true;
    QTest::newRow("Range 10-20 21") << "Range 10-20" << "21" << false << false;
    // The bounds need a dash between them. With a blank the condition holds for nothing, not even
    // for 15.
    QTest::newRow("Range 10 20 never") << "Range 10 20" << "15" << false << false;
    // The first minus is a sign, the dash after 10 separates, and the last minus is a sign again:
    // -7 lies between -10 and -5.
    QTest::newRow("Range negative bounds") << "Range -10--5" << "-7" << false << true;
    // Unreadable bounds end the whole match with false; >0 would hold for 5 but is not reached.
    QTest::newRow("Range bad bounds end the match") << "Range a-b;>0" << "5" << false << false;
    QTest::newRow("range case-insensitive op") << "range 1-2" << "1" << false << true;
    // Blanks around the items of a list are dropped, but their case counts, unlike that of the
    // operator word.
    QTest::newRow("In trimmed") << "In A, B ,C" << "B" << true << true;
    QTest::newRow("In case") << "In A, B ,C" << "b" << true << false;
    QTest::newRow("NotIn") << "NotIn A,B" << "C" << true << true;
    QTest::newRow("Like 张*") << "Like 张*" << "张三" << true << true;
    QTest::newRow("Like 张* other") << "Like 张*" << "李四" << true << false;
    QTest::newRow("notLike") << "notLike 张*" << "李四" << true << true;
    // Two single characters around a dash mean any character between them, and the 3 is one.
    QTest::newRow("Contain 0-9") << "Contain 0-9" << "ab3" << true << true;
    QTest::newRow("Contain 0-9 none") << "Contain 0-9" << "abc" << true << false;
    // With longer ends the operand is no character range, and it is not searched for as plain text
    // either, so even the identical value fails.
    QTest::newRow("Contain 12-34") << "Contain 12-34" << "12-34" << true << false;
    QTest::newRow("Contain text") << "Contain 销售" << "华东销售部" << true << true;
    QTest::newRow("Contain chinese range") << "Contain 一-龥" << "abc中" << true << true;
    QTest::newRow("NotContain x") << "NotContain x" << "abc" << true << true;
    QTest::newRow("NotContain x with x") << "NotContain x" << "xyz" << true << false;
    // The minus belongs to the number, so the value is compared with -5.
    QTest::newRow("= -5 holds for -5") << "= -5" << "-5" << false << true;
    QTest::newRow("<> -5") << "<> -5" << "-5" << false << false;
    QTest::newRow("<>-5 without blank") << "<>-5" << "3" << false << true;
    QTest::newRow("!= text") << "!=abc" << "abd" << true << true;
    // An operator word needs a blank after it, while signs such as >= do not.
    QTest::newRow("Range10-20 names nothing") << "Range10-20" << "15" << false << false;
    QTest::newRow("Index is no In") << "Index 1" << "1" << true << false;
    QTest::newRow(">=100 without blank") << ">=100" << "100" << false << true;
    // An empty value fails the negated operators as well, although it is not in the list.
    QTest::newRow("empty value NotIn") << "NotIn a" << "" << true << false;
    QTest::newRow("empty value NotContain") << "NotContain x" << "" << true << false;
    QTest::newRow("unknown operator") << "~ 5" << "5" << false << false;
    QTest::newRow("second holds") << "=1;=2" << "2" << false << true;
    // Only =2 is left once the empty pieces are dropped and the blanks trimmed.
    QTest::newRow("empty conditions skipped") << ";; =2 ;" << "2" << false << true;
    QTest::newRow("numeric value not a number") << ">1" << "abc" << false << false;
    QTest::newRow("numeric operand not a number") << ">x" << "5" << false << false;
    // As numbers 10 is above 9; as text, in the next row, it is below, since 1 sorts before 9.
    QTest::newRow("numeric compare") << ">9" << "10" << false << true;
    QTest::newRow("text compare of the same") << ">9" << "10" << true << false;
    QTest::newRow("= text exact") << "=张三" << "张三" << true << true;
    QTest::newRow("decimal") << "<=1.5" << "1.25" << false << true;
}

void TstConditions::matchCondition()
{
    QFETCH(QString, conditions);
    QFETCH(QString, value);
    QFETCH(bool, asText);
    QFETCH(bool, expected);
    QCOMPARE(MatchCondition(conditions, value, asText), expected);
}

QTEST_GUILESS_MAIN(TstConditions)
#include "tst_Conditions.moc"
