/*
 * Serves a disk's or folder's rows to Qt views and keeps them sorted and quick to find while they
 * move. A row gets a serial number when it enters; the hashes lead from identity or name to that
 * serial, and a serial-to-row table, rebuilt at the first lookup after rows moved, leads on to the
 * row. Reset and sort order the whole list, while Add and Change place one row by binary search,
 * which relies on the other rows already being in the current order.
 */
#include "desktop/repository/explorer/OrganListModel.h"
#include "core/common/constants/SharedConstants.h"
#include "core/repository/store/ItemNames.h"

#include <QGuiApplication>
#include <QPalette>
#include <QSet>
#include <algorithm>

namespace {

QString ExtensionOfName(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot);
}

qint64 Kilobytes(qint64 bytes)
{
    // Rounds up: 1024 bytes give 1, 1025 give 2, and 0 stays 0.
    return (bytes + 1023) / 1024;
}

} // namespace

TOrganListModel::TOrganListModel(TPictureOf pictureOf, TIconOf iconOf, QObject* parent)
    : QAbstractTableModel(parent), FPictureOf(std::move(pictureOf)), FIconOf(std::move(iconOf))
{
}

int TOrganListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(FRows.size());
}

int TOrganListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColTime + 1;
}

QString TOrganListModel::TypeOf(const TOrganRow& row) const
{
    switch (row.Kind) {
    case TOrganRow::Disk:
        return SWordVirtualDisk;
    case TOrganRow::Folder:
        return SWordFolder;
    case TOrganRow::Document:
        break;
    }
    // A long list asks the desktop for each kind of file once.
    const QString extension = ExtensionOfName(row.Name);
    // The key keeps its letter case, so ".TXT" and ".txt" are asked for separately; names without
    // a dot share the empty key.
    auto type = FTypes.constFind(extension);
    if (type == FTypes.constEnd())
        type = FTypes.insert(extension, TypeNameOf(row.Name));
    return *type;
}

QString TOrganListModel::Text(int row, int column) const
{
    const TOrganRow& r = FRows.at(row).Row;
    switch (column) {
    case ColName:
        return r.Name;
    case ColSize:
        return r.Kind == TOrganRow::Document ? SizeText(r.Size) : QString();
    case ColType:
        return TypeOf(r);
    case ColTime:
        return r.Kind == TOrganRow::Disk ? QString() : r.Id.StampText();
    default:
        return QString();
    }
}

QVariant TOrganListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= FRows.size())
        return {};
    const TListed& listed = FRows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return Text(index.row(), index.column());
    case Qt::DecorationRole:
        return index.column() == ColName ? QVariant(FIconOf(FPictureOf(listed.Row), listed.Cut)) : QVariant();
    case Qt::ForegroundRole:
        if (index.column() == ColName && listed.Cut)
            return QGuiApplication::palette().color(QPalette::Disabled, QPalette::Text);
        return {};
    case Qt::TextAlignmentRole:
        return index.column() == ColSize ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    case PictureRole:
        return FPictureOf(listed.Row);
    default:
        return {};
    }
}

QVariant TOrganListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    static const QString labels[] = {QStringLiteral("名称"), QStringLiteral("大小"), QStringLiteral("类型"),
                                     QStringLiteral("修改时间")};
    if (role == Qt::DisplayRole && section >= 0 && section <= ColTime)
        return labels[section];
    if (role == Qt::TextAlignmentRole)
        return int((section == ColSize ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    if (role == Qt::DecorationRole && section == FSortColumn)
        return FDescending ? FDescendingArrow : FAscending;
    return {};
}

Qt::ItemFlags TOrganListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    // Disks keep their fixed names.
    if (index.column() == ColName && FRows.at(index.row()).Row.Kind != TOrganRow::Disk)
        flags |= Qt::ItemIsEditable;
    return flags;
}

TListSortKey TOrganListModel::KeyOf(const TOrganRow& row) const
{
    // Only a folder's type counts in the order of the text columns: folders first.
    const QString folderMark = row.Kind == TOrganRow::Folder ? SWordFolder : QString();
    switch (FSortColumn) {
    case ColSize: {
        // The number the size column shows (kilobytes): equal texts, equal numbers.
        if (row.Kind != TOrganRow::Document)
            return {};
        const qint64 kb = row.Size >= 1 && row.Size <= 1023 ? 1 : Kilobytes(row.Size);
        return {QString::number(kb), QString(), QByteArray(), 1, double(kb)};
    }
    case ColType:
        return MakeListSortKey(TypeOf(row), folderMark);
    case ColTime: {
        // Whole seconds, as the time column shows them; the digits keep that order.
        if (row.Kind == TOrganRow::Disk || !row.Id.IsValid())
            return {QString(), folderMark};
        // Padding to fixed widths makes the text order equal the number order: a Time of 3723456
        // gives "03723", and a day's last second, 86399, still fits five digits.
        const QString digits = QStringLiteral("%1%2").arg(row.Id.Date, 8, 10, QLatin1Char('0')).arg(row.Id.Time / 1000, 5, 10, QLatin1Char('0'));
        return {digits, folderMark, digits.toLatin1()};
    }
    default:
        return MakeListSortKey(row.Name, folderMark);
    }
}

