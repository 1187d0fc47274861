// The statements web pages run: macros with values from the request go in as values
// in one pass, a leading "{alias}" only as written, on SQLite and PostgreSQL; every
// table stays as it was.
#include "support/DbTestKit.h"
#include "support/MacroCases.h"
#include "core/common/ParamList.h"
#include "platform/base/Exception.h"
#include "platform/data/Database.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "web/runners/WebMacros.h"
#include "web/runners/WebStatementRunner.h"

#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <optional>

namespace {

// Items as the cases write them: "name:value", request values unless marked; a
// prefix "a|" makes a document constant, "i|" a request value that must be a number,
// "s|" a secret.
TParamList Items(const QStringList& texts)
{
    TParamList list;
    for (const QString& text : texts) {
        TStringItem item{text, ParamType::String, false, true};
        const QString mark = text.left(2);
        if (mark == u"a|")
            item.Quoted = false;
        else if (mark == u"i|")
            item.Object = ParamType::Integer;
        else if (mark == u"s|")
            item = {text, ParamType::String, true, false};
        if (mark.endsWith(QLatin1Char('|')))
            item.Text = text.mid(2);
        list.append(item);
    }
    return list;
}

QStringList Numbered(int count)
{
    QStringList items;
    for (int i = 1; i <= count; ++i)
        items << QStringLiteral("a|p%1:%1").arg(i);
    return items;
}

void Connect(const QString& alias, const std::optional<TTestPg>& pg)
{
    auto* db = new TDatabase(qApp);
    db->SetDatabaseName(alias);
    if (pg) {
        db->SetParamValue(QStringLiteral("user name"), pg->User);
        db->SetParamValue(QStringLiteral("Password"), pg->Password);
    }
    db->Open();
}

QStringList Column(const QString& alias, const QString& sql)
{
    TQuery q;
    q.SetDatabaseName(alias);
    q.SetSQL(sql);
    q.Open();
    QStringList values;
    for (; !q.Eof(); q.Next())
        values << q.Fields(0)->AsString();
    return values;
}

} // namespace

class TestWebRunners : public QObject {
    Q_OBJECT
    std::unique_ptr<TDbTestFolder> Folder;
    std::optional<TTestPg> Pg;
    std::unique_ptr<TPgScratchDatabase> Scratch;

    // DB with T (ID, NAME) holding 1 a, 2 b, 3 O'Neil and QM__USER (A1) holding bob and
    // o'neil; on SQLite also OTHER, whose T holds 9 other.
    void MakeDatabases(const QString& engine)
    {
        Folder = std::make_unique<TDbTestFolder>();
        if (engine == u"pg") {
            QString why;
            Pg = TTestPg::Read(&why);
            if (!Pg)
                QFAIL(qPrintable(why));
            Scratch = std::make_unique<TPgScratchDatabase>(*Pg);
            AddPgAlias(QStringLiteral("DB"), *Pg, Scratch->Name);
        } else {
            AddSqliteAlias(QStringLiteral("DB"), Folder->Path(QStringLiteral("db.sqlite")));
            AddSqliteAlias(QStringLiteral("OTHER"), Folder->Path(QStringLiteral("other.sqlite")));
            Connect(QStringLiteral("OTHER"), Pg);
            ExecWithValues(QStringLiteral("OTHER"), QStringLiteral("create table T (ID integer, NAME varchar(40))"));
            ExecWithValues(QStringLiteral("OTHER"), QStringLiteral("insert into T values (9, 'other')"));
        }
        Connect(QStringLiteral("DB"), Pg);
        ExecWithValues(QStringLiteral("DB"), QStringLiteral("create table T (ID integer, NAME varchar(40))"));
        ExecWithValues(QStringLiteral("DB"), QStringLiteral("create table QM__USER (A1 varchar(40))"));
        ExecWithValues(QStringLiteral("DB"), QStringLiteral("insert into T values (1, 'a'), (2, 'b'), (3, 'O''Neil')"));
        ExecWithValues(QStringLiteral("DB"), QStringLiteral("insert into QM__USER values ('bob'), ('o''neil')"));
    }

    void Release()
    {
        CloseAllDatabases();
        Scratch.reset();
        Folder.reset();
        Pg.reset();
    }

    void VerifyTablesIntact()
    {
        QCOMPARE(Column(QStringLiteral("DB"), QStringLiteral("select NAME from T order by ID")),
                 (QStringList{"a", "b", "O'Neil"}));
        QCOMPARE(Column(QStringLiteral("DB"), QStringLiteral("select A1 from QM__USER order by A1")),
                 (QStringList{"bob", "o'neil"}));
    }

private slots:
    void cleanup() { Release(); }

