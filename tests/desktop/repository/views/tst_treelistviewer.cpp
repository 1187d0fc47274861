/*
 * Opens several tree-list windows at once, changes rows or folder nodes in one and checks what the
 * others show. The probe window puts each insertion and deletion between the begin and end calls
 * of its base class and sends captions, images and data on with PropagateRename. Rows() and
 * Children() turn a window's list and tree into strings, so that windows can be compared directly.
 * Two database aliases and a second window class tell the role of the selection from that of the
 * kind. initTestCase runs first and installs the tree, the options and the aliases on which the
 * windows are built.
 */
#include "desktop/repository/views/CustomView.h"
#include "desktop/repository/views/TreeListViewer.h"
#include "desktop/common/ui/ListView.h"
#include "platform/data/AliasRegistry.h"
#include "desktop/schema/tree/DBTree.h"
#include "desktop/shell/CommandTable.h"
#include "desktop/shell/Main.h"
#include "core/common/settings/OptionSet.h"
#include "support/TestProgramFolder.h"

#include <QDir>
#include <QMdiArea>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

// Tree-list windows of one kind mirror each other's new, renamed and deleted rows and
// folder nodes; windows of another kind or with another selection are left alone.
class TFmProbeViewer : public TFmTreeListViewer {
    Q_OBJECT
public:
    // The handler runs in the constructor body, when FmDBTree1 is already initialised; called from
    // the base class's constructor it would find that member unset.
    explicit TFmProbeViewer(QWidget* parent = nullptr) : TFmTreeListViewer(parent) { RunCreateHandler(); }

    // Needs InstallDBTree to have run before the window is made: for a tree of another class the
    // cast gives null, and FormCreate uses the pointer without asking.
    TFmDBTree* const FmDBTree1 = dynamic_cast<TFmDBTree*>(DatabaseTree);

    int Deleted = 0;

    Q_INVOKABLE void FormCreate()
    {
        TFmTreeListViewer::FormCreate();
        FmDBTree1->Tag = 1;
        FmDBTree1->SetupTree(false, false, {}, {});
        ListView->setHeaderLabels({QStringLiteral("名称"), QStringLiteral("说明"), QStringLiteral("类型")});
    }

    QTreeWidgetItem* DatabaseNode(const QString& name) const { return FmDBTree1->FindTableNode(name, QString(), false); }
    void Show(const QString& database)
    {
        QTreeWidgetItem* node = DatabaseNode(database);
        // Expanded as well as selected: Children() reads the nodes below it, and GetDatabaseName()
        // follows the current node.
        node->setExpanded(true);
        TreeView->setCurrentItem(node);
    }
    // A new row, added the way descendants add one.
    QTreeWidgetItem* AddRow(const QStringList& cells, int image, int data, bool folder = false)
    {
        // The row is still empty when the bracket closes, so the peers can mirror no more than an
        // empty row at that point. PropagateRename with an empty old caption then matches that row
        // and brings over text, image and data; it has to come last, once the item is filled.
        BeginInsertSync(folder);
        auto* item = new QTreeWidgetItem(ListView);
        EndInsertSync();
        for (int c = 0; c < cells.size(); ++c)
            item->setText(c, cells[c]);
        FmCustomView1->SetItemImage(item, image);
        item->setData(0, TFmCustomView::DataRole, data);
        PropagateRename(QString(), item, folder);
        return item;
    }
    void RenameRow(QTreeWidgetItem* item, const QString& caption, const QString& note, bool folder = false)
    {
        // Read before the text changes, since the old caption is the key by which the peers find
        // their row.
        const QString old = item->text(0);
        // A folder has a tree node beside its list row. This window's own node is renamed here;
        // PropagateRename takes care of the nodes in the peers.
        if (folder)
            FmDBTree1->FindChildNode(old)->setText(0, caption);
        item->setText(0, caption);
        item->setText(1, note);
        PropagateRename(old, item, folder);
    }
    void DeleteRow(const QString& caption)
    {
        BeginDeleteSync();
        // Counts down, so that a deletion does not shift the rows still to be visited. Every row
        // with exactly this caption goes, not just the first.
        for (int i = ListView->topLevelItemCount() - 1; i >= 0; --i)
            if (ListView->topLevelItem(i)->text(0) == caption)
                delete ListView->topLevelItem(i);
        EndDeleteSync();
    }
    QStringList Rows() const
    {
        QStringList rows;
        for (int i = 0; i < ListView->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = ListView->topLevelItem(i);
            // One row as caption|note|image|data, for example 甲|说明一|4|42. A row without an image
            // reads as -1, one without data as 0.
            rows << QStringLiteral("%1|%2|%3|%4")
                        .arg(item->text(0), item->text(1))
                        .arg(TFmCustomView::ItemImage(item))
                        .arg(item->data(0, TFmCustomView::DataRole).toInt());
        }
        return rows;
    }
    QStringList Children(const QString& database) const
    {
        QStringList texts;
        QTreeWidgetItem* node = DatabaseNode(database);
        for (int i = 0; i < node->childCount(); ++i)
            texts << node->child(i)->text(0);
        return texts;
    }
};