int TOrganListModel::Compare(const TListSortKey& a, const TListSortKey& b) const
{
    // The direction goes into the comparison instead of reversing the result, so rows that compare
    // equal keep their relative order in both directions.
    return CompareListRows(a, b, FSortColumn == ColSize, true, FSortColumn > ColName, FDescending);
}

// Entry i of the result is the old row that belongs at i: names C, A, B sorted ascending give {1,
// 2, 0}. An empty list counts as sorted, so callers can take an empty result as nothing to do.
std::vector<int> TOrganListModel::SortedOrder() const
{
    // Each row's key is made once; the rows move, not their texts.
    struct TSorted {
        TListSortKey Key;
        int Row;
    };
    std::vector<TSorted> sorted;
    sorted.reserve(FRows.size());
    for (int row = 0; row < FRows.size(); ++row)
        sorted.push_back({KeyOf(FRows.at(row).Row), row});
    const auto less = [this](const TSorted& a, const TSorted& b) { return Compare(a.Key, b.Key) < 0; };
    if (std::is_sorted(sorted.begin(), sorted.end(), less))
        return {};
    std::stable_sort(sorted.begin(), sorted.end(), less);
    std::vector<int> order;
    order.reserve(sorted.size());
    for (const TSorted& s : sorted)
        order.push_back(s.Row);
    return order;
}

// Inverts the order while moving the rows: {1, 2, 0} returns {2, 0, 1}, so old row 0 is now row 2.
// The order must name each row exactly once, because rows are moved out of the old list. No signal
// is sent here; callers wrap the call in a reset or a layout change.
std::vector<int> TOrganListModel::Reorder(const std::vector<int>& order)
{
    std::vector<int> newRowOf(FRows.size());
    QList<TListed> rows;
    rows.reserve(FRows.size());
    for (int row : order) {
        newRowOf[row] = int(rows.size());
        rows.append(std::move(FRows[row]));
    }
    FRows = std::move(rows);
    FRenumber = true;
    return newRowOf;
}

void TOrganListModel::SetSortArrows(const QIcon& ascending, const QIcon& descending)
{
    FAscending = ascending;
    FDescendingArrow = descending;
    emit headerDataChanged(Qt::Horizontal, ColName, ColTime);
}

