/*
 * Drives TFmDBTree against two temporary databases, TREEA and TREEB, which initTestCase builds
 * with the same three tables. The tests run against those databases and one global option set, so
 * a table deleted or pasted in one test, or an option changed in it, is there for the tests that
 * run later. Each test makes its own trees, calls SetupTree first, moves by setting the current
 * item of TreeView, and then reads the selection, the history texts or the child nodes. The
 * helpers Db and UserTables find a database node and list its loaded tables.
 */
#include "desktop/schema/tree/DBTree.h"
#include "support/DbTestKit.h"
#include "core/common/db/TableCreation.h"
#include "platform/data/AliasRegistry.h"
#include "platform/data/Database.h"
#include "platform/data/Table.h"
#include "platform/base/ModalSeam.h"
#include "desktop/shell/BaseForm.h"
#include "desktop/shell/dialogset/DialogSet.h"
#include "core/common/settings/OptionSet.h"
#include "support/ScriptedAnswers.h"
#include "support/TestProgramFolder.h"
#include "desktop/common/ui/ListHelpers.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

// The tree frame over two local folders: loading on expansion, the history with its
// limit and its drop-downs, the remembered path, the root of open datasets, and a
// deletion that every open tree follows.
class TstDBTree : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    // Qt Test runs the slots in declaration order. This one compares the exact table list of
    // TREEA, so it has to run before pasteInsertsNodeEverywhere adds ORDERS1.db there.
    void tablesLoadOnFirstExpansion();
    void historyBackForwardUp();
    void historyKeepsBackLimit();
    void historyDropDownsRetraceTheWay();
    void lastPathIsRestored_data();
    // One data row stores the path of STAFF in TREEB, so this has to run before
    // deleteRemovesNodeFromEveryTree deletes that table.
    void lastPathIsRestored();
    void openDataSetsRootFollowsItsDataSets();
    void deleteRemovesNodeFromEveryTree();
    void deleteNonRootNodesKeepsDatabaseHistory();
    void pasteInsertsNodeEverywhere();
    void screenshot();

private:
    QTreeWidgetItem* Db(TFmDBTree& tree, const QString& name);
    QStringList UserTables(QTreeWidgetItem* db);
    TTestProgramFolder Folder;
    // Holds the TREEA and TREEB folders; QTemporaryDir removes them when the test object goes.
    QTemporaryDir Dir;
    // Owns the object behind the global OptionSet pointer, so it has to live as long as trees are
    // used.
    std::unique_ptr<TOptionSet> Options;
};

// A failed QVERIFY here makes Qt Test skip the test functions, which could not work without the
// folder and the databases.
void TstDBTree::initTestCase()
{
    QVERIFY(Folder.IsValid());
    Options = std::make_unique<TOptionSet>(ConfigFileName());
    OptionSet = Options.get();
    OptionSet->WriteInteger(QStringLiteral("DB"), QStringLiteral("Style"), 0);
    // A small limit, so that a handful of moves is enough to push entries out of the history.
    OptionSet->WriteInteger(QStringLiteral("Gen"), QStringLiteral("BackLimit"), 3);
    // Both databases get the same table names, so a test has to name the database as well to find
    // a table node.
    for (const char* name : {"TREEA", "TREEB"}) {
        QDir(Dir.path()).mkdir(QString::fromLatin1(name));
        TAliasRegistry().AddStandardAlias(QString::fromLatin1(name), Dir.filePath(QString::fromLatin1(name)));
        for (const char* table : {"DEPT", "ORDERS", "STAFF"}) {
            TTable t;
            t.SetDatabaseName(QString::fromLatin1(name));
            t.SetTableName(QString::fromLatin1(table));
            CreateTableFromSpec(&t, QStringLiteral("ID,NAME|3,1|,20|1,0| |ID|0"), true);
        }
    }
    // Shown only in the mapped modes.
    AddDatabaseMapping(QStringLiteral("TREEB"), QStringLiteral("乙库"), QString(), QString());
}

