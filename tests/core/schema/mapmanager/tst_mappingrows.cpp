/*
 * Drives the mapping editing functions without any window: callbacks made by editorSetting act as
 * the property editor, and a small TDataWindowServices acts as the order dialog. Before each test
 * a new program folder and a local database HR with the tables EMPLOYEE and DEPT are set up. A
 * test then seeds mapping rows through the add helpers, calls the function in question and
 * compares the stored rows as text through dump or ReadMappingRows. Database mappings are kept in
 * the SysData folder, table and field mappings in HR itself. The last test also needs a PostgreSQL
 * server.
 */
#include "support/DbTestKit.h"
#include "core/common/constants/SharedConstants.h"
#include "core/common/db/ConnectDatabase.h"
#include "core/common/db/DataSetFactory.h"
#include "core/common/db/DataWindowServices.h"
#include "core/common/db/Mapper.h"
#include "core/common/db/TempTable.h"
#include "core/common/db/TableCreation.h"
#include "platform/data/Database.h"
#include "platform/data/Field.h"
#include "platform/data/Routes.h"
#include "platform/data/Table.h"
#include "platform/base/Exception.h"
#include "platform/base/ProgramFolder.h"
#include "core/schema/mapmanager/MappingEdit.h"
#include "support/ScriptedAnswers.h"
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <optional>

// The rows of the three mapping levels as the mapping manager lists, adds, edits,
// deletes and orders them, on a local folder database and the mapping table of the
// program folder.
class TstMappingRows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls init and cleanup around every data row and not just around every test
    // function, so no row sees mappings left by another.
    void init();
    void cleanup();
    void listTexts_data();
    void listTexts();
    void newRowDefaults_data();
    void newRowDefaults();
    void cancelLeavesTheRowsAsTheyWere_data();
    void cancelLeavesTheRowsAsTheyWere();
    void editFindsTheExactName();
    void editOfAVanishedRowRaises();
    void tableRenameMovesItsFieldRows_data();
    void tableRenameMovesItsFieldRows();
    void failedFieldMoveIsReported_data();
    void failedFieldMoveIsReported();
    void deleteRemovesRowsAndTheirFieldRows_data();
    void deleteRemovesRowsAndTheirFieldRows();
    void deleteOfFieldRowsFailureIsRaised();
    void nameChoices_data();
    void nameChoices();
    void orderDialogWritesTheOrder_data();
    void orderDialogWritesTheOrder();
    void engineTwoMappingOpensDatasetsOnItsRoute();

private:
    // Both are made in init and released in cleanup, the answers before the folder.
    std::unique_ptr<TDbTestFolder> Folder;
    std::unique_ptr<TScriptedAnswers> Answers;
};

