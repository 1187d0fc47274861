#pragma once
#include "desktop/forms/definedform/FormTreeSource.h"
#include "desktop/forms/frames/CaptionedFrame.h"
#include "core/forms/treeframes/TreeLevels.h"
#include "desktop/shell/HistoryMenus.h"

#include <QList>
#include <functional>

class QAction;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;
class TDataSet;
class TFmDefinedForm;
class TTreeHistory;
namespace Ui { class TFmTreeViewer; }

// The tree frame: in a defined form the tree input control, whose nodes come from
// the rows of tree statements (columns are levels); the user picks one node, and on
// OK the frame reports it and its ancestors. Other frames of the form follow its
// selection (TFormTreeSource): a grid re-opens its statement with the node's
// parameters, a check list or tree list loads the items of the node's leaves.
//
// It keeps a browser-like history of the nodes selected, with the main window's
// commands up, back and forward and the drop-down menus of its back and forward
// buttons. A host may fill the tree itself and use only the history (the XML
// designer does), refusing changes through OnChanging.
class TFmTreeViewer : public TCaptionedFrame, public TFormTreeSource, public THistoryMenus {
    Q_OBJECT
public:
    explicit TFmTreeViewer(QWidget* parent = nullptr);
    ~TFmTreeViewer() override;

    QTreeWidget* TreeView() const;
    QMenu* PopupMenu1() const { return FPopupMenu1; }
    QAction* ExpandAllMenu = nullptr;
    QAction* CollapseAllMenu = nullptr;
    // The defined form the frame sits in; none outside one.
    TFmDefinedForm* OwnerForm() const { return FOwnerForm; }
    TTreeHistory* History() const { return FHistory; }

    // Only a node without children is a valid choice.
    bool SelectChildNodes = false;

    // Building from tree statements: each open statement adds its rows (with
    // extraValue its last column is the nodes' value), then the nodes are made once.
    void AddLevel(TDataSet* query, bool extraValue);
    void BuildTree();
    const TTreeLevels& Levels() const { return FLevels; }
    // Fills NodeParams for a node made from a statement (cleared for any other).
    void BuildNodeParams(QTreeWidgetItem* node);
    TParamList NodeParams;

    // Following the tree.
    void AddChangeListener(std::function<void()> listener) override;
    void FillDependentItems(TStringItems& out, const QStringList& queries, const QStringList* conditions) override;
    std::optional<TParamList> SelectedNodeParams() override;

    // Asked before the selection moves (false keeps it; see TTreeHistory). A host
    // that sets OnChange is told of changes instead of the listeners and calls
    // TreeViewChange itself when it wants them told.
    std::function<bool(QTreeWidgetItem* node)> OnChanging;
    std::function<void(QTreeWidgetItem* node)> OnChange;
    // Tells every listener, in the order they were added.
    void TreeViewChange(QTreeWidgetItem* node);

    // Selects the node and expands it with all its descendants.
    void SelectAndExpand(QTreeWidgetItem* node);

    void SetCaptionMethod(const QString& caption);
    QWidget* GetFocusControl() const;
    QString GetCheckValidString() const;
    void SetResultString(TParamList& results, const QString& prefix) const;
    QString GetStatus() const;
    void SetStatus(const QString& status);
    void SelectFirstNode();

    // History commands.
    Q_INVOKABLE void PriorLevelMethod();
    Q_INVOKABLE bool GetPriorLevelMethodEnabled();
    Q_INVOKABLE void PriorMethod();
    Q_INVOKABLE bool GetPriorMethodEnabled();
    Q_INVOKABLE void NextMethod();
    Q_INVOKABLE bool GetNextMethodEnabled();
    // The main window's back and forward drop-downs, while this tree was entered last.
    QWidget* HistoryWidget() override { return this; }
    void BackMenuPopup(QMenu* popup) override;
    void ForwardMenuPopup(QMenu* popup) override;
    void BackMenuItemClick(int item);
    void ForwardMenuItemClick(int item);
    // Points the main window's drop-downs at this tree.
    void TreeViewEnter();

    void ExpandAllMenuClick();
    void CollapseAllMenuClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Ui::TFmTreeViewer* ui;
    QMenu* FPopupMenu1;
    TTreeHistory* FHistory;
    TFmDefinedForm* FOwnerForm = nullptr;
    TTreeLevels FLevels;
    QList<std::function<void()>> FChangeListeners;
};