// An empty table name asks for the database node itself. The name is the alias even in a mapped
// style: TREEB finds the node shown as 乙库. The result is null when there is no such node.
QTreeWidgetItem* TstDBTree::Db(TFmDBTree& tree, const QString& name)
{
    return tree.FindTableNode(name, QString(), false);
}

// The table nodes without the system tables connecting made.
QStringList TstDBTree::UserTables(QTreeWidgetItem* db)
{
    // The placeholder of a database that was not expanded has an empty text and passes the filter,
    // so an unloaded node gives one empty name rather than an empty list.
    QStringList names;
    for (int i = 0; i < db->childCount(); ++i)
        if (!db->child(i)->text(0).startsWith(QStringLiteral("QM__")))
            names << db->child(i)->text(0);
    return names;
}

void TstDBTree::tablesLoadOnFirstExpansion()
{
    TFmDBTree tree;
    tree.SetupTree(false, false, {}, {});
    QTreeWidgetItem* a = Db(tree, QStringLiteral("TREEA"));
    QVERIFY(a);
    // Before the first expansion the database holds a single child without text. It stands in for
    // the tables, which are read later.
    QCOMPARE(a->childCount(), 1);
    QVERIFY(a->child(0)->text(0).isEmpty());
    a->setExpanded(true);
    // The comparison covers the order too, and it would fail on a placeholder left behind, which
    // would show up as an empty name.
    QCOMPARE(UserTables(a), (QStringList{"DEPT.db", "ORDERS.db", "STAFF.db"}));
    tree.TreeView->setCurrentItem(tree.FindTableNode(QStringLiteral("TREEA"), QStringLiteral("ORDERS.db"), false));
    QVERIFY(tree.IsTableSelected());
    QCOMPARE(tree.GetSelectedDatabaseName(), QStringLiteral("TREEA"));
    QCOMPARE(tree.GetSelectedTableName(), QStringLiteral("ORDERS.db"));
}

void TstDBTree::historyBackForwardUp()
{
    TFmDBTree tree;
    QStringList changes;
    // The callback gets null when nothing is selected, hence the guard. It records the text of
    // each node the tree reports, and the end of the test reads the last one.
    tree.SetupTree(false, false, [&](QTreeWidget*, QTreeWidgetItem* n) { changes << (n ? n->text(0) : QString()); }, {});
    QTreeWidgetItem* a = Db(tree, QStringLiteral("TREEA"));
    QTreeWidgetItem* b = Db(tree, QStringLiteral("TREEB"));
    a->setExpanded(true);
    QTreeWidgetItem* dept = tree.FindTableNode(QStringLiteral("TREEA"), QStringLiteral("DEPT.db"), false);
    QCOMPARE(tree.TreeView->currentItem(), a);   // the first database, selected by set-up
    tree.TreeView->setCurrentItem(dept);         // from TREEA to DEPT
    tree.TreeView->setCurrentItem(b);            // to TREEB
    // The current node is a top-level one, so this call must neither move nor add to the history
    // checked two lines below.
    tree.PriorLevelMethod();                     // TREEB has no parent: nothing
    QVERIFY(!tree.GetPriorLevelMethodEnabled());
    // The texts run from the oldest entry to the newest: the set-up selection TREEA was left
    // first, then DEPT.
    QCOMPARE(tree.BackHistoryTexts(), (QStringList{"TREEA", "DEPT.db"}));
    // Going back takes DEPT off the back history and puts the node being left, TREEB, on the
    // forward history.
    tree.PriorMethod();
    QCOMPARE(tree.TreeView->currentItem(), dept);
    QCOMPARE(tree.ForwardHistoryTexts(), QStringList{"TREEB"});
    // DEPT goes back on the back history, and the forward history with TREEB is emptied, as with a
    // click on TREEA.
    tree.PriorLevelMethod();                     // up to TREEA: a normal move
    QCOMPARE(tree.TreeView->currentItem(), a);
    QVERIFY(tree.ForwardHistoryTexts().isEmpty());
    // Back to DEPT and forward again, so the test ends on TREEA, with the callback told of that
    // last move too.
    tree.PriorMethod();
    tree.NextMethod();
    QCOMPARE(tree.TreeView->currentItem(), a);
    QCOMPARE(changes.last(), QStringLiteral("TREEA"));
}

