/*
 * Builds a Qt tree of databases whose tables are fetched on first expansion, and runs the table
 * commands on whatever node is current. SetupTree fills the tree and stores the host's callbacks.
 * Each node carries its kind and physical name as item data, and the selection getters read these
 * back for the commands, so a mapped caption never reaches the database. Selection moves arrive
 * through the history object, which asks the host first and then calls TreeViewChange. A
 * process-wide list of live trees lets a table that is created, pasted or deleted in one tree show
 * up in the others.
 */
#include "desktop/schema/tree/DBTree.h"
#include "core/schema/tree/TreeNaming.h"
#include "desktop/schema/designer/EditTableStructure.h"
#include "core/schema/tablecommands/PasteTable.h"
#include "core/common/db/CloseDataSets.h"
#include "core/common/db/ConnectDatabase.h"
#include "desktop/shell/TableOpener.h"
#include "core/common/db/DataSetFactory.h"
#include "core/common/db/ErrorBox.h"
#include "core/common/db/FieldMappings.h"
#include "core/common/db/Mapper.h"
#include "core/common/db/TableCreation.h"
#include "core/common/db/TaskService.h"
#include "core/common/db/UserDatabases.h"
#include "desktop/common/ui/ListHelpers.h"
#include "desktop/common/ui/MsgBox.h"
#include "desktop/common/ui/TreeHistory.h"
#include "core/common/constants/SharedConstants.h"
#include "core/common/UserUtil.h"
#include "platform/data/Database.h"
#include "platform/data/Routes.h"
#include "platform/data/Table.h"
#include "platform/base/Exception.h"
#include "platform/base/Format.h"
#include "desktop/shell/CommandTable.h"
#include "desktop/shell/Guarded.h"
#include "desktop/shell/ImageList.h"
#include "desktop/shell/Main.h"
#include "desktop/shell/dialogset/DialogSet.h"
#include "core/common/settings/OptionSet.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Every live tree is listed here, added at the end of its constructor and removed in its
// destructor. Inserting and deleting table nodes walks this list, so a table command in one window
// also updates the others.
QList<TFmDBTree*>& OpenTrees()
{
    static QList<TFmDBTree*> trees;
    return trees;
}

// The picture shows both the driver and the connection state: 142 or 141 for a connected or closed
// STANDARD database, 140 or 139 for other drivers. A name the session does not know gets 139, like
// a closed database. The state is read once, so the icon has to be set again after connecting, as
// LoadTables does.
int GetDatabaseImage(const QString& name)
{
    TDatabase* db = Session().FindDatabase(name);
    if (!db)
        return 139;
    const bool standard = db->DriverName().compare(QStringLiteral("STANDARD"), Qt::CaseInsensitive) == 0;
    if (db->Connected())
        return standard ? 142 : 140;
    return standard ? 141 : 139;
}

// Takes the list by value, so the caller's own list keeps its order. InsertTableNode looks for the
// place of a new table by the same case-insensitive comparison.
QStringList SortedNoCase(QStringList names)
{
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return names;
}

// The rows of a mapper in its order, each able to expand its pattern.
QList<TNamingRow> NamingRows(TMapper& mapper)
{
    QList<TNamingRow> rows;
    for (mapper.First(); !mapper.Eof(); mapper.Next()) {
        TNamingRow row{mapper.GetName(), mapper.GetDisplayName(), mapper.GetVisible(), {}};
        // Only a name with a star is a pattern; other rows keep an empty Expand. For the pattern
        // CUST*_X with the display text Client *, the name CUST01_X loses the head CUST and the
        // two characters of the tail _X, which leaves 01 and gives Client 01.
        if (row.Name.contains(u'*')) {
            const QString pattern = row.Name, display = row.DisplayName;
            // The two strings are captured by value because the function is called after the loop
            // has moved the mapper on to other rows.
            row.Expand = [pattern, display](const QString& name) {
                // The display text's "*" stands for what the pattern's "*" matched.
                const qsizetype star = pattern.indexOf(u'*');
                const QString head = pattern.left(star), tail = pattern.mid(star + 1);
                QString part = name.mid(head.size());
                // The tail is cut off by its length, which is done only when it holds no further
                // wildcard. Otherwise the part keeps everything after the head. The size test
                // covers a name shorter than head and tail together.
                if (!tail.contains(u'*') && !tail.contains(u'?') && part.size() >= tail.size())
                    part.chop(tail.size());
                QString text = display;
                const qsizetype at = text.indexOf(u'*');
                // A display text without a star is returned unchanged, so all names that match the
                // pattern then share one caption.
                return at < 0 ? text : text.replace(at, 1, part);
            };
        }
        rows << row;
    }
    return rows;
}

// The offsets 2 and 1 are the values of KindRole and PhysicalRole, which are private to the class
// and out of reach of this free function. They must change together with that enum, or the kind
// tests throughout the class stop matching. A negative image leaves the node without an icon.
QTreeWidgetItem* NewNode(const QString& text, int image, int kind, const QString& physical = QString())
{
    auto* node = new QTreeWidgetItem(QStringList{text});
    if (image >= 0)
        node->setIcon(0, ImageList1Icon(image));
    node->setData(0, Qt::UserRole + 2, kind);
    node->setData(0, Qt::UserRole + 1, physical);
    return node;
}

}

