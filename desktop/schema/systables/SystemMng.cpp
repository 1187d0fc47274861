/*
 * Shows the categories of an index under each database node and loads the selected node into the
 * right side, as list rows or in the data grid. Expanding a database connects to it and swaps its
 * placeholder child for category nodes, which carry their index position and grid flag. Selecting
 * a node runs NodeChanged and then LoadNode; commands then go to the grid or to the list,
 * depending on that flag. List rows carry the record key that editing and deleting hand to the
 * record commands. Without a loaded index SelectedNode gives null, and the handlers stop there.
 */
#include "desktop/schema/systables/SystemMng.h"
#include "desktop/common/ui/ListHelpers.h"
#include "desktop/common/ui/ListView.h"
#include "desktop/common/ui/MsgBox.h"
#include "desktop/dataviews/gridframe/GridEditor.h"
#include "platform/data/Field.h"
#include "desktop/repository/views/CustomView.h"
#include "core/schema/systables/SystemData.h"
#include "core/schema/systables/SystemIndex.h"
#include "core/schema/systables/SystemListing.h"
#include "core/schema/systables/SystemRecordCommands.h"
#include "desktop/shell/Application.h"
#include "desktop/shell/CommandTable.h"
#include "desktop/shell/Guarded.h"
#include "desktop/shell/ImageList.h"

#include "core/common/db/ConnectDatabase.h"
#include <QHeaderView>
#include <QMenu>
#include <QSplitter>
#include <QTableView>
#include <QTreeWidget>
#include <pugixml.hpp>

namespace {

// Images of the main window's shared list.
constexpr int CategoryImage = 48;
constexpr int CategorySelectedImage = 49;
// Doubles as a marker: the double click tests it to tell a category row from a record row.
constexpr int CategoryRowImage = 6;

// What tree nodes and list rows carry besides their texts, clear of the roles the
// tree frame and the list frame use.
constexpr int CategoryRole = Qt::UserRole + 20;  // a category node's position in the index
constexpr int GridRole = Qt::UserRole + 21;      // a category node's grid flag
constexpr int KeyRole = Qt::UserRole + 22;       // a list row's record key

// Packs the key as a list of exactly two elements. The inner list is wrapped in a QVariant so that
// it stays one element.
QVariant KeyValue(const TBookmark& key)
{
    return QVariantList{key.Position, QVariant(key.Key)};
}

// A row that was given no key, such as a category row, yields an empty list here and so a default
// bookmark.
TBookmark KeyOf(const QTreeWidgetItem* row)
{
    const QVariantList v = row->data(0, KeyRole).toList();
    if (v.size() != 2)
        return {};
    return TBookmark{v.at(0).toLongLong(), v.at(1).toList()};
}

using S = TFmSystemMng;
// Each entry gives the command's name, its handler and the test that enables it; refreshing has no
// such test.
[[maybe_unused]] const TCommandsOf<TFmSystemMng> SystemMngCommands{
    {"NewMethod", &S::NewMethod, &S::GetNewMethodEnabled},
    {"PropertyMethod", &S::PropertyMethod, &S::GetPropertyMethodEnabled},
    {"DeleteMethod", &S::DeleteMethod, &S::GetDeleteMethodEnabled},
    {"RefreshMethod", &S::RefreshMethod},
};

// Resumes the list sorting however the work ends.
struct TSortingPause {
    // The same peer setting is kept for both calls, so the resume matches the suspend even when an
    // exception leaves the scope.
    TFmCustomView* View;
    bool AllPeers;
    TSortingPause(TFmCustomView* view, bool allPeers) : View(view), AllPeers(allPeers) { View->SuspendSorting(AllPeers); }
    ~TSortingPause() { View->ResumeSorting(AllPeers); }
};

}  // namespace