void TstDBTree::historyKeepsBackLimit()
{
    TFmDBTree tree;
    tree.SetupTree(false, false, {}, {});
    QTreeWidgetItem* a = Db(tree, QStringLiteral("TREEA"));
    a->setExpanded(true);
    const auto table = [&](const char* name) { return tree.FindTableNode(QStringLiteral("TREEA"), QString::fromLatin1(name), false); };
    // The first item is already current after set-up, so it is no move. The other five leave
    // TREEA, DEPT, ORDERS, STAFF and TREEA in turn; with a limit of 3 the oldest two drop out and
    // ORDERS, STAFF, TREEA remain.
    for (QTreeWidgetItem* n : {a, table("DEPT.db"), table("ORDERS.db"), table("STAFF.db"), a, table("DEPT.db")})
        tree.TreeView->setCurrentItem(n);
    QCOMPARE(tree.BackHistoryTexts(), (QStringList{"ORDERS.db", "STAFF.db", "TREEA"}));
}

// Five moves TREEA > DEPT > ORDERS > STAFF > TREEB > TREEA, then the third item of
// the back drop-down: the way back and forth stays the way it was walked.
void TstDBTree::historyDropDownsRetraceTheWay()
{
    TFmDBTree tree;
    tree.SetupTree(false, false, {}, {});
    QTreeWidgetItem* a = Db(tree, QStringLiteral("TREEA"));
    a->setExpanded(true);
    // The limit of 3 would cut the five moves short, so it is raised while they are made and put
    // back afterwards for the later tests.
    OptionSet->WriteInteger(QStringLiteral("Gen"), QStringLiteral("BackLimit"), 10);
    const auto table = [&](const char* name) { return tree.FindTableNode(QStringLiteral("TREEA"), QString::fromLatin1(name), false); };
    for (QTreeWidgetItem* n : {table("DEPT.db"), table("ORDERS.db"), table("STAFF.db"), Db(tree, QStringLiteral("TREEB")), a})
        tree.TreeView->setCurrentItem(n);
    OptionSet->WriteInteger(QStringLiteral("Gen"), QStringLiteral("BackLimit"), 3);
    // Lowering the limit does not shorten a history that is already there: all five entries are
    // still listed.
    QCOMPARE(tree.BackHistoryTexts(), (QStringList{"TREEA", "DEPT.db", "ORDERS.db", "STAFF.db", "TREEB"}));

    QMenu back, forward;
    // An item from an earlier opening of the menu. It must be gone after BackMenuPopup, which
    // fills the menu anew.
    back.addAction(QStringLiteral("old item"));
    tree.BackMenuPopup(&back);
    QStringList items;
    for (QAction* item : back.actions())
        items << item->text();
    // The menu shows the newest entry first, the reverse of BackHistoryTexts.
    QCOMPARE(items, (QStringList{"TREEB", "STAFF.db", "ORDERS.db", "DEPT.db", "TREEA"}));
    // Index 2 is ORDERS. The jump passes TREEB and STAFF, so the forward history becomes the node
    // left, TREEA, then TREEB, then STAFF. Its last entry is the next one forward.
    back.actions().at(2)->trigger();
    QCOMPARE(tree.TreeView->currentItem()->text(0), QStringLiteral("ORDERS.db"));
    QCOMPARE(tree.BackHistoryTexts(), (QStringList{"TREEA", "DEPT.db"}));
    QCOMPARE(tree.ForwardHistoryTexts(), (QStringList{"TREEA", "TREEB", "STAFF.db"}));

    QStringList walked;
    // Stepping forward one at a time has to visit the nodes the jump passed over, in the order
    // they were first walked. The loop ends when the forward history is used up.
    while (tree.GetNextMethodEnabled()) {
        tree.NextMethod();
        walked << tree.TreeView->currentItem()->text(0);
    }
    QCOMPARE(walked, (QStringList{"STAFF.db", "TREEB", "TREEA"}));

    // The forward drop-down mirrors it: back to DEPT, then jump forward two at once.
    tree.GoBack(1);
    tree.PriorMethod();
    QCOMPARE(tree.ForwardHistoryTexts(), (QStringList{"TREEA", "DEPT.db"}));
    tree.ForwardMenuPopup(&forward);
    QCOMPARE(forward.actions().size(), 2);
    // The nearest node forward comes first in the menu, although it is the last of
    // ForwardHistoryTexts.
    QCOMPARE(forward.actions().at(0)->text(), QStringLiteral("DEPT.db"));
    forward.actions().at(1)->trigger();
    QCOMPARE(tree.TreeView->currentItem()->text(0), QStringLiteral("TREEA"));
    QVERIFY(tree.ForwardHistoryTexts().isEmpty());
    // The jump went over DEPT, yet one step back lands on it: a jump files the nodes it passes in
    // the other history instead of losing them.
    tree.PriorMethod();
    QCOMPARE(tree.TreeView->currentItem()->text(0), QStringLiteral("DEPT.db"));
}