namespace {

using D = TFmDBTree;
// Ties command names to a method and, where there is one, the test that enables it. DataPump has
// no test. The attribute is needed because nothing else in this file refers to the object.
[[maybe_unused]] const TCommandsOf<TFmDBTree> DBTreeCommands{
    {"RefreshMethod", &D::RefreshMethod, &D::GetRefreshMethodEnabled},
    {"ReConnect", &D::ReConnect, &D::GetReConnectEnabled},
    {"PriorMethod", &D::PriorMethod, &D::GetPriorMethodEnabled},
    {"NextMethod", &D::NextMethod, &D::GetNextMethodEnabled},
    {"PriorLevelMethod", &D::PriorLevelMethod, &D::GetPriorLevelMethodEnabled},
    {"NewMethod", &D::NewMethod, &D::GetNewMethodEnabled},
    {"PropertyMethod", &D::PropertyMethod, &D::GetPropertyMethodEnabled},
    {"DeleteMethod", &D::DeleteMethod, &D::GetDeleteMethodEnabled},
    {"CopyMethod", &D::CopyMethod, &D::GetCopyMethodEnabled},
    {"PasteMethod", &D::PasteMethod, &D::GetPasteMethodEnabled},
    {"PasteTableStructure", &D::PasteTableStructure, &D::GetPasteTableStructureEnabled},
    {"DataPump", &D::DataPump},
};

} // namespace

TFmDBTree::TFmDBTree(QWidget* parent) : TFrame(parent)
{
    setObjectName(QStringLiteral("FmDBTree"));
    TreeView = new QTreeWidget(this);
    TreeView->setObjectName(QStringLiteral("TreeView"));
    TreeView->setHeaderHidden(true);
    TreeView->setIndentation(19);
    TreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView->setContextMenuPolicy(Qt::CustomContextMenu);
    FHistory = new TTreeHistory(TreeView);
    // The history stands between the tree and the host: OnChanging can refuse a move, OnChange
    // reports one that was made. Without a host handler allow stays true, so the move goes ahead.
    FHistory->OnChanging = [this](QTreeWidgetItem* node) {
        bool allow = true;
        if (FOnChanging)
            FOnChanging(TreeView, node, allow);
        return allow;
    };
    FHistory->OnChange = [this](QTreeWidgetItem* node) { TreeViewChange(node); };
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(TreeView);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // Adds one menu item. A negative image means no icon, and a null method leaves the action
    // unconnected so that the caller can attach its own handler, as the two administrator items
    // do. The object name matters, since the menu's aboutToShow handler finds the items by it.
    auto item = [this](const char* name, const QString& text, int image, void (TFmDBTree::*method)()) {
        QAction* a = PopupMenu1->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        if (image >= 0)
            a->setIcon(ImageList1Icon(image));
        if (method)
            connect(a, &QAction::triggered, this, Guarded([this, method] { (this->*method)(); }));
        return a;
    };
    item("T1", QStringLiteral("新建(&N)..."), 147, &TFmDBTree::NewMethod);
    item("P1", QStringLiteral("属性(&W)..."), -1, &TFmDBTree::PropertyMethod);
    PopupMenu1->addSeparator();
    item("Y1", QStringLiteral("复制(&C)"), -1, &TFmDBTree::CopyMethod);
    item("A1", QStringLiteral("粘贴(&P)"), -1, &TFmDBTree::PasteMethod);
    item("G1", QStringLiteral("粘贴表结构(&G)"), -1, &TFmDBTree::PasteTableStructure);
    item("D1", QStringLiteral("删除(&D)"), 14, &TFmDBTree::DeleteMethod);
    PopupMenu1->addSeparator();
    // The engine's and ODBC's administrators are commands of the main window.
    for (const auto& [name, action, text] : {std::tuple{"BDEB1", "ToolBDE", "BDE管理器(&B)"}, std::tuple{"ODBCO1", "ToolODBC", "ODBC管理器(&E)"}}) {
        QAction* a = item(name, QString::fromUtf8(text), -1, nullptr);
        const QString mainAction = QString::fromLatin1(action);
        connect(a, &QAction::triggered, this, [mainAction] {
            // The main window and its action are looked up at the click, not while the menu is
            // built, so the item does nothing if either is absent at that moment.
            if (QAction* main = FmMain ? FmMain->Action(mainAction) : nullptr)
                main->trigger();
        });
    }
    item("N8", QStringLiteral("数据泵(&U)..."), -1, &TFmDBTree::DataPump);
    PopupMenu1->addSeparator();
    item("N6", QStringLiteral("重新连接并刷新(&Z)"), -1, &TFmDBTree::ReConnect);
    item("R2", QStringLiteral("刷新(&R)"), -1, &TFmDBTree::RefreshMethod);
    PopupMenu1->addSeparator();
    QMenu* modes = PopupMenu1->addMenu(QStringLiteral("映射模式"));
    modes->setObjectName(QStringLiteral("N2"));
    const QStringList captions{QStringLiteral("原始(&O)"), QStringLiteral("配置(&C)"), QStringLiteral("自动(&A)")};
    const QStringList names{QStringLiteral("OriginModeMenu"), QStringLiteral("ConfigModeMenu"), QStringLiteral("AutoModeMenu")};
    for (int m = 0; m < 3; ++m) {
        QAction* a = modes->addAction(captions.at(m));
        a->setObjectName(names.at(m));
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, Guarded([this, m] { SetMode(m); }));
    }
    // The check marks are set from the stored option each time the submenu opens. A click toggles
    // a checkable action by itself, so without this the marks could drift from the mode in use.
    // The index 0 to 2 of an item is also the stored value.
    connect(modes, &QMenu::aboutToShow, this, [modes] {
        const int style = ReadOptionInteger(QStringLiteral("DB"), QStringLiteral("Style"), 2);
        for (int m = 0; m < 3; ++m)
            modes->actions().at(m)->setChecked(style == m);
    });
    // Enabling is worked out when the menu opens, since it depends on the current node and the
    // clipboard. The names listed must match those given to item() above, because the result of
    // findChild is used without a null test.
    connect(PopupMenu1, &QMenu::aboutToShow, this, Guarded([this] {
        const QList<std::pair<const char*, bool>> enabled{
            {"T1", GetNewMethodEnabled()}, {"P1", GetPropertyMethodEnabled()}, {"Y1", GetCopyMethodEnabled()},
            {"A1", GetPasteMethodEnabled()}, {"G1", GetPasteTableStructureEnabled()}, {"D1", GetDeleteMethodEnabled()},
            {"N6", GetReConnectEnabled()}};
        for (const auto& [name, on] : enabled)
            PopupMenu1->findChild<QAction*>(QString::fromLatin1(name))->setEnabled(on);
        for (const char* name : {"BDEB1", "ODBCO1"})
            PopupMenu1->findChild<QAction*>(QString::fromLatin1(name))->setVisible(FmMain != nullptr);
        if (QWidget* form = FindOwnerForm(this))
            form->raise();
    }));
    // A right click first makes the node under the mouse current, because the commands act on the
    // current node. A click on empty space keeps the selection. The position is in viewport
    // coordinates, which is why the viewport maps it to the screen.
    connect(TreeView, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (QTreeWidgetItem* node = TreeView->itemAt(at))
            TreeView->setCurrentItem(node);
        PopupMenu1->popup(TreeView->viewport()->mapToGlobal(at));
    });
    connect(TreeView, &QTreeWidget::itemExpanded, this, Guarded([this](QTreeWidgetItem* node) {
        // A placeholder as first child marks a database whose tables have not been listed.
        // LoadTables removes it, so later expansions skip the query and show the nodes already
        // there.
        if (node->childCount() && node->child(0)->data(0, KindRole).toInt() == nkPlaceholder) {
            // A database that cannot be listed folds up again, and says why.
            auto fold = qScopeGuard([this, node] { TreeView->collapseItem(node); });
            if (LoadTables(node, Mode()))
                fold.dismiss();
        }
    }));
    // Double-click or Enter on a table opens it for browsing and editing; a tree
    // that carries its host's nodes (Tag 1) leaves its nodes to the host.
    connect(TreeView, &QTreeWidget::itemActivated, this, Guarded([this](QTreeWidgetItem* node) {
        // The activated node must also be the current one, because the names passed on are read
        // from the current node and not from the argument.
        if (OpensTables && property("Tag").toInt() == 0 && node == TreeView->currentItem() && IsTableSelected())
            OpenTableForBrowsing(GetSelectedDatabaseName(), GetSelectedTableName());
    }));
    OpenTrees() << this;
}

