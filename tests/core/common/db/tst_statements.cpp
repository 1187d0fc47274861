/*
 * Runs SQL text through the layer against two SQLite files, SALES with a three-row table S and
 * OTHER with an empty table O. Statements are followed from the caller's text through alias
 * prefix, macros and parameters to the text the monitor records and the result or error that comes
 * back. Other tests cover datasets and editors: closing and reopening by Tag, saving pending rows
 * and closing blob editors. The fixture is set up before each test function and data row, and sums
 * and row counts rely on x starting as 1, 2 and 3.
 */
#include "support/DbTestKit.h"
#include "core/common/ParamList.h"
#include "core/common/db/CloseDataSets.h"
#include "core/common/db/ConnectDatabase.h"
#include "core/common/db/DataSetFactory.h"
#include "core/common/db/Expression.h"
#include "core/common/db/ParamBinding.h"
#include "core/common/db/SqlMonitor.h"
#include "core/common/db/StatementRunner.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Database.h"
#include "platform/data/Field.h"
#include "platform/data/Params.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"
#include "platform/base/Exception.h"
#include "support/ScriptedAnswers.h"
#include <QTest>

// Statements the layer runs on local SQLite databases: macros and the alias prefix,
// rows affected, conditions on QM__DUAL, parameter binding, closing and reopening the
// datasets of a table, and the values the layer binds instead of pasting.
class TstStatements : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void aliasPrefixPicksTheDatabase();
    void commandThroughOpenQueryGivesRowsAffected();
    void conditionsOnDual_data();
    void conditionsOnDual();
    void paramsBindByNameAndPosition();
    void closePassOnlyClosesAndReopenPassOnlyReopens();
    void postIfEditingReportsRowsThatWereNotSaved();
    void primaryKeyTestBindsTheName();
    void blobEditorsOnTheDatasetAreClosed();

private:
    // Records each statement as the layer reports it. Tests read the last entry even after an
    // exception, since a statement is reported whether or not the engine accepts it.
    struct TMonitor : TSqlMonitor {
        QStringList Sent;
        void AppendSql(const QString& sql) override { Sent << sql; }
    } Monitor;
    std::unique_ptr<TDbTestFolder> Folder;
    std::unique_ptr<TScriptedAnswers> Answers;
};

// The tables are made directly in the files before the layer connects. The record is cleared again
// at the end because the monitor is already installed while connecting, and those statements are
// of no interest to the tests.
void TstStatements::init()
{
    Folder = std::make_unique<TDbTestFolder>();
    Answers = std::make_unique<TScriptedAnswers>();
    Monitor.Sent.clear();
    SetSqlMonitor(&Monitor);
    const QString data = Folder->MakeFolder(QStringLiteral("data"));
    AddSqliteAlias(QStringLiteral("SALES"), data + QStringLiteral("/sales.sqlite"));
    AddSqliteAlias(QStringLiteral("OTHER"), data + QStringLiteral("/other.sqlite"));
    QVERIFY(ExecSqlite(data + QStringLiteral("/sales.sqlite"), QStringLiteral("CREATE TABLE S (x INTEGER, name TEXT)")));
    QVERIFY(ExecSqlite(data + QStringLiteral("/sales.sqlite"), QStringLiteral("INSERT INTO S VALUES (1, 'a'), (2, 'b'), (3, 'c')")));
    QVERIFY(ExecSqlite(data + QStringLiteral("/other.sqlite"), QStringLiteral("CREATE TABLE O (y INTEGER)")));
    QVERIFY(ConnectDatabase(QStringLiteral("SALES")));
    QVERIFY(ConnectDatabase(QStringLiteral("OTHER")));
    Monitor.Sent.clear();
}

// Detaching the monitor first keeps the teardown out of the record. Asked must be empty: both
// databases are plain files, and nothing in these tests should lead to a question.
void TstStatements::cleanup()
{
    SetSqlMonitor(nullptr);
    QVERIFY(Answers->Asked.isEmpty());
    Answers.reset();
    Folder.reset();
}

