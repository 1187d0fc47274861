/*
 * Runs a report-style list for its host: row pictures, cut marks, sorting by column and the count
 * of selected rows. A header click or a changed caption leads to SortItems, which takes the rows
 * out and puts them back in order while FReordering is set, so that listeners can tell a move from
 * a real change. Hosts that add many rows call SuspendSorting before and ResumeSorting after, if
 * wanted for the other windows of the same kind too. Those are found through a process-wide list
 * of frames that the constructor and destructor keep up to date.
 */
#include "desktop/repository/views/CustomView.h"
#include "desktop/repository/views/ImageList.h"
#include "desktop/repository/views/ListPictures.h"
#include "desktop/repository/views/SystemImages.h"
#include "core/common/db/TaskService.h"
#include "desktop/common/ui/ListHelpers.h"
#include "desktop/common/ui/ListView.h"
#include "desktop/shell/Guarded.h"

#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Frames stand here in order of creation. The list holds plain pointers and owns nothing, so a
// frame has to leave it in its destructor.
QList<TFmCustomView*>& OpenFrames()
{
    static QList<TFmCustomView*> frames;
    return frames;
}

// Pictures are added in enum order, so a picture's index equals its TListPicture value; the
// defaults AscendingIcon 0 and DescendingIcon 1 rely on that.
std::unique_ptr<TImageList> OwnPictures(int size)
{
    auto list = std::make_unique<TImageList>(size);
    for (int p = 0; p < lpCount; ++p)
        list->Add(ListPicture(TListPicture(p), size));
    return list;
}

// Cells take the alignment of their column's header, as the columns of a report
// list do, unless a cell sets its own.
class TColumnAlignDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        // The base call comes first because it fills in displayAlignment, which would otherwise
        // overwrite the header's choice.
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.data(Qt::TextAlignmentRole).isValid())
            return;
        const QVariant header = index.model()->headerData(index.column(), Qt::Horizontal, Qt::TextAlignmentRole);
        if (header.isValid())
            option->displayAlignment = Qt::Alignment(header.toInt()) | Qt::AlignVCenter;
    }
};

}  // namespace

TFmCustomView::TFmCustomView(QWidget* parent) : TFrame(parent)
{
    setObjectName(QStringLiteral("FmCustomView"));
    resize(320, 240);
    // ImageList1 and ImageList2 only borrow: the frame's own lists live in these two members, and
    // stay alive after InitSystemImages points elsewhere.
    FOwnSmall = OwnPictures(16);
    FOwnLarge = OwnPictures(32);
    ImageList1 = FOwnSmall.get();
    ImageList2 = FOwnLarge.get();

    ListView = new TListView(this);
    ListView->setObjectName(QStringLiteral("ListView"));
    ListView->setColumnCount(0);
    ListView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView->setAllColumnsShowFocus(true);
    ListView->setItemDelegate(new TColumnAlignDelegate(ListView));
    ListView->header()->setSectionsClickable(true);
    ListView->header()->setSortIndicatorShown(false);
    ListView->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    ListView->header()->setStretchLastSection(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ListView);

    connect(ListView->header(), &QHeaderView::sectionClicked, this, Guarded([this](int column) { ListViewColumnClick(column); }));
    connect(ListView, &QTreeWidget::itemSelectionChanged, this, Guarded([this] {
        if (!FReordering)
            ListViewSelectItem(ListView->currentItem(), ListView->currentItem() && ListView->currentItem()->isSelected());
    }));
    // A changed caption or data value puts the row in its place again.
    connect(ListView->model(), &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex&, const QList<int>& roles) {
                // Only a change that starts at column 0 of a top-level row counts, so an edit
                // confined to another column starts no sort by itself.
                if (topLeft.column() != 0 || topLeft.parent().isValid())
                    return;
                // An empty role list means that anything may have changed. Writing a picture index
                // or a cut mark names other roles, so dimming a row does not start a sort.
                if (roles.isEmpty() || roles.contains(Qt::DisplayRole) || roles.contains(Qt::EditRole)
                    || roles.contains(DataRole))
                    RequestSort();
            });
    OpenFrames().append(this);
}