// The same window under another kind name.
class TFmOtherViewer : public TFmProbeViewer {
    Q_OBJECT
public:
    using TFmProbeViewer::TFmProbeViewer;
};

// The first function runs the command, the second says whether it is enabled. Deleted counts the
// calls per window, which shows the window a menu command went to.
const TCommandsOf<TFmProbeViewer> ProbeViewerCommands{
    {"DeleteMethod", [](TFmProbeViewer& w) { ++w.Deleted; }, [](TFmProbeViewer&) { return true; }},
};

class TstTreeListViewer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void windowParts();
    void newRenamedDeletedRowsMirror();
    void renameTakesFirstCaptionInAnyCase();
    void foldersFollowIntoEveryPeer();
    void heldUpdateEndsOnce();
    void sortingSuspendedInAllPeers();
    void screenshot();
    void popupRunsCommandsInItsWindow();

private:
    TTestProgramFolder Folder;
    QTemporaryDir Dir;
    // Owns the object behind the global OptionSet, so it has to live as long as the windows that
    // read options. Members are destroyed in reverse order, which puts the options before both
    // folders.
    std::unique_ptr<TOptionSet> Options;
};

void TstTreeListViewer::initTestCase()
{
    QVERIFY(Folder.IsValid());
    InstallDBTree();
    Options = std::make_unique<TOptionSet>(ConfigFileName());
    OptionSet = Options.get();
    OptionSet->WriteInteger(QStringLiteral("DB"), QStringLiteral("Style"), 0);
    for (const char* name : {"TVIEWA", "TVIEWB"}) {
        QDir(Dir.path()).mkdir(QString::fromLatin1(name));
        TAliasRegistry().AddStandardAlias(QString::fromLatin1(name), Dir.filePath(QString::fromLatin1(name)));
    }
}

void TstTreeListViewer::windowParts()
{
    TFmProbeViewer w;
    QCOMPARE(w.FmDBTree1->objectName(), QStringLiteral("FmDBTree1"));
    QCOMPARE(w.FmCustomView1->objectName(), QStringLiteral("FmCustomView1"));
    QCOMPARE(w.GetActiveListView(), w.FmCustomView1->ListView);
    QStringList items;
    for (QAction* a : w.PopupMenu1->actions())
        items << a->objectName();
    QCOMPARE(items, (QStringList{"N1", "O1", "N2", "C1", "C2", "P1", "D1", "A1", "N3", "P2", "R1"}));
    // Without a current node both questions get an empty answer: a null root node and an empty
    // name.
    w.TreeView->setCurrentItem(nullptr);
    QVERIFY(!w.GetRootNode());
    QCOMPARE(w.GetDatabaseName(), QString());
    w.Show(QStringLiteral("TVIEWB"));
    QCOMPARE(w.GetDatabaseName(), QStringLiteral("TVIEWB"));
}