void TstDBTree::lastPathIsRestored_data()
{
    QTest::addColumn<int>("defaultPath");
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("database");  // where the first tree selects ORDERS.db
    QTest::addColumn<QString>("saved");     // the path it leaves
    QTest::addColumn<QString>("stored");    // set instead, when not empty
    QTest::addColumn<QString>("selected");  // the path the second tree selects
    QTest::newRow("table") << 1 << 0 << "TREEA" << "TREEA\\ORDERS.db" << "" << "TREEA\\ORDERS.db";
    // The path is still saved with the option off, but RestoreLastPath does not use it, and the
    // set-up selection, the first database, stays.
    QTest::newRow("option off") << 0 << 0 << "TREEA" << "TREEA\\ORDERS.db" << "" << "TREEA";
    // In this style a saved path carries the mapped name of the database, while TREEA, which has
    // no mapping, keeps its alias.
    QTest::newRow("shown name") << 1 << 2 << "TREEB" << "乙库\\ORDERS.db" << "" << "乙库\\ORDERS.db";
    // A stored path may also carry the alias, and the case of the table name does not matter:
    // TREEB\staff.DB selects the node shown as 乙库\STAFF.db.
    QTest::newRow("physical name, shown mapped") << 1 << 2 << "TREEA" << "TREEA\\ORDERS.db" << "TREEB\\staff.DB" << "乙库\\STAFF.db";
    QTest::newRow("database only") << 1 << 2 << "TREEA" << "TREEA\\ORDERS.db" << "乙库" << "乙库";
    // The database exists but the table does not, so nothing of the path is selected, not even
    // TREEB, and the set-up selection remains.
    QTest::newRow("gone") << 1 << 0 << "TREEA" << "TREEA\\ORDERS.db" << "TREEB\\NOSUCH.db" << "TREEA";
}

void TstDBTree::lastPathIsRestored()
{
    QFETCH(int, defaultPath);
    QFETCH(int, style);
    QFETCH(QString, database);
    QFETCH(QString, saved);
    QFETCH(QString, stored);
    QFETCH(QString, selected);
    TDialogSet dialogs;
    // SaveLastPath and RestoreLastPath reach LastTreePath through this global pointer. It points
    // to a local here, so it is cleared before the function ends.
    DialogSet = &dialogs;
    OptionSet->WriteInteger(QStringLiteral("Gen"), QStringLiteral("DefaultPath"), defaultPath);
    OptionSet->WriteInteger(QStringLiteral("DB"), QStringLiteral("Style"), style);
    {
        // The first tree lives only in this block. The second one therefore gets the path from
        // DialogSet alone, as in a later session.
        TFmDBTree first;
        first.SetupTree(false, false, {}, {});
        // Table nodes exist only after expansion, so without this FindTableNode would have no
        // ORDERS.db to select.
        Db(first, database)->setExpanded(true);
        first.TreeView->setCurrentItem(first.FindTableNode(database, QStringLiteral("ORDERS.db"), false));
        first.SaveLastPath();
    }
    QCOMPARE(dialogs.LastTreePath, saved);
    // The rows with a stored path check only the reading side. It replaces what the first tree has
    // just saved.
    if (!stored.isEmpty())
        dialogs.LastTreePath = stored;
    TFmDBTree second;
    second.SetupTree(false, false, {}, {});
    second.RestoreLastPath();
    QCOMPARE(NodePath(second.TreeView->currentItem()), selected);
    DialogSet = nullptr;
    // The other tests look for TREEA and TREEB under their aliases, so the style goes back to the
    // value from initTestCase.
    OptionSet->WriteInteger(QStringLiteral("DB"), QStringLiteral("Style"), 0);
}

