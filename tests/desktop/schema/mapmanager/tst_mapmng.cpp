/*
 * Drives the mapping manager's windows against a throwaway folder database and checks both what
 * their lists show and what reaches the mapping tables. Qt Test calls init and cleanup around
 * every test function and data row, so each starts with a new folder, new windows and an empty
 * script. The helpers write rows straight into the mapping tables, move a window's tree to a level
 * and read its list back as text. Dialogs and questions go to the scripted answers, so an answer
 * has to be queued before the call that asks for it. Rows written behind a window's back appear
 * once its tree moves to that level or RefreshMethod runs.
 */
#include "support/DbTestKit.h"
#include "core/common/Scrambler.h"
#include "core/common/constants/SharedConstants.h"
#include "core/common/db/ConnectDatabase.h"
#include "core/common/db/TableCreation.h"
#include "desktop/common/ui/ListView.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/base/Exception.h"
#include "platform/base/ModalSeam.h"
#include "platform/base/ProgramFolder.h"
#include "desktop/repository/views/CustomView.h"
#include "desktop/schema/mapmanager/MapMng.h"
#include "desktop/schema/tree/DBTree.h"
#include "support/ScriptedAnswers.h"
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QTimer>
#include <QHeaderView>
#include <QTest>
#include <QTreeWidget>

// The mapping manager window on a local folder database: the list of each level,
// adding, renaming and deleting rows through the property dialog, two windows
// mirroring each other, the checks of the dialog and a refused save.
class TstMapMng : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void levelsFollowTheTree();
    void peersMirrorNewRenamedAndDeletedRows();
    void tableRenameMovesFieldRowsAndAFailedMoveIsShown();
    void nameMustBeOfferedOrAPattern_data();
    void nameMustBeOfferedOrAPattern();
    void refusedSaveShowsTheMessageAndTheDialogAgain();
    void doubleClickDescendsOrEdits();
    void databaseMappingTakesEngineAndScrambledPassword();
    void screenshots();

private:
    // Outlives the answers and the windows, whose database lies in it; cleanup releases the three
    // in the opposite order of their creation.
    std::unique_ptr<TDbTestFolder> Folder;
    std::unique_ptr<TScriptedAnswers> Answers;
    // Both start at the tree's root and so are peers until a test moves one of them.
    std::unique_ptr<TFmMapMng> First, Second;
};

