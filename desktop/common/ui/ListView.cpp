/*
 * Sets a tree widget up as a flat list of equally high rows.
 */
#include "desktop/common/ui/ListView.h"

TListView::TListView(QWidget* parent) : QTreeWidget(parent), TStyledListView(this)
{
    setRootIsDecorated(false);
    setUniformRowHeights(true);
}