TFmSystemMng::TFmSystemMng(QWidget* parent) : TFmTreeListViewer(parent)
{
    setObjectName(QStringLiteral("FmSystemMng"));
    setWindowTitle(QStringLiteral("系统管理器"));
    FmDBTree1->Tag = 1;
    // The grid takes the list's place on the right while a grid category is shown.
    FmGridEditor1 = new TFmGridEditor;
    FmGridEditor1->setObjectName(QStringLiteral("FmGridEditor1"));
    if (QWidget* caption = FmGridEditor1->findChild<QWidget*>(QStringLiteral("Panel1")))
        caption->hide();
    // Must become the splitter's third widget, after the tree and the list: ShowGrid addresses the
    // list as size 1 and the grid as size 2.
    Splitter1->addWidget(FmGridEditor1);
    FmGridEditor1->hide();
    // Texts are not edited in place; a double click opens the record or the category instead.
    FmCustomView1->ListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(FmCustomView1->ListView, &QTreeWidget::itemDoubleClicked, this, Guarded([this] { FmCustomView1ListViewDblClick(); }));
    // Comes last, since the node changes hooked up in FormCreate lead to ShowGrid, which needs the
    // grid in the splitter.
    RunCreateHandler();
}

// Defined here because the header only forward-declares the types held by the unique pointers, and
// destroying them needs the full types. The index goes before the document it was given, being
// declared after it.
TFmSystemMng::~TFmSystemMng() = default;

void TFmSystemMng::FormCreate()
{
    TFmTreeListViewer::FormCreate();
    QTreeWidget* tree = FmDBTree1->TreeView;
    // The tree's context menu is the window's, whose commands reach this window.
    disconnect(tree, &QWidget::customContextMenuRequested, FmDBTree1, nullptr);
    // The node under the pointer is selected first, so the menu's commands act on what was
    // clicked. A click beside the nodes leaves the selection as it is.
    connect(tree, &QWidget::customContextMenuRequested, this, [this, tree](const QPoint& at) {
        if (QTreeWidgetItem* node = tree->itemAt(at))
            tree->setCurrentItem(node);
        PopupMenu1->popup(tree->viewport()->mapToGlobal(at));
    });
    try {
        // The document has to exist before the index, which receives a plain pointer to it and
        // does not share ownership.
        XMLDocument1 = std::make_unique<pugi::xml_document>();
        FIndex = std::make_unique<TSystemIndex>(XMLDocument1.get());
    } catch (...) {
        // The window stays open and empty, every command disabled.
        FIndex.reset();
        ShowException(std::current_exception());
        return;
    }
    // Database nodes list categories, not tables.
    disconnect(tree, &QTreeWidget::itemExpanded, FmDBTree1, nullptr);
    connect(tree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* node) { TreeViewExpanding(node); });
    FmDBTree1->SetupTree(false, false, [this](QTreeWidget* sender, QTreeWidgetItem* node) { NodeChanged(sender, node); },
                         nullptr);
}

// Callers that test the node for null need no separate test of the index.
QTreeWidgetItem* TFmSystemMng::SelectedNode() const
{
    return FIndex ? FmDBTree1->TreeView->currentItem() : nullptr;
}

// Accepts null. The role is what separates a category from the placeholder child of a database
// that has not been expanded yet.
bool TFmSystemMng::IsCategoryNode(const QTreeWidgetItem* node) const
{
    return node && node->parent() && node->data(0, CategoryRole).isValid();
}

bool TFmSystemMng::IsGridCategory() const
{
    const QTreeWidgetItem* node = SelectedNode();
    return IsCategoryNode(node) && node->data(0, GridRole).toBool();
}

// Needs a category node and a loaded index. On a node without the role the position would read as
// 0 and name the first category's file.
QString TFmSystemMng::CategoryFile(const QTreeWidgetItem* node) const
{
    return FIndex->GetFileName(node->data(0, CategoryRole).toInt());
}

// Climbs to the top-level node first, so it works for a database node and for the categories below
// it alike.
QString TFmSystemMng::NodeDatabaseName(QTreeWidgetItem* node) const
{
    return FmDBTree1->GetNodeDatabaseName(RootNodeOf(node));
}

// Loads a database once: a first child that already has a category position means the work is
// done. Nodes below the top level and nodes without children are ignored.
void TFmSystemMng::TreeViewExpanding(QTreeWidgetItem* node)
{
    if (!FIndex || node->parent() || node->childCount() == 0 || node->child(0)->data(0, CategoryRole).isValid())
        return;
    bool loaded = false;
    try {
        loaded = LoadCategories(node);
    } catch (...) {
        FmDBTree1->TreeView->collapseItem(node);
        ShowException(std::current_exception());
        return;
    }
    // Refused: the placeholder stays, so a later expansion tries again.
    if (!loaded)
        FmDBTree1->TreeView->collapseItem(node);
}

