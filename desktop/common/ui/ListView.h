#pragma once
#include <QTreeWidget>

// The list view of the program: items with a caption and sub-items (columns 1..n),
// shown in one of four styles. Report shows the column headers; the others show the
// captions alone, with large or small icons.
class TListView : public QTreeWidget {
    Q_OBJECT
public:
    enum TViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };
    Q_ENUM(TViewStyle)

    explicit TListView(QWidget* parent = nullptr);

    TViewStyle ViewStyle() const { return FViewStyle; }
    void SetViewStyle(TViewStyle style);
    bool HasLargeImages() const { return FHasLargeImages; }
    void SetHasLargeImages(bool on) { FHasLargeImages = on; }

private:
    TViewStyle FViewStyle = vsReport;
    bool FHasLargeImages = false;
};