namespace {

// Serves both as the alias opened by the tables here and as the database name of the mapping rows.
const QString HR = QStringLiteral("HR");

// Writes one row past the windows. Values go in by column position, so their order must be that of
// the table's columns, and a short list leaves the last columns unset.
void addRow(const QString& table, const QVariantList& values)
{
    TTable t;
    t.SetDatabaseName(HR);
    t.SetTableName(table);
    t.Open();
    t.Append();
    // A null value skips its column and leaves it empty, which is different from storing 0 or an
    // empty text.
    for (int i = 0; i < values.size(); ++i)
        if (!values.at(i).isNull())
            t.Fields(i)->SetValue(values.at(i));
    t.Post();
}

// Fills all 16 columns of a field mapping. Without the key in front and the order at the end, the
// other 14 are the cells of the field list in the same sequence: label 姓名 gives
// "NAME|姓名||0|||||否|||255||是", where the flags 0 and 1 read 否 and 是.
void addFieldRow(const QString& key, const QString& field, const QString& label, int order)
{
    const QVariant null;
    addRow(SFieldTable, {key, field, label, null, 0, null, null, null, null, 0, null, null, 255, null, 1, order});
}

// Reads the table itself instead of a window, as "key.field", for example "EMP*.NAME". Sorting
// makes the result independent of the order in which rows were added.
QStringList fieldKeys()
{
    TTable t;
    t.SetDatabaseName(HR);
    t.SetTableName(SFieldTable);
    t.Open();
    QStringList keys;
    for (t.First(); !t.Eof(); t.Next())
        keys << t.FieldByName(QStringLiteral("A1"))->AsString() + QLatin1Char('.') + t.FieldByName(QStringLiteral("A2"))->AsString();
    keys.sort();
    return keys;
}

// Every row of the list: caption and sub-items joined by "|".
QStringList rows(const TFmMapMng& w)
{
    QStringList lines;
    for (int i = 0; i < w.ListView->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = w.ListView->topLevelItem(i);
        QStringList cells;
        for (int c = 0; c < w.ListView->columnCount(); ++c)
            cells << item->text(c);
        lines << cells.join(u'|');
    }
    // Expected lists must therefore be written in sorted order, and the order on screen is not
    // tested. "EMP*" comes before "EMPHIST.db" because * sorts before letters.
    lines.sort();
    return lines;
}

// Compares the whole caption, letter case included, and returns null when no row has it.
QTreeWidgetItem* itemOf(const TFmMapMng& w, const QString& caption)
{
    for (int i = 0; i < w.ListView->topLevelItemCount(); ++i)
        if (w.ListView->topLevelItem(i)->text(0) == caption)
            return w.ListView->topLevelItem(i);
    return nullptr;
}

// Replaces the window's selection with the named rows, as a user would before Delete or
// Properties.
void select(TFmMapMng& w, const QStringList& captions)
{
    w.ListView->clearSelection();
    for (const QString& c : captions) {
        QTreeWidgetItem* item = itemOf(w, c);
        QVERIFY2(item, qPrintable(c));
        item->setSelected(true);
        // The explicit Select flag makes the row current while keeping the rows selected before
        // it; the default would clear them in a multiple selection, and deleting two rows at once
        // could not be tested.
        w.ListView->setCurrentItem(item, 0, QItemSelectionModel::Select);
    }
}

// Moves the tree as a click would, which also reloads the list. An empty database means the root,
// a database alone its table level, and a table its field level.
void goTo(TFmMapMng& w, const QString& database, const QString& table = QString())
{
    if (database.isEmpty()) {
        w.TreeView->setCurrentItem(w.TreeView->topLevelItem(0));
        return;
    }
    QTreeWidgetItem* node = w.FmDBTree1->FindTableNode(database, QString(), false);
    QVERIFY(node);
    if (!table.isEmpty()) {
        // The database node is opened first, so that its table nodes are there to be found.
        node->setExpanded(true);
        node = w.FmDBTree1->FindTableNode(database, table, false);
        QVERIFY(node);
    }
    w.TreeView->setCurrentItem(node);
}

// Values are keyed by the caption of the dialog's row. Captions left out keep what the dialog
// opened with: renaming EMPHIST.db without 可视 leaves its 否 in place. With ok false the dialog is
// cancelled.
TModalAnswer editorAnswer(const QVariantMap& values, bool ok = true)
{
    TModalAnswer a;
    a.Accepted = ok;
    a.Values = values;
    return a;
}

const QString Editor = QStringLiteral("TFmDataEditor");

}

// The tree is installed and the alias connected with its three tables before the windows are made.
// The mapping rows are left to each test.
void TstMapMng::init()
{
    InstallDBTree();
    Folder = std::make_unique<TDbTestFolder>();
    Answers = std::make_unique<TScriptedAnswers>();
    AddStandardAlias(HR, Folder->MakeFolder(QStringLiteral("hr")));
    QVERIFY(ConnectDatabase(HR));
    for (const char* name : {"EMPLOYEE", "EMPHIST", "DEPT"}) {
        TTable t;
        t.SetDatabaseName(HR);
        t.SetTableName(QString::fromLatin1(name));
        CreateTableFromSpec(&t, QStringLiteral("ID,NAME,SALARY|3,1,6|,20,|1,0,0|||"), false);
    }
    First = std::make_unique<TFmMapMng>();
    Second = std::make_unique<TFmMapMng>();
}

// The windows go first, while the answers can still catch anything they ask. A test fails here
// both for a question nobody scripted and for a scripted answer nobody asked for.
void TstMapMng::cleanup()
{
    First.reset();
    Second.reset();
    // value(0) yields an empty entry on an empty list, so the message can be built even when
    // nothing was unexpected.
    QVERIFY2(Answers->Unexpected.isEmpty(), qPrintable(Answers->Unexpected.value(0).Kind + Answers->Unexpected.value(0).Text));
    QCOMPARE(Answers->Pending(), 0);
    Answers.reset();
    Folder.reset();
}