namespace {

const QString HR = QStringLiteral("HR");

// Appends one row with the values given by position, in the table's own field order.
void addRow(const QString& database, const QString& table, const QVariantList& values)
{
    TTable t;
    t.SetDatabaseName(database);
    t.SetTableName(table);
    t.Open();
    t.Append();
    for (int i = 0; i < values.size(); ++i) {
        // A null in the list means that the field isn't touched, so it keeps whatever Append gave
        // it.
        if (!values.at(i).isNull())
            t.Fields(i)->SetValue(values.at(i));
    }
    t.Post();
}

void addTableRow(const QString& key, const QString& display, int order, int visible = 1)
{
    // The table stores the visible flag before the order number, the reverse of this helper's
    // parameters.
    addRow(HR, STableTable, {key, display, visible, order});
}

// A1 key, A2 field, A3 label, A5 width, A8 max, A10 currency, A15 visible, A16 order.
void addFieldRow(const QString& key, const QString& field, const QString& label, int order)
{
    // All sixteen fields are covered by position, so a new column in the middle of the table would
    // shift every value after it.
    const QVariant null;
    addRow(HR, SFieldTable, {key, field, label, null, 0, null, null, null, null, 0, null, null, 0, null, 1, order});
}

// The dump line of a row that addFieldRow wrote.
QString fieldLine(const QString& key, const QString& field, const QString& label, int order)
{
    // Untouched fields print as empty cells: key X*, field NAME, label L and order 0 give
    // "X*|NAME|L||0|||||0|||0||1|0". This pattern has to change together with the value list in
    // addFieldRow.
    return QStringLiteral("%1|%2|%3||0|||||0|||0||1|%4").arg(key, field, label).arg(order);
}

// Every row of a table as "value|value|..." lines, sorted.
QStringList dump(const QString& database, const QString& table)
{
    // A table object of its own is opened here, so the lines show what was stored and not the
    // state of some other open dataset. Sorting makes the result independent of the storage order;
    // it goes by character code, with capitals before small letters.
    TTable t;
    t.SetDatabaseName(database);
    t.SetTableName(table);
    t.Open();
    QStringList lines;
    for (t.First(); !t.Eof(); t.Next()) {
        QStringList cells;
        for (int i = 0; i < t.FieldCount(); ++i)
            cells << t.Fields(i)->AsString();
        lines << cells.join(u'|');
    }
    lines.sort();
    return lines;
}

QString sysData()
{
    // The full path of the folder is used as the database name, so no alias is needed for it.
    return ProgramFile(QStringLiteral("SysData"));
}

// Stands for the property editor: sets the values by field name and posts (OK), or
// sets them and declines (Cancel).
TMappingRowEditor editorSetting(const QVariantMap& values, bool ok = true, QStringList* captions = nullptr)
{
    // The values are copied into the callback, but captions is a bare pointer and has to outlive
    // it. Every call appends one caption, which lets a test check that the editor was opened
    // exactly once.
    return [values, ok, captions](TMapper* mapper, const QString& caption) {
        if (captions)
            *captions << caption;
        // A mapper that is already inserting or editing stays in that state; only a browsing one
        // has to be switched before its fields can be set.
        if (mapper->State() == dsBrowse)
            mapper->Edit();
        for (auto it = values.begin(); it != values.end(); ++it)
            mapper->FieldByName(it.key())->SetValue(it.value());
        // With ok false the changes remain pending in the mapper, and it is up to EditMappingRow
        // to discard them when it gets false back.
        if (ok)
            mapper->Post();
        return ok;
    };
}

TMappingScope scopeOf(int level, const QString& table = QString())
{
    // Database mappings belong to no user database, hence the empty name at that level. The table
    // matters for the field level.
    return {TMappingLevel(level), level == mlDatabases ? QString() : HR, table};
}

}

void TstMappingRows::init()
{
    Folder = std::make_unique<TDbTestFolder>();
    Answers = std::make_unique<TScriptedAnswers>();
    // The alias has to be known before ConnectDatabase can find HR by name.
    AddStandardAlias(HR, Folder->MakeFolder(QStringLiteral("hr")));
    QVERIFY(ConnectDatabase(HR));
    TTable emp;
    emp.SetDatabaseName(HR);
    emp.SetTableName(QStringLiteral("EMPLOYEE"));
    // The parts between the bars are lists with one entry per field, starting with the names; an
    // empty entry keeps its place, as for the size of SEX. The fields are deliberately not in
    // alphabetical order, so that nameChoices can tell the table's order from a sorted one.
    CreateTableFromSpec(&emp, QStringLiteral("NAME,SEX,SALARY|1,2,6|20,,|1,0,0|||"), false);
    TTable dept;
    dept.SetDatabaseName(HR);
    dept.SetTableName(QStringLiteral("DEPT"));
    CreateTableFromSpec(&dept, QStringLiteral("ID,TITLE|3,1|,30|1,0|||"), false);
}

void TstMappingRows::cleanup()
{
    // The order test installs a local object as the services. Resetting the pointer here also
    // works when that test returned early at a failed check.
    SetDataWindowServices(nullptr);
    // No test in this class expects a question to the user, so one that was asked fails the test
    // with its text. value(0) is used since it yields an empty entry when the list is empty, where
    // at(0) would assert.
    QVERIFY2(Answers->Asked.isEmpty(), qPrintable(Answers->Asked.value(0).Text));
    Answers.reset();
    Folder.reset();
}

void TstMappingRows::listTexts_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QList<QStringList>>("expected");  // caption first, in order-number order
    // Passwords come back as asterisks, also the one inside HR's connection string, whose other
    // parts stay readable. The engine numbers 2, 3 and 0 stored below appear as the texts in the
    // second last column, and the last column is the visible flag.
    QTest::newRow("databases") << int(mlDatabases) << QList<QStringList>{
        {"ORA*", "甲骨文*", "scott", "*****", "ORADBX", "", "dbExpress", "是"},
        {"HR", "人事", "", "", "", "DSN=hr;UID=u;PWD=********", "默认引擎", "否"},
        {"FIN", "财务", "", "", "", "", "BDE", "是"}};
    // DEPT.db is stored second but has order 1, so it comes first. Its visible flag of 0 turns
    // into a text in the last cell; hidden rows are still listed.
    QTest::newRow("tables") << int(mlTables) << QList<QStringList>{
        {"DEPT.db", "部门", "否"}, {"EMP*", "员工*", "是"}};
    // The scope names EMPLOYEE.db, yet the rows come from the key EMP*, the pattern that the table
    // mappings hold for it. The order number only sorts, SALARY with 3 before NAME with 4, and
    // isn't shown as a cell.
    QTest::newRow("fields of a table under a pattern key") << int(mlFields) << QList<QStringList>{
        {"SALARY", "工资", "#,##0.00", "10", "", "0.00", "1000.5", "0", "是", "2", ">=100", "255", "", "否"},
        {"NAME", "姓名", "", "", "", "", "", "", "否", "", "", "0", "select 1", "是"}};
}

