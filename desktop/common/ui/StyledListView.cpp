/*
 * Translates a list style into header, icon size and column visibility.
 */
#include "desktop/common/ui/StyledListView.h"

#include <QHeaderView>
#include <QTreeView>

void TStyledListView::SetViewStyle(TViewStyle style)
{
    FViewStyle = style;
    FView->header()->setVisible(style == vsReport);
    FView->setIconSize(style == vsIcon ? QSize(32, 32) : QSize(16, 16));
    const int columns = FView->model() ? FView->model()->columnCount() : 0;
    // Starts at 1 to keep the caption; columns added later need another call.
    for (int c = 1; c < columns; ++c)
        FView->setColumnHidden(c, style != vsReport);
}