// Follows one database mapping, one table pattern and one field row down through the three levels,
// checking headings, column counts and cells at each.
void TstMapMng::levelsFollowTheTree()
{
    AddDatabaseMapping(HR, QStringLiteral("人事"), QStringLiteral("u"), QStringLiteral("pw"), 1, QString(), QStringLiteral("DSN=x"));
    addRow(STableTable, {"EMP*", "员工*", 1, 0});
    addFieldRow(QStringLiteral("EMP*"), QStringLiteral("NAME"), QStringLiteral("姓名"), 0);
    TFmMapMng& w = *First;
    w.RefreshMethod();  // the rows came after the window
    QVERIFY(w.windowTitle().startsWith(QStringLiteral("映射编辑器")));
    QCOMPARE(w.SelectedScope().Level, mlDatabases);  // the root "全部"
    QCOMPARE(w.ListView->headerItem()->text(0), QStringLiteral("数据库名"));
    QCOMPARE(w.ListView->columnCount(), 8);
    // The password "pw" shows as one star per letter, and engine code 1 reads as ADO.
    QCOMPARE(rows(w), QStringList{QStringLiteral("HR|人事|u|**||DSN=x|ADO|是")});
    QCOMPARE(w.ListView->header()->sectionSize(0), 150);

    goTo(w, HR);
    QCOMPARE(w.ListView->headerItem()->text(0), QStringLiteral("表名"));
    QCOMPARE(rows(w), QStringList{QStringLiteral("EMP*|员工*|是")});
    // No field row carries the key EMPHIST.db; the one listed here is found because its key EMP*
    // matches the table's name. DEPT.db, below, does not match and stays empty.
    goTo(w, HR, QStringLiteral("EMPHIST.db"));
    QCOMPARE(w.SelectedScope().TableName, QStringLiteral("EMPHIST.db"));
    QCOMPARE(w.ListView->columnCount(), 14);
    QCOMPARE(rows(w), QStringList{QStringLiteral("NAME|姓名||0|||||否|||255||是")});
    // The alignment value also holds a vertical part, so the mask leaves only the horizontal one
    // to compare.
    QCOMPARE(w.ListView->headerItem()->textAlignment(3) & Qt::AlignHorizontal_Mask, int(Qt::AlignRight));
    goTo(w, HR, QStringLiteral("DEPT.db"));
    QCOMPARE(rows(w), QStringList());
}

void TstMapMng::peersMirrorNewRenamedAndDeletedRows()
{
    addRow(STableTable, {"DEPT.db", "部门", 1, 0});
    TFmMapMng& a = *First;
    TFmMapMng& b = *Second;
    TFmMapMng elsewhere;  // the root is selected there: no peer of the table level
    goTo(a, HR);
    goTo(b, HR);
    const QStringList elsewhereRows = rows(elsewhere);

    // Queued before NewMethod, which opens the dialog and returns only when it has been answered.
    Answers->Expect(Editor, editorAnswer({{"表名", "EMP*"}, {"显示名", "员工*"}, {"可视", "是"}}));
    a.NewMethod();
    Answers->Expect(Editor, editorAnswer({{"表名", "EMPHIST.db"}, {"显示名", "历史"}, {"可视", "否"}}));
    a.NewMethod();
    const QStringList added{"DEPT.db|部门|是", "EMP*|员工*|是", "EMPHIST.db|历史|否"};
    QCOMPARE(rows(a), added);
    QCOMPARE(rows(b), added);
    QCOMPARE(Answers->Asked.first().Title, QStringLiteral("属性 - [新建]"));

    // This time the second window makes the change, so mirroring is checked in both directions.
    select(b, {"EMPHIST.db"});
    Answers->Expect(Editor, editorAnswer({{"表名", "EMPLOYEE.db"}, {"显示名", "员工"}}));
    b.PropertyMethod();
    QCOMPARE(Answers->Asked.last().Title, QStringLiteral("属性 - [EMPHIST.db]"));
    const QStringList renamed{"DEPT.db|部门|是", "EMP*|员工*|是", "EMPLOYEE.db|员工|否"};
    QCOMPARE(rows(a), renamed);
    QCOMPARE(rows(b), renamed);

    select(a, {"EMP*", "EMPLOYEE.db"});
    Answers->ExpectYes();
    a.DeleteMethod();
    QVERIFY(Answers->Asked.last().Text.contains(QStringLiteral("所选的2项内容")));
    QCOMPARE(rows(a), QStringList{"DEPT.db|部门|是"});
    QCOMPARE(rows(b), QStringList{"DEPT.db|部门|是"});
    // A window at the root must ignore changes made at the table level.
    QCOMPARE(rows(elsewhere), elsewhereRows);

    // Declining the question changes nothing.
    select(a, {"DEPT.db"});
    Answers->ExpectNo();
    a.DeleteMethod();
    QCOMPARE(rows(b), QStringList{"DEPT.db|部门|是"});
    // Reading the table again proves that the row is still stored and not merely still listed.
    a.RefreshMethod();
    QCOMPARE(rows(a), QStringList{"DEPT.db|部门|是"});
}

