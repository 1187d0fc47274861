/*
 * Checks how parameters get into SQL text: items of the form name:value, the & and $$ macros they
 * replace, and the alias in braces that may stand first. Items are applied in list order, so a
 * later item can expand what an earlier one put in, and growth therefore needs a limit. Two flags
 * on an item change what is written: a secret item leaves a numbered placeholder, and a quoted one
 * becomes an SQL literal. PrepareMacroStatement joins the steps and takes the alias off before it
 * expands the rest.
 */
#include "core/common/MacroNames.h"
#include "core/common/Macros.h"
#include "support/MacroCases.h"
#include "platform/base/Exception.h"
#include <QTest>

// Parameter lists and macro expansion.
class TstMacros : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void paramItems_data();
    void paramItems();
    void expandMacros_data();
    void expandMacros();
    void macroNamesFoldOnlyLatinLetters_data();
    void macroNamesFoldOnlyLatinLetters();
    void aliasPrefix_data();
    void aliasPrefix();
    void aliasIsReadBeforeExpansion();
    void runawayExpansionIsAClearError();
    void secretItemsAreBoundNotWritten_data();
    void secretItemsAreBoundNotWritten();
    void quotedItemsCannotLeaveTheirLiteral_data();
    void quotedItemsCannotLeaveTheirLiteral();
};

void TstMacros::paramItems_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::newRow("plain") << "id:7" << "id" << "7";
    // Only the first colon splits, so the value may hold more of them.
    QTest::newRow("colon in value") << "time:12:30:00" << "time" << "12:30:00";
    // Without a colon the name is empty and the whole text is the value.
    QTest::newRow("no colon") << "free text" << "" << "free text";
    QTest::newRow("empty value") << "x:" << "x" << "";
    QTest::newRow("dotted chinese") << "dialog.名称.begin1:2024-01-01" << "dialog.名称.begin1" << "2024-01-01";
}

void TstMacros::paramItems()
{
    QFETCH(QString, text);
    QFETCH(QString, name);
    QFETCH(QString, value);
    TParamList list;
    list.append({text, ParamType::String});
    QCOMPARE(list.Name(0), name);
    QCOMPARE(list.Value(0), value);
    QCOMPARE(list.FieldType(0), 1);
    list.Add(QStringLiteral("n"), QStringLiteral("5"), ParamType::Integer);
    // Add joins name and value into the one text that append takes ready made, so both ways give
    // the same kind of item.
    QCOMPARE(list.at(1).Text, QStringLiteral("n:5"));
    QCOMPARE(list.IndexOfName(QStringLiteral("n")), 1);
    // Names are looked up with their case, and a missing one gives -1.
    QCOMPARE(list.IndexOfName(QStringLiteral("N")), -1);
}