TFmDBTree::~TFmDBTree()
{
    OpenTrees().removeAll(this);
}

// A tree of physical names ignores the stored style and uses mode 0. The others read the option at
// each call, with 2 when it is not set.
int TFmDBTree::Mode() const
{
    return FPhysicalNames ? 0 : ReadOptionInteger(QStringLiteral("DB"), QStringLiteral("Style"), 2);
}

void TFmDBTree::ClearTree()
{
    // Signals are blocked so that emptying the tree is not taken for a series of selection moves.
    const QSignalBlocker block(TreeView);
    FHistory->Clear();
    // The datasets usually outlive the nodes, so the connections made in AddOpenDataSets are cut
    // here. Otherwise each refresh would add one more connection to the same dataset. Entries
    // whose dataset has already gone are null and need nothing.
    for (const QPointer<QObject>& dataset : std::as_const(FOpenDataSets))
        if (dataset)
            disconnect(dataset, &QObject::destroyed, this, nullptr);
    // The map is keyed by node pointers, so it has to be emptied together with the tree, which
    // frees those nodes.
    FOpenDataSets.clear();
    TreeView->clear();
}

void TFmDBTree::AddOpenDataSets()
{
    // Each dataset belongs to the nearest window around it, so a window inside
    // another does not list its datasets twice.
    QList<std::pair<QString, TDataSet*>> found;
    for (QWidget* form : QApplication::allWidgets()) {
        if (!form->inherits("TFmBaseForm"))
            continue;
        const QString caption = StripCaptionSuffix(form->windowTitle());
        for (TDataSet* dataset : form->findChildren<TDataSet*>())
            if (dataset->Active() && FindOwnerForm(dataset) == form)
                found.append({QStringLiteral("%1 - [%2]").arg(caption, DataSetSourceName(dataset)), dataset});
    }
    // With no open dataset there is no root for them, and the flag goes off so that SetupTree
    // picks its first node as in a tree without that root. The host's wish stays in
    // FWantOpenDataSets for the next refresh.
    if (found.isEmpty()) {
        FShowOpenDataSets = false;
        return;
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first.compare(b.first, Qt::CaseInsensitive) < 0; });
    QTreeWidgetItem* root = NewNode(QStringLiteral("当前"), 68, nkOpenRoot);
    TreeView->addTopLevelItem(root);
    for (const auto& [text, dataset] : found) {
        QTreeWidgetItem* node = NewNode(text, 94, nkOpenDataSet);
        root->addChild(node);
        // The map holds a QPointer, which turns null by itself when the dataset is destroyed.
        // OpenDataSetGone relies on this to find the nodes to remove.
        FOpenDataSets.insert(node, dataset);
        connect(dataset, &QObject::destroyed, this, [this](QObject* gone) { OpenDataSetGone(gone); });
    }
    root->setExpanded(true);
}

