/*
 * Shows databases and their tables in a tree, with a choice of naming modes, a back and forward
 * history, and commands on the selected table. SetupTree fills the database level and gives each
 * database a placeholder child; expanding it makes LoadTables connect and put in the real tables.
 * Nodes carry a kind and a physical name, and the commands work with these instead of the
 * displayed text. Selection changes run through CurrentChanged, which asks the host, records
 * history and reports. A shared list of open trees spreads added and deleted tables. The history
 * holds plain node pointers, so entries must go before their nodes do.
 */
#include "schema/tree/DBTree.h"
#include "schema/tree/TreeNaming.h"
#include "schema/designer/EditTableStructure.h"
#include "schema/tablecommands/PasteTable.h"
#include "common/db/CloseDataSets.h"
#include "common/db/ConnectDatabase.h"
#include "common/db/Mapper.h"
#include "common/db/TableCreation.h"
#include "common/db/TaskService.h"
#include "common/db/TempFiles.h"
#include "common/ui/ListHelpers.h"
#include "common/ui/MsgBox.h"
#include "platform/data/Database.h"
#include "platform/data/Table.h"
#include "platform/ui/Exception.h"
#include "shell/ImageList.h"
#include "shell/settings/OptionSet.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QMenu>
#include <QMouseEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QList<TFmDBTree*>& OpenTrees()
{
    // Holds pointers without owning them; the constructor adds a tree and the destructor takes it
    // out.
    static QList<TFmDBTree*> trees;
    return trees;
}

// Standard databases use image 142 when connected and 141 when not, others 140 and 139. A name the
// session does not know looks like a closed database of the other kind.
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

QStringList SortedNoCase(QStringList names)
{
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return names;
}

// The rows of a mapper in its order, each able to expand its pattern.
QList<TNamingRow> NamingRows(TMapper& mapper)
{
    QList<TNamingRow> rows;
    // Walks the mapper from first to last, so its cursor ends up behind the last row.
    for (mapper.First(); !mapper.Eof(); mapper.Next()) {
        TNamingRow row{mapper.GetName(), mapper.GetDisplayName(), mapper.GetVisible(), {}};
        if (row.Name.contains(u'*')) {
            const QString pattern = row.Name, display = row.DisplayName;
            // Pattern T_* with display text "Table *" turns T_ORDERS into "Table ORDERS": the head
            // T_ is cut off and the rest replaces the star. The strings are captured by value
            // because the lambda outlives this row's loop step.
            row.Expand = [pattern, display](const QString& name) {
                // The display text's "*" stands for what the pattern's "*" matched.
                const qsizetype star = pattern.indexOf(u'*');
                const QString head = pattern.left(star), tail = pattern.mid(star + 1);
                QString part = name.mid(head.size());
                // A plain tail is cut as well, so A*_X applied to AB_X leaves B. A tail with
                // further wildcards has no fixed length, so the text it matched is kept.
                if (!tail.contains(u'*') && !tail.contains(u'?') && part.size() >= tail.size())
                    part.chop(tail.size());
                QString text = display;
                const qsizetype at = text.indexOf(u'*');
                // Only the first star of the display text is replaced, and a text without one is
                // used as it is for every match.
                return at < 0 ? text : text.replace(at, 1, part);
            };
        }
        rows << row;
    }
    return rows;
}

QTreeWidgetItem* NewNode(const QString& text, int image, int kind, const QString& physical = QString())
{
    auto* node = new QTreeWidgetItem(QStringList{text});
    if (image >= 0)
        node->setIcon(0, ImageList1Icon(image));
    // These two roles must equal KindRole and PhysicalRole, through which the methods below read
    // the values back.
    node->setData(0, Qt::UserRole + 2, kind);
    node->setData(0, Qt::UserRole + 1, physical);
    return node;
}

}