void TstStatements::aliasPrefixPicksTheDatabase()
{
    TQuery query;
    query.SetDatabaseName(QStringLiteral("OTHER"));
    TParamList list;
    list.Add(QStringLiteral("t"), QStringLiteral("S"));
    // The prefix overrides both the query's own database and the argument OTHER, and it is found
    // behind leading blanks. With &t replaced by S the sum is 1 + 2 + 3 = 6. The recorded text is
    // trimmed and expanded but still shows the prefix.
    RunQueryWithMacros(&query, QStringLiteral("  {SALES}select sum(x) from &t"), &list, false, true, false, QStringLiteral("OTHER"));
    QCOMPARE(query.DatabaseName(), QStringLiteral("SALES"));
    QCOMPARE(query.Fields(0)->AsInteger(), 6);
    QCOMPARE(Monitor.Sent.last(), QStringLiteral("{SALES}select sum(x) from S"));

    // Without a database argument the text goes as it stands, braces included.
    TQuery plain;
    plain.SetDatabaseName(QStringLiteral("OTHER"));
    // The engine rejects the braces, so the call raises. The query stays on OTHER, which shows
    // that the prefix was not taken off and used.
    QVERIFY_THROWS_EXCEPTION(Exception, RunQueryWithMacros(&plain, QStringLiteral("{SALES}select 1"), nullptr, false,
                                                           true, false, QString()));
    QCOMPARE(plain.DatabaseName(), QStringLiteral("OTHER"));
    QCOMPARE(Monitor.Sent.last(), QStringLiteral("{SALES}select 1"));

    // A value can never make a prefix: the statement keeps the database argument.
    TParamList sneaky;
    sneaky.Add(QStringLiteral("p"), QStringLiteral("{SALES}"));
    TQuery other;
    // The prefix is looked for before macros are expanded, so braces that come from a value stay
    // part of the statement. The exception alone would not prove this, because SALES has no table
    // O and would fail too; the database name and the recorded text do.
    QVERIFY_THROWS_EXCEPTION(Exception, RunQueryWithMacros(&other, QStringLiteral("&p select count(*) from O"), &sneaky,
                                                           false, true, false, QStringLiteral("OTHER")));
    QCOMPARE(other.DatabaseName(), QStringLiteral("OTHER"));
    QCOMPARE(Monitor.Sent.last(), QStringLiteral("{SALES} select count(*) from O"));
}

// The update changes x from 2 and 3 to 12 and 13, so two rows are reported and the later sum is 1
// + 12 + 13 = 26. A command still returns a dataset object, but a closed one. A statement with a
// result set reports -1, overwriting the 2 left in rows.
void TstStatements::commandThroughOpenQueryGivesRowsAffected()
{
    int rows = 0;
    std::unique_ptr<TDataSet> done(OpenQuery(QStringLiteral("SALES"), QStringLiteral("update S set x = x + 10 where x > 1"),
                                             nullptr, &rows, false, false, false, false, nullptr));
    QVERIFY(done);
    QVERIFY(!done->Active());
    QCOMPARE(rows, 2);
    std::unique_ptr<TDataSet> rowsBack(OpenQuery(QStringLiteral("SALES"), QStringLiteral("select sum(x) from S"), nullptr,
                                                 &rows, false, false, false, false, nullptr));
    QCOMPARE(rows, -1);
    QCOMPARE(rowsBack->Fields(0)->AsInteger(), 26);
    QVERIFY_THROWS_EXCEPTION(Exception, OpenQuery(QStringLiteral("SALES"), QStringLiteral("select nosuch from S"), nullptr,
                                                  &rows, false, false, false, false, nullptr));
}

// An empty "sent" means that the statement is not compared in that row, not that none was sent.
// The macro rows show the value pasted into the text, while the parameter row keeps :id and binds
// the value.
void TstStatements::conditionsOnDual_data()
{
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("result");  // 1 holds, 0 does not, -1 raises
    QTest::addColumn<QString>("sent");
    QTest::newRow("true") << "1=1" << "" << 1 << "select 1 from QM__DUAL where 1=1";
    QTest::newRow("false") << "1=0" << "" << 0 << "";
    QTest::newRow("macro") << "A1 = &id" << "id:5" << 0 << "select 1 from QM__DUAL where A1 = 5";
    QTest::newRow("macro holds") << "A1 = &id" << "id:1" << 1 << "";
    QTest::newRow("parameter") << "A1 = :id" << "id:1" << 1 << "select 1 from QM__DUAL where A1 = :id";
    QTest::newRow("syntax error") << "1 =" << "" << -1 << "";
    QTest::newRow("missing column") << "nosuch = 1" << "" << -1 << "";
}

