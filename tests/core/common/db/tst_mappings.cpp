/*
 * Checks how rows of the field mapping table change the fields of an opened dataset: labels,
 * widths, formats, code lists, visibility and order. Before each test function and data row, a
 * folder database gets an EMP table with one employee, a SEXES code table and mapping rows with
 * overlapping keys, so several tests depend on which row wins. The tests then open EMP as a table
 * or a query and read the field properties back. A monitor installed at the end of the setup
 * records the SQL sent afterwards, which shows whether and how the mapping table was read.
 */
#include "support/DbTestKit.h"
#include "core/common/constants/SharedConstants.h"
#include "core/common/db/ConnectDatabase.h"
#include "core/common/db/DataSetFactory.h"
#include "core/common/db/FieldMappings.h"
#include "core/common/db/Mapper.h"
#include "core/common/db/SqlMonitor.h"
#include "core/common/db/TableCreation.h"
#include "platform/data/Database.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"
#include "platform/base/Exception.h"
#include "support/ScriptedAnswers.h"
#include <QTest>

// Field mappings applied to datasets opened on a local folder database, from rows
// with exact keys and patterns, code lists and highlight conditions; and the mapper
// classes over the mapping tables.
class TstMappings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void mappedQueryAndTable_data();
    void mappedQueryAndTable();
    void physicalNamesStyleMapsNothing();
    void mappedOrder();
    void failingCodeListLeavesTheDatasetUnmapped();
    void lookupsBindTheirValues();
    void databaseMapperPatterns();
    void tableKeysAndFieldMapper();

private:
    // Keeps the text of the statements in the order they are sent. Placeholders appear in it as
    // written, which lets a test tell a bound value from a pasted one.
    struct TMonitor : TSqlMonitor {
        QStringList Sent;
        void AppendSql(const QString& sql) override { Sent << sql; }
    } Monitor;
    std::unique_ptr<TDbTestFolder> Folder;
    std::unique_ptr<TScriptedAnswers> Answers;
    void addFieldRow(const QVariantList& values);
};

namespace {

// Appends one row, taking the values by column position. A null QVariant skips its column, so that
// field is never assigned; a list shorter than the table leaves the trailing columns alone, and a
// longer one would ask for a field that does not exist.
void fill(TTable& table, const QVariantList& values)
{
    table.Append();
    for (int i = 0; i < values.size(); ++i) {
        if (!values.at(i).isNull())
            table.Fields(i)->SetValue(values.at(i));
    }
    table.Post();
}

}

// Writes one mapping row, with the values in the order A1 to A16. The table object lives only for
// this call, so the tests keep no dataset of their own on the mapping table while the layer reads
// it.
void TstMappings::addFieldRow(const QVariantList& values)
{
    TTable t;
    t.SetDatabaseName(QStringLiteral("HR"));
    t.SetTableName(SFieldTable);
    t.Open();
    fill(t, values);
}

