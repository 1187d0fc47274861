#pragma once
#include "desktop/common/ui/StyledListView.h"

#include <QTreeView>

class TOrganListModel;

// The explorer's list: a view over the listed disk or folder, shown in the four list
// styles. The model paints only the rows in sight. A click on a column's header
// sorts the rows in the model by it, without reading them again: a new column in
// ascending order, the same column once more the other way round; the header shows
// the order's arrow.
class TOrganListView : public QTreeView, public TStyledListView {
    Q_OBJECT
public:
    TOrganListView(TOrganListModel* model, QWidget* parent = nullptr);

    TOrganListModel* ListModel() const { return FModel; }
    // The header's click: sorts by the column.
    void SortBy(int column);

private:
    TOrganListModel* FModel;
};