TFmDBTree::TFmDBTree(QWidget* parent) : TFrame(parent)
{
    setObjectName(QStringLiteral("FmDBTree"));
    TreeView = new QTreeWidget(this);
    TreeView->setObjectName(QStringLiteral("TreeView"));
    TreeView->setHeaderHidden(true);
    TreeView->setIndentation(19);
    TreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(TreeView);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // The command is called by name through the meta-object system, so it has to be invokable, and
    // a wrong name shows only at run time. The call runs directly in this thread, which lets an
    // exception from the command reach the handler and appear as a message.
    auto item = [this](const char* name, const QString& text, int image, const char* method) {
        QAction* a = PopupMenu1->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        if (image >= 0)
            a->setIcon(ImageList1Icon(image));
        if (method)
            connect(a, &QAction::triggered, this, [this, method] {
                try {
                    QMetaObject::invokeMethod(this, method);
                } catch (const Exception& e) {
                    ShowMsgBox(e.Message(), mbError);
                }
            });
        return a;
    };
    item("T1", QStringLiteral("新建(&N)..."), 147, "NewMethod");
    item("P1", QStringLiteral("属性(&W)..."), -1, "PropertyMethod");
    PopupMenu1->addSeparator();
    item("Y1", QStringLiteral("复制(&C)"), -1, "CopyMethod");
    item("A1", QStringLiteral("粘贴(&P)"), -1, "PasteMethod");
    item("G1", QStringLiteral("粘贴表结构(&G)"), -1, "PasteTableStructure");
    item("D1", QStringLiteral("删除(&D)"), 14, "DeleteMethod");
    PopupMenu1->addSeparator();
    item("N8", QStringLiteral("数据泵(&U)..."), -1, "DataPump");
    PopupMenu1->addSeparator();
    item("N6", QStringLiteral("重新连接并刷新(&Z)"), -1, "ReConnect");
    item("R2", QStringLiteral("刷新(&R)"), -1, "RefreshMethod");
    PopupMenu1->addSeparator();
    QMenu* modes = PopupMenu1->addMenu(QStringLiteral("映射模式"));
    modes->setObjectName(QStringLiteral("N2"));
    const QStringList captions{QStringLiteral("原始(&O)"), QStringLiteral("配置(&C)"), QStringLiteral("自动(&A)")};
    const QStringList names{QStringLiteral("OriginModeMenu"), QStringLiteral("ConfigModeMenu"), QStringLiteral("AutoModeMenu")};
    // The loop number is the mode itself, stored as the Style option, so captions and names must
    // stay in mode order.
    for (int m = 0; m < 3; ++m) {
        QAction* a = modes->addAction(captions.at(m));
        a->setObjectName(names.at(m));
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, m] { SetMode(m); });
    }
    connect(modes, &QMenu::aboutToShow, this, [modes] {
        // Read at each opening, so the check mark is also right after another tree has changed the
        // mode.
        const int style = ReadOptionInteger(QStringLiteral("DB"), QStringLiteral("Style"), 2);
        for (int m = 0; m < 3; ++m)
            modes->actions().at(m)->setChecked(style == m);
    });
    connect(PopupMenu1, &QMenu::aboutToShow, this, [this] {
        const QList<std::pair<const char*, bool>> enabled{
            {"T1", GetNewMethodEnabled()}, {"P1", GetPropertyMethodEnabled()}, {"Y1", GetCopyMethodEnabled()},
            {"A1", GetPasteMethodEnabled()}, {"G1", GetPasteTableStructureEnabled()}, {"D1", GetDeleteMethodEnabled()},
            {"N6", GetReConnectEnabled()}};
        // Entries are found by object name, so a renamed menu item has to be renamed in the list
        // above too. Items not listed there stay enabled.
        for (const auto& [name, on] : enabled)
            PopupMenu1->findChild<QAction*>(QString::fromLatin1(name))->setEnabled(on);
        if (QWidget* form = FindOwnerForm(this))
            form->raise();
    });
    connect(TreeView, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // A right click first selects the node under it, so the menu's commands act on that node.
        // A click on empty space keeps the current selection.
        if (QTreeWidgetItem* node = TreeView->itemAt(at))
            TreeView->setCurrentItem(node);
        PopupMenu1->popup(TreeView->viewport()->mapToGlobal(at));
    });
    connect(TreeView, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* node) {
        // Only a database whose first child is still the placeholder is loaded; opening a loaded
        // one again reads nothing.
        if (node->childCount() && node->child(0)->data(0, KindRole).toInt() == nkPlaceholder) {
            bool loaded = false;
            try {
                loaded = LoadTables(node, Mode());
            } catch (...) {
                loaded = false;
                TreeView->collapseItem(node);
                throw;
            }
            // After a refused connection the placeholder is still there, so the next expansion
            // tries again.
            if (!loaded)
                TreeView->collapseItem(node);
        }
    });
    OpenTrees() << this;
}

TFmDBTree::~TFmDBTree()
{
    // Without this, a table command in another tree would call into a destroyed one.
    OpenTrees().removeAll(this);
}