void TstTreeListViewer::newRenamedDeletedRowsMirror()
{
    // a and b agree in kind and database, elsewhere differs in the database, otherKind in the
    // class.
    TFmProbeViewer a, b, elsewhere;
    TFmOtherViewer otherKind;
    for (TFmProbeViewer* w : {&a, &b, static_cast<TFmProbeViewer*>(&otherKind)})
        w->Show(QStringLiteral("TVIEWA"));
    elsewhere.Show(QStringLiteral("TVIEWB"));
    // Peers() goes by kind alone: elsewhere is listed although it shows TVIEWB, and otherKind is
    // not although it shows the same database. The selection counts later, when a row is mirrored.
    QVERIFY(a.Peers() == (QList<TFmTreeListViewer*>{&b, &elsewhere}));

    QTreeWidgetItem* row = a.AddRow({"甲", "说明一"}, 4, 42);
    QCOMPARE(b.Rows(), QStringList{"甲|说明一|4|42"});
    QVERIFY(elsewhere.Rows().isEmpty());
    QVERIFY(otherKind.Rows().isEmpty());

    a.RenameRow(row, QStringLiteral("乙"), QStringLiteral("说明二"));
    QCOMPARE(b.Rows(), QStringList{"乙|说明二|4|42"});

    a.AddRow({"丙", ""}, 5, 7);
    a.DeleteRow(QStringLiteral("乙"));
    QCOMPARE(a.Rows(), QStringList{"丙||5|7"});
    QCOMPARE(b.Rows(), QStringList{"丙||5|7"});
    // Level 0 and painting switched on mean that each begin met its end, also in elsewhere, which
    // took part in the brackets but got no row.
    for (TFmProbeViewer* w : {&a, &b, &elsewhere}) {
        QCOMPARE(w->PeerUpdateLevel(), 0);
        QVERIFY(w->ListView->updatesEnabled());
        QVERIFY(w->TreeView->updatesEnabled());
    }
    // Outside the brackets nothing is mirrored.
    new QTreeWidgetItem(a.ListView, QStringList{"丁"});
    delete a.ListView->topLevelItem(0);
    QCOMPARE(b.Rows(), QStringList{"丙||5|7"});
}

void TstTreeListViewer::renameTakesFirstCaptionInAnyCase()
{
    TFmProbeViewer a, b;
    a.Show(QStringLiteral("TVIEWA"));
    b.Show(QStringLiteral("TVIEWA"));
    // Added outside the bracket, so b does not receive it and keeps just its own two spellings.
    auto* mine = new QTreeWidgetItem(a.ListView, QStringList{"ABC"});
    for (const char* caption : {"Abc", "abc"})
        new QTreeWidgetItem(b.ListView, QStringList{QString::fromLatin1(caption)});
    // Keeps Abc ahead of abc; a sort in b could swap the two and change which one is found first.
    b.FmCustomView1->SuspendSorting(false);
    a.RenameRow(mine, QStringLiteral("xyz"), QString());
    // ABC matches Abc without regard to case, and the search ends there: abc would match as well
    // but stays.
    QCOMPARE(b.Rows(), (QStringList{"xyz||-1|0", "abc||-1|0"}));
    a.DeleteRow(QStringLiteral("xyz"));
    QCOMPARE(b.Rows(), (QStringList{"abc||-1|0"}));
}