void TstMappingRows::listTexts()
{
    QFETCH(int, level);
    QFETCH(QList<QStringList>, expected);
    AddDatabaseMapping(QStringLiteral("FIN"), QStringLiteral("财务"), QString(), QString(), 0);
    AddDatabaseMapping(QStringLiteral("ORA*"), QStringLiteral("甲骨文*"), QStringLiteral("scott"), QStringLiteral("tiger"), 2,
                       QStringLiteral("ORADBX"));
    AddDatabaseMapping(QStringLiteral("HR"), QStringLiteral("人事"), QString(), QString(), 3, QString(),
                       QStringLiteral("DSN=hr;UID=u;PWD=geheim"));
    {
        // Order numbers that differ from the insertion order; one row hidden.
        TTable t;
        t.SetDatabaseName(sysData());
        t.SetTableName(SDatabaseTable);
        t.Open();
        // With ORA* at 1, HR at 5 and FIN at 9 the list has to read ORA*, HR, FIN, although FIN
        // was added first.
        const QList<QPair<QString, int>> orders{{"FIN", 9}, {"ORA*", 1}, {"HR", 5}};
        for (const auto& [name, order] : orders) {
            QVERIFY(t.Locate(QStringLiteral("A1"), {name}));
            t.Edit();
            t.FieldByName(QStringLiteral("A9"))->SetAsInteger(order);
            if (name == QLatin1String("HR"))
                t.FieldByName(QStringLiteral("A8"))->SetAsInteger(0);
            t.Post();
        }
    }
    addTableRow(QStringLiteral("EMP*"), QStringLiteral("员工*"), 2);
    addTableRow(QStringLiteral("DEPT.db"), QStringLiteral("部门"), 1, 0);
    const QVariant null;
    addRow(HR, SFieldTable, {"EMP*", "NAME", "姓名", null, null, null, null, null, null, null, null, null, 0, "select 1", 1, 4});
    addRow(HR, SFieldTable, {"EMP*", "SALARY", "工资", "#,##0.00", 10, null, "0.00", 1000.5, 0, 1, 2, ">=100", 255, null, 0, 3});
    // This row is stored under the table's exact name with order 0. It would lead the list if
    // fields were looked up by that name and not by the pattern's key.
    addFieldRow(QStringLiteral("EMPLOYEE.db"), QStringLiteral("IGNORED"), QStringLiteral("另一键"), 0);

    const TMappingScope scope = scopeOf(level, QStringLiteral("EMPLOYEE.db"));
    const QList<TMappingRowText> rows = ReadMappingRows(scope);
    QList<QStringList> got;
    for (const TMappingRowText& row : rows) {
        // The caption fills the first column, so a row has one sub-item fewer than there are
        // columns: 13 for the 14 columns of a field.
        QCOMPARE(row.SubItems.size() + 1, MappingColumns(TMappingLevel(level)).size());
        got << (QStringList{row.Caption} + row.SubItems);
    }
    QCOMPARE(got, expected);
}