void TstMacros::expandMacros_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("expected");
    // Positions count from 1, so &2 is the second item. The quotes around x belong to the value;
    // plain items get none added.
    QTest::newRow("name and position") << "select * from T where id=&id and name=&2" << QStringList{"id:7", "name:'x'"}
                                       << "select * from T where id=7 and name='x'";
    // &10 is read as a whole, so with one item it stays and does not become the first value
    // followed by 0.
    QTest::newRow("&1 vs &10") << "a=&1 b=&10" << QStringList{"p:1"} << "a=1 b=&10";
    QTest::newRow("&10 by item 10") << "a=&1 b=&10"
                                    << QStringList{"a:A", "b:B", "c:C", "d:D", "e:E", "f:F", "g:G", "h:H", "i:I", "j:J"}
                                    << "a=A b=J";
    // After & the whole name has to match. With $$ the front of a longer name is enough, so $$ab
    // turns into 1b in a later row.
    QTest::newRow("&a never touches &ab") << "&a &ab" << QStringList{"a:1", "ab:2"} << "1 2";
    QTest::newRow("&1 in quotes stays") << "x='&1' y=&1" << QStringList{"p:5"} << "x='&1' y=5";
    // Inside quotes $$ still works, but digits after it are a name and not a position: item p
    // stays out, and an item named 1 fits.
    QTest::newRow("$$ in quotes only by name") << "x='$$1'" << QStringList{"p:5"} << "x='$$1'";
    QTest::newRow("$$ name 1 in quotes") << "x='$$1'" << QStringList{"1:5"} << "x='5'";
    QTest::newRow("$$name") << "where 部门='$$部门'" << QStringList{"部门:销售"} << "where 部门='销售'";
    QTest::newRow("$$name prefix of longer") << "$$ab $$a" << QStringList{"a:1"} << "1b 1";
    QTest::newRow("$$index") << "x=$$index2" << QStringList{"a:1", "b:2"} << "x=2";
    // With one item, $$index1 is replaced at the front of $$index10 and the last 0 stays: 1 and 0
    // make 10.
    QTest::newRow("$$index1 eats $$index10 front") << "$$index10" << QStringList{"a:1"} << "10";
    QTest::newRow("earlier item wins") << "&a" << QStringList{"a:1", "a:2"} << "1";
    // Item 1 writes &b, and item 2, applied after it, turns that into 9.
    QTest::newRow("value expanded by later item") << "&1" << QStringList{"a:&b", "b:9"} << "9";
    // The $$ab that item 1 writes begins with its own macro, but an item does not go over its own
    // value again, so item 2 finds $$ab whole.
    QTest::newRow("value expanded by a later longer name") << "$$a" << QStringList{"a:$$ab", "ab:9"} << "9";
    QTest::newRow("unknown macro stays") << "&zz $$zz" << QStringList{"a:1"} << "&zz $$zz";
    QTest::newRow("case-sensitive") << "&ID" << QStringList{"id:1"} << "&ID";
    QTest::newRow("empty list") << "&1" << QStringList{} << "&1";
    // An empty name must not match a lone & or $$; such an item is reached by its position only.
    QTest::newRow("nameless item by position only") << "a & b $$ &1" << QStringList{"free"} << "a & b $$ free";
    // An & directly after a closing quote is left alone.
    QTest::newRow("after quote not replaced") << "'a'&1" << QStringList{"x:1"} << "'a'&1";
    QTest::newRow("chinese around") << "名称=&名称,编号=&编号;" << QStringList{"名称:'张三'", "编号:3"}
                                    << "名称='张三',编号=3;";
    QTest::newRow("dotted dialog name") << "b >= &dialog.名称.begin1" << QStringList{"dialog.名称.begin1:'2024-01-01'"}
                                        << "b >= '2024-01-01'";
    // These rows fill the same three columns, so the columns have to be added first.
    AddSharedFrontMacroRows();
}

void TstMacros::expandMacros()
{
    QFETCH(QString, sql);
    QFETCH(QStringList, items);
    QFETCH(QString, expected);
    TParamList list;
    // The items go in as plain strings without the quoted flag, so the values appear exactly as
    // the rows write them.
    for (const QString& item : items)
        list.append({item, ParamType::String});
    QCOMPARE(ExpandMacros(sql, list), expected);
}

// A name added in any case matches whatever the case of its Latin letters, and only
// theirs; the longest form standing at the place wins.
void TstMacros::macroNamesFoldOnlyLatinLetters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("anyCase");
    QTest::addColumn<int>("length");  // of the form found at 0, 0 for none
    QTest::newRow("exact, same case") << "row.CODE" << false << 8;
    // An exact name needs the same case, and row.code2 is longer than this text, so nothing is
    // found.
    QTest::newRow("exact, other case") << "row.code" << false << 0;
    QTest::newRow("any case, lower") << "row.code" << true << 8;
    QTest::newRow("any case, mixed") << "ROW.Code" << true << 8;
    QTest::newRow("any case, not a longer one") << "row.codes" << true << 8;
    // Both row.CODE with 8 characters and row.code2 with 9 fit here, and the longer one wins.
    QTest::newRow("any case, the longer form first") << "row.CODE2x" << true << 9;
    // É is not folded to é, and it is no E either, so neither row.codé nor row.CODE fits.
    QTest::newRow("any case, accented letters exact") << "row.CODÉ" << true << 0;
    QTest::newRow("any case, Chinese exact") << "row.CODE名" << true << 8;
    QTest::newRow("any case, no fold across letters") << "row.C0DE" << true << 0;
}

void TstMacros::macroNamesFoldOnlyLatinLetters()
{
    QFETCH(QString, text);
    QFETCH(bool, anyCase);
    QFETCH(int, length);
    TMacroNames names;
    names.Add(0, QStringLiteral("row.CODE"), anyCase);
    names.Add(1, QStringLiteral("row.code2"), anyCase);
    names.Add(2, QStringLiteral("row.codé"), anyCase);
    const TMacroNames::TMatch m = names.LongestAt(text, 0, false);
    QCOMPARE(m.Length, qsizetype(length));
    // The length tells the item: 9 can only be row.code2, number 1, and 8 is row.CODE, number 0.
    // No match gives -1.
    QCOMPARE(m.Item, qsizetype(length == 0 ? -1 : length == 9 ? 1 : 0));
}