TFmCustomView::~TFmCustomView()
{
    OpenFrames().removeAll(this);
}

// The view needs its model before this call: without one it has no selection model to connect to,
// and a later setModel would bring a new selection model that this connection does not follow.
// ListView is null from here on.
void TFmCustomView::ShowModelList(QTreeView* view)
{
    layout()->replaceWidget(ListView, view);
    delete ListView;
    ListView = nullptr;
    FModelList = view;
    connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            Guarded([this] { ListViewSelectItem(nullptr, false); }));
}

QTreeView* TFmCustomView::ShownList() const
{
    return FModelList ? FModelList : ListView;
}

int TFmCustomView::IconIndexOf(const QString& fileName)
{
    return SystemIconIndex(fileName);
}

TFmCustomView* TFmCustomView::FindListFrame(QWidget* form)
{
    return form ? form->findChild<TFmCustomView*>() : nullptr;
}

void TFmCustomView::InitSystemImages()
{
    ImageList1 = SystemSmallImages();
    ImageList2 = SystemLargeImages();
    // The cached icons were made from the frame's own lists, where the same index means another
    // picture.
    FIcons.clear();
    FolderIcon = IconIndexOf(QStringLiteral("\\"));
    DiskIcon = IconIndexOf(QStringLiteral("/"));
    // The arrows keep slots of their own, so no file type ever shows an arrow.
    AscendingIcon = SystemOwnPictureIndex(lpAscending);
    DescendingIcon = SystemOwnPictureIndex(lpDescending);
}

// An index outside both lists, such as the -1 of a row without a picture, gives an empty icon.
// Empty icons are not cached, so a picture added under that index later is still found.
QIcon TFmCustomView::ImageIcon(int index) const
{
    // Rows share their picture: a long list makes each one once.
    if (const auto made = FIcons.constFind(index); made != FIcons.constEnd())
        return *made;
    QIcon icon;
    const QPixmap small = ImageList1->Picture(index), large = ImageList2->Picture(index);
    if (!small.isNull())
        icon.addPixmap(small);
    if (!large.isNull())
        icon.addPixmap(large);
    if (!icon.isNull())
        FIcons.insert(index, icon);
    return icon;
}

void TFmCustomView::SetItemImage(QTreeWidgetItem* item, int index) const
{
    item->setData(0, ImageIndexRole, index);
    item->setIcon(0, ImageIcon(index));
}

int TFmCustomView::ItemImage(const QTreeWidgetItem* item)
{
    const QVariant v = item->data(0, ImageIndexRole);
    return v.isValid() ? v.toInt() : -1;
}

// The row keeps its picture index while it is cut. Clearing the mark rebuilds the normal icon from
// that index, and the invalid QVariant values remove the mark and the dimmed text colour again.
void TFmCustomView::SetCutMark(QTreeWidgetItem* item, bool cut) const
{
    if (cut == IsCutMarked(item))
        return;
    item->setData(0, CutMarkRole, cut ? QVariant(true) : QVariant());
    item->setData(0, Qt::ForegroundRole, cut ? QVariant(ListView->palette().color(QPalette::Disabled, QPalette::Text)) : QVariant());
    const QIcon icon = ImageIcon(ItemImage(item));
    item->setIcon(0, cut ? QIcon(icon.pixmap(16, QIcon::Disabled)) : icon);
}

bool TFmCustomView::IsCutMarked(const QTreeWidgetItem* item)
{
    return item->data(0, CutMarkRole).toBool();
}

void TFmCustomView::ClearCutMarks()
{
    for (int i = 0; i < ListView->topLevelItemCount(); ++i)
        SetCutMark(ListView->topLevelItem(i), false);
}

QList<QTreeWidgetItem*> TFmCustomView::MarkSelectedRows(bool cut)
{
    // Old marks go first, so that rows of an earlier cut that are no longer selected do not stay
    // dimmed.
    ClearCutMarks();
    QList<QTreeWidgetItem*> rows;
    for (int i = 0; i < ListView->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = ListView->topLevelItem(i);
        if (!row->isSelected())
            continue;
        SetCutMark(row, cut);
        rows.append(row);
    }
    return rows;
}