void TstMappingRows::newRowDefaults_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("table");
    // The column typed holds what the user enters; every other value in expectedRow has to be
    // filled in by EditMappingRow.
    QTest::addColumn<QVariantMap>("typed");
    // Empty stands for the SysData folder. Data functions run before init has made the program
    // folder, so its path can't be put in here.
    QTest::addColumn<QString>("dumpDatabase");
    QTest::addColumn<QString>("dumpTable");
    QTest::addColumn<QString>("expectedRow");
    // The one existing database mapping gets order 7 in the test, so the new row is given 8.
    QTest::newRow("database: BDE, visible, next order")
        << int(mlDatabases) << QString() << QVariantMap{{"A1", "NEWDB"}, {"A2", "新库"}} << QString() << SDatabaseTable
        << QStringLiteral("NEWDB|新库|||||0|1|8");
    // EMP* has order 3, so the new table mapping gets 4.
    QTest::newRow("table: visible, next order")
        << int(mlTables) << QString() << QVariantMap{{"A1", "DEPT.db"}, {"A2", "部门"}} << HR << STableTable
        << QStringLiteral("DEPT.db|部门|1|4");
    // The key EMP* is supplied by the scope and not typed. The next order counts only rows of that
    // key: NAME has 2, so SEX gets 3, although a row of OTHER.db has 9.
    QTest::newRow("field on a table under a pattern: the pattern's key and its next order")
        << int(mlFields) << QStringLiteral("EMPLOYEE.db") << QVariantMap{{"A2", "SEX"}, {"A3", "性别"}} << HR << SFieldTable
        << QStringLiteral("EMP*|SEX|性别|||||||0|||255||1|3");
    // No table pattern matches DEPT.db and it has no field rows yet, so its own name becomes the
    // key and numbering starts at 0.
    QTest::newRow("field on a table without rows: its own name, order 0")
        << int(mlFields) << QStringLiteral("DEPT.db") << QVariantMap{{"A2", "ID"}, {"A3", "编号"}} << HR << SFieldTable
        << QStringLiteral("DEPT.db|ID|编号|||||||0|||255||1|0");
}

void TstMappingRows::newRowDefaults()
{
    QFETCH(int, level);
    QFETCH(QString, table);
    QFETCH(QVariantMap, typed);
    QFETCH(QString, dumpDatabase);
    QFETCH(QString, dumpTable);
    QFETCH(QString, expectedRow);
    AddDatabaseMapping(QStringLiteral("OLD"), QStringLiteral("旧库"), QString(), QString());
    {
        TTable t;
        t.SetDatabaseName(sysData());
        t.SetTableName(SDatabaseTable);
        t.Open();
        // OLD is the only database mapping, so the table opens on it and no Locate is needed.
        t.Edit();
        t.FieldByName(QStringLiteral("A9"))->SetAsInteger(7);
        t.Post();
    }
    addTableRow(QStringLiteral("EMP*"), QStringLiteral("员工*"), 3);
    addFieldRow(QStringLiteral("EMP*"), QStringLiteral("NAME"), QStringLiteral("姓名"), 2);
    addFieldRow(QStringLiteral("OTHER.db"), QStringLiteral("X"), QStringLiteral("别的"), 9);

    QStringList captions;
    const TMappingScope scope = scopeOf(level, table);
    // The name argument is empty, since a new row has no earlier name; the result has to report
    // the same through an empty OldCaption.
    const std::optional<TMappingEditResult> result = EditMappingRow(scope, true, QString(), editorSetting(typed, true, &captions));
    QVERIFY(result);
    QCOMPARE(captions, QStringList{QStringLiteral("新建")});
    QVERIFY(result->OldCaption.isEmpty());
    QVERIFY(!result->TableRenamed);
    // Field rows are listed under A2, the field name, because A1 holds the table key they share.
    QCOMPARE(result->Row.Caption, typed.value(level == mlFields ? "A2" : "A1").toString());
    const QStringList rows = dump(dumpDatabase.isEmpty() ? sysData() : dumpDatabase, dumpTable);
    QVERIFY2(rows.contains(expectedRow), qPrintable(rows.join(u'\n')));
}

void TstMappingRows::cancelLeavesTheRowsAsTheyWere_data()
{
    QTest::addColumn<bool>("isNew");
    QTest::newRow("new") << true;
    QTest::newRow("edit") << false;
}

void TstMappingRows::cancelLeavesTheRowsAsTheyWere()
{
    QFETCH(bool, isNew);
    addTableRow(QStringLiteral("EMP*"), QStringLiteral("员工*"), 0);
    const QStringList before = dump(HR, STableTable);
    // A declined editor must yield no result and leave no trace, whether the mapper was inserting
    // or editing. The existing name is passed in both cases.
    const auto result = EditMappingRow(scopeOf(mlTables), isNew, QStringLiteral("EMP*"),
                                       editorSetting({{"A1", "DEPT.db"}, {"A2", "部门"}}, false));
    QVERIFY(!result);
    QCOMPARE(dump(HR, STableTable), before);
}