void TstStatements::conditionsOnDual()
{
    QFETCH(QString, condition);
    QFETCH(QString, item);
    QFETCH(int, result);
    QFETCH(QString, sent);
    TExpression expression;
    expression.SetDatabaseName(QStringLiteral("SALES"));
    TParamList list;
    // The item has the form name:value, so "id:5" supplies 5 both for &id and for :id. As an
    // Integer it is pasted without quotes.
    if (!item.isEmpty())
        list.append({item, ParamType::Integer});
    try {
        // For the rows with -1 this line has to raise; a normal return would be compared with -1
        // and fail. The error quotes the condition as it was written.
        QCOMPARE(int(expression.Evaluate(condition, &list)), result);
    } catch (const Exception& e) {
        QCOMPARE(result, -1);
        QCOMPARE(e.Message(), QStringLiteral("无效的逻辑表达式 \"%1\".").arg(condition));
    }
    if (!sent.isEmpty())
        QCOMPARE(Monitor.Sent.last(), sent);
}

// Shows the three ways a parameter finds its list entry: by exact name, by a number as its name,
// and by position for a question mark.
void TstStatements::paramsBindByNameAndPosition()
{
    TParams params;
    ParseSqlParams(QStringLiteral("select * from T where a = :dialog.名称.begin1 and b = :2 and c = ? and d = :Free"), &params);
    TParamList list;
    list.Add(QStringLiteral("dialog.名称.begin1"), QStringLiteral("甲"));
    list.Add(QStringLiteral("second"), QStringLiteral("7"), ParamType::Integer);
    list.Add(QStringLiteral("third"), QStringLiteral("2026-12-17"), ParamType::Date);
    // Free and free differ in case, so they do not match. The entry is also fourth in the list,
    // like the parameter, which shows that a named parameter does not fall back on its position.
    list.Add(QStringLiteral("free"), QStringLiteral("lower case does not bind"));
    // Set before binding, so that a parameter without an entry can be seen to keep its value
    // instead of being cleared.
    params[3].Value = QStringLiteral("kept");
    SetParamsFromList(params, list);
    QCOMPARE(params.size(), 4);
    // Besides the value, the entry's ParamType decides DataType: the entry added without a type
    // gives 1, Integer gives 3 and Date gives 9.
    QCOMPARE(params[0].Value.toString(), QStringLiteral("甲"));
    QCOMPARE(int(params[0].DataType), 1);
    QCOMPARE(params[1].Value.toString(), QStringLiteral("7"));
    QCOMPARE(int(params[1].DataType), 3);
    QCOMPARE(params[2].Value.toString(), QStringLiteral("2026-12-17"));  // "?" is the third parameter
    QCOMPARE(int(params[2].DataType), 9);
    // A date entry is bound as a date, so text-keeping engines compare it as one.
    QCOMPARE(params[2].Value, QVariant(QDate(2026, 12, 17)));
    QCOMPARE(params[3].Value.toString(), QStringLiteral("kept"));
}