void TstDBTree::openDataSetsRootFollowsItsDataSets()
{
    TFmBaseForm browser;
    browser.setWindowTitle(QStringLiteral("数据浏览 - [DEPT]"));
    auto* dept = new TTable(&browser);
    dept->SetDatabaseName(QStringLiteral("TREEA"));
    dept->SetTableName(QStringLiteral("DEPT"));
    dept->Open();
    // Never opened, so it must not get a node: the root has one child below, not two.
    auto* closed = new TTable(&browser);
    closed->SetDatabaseName(QStringLiteral("TREEA"));
    closed->SetTableName(QStringLiteral("STAFF"));

    TFmDBTree tree;
    tree.SetupTree(true, false, {}, {});
    QTreeWidgetItem* root = tree.TreeView->topLevelItem(0);
    QCOMPARE(root->text(0), QStringLiteral("当前"));
    QCOMPARE(root->childCount(), 1);
    // With open datasets present, set-up selects the first of them rather than the first database.
    QCOMPARE(tree.TreeView->currentItem(), root->child(0));
    // The node of a dataset shows the title of the window that owns it.
    QCOMPARE(root->child(0)->text(0), QStringLiteral("数据浏览 - [DEPT]"));
    QVERIFY(tree.IsOpenDataSetSelected());
    QVERIFY(tree.IsDataSetSelected());
    // A dataset node does not count as a table, although this dataset is a TTable, and it gives no
    // database name either.
    QVERIFY(!tree.IsTableSelected());
    QCOMPARE(tree.GetSelectedDatabaseName(), QString());
    // For a node of an open dataset the dataset itself comes back and nothing new is opened, so no
    // owner is needed.
    QCOMPARE(tree.OpenSelectedDataSet(nullptr), dept);
    QVERIFY(Db(tree, QStringLiteral("TREEA")));  // the databases follow the root

    // These moves leave the dataset node, the root, and the dataset node again, so the back
    // history holds only nodes that are about to go. The selection ends on TREEB, which has to
    // survive.
    tree.TreeView->setCurrentItem(root);
    QVERIFY(!tree.IsDatabaseSelected());
    tree.TreeView->setCurrentItem(root->child(0));
    tree.TreeView->setCurrentItem(Db(tree, QStringLiteral("TREEB")));
    // Deleting the dataset must remove its node at once. The root has no children left and goes as
    // well, so TREEA becomes the first top-level node.
    delete dept;  // the window freed its dataset: the node and the empty root go
    QCOMPARE(tree.TreeView->topLevelItem(0)->text(0), QStringLiteral("TREEA"));
    QCOMPARE(tree.TreeView->currentItem()->text(0), QStringLiteral("TREEB"));
    QVERIFY(tree.BackHistoryTexts().isEmpty());  // every entry was a node that went

    // A table selected in the tree opens as a new dataset of the caller's.
    Db(tree, QStringLiteral("TREEA"))->setExpanded(true);
    tree.TreeView->setCurrentItem(tree.FindTableNode(QStringLiteral("TREEA"), QStringLiteral("STAFF.db"), false));
    // The new dataset becomes a child of this object and is freed with it.
    QObject owner;
    TDataSet* opened = tree.OpenSelectedDataSet(&owner);
    QVERIFY(opened && opened->Active() && opened->parent() == &owner);

    TFmDBTree physical;
    // With the second argument true the root carries another caption, 全部 instead of 当前.
    physical.SetupTree(true, true, {}, {});
    QCOMPARE(physical.TreeView->topLevelItem(0)->text(0), QStringLiteral("全部"));
}