void TstMappingRows::editFindsTheExactName()
{
    // LocateName would take the first matching pattern; the list names its rows exactly.
    addTableRow(QStringLiteral("E*"), QStringLiteral("所有E"), 0);
    // The two other rows have lower order numbers than the wanted one: E* matches it as a pattern,
    // and employee.db matches it when case is ignored. Only an exact comparison reaches the third
    // row.
    addTableRow(QStringLiteral("employee.db"), QStringLiteral("小写"), 1);
    addTableRow(QStringLiteral("EMPLOYEE.db"), QStringLiteral("员工"), 2);
    QStringList captions;
    const auto result = EditMappingRow(scopeOf(mlTables), false, QStringLiteral("EMPLOYEE.db"),
                                       editorSetting({{"A2", "职员"}}, true, &captions));
    QVERIFY(result);
    QCOMPARE(captions, QStringList{QStringLiteral("EMPLOYEE.db")});
    QCOMPARE(result->OldCaption, QStringLiteral("EMPLOYEE.db"));
    QCOMPARE(result->Row, (TMappingRowText{QStringLiteral("EMPLOYEE.db"), {QStringLiteral("职员"), QStringLiteral("是")}}));
    QCOMPARE(dump(HR, STableTable),
             (QStringList{"E*|所有E|1|0", "EMPLOYEE.db|职员|1|2", "employee.db|小写|1|1"}));
}

void TstMappingRows::editOfAVanishedRowRaises()
{
    addTableRow(QStringLiteral("EMP*"), QStringLiteral("员工*"), 0);
    bool asked = false;
    // The assignment records the call and also returns true, as if the user had agreed. The error
    // has to come before the editor is opened, so asked must stay false.
    const TMappingRowEditor editor = [&asked](TMapper*, const QString&) { return asked = true; };
    try {
        EditMappingRow(scopeOf(mlTables), false, QStringLiteral("DEPT.db"), editor);
        QFAIL("no error for a row that is gone");
    } catch (const Exception& e) {
        QCOMPARE(e.Message(), QStringLiteral("映射 [DEPT.db] 已不存在,请刷新后再试."));
    }
    QVERIFY(!asked);
}

void TstMappingRows::tableRenameMovesItsFieldRows_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QVariantMap>("typed");
    QTest::addColumn<bool>("renamed");
    // Only a changed key at the table level counts as a table rename. A new display name, or a new
    // name for a field or a database, must leave TableRenamed false.
    QTest::newRow("table pattern renamed") << int(mlTables) << QStringLiteral("EMP*") << QVariantMap{{"A1", "EM*"}} << true;
    QTest::newRow("table display changed") << int(mlTables) << QStringLiteral("EMP*") << QVariantMap{{"A2", "人员*"}} << false;
    QTest::newRow("field renamed") << int(mlFields) << QStringLiteral("NAME") << QVariantMap{{"A2", "SEX"}} << false;
    QTest::newRow("database renamed") << int(mlDatabases) << QStringLiteral("HR") << QVariantMap{{"A1", "HR2"}} << false;
}

void TstMappingRows::tableRenameMovesItsFieldRows()
{
    QFETCH(int, level);
    QFETCH(QString, caption);
    QFETCH(QVariantMap, typed);
    QFETCH(bool, renamed);
    // Gives the "database renamed" row a mapping to edit; the other data rows don't use it.
    AddDatabaseMapping(QStringLiteral("HR"), QStringLiteral("人事"), QString(), QString());
    addTableRow(QStringLiteral("EMP*"), QStringLiteral("员工*"), 0);
    addFieldRow(QStringLiteral("EMP*"), QStringLiteral("NAME"), QStringLiteral("姓名"), 0);
    addFieldRow(QStringLiteral("EMP*"), QStringLiteral("SALARY"), QStringLiteral("工资"), 1);
    addFieldRow(QStringLiteral("DEPT.db"), QStringLiteral("NAME"), QStringLiteral("部门名"), 0);
    const QStringList fieldsBefore = dump(HR, SFieldTable);

    const auto result = EditMappingRow(scopeOf(level, QStringLiteral("EMPLOYEE.db")), false, caption, editorSetting(typed));
    QVERIFY(result);
    QCOMPARE(result->TableRenamed, renamed);
    if (!renamed)
        return;
    QCOMPARE(result->OldTableKey, QStringLiteral("EMP*"));
    QCOMPARE(result->NewTableKey, QStringLiteral("EM*"));
    // EditMappingRow changes the table mapping and reports both keys, but the field rows still
    // carry the old key until the caller makes this second call.
    MoveFieldMappings(HR, result->OldTableKey, result->NewTableKey);
    QStringList expected = fieldsBefore;
    // The replacement is plain text, so the asterisk is no wildcard, and the bar ties the match to
    // a whole key cell. The row of DEPT.db stays as it is.
    expected.replaceInStrings(QStringLiteral("EMP*|"), QStringLiteral("EM*|"));
    expected.sort();
    QCOMPARE(dump(HR, SFieldTable), expected);
}