// Returns false if the connection is not made, with the node unchanged. The new nodes are built
// apart from the tree, and the placeholder is removed only when all of them are ready.
bool TFmSystemMng::LoadCategories(QTreeWidgetItem* databaseNode)
{
    if (!ConnectDatabase(FmDBTree1->GetNodeDatabaseName(databaseNode)))
        return false;
    const int count = FIndex->GetCount();
    QList<QTreeWidgetItem*> categories;
    for (int k = 0; k < count; ++k) {
        auto* child = new QTreeWidgetItem(QStringList(FIndex->GetCaption(k)));
        child->setIcon(0, ImageList1Icon(CategoryImage));
        child->setData(0, CategoryRole, k);
        child->setData(0, GridRole, FIndex->IsGrid(k));
        categories << child;
    }
    // takeChild only detaches the placeholder, so it must be deleted here; addChildren then hands
    // the new nodes to the tree.
    delete databaseNode->takeChild(0);
    databaseNode->addChildren(categories);
    return true;
}

void TFmSystemMng::NodeChanged(QTreeWidget* sender, QTreeWidgetItem* node)
{
    Q_UNUSED(sender);
    if (!node || !FIndex)
        return;
    // Category nodes under other databases are reset too, so the selected image stays on one node
    // at most. With a database node selected, no category shows it.
    for (QTreeWidgetItem* c : FmDBTree1->TreeView->findItems(QString(), Qt::MatchContains | Qt::MatchRecursive))
        if (c->data(0, CategoryRole).isValid())
            c->setIcon(0, ImageList1Icon(c == node ? CategorySelectedImage : CategoryImage));
    if (IsCategoryNode(node) && node->data(0, GridRole).toBool()) {
        LoadNode(node);
        return;
    }
    // Sorting rests while the list is filled, so rows stay in the order they are added until the
    // pause ends. The grid branch above adds no list rows and needs no pause.
    TSortingPause pause(FmCustomView1, false);
    LoadNode(node);
}

// Returns at once if the wanted side is already showing. Otherwise the width of the visible side
// moves to the other: sizes 200, 600, 0 become 200, 0, 600 when the grid is shown.
void TFmSystemMng::ShowGrid(bool grid)
{
    if (FmGridEditor1->isHidden() != grid)
        return;
    // Read before the visibility changes, because the splitter shares out the space anew when a
    // widget is hidden or shown.
    QList<int> sizes = Splitter1->sizes();
    const int right = qMax(sizes.value(1), sizes.value(2));
    FmCustomView1->setVisible(!grid);
    FmGridEditor1->setVisible(grid);
    sizes[1] = grid ? 0 : right;
    sizes[2] = grid ? right : 0;
    Splitter1->setSizes(sizes);
}