void TstMappings::init()
{
    Folder = std::make_unique<TDbTestFolder>();
    Answers = std::make_unique<TScriptedAnswers>();
    AddStandardAlias(QStringLiteral("HR"), Folder->MakeFolder(QStringLiteral("hr")));
    QVERIFY(ConnectDatabase(QStringLiteral("HR")));
    TTable emp;
    emp.SetDatabaseName(QStringLiteral("HR"));
    emp.SetTableName(QStringLiteral("EMP"));
    // The parts between the bars are matched by position: names, types, sizes and required flags.
    // NAME thus has type 1, size 20 and flag 1, while SECRET has type 1, size 10 and flag 0. The
    // last three parts describe indexes and are empty here.
    CreateTableFromSpec(&emp, QStringLiteral("NAME,SEX,SALARY,HIRED,SECRET|1,2,6,11,1|20,,,,10|1,0,0,0,0|||"), false);
    fill(emp, {QStringLiteral("张三"), 2, 1500.5, QDateTime(QDate(2020, 3, 1), QTime(8, 0)), QStringLiteral("x")});
    const QVariant null;
    TTable sexes;
    sexes.SetDatabaseName(QStringLiteral("HR"));
    sexes.SetTableName(QStringLiteral("SEXES"));
    CreateTableFromSpec(&sexes, QStringLiteral("CODE,TEXT|2,1|,10|0,0|||"), false);
    fill(sexes, {1, QStringLiteral("男")});
    fill(sexes, {2, QStringLiteral("女")});
    // A1 key, A2 field, A3 label, A4 format, A5 width, A6 mask, A7 edit format, A8 max, A9 min,
    // A10 currency, A11 precision, A12 condition, A13 colour, A14 code list, A15 visible, A16 order
    addFieldRow({"E?P*", "NAME", "姓名", null, 12, null, null, null, null, null, null, null, 0, null, 1, 2});
    // SEX is stored as a number, and this row's code list reads SEXES to turn 1 into 男 and 2 into
    // 女.
    addFieldRow({"*", "SEX", "性别", null, 4, null, null, null, null, null, null, null, 0,
                 "select CODE, TEXT from SEXES order by CODE", 1, 1});
    addFieldRow({"EMP.db", "SALARY", "工资", "#,##0.00", 10, null, "0.00", 1000, 0, 1, 2, ">=100;<0", 255, null, 1, 3});
    addFieldRow({"EMP.db", "SECRET", "秘密", null, 0, null, null, null, null, null, null, null, 0, null, 0, 4});
    // EMP has no column NOSUCH. Applying the mappings has to pass over this row, while a mapper
    // that walks the rows still lists it.
    addFieldRow({"EMP.db", "NOSUCH", "无此列", null, 0, null, null, null, null, null, null, null, 0, null, 1, 5});
    addFieldRow({"*", "HIRED", "入职", "yyyy-mm-dd", 0, null, null, null, null, null, null, null, 0, null, 1, 6});
    addFieldRow({"EMP.db", "HIRED", "日期", "dd/mm", 0, null, null, null, null, null, null, null, 0, null, 1, 6});
    addFieldRow({"OTHER.db", "NAME", "别的", null, 0, null, null, null, null, null, null, null, 0, null, 1, 1});
    // Monitor belongs to the test object and outlives a single test, so what an earlier one
    // recorded is dropped here. Installing it last keeps the setup's own use of the mapping table
    // out of the record.
    Monitor.Sent.clear();
    SetSqlMonitor(&Monitor);
}

// The monitor is detached before the fixture goes, so nothing sent during the teardown is
// recorded. An entry in Asked would mean that the user was asked something during the test.
void TstMappings::cleanup()
{
    SetSqlMonitor(nullptr);
    QVERIFY(Answers->Asked.isEmpty());
    Answers.reset();
    Folder.reset();
}

void TstMappings::mappedQueryAndTable_data()
{
    QTest::addColumn<bool>("asTable");
    QTest::newRow("query") << false;
    QTest::newRow("table") << true;
}

