#pragma once

class QTreeView;

// A tree view shown as a list in one of four styles. Report shows the column
// headers; the others show the captions alone, with large or small icons. The main
// window's view-style, copy and select-all commands take any list of this kind,
// whether it holds items of its own or shows a model.
class TStyledListView {
public:
    enum TViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };

    virtual ~TStyledListView() = default;
    TStyledListView(const TStyledListView&) = delete;
    TStyledListView& operator=(const TStyledListView&) = delete;

    QTreeView* View() const { return FView; }
    TViewStyle ViewStyle() const { return FViewStyle; }
    void SetViewStyle(TViewStyle style);
    bool HasLargeImages() const { return FHasLargeImages; }
    void SetHasLargeImages(bool on) { FHasLargeImages = on; }

protected:
    explicit TStyledListView(QTreeView* view) : FView(view) {}

private:
    QTreeView* FView;
    TViewStyle FViewStyle = vsReport;
    bool FHasLargeImages = false;
};