// The second argument picks the pass: false closes, true reopens. Tag is the memory between the
// two: closing sets it to 1, and reopening opens only datasets with 1 and sets it back to 0.
void TstStatements::closePassOnlyClosesAndReopenPassOnlyReopens()
{
    QObject window;
    // The frame is a stack object with a parent, so it must be declared after the window. It is
    // then destroyed first and leaves its parent's child list before the window deletes its
    // children. The query inside it shows that the walk goes below the first level.
    QObject frame(&window);
    auto* onS = new TQuery(&frame);
    onS->SetDatabaseName(QStringLiteral("SALES"));
    onS->SetSQL(QStringLiteral("select * from S s where x > 0"));
    onS->Open();
    auto* table = new TTable(&window);
    table->SetDatabaseName(QStringLiteral("SALES"));
    // The name in lower case has to match the S passed to the passes.
    table->SetTableName(QStringLiteral("s"));
    table->Open();
    // This query is never opened, as OTHER has no table S. Its Tag staying 0 shows that the
    // database is compared as well as the table name.
    auto* onOther = new TQuery(&window);
    onOther->SetDatabaseName(QStringLiteral("OTHER"));
    onOther->SetSQL(QStringLiteral("select * from S"));  // same name, other database
    auto* userClosed = new TQuery(&window);
    userClosed->SetDatabaseName(QStringLiteral("SALES"));
    userClosed->SetSQL(QStringLiteral("select * from S"));
    auto* closedEarlier = new TQuery(&window);
    closedEarlier->SetDatabaseName(QStringLiteral("SALES"));
    closedEarlier->SetSQL(QStringLiteral("select * from S"));
    // Stands for a dataset that an earlier close pass has already closed: the close pass has to
    // leave it closed, and the reopen pass has to open it.
    closedEarlier->Tag = 1;

    QStringList scratch;
    CloseDataSetsInTree(&window, false, scratch, true, QStringLiteral("SALES"), QStringLiteral("S"));
    QVERIFY(!onS->Active() && onS->Tag == 1);
    QVERIFY(!table->Active() && table->Tag == 1);
    QVERIFY(!closedEarlier->Active());  // the close pass never opens
    QCOMPARE(onOther->Tag, 0);

    CloseDataSetsInTree(&window, true, scratch, true, QStringLiteral("SALES"), QStringLiteral("S"));
    QVERIFY(onS->Active() && onS->Tag == 0);
    QVERIFY(table->Active() && table->Tag == 0);
    QVERIFY(closedEarlier->Active());
    // It was closed before the first pass and so never got the mark, which is why it stays closed.
    QVERIFY(!userClosed->Active());  // closed by its owner, not by the layer
    CloseDataSetsInTree(&window, true, scratch, true, QStringLiteral("SALES"), QStringLiteral("S"));
    QVERIFY(onS->Active());  // the reopen pass never closes

    table->Edit();
    table->FieldByName(QStringLiteral("name"))->SetAsString(QStringLiteral("改"));
    // Posting ends the edit, and the refresh then reads the new name from the database and not
    // from the edit buffer. A null dataset is accepted and does nothing here.
    PostIfEditing(table);
    QCOMPARE(table->State(), dsBrowse);
    table->Refresh();
    QCOMPARE(table->FieldByName(QStringLiteral("name"))->AsString(), QStringLiteral("改"));
    PostIfEditing(nullptr);
}

// The client dataset holds changes back until they are applied, so the duplicate id 2 passes Post
// and fails only inside PostIfEditing. K has a primary key for this purpose; S has none and would
// take the duplicate.
void TstStatements::postIfEditingReportsRowsThatWereNotSaved()
{
    const QString file = Folder->Path(QStringLiteral("data/sales.sqlite"));
    QVERIFY(ExecSqlite(file, QStringLiteral("CREATE TABLE K (id INTEGER PRIMARY KEY, name TEXT)")));
    QVERIFY(ExecSqlite(file, QStringLiteral("INSERT INTO K VALUES (1, 'a'), (2, 'b')")));
    TSQLClientDataSet cds;
    cds.SetDatabaseName(QStringLiteral("SALES"));
    cds.SetCommandText(QStringLiteral("select * from K order by id"));
    cds.Open();
    cds.Edit();
    cds.FieldByName(QStringLiteral("name"))->SetAsString(QStringLiteral("改"));
    cds.Post();
    cds.Append();
    cds.FieldByName(QStringLiteral("id"))->SetAsInteger(2);  // taken
    cds.FieldByName(QStringLiteral("name"))->SetAsString(QStringLiteral("dup"));
    cds.Post();
    cds.Append();
    cds.FieldByName(QStringLiteral("id"))->SetAsInteger(3);
    cds.FieldByName(QStringLiteral("name"))->SetAsString(QStringLiteral("c"));
    // Still inserting: the row is posted, then everything pending is applied.
    try {
        PostIfEditing(&cds);
        QFAIL("a failed row was taken as saved");
    } catch (const Exception& e) {
        // Only the row with the taken id is counted, and the engine's own reason is part of the
        // message.
        QVERIFY2(e.Message().startsWith(QStringLiteral("有 1 条记录没有保存到数据库")), qPrintable(e.Message()));
        QVERIFY2(e.Message().contains(QStringLiteral("UNIQUE")), qPrintable(e.Message()));
    }
    // The error comes after the open insert was posted, so the dataset is back in browse state.
    // The failed row stays pending, hence a change count of 1.
    QCOMPARE(cds.State(), dsBrowse);
    QCOMPARE(cds.ChangeCount(), 1);
    std::unique_ptr<TDataSet> saved(OpenQuery(QStringLiteral("SALES"), QStringLiteral("select id, name from K order by id"),
                                              nullptr, nullptr, false, false, false, false, nullptr));
    QStringList rows;
    for (; !saved->Eof(); saved->Next())
        rows << saved->Fields(0)->AsString() + u':' + saved->Fields(1)->AsString();
    // The failure does not stop or undo the others: the edit of id 1 and the insert of id 3 are
    // saved, and id 2 keeps its old name.
    QCOMPARE(rows, (QStringList{QStringLiteral("1:改"), QStringLiteral("2:b"), QStringLiteral("3:c")}));

    // Dropping the failed row empties the list of changes, so the next call has nothing to apply
    // and does not raise.
    cds.CancelUpdates();
    PostIfEditing(&cds);  // nothing pending: nothing to report
    QCOMPARE(cds.ChangeCount(), 0);
}

