#include "desktop/common/ui/ListView.h"

#include <QHeaderView>

TListView::TListView(QWidget* parent) : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setUniformRowHeights(true);
}

void TListView::SetViewStyle(TViewStyle style)
{
    FViewStyle = style;
    header()->setVisible(style == vsReport);
    setIconSize(style == vsIcon ? QSize(32, 32) : QSize(16, 16));
    for (int c = 1; c < columnCount(); ++c)
        setColumnHidden(c, style != vsReport);
}