int TFmDBTree::Mode() const
{
    // With physical names the mode is fixed at 0 and the stored option is ignored.
    return FPhysicalNames ? 0 : ReadOptionInteger(QStringLiteral("DB"), QStringLiteral("Style"), 2);
}

void TFmDBTree::ClearTree()
{
    // With signals on, clearing would run CurrentChanged, which could put nodes into the history
    // while they are being deleted.
    const QSignalBlocker block(TreeView);
    FBack.clear();
    FForward.clear();
    TreeView->clear();
}

void TFmDBTree::SetupTree(bool showOpenDataSets, bool physicalNames, TTVChangedEvent onChange, TTVChangingEvent onChanging)
{
    // The handler is taken off first and put back by the hook below; without this, each refresh
    // would add another connection and every change would be handled several times.
    disconnect(TreeView, &QTreeWidget::currentItemChanged, this, nullptr);
    // The callbacks arrive by value, so RefreshMethod can pass these same members without losing
    // them to the move.
    FOnChange = std::move(onChange);
    FOnChanging = std::move(onChanging);
    FPhysicalNames = physicalNames;
    // No host shows the open datasets; the tree lists databases and tables only.
    FShowOpenDataSets = false;
    Q_UNUSED(showOpenDataSets);
    // Reconnects in its destructor, which covers the early return for an empty tree and exceptions
    // as well. It is declared before the signal blocker, so it is destroyed after it.
    struct THook {
        TFmDBTree* Tree;
        ~THook()
        {
            connect(Tree->TreeView, &QTreeWidget::currentItemChanged, Tree,
                    [t = Tree](QTreeWidgetItem* current, QTreeWidgetItem* previous) { t->CurrentChanged(current, previous); });
        }
    } hook{this};
    ClearTree();
    const QSignalBlocker block(TreeView);
    LoadDatabases(Mode());
    if (TreeView->topLevelItemCount() == 0) {
        // A tree without databases shows this single node, and neither callback is called.
        QTreeWidgetItem* empty = NewNode(QStringLiteral("[无内容]"), -1, nkEmpty);
        TreeView->addTopLevelItem(empty);
        TreeView->setCurrentItem(empty);
        return;
    }
    TreeView->setCurrentItem(TreeView->topLevelItem(0));
    // Signals are blocked here, so the first selection is reported by hand.
    TreeViewChange(TreeView->currentItem());
    // The node is already selected, so the host is only informed and its answer is not used.
    if (FOnChanging) {
        bool allow = false;
        FOnChanging(TreeView, TreeView->currentItem(), allow);
    }
}

void TFmDBTree::LoadDatabases(int mode)
{
    TDBMapper mapper(this, true);
    // The program's own SysData folder is open for the mapping table; it is no
    // database of the user's.
    QStringList names = Session().DatabaseNames();
    const QString sysData = QDir::cleanPath(GetAppDir() + QStringLiteral("SysData"));
    // Both paths are normalised, so a trailing slash makes no difference to the comparison.
    names.removeIf([&](const QString& n) { return QDir::cleanPath(n) == sysData; });
    names = SortedNoCase(names);
    QTreeWidgetItem* root = nullptr;
    // Only a tree with physical names has this common root, which puts its databases one level
    // deeper.
    if (FPhysicalNames) {
        root = NewNode(QStringLiteral("全部"), 143, nkRoot);
        TreeView->addTopLevelItem(root);
    }
    for (const TNamedNode& n : NamedNodes(mode, NamingRows(mapper), names)) {
        QTreeWidgetItem* node = NewNode(n.Text, GetDatabaseImage(n.PhysicalName), nkDatabase, n.PhysicalName);
        // The empty child makes the node expandable before its tables are known, so no database is
        // contacted merely to show the list.
        node->addChild(NewNode(QString(), -1, nkPlaceholder));
        if (root)
            root->addChild(node);
        else
            TreeView->addTopLevelItem(node);
    }
    if (root)
        root->setExpanded(true);
}

