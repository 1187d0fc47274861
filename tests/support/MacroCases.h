#pragma once
#include <QStringList>
#include <QTest>

// Macro texts whose names share a front, with what both expansions make of them:
// the database layer's ExpandMacros and the query engine's ExpandQueryMacros find
// the longer given name at each place, whichever order the list and the text have.
// Rows of three columns the caller adds: the text (QString), the items
// ("name:value", QStringList; no value holds a macro) and the expansion (QString).
inline void AddSharedFrontMacroRows()
{
    const QStringList aFirst{"a:1", "ab:2"}, abFirst{"ab:2", "a:1"};
    QTest::newRow("a before ab, a first in the text") << "$$a $$ab" << aFirst << "1 2";
    QTest::newRow("ab before a, a first in the text") << "$$a $$ab" << abFirst << "1 2";
    QTest::newRow("a before ab, ab first in the text") << "$$ab$$a" << aFirst << "21";
    QTest::newRow("ab before a, ab first in the text") << "$$ab$$a" << abFirst << "21";
    QTest::newRow("inside quotes") << "x='$$ab' and y='$$a'" << aFirst << "x='2' and y='1'";
    QTest::newRow("& tokens") << "&ab &a" << aFirst << "2 1";
    // Without a longer name the shorter one still takes the front of a longer word.
    QTest::newRow("only a given") << "$$ab" << QStringList{"a:1"} << "1b";
    QStringList eleven;
    for (int i = 1; i <= 11; ++i)
        eleven << QStringLiteral("p%1:v%1").arg(i);
    QTest::newRow("eleven $$indexN") << "$$index1,$$index10,$$index11,$$index2,$$index1x" << eleven
                                     << "v1,v10,v11,v2,v1x";
    QTest::newRow("ten names, index1 before index10") << "$$index10 $$index1" << eleven.mid(0, 10) << "v10 v1";
    QTest::newRow("no twelfth item: index1 takes the front") << "$$index12" << eleven << "v12";
}
