/*
 * Drives the database tree through its public calls against real tables and checks node texts,
 * selection, history lists and clipboard. initTestCase first builds two databases, TREEA and
 * TREEB, with the same three tables; Qt Test then runs the other slots in the order they are
 * declared. Each test makes its own trees, but the tables on disk are shared, so a deletion or
 * paste stays visible to later tests. The exact table lists expected for TREEA therefore depend on
 * the deletion happening in TREEB and on the paste coming after the loading test.
 */
#include "schema/tree/DBTree.h"
#include "common/db/TableCreation.h"
#include "platform/data/AliasRegistry.h"
#include "platform/data/Database.h"
#include "platform/data/Table.h"
#include "platform/ui/ModalSeam.h"
#include "shell/BaseForm.h"
#include "shell/settings/OptionSet.h"
#include "support/ScriptedAnswers.h"
#include "support/TestProgramFolder.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

// The tree frame over two local folders: loading on expansion, the history with its
// limit, and a deletion that every open tree follows.
class TstDBTree : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void tablesLoadOnFirstExpansion();
    void historyBackForwardUp();
    void historyKeepsBackLimit();
    void deleteRemovesNodeFromEveryTree();
    void pasteInsertsNodeEverywhere();
    void screenshot();

private:
    QTreeWidgetItem* Db(TFmDBTree& tree, const QString& name);
    QStringList UserTables(QTreeWidgetItem* db);
    TTestProgramFolder Folder;
    QTemporaryDir Dir;
    // Owns what the global OptionSet points to. Being declared last it is destroyed first, while
    // both folders still exist.
    std::unique_ptr<TOptionSet> Options;
};

void TstDBTree::initTestCase()
{
    QVERIFY(Folder.IsValid());
    Options = std::make_unique<TOptionSet>(ConfigFileName());
    OptionSet = Options.get();
    OptionSet->WriteInteger(QStringLiteral("DB"), QStringLiteral("Style"), 0);
    // historyKeepsBackLimit counts on this 3: its expected list has exactly three entries.
    OptionSet->WriteInteger(QStringLiteral("Gen"), QStringLiteral("BackLimit"), 3);
    for (const char* name : {"TREEA", "TREEB"}) {
        QDir(Dir.path()).mkdir(QString::fromLatin1(name));
        TAliasRegistry().AddStandardAlias(QString::fromLatin1(name), Dir.filePath(QString::fromLatin1(name)));
        for (const char* table : {"DEPT", "ORDERS", "STAFF"}) {
            TTable t;
            t.SetDatabaseName(QString::fromLatin1(name));
            // The name is given without extension here, while the tree shows and finds the table
            // as DEPT.db.
            t.SetTableName(QString::fromLatin1(table));
            CreateTableFromSpec(&t, QStringLiteral("ID,NAME|3,1|,20|1,0| |ID|0"), true);
        }
    }
}

QTreeWidgetItem* TstDBTree::Db(TFmDBTree& tree, const QString& name)
{
    // An empty table name asks for the database node itself.
    return tree.FindTableNode(name, QString(), false);
}

// The table nodes without the system tables connecting made.
QStringList TstDBTree::UserTables(QTreeWidgetItem* db)
{
    // Names keep the order of the nodes, so comparing the list checks sorting too. A database not
    // yet expanded would give one empty string, from its placeholder child.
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
    // Before the first expansion the only child is a blank placeholder, which lets the node be
    // expanded at all.
    QCOMPARE(a->childCount(), 1);
    QVERIFY(a->child(0)->text(0).isEmpty());
    a->setExpanded(true);
    // Compared with no event loop in between, so loading has to finish inside setExpanded.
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
    // The callback can get a null node, recorded as an empty string.
    tree.SetupTree(false, false, [&](QTreeWidget*, QTreeWidgetItem* n) { changes << (n ? n->text(0) : QString()); }, {});
    QTreeWidgetItem* a = Db(tree, QStringLiteral("TREEA"));
    QTreeWidgetItem* b = Db(tree, QStringLiteral("TREEB"));
    a->setExpanded(true);
    QTreeWidgetItem* dept = tree.FindTableNode(QStringLiteral("TREEA"), QStringLiteral("DEPT.db"), false);
    QCOMPARE(tree.TreeView->currentItem(), a);   // the first database, selected by set-up
    tree.TreeView->setCurrentItem(dept);         // from TREEA to DEPT
    tree.TreeView->setCurrentItem(b);            // to TREEB
    tree.PriorLevelMethod();                     // TREEB has no parent: nothing
    QVERIFY(!tree.GetPriorLevelMethodEnabled());
    // Oldest entry first. The refused move up must have left this list as it was.
    QCOMPARE(tree.BackHistoryTexts(), (QStringList{"TREEA", "DEPT.db"}));
    tree.PriorMethod();
    QCOMPARE(tree.TreeView->currentItem(), dept);
    QCOMPARE(tree.ForwardHistoryTexts(), QStringList{"TREEB"});
    tree.PriorLevelMethod();                     // up to TREEA: a normal move
    QCOMPARE(tree.TreeView->currentItem(), a);
    // Moving up is a new move, so it drops TREEB from the forward list, unlike PriorMethod, which
    // had put it there.
    QVERIFY(tree.ForwardHistoryTexts().isEmpty());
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
    for (QTreeWidgetItem* n : {a, table("DEPT.db"), table("ORDERS.db"), table("STAFF.db"), a, table("DEPT.db")})
        tree.TreeView->setCurrentItem(n);
    // TREEA is current from set-up, so choosing it first is no move. The five real moves leave
    // TREEA, DEPT, ORDERS, STAFF and TREEA behind in turn; with a limit of 3 the two oldest fall
    // out.
    QCOMPARE(tree.BackHistoryTexts(), (QStringList{"ORDERS.db", "STAFF.db", "TREEA"}));
}