// The header's alignment decides how a column sorts: right-aligned columns compare as numbers. A
// column out of range or a header without an alignment counts as text.
bool TFmCustomView::IsRightAligned(int column) const
{
    if (column < 0 || column >= ListView->columnCount())
        return false;
    const QVariant a = ListView->headerItem()->data(column, Qt::TextAlignmentRole);
    return a.isValid() && (Qt::Alignment(a.toInt()) & Qt::AlignRight);
}

// The text of column 2 goes into the key whatever the sorted column is. The last flag is set only
// in a file list sorted by a column other than the caption.
TListSortKey TFmCustomView::SortKeyOf(const QTreeWidgetItem* item) const
{
    return MakeListSortKey(item->text(SortColumn), item->text(2), SortNumeric, FileListMode && SortColumn > 0);
}

int TFmCustomView::ListViewCompare(QTreeWidgetItem* item1, QTreeWidgetItem* item2) const
{
    return CompareListRows(SortKeyOf(item1), SortKeyOf(item2), SortNumeric, FileListMode, SortColumn > 0,
                           SortDescending);
}

// Each row's key is made once, before sorting, rather than on every comparison. With sorting
// suspended the rows are ordered by caption alone, ignoring the chosen column and direction.
void TFmCustomView::SortItems()
{
    FSortRequested = false;
    const int count = ListView->topLevelItemCount();
    if (count < 2)
        return;
    struct TRow {
        QTreeWidgetItem* Item;
        TListSortKey Key;
    };
    QList<TRow> rows;
    rows.reserve(count);
    for (int i = 0; i < count; ++i) {
        QTreeWidgetItem* item = ListView->topLevelItem(i);
        rows.append({item, FCompareInstalled ? SortKeyOf(item) : MakeListSortKey(item->text(0), QString())});
    }
    const auto less = [this](const TRow& a, const TRow& b) {
        if (!FCompareInstalled)
            return CompareListRows(a.Key, b.Key, false, false, false, false) < 0;
        return CompareListRows(a.Key, b.Key, SortNumeric, FileListMode, SortColumn > 0, SortDescending) < 0;
    };
    // Rows already in order are left alone, which spares taking them out and restoring the
    // selection. The stable sort below keeps rows with equal keys in their present order.
    if (std::is_sorted(rows.begin(), rows.end(), less))
        return;
    std::stable_sort(rows.begin(), rows.end(), less);

    // Taking the rows out loses the current row and the selection, so both are remembered here and
    // set again afterwards.
    QTreeWidgetItem* current = ListView->currentItem();
    const QList<QTreeWidgetItem*> selected = ListView->selectedItems();
    FReordering = true;
    // This silences the list widget but not its model, whose row signals still go out; listeners
    // to those have to check IsReordering.
    const QSignalBlocker block(ListView);
    ListView->invisibleRootItem()->takeChildren();
    QList<QTreeWidgetItem*> ordered;
    ordered.reserve(count);
    for (const TRow& r : rows)
        ordered.append(r.Item);
    ListView->addTopLevelItems(ordered);
    // NoUpdate moves the current row without selecting it; the loop below restores the selection
    // itself.
    if (current)
        ListView->setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
    for (QTreeWidgetItem* item : selected)
        item->setSelected(true);
    FReordering = false;
}

// Several requests before the next pass of the event loop end in one sort: the first sets
// FSortRequested and the others return. SuspendSorting clears the flag, which turns a timer
// already started into a no-op.
void TFmCustomView::RequestSort()
{
    if (!FCompareInstalled || FReordering || FSortRequested)
        return;
    FSortRequested = true;
    // Sorted once the host has finished changing the row, not in the middle of it.
    QTimer::singleShot(0, this, [this] {
        if (FSortRequested && FCompareInstalled)
            SortItems();
        FSortRequested = false;
    });
}