// Field rows hang on their table row by its name, so a rename has to carry them along: EMP* to EM*
// turns EMP*.ID and EMP*.NAME into EM*.ID and EM*.NAME, and leaves DEPT.db.NAME alone.
void TstMapMng::tableRenameMovesFieldRowsAndAFailedMoveIsShown()
{
    addRow(STableTable, {"EMP*", "员工*", 1, 0});
    addFieldRow(QStringLiteral("EMP*"), QStringLiteral("NAME"), QStringLiteral("姓名"), 0);
    addFieldRow(QStringLiteral("EMP*"), QStringLiteral("ID"), QStringLiteral("编号"), 1);
    addFieldRow(QStringLiteral("DEPT.db"), QStringLiteral("NAME"), QStringLiteral("部门名"), 0);
    TFmMapMng& w = *First;
    goTo(w, HR);
    select(w, {"EMP*"});
    Answers->Expect(Editor, editorAnswer({{"表名", "EM*"}}));
    w.PropertyMethod();
    QCOMPARE(fieldKeys(), (QStringList{"DEPT.db.NAME", "EM*.ID", "EM*.NAME"}));

    // Back to EMP* while EMP* already maps NAME: the table row is renamed and listed,
    // the field rows cannot follow, and the user is told instead of left guessing.
    addFieldRow(QStringLiteral("EMP*"), QStringLiteral("NAME"), QStringLiteral("名字"), 0);
    select(w, {"EM*"});
    Answers->Expect(Editor, editorAnswer({{"表名", "EMP*"}}));
    try {
        w.PropertyMethod();
        // Reached only if no exception came. QFAIL records the failure and returns; it does not
        // throw into the handler below.
        QFAIL("the failed move was swallowed");
    } catch (const Exception& e) {
        QVERIFY2(e.Message().startsWith(QStringLiteral("表映射已由 [EM*] 改名为 [EMP*],但其列映射未能随之移动")), qPrintable(e.Message()));
    }
    QCOMPARE(rows(w), QStringList{"EMP*|员工*|是"});
    // The move is all or nothing: only NAME collides, yet EM*.ID stays behind too.
    QCOMPARE(fieldKeys(), (QStringList{"DEPT.db.NAME", "EM*.ID", "EM*.NAME", "EMP*.NAME"}));
}

// Each row is a typed table name and whether the dialog takes it. A name without a wildcard must
// equal an existing table exactly, so "dept.db" is refused although DEPT.db exists.
void TstMapMng::nameMustBeOfferedOrAPattern_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("a table of the database") << QStringLiteral("DEPT.db") << true;
    QTest::newRow("a pattern with *") << QStringLiteral("NO*") << true;
    QTest::newRow("a pattern with ?") << QStringLiteral("DEP?.db") << true;
    QTest::newRow("no such table") << QStringLiteral("NOSUCH.db") << false;
    QTest::newRow("another letter case") << QStringLiteral("dept.db") << false;
}

void TstMapMng::nameMustBeOfferedOrAPattern()
{
    QFETCH(QString, name);
    QFETCH(bool, accepted);
    TFmMapMng& w = *First;
    goTo(w, HR);
    Answers->Expect(Editor, editorAnswer({{"表名", name}, {"显示名", "某表"}, {"可视", "是"}}));
    if (!accepted) {
        // A refused name takes two more answers: one closes the message, the other cancels the
        // dialog that comes back. Without them the script would run short.
        Answers->ExpectYes();
        Answers->Expect(Editor, editorAnswer({}, false));
    }
    w.NewMethod();
    if (!accepted)
        QCOMPARE(Answers->Asked.at(1).Text, QStringLiteral("表名 [%1] 无效,请在列表中选取一个.").arg(name));
    QCOMPARE(rows(w), accepted ? QStringList{name + QStringLiteral("|某表|是")} : QStringList());
    QCOMPARE(rows(*Second), QStringList());  // the root: no peer
}