void TstMappingRows::failedFieldMoveIsReported_data()
{
    QTest::addColumn<bool>("dropFieldTable");
    QTest::newRow("the new key already maps the same field") << false;
    QTest::newRow("no field table") << true;
}

void TstMappingRows::failedFieldMoveIsReported()
{
    QFETCH(bool, dropFieldTable);
    addTableRow(QStringLiteral("EMP*"), QStringLiteral("员工*"), 0);
    addFieldRow(QStringLiteral("EMP*"), QStringLiteral("NAME"), QStringLiteral("姓名"), 0);
    // The target key already has a row for NAME, so moving the NAME row of EMP* there would map
    // the same field twice.
    addFieldRow(QStringLiteral("EM*"), QStringLiteral("NAME"), QStringLiteral("名字"), 0);
    // Taken while the field table still exists; the branch below may delete it.
    const QStringList fieldsBefore = dump(HR, SFieldTable);
    if (dropFieldTable) {
        TTable t;
        t.SetDatabaseName(HR);
        t.SetTableName(SFieldTable);
        t.DeleteTable();
    }
    // The rename of the table mapping succeeds in both cases, and only the move that follows can
    // fail.
    const auto result = EditMappingRow(scopeOf(mlTables), false, QStringLiteral("EMP*"), editorSetting({{"A1", "EM*"}}));
    QVERIFY(result && result->TableRenamed);
    try {
        MoveFieldMappings(HR, result->OldTableKey, result->NewTableKey);
        QFAIL("a failed move passed silently");
    } catch (const Exception& e) {
        QVERIFY2(e.Message().startsWith(QStringLiteral("表映射已由 [EMP*] 改名为 [EM*],但其列映射未能随之移动,返回信息 [")),
                 qPrintable(e.Message()));
    }
    // A move that failed on the duplicate must not have changed any field row. Without a field
    // table there is nothing to compare.
    if (!dropFieldTable)
        QCOMPARE(dump(HR, SFieldTable), fieldsBefore);
    // The failed move doesn't undo the rename: the table mapping keeps its new key EM*.
    QCOMPARE(dump(HR, STableTable), QStringList{QStringLiteral("EM*|员工*|1|0")});
}

void TstMappingRows::deleteRemovesRowsAndTheirFieldRows_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QStringList>("tablesLeft");
    QTest::addColumn<QStringList>("fieldsLeft");
    // GONE.db has no row, and its deletion passes without an error. Field rows go only with the
    // keys that were deleted, so those of X* and even of OTHER.db, which has no table mapping,
    // remain.
    QTest::newRow("three table mappings, one already gone")
        << int(mlTables) << QStringList{"EMP*", "GONE.db", "DEPT.db"} << QStringList{"X*|其他|1|2"}
        << QStringList{fieldLine("OTHER.db", "NAME", "别的", 0), fieldLine("X*", "NAME", "其他名", 0)};
    // NAME exists under three keys. The scope's table EMPLOYEE.db leads to EMP*, so only that
    // key's row is deleted, and no table mapping is touched.
    QTest::newRow("a field mapping of one key")
        << int(mlFields) << QStringList{"NAME"} << QStringList{"DEPT.db|部门|1|1", "EMP*|员工*|1|0", "X*|其他|1|2"}
        << QStringList{fieldLine("DEPT.db", "ID", "编号", 0), fieldLine("EMP*", "SALARY", "工资", 1),
                       fieldLine("OTHER.db", "NAME", "别的", 0), fieldLine("X*", "NAME", "其他名", 0)};
}