// A dataset that is freed takes its node with it, so no node points to it.
void TFmDBTree::OpenDataSetGone(QObject* dataset)
{
    // The argument is not needed: a QPointer is already null when destroyed is emitted, so the
    // null entries of the map are the ones to remove.
    Q_UNUSED(dataset);
    QList<QTreeWidgetItem*> gone;
    for (auto it = FOpenDataSets.cbegin(); it != FOpenDataSets.cend(); ++it)
        if (!it.value())
            gone << it.key();
    if (gone.isEmpty())
        return;
    QTreeWidgetItem* root = gone.first()->parent();
    // If every dataset under the root is gone, the root goes instead of its children. With two
    // children and both gone, the list becomes the root alone, since deleting it frees the
    // children too.
    if (root && root->childCount() == gone.size()) {
        gone = {root};
        FShowOpenDataSets = false;
    }
    DeleteNodes(gone);
}

// Drops the map entries of a node and of everything below it. It must run before the nodes are
// freed, or the map would keep dangling keys. Removing a key that is not in the map does nothing.
void TFmDBTree::ForgetNode(QTreeWidgetItem* node)
{
    FOpenDataSets.remove(node);
    for (int i = 0; i < node->childCount(); ++i)
        ForgetNode(node->child(i));
}

// Deletes nodes without the tree reporting the removal as a move of the history;
// when the selected node goes, the host still learns of the new selection.
void TFmDBTree::DeleteNodes(const QList<QTreeWidgetItem*>& nodes)
{
    if (nodes.isEmpty())
        return;
    QTreeWidgetItem* before = TreeView->currentItem();
    bool selectedGoes = false;
    for (QTreeWidgetItem* node : nodes) {
        // Walks up from the current node, so the selection also counts as lost when one of its
        // ancestors is deleted.
        for (QTreeWidgetItem* n = before; n; n = n->parent())
            selectedGoes = selectedGoes || n == node;
        ForgetNode(node);
    }
    {
        const QSignalBlocker block(TreeView);
        // Deleting an item takes it out of the tree and frees its children. The list must
        // therefore never hold both a node and one of its descendants, as the descendant would be
        // freed twice.
        qDeleteAll(nodes);
    }
    if (selectedGoes)
        TreeViewChange(TreeView->currentItem());
}

void TFmDBTree::SetupTree(bool showOpenDataSets, bool physicalNames, TTVChangedEvent onChange, TTVChangingEvent onChanging)
{
    FOnChange = std::move(onChange);
    FOnChanging = std::move(onChanging);
    FPhysicalNames = physicalNames;
    FWantOpenDataSets = showOpenDataSets;
    // Kept apart from the host's wish above, because AddOpenDataSets may switch this flag off when
    // it finds nothing.
    FShowOpenDataSets = showOpenDataSets && !physicalNames;
    ClearTree();
    // While the tree is filled and the first node chosen, no selection signal goes out. The
    // explicit TreeViewChange below then tells the host once, with the tree complete.
    const QSignalBlocker block(TreeView);
    if (FShowOpenDataSets)
        AddOpenDataSets();
    LoadDatabases(Mode());
    // A tree without any node gets a text node in place of content, and the host is not called for
    // it.
    if (TreeView->topLevelItemCount() == 0) {
        QTreeWidgetItem* empty = NewNode(QStringLiteral("[无内容]"), -1, nkEmpty);
        TreeView->addTopLevelItem(empty);
        TreeView->setCurrentItem(empty);
        return;
    }
    QTreeWidgetItem* first = TreeView->topLevelItem(0);
    // Prefers the first open dataset to its root. The flag is tested again because AddOpenDataSets
    // may have cleared it, in which case the first node is a database.
    TreeView->setCurrentItem(FShowOpenDataSets && first->childCount() ? first->child(0) : first);
    TreeViewChange(TreeView->currentItem());
    // The host's changing handler is also run for the first node, since the blocked signals did
    // not do so. Its answer is not read, as the node is already selected.
    if (FOnChanging) {
        bool allow = false;
        FOnChanging(TreeView, TreeView->currentItem(), allow);
    }
}