void TstMapMng::refusedSaveShowsTheMessageAndTheDialogAgain()
{
    addRow(STableTable, {"DEPT.db", "部门", 1, 0});
    TFmMapMng& w = *First;
    goTo(w, HR);
    // The unique display name refuses the row; the dialog comes back with what was
    // typed, and Cancel then leaves nothing behind.
    Answers->Expect(Editor, editorAnswer({{"表名", "EMPLOYEE.db"}, {"显示名", "部门"}, {"可视", "是"}}));
    Answers->ExpectYes();
    Answers->Expect(Editor, editorAnswer({}, false));
    w.NewMethod();
    // Dialog, message, dialog again, in that order; the indexes below rely on it.
    QCOMPARE(Answers->Asked.size(), 3);
    QCOMPARE(Answers->Asked.at(1).Kind, QStringLiteral("MsgBox"));
    // Values holds what the dialog opened with, so this shows that the second one was filled from
    // the first one's input.
    QCOMPARE(Answers->Asked.at(2).Values.value(QStringLiteral("表名")).toString(), QStringLiteral("EMPLOYEE.db"));
    QCOMPARE(rows(w), QStringList{"DEPT.db|部门|是"});
    // The list is read anew, to be sure the refused row was not stored either.
    w.RefreshMethod();
    QCOMPARE(rows(w), QStringList{"DEPT.db|部门|是"});
}

// A double click goes one level down where the row stands for a single database or table, and
// opens the properties where it is a pattern.
void TstMapMng::doubleClickDescendsOrEdits()
{
    AddDatabaseMapping(HR, QStringLiteral("人事"), QString(), QString());
    addRow(STableTable, {"EMP*", "员工*", 1, 0});
    addRow(STableTable, {"DEPT.db", "部门", 1, 1});
    TFmMapMng& w = *First;
    w.RefreshMethod();
    select(w, {"HR"});
    w.FmCustomView1ListViewDblClick();
    QCOMPARE(w.SelectedScope().Level, mlTables);
    QCOMPARE(w.SelectedScope().DatabaseName, HR);

    select(w, {"EMP*"});  // a pattern: its properties at once
    Answers->Expect(Editor, editorAnswer({}, false));
    // Return on the list must act as a double click does.
    QTest::keyClick(w.ListView, Qt::Key_Return);
    // One question in all: going down from the database row asked nothing.
    QCOMPARE(Answers->Asked.size(), 1);
    QCOMPARE(w.SelectedScope().Level, mlTables);

    select(w, {"DEPT.db"});
    w.FmCustomView1ListViewDblClick();
    QCOMPARE(w.SelectedScope().Level, mlFields);
    QCOMPARE(w.SelectedScope().TableName, QStringLiteral("DEPT.db"));
}