void TstMappingRows::deleteRemovesRowsAndTheirFieldRows()
{
    QFETCH(int, level);
    QFETCH(QStringList, captions);
    QFETCH(QStringList, tablesLeft);
    QFETCH(QStringList, fieldsLeft);
    addTableRow(QStringLiteral("EMP*"), QStringLiteral("员工*"), 0);
    addTableRow(QStringLiteral("DEPT.db"), QStringLiteral("部门"), 1);
    addTableRow(QStringLiteral("X*"), QStringLiteral("其他"), 2);
    addFieldRow(QStringLiteral("EMP*"), QStringLiteral("NAME"), QStringLiteral("姓名"), 0);
    addFieldRow(QStringLiteral("EMP*"), QStringLiteral("SALARY"), QStringLiteral("工资"), 1);
    addFieldRow(QStringLiteral("DEPT.db"), QStringLiteral("ID"), QStringLiteral("编号"), 0);
    addFieldRow(QStringLiteral("OTHER.db"), QStringLiteral("NAME"), QStringLiteral("别的"), 0);
    addFieldRow(QStringLiteral("X*"), QStringLiteral("NAME"), QStringLiteral("其他名"), 0);

    // Deletion takes two steps: Delete once for each row, then Finish once after the last, which
    // completes the work on the field rows.
    TMappingDeletion deletion(scopeOf(level, QStringLiteral("EMPLOYEE.db")));
    for (const QString& caption : captions)
        deletion.Delete(caption);
    deletion.Finish();
    QCOMPARE(dump(HR, STableTable), tablesLeft);
    QCOMPARE(dump(HR, SFieldTable), fieldsLeft);
}

void TstMappingRows::deleteOfFieldRowsFailureIsRaised()
{
    addTableRow(QStringLiteral("EMP*"), QStringLiteral("员工*"), 0);
    TTable t;
    t.SetDatabaseName(HR);
    t.SetTableName(SFieldTable);
    t.DeleteTable();
    TMappingDeletion deletion(scopeOf(mlTables));
    // This must still pass without the field table, since Delete works on the table mapping alone;
    // the missing table shows up in Finish.
    deletion.Delete(QStringLiteral("EMP*"));
    QVERIFY_THROWS_EXCEPTION(std::exception, deletion.Finish());
    // The table mapping is already gone when Finish throws, and the failure doesn't bring it back.
    QVERIFY(dump(HR, STableTable).isEmpty());
}

void TstMappingRows::nameChoices_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("databases, sorted, without the program's own mapping folder") << int(mlDatabases) << QString()
        << QStringList{"HR"};
    QTest::newRow("tables, sorted, with extension") << int(mlTables) << QString()
        << QStringList{"DEPT.db", "EMPLOYEE.db", "QM__FIELD.db", "QM__TABLE.db"};
    QTest::newRow("fields in the table's order") << int(mlFields) << QStringLiteral("EMPLOYEE.db")
        << QStringList{"NAME", "SEX", "SALARY"};
}

void TstMappingRows::nameChoices()
{
    QFETCH(int, level);
    QFETCH(QString, table);
    QFETCH(QStringList, expected);
    // The program's own folders open as databases of the session: SysData for the
    // mappings, the private temporary folder for a work table.
    std::optional<TTempTable> work;
    if (level == mlDatabases) {
        TDBMapper(nullptr, false);
        work.emplace(nullptr, QString(), QString());
        work->FieldDefs().Add(QStringLiteral("N"), ftInteger);
        work->CreateTable();
        work->Open();
        // Checks that both folders really are among the session's databases; without this, their
        // absence from the choices would prove nothing.
        const QString names = Session().DatabaseNames().join(u'\n');
        QVERIFY(names.contains(QStringLiteral("SysData")) && names.contains(QStringLiteral("quillmere-")));
    }
    QStringList got = MappingNameChoices(scopeOf(level, table));
    if (level == mlDatabases) {
        const QString names = got.join(u'\n');
        QVERIFY2(!names.contains(QStringLiteral("SysData")) && !names.contains(QStringLiteral("quillmere-")), qPrintable(names));
    }
    // The list is reduced to names that the fixture provides, as other entries may be present.
    // Filtering keeps the order.
    if (level == mlTables)
        got = got.filter(QRegularExpression(QStringLiteral("^(DEPT|EMPLOYEE|QM__FIELD|QM__TABLE)\\.db$")));
    else if (level == mlDatabases)
        got = got.filter(QStringLiteral("HR"));
    QCOMPARE(got, expected);
    // The sorting is checked once more on the unfiltered list. Fields are left out because they
    // follow the table's order.
    if (level != mlFields) {
        const QStringList all = MappingNameChoices(scopeOf(level, table));
        QStringList sorted = all;
        sorted.sort();
        QCOMPARE(all, sorted);
    }
}

void TstMappingRows::orderDialogWritesTheOrder_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("tables") << int(mlTables) << QStringList{"X*", "DEPT.db", "EMP*"};
    QTest::newRow("fields of one key") << int(mlFields) << QStringList{"SEX", "SALARY", "NAME"};
}

