#pragma once
#include "core/repository/views/ListSortRules.h"
#include "desktop/shell/Frame.h"

#include <QHash>
#include <QIcon>
#include <QTreeWidgetItem>
#include <memory>

class QTreeView;
class QTreeWidgetItem;
class TImageList;
class TListView;

// The Explorer-style list half of a window: one report-style list whose hosts add
// the columns and rows. It gives them file pictures and type names, kilobyte size
// texts, a column sort started from the header (numbers in right-aligned columns,
// folders before files in file-list mode) that can be switched off while many rows
// are added, and the count of selected rows in the status bar.
//
// Rows: the caption is column 0, sub-item c - 1 is column c. A row's picture is an
// index into the frame's image lists (ImageIndexRole, set with SetItemImage); its
// data value and state index are DataRole and StateIndexRole of column 0.
class TFmCustomView : public TFrame {
    Q_OBJECT
public:
    enum {
        DataRole = Qt::UserRole,
        ImageIndexRole = Qt::UserRole + 1,
        StateIndexRole = Qt::UserRole + 2,
        CutMarkRole = Qt::UserRole + 3
    };

    explicit TFmCustomView(QWidget* parent = nullptr);
    ~TFmCustomView() override;

    // Small (16 pixels) and large (32 pixels) pictures: the frame's own seven until
    // InitSystemImages switches both to the desktop's shared file pictures.
    TImageList* ImageList1 = nullptr;
    TImageList* ImageList2 = nullptr;
    // The item list; none once the host shows its own model view (ShowModelList).
    TListView* ListView = nullptr;
    bool FileListMode = false;
    int AscendingIcon = 0;
    int DescendingIcon = 1;
    bool SortNumeric = false;
    bool SortDescending = false;
    int SortColumn = 0;
    int FolderIcon = -1;
    int DiskIcon = -1;

    static QString SizeText(qint64 bytes) { return ::SizeText(bytes); }
    static QString SizeTextToNumber(const QString& sizeText) { return ::SizeTextToNumber(sizeText); }
    static QString TypeNameOf(const QString& fileName) { return ::TypeNameOf(fileName); }
    // The index of the name's picture in the shared file pictures.
    static int IconIndexOf(const QString& fileName);
    // The first list frame of a window, in child order; none when it has none.
    static TFmCustomView* FindListFrame(QWidget* form);

    // A host whose rows live in a model shows its own view in place of the item list:
    // the item list goes, and with it the frame's row functions below (sorting, cut
    // marks, pictures of items), which the model then keeps. The frame still counts
    // the selected rows in the status bar and freezes the view's repainting.
    void ShowModelList(QTreeView* view);
    // The list the frame shows: the item list or the host's view.
    QTreeView* ShownList() const;

    void InitSystemImages();
    // The picture of an index from both image lists, and a row's picture index.
    QIcon ImageIcon(int index) const;
    void SetItemImage(QTreeWidgetItem* item, int index) const;
    static int ItemImage(const QTreeWidgetItem* item);

    // Rows of a cut that is not pasted yet show dimmed until the marks are cleared.
    void SetCutMark(QTreeWidgetItem* item, bool cut) const;
    static bool IsCutMarked(const QTreeWidgetItem* item);
    void ClearCutMarks();
    // The selected rows in list order, marked cut or not; every other mark cleared.
    QList<QTreeWidgetItem*> MarkSelectedRows(bool cut);

    void SuspendSorting(bool allPeers);
    void ResumeSorting(bool allPeers);
    bool IsSortingSuspended() const { return !FCompareInstalled; }
    void UpdateSortArrow();
    // Freezes and thaws the list's repainting; calls nest.
    void BeginUpdate();
    void EndUpdate();
    // True while the frame reorders its rows: rows leave and re-enter the list then,
    // which the hosts' add and delete hooks must not take for changes.
    bool IsReordering() const { return FReordering; }
    // Sorts the rows once the host has finished changing them (after rows were added
    // with sorting on); nothing while sorting is suspended.
    void RequestSort();

    Q_INVOKABLE void ListViewColumnClick(int column);
    // The order of two rows: negative, 0 or positive.
    Q_INVOKABLE int ListViewCompare(QTreeWidgetItem* item1, QTreeWidgetItem* item2) const;
    Q_INVOKABLE void ListViewSelectItem(QTreeWidgetItem* item, bool selected);

private:
    TListSortKey SortKeyOf(const QTreeWidgetItem* item) const;
    bool IsRightAligned(int column) const;
    void SortItems();
    QList<TFmCustomView*> FramesOfSameKind();

    std::unique_ptr<TImageList> FOwnSmall, FOwnLarge;
    mutable QHash<int, QIcon> FIcons;  // the pictures made so far, by index
    QTreeView* FModelList = nullptr;
    bool FCompareInstalled = true;
    bool FReordering = false;
    bool FSortRequested = false;
    int FUpdateCount = 0;
};