// An ordinary SQLite table named ALL_CONSTRAINTS takes the place of Oracle's view. UK exists there
// but with type U, so a constraint of that name is not enough.
void TstStatements::primaryKeyTestBindsTheName()
{
    QVERIFY(ExecSqlite(Folder->Path(QStringLiteral("data/sales.sqlite")),
                       QStringLiteral("CREATE TABLE ALL_CONSTRAINTS (CONSTRAINT_TYPE TEXT, CONSTRAINT_NAME TEXT)")));
    QVERIFY(ExecSqlite(Folder->Path(QStringLiteral("data/sales.sqlite")),
                       QStringLiteral("INSERT INTO ALL_CONSTRAINTS VALUES ('P', 'PK_O''K'), ('U', 'UK')")));
    QVERIFY(HasOraclePrimaryKey(QStringLiteral("SALES"), QStringLiteral("PK_O'K")));
    QVERIFY(!HasOraclePrimaryKey(QStringLiteral("SALES"), QStringLiteral("UK")));
    // Pasted into the statement, this text would end the literal and make the condition true.
    // Bound, it is just a name that no row has, and the recorded statement does not contain it.
    QVERIFY(!HasOraclePrimaryKey(QStringLiteral("SALES"), QStringLiteral("x' OR '1'='1")));
    QVERIFY(!Monitor.Sent.last().contains(QStringLiteral("OR '1'")));
    QVERIFY(IsNonOracleAlias(QStringLiteral("SALES")));
}

void TstStatements::blobEditorsOnTheDatasetAreClosed()
{
    // Writes down the calls it receives, so the test can check their order as well as which
    // editors were touched.
    struct TEditor : TBlobEditor {
        TDataSet* On = nullptr;
        QString Field;
        bool Text = false;
        QStringList Done;
        TDataSet* EditedDataSet() const override { return On; }
        QString EditedFieldName() const override { return Field; }
        bool IsTextEditor() const override { return Text; }
        void WriteBackToField() override { Done << QStringLiteral("write"); }
        void Unbind() override { Done << QStringLiteral("unbind"); }
        void CloseEditor() override { Done << QStringLiteral("close"); }
    };
    TTable table;
    table.SetDatabaseName(QStringLiteral("SALES"));
    table.SetTableName(QStringLiteral("S"));
    table.Open();
    TTable other;
    other.SetDatabaseName(QStringLiteral("SALES"));
    // A second dataset on the same table: editors are matched by the dataset object, so the one
    // bound here has to stay open.
    other.SetTableName(QStringLiteral("S"));
    other.Open();
    TEditor text, picture, elsewhere, noField;
    text.On = picture.On = noField.On = &table;
    elsewhere.On = &other;
    text.Field = picture.Field = elsewhere.Field = QStringLiteral("name");
    // An editor whose field the dataset does not have is left alone.
    noField.Field = QStringLiteral("gone");
    text.Text = true;
    for (TEditor* e : {&text, &picture, &elsewhere, &noField})
        RegisterBlobEditor(e);
    CloseBlobEditors(&table);
    CloseBlobEditors(nullptr);
    // The editors are local objects registered by pointer, so they are taken out before the
    // comparisons. A failing QCOMPARE returns at once and would otherwise leave pointers to
    // destroyed editors registered.
    for (TEditor* e : {&text, &picture, &elsewhere, &noField})
        UnregisterBlobEditor(e);
    // The text goes back to the field while the editor is still bound; after Unbind it would be
    // too late. The picture editor is closed without a write. Each list holds one round of calls,
    // so the call with nullptr closed nothing more.
    QCOMPARE(text.Done, (QStringList{"write", "unbind", "close"}));
    QCOMPARE(picture.Done, (QStringList{"unbind", "close"}));
    QVERIFY(elsewhere.Done.isEmpty());
    QVERIFY(noField.Done.isEmpty());
}

QTEST_GUILESS_MAIN(TstStatements)
#include "tst_statements.moc"