void TstMacros::aliasPrefix_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("alias");
    QTest::addColumn<QString>("rest");
    QTest::newRow("prefix") << "{SALES}select 1" << true << "SALES" << "select 1";
    // Blanks before the brace are skipped, but the one after it stays in the rest.
    QTest::newRow("blanks first") << "  \r\n{销售库} select 1" << true << "销售库" << " select 1";
    QTest::newRow("none") << "select 1" << false << "" << "select 1";
    // Without a closing brace nothing is taken off, and the text comes back whole.
    QTest::newRow("no closing brace") << "{SALES select 1" << false << "" << "{SALES select 1";
    QTest::newRow("not leading") << "select {x}" << false << "" << "select {x}";
    // Found is true though the alias is empty, so callers must ask Found, not the alias, whether
    // there was a prefix.
    QTest::newRow("empty alias") << "{}select 1" << true << "" << "select 1";
}

void TstMacros::aliasPrefix()
{
    QFETCH(QString, sql);
    QFETCH(bool, found);
    QFETCH(QString, alias);
    QFETCH(QString, rest);
    const TAliasPrefix prefix = SplitAliasPrefix(sql);
    QCOMPARE(prefix.Found, found);
    QCOMPARE(prefix.Alias, alias);
    QCOMPARE(prefix.Rest, rest);
}

// The two flags at the end of PrepareMacroStatement say whether to expand and whether to read the
// alias. If expansion came first, the value of db would turn into a prefix and choose the alias.
void TstMacros::aliasIsReadBeforeExpansion()
{
    TParamList list;
    list.Add(QStringLiteral("db"), QStringLiteral("{OTHER}"));
    list.Add(QStringLiteral("id"), QStringLiteral("5"), ParamType::Integer);
    // A value that expands to a brace prefix is no alias.
    TMacroStatement s = PrepareMacroStatement(QStringLiteral("&db select &id"), &list, true, true);
    QCOMPARE(s.Alias, QString());
    QCOMPARE(s.Sql, QStringLiteral("{OTHER} select 5"));
    // A prefix written in the text is read, and the rest expanded.
    s = PrepareMacroStatement(QStringLiteral("{SALES}select &id"), &list, true, true);
    QCOMPARE(s.Alias, QStringLiteral("SALES"));
    QCOMPARE(s.Sql, QStringLiteral("select 5"));
    // A macro inside the braces is not expanded into the alias either.
    s = PrepareMacroStatement(QStringLiteral("{$$db}select 1"), &list, true, true);
    QCOMPARE(s.Alias, QStringLiteral("$$db"));
    // Without readAlias the prefix stays in the statement (OpenQuery, TExpression).
    s = PrepareMacroStatement(QStringLiteral("{SALES}select &id"), &list, true, false);
    QCOMPARE(s.Alias, QString());
    QCOMPARE(s.Sql, QStringLiteral("{SALES}select 5"));
    // Expansion off, or no list: the text as written.
    s = PrepareMacroStatement(QStringLiteral("select &id"), &list, false, true);
    QCOMPARE(s.Sql, QStringLiteral("select &id"));
    s = PrepareMacroStatement(QStringLiteral("select &id"), nullptr, true, true);
    QCOMPARE(s.Sql, QStringLiteral("select &id"));
}

void TstMacros::runawayExpansionIsAClearError()
{
    // Each value doubles the text the next item sees: 2^40 characters without the cap.
    TParamList list;
    // Item i turns each of its macros into two of the next, so ten items already make 1024 of
    // them.
    for (int i = 0; i < 40; ++i)
        list.Add(QStringLiteral("m%1").arg(i), QStringLiteral("$$m%1 $$m%1").arg(i + 1));
    try {
        ExpandMacros(QStringLiteral("$$m0"), list);
        QFAIL("no exception");
    } catch (const Exception& e) {
        // Looks for the words of the expansion error, so an exception thrown for another reason
        // does not pass.
        QVERIFY(e.Message().contains(QStringLiteral("宏展开")));
    }
    // One call of a token macro with many occurrences and a long value.
    TParamList wide;
    // Each of the 100000 macros would become 1000 characters and a blank, 100,100,000 in all,
    // which the limit has to refuse.
    wide.Add(QStringLiteral("v"), QString(1000, QLatin1Char('x')));
    QString sql;
    for (int i = 0; i < 100000; ++i)
        sql += QStringLiteral("&v ");
    QVERIFY_THROWS_EXCEPTION(Exception, ExpandMacros(sql, wide));
    // Just under the limit it expands.
    TParamList small;
    small.Add(QStringLiteral("v"), QString(10, QLatin1Char('y')));
    // Ten letters and a blank for each macro make 1,100,000 characters, which the limit has to let
    // through.
    QCOMPARE(ExpandMacros(sql, small).size(), 100000 * 11);
}

