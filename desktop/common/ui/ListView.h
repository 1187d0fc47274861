#pragma once
#include "desktop/common/ui/StyledListView.h"

#include <QTreeWidget>

// The list view of the program that holds its own items: a caption and sub-items
// (columns 1..n) per row, shown in one of the four list styles.
class TListView : public QTreeWidget, public TStyledListView {
    Q_OBJECT
public:
    explicit TListView(QWidget* parent = nullptr);
};