// Both ways of opening EMP must give the same field properties, so one set of expectations serves
// the table and the query.
void TstMappings::mappedQueryAndTable()
{
    QFETCH(bool, asTable);
    int rows = 0;
    std::unique_ptr<TDataSet> ds(asTable ? OpenTable(QStringLiteral("HR"), QStringLiteral("EMP"), nullptr, true, false)
                                         : OpenQuery(QStringLiteral("HR"), QStringLiteral("select * from EMP"), nullptr,
                                                     &rows, false, true, true, false, nullptr));
    QVERIFY(ds && ds->Active());
    // NAME takes its settings from the row keyed E?P*, a pattern that fits EMP. That row has
    // neither a code list nor a condition, so Origin stays empty.
    TField* name = ds->FieldByName(QStringLiteral("NAME"));
    QCOMPARE(name->DisplayLabel(), QStringLiteral("姓名"));
    QCOMPARE(name->DisplayWidth(), 12);
    QCOMPARE(name->Origin, QString());

    TField* sex = ds->FieldByName(QStringLiteral("SEX"));
    QCOMPARE(sex->DisplayLabel(), QStringLiteral("性别"));
    // Origin carries the code list as text: a carriage return parts a code from its label, and a
    // line feed parts the pairs. The stored 2 is therefore displayed as 女.
    QCOMPARE(sex->Origin, QStringLiteral("0|1\r男\n2\r女"));
    QCOMPARE(sex->DisplayText(), QStringLiteral("女"));
    QCOMPARE(sex->Alignment, taLeftJustify);  // taken from the text column
    ds->Edit();
    // Entering text goes through the same list backwards, so 男 is stored as 1. A text that is not
    // in the list raises an error with the field's label and leaves the value at 1.
    sex->SetText(QStringLiteral("男"));
    QCOMPARE(sex->AsInteger(), 1);
    try {
        sex->SetText(QStringLiteral("x"));
        QFAIL("an unknown text was stored");
    } catch (const Exception& e) {
        QCOMPARE(e.Message(), QStringLiteral("性别\"x\"无效."));
    }
    QCOMPARE(sex->AsInteger(), 1);
    ds->Cancel();

    TField* salary = ds->FieldByName(QStringLiteral("SALARY"));
    QCOMPARE(salary->DisplayLabel(), QStringLiteral("工资"));
    QCOMPARE(salary->DisplayFormat, QStringLiteral("#,##0.00"));
    QCOMPARE(salary->EditFormat, QStringLiteral("0.00"));
    // A8 gives MaxValue, A10 Currency, A11 Precision and A13 Tag, so the colour 255 travels in
    // Tag. The conditions of A12 go into Origin, the same property that holds the code list of
    // SEX; the part before the bar differs between the two.
    QCOMPARE(salary->MaxValue, 1000.0);
    QVERIFY(salary->Currency);
    QCOMPARE(salary->Precision, 2);
    QCOMPARE(salary->Tag, 255);
    QCOMPARE(salary->Origin, QStringLiteral("8|>=100;<0"));

    QVERIFY(!ds->FieldByName(QStringLiteral("SECRET"))->Visible);
    // "*" sorts before "EMP.db": the pattern row names HIRED first and wins.
    TField* hired = ds->FieldByName(QStringLiteral("HIRED"));
    QCOMPARE(hired->DisplayLabel(), QStringLiteral("入职"));
    QCOMPARE(hired->DisplayFormat, QStringLiteral("yyyy-mm-dd"));
}

// With Style at 0 the fields keep their physical names and SECRET stays visible, although its row
// hides it. The mapping table is not even read, as no recorded statement mentions it.
void TstMappings::physicalNamesStyleMapsNothing()
{
    Folder->SetOption(QStringLiteral("DB"), QStringLiteral("Style"), QStringLiteral("0"));
    int rows = 0;
    std::unique_ptr<TDataSet> ds(OpenQuery(QStringLiteral("HR"), QStringLiteral("select * from EMP"), nullptr, &rows,
                                           false, false, true, false, nullptr));
    QCOMPARE(ds->FieldByName(QStringLiteral("NAME"))->DisplayLabel(), QStringLiteral("NAME"));
    QVERIFY(ds->FieldByName(QStringLiteral("SECRET"))->Visible);
    QVERIFY(Monitor.Sent.filter(SFieldTable).isEmpty());
}

// With ApplyIndex at 1 the fields follow A16: SEX 1, NAME 2, SALARY 3, SECRET 4, HIRED 6. NOSUCH
// would be 5 but has no column, and SECRET keeps its place although it is hidden.
void TstMappings::mappedOrder()
{
    Folder->SetOption(QStringLiteral("DB"), QStringLiteral("ApplyIndex"), QStringLiteral("1"));
    std::unique_ptr<TDataSet> table(OpenTable(QStringLiteral("HR"), QStringLiteral("EMP"), nullptr, true, false));
    QCOMPARE(table->FieldNames(), (QStringList{"SEX", "NAME", "SALARY", "SECRET", "HIRED"}));
    QCOMPARE(table->FieldByName(QStringLiteral("NAME"))->AsString(), QStringLiteral("张三"));
    // A star query is reordered like the table, even with a line break after the star and a
    // condition at the end.
    std::unique_ptr<TDataSet> star(OpenQuery(QStringLiteral("HR"), QStringLiteral("select *\r\nFROM EMP where SEX = 2"), nullptr,
                                             nullptr, false, false, true, false, nullptr));
    QCOMPARE(star->FieldNames(), table->FieldNames());
    // A statement that names its columns keeps its own order, though A16 would put SEX first.
    std::unique_ptr<TDataSet> listed(OpenQuery(QStringLiteral("HR"), QStringLiteral("select NAME, SEX from EMP"), nullptr,
                                               nullptr, false, false, true, false, nullptr));
    QCOMPARE(listed->FieldNames(), (QStringList{"NAME", "SEX"}));
    TTable two;
    two.SetDatabaseName(QStringLiteral("HR"));
    two.SetTableName(QStringLiteral("EMP"));
    two.Open();
    // With two source tables the labels are still applied, but the fields stay in physical order
    // in spite of ApplyIndex.
    const QStringList sources{QStringLiteral("EMP"), QStringLiteral("SEXES")};
    ApplyFieldMappings(QStringLiteral("HR"), &two, &sources);
    QCOMPARE(two.FieldNames(), (QStringList{"NAME", "SEX", "SALARY", "HIRED", "SECRET"}));
    QCOMPARE(two.FieldByName(QStringLiteral("NAME"))->DisplayLabel(), QStringLiteral("姓名"));
}

