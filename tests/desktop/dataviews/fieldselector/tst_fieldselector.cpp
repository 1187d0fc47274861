/*
 * Checks in two stages how field entries are made and offered. The data rows feed hand-filled
 * sources straight to BuildFieldEntries, so the text of an entry is pinned down without a dialog
 * or a database. The later tests use two local tables, created once under the alias SHOP: one
 * drives the real dialog through its tree, display mode, aggregate and label, and the last goes
 * through TDialogSet with scripted answers in place of a user. A dialog opened by OpenOn lives
 * until cleanup, which runs after each test function and each data row.
 */
#include "core/common/db/TableCreation.h"
#include "desktop/dataviews/fieldselector/FieldEntries.h"
#include "desktop/dataviews/fieldselector/FieldSelector.h"
#include "desktop/forms/dualbox/DualBox.h"
#include "core/forms/dualbox/DualList.h"
#include "desktop/forms/dualbox/DualListBox.h"
#include "platform/data/AliasRegistry.h"
#include "platform/data/Database.h"
#include "platform/data/Table.h"
#include "desktop/schema/tree/DBTree.h"
#include "desktop/shell/dialogset/DialogSet.h"
#include "support/ScriptedAnswers.h"
#include "support/TestProgramFolder.h"
#include "support/ShellTestMain.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTreeWidget>

// Needed for QTest: addColumn and QFETCH carry the struct as a meta type, so the rows below would
// not build without it.
Q_DECLARE_METATYPE(TFieldEntrySource)

// The field selector: the entries each display mode makes, and the dialog on a local
// database, driven as the dialog service drives it.
class TstFieldSelector : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void entryShapes_data();
    void entryShapes();
    void dialogListsWhatTheTreeShows();
    void serviceRemembersTheChoicesAlsoOnCancel();

private:
    TFmFieldSelector* OpenOn(const char* table);
    TTestProgramFolder Folder;
    QTemporaryDir Dir;
    // Declared last, so it is destroyed before the folders its tables live in.
    std::unique_ptr<TFmFieldSelector> Dialog;
};

void TstFieldSelector::initTestCase()
{
    TAliasRegistry().AddStandardAlias(QStringLiteral("SHOP"), Dir.path());
    for (const char* name : {"orders", "Customer"}) {
        TTable t;
        t.SetDatabaseName(QStringLiteral("SHOP"));
        t.SetTableName(QString::fromLatin1(name));
        CreateTableFromSpec(&t, QStringLiteral("ID,AMOUNT|3,6|,|1,0| |ID|0"), true);
    }
}

void TstFieldSelector::cleanup()
{
    // The dialog goes before the databases, so that its tree is not left alive over deleted ones.
    Dialog.reset();
    for (TDatabase* db : Session().Databases())
        delete db;
}

void TstFieldSelector::entryShapes_data()
{
    QTest::addColumn<TFieldEntrySource>("source");
    QTest::addColumn<QStringList>("entries");
    TFieldEntrySource columns;
    columns.TableName = QStringLiteral("orders.db");
    columns.TableNode = QStringLiteral("订单");
    columns.Columns = {{QStringLiteral("ID"), QString(), false},
                       {QStringLiteral("AMOUNT"), QStringLiteral("金额"), true},
                       {QStringLiteral("NOTE"), QString(), true}};
    // Captures a copy of the filled source, so a row can set its own mode, aggregate and label
    // without touching the others. The columns must be complete before this line; later changes to
    // them would not reach the rows.
    const auto with = [columns](int mode, int aggregate, bool label) {
        TFieldEntrySource s = columns;
        s.Mode = mode;
        s.Aggregate = aggregate;
        s.Label = label;
        return s;
    };
    // The last member of a column decides whether it is listed: ID has false and is missing from
    // the column rows below, while AMOUNT and NOTE have true.
    QTest::newRow("1 names; hidden fields stay out") << with(1, 0, false) << QStringList{"AMOUNT", "NOTE"};
    QTest::newRow("2 sum of table and name") << with(2, 1, false) << QStringList{"sum(orders.AMOUNT)", "sum(orders.NOTE)"};
    // The label is the display name in double quotes. NOTE has an empty display name, so its own
    // name stands in: sum(orders.NOTE) "NOTE".
    QTest::newRow("2 sum with labels") << with(2, 1, true)
                                       << QStringList{"sum(orders.AMOUNT) \"金额\"", "sum(orders.NOTE) \"NOTE\""};
    QTest::newRow("4 count of display names") << with(4, 5, false) << QStringList{"count(金额)", "count(NOTE)"};
    // Here the tree node's text qualifies the column instead of the table name, and the display
    // name replaces the column name: orders.db and AMOUNT give 订单.金额. Aggregate 3 wraps it in max,
    // as 1 gives sum and 5 gives count above.
    QTest::newRow("5 node and display names") << with(5, 3, true)
                                              << QStringList{"max(订单.金额) \"金额\"", "max(订单.NOTE) \"NOTE\""};

    TFieldEntrySource local;
    local.Mode = 0;
    // Aggregate and label are set on purpose: table entries must come out bare even so.
    local.Aggregate = 2;
    local.Label = true;
    local.Tables = {QStringLiteral("orders.db"), QStringLiteral("Customer.db")};
    QTest::newRow("0 local tables lose the extension, case ignored in order") << local << QStringList{"Customer", "orders"};
    TFieldEntrySource server;
    server.Mode = 0;
    // Decides which side of the dot is dropped. A server name loses the part before it (dbo.t2
    // gives t2), a local one the part after it (orders.db gives orders).
    server.SqlBased = true;
    server.Tables = {QStringLiteral("dbo.t2"), QStringLiteral("dbo.t1")};
    QTest::newRow("0 server tables lose the owner") << server << QStringList{"t1", "t2"};
    TFieldEntrySource nodes;
    nodes.Mode = 3;
    nodes.Aggregate = 1;
    nodes.TableNodes = {QStringLiteral("订单"), QStringLiteral("客户")};
    QTest::newRow("3 node texts, no aggregate") << nodes << QStringList{"订单", "客户"};
}

