#pragma once
#include "desktop/repository/explorer/OrganColumns.h"
#include "core/repository/store/RepositoryId.h"
#include "core/repository/views/ListSortRules.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QIcon>
#include <QList>
#include <functional>
#include <vector>

// The rows of one listed disk or folder as the repository gave them: what a row is,
// its identity, name and size. Nothing is formatted while a folder is listed: the
// size, type and time texts are made when a view asks for a cell, which it does for
// the rows it paints.
struct TOrganRow {
    enum TKind { Disk, Folder, Document };
    TKind Kind = Document;
    TRepositoryId Id;
    QString Name;
    qint64 Size = 0;

    bool IsFolder() const { return Kind != Document; }
};

// The explorer's list of a disk or folder: four columns (name, size, type, time),
// folder rows before documents when sorted by a text column, in the order of the
// list rules (numbers once read, names by their GBK bytes, Latin letters in any
// case). Sorting reorders the rows as read, without asking the repository again;
// selections and edits of the views follow their rows through it.
//
// Rows are found by kind and identity, by kind and name (Latin letters in any case)
// only when no row has the identity, so a change reported for one item finds its row
// at once in a long list and a folder is never taken for a document of its name.
class TOrganListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The picture of a row: an index into the window's image lists, and the icon of it.
    using TPictureOf = std::function<int(const TOrganRow&)>;
    using TIconOf = std::function<QIcon(int picture, bool dimmed)>;
    // The row's picture index, for the window's tests of a row's kind.
    static constexpr int PictureRole = Qt::UserRole + 1;

    TOrganListModel(TPictureOf pictureOf, TIconOf iconOf, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    void sort(int column, Qt::SortOrder order) override;

    // Replaces every row, in the current order.
    void Reset(QList<TOrganRow> rows);
    const TOrganRow& Row(int row) const { return FRows.at(row).Row; }
    // The row of an item; -1 when none is listed.
    int Find(bool folder, const TRepositoryId& id, const QString& name = QString()) const;

    // A new row, at its place in the order (at the end while sorting is held).
    int Add(const TOrganRow& row);
    // A row's new identity, name and size: a stored document, a renamed item.
    void Change(int row, const TOrganRow& values);
    void Remove(int row);

    // Rows of a cut that is not pasted yet show dimmed until the marks are cleared.
    void SetCutMarks(const QList<int>& rows);
    bool IsCutMarked(int row) const;

    // The arrows the sorted column's header shows for each order.
    void SetSortArrows(const QIcon& ascending, const QIcon& descending);
    int SortColumn() const { return FSortColumn; }
    bool SortDescending() const { return FDescending; }
    // While held, rows keep their places: a new row stays where the user edits its
    // name. Releasing sorts once.
    void HoldSorting(bool hold);
    bool IsSortingHeld() const { return FHeld; }

    // The texts of a cell as the list shows them.
    QString Text(int row, int column) const;

private:
    // A listed row: the row as read, the number that finds it while rows move, and
    // its cut mark.
    struct TListed {
        TOrganRow Row;
        int Serial = 0;
        bool Cut = false;
    };
    using TIdKey = QPair<bool, TRepositoryId>;
    using TNameKey = QPair<bool, QString>;
    TListSortKey KeyOf(const TOrganRow& row) const;
    int Compare(const TListSortKey& a, const TListSortKey& b) const;
    // The rows in sorted order; empty when they are in it.
    std::vector<int> SortedOrder() const;
    // Puts the rows in that order; the new row of each old one.
    std::vector<int> Reorder(const std::vector<int>& order);
    // Where a row goes in the sorted list, the row at `skip` left out.
    int PlaceOf(const TOrganRow& row, int skip) const;
    QString TypeOf(const TOrganRow& row) const;
    void Remember(const TListed& listed);
    void Forget(const TListed& listed);
    int RowOfSerial(int serial) const;
    void Renumber() const;

    TPictureOf FPictureOf;
    TIconOf FIconOf;
    QList<TListed> FRows;
    QHash<TIdKey, int> FById;      // -> serial
    QHash<TNameKey, int> FByName;  // -> serial
    int FNextSerial = 0;
    mutable std::vector<int> FRowOf;  // serial -> row; renumbered when rows moved
    mutable bool FRenumber = false;
    mutable QHash<QString, QString> FTypes;  // extension -> type name
    QIcon FAscending, FDescendingArrow;
    int FSortColumn = ColName;
    bool FDescending = false;
    bool FHeld = false;
};