void TstMacros::secretItemsAreBoundNotWritten_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("expected");
    // The quotes directly around the macro go as well, since a placeholder inside a literal would
    // be plain text to the database. The 2 is the item's position in the list.
    QTest::newRow("quoted $$ loses its quotes") << "where p = '$$pw'" << "where p = :2";
    QTest::newRow("bare $$") << "where p = $$pw" << "where p = :2";
    QTest::newRow("& token") << "where p = &pw or q = &2" << "where p = :2 or q = :2";
    QTest::newRow("$$index") << "p='$$index2'" << "p=:2";
    // Only quotes that touch the macro on both sides are removed; those of a longer literal stay.
    QTest::newRow("inside a longer literal") << "p like '%$$pw%'" << "p like '%:2%'";
    QTest::newRow("others still expand") << "a=&a and p='$$pw'" << "a=1 and p=:2";
}

void TstMacros::secretItemsAreBoundNotWritten()
{
    QFETCH(QString, sql);
    QFETCH(QString, expected);
    // The third field marks pw as secret, and its value occurs in none of the expected texts. Item
    // a lacks the mark and is written out as 1.
    TParamList params{{QStringLiteral("a:1"), ParamType::Integer}, {QStringLiteral("pw:s3cret"), ParamType::String, true}};
    QCOMPARE(ExpandMacros(sql, params), expected);
}

// A value read from data (a tree node's text) goes in as a literal however it is
// written in the statement, so its quotes never end the statement's text early.
void TstMacros::quotedItemsCannotLeaveTheirLiteral_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("expected");
    // Outside a literal the value brings its own quotes, and the apostrophe within it is doubled,
    // so the database reads all of it as one text.
    QTest::newRow("bare $$ becomes a literal") << "where c = $$CITY" << "where c = 'O''Neil; drop table T'";
    // The quotes already there serve as the literal's own, so the result is the same as for the
    // bare macro.
    QTest::newRow("alone in quotes") << "where c = '$$CITY'" << "where c = 'O''Neil; drop table T'";
    // Inside a longer literal no quotes are added; only the apostrophe in the value is doubled.
    QTest::newRow("inside a longer literal") << "where c like '%$$CITY%'" << "where c like '%O''Neil; drop table T%'";
    QTest::newRow("& token outside quotes") << "where c = &CITY or c = &2" << "where c = 'O''Neil; drop table T' or c = 'O''Neil; drop table T'";
    QTest::newRow("$$index") << "c=$$index2" << "c='O''Neil; drop table T'";
    // The doubled quote in it''s does not end the literal, so the text counts as closed only after
    // the s, and $$CITY is seen to stand outside.
    QTest::newRow("quote state follows doubled quotes") << "x = 'it''s' and c = $$CITY"
                                                         << "x = 'it''s' and c = 'O''Neil; drop table T'";
    QTest::newRow("after a closed literal") << "x = 'a' || $$CITY || 'b'" << "x = 'a' || 'O''Neil; drop table T' || 'b'";
    QTest::newRow("a number item stays plain") << "id = $$ID and c = '$$CITY'" << "id = 7 and c = 'O''Neil; drop table T'";
    // A name after a colon is no macro, even when an item has that name.
    QTest::newRow("bound names untouched") << "c = :CITY" << "c = :CITY";
}

void TstMacros::quotedItemsCannotLeaveTheirLiteral()
{
    QFETCH(QString, sql);
    QFETCH(QString, expected);
    TParamList params{{QStringLiteral("ID:7"), ParamType::Integer}};
    params.Add(QStringLiteral("CITY"), QStringLiteral("O'Neil; drop table T"));
    // Add has no argument for this flag here, so it is set on the item just added; another Add in
    // between would make last() the wrong item.
    params.last().Quoted = true;
    QCOMPARE(ExpandMacros(sql, params), expected);
}

QTEST_GUILESS_MAIN(TstMacros)
#include "tst_Macros.moc"
