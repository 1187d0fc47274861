/*
 * Sets up a tree view as a flat table with multiple selection over the model, and turns header
 * clicks into sorting by the model.
 */
#include "desktop/repository/explorer/OrganListView.h"
#include "desktop/repository/explorer/OrganListModel.h"
#include "desktop/shell/Guarded.h"

#include <QHeaderView>

TOrganListView::TOrganListView(TOrganListModel* model, QWidget* parent)
    : QTreeView(parent), TStyledListView(this), FModel(model)
{
    setObjectName(QStringLiteral("ListView"));
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setItemsExpandable(false);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::SelectedClicked);
    setModel(model);
    header()->setSectionsClickable(true);
    // Qt's own indicator stays off; the model supplies the arrow as the header's decoration.
    header()->setSortIndicatorShown(false);
    header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header()->setStretchLastSection(true);
    connect(header(), &QHeaderView::sectionClicked, this, Guarded([this](int column) { SortBy(column); }));
}

void TOrganListView::SortBy(int column)
{
    // The model holds the current order, so a sort started elsewhere counts too.
    const bool descending = column == FModel->SortColumn() && !FModel->SortDescending();
    FModel->sort(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}