bool TFmDBTree::LoadTables(QTreeWidgetItem* node, int mode)
{
    const QString name = node->data(0, PhysicalRole).toString();
    // Returns before the guard below exists, which is what keeps the placeholder for another
    // attempt.
    if (!ConnectDatabase(name))
        return false;
    BeginTask(-1, QStringLiteral("处理中..."));
    // Tables are appended behind the placeholder, so child 0 is still the placeholder when the
    // guard deletes it. The guard also ends the task display if listing fails.
    struct TEnd {
        QTreeWidgetItem* Node;
        ~TEnd()
        {
            delete Node->child(0);
            EndTask(QString());
        }
    } end{node};
    // The icon shows the connection state, which may just have changed.
    node->setIcon(0, ImageList1Icon(GetDatabaseImage(name)));
    TTableMapper mapper(this, name, true);
    QStringList tables;
    ListTables(name, tables);
    for (const TNamedNode& n : NamedNodes(mode, NamingRows(mapper), SortedNoCase(tables)))
        node->addChild(NewNode(n.Text, 94, nkTable, n.PhysicalName));
    return true;
}

QList<QTreeWidgetItem*> TFmDBTree::DatabaseNodes() const
{
    QList<QTreeWidgetItem*> nodes;
    for (int i = 0; i < TreeView->topLevelItemCount(); ++i) {
        QTreeWidgetItem* top = TreeView->topLevelItem(i);
        if (top->data(0, KindRole).toInt() == nkRoot)
            for (int j = 0; j < top->childCount(); ++j)
                nodes << top->child(j);
        else
            nodes << top;
    }
    return nodes;
}

QTreeWidgetItem* TFmDBTree::DatabaseNodeOf(QTreeWidgetItem* node) const
{
    // The search starts with the node itself, so a database node is its own answer.
    for (; node; node = node->parent())
        if (node->data(0, KindRole).toInt() == nkDatabase)
            return node;
    return nullptr;
}

static int LevelOf(const QTreeWidgetItem* node)
{
    int level = 0;
    for (const QTreeWidgetItem* p = node ? node->parent() : nullptr; p; p = p->parent())
        ++level;
    return level;
}

bool TFmDBTree::IsTableSelected() const
{
    QTreeWidgetItem* node = TreeView->currentItem();
    return node && node->data(0, KindRole).toInt() == nkTable && LevelOf(node) == DatabaseLevel() + 1;
}

bool TFmDBTree::IsDatabaseSelected() const
{
    QTreeWidgetItem* node = TreeView->currentItem();
    // Judged by level and not by kind, so the no-content node passes as well.
    return node && LevelOf(node) == DatabaseLevel() && node->data(0, KindRole).toInt() != nkRoot;
}