    // What the expansion makes of a statement; then the statement runs on both engines
    // (or is refused before it runs) and every table is as it was.
    void macros_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("expanded");  // or the refusal
        QTest::addColumn<QStringList>("rows");
        const QStringList eleven = Numbered(11);
        QTest::newRow("&1 beside &10") << "select NAME from T where ID=&1 or ID=&10 order by ID" << Numbered(10) << ""
                                       << "select NAME from T where ID=1 or ID=10 order by ID" << QStringList{"a"};
        QTest::newRow("&1 inside quotes stays") << "select ID from T where NAME='&1'" << QStringList{"a|p:x"} << ""
                                                << "select ID from T where NAME='&1'" << QStringList{};
        QTest::newRow("$$index1 beside $$index10") << "select NAME from T where ID in ($$index1, $$index10)" << eleven << ""
                                                   << "select NAME from T where ID in (1, 10)" << QStringList{"a"};
        QTest::newRow("user, empty list, in quotes") << "select A1 from QM__USER where A1='$$web.username'" << QStringList{}
                                                     << "o'neil" << "select A1 from QM__USER where A1='o''neil'"
                                                     << QStringList{"o'neil"};
        QTest::newRow("user outside quotes") << "select A1 from QM__USER where A1=$$web.username" << QStringList{} << "bob"
                                             << "select A1 from QM__USER where A1='bob'" << QStringList{"bob"};
        QTest::newRow("the user has no position") << "select A1 from QM__USER where A1='$$index1' or A1=&1" << QStringList{}
                                                  << "bob" << "select A1 from QM__USER where A1='$$index1' or A1=&1"
                                                  << QStringList{};
        QTest::newRow("an item named web.username wins") << "select A1 from QM__USER where A1=$$web.username"
                                                         << QStringList{"web.username:o'neil"} << "bob"
                                                         << "select A1 from QM__USER where A1='o''neil'"
                                                         << QStringList{"o'neil"};
        QTest::newRow("posted quote in quotes") << "select ID from T where NAME='$$name'" << QStringList{"name:O'Neil"} << ""
                                                << "select ID from T where NAME='O''Neil'" << QStringList{"3"};
        QTest::newRow("1) or 1=1 -- as text") << "select ID from T where NAME in ($$ids)" << QStringList{"ids:1) or 1=1 --"}
                                              << "" << "select ID from T where NAME in ('1) or 1=1 --')" << QStringList{};
        QTest::newRow("1) or 1=1 -- as a code") << "select NAME from T where ID in ($$ids)"
                                                << QStringList{"i|ids:1) or 1=1 --"} << ""
                                                << "参数 [ids] 的值 [1) or 1=1 --] 不是有效的数值,不能写入SQL语句."
                                                << QStringList{};
        QTest::newRow("codes as numbers") << "select NAME from T where ID in ($$ids) order by ID" << QStringList{"i|ids:1, 3"}
                                          << "" << "select NAME from T where ID in (1, 3) order by ID"
                                          << QStringList{"a", "O'Neil"};
        QTest::newRow("drop in quotes") << "select ID from T where NAME='$$n'" << QStringList{"n:'; drop table QM__USER; --"}
                                        << "" << "select ID from T where NAME='''; drop table QM__USER; --'" << QStringList{};
        QTest::newRow("drop outside quotes") << "select ID from T where NAME=&n" << QStringList{"n:'; drop table QM__USER; --"}
                                             << "" << "select ID from T where NAME='''; drop table QM__USER; --'"
                                             << QStringList{};
        QTest::newRow("$$x in a posted value stays") << "select ID from T where NAME=$$a or NAME=$$b"
                                                     << QStringList{"a:$$b", "b:a"} << ""
                                                     << "select ID from T where NAME='$$b' or NAME='a'" << QStringList{"1"};
        QTest::newRow("$$x in a constant stays too") << "select ID from T where NAME='$$a'" << QStringList{"a|a:$$b", "b:x"}
                                                     << "" << "select ID from T where NAME='$$b'" << QStringList{};
        QTest::newRow("a posted prefix is text") << "select ID from T where NAME=$$q" << QStringList{"q:{OTHER}x"} << ""
                                                 << "select ID from T where NAME='{OTHER}x'" << QStringList{};
        QTest::newRow("a secret is bound") << "select ID from T where NAME='$$pw'" << QStringList{"s|pw:O'Neil"} << ""
                                           << "select ID from T where NAME=:1" << QStringList{"3"};
    }
    void macros()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, items);
        QFETCH(QString, user);
        QFETCH(QString, expanded);
        QFETCH(QStringList, rows);
        const TParamList list = Items(items);
        const bool refused = expanded.contains(QStringLiteral("不是有效的"));
        try {
            QCOMPARE(ExpandWebMacros(sql, list, user), expanded);
            QVERIFY(!refused);
        } catch (const Exception& e) {
            QCOMPARE(e.Message(), expanded);
        }
        if (!user.isEmpty())
            return;  // the runners read the user of the request; outside one it is empty
        for (const QString engine : {QStringLiteral("sqlite"), QStringLiteral("pg")}) {
            MakeDatabases(engine);
            TQuery query;
            try {
                RunWebQueryWithMacros(&query, sql, &list, false, true, false, QStringLiteral("DB"));
                QVERIFY2(!refused, qPrintable(engine));
                QCOMPARE(query.SQL(), expanded);
                QStringList got;
                for (; !query.Eof(); query.Next())
                    got << query.Fields(0)->AsString();
                QCOMPARE(got, rows);
            } catch (const Exception& e) {
                QVERIFY2(refused, qPrintable(engine + QLatin1String(": ") + e.Message()));
                QCOMPARE(e.Message(), expanded);
            }
            query.Close();
            VerifyTablesIntact();
            Release();
        }
    }

    // The expansion finds the longer name at each place as the query engine does.
    void sharedFronts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("expansion");
        AddSharedFrontMacroRows();
    }
    void sharedFronts()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, items);
        QFETCH(QString, expansion);
        QStringList constants;
        for (const QString& item : items)
            constants << QLatin1String("a|") + item;
        QCOMPARE(ExpandWebMacros(text, Items(constants), QString()), expansion);
    }

    // "{alias}" is read only at the start of the text as written and only when a
    // database name is given; the rest runs there.
    void aliasPrefix_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("databaseName");
        QTest::addColumn<QString>("ranOn");
        QTest::addColumn<QString>("sent");  // empty: refused by the database
        QTest::newRow("prefix") << "{OTHER}select NAME from T" << "DB" << "OTHER" << "select NAME from T";
        QTest::newRow("after blanks") << " \t{OTHER} select NAME from T" << "DB" << "OTHER" << " select NAME from T";
        QTest::newRow("not at the start") << "select NAME from T where NAME<>'{OTHER}' order by ID" << "DB" << "DB"
                                          << "select NAME from T where NAME<>'{OTHER}' order by ID";
        QTest::newRow("no database name: sent as written") << "{OTHER}select NAME from T" << "" << "DB" << "";
    }
    void aliasPrefix()
    {
        QFETCH(QString, sql);
        QFETCH(QString, databaseName);
        QFETCH(QString, ranOn);
        QFETCH(QString, sent);
        MakeDatabases(QStringLiteral("sqlite"));
        TQuery query;
        query.SetDatabaseName(QStringLiteral("DB"));
        const TParamList none;
        if (sent.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(Exception, RunWebQueryWithMacros(&query, sql, &none, false, true, false, databaseName));
            QCOMPARE(query.SQL(), sql);
            QCOMPARE(query.DatabaseName(), ranOn);
            return;
        }
        RunWebQueryWithMacros(&query, sql, &none, false, true, false, databaseName);
        QCOMPARE(query.DatabaseName(), ranOn);
        QCOMPARE(query.SQL(), sent);
        QCOMPARE(query.Fields(0)->AsString(), ranOn == u"OTHER" ? QStringLiteral("other") : QStringLiteral("a"));
    }

    // An unknown alias is refused with a message naming it; nothing runs.
    void unknownAlias()
    {
        MakeDatabases(QStringLiteral("sqlite"));
        TQuery query;
        const TParamList none;
        try {
            RunWebQueryWithMacros(&query, QStringLiteral("{NOSUCH}delete from T"), &none, false, true, true,
                                  QStringLiteral("DB"));
            QFAIL("ran on an unknown alias");
        } catch (const Exception& e) {
            QVERIFY2(e.Message().contains(QStringLiteral("NOSUCH")), qPrintable(e.Message()));
        }
        VerifyTablesIntact();
    }

    // Opening a statement without result set runs it and returns its count; a list
    // binds the parameters also when its macros are not expanded.
    void openingRunsCommands()
    {
        MakeDatabases(QStringLiteral("sqlite"));
        TQuery query;
        query.SetDatabaseName(QStringLiteral("DB"));
        QCOMPARE(RunWebQueryWithParam(&query, QStringLiteral("delete from T where ID > :1"), false, true, QStringLiteral("1"),
                                      false),
                 2);
        QCOMPARE(Column(QStringLiteral("DB"), QStringLiteral("select NAME from T")), QStringList{"a"});
        const TParamList list = Items({"name:a"});
        RunWebQueryWithMacros(&query, QStringLiteral("select ID from T where NAME=:name and '$$name'='$$name'"), &list, false,
                              false, false, QStringLiteral("DB"));
        QCOMPARE(query.Fields(0)->AsInteger(), 1);
    }
};

QTEST_GUILESS_MAIN(TestWebRunners)
#include "tst_webrunners.moc"