// Clicking the sorted column again turns the direction round, while another column starts
// ascending. From column 0 ascending, a click on 0 gives descending, and a click on 2 then gives
// column 2 ascending.
void TFmCustomView::ListViewColumnClick(int column)
{
    BeginUpdate();
    SortNumeric = IsRightAligned(column);
    // This has to run before SortColumn is overwritten, since it compares the click with the
    // previous column.
    SortDescending = column == SortColumn && !SortDescending;
    SortColumn = column;
    SortItems();
    UpdateSortArrow();
    EndUpdate();
}

// Every header cell is rewritten, so the arrow leaves the column that had it before. A sort column
// that no longer exists falls back to column 0.
void TFmCustomView::UpdateSortArrow()
{
    const int columns = ListView->columnCount();
    if (SortColumn >= columns)
        SortColumn = 0;
    QTreeWidgetItem* header = ListView->headerItem();
    for (int c = 0; c < columns; ++c) {
        const int image = c == SortColumn ? (SortDescending ? DescendingIcon : AscendingIcon) : -1;
        header->setData(c, ImageIndexRole, image);
        header->setIcon(c, image < 0 ? QIcon() : QIcon(ImageList1->Picture(image)));
    }
}

// Each window is represented by one frame, the first in its child order, however many frames it
// contains. A frame without an owner form stands for itself alone.
QList<TFmCustomView*> TFmCustomView::FramesOfSameKind()
{
    QWidget* own = FindOwnerForm(this);
    if (!own)
        return {this};
    const QString kind = WindowKeyOf(own);
    QList<TFmCustomView*> frames;
    QList<QWidget*> forms;
    for (TFmCustomView* frame : OpenFrames()) {
        QWidget* form = FindOwnerForm(frame);
        if (!form || forms.contains(form) || WindowKeyOf(form) != kind)
            continue;
        forms.append(form);
        if (TFmCustomView* first = FindListFrame(form))
            frames.append(first);
    }
    return frames;
}

void TFmCustomView::SuspendSorting(bool allPeers)
{
    const QList<TFmCustomView*> frames = allPeers ? FramesOfSameKind() : QList<TFmCustomView*>{this};
    for (TFmCustomView* frame : frames) {
        frame->FCompareInstalled = false;
        frame->FSortRequested = false;
    }
}

// Sorts at once instead of waiting for a request, because rows added while sorting was suspended
// asked for none.
void TFmCustomView::ResumeSorting(bool allPeers)
{
    BeginUpdate();
    const QList<TFmCustomView*> frames = allPeers ? FramesOfSameKind() : QList<TFmCustomView*>{this};
    for (TFmCustomView* frame : frames) {
        frame->FCompareInstalled = true;
        // The host may have rebuilt the columns meanwhile: a list sorted by column 3 that now has
        // two columns goes back to column 0, ascending.
        if (frame->SortColumn >= frame->ListView->columnCount()) {
            frame->SortDescending = false;
            frame->SortColumn = 0;
            frame->SortNumeric = frame->IsRightAligned(0);
        }
        frame->SortItems();
        frame->UpdateSortArrow();
    }
    EndUpdate();
}

void TFmCustomView::BeginUpdate()
{
    if (FUpdateCount++ == 0)
        ShownList()->setUpdatesEnabled(false);
}

void TFmCustomView::EndUpdate()
{
    // An end without a begin is ignored, so the count cannot drop below zero and upset the next
    // pair.
    if (FUpdateCount == 0)
        return;
    if (--FUpdateCount == 0)
        ShownList()->setUpdatesEnabled(true);
}

// The count is read from the selection, not from the arguments, which is why the model view can
// pass a null row. Each selected row yields an index per column: three rows of four columns give
// 12 indexes, of which the three in column 0 count.
void TFmCustomView::ListViewSelectItem(QTreeWidgetItem* item, bool selected)
{
    Q_UNUSED(item);
    Q_UNUSED(selected);
    int count = 0;
    for (const QModelIndex& index : ShownList()->selectionModel()->selectedIndexes())
        count += index.column() == 0 ? 1 : 0;
    SetStatusText(QStringLiteral("%1 项被选中").arg(count), false);
}
