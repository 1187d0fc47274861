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
// prefix "a|" makes a document constant, "i|" a request value that must be a number
// ("f|" a float), "d|" a date, "s|" a secret.
TParamList Items(const QStringList& texts)
{
    TParamList list;
    for (const QString& text : texts) {
        // Without a mark the item is a text from the request. Its place in the list matters as
        // well, since &1 and $$index1 count items from 1.
        TStringItem item{text, ParamType::String, false, true};
        // An ordinary name such as "n:b" gives "n:", which matches no mark, so only a bar as the
        // second character sets one.
        const QString mark = text.left(2);
        if (mark == u"a|")
            item.Quoted = false;
        else if (mark == u"i|")
            item.Object = ParamType::Integer;
        else if (mark == u"f|")
            item.Object = ParamType::Float;
        else if (mark == u"d|")
            item.Object = ParamType::Date;
        else if (mark == u"s|")
            item = {text, ParamType::String, true, false};
        // Cutting the mark comes last because the secret branch replaces the whole item, text
        // included. "i|k:2" ends up as "k:2".
        if (mark.endsWith(QLatin1Char('|')))
            item.Text = text.mid(2);
        list.append(item);
    }
    return list;
}

// The items are p1:1, p2:2 and so on, as constants, so position and value agree: &10 becomes 10,
// without quotes.
QStringList Numbered(int count)
{
    QStringList items;
    for (int i = 1; i <= count; ++i)
        items << QStringLiteral("a|p%1:%1").arg(i);
    return items;
}

// An empty pg means SQLite, which gets no user or password. The database object belongs to the
// application and so stays after this function; Release closes it.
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

// Every cell of the open result as text, with each column's name and field type first.
QStringList Cells(TQuery& q)
{
    // The column heads come first, so two empty results still differ when their columns or types
    // do.
    QStringList cells;
    for (int c = 0; c < q.FieldCount(); ++c)
        cells << q.Fields(c)->FieldName() + QLatin1Char('/') + QString::number(int(q.Fields(c)->DataType()));
    // A null gets a text of its own, or it would compare equal to an empty string.
    for (q.First(); !q.Eof(); q.Next())
        for (int c = 0; c < q.FieldCount(); ++c)
            cells << (q.Fields(c)->IsNull() ? QStringLiteral("<null>") : q.Fields(c)->AsString());
    return cells;
}

// A query object of its own leaves the one under test untouched. Only the first field is read, so
// the statement's order by decides the order of the list.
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

// Each test that needs data calls MakeDatabases and works on fresh tables. The loops over both
// engines call Release themselves before the next engine reuses the alias DB; the other tests
// leave that to cleanup.
class TestWebRunners : public QObject {
    Q_OBJECT
    std::unique_ptr<TDbTestFolder> Folder;
    // Holds a value only while PostgreSQL is in use. Connect reads it to tell the engines apart,
    // so it must be empty again before the next SQLite round.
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
            // Made from the settings just read, and before the alias, which needs the scratch
            // database's name.
            Scratch = std::make_unique<TPgScratchDatabase>(*Pg);
            AddPgAlias(QStringLiteral("DB"), *Pg, Scratch->Name);
        } else {
            AddSqliteAlias(QStringLiteral("DB"), Folder->Path(QStringLiteral("db.sqlite")));
            AddSqliteAlias(QStringLiteral("OTHER"), Folder->Path(QStringLiteral("other.sqlite")));
            Connect(QStringLiteral("OTHER"), Pg);
            ExecWithValues(QStringLiteral("OTHER"), QStringLiteral("create table T (ID integer, NAME varchar(40))"));
            ExecWithValues(QStringLiteral("OTHER"), QStringLiteral("insert into T values (9, 'other')"));
        }
        // Both engines meet here: from this point on the same statements build the same tables
        // under the alias DB.
        Connect(QStringLiteral("DB"), Pg);
        ExecWithValues(QStringLiteral("DB"), QStringLiteral("create table T (ID integer, NAME varchar(40))"));
        ExecWithValues(QStringLiteral("DB"), QStringLiteral("create table QM__USER (A1 varchar(40))"));
        // The doubled quote stores a single one, O'Neil, the name that shows whether a value's
        // quote is escaped or bound properly.
        ExecWithValues(QStringLiteral("DB"), QStringLiteral("insert into T values (1, 'a'), (2, 'b'), (3, 'O''Neil')"));
        ExecWithValues(QStringLiteral("DB"), QStringLiteral("insert into QM__USER values ('bob'), ('o''neil')"));
    }

    void Release()
    {
        // Connections close first: PostgreSQL does not drop a database in use, and Windows does
        // not delete an open file. The scratch database goes before the settings it was made from.
        // A second call finds the pointers empty and their resets do nothing.
        CloseAllDatabases();
        Scratch.reset();
        Folder.reset();
        Pg.reset();
    }

    void VerifyTablesIntact()
    {
        // Reading the names back shows both that no row changed and that the tables still exist,
        // as the drop statements in the values would have removed QM__USER.
        QCOMPARE(Column(QStringLiteral("DB"), QStringLiteral("select NAME from T order by ID")),
                 (QStringList{"a", "b", "O'Neil"}));
        QCOMPARE(Column(QStringLiteral("DB"), QStringLiteral("select A1 from QM__USER order by A1")),
                 (QStringList{"bob", "o'neil"}));
    }