void TstMappingRows::orderDialogWritesTheOrder()
{
    QFETCH(int, level);
    QFETCH(QStringList, expected);
    addTableRow(QStringLiteral("EMP*"), QStringLiteral("员工*"), 0);
    addTableRow(QStringLiteral("DEPT.db"), QStringLiteral("部门"), 1);
    addTableRow(QStringLiteral("X*"), QStringLiteral("其他"), 2);
    addFieldRow(QStringLiteral("EMP*"), QStringLiteral("NAME"), QStringLiteral("姓名"), 0);
    addFieldRow(QStringLiteral("EMP*"), QStringLiteral("SALARY"), QStringLiteral("工资"), 1);
    addFieldRow(QStringLiteral("EMP*"), QStringLiteral("SEX"), QStringLiteral("性别"), 2);
    // Shares a field name with the key EMP* but belongs to another key, so it must neither be
    // shown in the dialog nor be renumbered.
    addFieldRow(QStringLiteral("OTHER.db"), QStringLiteral("NAME"), QStringLiteral("别的"), 0);
    // Acts as the dialog: it keeps a copy of the items as they were offered, reverses them in
    // place and returns true for OK.
    struct TReverse : TDataWindowServices {
        TStringItems Shown;
        bool EditListOrder(TStringItems& items) override
        {
            Shown = items;
            std::reverse(items.begin(), items.end());
            return true;
        }
    } reverse;
    SetDataWindowServices(&reverse);
    const TMappingScope scope = scopeOf(level, QStringLiteral("EMPLOYEE.db"));
    EditMappingOrder(scope);
    QCOMPARE(reverse.Shown.size(), 3);  // the dialog shows display names of the level's rows only
    QStringList got;
    // The order is read back through ReadMappingRows, which lists by the stored order numbers, so
    // the dialog's result must have been written to the table.
    for (const TMappingRowText& row : ReadMappingRows(scope))
        got << row.Caption;
    QCOMPARE(got, expected);
}

void TstMappingRows::engineTwoMappingOpensDatasetsOnItsRoute()
{
    QM_REQUIRE_PG(pg);
    TPgScratchDatabase scratch(pg);
    // PostgreSQL folds unquoted names to lower case, here as in the query below, so the capitals
    // make no difference.
    QVERIFY(scratch.Exec(QStringLiteral("create table ROUTED (X integer)")));
    QVERIFY(scratch.Exec(QStringLiteral("insert into ROUTED values (42)")));
    pg.WriteDbExpressConnection(Folder->Path(QStringLiteral("dbxconnections.ini")), QStringLiteral("PGDBX"), scratch.Name);
    AddPgAlias(QStringLiteral("PGSRV"), pg, scratch.Name);
    // The mapping starts with engine 0, and the connection made under it must have no SQL
    // connection. That gives the later check something to differ from.
    AddDatabaseMapping(QStringLiteral("PGSRV"), QStringLiteral("服务器"), pg.User, pg.Password, 0);
    TDatabase* before = ConnectDatabase(QStringLiteral("PGSRV"));
    QVERIFY(before && !SqlConnectionOf(before));

    // A5 names the connection written to the ini file above, and A7 selects engine 2. They come
    // back as sub-items 3 and 5, because the caption takes A1 and the sub-items start at A2.
    const auto result = EditMappingRow(scopeOf(mlDatabases), false, QStringLiteral("PGSRV"),
                                       editorSetting({{"A5", "PGDBX"}, {"A7", 2}}));
    QVERIFY(result);
    QCOMPARE(result->Row.SubItems.at(3), QStringLiteral("PGDBX"));
    QCOMPARE(result->Row.SubItems.at(5), QStringLiteral("dbExpress"));

    // Mappings are read on every connection: a reconnected database takes the route.
    delete before;
    TDatabase* db = ConnectDatabase(QStringLiteral("PGSRV"));
    QVERIFY(db);
    TCustomConnection* route = SqlConnectionOf(db);
    QVERIFY(route && route->Connected());
    // The dataset is owned here and, being declared after scratch, is destroyed before it.
    std::unique_ptr<TDataSet> ds(OpenQuery(QStringLiteral("PGSRV"), QStringLiteral("select X from ROUTED"), nullptr, nullptr,
                                           false, false, false, false, nullptr));
    // The dataset has to use the very connection object of the database, and not a second one
    // opened with the same settings.
    QCOMPARE(ds->Connection(), route);
    QCOMPARE(ds->Fields(0)->AsInteger(), 42);
}

QTEST_GUILESS_MAIN(TstMappingRows)
#include "tst_mappingrows.moc"