void TFmDBTree::LoadDatabases(int mode)
{
    TDBMapper mapper(this, true);
    const QStringList names = SortedNoCase(UserDatabaseNames());
    QTreeWidgetItem* root = nullptr;
    // Physical names sit under one common root, which moves databases to level 1 and tables to
    // level 2. Otherwise they are at levels 0 and 1. DatabaseLevel has to agree with this.
    if (FPhysicalNames) {
        root = NewNode(QStringLiteral("全部"), 143, nkRoot);
        TreeView->addTopLevelItem(root);
    }
    for (const TNamedNode& n : NamedNodes(mode, NamingRows(mapper), names)) {
        QTreeWidgetItem* node = NewNode(n.Text, GetDatabaseImage(n.PhysicalName), nkDatabase, n.PhysicalName);
        // The empty child gives the database its expand arrow without connecting to it. Expanding
        // the node replaces it with the real tables.
        node->addChild(NewNode(QString(), -1, nkPlaceholder));
        if (root)
            root->addChild(node);
        else
            TreeView->addTopLevelItem(node);
    }
    if (root)
        root->setExpanded(true);
}

// Expects the placeholder as the node's first child. When the connection fails it returns false
// before touching the node, so the placeholder stays and the next expansion tries again.
bool TFmDBTree::LoadTables(QTreeWidgetItem* node, int mode)
{
    const QString name = node->data(0, PhysicalRole).toString();
    if (!ConnectDatabase(name))
        return false;
    BeginTask(-1, QStringLiteral("处理中..."));
    // Ends the task and removes the placeholder on every way out, including an exception. Tables
    // are appended behind the placeholder, so it is still child 0 when the destructor runs.
    struct TEnd {
        QTreeWidgetItem* Node;
        ~TEnd()
        {
            delete Node->child(0);
            EndTask(QString());
        }
    } end{node};
    // The database is connected by now, so its icon changes, for example from 141 to 142 for a
    // STANDARD one.
    node->setIcon(0, ImageList1Icon(GetDatabaseImage(name)));
    TTableMapper mapper(this, name, true);
    QStringList tables;
    ListTables(name, tables);
    for (const TNamedNode& n : NamedNodes(mode, NamingRows(mapper), SortedNoCase(tables)))
        node->addChild(NewNode(n.Text, 94, nkTable, n.PhysicalName));
    return true;
}

// Hides the two layouts from callers: databases are taken from below the common root if there is
// one, otherwise from the top level. The root of the open datasets is passed over.
QList<QTreeWidgetItem*> TFmDBTree::DatabaseNodes() const
{
    QList<QTreeWidgetItem*> nodes;
    for (int i = 0; i < TreeView->topLevelItemCount(); ++i) {
        QTreeWidgetItem* top = TreeView->topLevelItem(i);
        if (top->data(0, KindRole).toInt() == nkOpenRoot)
            continue;
        if (top->data(0, KindRole).toInt() == nkRoot)
            for (int j = 0; j < top->childCount(); ++j)
                nodes << top->child(j);
        else
            nodes << top;
    }
    return nodes;
}

// The search starts at the node itself, so a database node yields itself and a table node its
// parent. Null in, or no database on the way up, gives null.
QTreeWidgetItem* TFmDBTree::DatabaseNodeOf(QTreeWidgetItem* node) const
{
    for (; node; node = node->parent())
        if (node->data(0, KindRole).toInt() == nkDatabase)
            return node;
    return nullptr;
}

// Counts the ancestors, so a top-level node is 0. Null gives 0 as well, which is why callers test
// for null themselves.
static int LevelOf(const QTreeWidgetItem* node)
{
    int level = 0;
    for (const QTreeWidgetItem* p = node ? node->parent() : nullptr; p; p = p->parent())
        ++level;
    return level;
}

bool TFmDBTree::IsOpenDataSetSelected() const
{
    QTreeWidgetItem* node = TreeView->currentItem();
    return FShowOpenDataSets && node && node->data(0, KindRole).toInt() == nkOpenDataSet;
}

bool TFmDBTree::IsTableSelected() const
{
    return IsTableNode(TreeView->currentItem());
}

bool TFmDBTree::IsTableNode(const QTreeWidgetItem* node) const
{
    return node && node->data(0, KindRole).toInt() == nkTable && LevelOf(node) == DatabaseLevel() + 1;
}

bool TFmDBTree::IsDatabaseSelected() const
{
    QTreeWidgetItem* node = TreeView->currentItem();
    const int kind = node ? node->data(0, KindRole).toInt() : nkNone;
    // The level alone is not enough, because the root of the open datasets stands at level 0
    // beside the databases.
    return node && LevelOf(node) == DatabaseLevel() && kind != nkRoot && kind != nkOpenRoot;
}

QString TFmDBTree::GetSelectedDatabaseName() const
{
    QTreeWidgetItem* node = TreeView->currentItem();
    if (!node || !(IsDatabaseSelected() || IsTableSelected()))
        return QString();
    // A node can stand at database level without being a database, such as the one for an empty
    // tree. No database is found for it and the name stays empty, which in turn makes
    // GetSelectedDatabase null.
    QTreeWidgetItem* db = DatabaseNodeOf(node);
    return db ? db->data(0, PhysicalRole).toString() : QString();
}

QString TFmDBTree::GetSelectedTableName() const
{
    return IsTableSelected() ? TreeView->currentItem()->data(0, PhysicalRole).toString() : QString();
}

TDatabase* TFmDBTree::GetSelectedDatabase() const
{
    const QString name = GetSelectedDatabaseName();
    return name.isEmpty() ? nullptr : Session().FindDatabase(name);
}

TDataSet* TFmDBTree::OpenSelectedDataSet(QObject* owner)
{
    if (IsOpenDataSetSelected())
        return qobject_cast<TDataSet*>(FOpenDataSets.value(TreeView->currentItem()).data());
    if (!IsTableSelected())
        return nullptr;
    return OpenTable(GetSelectedDatabaseName(), GetSelectedTableName(), owner, true, true);
}