// Needs a non-null node. The old content is cleared before anything is read, so a failed read
// leaves an empty list rather than the rows of the previous node.
void TFmSystemMng::LoadNode(QTreeWidgetItem* node)
{
    ShowGrid(false);
    TListView* list = FmCustomView1->ListView;
    const QString database = NodeDatabaseName(node);
    FmCustomView1->BeginUpdate();
    list->clear();
    list->setColumnCount(0);
    FmCustomView1->EndUpdate();
    if (IsCategoryNode(node)) {
        const QString file = CategoryFile(node);
        if (node->data(0, GridRole).toBool()) {
            pugi::xml_document doc;
            // Holds a pointer to the document declared just above, which therefore has to outlive
            // it.
            const TSystemData data(&doc, database, file);
            FmGridEditor1->DatabaseName = database;
            const QString sql = data.GetSQL();
            // A query from the definition wins over the table name; the second argument tells
            // which of the two is passed.
            FmGridEditor1->OpenDataSet(sql.isEmpty() ? data.GetTableName() : sql, !sql.isEmpty(), nullptr, true);
            TDataSet* dataset = FmGridEditor1->DataSet();
            data.ApplyFieldLabels(dataset);
            for (int c = 0; c < dataset->FieldCount(); ++c)
                FmGridEditor1->DBGrid2()->setColumnWidth(c, CharsTextWidth(font(), dataset->Fields(c)->DisplayWidth()));
            FmGridEditor1->DBGrid2()->horizontalHeader()->reset();
            // The grid appears only once its data is open and labelled; an exception before this
            // leaves the empty list in view.
            ShowGrid(true);
            return;
        }
        // Read before BeginUpdate, so a failing read cannot leave the list with an update still
        // open.
        const TSystemListing listing = ReadSystemListing(database, file);
        FmCustomView1->BeginUpdate();
        QStringList captions;
        for (const TSystemColumn& c : listing.Columns)
            captions << c.Caption;
        list->setHeaderLabels(captions);
        for (int c = 0; c < listing.Columns.size(); ++c) {
            // Set before any row is added, because FillRow copies the alignment from the header.
            if (listing.Columns.at(c).RightAligned)
                list->headerItem()->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
            list->setColumnWidth(c, CharsTextWidth(list->font(), listing.Columns.at(c).DisplayWidth));
        }
        for (const TSystemRow& row : listing.Rows) {
            auto* item = new QTreeWidgetItem(list);
            FillRow(item, row, listing.ImageIndex);
        }
        FmCustomView1->EndUpdate();
        return;
    }
    // A database node lists the captions of its categories, marked with the category image so that
    // a double click can descend into them.
    FmCustomView1->BeginUpdate();
    list->setHeaderLabels({QStringLiteral("名称")});
    list->setColumnWidth(0, 300);
    for (int k = 0; k < FIndex->GetCount(); ++k) {
        auto* item = new QTreeWidgetItem(list, QStringList(FIndex->GetCaption(k)));
        SetRowImage(item, CategoryRowImage);
    }
    FmCustomView1->EndUpdate();
}

// Stores the number beside the icon, since the number cannot be read back from the icon itself.
void TFmSystemMng::SetRowImage(QTreeWidgetItem* row, int image)
{
    row->setIcon(0, ImageList1Icon(image));
    row->setData(0, TFmCustomView::ImageIndexRole, image);
}

// The caption takes column 0 and the other values follow one place to the right, so value 0 lands
// in column 1. The key is stored again on every fill, which keeps it in step with an edited
// record.
void TFmSystemMng::FillRow(QTreeWidgetItem* row, const TSystemRow& values, int image)
{
    const QTreeWidget* list = FmCustomView1->ListView;
    row->setText(0, values.Caption);
    for (int c = 0; c < values.Columns.size(); ++c)
        row->setText(c + 1, values.Columns.at(c));
    for (int c = 0; c < list->columnCount(); ++c)
        row->setTextAlignment(c, list->headerItem()->textAlignment(c));
    row->setData(0, KeyRole, KeyValue(values.Key));
    SetRowImage(row, image);
}

QList<QTreeWidgetItem*> TFmSystemMng::SelectedRows() const
{
    // In list order, which is the order of the records they stand for.
    QList<QTreeWidgetItem*> rows;
    const QTreeWidget* list = FmCustomView1->ListView;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->isSelected())
            rows << list->topLevelItem(i);
    return rows;
}

// Outside a grid category a node below a database must be selected; a database node itself offers
// nothing to create.
bool TFmSystemMng::GetNewMethodEnabled()
{
    const QTreeWidgetItem* node = SelectedNode();
    if (IsGridCategory())
        return FmGridEditor1->GetNewMethodEnabled();
    return node && node->parent();
}

void TFmSystemMng::NewMethod()
{
    if (IsGridCategory())
        FmGridEditor1->NewMethod();
    else
        EditRow(true);
}

// The list must have the focus and a selected row, so the command stays off while the user is in
// the tree or the grid is showing.
bool TFmSystemMng::GetPropertyMethodEnabled()
{
    return GetNewMethodEnabled() && FmCustomView1->ListView->hasFocus() && !SelectedRows().isEmpty()
           && FmGridEditor1->isHidden();
}

void TFmSystemMng::PropertyMethod()
{
    EditRow(false);
}

bool TFmSystemMng::GetDeleteMethodEnabled()
{
    if (IsGridCategory())
        return TFmTreeListViewer::GetDeleteMethodEnabled();
    return GetPropertyMethodEnabled();
}