void TstMapMng::databaseMappingTakesEngineAndScrambledPassword()
{
    TFmMapMng& w = *First;
    Answers->Expect(Editor, editorAnswer({{"数据库名", "HR"}, {"显示名", "人事"}, {"用户名", "admin"}, {"密码", "secret"},
                                          {"dbExpress连接", "HRDBX"}, {"ADO连接", "DSN=hr;PWD=geheim"},
                                          {"默认引擎", "dbExpress"}, {"可视", "是"}}));
    w.NewMethod();
    // A new row starts as BDE and visible.
    QCOMPARE(Answers->Asked.first().Values.value(QStringLiteral("默认引擎")).toString(), QStringLiteral("BDE"));
    QCOMPARE(Answers->Asked.first().Values.value(QStringLiteral("可视")).toString(), QStringLiteral("是"));
    // The password column has a star for each letter, six for "secret", while the one inside the
    // connection string always reads as eight, here for the six letters of "geheim".
    QCOMPARE(rows(w), QStringList{"HR|人事|admin|******|HRDBX|DSN=hr;PWD=********|dbExpress|是"});
    QCOMPARE(rows(*Second), rows(w));

    TTable t;
    // Database mappings are kept in the program folder's SysData, not in the mapped database as
    // table and field mappings are.
    t.SetDatabaseName(ProgramFile(QStringLiteral("SysData")));
    t.SetTableName(SDatabaseTable);
    t.Open();
    QVERIFY(t.Locate(QStringLiteral("A1"), {HR}));
    QVERIFY(t.FieldByName(QStringLiteral("A4"))->AsString() != QStringLiteral("secret"));
    // Scrambling is its own inverse: applied to the stored text it gives the typed password back.
    QCOMPARE(ScrambleText(t.FieldByName(QStringLiteral("A4"))->AsString()), QStringLiteral("secret"));
    // The stars belong to the list alone; the stored string is the one typed.
    QCOMPARE(t.FieldByName(QStringLiteral("A6"))->AsString(), QStringLiteral("DSN=hr;PWD=geheim"));
    // The engine is stored as a number: 2 for dbExpress, 1 for ADO.
    QCOMPARE(t.FieldByName(QStringLiteral("A7"))->AsInteger(), 2);
    t.Close();

    // The dialog shows the stored password plain in its masked input, and the
    // engine by name; switching to ADO stores its code.
    select(w, {"HR"});
    Answers->Expect(Editor, editorAnswer({{"默认引擎", "ADO"}}));
    w.PropertyMethod();
    QCOMPARE(Answers->Asked.last().Values.value(QStringLiteral("密码")).toString(), QStringLiteral("secret"));
    QCOMPARE(Answers->Asked.last().Values.value(QStringLiteral("默认引擎")).toString(), QStringLiteral("dbExpress"));
    // Only the engine was answered, so the password keeps its six stars; scrambling it a second
    // time on save would have changed it.
    QCOMPARE(rows(w), QStringList{"HR|人事|admin|******|HRDBX|DSN=hr;PWD=********|ADO|是"});
}

// Saves a picture of each level and of two dialogs. It checks only that the pictures were written,
// not how they look.
void TstMapMng::screenshots()
{
    AddDatabaseMapping(HR, QStringLiteral("人事"), QStringLiteral("admin"), QStringLiteral("secret"), 2, QStringLiteral("HRDBX"));
    addRow(STableTable, {"EMP*", "员工*", 1, 0});
    addRow(STableTable, {"DEPT.db", "部门", 0, 1});
    addFieldRow(QStringLiteral("EMP*"), QStringLiteral("NAME"), QStringLiteral("姓名"), 0);
    addFieldRow(QStringLiteral("EMP*"), QStringLiteral("SALARY"), QStringLiteral("工资"), 1);
    TFmMapMng& w = *First;
    w.resize(900, 360);
    w.show();
    w.RefreshMethod();
    const QString dir = QDir::cleanPath(QStringLiteral(QM_SCREENSHOT_DIR));
    QDir().mkpath(dir);
    QVERIFY(w.grab().save(dir + QStringLiteral("/mapmng-databases.png")));
    goTo(w, HR);
    QVERIFY(w.grab().save(dir + QStringLiteral("/mapmng-tables.png")));
    goTo(w, HR, QStringLiteral("EMPLOYEE.db"));
    QVERIFY(w.grab().save(dir + QStringLiteral("/mapmng-fields.png")));

    // The property dialog of a field mapping and of a database mapping, as the user sees them.
    const auto grabDialog = [&](const QString& name) {
        // With the scripted answers taken out, the real dialog opens and can be photographed.
        SetModalSeam(nullptr);
        bool grabbed = false;
        // Set before PropertyMethod, which blocks in the dialog's own event loop; the timer fires
        // inside that loop. Rejecting the dialog there is what lets PropertyMethod return.
        QTimer::singleShot(300, [&] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                grabbed = dialog->grab().save(dir + name);
                dialog->reject();
            }
        });
        w.PropertyMethod();
        // Put back before the check, since a failing QVERIFY leaves the lambda at once.
        SetModalSeam(Answers.get());
        QVERIFY(grabbed);
    };
    select(w, {"SALARY"});
    grabDialog(QStringLiteral("/mapmng-field-dialog.png"));
    // The database row is listed only at the root, so the tree goes back there first.
    goTo(w, QString());
    select(w, {"HR"});
    grabDialog(QStringLiteral("/mapmng-database-dialog.png"));
}

// Provides the main function with the application object that widgets need. The moc output is
// included below it because the Q_OBJECT class is declared in a source file, not a header.
QTEST_MAIN(TstMapMng)
#include "tst_mapmng.moc"