QString TFmDBTree::GetSelectedDatabaseName() const
{
    QTreeWidgetItem* node = TreeView->currentItem();
    if (!node || !(IsDatabaseSelected() || IsTableSelected()))
        return QString();
    // For the no-content node no database node is found, and the name comes back empty.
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

QString TFmDBTree::GetNodeDatabaseName(QTreeWidgetItem* databaseNode) const
{
    return databaseNode ? databaseNode->data(0, PhysicalRole).toString() : QString();
}

QString TFmDBTree::GetDatabaseNodeText(const QString& databaseName) const
{
    for (QTreeWidgetItem* node : DatabaseNodes())
        if (node->data(0, PhysicalRole).toString().compare(databaseName, Qt::CaseInsensitive) == 0)
            return node->text(0);
    // A database that is not in the tree is shown under the name that was asked for.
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
    if (!node->isExpanded())
        node->setExpanded(true);
    // Expanding loads the tables at once through the itemExpanded handler, which collapses the
    // node again on failure. A node that is still collapsed therefore means there are no tables to
    // search.
    if (!node->isExpanded())
        return false;
    QTreeWidgetItem* child = FindChildNode(text);
    if (!child)
        return false;
    Select(child);
    return true;
}

QTreeWidgetItem* TFmDBTree::FindTableNode(const QString& databaseName, const QString& tableName, bool forInsert) const
{
    QTreeWidgetItem* db = nullptr;
    for (QTreeWidgetItem* node : DatabaseNodes())
        if (node->data(0, PhysicalRole).toString() == databaseName)
            db = node;
    // An empty table name asks for the database node itself, as InsertTableNode does.
    if (!db || tableName.isEmpty())
        return db;
    // For an insert, the walk from the end finds the last table sorting before the new name: with
    // A, C and E, the name D gives C. A plain search wants the exact name, case included.
    for (int i = db->childCount() - 1; i >= 0; --i) {
        QTreeWidgetItem* t = db->child(i);
        if (t->data(0, KindRole).toInt() != nkTable)
            continue;
        const QString name = t->data(0, PhysicalRole).toString();
        if (!forInsert && name == tableName)
            return t;
        if (forInsert && name.compare(tableName, Qt::CaseInsensitive) < 0)
            return t;
    }
    // No table sorts before the new name, so the first one is returned and the caller inserts in
    // front of it. Without tables the result is null.
    if (forInsert)
        for (int i = 0; i < db->childCount(); ++i)
            if (db->child(i)->data(0, KindRole).toInt() == nkTable)
                return db->child(i);
    return nullptr;
}

bool TFmDBTree::IsSameSelection(const TFmDBTree* other) const
{
    QTreeWidgetItem* a = TreeView->currentItem();
    QTreeWidgetItem* b = other->TreeView->currentItem();
    if (!a || !b || LevelOf(a) != LevelOf(b))
        return false;
    if (Tag == 0) {
        if (IsDatabaseSelected())
            return GetSelectedDatabaseName() == other->GetSelectedDatabaseName();
        if (IsTableSelected())
            return GetSelectedDatabaseName() == other->GetSelectedDatabaseName() && GetSelectedTableName() == other->GetSelectedTableName();
        // What is left is the common root, which counts as equal only in a tree with physical
        // names.
        return FPhysicalNames && !a->parent();
    }
    if (GetSelectedDatabaseName() != other->GetSelectedDatabaseName())
        return false;
    // Compares the displayed texts upward and stops below the top level, since the database names
    // were compared above.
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
    // The placeholder has an empty text, so a database that is not loaded yet does not claim to
    // have one child.
    if (node && node->childCount() && !node->child(0)->text(0).isEmpty())
        SetStatusText(QStringLiteral("在 %1 中有 %2 子项").arg(node->text(0)).arg(node->childCount()), false);
    else
        SetStatusText(QString(), false);
}

void TFmDBTree::CurrentChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous)
{
    // Putting the old selection back emits the same signal again, and this flag keeps that second
    // call from asking the host or recording history.
    if (FReverting)
        return;
    bool allow = true;
    if (FOnChanging)
        FOnChanging(TreeView, current, allow);
    if (!allow) {
        FReverting = true;
        TreeView->setCurrentItem(previous);
        FReverting = false;
        // A refused step back or forward must not mark the next ordinary selection as a history
        // move.
        FMovingBack = FMovingForward = false;
        return;
    }
    if (previous) {
        // A step back puts the node being left on the forward list, and a step forward puts it on
        // the back list. An ordinary selection joins the back list and empties the forward list,
        // because the old way forward no longer applies.
        if (FMovingBack) {
            FForward << previous;
        } else if (FMovingForward) {
            FBack << previous;
        } else {
            const int limit = ReadOptionInteger(QStringLiteral("Gen"), QStringLiteral("BackLimit"), 10);
            // With a limit of 10 and ten entries, the oldest goes before the new one is added.
            if (FBack.size() >= limit && !FBack.isEmpty())
                FBack.removeFirst();
            FBack << previous;
            FForward.clear();
        }
    }
    FMovingBack = FMovingForward = false;
    TreeViewChange(current);
}

void TFmDBTree::Select(QTreeWidgetItem* node)
{
    TreeView->setCurrentItem(node);
}

QStringList TFmDBTree::BackHistoryTexts() const
{
    QStringList texts;
    for (QTreeWidgetItem* n : FBack)
        texts << n->text(0);
    return texts;
}

QStringList TFmDBTree::ForwardHistoryTexts() const
{
    QStringList texts;
    for (QTreeWidgetItem* n : FForward)
        texts << n->text(0);
    return texts;
}

void TFmDBTree::GoBack(int index)
{
    if (index < 0 || index >= FBack.size())
        return;
    // Only the chosen entry leaves the list; the others keep their order.
    QTreeWidgetItem* node = FBack.takeAt(index);
    // Selecting the node that is already current emits no signal, so there is no move to mark.
    FMovingBack = node != TreeView->currentItem();
    Select(node);
    FMovingBack = false;
}

void TFmDBTree::GoForward(int index)
{
    if (index < 0 || index >= FForward.size())
        return;
    QTreeWidgetItem* node = FForward.takeAt(index);
    FMovingForward = node != TreeView->currentItem();
    Select(node);
    FMovingForward = false;
}

void TFmDBTree::PriorMethod()
{
    // The newest entry is last. An empty list gives index -1, which GoBack ignores.
    GoBack(int(FBack.size()) - 1);
}

void TFmDBTree::NextMethod()
{
    GoForward(int(FForward.size()) - 1);
}

bool TFmDBTree::GetPriorLevelMethodEnabled()
{
    return TreeView->currentItem() && TreeView->currentItem()->parent();
}