void TstFieldSelector::entryShapes()
{
    QFETCH(TFieldEntrySource, source);
    QFETCH(QStringList, entries);
    QCOMPARE(BuildFieldEntries(source), entries);
}

// Opens a fresh dialog with the given table selected in the tree, or the database node itself when
// table is null. The pointer returned is not owned by the caller: Dialog keeps the object, and the
// next OpenOn or cleanup ends it.
TFmFieldSelector* TstFieldSelector::OpenOn(const char* table)
{
    Dialog = std::make_unique<TFmFieldSelector>();
    TFmDBTree* tree = Dialog->FmDBTree1;
    QTreeWidgetItem* db = tree->FindTableNode(QStringLiteral("SHOP"), QString(), false);
    db->setExpanded(true);
    tree->TreeView->setCurrentItem(table ? tree->FindTableNode(QStringLiteral("SHOP"), QString::fromLatin1(table), false) : db);
    return Dialog.get();
}

void TstFieldSelector::dialogListsWhatTheTreeShows()
{
    TFmFieldSelector* dialog = OpenOn(nullptr);
    // Reads the left list anew on each call, so the checks below see the state after the latest
    // change.
    const auto available = [dialog] { return TDualList::TextsOf(dialog->FmDualBox1->Items(dialog->FmDualBox1->SrcList)); };
    dialog->SetAggregate(0);
    // A database node: no table to list columns of, so the list stays empty.
    dialog->SetDisplayMode(1);
    QVERIFY(available().isEmpty());
    dialog->SetDisplayMode(0);
    // Our tables, without their extension, in order; the program's own tables follow.
    QCOMPARE(available().filter(QRegularExpression(QStringLiteral("^(?!QM__)"))), QStringList({"Customer", "orders"}));
    // Table names take neither an aggregate nor a label, so both controls are off in mode 0; the
    // switch to mode 2 brings the aggregates back.
    QVERIFY(!dialog->RadioGroup2->isEnabled());
    QVERIFY(!dialog->LabelCheck->isEnabled());
    // Switching to columns with only the database selected keeps the table names.
    const QStringList tables = available();
    dialog->SetDisplayMode(2);
    QCOMPARE(available(), tables);
    QVERIFY(dialog->RadioGroup2->isEnabled());

    // Selecting a table lists its columns; what the right list holds stays out.
    dialog->FmDualBox1->SetItems(dialog->FmDualBox1->DstList, {{QStringLiteral("orders.ID")}});
    dialog->FmDBTree1->TreeView->setCurrentItem(
        dialog->FmDBTree1->FindTableNode(QStringLiteral("SHOP"), QStringLiteral("orders.db"), false));
    // orders.ID is missing because the right list holds exactly that text.
    QCOMPARE(available(), QStringList({"orders.AMOUNT"}));
    dialog->SetAggregate(1);
    dialog->LabelCheck->setChecked(true);
    // The right list still holds orders.ID, but the entry is now written sum(orders.ID) "ID". The
    // texts differ, so the column is offered again: entries are matched by their whole text, not
    // by column.
    QCOMPARE(available(), QStringList({"sum(orders.ID) \"ID\"", "sum(orders.AMOUNT) \"AMOUNT\""}));
}

void TstFieldSelector::serviceRemembersTheChoicesAlsoOnCancel()
{
    InstallFieldSelector();
    TScriptedAnswers answers;
    // The leading false is a cancel, yet the answer also changes mode, aggregate and label, as a
    // user might before closing the dialog.
    answers.Expect(QString(), {false, 0,
                               {{QStringLiteral("DisplayMode"), 4}, {QStringLiteral("Aggregate"), 2},
                                {QStringLiteral("Label"), true}, {QStringLiteral("Chosen"), QStringList{"avg(金额)"}}}});
    answers.Expect(QString(), {true, 0, {{QStringLiteral("Chosen"), QStringList{"a", "b"}}}});
    TDialogSet set;
    QStringList chosen{QStringLiteral("x")};
    // On cancel the call returns false and the caller's list keeps x, although the answer carried
    // avg(金额).
    QVERIFY(!set.SelectTableFields(chosen, QStringLiteral("字段")));
    QCOMPARE(chosen, QStringList{"x"});
    QVERIFY(set.SelectTableFields(chosen, QString()));
    QCOMPARE(chosen, QStringList({"a", "b"}));
    // The second run started on what the first one left.
    QCOMPARE(answers.Asked.size(), 2);
    QCOMPARE(answers.Asked[0].Title, QStringLiteral("表字段选择器 - [字段]"));
    QCOMPARE(answers.Asked[0].Values.value(QStringLiteral("Chosen")).toStringList(), QStringList{"x"});
    // The second answer sets only the chosen fields, so mode 4, aggregate 2 and the label can come
    // only from the cancelled run.
    QCOMPARE(answers.Asked[1].Values.value(QStringLiteral("DisplayMode")).toInt(), 4);
    QCOMPARE(answers.Asked[1].Values.value(QStringLiteral("Aggregate")).toInt(), 2);
    QVERIFY(answers.Asked[1].Values.value(QStringLiteral("Label")).toBool());
}

QM_SHELL_TEST_MAIN(TstFieldSelector)
#include "tst_fieldselector.moc"