void TOrganListModel::sort(int column, Qt::SortOrder order)
{
    // A column outside the list, such as the -1 Qt uses for no sorting, falls back to the name.
    const int sortColumn = column >= ColName && column <= ColTime ? column : ColName;
    const bool descending = order == Qt::DescendingOrder;
    if (sortColumn != FSortColumn || descending != FDescending) {
        FSortColumn = sortColumn;
        FDescending = descending;
        emit headerDataChanged(Qt::Horizontal, ColName, ColTime);
    }
    if (FHeld)
        return;
    const std::vector<int> sorted = SortedOrder();
    if (sorted.empty())
        return;
    // Views may save their selection as persistent indexes on this signal, so it must come before
    // the rows move and before those indexes are listed.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const std::vector<int> newRowOf = Reorder(sorted);
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex& index : from)
        to.append(index.isValid() ? createIndex(newRowOf[index.row()], index.column()) : QModelIndex());
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void TOrganListModel::HoldSorting(bool hold)
{
    // Must be cleared before sort, which returns early while sorting is held.
    FHeld = hold;
    if (!hold)
        sort(FSortColumn, FDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

// Serials restart at 0, so both hashes are emptied with the rows; an old entry would otherwise
// point at an unrelated new row. The rows are sorted even while sorting is held, and cut marks
// start cleared.
void TOrganListModel::Reset(QList<TOrganRow> rows)
{
    beginResetModel();
    FRows.clear();
    FById.clear();
    FByName.clear();
    FNextSerial = 0;
    FRows.reserve(rows.size());
    for (TOrganRow& row : rows) {
        FRows.append({std::move(row), FNextSerial++});
        Remember(FRows.constLast());
    }
    // Needed even when the rows arrive in order, since Reorder, which also sets it, then does not
    // run.
    FRenumber = true;
    // Sorted before any view sees the rows.
    if (const std::vector<int> sorted = SortedOrder(); !sorted.empty())
        Reorder(sorted);
    endResetModel();
}

// A later row with the same key replaces the earlier entry. Disks count as folders here, and rows
// without a valid identity are found by name only.
void TOrganListModel::Remember(const TListed& listed)
{
    if (listed.Row.Id.IsValid())
        FById.insert({listed.Row.IsFolder(), listed.Row.Id}, listed.Serial);
    FByName.insert({listed.Row.IsFolder(), LatinUpper(listed.Row.Name)}, listed.Serial);
}

// An entry is dropped only while it still holds this row's serial, so removing the older of two
// rows with the same name leaves the newer one's entry in place.
void TOrganListModel::Forget(const TListed& listed)
{
    const TIdKey id{listed.Row.IsFolder(), listed.Row.Id};
    if (FById.value(id, -1) == listed.Serial)
        FById.remove(id);
    const TNameKey name{listed.Row.IsFolder(), LatinUpper(listed.Row.Name)};
    if (FByName.value(name, -1) == listed.Serial)
        FByName.remove(name);
}

// Removed serials keep -1: with serials 0, 1, 2 listed in order and 1 removed, the table becomes
// {0, -1, 1}.
void TOrganListModel::Renumber() const
{
    FRowOf.assign(FNextSerial, -1);
    for (int row = 0; row < FRows.size(); ++row)
        FRowOf[FRows.at(row).Serial] = row;
    FRenumber = false;
}

int TOrganListModel::RowOfSerial(int serial) const
{
    if (serial < 0)
        return -1;
    if (FRenumber)
        Renumber();
    return serial < int(FRowOf.size()) ? FRowOf[serial] : -1;
}

int TOrganListModel::Find(bool folder, const TRepositoryId& id, const QString& name) const
{
    if (id.IsValid())
        if (const int row = RowOfSerial(FById.value({folder, id}, -1)); row >= 0)
            return row;
    return name.isEmpty() ? -1 : RowOfSerial(FByName.value({folder, LatinUpper(name)}, -1));
}

// Searches the list as if the row at skip were gone, and returns a place in that shorter list.
// With names A, C, E and row 0 renamed to D, the search runs over C, E and returns 1, between
// them.
int TOrganListModel::PlaceOf(const TOrganRow& row, int skip) const
{
    if (FHeld)
        return skip >= 0 ? skip : int(FRows.size());
    // The list is sorted: the new row goes after its equals, as a stable sort puts it.
    const TListSortKey key = KeyOf(row);
    int low = 0, high = int(FRows.size()) - (skip >= 0 ? 1 : 0);
    while (low < high) {
        const int middle = (low + high) / 2;
        // Steps over the skipped row: with skip 2, place 1 is row 1 but place 2 is row 3.
        const int at = skip >= 0 && middle >= skip ? middle + 1 : middle;
        if (Compare(key, KeyOf(FRows.at(at).Row)) < 0)
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

int TOrganListModel::Add(const TOrganRow& row)
{
    const int at = PlaceOf(row, -1);
    beginInsertRows({}, at, at);
    FRows.insert(at, {row, FNextSerial++});
    Remember(FRows.at(at));
    // Set before endInsertRows, because a view answering that signal may look up a row.
    FRenumber = true;
    endInsertRows();
    return at;
}

void TOrganListModel::Change(int row, const TOrganRow& values)
{
    // The hashes are keyed by the old values, so these must be forgotten before the row is
    // overwritten. The serial and cut mark stay.
    Forget(FRows.at(row));
    FRows[row].Row = values;
    Remember(FRows.at(row));
    emit dataChanged(index(row, 0), index(row, ColTime));
    // The row moves to its new place; a view keeps it selected and current.
    const int place = PlaceOf(values, row);
    if (place == row)
        return;
    // Qt counts the destination before the row is taken out, while QList::move takes the final
    // place: row 0 moving to place 1 needs destination 2.
    const int destination = place > row ? place + 1 : place;
    beginMoveRows({}, row, row, {}, destination);
    FRows.move(row, place);
    FRenumber = true;
    endMoveRows();
}

void TOrganListModel::Remove(int row)
{
    beginRemoveRows({}, row, row);
    Forget(FRows.at(row));
    FRows.removeAt(row);
    FRenumber = true;
    endRemoveRows();
}

void TOrganListModel::SetCutMarks(const QList<int>& rows)
{
    // The given rows replace all earlier marks, and an empty list clears them; only rows whose
    // mark changes are repainted.
    const QSet<int> marked(rows.begin(), rows.end());
    for (int row = 0; row < FRows.size(); ++row) {
        const bool cut = marked.contains(row);
        if (FRows.at(row).Cut == cut)
            continue;
        FRows[row].Cut = cut;
        emit dataChanged(index(row, ColName), index(row, ColName), {Qt::DecorationRole, Qt::ForegroundRole});
    }
}

bool TOrganListModel::IsCutMarked(int row) const
{
    return FRows.at(row).Cut;
}