void TFmDBTree::SaveLastPath()
{
    if (DialogSet && TreeView->currentItem())
        DialogSet->LastTreePath = NodePath(TreeView->currentItem());
}

void TFmDBTree::RestoreLastPath()
{
    if (!DialogSet || ReadOptionInteger(QStringLiteral("Gen"), QStringLiteral("DefaultPath"), 0) == 0)
        return;
    bool expand = true;
    if (QTreeWidgetItem* node = FindNodeByPath(TreeView, DialogSet->LastTreePath, expand))
        Select(node);
}

QString TFmDBTree::GetNodeDatabaseName(QTreeWidgetItem* databaseNode) const
{
    return databaseNode ? databaseNode->data(0, PhysicalRole).toString() : QString();
}

// Compares without regard to case and returns the given name itself when no node carries it, so
// the caller has something to show either way.
QString TFmDBTree::GetDatabaseNodeText(const QString& databaseName) const
{
    for (QTreeWidgetItem* node : DatabaseNodes())
        if (node->data(0, PhysicalRole).toString().compare(databaseName, Qt::CaseInsensitive) == 0)
            return node->text(0);
    return databaseName;
}

QTreeWidgetItem* TFmDBTree::FindChildNode(const QString& text) const
{
    QTreeWidgetItem* node = TreeView->currentItem();
    for (int i = 0; node && i < node->childCount(); ++i)
        if (node->child(i)->text(0) == text)
            return node->child(i);
    return nullptr;
}

bool TFmDBTree::SelectChildNode(const QString& text)
{
    QTreeWidgetItem* node = TreeView->currentItem();
    if (!node)
        return false;
    // Expanding runs the itemExpanded handler at once, which lists the tables if needed. If the
    // listing fails the handler folds the node up again, and the second isExpanded test detects
    // that.
    if (!node->isExpanded())
        node->setExpanded(true);
    if (!node->isExpanded())
        return false;
    QTreeWidgetItem* child = FindChildNode(text);
    if (!child)
        return false;
    Select(child);
    return true;
}

// An empty table name returns the database node. With forInsert false it is an exact search by
// physical name; with forInsert true it returns the neighbour for a new node. Null means that the
// database, the table or any neighbour is absent.
QTreeWidgetItem* TFmDBTree::FindTableNode(const QString& databaseName, const QString& tableName, bool forInsert) const
{
    QTreeWidgetItem* db = nullptr;
    for (QTreeWidgetItem* node : DatabaseNodes())
        if (node->data(0, PhysicalRole).toString() == databaseName)
            db = node;
    if (!db || tableName.isEmpty())
        return db;
    for (int i = db->childCount() - 1; i >= 0; --i) {
        QTreeWidgetItem* t = db->child(i);
        if (t->data(0, KindRole).toInt() != nkTable)
            continue;
        const QString name = t->data(0, PhysicalRole).toString();
        if (!forInsert && name == tableName)
            return t;
        // Going backwards, the first smaller name is the closest one before the new table. Among
        // A, C and E, a new D passes E and stops at C.
        if (forInsert && name.compare(tableName, Qt::CaseInsensitive) < 0)
            return t;
    }
    // No table sorts before the new name, so the first table is returned and the new node belongs
    // in front of it.
    if (forInsert)
        for (int i = 0; i < db->childCount(); ++i)
            if (db->child(i)->data(0, KindRole).toInt() == nkTable)
                return db->child(i);
    return nullptr;
}

bool TFmDBTree::IsSameSelection(const TDatabaseTreeFrame* peer) const
{
    const auto* other = dynamic_cast<const TFmDBTree*>(peer);
    QTreeWidgetItem* a = TreeView->currentItem();
    QTreeWidgetItem* b = other ? other->TreeView->currentItem() : nullptr;
    if (!a || !b || LevelOf(a) != LevelOf(b))
        return false;
    // A tree with Tag 0 is compared by physical names, so two trees with different mapping modes
    // can still agree. Outside databases and tables, only the common root of a physical-name tree
    // counts as the same.
    if (Tag == 0) {
        if (IsDatabaseSelected())
            return GetSelectedDatabaseName() == other->GetSelectedDatabaseName();
        if (IsTableSelected())
            return GetSelectedDatabaseName() == other->GetSelectedDatabaseName() && GetSelectedTableName() == other->GetSelectedTableName();
        return FPhysicalNames && !a->parent();
    }
    if (GetSelectedDatabaseName() != other->GetSelectedDatabaseName())
        return false;
    // Nodes of the host have no physical name to go by, so the captions are compared on the way
    // up. Both nodes are at the same level and reach the top together. The top nodes' captions are
    // not compared; the database names were checked before.
    for (; a && b && a->parent(); a = a->parent(), b = b->parent())
        if (a->text(0) != b->text(0))
            return false;
    return true;
}

void TFmDBTree::TreeViewChange(QTreeWidgetItem* node)
{
    if (FOnChange)
        FOnChange(TreeView, node);
    if (QWidget* form = FindOwnerForm(this); form && node)
        SetCaptionSuffix(form, node->text(0));
    // A first child with empty text is the placeholder, so a database not yet listed shows no
    // count instead of claiming one item.
    if (node && node->childCount() && !node->child(0)->text(0).isEmpty())
        SetStatusText(QStringLiteral("在 %1 中有 %2 子项").arg(node->text(0)).arg(node->childCount()), false);
    else
        SetStatusText(QString(), false);
}

