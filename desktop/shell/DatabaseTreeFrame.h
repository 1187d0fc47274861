#pragma once
#include "desktop/shell/HistoryMenus.h"
#include <QString>
#include <functional>

class QMenu;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TFrame;

// The database tree frame as the window bases see it. The tree itself belongs to the
// schema subsystem, which installs its factory at start-up; the tree-list windows
// place a tree made by it, and the MDI windows bind the main window's history
// drop-downs to it.
class TDatabaseTreeFrame : public THistoryMenus {
public:
    virtual ~TDatabaseTreeFrame() = default;
    // The frame widget itself and its tree control.
    virtual TFrame* Frame() = 0;
    virtual QTreeWidget* Tree() const = 0;
    // The database (alias) name behind a database node.
    virtual QString GetNodeDatabaseName(QTreeWidgetItem* databaseNode) const = 0;
    // The child of the selected node with that caption, among those loaded.
    virtual QTreeWidgetItem* FindChildNode(const QString& text) const = 0;
    // Whether another tree shows the same selection as this one.
    virtual bool IsSameSelection(const TDatabaseTreeFrame* other) const = 0;
    QWidget* HistoryWidget() override;
};

using TDatabaseTreeFrameFactory = std::function<TDatabaseTreeFrame*(QWidget* parent)>;

// Installs the factory (an empty one removes it).
void SetDatabaseTreeFrameFactory(TDatabaseTreeFrameFactory factory);
// A new tree frame owned by parent; raises "not available" while none is installed.
TDatabaseTreeFrame* CreateDatabaseTreeFrame(QWidget* parent);