// One unreadable code list fails the mapping as a whole. NAME and SECRET have working rows of
// their own, yet after the error NAME still shows its physical name and SECRET is still visible.
void TstMappings::failingCodeListLeavesTheDatasetUnmapped()
{
    addFieldRow({"EMP.db", "SEX", "性别2", QVariant(), 0, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
                 QVariant(), QVariant(), 0, "select nosuch from SEXES", 1, 9});
    // The exact row now sorts after "*" for SEX, so break the pattern row's list instead.
    TQuery fix;
    fix.SetDatabaseName(QStringLiteral("HR"));
    fix.SetSQL(QStringLiteral("update QM__FIELD set A14 = 'select nosuch from SEXES' where A1 = '*' and A2 = 'SEX'"));
    fix.ExecSQL();
    TTable table;
    table.SetDatabaseName(QStringLiteral("HR"));
    table.SetTableName(QStringLiteral("EMP"));
    table.Open();
    try {
        ApplyFieldMappings(QStringLiteral("HR"), &table, nullptr);
        QFAIL("a failing code-list query went unnoticed");
    } catch (const Exception& e) {
        QVERIFY2(e.Message().startsWith(QStringLiteral("字段 [SEX] 的转义表达式执行出错: ")), qPrintable(e.Message()));
    }
    QCOMPARE(table.FieldByName(QStringLiteral("NAME"))->DisplayLabel(), QStringLiteral("NAME"));
    QVERIFY(table.FieldByName(QStringLiteral("SECRET"))->Visible);
    int rows = 0;
    // Opening through OpenQuery passes the error on to the caller instead of handing back an
    // unmapped dataset.
    QVERIFY_THROWS_EXCEPTION(Exception, OpenQuery(QStringLiteral("HR"), QStringLiteral("select * from EMP"), nullptr,
                                                  &rows, false, false, true, false, nullptr));
}

void TstMappings::lookupsBindTheirValues()
{
    std::unique_ptr<TDataSet> ds(OpenQuery(QStringLiteral("HR"), QStringLiteral("select * from EMP"), nullptr, nullptr,
                                           false, false, true, false, nullptr));
    const QStringList mapping = Monitor.Sent.filter(SFieldTable);
    QCOMPARE(mapping.size(), 1);
    // The table's key is bound, and keys containing a star are fetched along with it whether they
    // fit or not, so patterns are matched after the read. A key with only a question mark would
    // not be fetched. Sorting by A1 first is what puts "*" ahead of "EMP.db".
    QCOMPARE(mapping.first(), QStringLiteral("select * from QM__FIELD where A1 in (:1) or A1 like '%*%' order by A1,A16"));
    // A mapper asks for one exact key, so the "*" rows do not count and it is empty. Pasted into
    // the text, the quote in O'BRIEN would end the literal early.
    TFieldMapper fields(nullptr, QStringLiteral("HR"), QStringLiteral("O'BRIEN"), true);
    QVERIFY(fields.IsEmpty());
    QCOMPARE(Monitor.Sent.last(), QStringLiteral("select * from QM__FIELD where A1 = :1 order by A16"));
}