void TstTreeListViewer::foldersFollowIntoEveryPeer()
{
    TFmProbeViewer a, b, elsewhere;
    a.Show(QStringLiteral("TVIEWA"));
    b.Show(QStringLiteral("TVIEWA"));
    // This window has the TVIEWA node open but will have TVIEWB selected, so it should get the
    // folder node and no list row.
    elsewhere.DatabaseNode(QStringLiteral("TVIEWA"))->setExpanded(true);
    elsewhere.Show(QStringLiteral("TVIEWB"));
    // What the tree shows below the database without any folder; the expectations further down are
    // written relative to it.
    const QStringList before = b.Children(QStringLiteral("TVIEWA"));
    // AddRow makes the list row alone, so the node in this window's own tree is created first,
    // with the same 99 that the row carries.
    auto* node = new QTreeWidgetItem(a.DatabaseNode(QStringLiteral("TVIEWA")), QStringList{"新建文件夹"});
    node->setData(0, Qt::UserRole + 5, 99);
    QTreeWidgetItem* row = a.AddRow({"新建文件夹", "", "文件夹"}, 6, 99, true);
    QCOMPARE(b.Children(QStringLiteral("TVIEWA")), before + QStringList{"新建文件夹"});
    QCOMPARE(elsewhere.Children(QStringLiteral("TVIEWA")), before + QStringList{"新建文件夹"});
    QCOMPARE(b.Rows(), QStringList{"新建文件夹||6|99"});
    QVERIFY(elsewhere.Rows().isEmpty());

    // A renamed folder node keeps its siblings in text order.
    new QTreeWidgetItem(b.DatabaseNode(QStringLiteral("TVIEWA")), QStringList{"Z"});
    a.RenameRow(row, QStringLiteral("A文件夹"), QString(), true);
    // b had the old children, then 新建文件夹, then Z. The renamed node moves from the middle to the
    // front, and the check after this one shows that it took its data along.
    QCOMPARE(b.Children(QStringLiteral("TVIEWA")), QStringList{"A文件夹"} + before + QStringList{"Z"});
    QCOMPARE(b.DatabaseNode(QStringLiteral("TVIEWA"))->child(0)->data(0, Qt::UserRole + 5).toInt(), 99);
    QCOMPARE(elsewhere.Children(QStringLiteral("TVIEWA")), QStringList{"A文件夹"} + before);
    QCOMPARE(b.Rows(), QStringList{"A文件夹||6|99"});

    // Deleted with folders on: the node goes from every peer, whatever it shows.
    a.SyncFolders = true;
    a.DeleteRow(QStringLiteral("A文件夹"));
    QCOMPARE(b.Children(QStringLiteral("TVIEWA")), before + QStringList{"Z"});
    QCOMPARE(elsewhere.Children(QStringLiteral("TVIEWA")), before);
    QVERIFY(b.Rows().isEmpty());
}

void TstTreeListViewer::heldUpdateEndsOnce()
{
    TFmProbeViewer a, b;
    // On the heap, so that it can be closed while the bracket is open.
    auto* closing = new TFmProbeViewer;
    for (TFmProbeViewer* w : {&a, &b, closing})
        w->Show(QStringLiteral("TVIEWA"));
    a.BeginPeerUpdate(true);
    QCOMPARE(b.PeerUpdateLevel(), 1);
    delete closing;  // closed inside the bracket: the end must not reach it
    TFmProbeViewer late;  // opened inside the bracket: it never saw the begin
    late.Show(QStringLiteral("TVIEWA"));
    // AddRow opens and closes brackets of its own inside the held one. The level has to be back at
    // 1 after each row, or painting would come on between rows.
    for (int i = 0; i < 3; ++i) {
        a.AddRow({QStringLiteral("行%1").arg(i)}, 2, i);
        QCOMPARE(a.PeerUpdateLevel(), 1);
        QCOMPARE(b.PeerUpdateLevel(), 1);
        QVERIFY(!b.ListView->updatesEnabled());
        QVERIFY(!b.TreeView->updatesEnabled());
    }
    a.EndPeerUpdate(true);
    // late got no begin, so the outer end has to leave its level at 0 and not take it to -1.
    for (TFmProbeViewer* w : {&a, &b, &late}) {
        QCOMPARE(w->PeerUpdateLevel(), 0);
        QVERIFY(w->ListView->updatesEnabled());
        QVERIFY(w->TreeView->updatesEnabled());
    }
    // Being outside the held bracket does not keep late from getting the rows: each AddRow has its
    // own bracket, and that one includes it.
    QCOMPARE(b.Rows().size(), 3);
    QCOMPARE(late.Rows().size(), 3);
}