void TFmDBTree::PriorLevelMethod()
{
    if (GetPriorLevelMethodEnabled())
        Select(TreeView->currentItem()->parent());
}

void TFmDBTree::RefreshMethod()
{
    // Rebuilds with the settings of the last setup. All nodes are new afterwards, so databases are
    // collapsed and the first top-level node is selected.
    SetupTree(FShowOpenDataSets, FPhysicalNames, FOnChange, FOnChanging);
    FBack.clear();
    FForward.clear();
}

void TFmDBTree::SetMode(int mode)
{
    // Written before the refresh, because Mode reads the option back while the tree is rebuilt.
    // Other open trees follow only when they are rebuilt themselves.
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
    RefreshMethod();
}

void TFmDBTree::DeleteNonRootNodes()
{
    // History entries may point to the nodes deleted below. Placeholders go too, so expanding a
    // database loads nothing until the next setup.
    FBack.clear();
    FForward.clear();
    for (QTreeWidgetItem* node : DatabaseNodes())
        qDeleteAll(node->takeChildren());
}

// ---- table commands --------------------------------------------------------

int TFmDBTree::EditTable(TTable* table)
{
    const int result = EditTableStructure(table);
    // Result 2 adds a node for the table, while 1 makes PropertyMethod report a changed table.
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

void TFmDBTree::InsertTableNodeEverywhere(const QString& databaseName, const QString& tableName, TFmDBTree* caller)
{
    // Only trees with Tag 0 are updated, and only the calling tree moves its selection to the new
    // node.
    for (TFmDBTree* tree : OpenTrees())
        if (tree->Tag == 0)
            tree->InsertTableNode(databaseName, tableName, tree == caller);
}

void TFmDBTree::InsertTableNode(const QString& databaseName, const QString& tableName, bool select)
{
    QTreeWidgetItem* db = FindTableNode(databaseName, QString(), false);
    // A database that is not loaded yet needs no node, because its first expansion lists the new
    // table anyway.
    if (!db || (db->childCount() && db->child(0)->data(0, KindRole).toInt() == nkPlaceholder))
        return;
    QTreeWidgetItem* sibling = FindTableNode(databaseName, tableName, true);
    QTreeWidgetItem* node = NewNode(tableName, 94, nkTable, tableName);
    if (!sibling) {
        db->addChild(node);
    } else {
        const int at = db->indexOfChild(sibling);
        // The sibling normally sorts before the new name, so the node goes behind it. When the
        // sibling is the first table and sorts after, the node goes in front.
        db->insertChild(tableName.compare(sibling->text(0), Qt::CaseInsensitive) < 0 ? at : at + 1, node);
    }
    if (select)
        Select(node);
}

void TFmDBTree::RemoveTableNode(QTreeWidgetItem* node)
{
    // Both lists drop the node before it is deleted, or a later step back would select freed
    // memory.
    FBack.removeAll(node);
    FForward.removeAll(node);
    delete node;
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
    // Datasets on the table are closed before it is dropped, since open ones could hold it. The
    // nodes follow only after the drop succeeded, so a failed delete leaves the trees unchanged.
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
    // The clipboard gets a textual reference to the table, not its rows; these are read when it is
    // pasted.
    if (IsTableSelected())
        QGuiApplication::clipboard()->setText(TableClipboardText(GetSelectedDatabaseName(), GetSelectedTableName()));
}

bool TFmDBTree::GetPasteMethodEnabled()
{
    const auto ref = ParseTableClipboardReference(QGuiApplication::clipboard()->text());
    // Both ends must be known to the session: the selected target and the database named in the
    // reference.
    return ref && GetSelectedDatabase() && Session().FindDatabase(ref->DatabaseName);
}

void TFmDBTree::Paste(bool withRows)
{
    const auto ref = ParseTableClipboardReference(QGuiApplication::clipboard()->text());
    if (!ref || !GetSelectedDatabase())
        return;
    const QString target = GetSelectedDatabaseName();
    BeginTask(-1, QStringLiteral("处理中..."));
    // Ends the task display even when the paste throws.
    struct TEnd {
        ~TEnd() { EndTask(QString()); }
    } end;
    if (withRows)
        SetStatusText(QStringLiteral("正在复制记录..."), true);
    // The node is made from the returned name, which is the one the table has in the target
    // database.
    const QString name = PasteTable(*ref, target, withRows);
    InsertTableNodeEverywhere(target, name, this);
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