void TstDBTree::deleteRemovesNodeFromEveryTree()
{
    TFmDBTree one, two, other;
    // This tree differs from the other two by its Tag and is expected to keep its STAFF.db node
    // after the deletion.
    other.Tag = 1;
    for (TFmDBTree* t : {&one, &two, &other}) {
        t->SetupTree(false, false, {}, {});
        Db(*t, QStringLiteral("TREEB"))->setExpanded(true);
    }
    // Visiting STAFF.db and leaving it puts it in the back history of the second tree, so the
    // check below can show that history entries go along with the node.
    two.TreeView->setCurrentItem(two.FindTableNode(QStringLiteral("TREEB"), QStringLiteral("STAFF.db"), false));
    two.TreeView->setCurrentItem(Db(two, QStringLiteral("TREEB")));
    one.TreeView->setCurrentItem(one.FindTableNode(QStringLiteral("TREEB"), QStringLiteral("STAFF.db"), false));
    TScriptedAnswers answers;
    // The yes must be queued before DeleteMethod asks its question, as nobody is there to answer
    // it.
    answers.ExpectYes();
    one.DeleteMethod();
    QVERIFY(!one.FindTableNode(QStringLiteral("TREEB"), QStringLiteral("STAFF.db"), false));
    QVERIFY(!two.FindTableNode(QStringLiteral("TREEB"), QStringLiteral("STAFF.db"), false));
    QVERIFY(!two.BackHistoryTexts().contains(QStringLiteral("STAFF.db")));
    QVERIFY(other.FindTableNode(QStringLiteral("TREEB"), QStringLiteral("STAFF.db"), false));
    // The table itself must be gone from the database, not just its nodes.
    TTable t;
    t.SetDatabaseName(QStringLiteral("TREEB"));
    t.SetTableName(QStringLiteral("STAFF"));
    QVERIFY(!t.Exists());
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
    // The clipboard carries database and table as plain text, parted by a bar.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("TREEA|ORDERS.db"));
    QVERIFY(one.GetPasteMethodEnabled());
    one.PasteMethod();
    // Pasting into the database the table came from needs a new name, so ORDERS becomes ORDERS1,
    // and the copy is selected.
    QCOMPARE(one.GetSelectedTableName(), QStringLiteral("ORDERS1.db"));
    // The second tree took no part in the paste, yet shows the new node at its sorted place.
    QCOMPARE(UserTables(Db(two, QStringLiteral("TREEA"))), (QStringList{"DEPT.db", "ORDERS.db", "ORDERS1.db", "STAFF.db"}));
    // Text of the right form is not enough: the database it names must be known for pasting to be
    // enabled.
    QGuiApplication::clipboard()->setText(QStringLiteral("NOSUCHDB|ORDERS.db"));
    QVERIFY(!one.GetPasteMethodEnabled());
}

void TstDBTree::screenshot()
{
    TFmBaseForm host;
    host.setWindowTitle(QStringLiteral("数据库"));
    // The host owns the frame and deletes it when it goes out of scope.
    auto* tree = new TFmDBTree(&host);
    tree->setGeometry(0, 0, 260, 320);
    host.resize(260, 320);
    tree->SetupTree(false, false, {}, {});
    Db(*tree, QStringLiteral("TREEA"))->setExpanded(true);
    tree->TreeView->setCurrentItem(tree->FindTableNode(QStringLiteral("TREEA"), QStringLiteral("DEPT.db"), false));
    host.show();
    // Lets the event loop show and paint the window before it is grabbed.
    QTest::qWait(50);
    // The picture is optional; the title check below runs with or without the variable.
    const QString out = qEnvironmentVariable("QM_SCREENSHOT_DIR");
    if (!out.isEmpty())
        host.grab().save(out + QStringLiteral("/dbtree.png"));
    // Selecting a node adds its text in brackets to the title the host was given.
    QCOMPARE(host.windowTitle(), QStringLiteral("数据库 - [DEPT.db]"));
}

QTEST_MAIN(TstDBTree)
#include "tst_dbtree.moc"