void TstMappings::databaseMapperPatterns()
{
    AddDatabaseMapping(QStringLiteral("*"), QStringLiteral("所有"), QString(), QString());
    AddDatabaseMapping(QStringLiteral("ORA1"), QStringLiteral("甲骨文"), QStringLiteral("scott"), QStringLiteral("tiger"));
    AddDatabaseMapping(QStringLiteral("DEPT*"), QStringLiteral("部门*"), QString(), QString());
    TDBMapper mapper(nullptr, false);
    QCOMPARE(mapper.VisibleFieldCount(), 8);
    // LocateName treats the stored A1 as a pattern, so "*" already fits ORA1. Locate compares the
    // column literally and is the way to reach the ORA1 row itself.
    QVERIFY(mapper.LocateName(QStringLiteral("ORA1")));
    QCOMPARE(mapper.GetName(), QStringLiteral("*"));  // the first matching row wins
    QVERIFY(mapper.Locate(QStringLiteral("A1"), {QStringLiteral("ORA1")}));
    QCOMPARE(mapper.GetPassword(), QStringLiteral("tiger"));
    QVERIFY(mapper.Locate(QStringLiteral("A1"), {QStringLiteral("DEPT*")}));
    // The star in DEPT* stands for _SALES here, and that part replaces the star in the label. A
    // label without a star comes back unchanged whatever name is passed.
    QCOMPARE(mapper.ExpandDisplayName(QStringLiteral("DEPT_SALES")), QStringLiteral("部门_SALES"));
    QVERIFY(mapper.Locate(QStringLiteral("A1"), {QStringLiteral("ORA1")}));
    QCOMPARE(mapper.ExpandDisplayName(QStringLiteral("whatever")), QStringLiteral("甲骨文"));
    // The setter acts on the current row, so the Locate for ORA1 has to come first. A second
    // mapper reads the 2 back without any separate post.
    mapper.SetEngine(2);
    TDBMapper again(nullptr, true);
    QVERIFY(again.Locate(QStringLiteral("A1"), {QStringLiteral("ORA1")}));
    QCOMPARE(again.GetEngine(), 2);
}

void TstMappings::tableKeysAndFieldMapper()
{
    TFieldMapper fields(nullptr, QStringLiteral("HR"), QStringLiteral("EMP.db"), true);
    QCOMPARE(fields.VisibleFieldCount(), 14);
    QStringList names;
    // Only rows keyed exactly EMP.db are walked, in A16 order 3, 4, 5, 6. NOSUCH appears because
    // the mapper does not compare rows with the table's columns.
    for (fields.First(); !fields.Eof(); fields.Next())
        names << fields.GetName();
    QCOMPARE(names, (QStringList{"SALARY", "SECRET", "NOSUCH", "HIRED"}));
    fields.First();
    // First has moved back to SALARY, so that is the row being hidden and reread.
    fields.SetVisible(false);
    TFieldMapper reread(nullptr, QStringLiteral("HR"), QStringLiteral("EMP.db"), true);
    reread.First();
    QVERIFY(!reread.GetVisible());

    TTable tables;
    tables.SetDatabaseName(QStringLiteral("HR"));
    tables.SetTableName(STableTable);
    tables.Open();
    fill(tables, {"E*", "员工类", 1, 1});
    // E* fits EMP and becomes its key, while XYZ fits no row and stands for itself. Once a row EMP
    // exists, the exact key is preferred to the pattern, although E* was added earlier.
    QCOMPARE(ResolveTableMappingKey(QStringLiteral("HR"), QStringLiteral("EMP")), QStringLiteral("E*"));
    QCOMPARE(ResolveTableMappingKey(QStringLiteral("HR"), QStringLiteral("XYZ")), QStringLiteral("XYZ"));
    fill(tables, {"EMP", "员工", 1, 2});
    QCOMPARE(ResolveTableMappingKey(QStringLiteral("HR"), QStringLiteral("EMP")), QStringLiteral("EMP"));
    TTableMapper tableMapper(nullptr, QStringLiteral("HR"), true);
    QCOMPARE(tableMapper.VisibleFieldCount(), 3);
    tableMapper.First();
    QCOMPARE(tableMapper.GetDisplayName(), QStringLiteral("员工类"));
    QVERIFY(tableMapper.GetVisible());

    // With a table row E* the field rows of EMP.db are stored under E*.
    TFieldMapper underPattern(nullptr, QStringLiteral("HR"), QStringLiteral("EMP.db"), true);
    // The setup wrote its rows under EMP.db and none under E*, so this mapper finds nothing.
    QVERIFY(underPattern.IsEmpty());
}

QTEST_GUILESS_MAIN(TstMappings)
#include "tst_mappings.moc"