void TstDBTree::deleteRemovesNodeFromEveryTree()
{
    TFmDBTree one, two, other;
    // The other two trees keep the same default Tag. A deletion is passed on only among trees with
    // equal tags, so this one keeps its node.
    other.Tag = 1;
    for (TFmDBTree* t : {&one, &two, &other}) {
        t->SetupTree(false, false, {}, {});
        Db(*t, QStringLiteral("TREEB"))->setExpanded(true);
    }
    // Selecting STAFF and leaving it puts it in the back history of the second tree, where the
    // deletion has to remove it as well.
    two.TreeView->setCurrentItem(two.FindTableNode(QStringLiteral("TREEB"), QStringLiteral("STAFF.db"), false));
    two.TreeView->setCurrentItem(Db(two, QStringLiteral("TREEB")));
    one.TreeView->setCurrentItem(one.FindTableNode(QStringLiteral("TREEB"), QStringLiteral("STAFF.db"), false));
    TScriptedAnswers answers;
    // The question comes up inside DeleteMethod, so its answer has to be queued before the call.
    answers.ExpectYes();
    one.DeleteMethod();
    QVERIFY(!one.FindTableNode(QStringLiteral("TREEB"), QStringLiteral("STAFF.db"), false));
    QVERIFY(!two.FindTableNode(QStringLiteral("TREEB"), QStringLiteral("STAFF.db"), false));
    QVERIFY(!two.BackHistoryTexts().contains(QStringLiteral("STAFF.db")));
    // The tree the table was deleted in does not count the deleted node as left.
    QVERIFY(!one.BackHistoryTexts().contains(QStringLiteral("STAFF.db")));
    // The node is still shown although the table is gone from disk, as the check below proves.
    QVERIFY(other.FindTableNode(QStringLiteral("TREEB"), QStringLiteral("STAFF.db"), false));
    // A fresh table object asks the database itself, so the test does not rest on what the trees
    // show.
    TTable t;
    t.SetDatabaseName(QStringLiteral("TREEB"));
    t.SetTableName(QStringLiteral("STAFF"));
    QVERIFY(!t.Exists());
}

void TstDBTree::deleteNonRootNodesKeepsDatabaseHistory()
{
    TFmDBTree tree;
    tree.SetupTree(false, false, {}, {});
    QTreeWidgetItem* a = Db(tree, QStringLiteral("TREEA"));
    a->setExpanded(true);
    // The moves leave TREEA, TREEB and DEPT, which makes three history entries, with STAFF
    // selected at the end.
    tree.TreeView->setCurrentItem(Db(tree, QStringLiteral("TREEB")));
    tree.TreeView->setCurrentItem(tree.FindTableNode(QStringLiteral("TREEA"), QStringLiteral("DEPT.db"), false));
    tree.TreeView->setCurrentItem(tree.FindTableNode(QStringLiteral("TREEA"), QStringLiteral("STAFF.db"), false));
    tree.DeleteNonRootNodes();
    // Not even a placeholder is put back.
    QCOMPARE(a->childCount(), 0);
    // Only the entry for the deleted DEPT node goes. The database nodes survive, and the selected
    // STAFF, deleted too, is not filed as a node that was left.
    QCOMPARE(tree.BackHistoryTexts(), (QStringList{"TREEA", "TREEB"}));
    // The selected node was deleted, so the selection has to move to a top-level node.
    QVERIFY(tree.TreeView->currentItem() && !tree.TreeView->currentItem()->parent());
    tree.PriorMethod();
    QCOMPARE(tree.TreeView->currentItem()->text(0), QStringLiteral("TREEB"));
}