void TFmDBTree::Select(QTreeWidgetItem* node)
{
    TreeView->setCurrentItem(node);
}

QStringList TFmDBTree::BackHistoryTexts() const
{
    return FHistory->Texts(TNodeHistory::Back);
}

QStringList TFmDBTree::ForwardHistoryTexts() const
{
    return FHistory->Texts(TNodeHistory::Forward);
}

void TFmDBTree::GoBack(int index)
{
    FHistory->Go(TNodeHistory::Back, index);
}

void TFmDBTree::GoForward(int index)
{
    FHistory->Go(TNodeHistory::Forward, index);
}

void TFmDBTree::BackMenuPopup(QMenu* popup)
{
    FHistory->FillMenu(popup, TNodeHistory::Back, ImageList1Icon(48), Guarded([this](int m) { BackMenuItemClick(m); }));
}

void TFmDBTree::ForwardMenuPopup(QMenu* popup)
{
    FHistory->FillMenu(popup, TNodeHistory::Forward, ImageList1Icon(48), Guarded([this](int m) { ForwardMenuItemClick(m); }));
}

void TFmDBTree::BackMenuItemClick(int item)
{
    FHistory->MenuItemClick(TNodeHistory::Back, item);
}

void TFmDBTree::ForwardMenuItemClick(int item)
{
    FHistory->MenuItemClick(TNodeHistory::Forward, item);
}

void TFmDBTree::PriorMethod()
{
    FHistory->Step(TNodeHistory::Back);
}

bool TFmDBTree::GetPriorMethodEnabled()
{
    return FHistory->CanGo(TNodeHistory::Back);
}

void TFmDBTree::NextMethod()
{
    FHistory->Step(TNodeHistory::Forward);
}

bool TFmDBTree::GetNextMethodEnabled()
{
    return FHistory->CanGo(TNodeHistory::Forward);
}

bool TFmDBTree::GetPriorLevelMethodEnabled()
{
    return TreeView->currentItem() && TreeView->currentItem()->parent();
}

void TFmDBTree::PriorLevelMethod()
{
    // The test is repeated here because the method can be called without asking for its enabled
    // state first.
    if (GetPriorLevelMethodEnabled())
        Select(TreeView->currentItem()->parent());
}

void TFmDBTree::RefreshMethod()
{
    // Passes what the host asked for and not the flag in effect, so datasets opened since the last
    // fill can appear. The callbacks are copied into the parameters, which makes it possible for
    // SetupTree to move them back into the same fields.
    SetupTree(FWantOpenDataSets, FPhysicalNames, FOnChange, FOnChanging);
    FHistory->Clear();
}

void TFmDBTree::SetMode(int mode)
{
    // The style is saved before the refresh, because Mode() reads it from the options while the
    // tree is rebuilt.
    if (OptionSet)
        OptionSet->WriteInteger(QStringLiteral("DB"), QStringLiteral("Style"), mode);
    RefreshMethod();
}

void TFmDBTree::ReConnect()
{
    TDatabase* db = GetSelectedDatabase();
    if (!db)
        return;
    db->SetConnected(false);
    db->SetConnected(true);
    // Switching the database off and on does not reopen its second route, so that is done
    // separately. The tree is rebuilt last, after both have settled.
    if (db->Route())
        ReopenRoute(db);
    RefreshMethod();
}

// The second route reconnects with the database's login. One that cannot be opened
// again is reported as when the database connected, and the database goes on
// without it rather than keep a route that is closed.
void TFmDBTree::ReopenRoute(TDatabase* database)
{
    const QString user = database->ParamValue(QStringLiteral("user name"));
    const QString password = database->ParamValue(QStringLiteral("Password"));
    TCustomConnection* route = database->Route();
    route->Close();
    try {
        if (auto* ado = qobject_cast<TADOConnection*>(route))
            ado->Open(user, password);
        else if (auto* dbx = qobject_cast<TSQLConnection*>(route))
            dbx->Open(user, password);
    } catch (const Exception& e) {
        // The kind of connection is found out before the route is taken from the database, since
        // it decides which message is shown afterwards.
        const bool ado = AdoConnectionOf(database) != nullptr;
        database->SetRoute(nullptr);
        ShowErrorBox(Format(ado ? SAdoConnectError : SDbxConnectError, e.Message()));
    }
}

// Keeps the top-level nodes and removes what is below them. The children are collected first,
// because deleting during the loop would shift the indexes.
void TFmDBTree::DeleteNonRootNodes()
{
    QList<QTreeWidgetItem*> nodes;
    for (int i = 0; i < TreeView->topLevelItemCount(); ++i)
        for (int j = 0; j < TreeView->topLevelItem(i)->childCount(); ++j)
            nodes << TreeView->topLevelItem(i)->child(j);
    DeleteNodes(nodes);
}

// ---- table commands --------------------------------------------------------

int TFmDBTree::EditTable(TTable* table)
{
    const int result = EditTableStructure(table);
    // Result 2 is the one that adds a node, under the name the table object holds after the editor
    // returns. PropertyMethod reacts to result 1 by telling the host.
    if (result == 2)
        InsertTableNodeEverywhere(table->DatabaseName(), table->TableName(), this);
    return result;
}