private slots:
    // Qt Test calls this after every row. A failed check returns from the test at once and skips
    // the Release at the end of its loop, so this one clears up.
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
        QTest::addColumn<QString>("sent");  // the runner's bound form, when it differs
        const QStringList eleven = Numbered(11);
        QTest::newRow("&1 beside &10") << "select NAME from T where ID=&1 or ID=&10 order by ID" << Numbered(10) << ""
                                       << "select NAME from T where ID=1 or ID=10 order by ID" << QStringList{"a"} << QString();
        // An &-name inside quotes is left alone, while a $$-name there is replaced, as the rows
        // below show.
        QTest::newRow("&1 inside quotes stays") << "select ID from T where NAME='&1'" << QStringList{"a|p:x"} << ""
                                                << "select ID from T where NAME='&1'" << QStringList{} << QString();
        QTest::newRow("$$index1 beside $$index10") << "select NAME from T where ID in ($$index1, $$index10)" << eleven << ""
                                                   << "select NAME from T where ID in (1, 10)" << QStringList{"a"} << QString();
        // Inside quotes the user's quote is only doubled; outside them, as in the next row, the
        // expansion adds the quotes itself.
        QTest::newRow("user, empty list, in quotes") << "select A1 from QM__USER where A1='$$web.username'" << QStringList{}
                                                     << "o'neil" << "select A1 from QM__USER where A1='o''neil'"
                                                     << QStringList{"o'neil"} << QString();
        QTest::newRow("user outside quotes") << "select A1 from QM__USER where A1=$$web.username" << QStringList{} << "bob"
                                             << "select A1 from QM__USER where A1='bob'" << QStringList{"bob"} << QString();
        // The user's name is reached by $$web.username alone. With an empty list there is no first
        // item, so both macros stay as written.
        QTest::newRow("the user has no position") << "select A1 from QM__USER where A1='$$index1' or A1=&1" << QStringList{}
                                                  << "bob" << "select A1 from QM__USER where A1='$$index1' or A1=&1"
                                                  << QStringList{} << QString();
        // The list is looked at before the request's user: o'neil from the item is used, not bob.
        QTest::newRow("an item named web.username wins") << "select A1 from QM__USER where A1=$$web.username"
                                                         << QStringList{"web.username:o'neil"} << "bob"
                                                         << "select A1 from QM__USER where A1='o''neil'"
                                                         << QStringList{"o'neil"} << QString();
        // When the macro fills the whole literal, the runner replaces it together with its quotes,
        // so NAME='$$name' becomes NAME=:qm_b1.
        QTest::newRow("posted quote in quotes") << "select ID from T where NAME='$$name'" << QStringList{"name:O'Neil"} << ""
                                                << "select ID from T where NAME='O''Neil'" << QStringList{"3"} << QString("select ID from T where NAME=:qm_b1");
        QTest::newRow("1) or 1=1 -- as text") << "select ID from T where NAME in ($$ids)" << QStringList{"ids:1) or 1=1 --"}
                                              << "" << "select ID from T where NAME in ('1) or 1=1 --')" << QStringList{}
                                              << QString("select ID from T where NAME in (:qm_b1)");
        // For an item that must be a number the expected text is the refusal, which names the item
        // and its value.
        QTest::newRow("1) or 1=1 -- as a code") << "select NAME from T where ID in ($$ids)"
                                                << QStringList{"i|ids:1) or 1=1 --"} << ""
                                                << "参数 [ids] 的值 [1) or 1=1 --] 不是有效的数值,不能写入SQL语句."
                                                << QStringList{} << QString();
        // A list of numbers passes the number check and is written into the text, so the sent form
        // equals the expanded one.
        QTest::newRow("codes as numbers") << "select NAME from T where ID in ($$ids) order by ID" << QStringList{"i|ids:1, 3"}
                                          << "" << "select NAME from T where ID in (1, 3) order by ID"
                                          << QStringList{"a", "O'Neil"} << QString();
        QTest::newRow("drop in quotes") << "select ID from T where NAME='$$n'" << QStringList{"n:'; drop table QM__USER; --"}
                                        << "" << "select ID from T where NAME='''; drop table QM__USER; --'" << QStringList{}
                                        << QString("select ID from T where NAME=:qm_b1");
        QTest::newRow("drop outside quotes") << "select ID from T where NAME=&n" << QStringList{"n:'; drop table QM__USER; --"}
                                             << "" << "select ID from T where NAME='''; drop table QM__USER; --'"
                                             << QStringList{} << QString("select ID from T where NAME=:qm_b1");
        // The text is gone through once. The value "$$b" put in for a is not looked at again, so
        // the first comparison finds nothing and b's value "a" finds row 1.
        QTest::newRow("$$x in a posted value stays") << "select ID from T where NAME=$$a or NAME=$$b"
                                                     << QStringList{"a:$$b", "b:a"} << ""
                                                     << "select ID from T where NAME='$$b' or NAME='a'" << QStringList{"1"}
                                                     << QString("select ID from T where NAME=:qm_b1 or NAME=:qm_b2");
        QTest::newRow("$$x in a constant stays too") << "select ID from T where NAME='$$a'" << QStringList{"a|a:$$b", "b:x"}
                                                     << "" << "select ID from T where NAME='$$b'" << QStringList{} << QString();
        // The prefix comes from a value and stands inside the statement, so it names no database
        // and is compared as text.
        QTest::newRow("a posted prefix is text") << "select ID from T where NAME=$$q" << QStringList{"q:{OTHER}x"} << ""
                                                 << "select ID from T where NAME='{OTHER}x'" << QStringList{}
                                                 << QString("select ID from T where NAME=:qm_b1");
        // A secret becomes the parameter :1 already in the expansion, quotes included, so its
        // value never appears in the expanded text.
        QTest::newRow("a secret is bound") << "select ID from T where NAME='$$pw'" << QStringList{"s|pw:O'Neil"} << ""
                                           << "select ID from T where NAME=:1" << QStringList{"3"} << QString();
    }
    void macros()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, items);
        QFETCH(QString, user);
        QFETCH(QString, expanded);
        QFETCH(QStringList, rows);
        QFETCH(QString, sent);
        const TParamList list = Items(items);
        // The rows have no column for refusals; this part of the message marks them, and no
        // expanded statement contains it.
        const bool refused = expanded.contains(QStringLiteral("不是有效的"));
        try {
            QCOMPARE(ExpandWebMacros(sql, list, user), expanded);
            // Reached only when nothing was thrown, so a row that should be refused fails here.
            // Any other exception fails below, as its message differs from the expected text.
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
                // An empty sent column means that the runner's text is the same as the expansion.
                QCOMPARE(query.SQL(), sent.isEmpty() ? expanded : sent);
                QStringList got;
                for (; !query.Eof(); query.Next())
                    got << query.Fields(0)->AsString();
                QCOMPARE(got, rows);
            } catch (const Exception& e) {
                QVERIFY2(refused, qPrintable(engine + QLatin1String(": ") + e.Message()));
                QCOMPARE(e.Message(), expanded);
            }
            // Closed while its connection still exists, before the tables are read and Release
            // takes the database away.
            query.Close();
            VerifyTablesIntact();
            Release();
        }
    }

    // The runner's bound form gives what the spliced text gives, cell by cell with
    // each column's type, on both engines: values standing whole go in as
    // parameters (so many of them), everything else as the splice writes it. A
    // statement the splice makes fail fails bound as well.
    void boundAsSpliced_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("items");
        // Counts places, not names: one item used twice makes two parameters.
        QTest::addColumn<int>("binds");
        const auto row = [](const char* name, const char* sql, const QStringList& items, int binds) {
            QTest::newRow(name) << QString::fromUtf8(sql) << items << binds;
        };
        row("text in quotes", "select ID, NAME from T where NAME='$$n'", {"n:O'Neil"}, 1);
        row("text as a token", "select ID from T where NAME=&n", {"n:b"}, 1);
        row("number", "select NAME from T where ID=&k", {"i|k:2"}, 1);
        row("float in arithmetic", "select ID from T where ID + &k > 3 and ID * $$k < 4 order by ID", {"f|k:1.5"}, 2);
        // The parameter must stay an integer. 2 / 2 and 3 / 2 both give 1, and 1 - 2 gives -1, so
        // all three rows are found; with a float, 3 / 2 would be 1.5 and row 3 would be lost.
        row("integer division", "select ID from T where ID / &k = 1 or ID - &k = -1 order by ID", {"i|k:2"}, 2);
        // 3000000000 does not fit into 32 bits. Only row 3 passes, as 3000000003 is above
        // 3000000002.
        row("big integer", "select ID from T where &k + ID > 3000000002 and &k / 7 > ID", {"i|k:3000000000"}, 2);
        // &k stands in the inner select list and is spliced, $$n in the condition is bound, hence
        // one parameter.
        row("in a subquery", "select ID from T where ID in (select ID + &k from T where NAME <> $$n)", {"i|k:1", "n:a"}, 1);
        row("negative number", "select ID from T where ID > &k order by ID", {"i|k:-1"}, 1);
        row("digits in a text", "select NAME from T where ID = &n", {"n:2"}, 1);
        // A select list stays spliced: an engine names a column by its text.
        row("text in the select list", "select '$$n', &k + 1 from T order by ID", {"n:abc", "i|k:1"}, 0);
        row("text in a function", "select ID from T where upper(NAME) = upper($$n)", {"n:b"}, 1);
        row("text joined", "select ID from T where NAME || '$$n' = 'b-x'", {"n:-x"}, 1);
        row("limit", "select ID from T order by ID limit &k", {"i|k:2"}, 1);
        row("date in quotes", "select ID from V where DAY = '$$d'", {"d|d:2024-01-02"}, 1);
        row("date as a token", "select ID, DAY from V where DAY >= &d order by ID", {"d|d:2024-01-02"}, 1);
        row("decimal column", "select ID from V where AMOUNT = &k", {"f|k:12.50"}, 1);
        // The macro is only a part of the literal, so there is no whole value to replace: the
        // quote is doubled and the text becomes 'O''%'.
        row("part of a literal", "select ID from T where NAME like '$$n%'", {"n:O'"}, 0);
        row("prefixed literal", "select E'$$n' from T", {"n:a"}, 0);
        // A number here means the first column. As a parameter it would be a constant and sort
        // nothing, so it has to be spliced; the same holds for group by in the next row.
        row("order by position", "select ID, NAME from T order by &k desc", {"i|k:1"}, 0);
        row("group by positions", "select NAME, count(*) from T group by &k, &j order by 1", {"i|k:1", "i|j:1"}, 0);
        // One parameter carries one value, so "1, 3" can only stand in the text.
        row("a list", "select NAME from T where ID in (&ids) order by ID", {"i|ids:1, 3"}, 0);
        row("null", "select count(*) from T where ID = &k", {"i|k:"}, 0);
        // A table name cannot be a parameter, and neither can the column alias in the next row but
        // one.
        row("a name", "select ID from $$t", {"t:T"}, 0);
        row("an alias", "select ID &a from T where ID = 1", {"a:abc"}, 0);
        row("a statement no engine prepares", "explain select ID from T where ID = &k", {"i|k:1"}, 0);
        row("drop as text", "select ID from T where NAME=&n", {"n:'; drop table QM__USER; --"}, 1);
        row("or-true in quotes", "select ID from T where NAME='$$n'", {"n:x' or '1'='1"}, 1);
        // The whole text is compared with ID, so it never acts as a condition. An engine may find
        // no row or refuse the text as a number, but both forms must do the same.
        row("or-true as a number's text", "select ID from T where ID=&n", {"n:1 or 1=1"}, 1);
    }
    void boundAsSpliced()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, items);
        QFETCH(int, binds);
        const TParamList list = Items(items);
        for (const QString engine : {QStringLiteral("sqlite"), QStringLiteral("pg")}) {
            MakeDatabases(engine);
            // V adds decimal and date columns for the type rows. It is made anew for each engine
            // and goes with the databases in Release.
            ExecWithValues(QStringLiteral("DB"),
                           QStringLiteral("create table V (ID integer, AMOUNT numeric(10,2), DAY date, NAME varchar(20))"));
            ExecWithValues(QStringLiteral("DB"), QStringLiteral("insert into V values (1, 12.5, '2024-01-02', 'x'), "
                                                                "(2, 3, '2024-03-04', 'y')"));
            QStringList spliced, bound;
            QString splicedError, boundError;
            TQuery query;
            query.SetDatabaseName(QStringLiteral("DB"));
            try {
                // The spliced text is run directly, without the runner, and is the measure for the
                // bound form.
                query.SetSQL(ExpandWebMacros(sql, list, QString()));
                query.Open();
                spliced = Cells(query);
            } catch (const Exception& e) {
                splicedError = e.Message();
            }
            // One query object serves both forms, so the first result is closed before the runner
            // sets its own statement.
            query.Close();
            try {
                RunWebQueryWithMacros(&query, sql, &list, false, true, false, QStringLiteral("DB"));
                bound = Cells(query);
            } catch (const Exception& e) {
                boundError = e.Message();
            }
            const QString label = engine + QLatin1String(": ") + query.SQL();
            // After the run the query holds the text that was sent, also when it failed, so its
            // parameter marks can be counted there.
            QCOMPARE(query.SQL().count(QLatin1String(":qm_b")), binds);
            // Only whether each form failed is compared, not the messages, since the engine may
            // word the two differently. When both fail, both cell lists are empty and agree.
            QVERIFY2(splicedError.isEmpty() == boundError.isEmpty(), qPrintable(label + u' ' + splicedError + boundError));
            QVERIFY2(spliced == bound, qPrintable(label + u'\n' + spliced.join(u'|') + u'\n' + bound.join(u'|')));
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
        // The shared rows are added to the columns declared above, so those must exist first and
        // in this order and type.
        AddSharedFrontMacroRows();
    }
    void sharedFronts()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, items);
        QFETCH(QString, expansion);
        // As constants the values go in as they are, without added quotes or a number check, so
        // only the finding of names is tested.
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
        // Blanks before the brace are dropped with the prefix, while the blank after it stays and
        // leads the sent text.
        QTest::newRow("after blanks") << " \t{OTHER} select NAME from T" << "DB" << "OTHER" << " select NAME from T";
        QTest::newRow("not at the start") << "select NAME from T where NAME<>'{OTHER}' order by ID" << "DB" << "DB"
                                          << "select NAME from T where NAME<>'{OTHER}' order by ID";
        // Without a database name the braces are sent along, and the database itself rejects the
        // statement.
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
        // The query starts on DB, so a changed name afterwards shows that the prefix moved it.
        query.SetDatabaseName(QStringLiteral("DB"));
        const TParamList none;
        if (sent.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(Exception, RunWebQueryWithMacros(&query, sql, &none, false, true, false, databaseName));
            // The query keeps the refused text unchanged and stays on its own database.
            QCOMPARE(query.SQL(), sql);
            QCOMPARE(query.DatabaseName(), ranOn);
            return;
        }
        RunWebQueryWithMacros(&query, sql, &none, false, true, false, databaseName);
        QCOMPARE(query.DatabaseName(), ranOn);
        QCOMPARE(query.SQL(), sent);
        // The value read proves where the statement ran: T holds "other" in OTHER, and its first
        // name in DB is "a".
        QCOMPARE(query.Fields(0)->AsString(), ranOn == u"OTHER" ? QStringLiteral("other") : QStringLiteral("a"));
    }

    // An unknown alias is refused with a message naming it; nothing runs.
    void unknownAlias()
    {
        MakeDatabases(QStringLiteral("sqlite"));
        TQuery query;
        const TParamList none;
        try {
            // A delete is used because it would leave a trace: had it run on DB after all, the
            // check of the tables below would find T empty.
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
        // The parameter is 1, so the rows with ID 2 and 3 go and the count is 2.
        QCOMPARE(RunWebQueryWithParam(&query, QStringLiteral("delete from T where ID > :1"), false, true, QStringLiteral("1"),
                                      false),
                 2);
        QCOMPARE(Column(QStringLiteral("DB"), QStringLiteral("select NAME from T")), QStringList{"a"});
        const TParamList list = Items({"name:a"});
        // The flag that is true in the other tests is false here, and the macros stay in the text:
        // '$$name' equals itself. The parameter :name still takes "a" from the list, which leaves
        // row 1.
        RunWebQueryWithMacros(&query, QStringLiteral("select ID from T where NAME=:name and '$$name'='$$name'"), &list, false,
                              false, false, QStringLiteral("DB"));
        QCOMPARE(query.Fields(0)->AsInteger(), 1);
    }
};

QTEST_GUILESS_MAIN(TestWebRunners)
#include "tst_webrunners.moc"