void TstDBTree::pasteInsertsNodeEverywhere()
{
    TFmDBTree one, two;
    for (TFmDBTree* t : {&one, &two}) {
        t->SetupTree(false, false, {}, {});
        Db(*t, QStringLiteral("TREEA"))->setExpanded(true);
    }
    one.TreeView->setCurrentItem(one.FindTableNode(QStringLiteral("TREEA"), QStringLiteral("ORDERS.db"), false));
    one.CopyMethod();
    // The clipboard carries database and table name as plain text, split by a bar. Pasting reads
    // it back, so other text can enable or disable the command.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("TREEA|ORDERS.db"));
    QVERIFY(one.GetPasteMethodEnabled());
    // ORDERS.db is taken in the target database, so the copy becomes ORDERS1.db and is selected.
    one.PasteMethod();
    QCOMPARE(one.GetSelectedTableName(), QStringLiteral("ORDERS1.db"));
    // The second tree gets the node without a reload, at its sorted place between ORDERS.db and
    // STAFF.db.
    QCOMPARE(UserTables(Db(two, QStringLiteral("TREEA"))), (QStringList{"DEPT.db", "ORDERS.db", "ORDERS1.db", "STAFF.db"}));
    // Well-formed text, but the database is unknown, so pasting must be disabled.
    QGuiApplication::clipboard()->setText(QStringLiteral("NOSUCHDB|ORDERS.db"));
    QVERIFY(!one.GetPasteMethodEnabled());
}

void TstDBTree::screenshot()
{
    TFmBaseForm host;
    host.setWindowTitle(QStringLiteral("数据库"));
    auto* tree = new TFmDBTree(&host);
    tree->setGeometry(0, 0, 260, 320);
    host.resize(260, 320);
    tree->SetupTree(false, false, {}, {});
    Db(*tree, QStringLiteral("TREEA"))->setExpanded(true);
    tree->TreeView->setCurrentItem(tree->FindTableNode(QStringLiteral("TREEA"), QStringLiteral("DEPT.db"), false));
    host.show();
    // Lets the event loop run, so that the window is laid out and painted before it is grabbed.
    QTest::qWait(50);
    // Pictures are written only when this variable is set. The checks run either way.
    const QString out = qEnvironmentVariable("QM_SCREENSHOT_DIR");
    if (!out.isEmpty())
        host.grab().save(out + QStringLiteral("/dbtree.png"));
    // Selecting a node in a tree that sits in a form appends the text of that node to the form's
    // title.
    QCOMPARE(host.windowTitle(), QStringLiteral("数据库 - [DEPT.db]"));

    // The open datasets above the databases, and the back drop-down after a few moves.
    auto* open = new TTable(&host);
    open->SetDatabaseName(QStringLiteral("TREEB"));
    open->SetTableName(QStringLiteral("ORDERS"));
    open->Open();
    // Setting up the same tree again starts a new history: the moves made before this call are not
    // in the drop-down counted at the end.
    tree->SetupTree(true, false, {}, {});
    Db(*tree, QStringLiteral("TREEB"))->setExpanded(true);
    tree->TreeView->setCurrentItem(Db(*tree, QStringLiteral("TREEA")));
    tree->TreeView->setCurrentItem(tree->FindTableNode(QStringLiteral("TREEB"), QStringLiteral("STAFF.db"), false));
    QMenu back;
    tree->BackMenuPopup(&back);
    // The menu is grabbed without being shown on screen, so it has to be given its full size
    // first.
    back.adjustSize();
    QTest::qWait(50);
    if (!out.isEmpty()) {
        host.grab().save(out + QStringLiteral("/dbtree-open.png"));
        back.grab().save(out + QStringLiteral("/dbtree-back.png"));
    }
    // One entry is the node set-up selected, the other is TREEA. Expanding a database is no move
    // and adds nothing.
    QCOMPARE(back.actions().size(), 2);
}

// The macro makes a QApplication, which the widgets and the clipboard need. The moc file is
// included because the class with Q_OBJECT is defined in this source file.
QTEST_MAIN(TstDBTree)
#include "tst_dbtree.moc"