void TFmDBTree::NewMethod()
{
    TTable table;
    table.SetDatabaseName(GetSelectedDatabaseName());
    EditTable(&table);
}

void TFmDBTree::PropertyMethod()
{
    TTable table;
    table.SetDatabaseName(GetSelectedDatabaseName());
    table.SetTableName(GetSelectedTableName());
    if (EditTable(&table) == 1 && OnTableChanged)
        OnTableChanged(this);
}

// Trees whose Tag is not 0 carry nodes of their host and are left alone. Only the calling tree
// selects the new node; without a caller none does.
void TFmDBTree::InsertTableNodeEverywhere(const QString& databaseName, const QString& tableName, TFmDBTree* caller)
{
    for (TFmDBTree* tree : OpenTrees())
        if (tree->Tag == 0)
            tree->InsertTableNode(databaseName, tableName, tree == caller);
}

void TFmDBTree::InsertTableNode(const QString& databaseName, const QString& tableName, bool select)
{
    QTreeWidgetItem* db = FindTableNode(databaseName, QString(), false);
    // Tables not yet listed will include the new one when the node is expanded, so adding it now
    // would show it twice.
    if (!db || (db->childCount() && db->child(0)->data(0, KindRole).toInt() == nkPlaceholder))
        return;
    QTreeWidgetItem* sibling = FindTableNode(databaseName, tableName, true);
    QTreeWidgetItem* node = NewNode(tableName, 94, nkTable, tableName);
    if (!sibling) {
        db->addChild(node);
    } else {
        const int at = db->indexOfChild(sibling);
        // FindTableNode returns either the closest smaller neighbour or, if there is none, the
        // first table. With A, C and E, a new D gets C at index 1 and goes to 2, while a new 0
        // sorts before A and takes index 0.
        db->insertChild(tableName.compare(sibling->text(0), Qt::CaseInsensitive) < 0 ? at : at + 1, node);
    }
    if (select)
        Select(node);
}

void TFmDBTree::RemoveTableNode(QTreeWidgetItem* node)
{
    DeleteNodes({node});
}

void TFmDBTree::DeleteMethod()
{
    if (!IsTableSelected())
        return;
    TTable table;
    table.SetDatabaseName(GetSelectedDatabaseName());
    table.SetTableName(GetSelectedTableName());
    if (!ConfirmDelete(table.TableName(), true))
        return;
    // Datasets open on the table are closed before it is dropped. The nodes are removed last, so
    // if the deletion throws, the trees still show the table.
    CloseDataSetsOnTable(&table, false);
    table.DeleteTable();
    const QString database = table.DatabaseName(), name = table.TableName();
    for (TFmDBTree* tree : OpenTrees())
        if (tree->Tag == 0)
            if (QTreeWidgetItem* node = tree->FindTableNode(database, name, false))
                tree->RemoveTableNode(node);
}

void TFmDBTree::CopyMethod()
{
    // The clipboard receives text built from the database and table names, which Paste parses back
    // into a reference to the source.
    if (IsTableSelected())
        QGuiApplication::clipboard()->setText(TableClipboardText(GetSelectedDatabaseName(), GetSelectedTableName()));
}

bool TFmDBTree::GetPasteMethodEnabled()
{
    const auto ref = ParseTableClipboardReference(QGuiApplication::clipboard()->text());
    // Pasting needs a table reference on the clipboard, a selected target database and a source
    // database the session still knows.
    return ref && GetSelectedDatabase() && Session().FindDatabase(ref->DatabaseName);
}

void TFmDBTree::Paste(bool withRows)
{
    const auto ref = ParseTableClipboardReference(QGuiApplication::clipboard()->text());
    if (!ref || !GetSelectedDatabase())
        return;
    const QString target = GetSelectedDatabaseName();
    QStringList leftOut;
    {
        // The inner block ends the task before the message below appears, so the busy text does
        // not stay up while the user reads it. The destructor also ends it when PasteTable throws.
        BeginTask(-1, QStringLiteral("处理中..."));
        struct TEnd {
            ~TEnd() { EndTask(QString()); }
        } end;
        if (withRows)
            SetStatusText(QStringLiteral("正在复制记录..."), true);
        // The new node takes the name PasteTable returns, not the one in the reference.
        const QString name = PasteTable(*ref, target, withRows, &leftOut);
        InsertTableNodeEverywhere(target, name, this);
    }
    if (!leftOut.isEmpty())
        ShowMsgBox(QStringLiteral("索引 [%1] 建立在表达式或条件上,目标数据库不能建立它,没有复制.").arg(leftOut.join(QStringLiteral(", "))),
                   mbInformation);
}

void TFmDBTree::PasteMethod()
{
    Paste(true);
}

void TFmDBTree::PasteTableStructure()
{
    Paste(false);
}

void TFmDBTree::DataPump()
{
    ShowMsgBox(QStringLiteral("本系统中没有数据泵程序.请复制表后用\"粘贴\"把表及其全部记录复制到目标数据库."), mbInformation);
}

void InstallDBTree()
{
    // Each call of the factory makes a new frame and hands it to the given parent, which owns it
    // in the usual Qt way.
    SetDatabaseTreeFrameFactory([](QWidget* parent) -> TDatabaseTreeFrame* { return new TFmDBTree(parent); });
}