void TstTreeListViewer::sortingSuspendedInAllPeers()
{
    TFmProbeViewer a, b;
    a.Show(QStringLiteral("TVIEWA"));
    b.Show(QStringLiteral("TVIEWA"));
    a.FmCustomView1->SuspendSorting(true);
    for (const char* caption : {"c", "a", "b"})
        a.AddRow({QString::fromLatin1(caption)}, 2, 0);
    QCoreApplication::processEvents();
    // The rows keep the order in which they were added, so the suspension asked for in a holds in
    // b too.
    QCOMPARE(b.Rows(), (QStringList{"c||2|0", "a||2|0", "b||2|0"}));
    a.FmCustomView1->ResumeSorting(true);
    QCOMPARE(a.Rows(), (QStringList{"a||2|0", "b||2|0", "c||2|0"}));
    QCOMPARE(b.Rows(), a.Rows());
    // With sorting on, a mirrored row finds its place in the peer too.
    a.AddRow({"aa"}, 2, 0);
    QTRY_COMPARE(b.Rows(), (QStringList{"a||2|0", "aa||2|0", "b||2|0", "c||2|0"}));
}

void TstTreeListViewer::screenshot()
{
    TFmProbeViewer w;
    w.setWindowTitle(QStringLiteral("映射编辑器"));
    w.Show(QStringLiteral("TVIEWA"));
    w.ListView->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    w.AddRow({"部门", "12", "表"}, 4, 0);
    w.AddRow({"员工", "3", "表"}, 5, 0);
    // The folder flag is left off: the picture needs a list row, not a tree node.
    w.AddRow({"报表", "", "文件夹"}, 6, 0);
    w.FmCustomView1->ListViewColumnClick(1);
    w.resize(614, 346);
    w.show();
    QTest::qWait(50);
    const QString out = qEnvironmentVariable("QM_SCREENSHOT_DIR");
    if (!out.isEmpty())
        w.grab().save(out + QStringLiteral("/treelistviewer.png"));
    // Checked after the resize and the show: the tree keeps its width and does not grow with the
    // window.
    QCOMPARE(w.FmDBTree1->width(), 193);
}

void TstTreeListViewer::popupRunsCommandsInItsWindow()
{
    auto main = std::make_unique<TFmMain>();
    main->resize(800, 480);
    main->show();
    QApplication::setActiveWindow(main.get());
    // Focus and the active window are what the rest depends on, so the test goes on only when the
    // window system has really activated the main window.
    QVERIFY(QTest::qWaitForWindowActive(main.get()));
    auto* a = new TFmProbeViewer;
    auto* b = new TFmProbeViewer;
    for (TFmProbeViewer* w : {a, b}) {
        w->Show(QStringLiteral("TVIEWA"));
        w->AddRow({QStringLiteral("部门"), QStringLiteral("说明")}, 4, 0);
        w->show();
    }
    // Makes b the active window before the menu of a opens, the case in which a command could
    // reach the wrong window.
    main->MDIClient()->setActiveSubWindow(b->SubWindow());
    a->ListView->setFocus();
    // The menu belongs to the window it opens over: that one becomes active and gets
    // the command, whatever window was active before.
    a->PopupMenu1Popup();
    QVERIFY(a->D1->isEnabled());
    a->D1->trigger();
    QCOMPARE(a->Deleted, 1);
    QCOMPARE(b->Deleted, 0);
    // The same from the other side: a is the active window now, and its count has to stay at 1.
    b->PopupMenu1Popup();
    b->D1->trigger();
    QCOMPARE(b->Deleted, 1);
    QCOMPARE(a->Deleted, 1);
    QCOMPARE(a->D1->text(), QStringLiteral("删除(&D)"));
    QTest::qWait(50);
    const QString out = qEnvironmentVariable("QM_SCREENSHOT_DIR");
    if (!out.isEmpty())
        main->grab().save(out + QStringLiteral("/treelistviewer-mdi.png"));
}

QTEST_MAIN(TstTreeListViewer)
#include "tst_treelistviewer.moc"