void TFmSystemMng::DeleteMethod()
{
    if (IsGridCategory())
        TFmTreeListViewer::DeleteMethod();
    else
        DeleteRows();
}

// Runs the full selection path again; with nothing selected, NodeChanged returns without touching
// the list.
void TFmSystemMng::RefreshMethod()
{
    NodeChanged(FmDBTree1->TreeView, SelectedNode());
}

void TFmSystemMng::FmCustomView1ListViewDblClick()
{
    const QList<QTreeWidgetItem*> rows = SelectedRows();
    if (rows.isEmpty())
        return;
    // Both tests are needed: the image of a record row comes from its listing and could equal the
    // category image, but such a row is shown only under a category node.
    if (TFmCustomView::ItemImage(rows.first()) == CategoryRowImage && !IsCategoryNode(SelectedNode())) {
        FmDBTree1->SelectChildNode(rows.first()->text(0));
        return;
    }
    PropertyMethod();
}

// When editing, only the first selected row in list order is used, even if several are selected. A
// null key asks for a new record, and an empty result leaves the list as it was.
void TFmSystemMng::EditRow(bool append)
{
    QTreeWidgetItem* node = SelectedNode();
    if (!IsCategoryNode(node))
        return;
    QTreeWidgetItem* row = nullptr;
    if (!append) {
        const QList<QTreeWidgetItem*> rows = SelectedRows();
        if (rows.isEmpty())
            return;
        row = rows.first();
    }
    // Pauses the peers as well, because the inserted or renamed row is passed on to them below.
    TSortingPause pause(FmCustomView1, true);
    const TBookmark key = row ? KeyOf(row) : TBookmark();
    const auto edit = EditSystemRecord(GetDatabaseName(), CategoryFile(node), row ? &key : nullptr,
                                       row ? row->text(0) : QStringLiteral("新建"));
    if (!edit)
        return;
    if (!row) {
        // The begin and end calls must pair up, so a failed insertion ends the synchronisation
        // before the exception goes on.
        BeginInsertSync(false);
        try {
            row = new QTreeWidgetItem(FmCustomView1->ListView);
        } catch (...) {
            EndInsertSync();
            throw;
        }
        EndInsertSync();
        FillRow(row, edit->Row, edit->ImageIndex);
        PropagateRename(QString(), row, false);
    } else {
        // The old name is taken before the texts are cleared, since it is passed on with the
        // rename. Clearing every column matters because FillRow writes only the values it gets and
        // would leave older texts beyond them.
        const QString old = row->text(0);
        for (int c = 0; c < FmCustomView1->ListView->columnCount(); ++c)
            row->setText(c, QString());
        FillRow(row, edit->Row, edit->ImageIndex);
        PropagateRename(old, row, false);
    }
    FmCustomView1->ListView->clearSelection();
    FmCustomView1->ListView->setCurrentItem(row);
}

// Asks first, naming the row if there is one and giving the count otherwise; three rows read
// 所选的3项内容.
void TFmSystemMng::DeleteRows()
{
    QTreeWidgetItem* node = SelectedNode();
    const QList<QTreeWidgetItem*> rows = SelectedRows();
    if (!IsCategoryNode(node) || rows.isEmpty())
        return;
    const QString subject =
        rows.size() < 2 ? rows.first()->text(0) : QStringLiteral("所选的%1项内容").arg(rows.size());
    if (!ConfirmDelete(subject, true))
        return;
    // From the last row to the first.
    QList<QTreeWidgetItem*> victims(rows.crbegin(), rows.crend());
    // Keys and rows share one order, since the callback gets a position and deletes the row at
    // that position. With rows 2, 5 and 7 selected, position 0 stands for row 7 in both lists.
    QList<TBookmark> keys;
    for (QTreeWidgetItem* row : victims)
        keys << KeyOf(row);
    BeginDeleteSync();
    // Ends the synchronisation on leaving the scope, also when deleting the records throws.
    struct TEnd {
        TFmSystemMng* Form;
        ~TEnd() { Form->EndDeleteSync(); }
    } end{this};
    DeleteSystemRecords(GetDatabaseName(), CategoryFile(node), keys, [&victims](int k, bool) { delete victims.at(k); });
}
