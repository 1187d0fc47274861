#pragma once
#include "core/common/ParamList.h"
#include "desktop/shell/Frame.h"

#include <QStringList>

class QFrame;
class QLabel;
class QListWidget;
class QSplitter;
class QTreeWidgetItem;
class TFmCheckListBox;
class TFmDualBox;
class TFmTreeViewer;

// The tree-list input control of defined forms: a tree on the left, built from tree
// statements as the tree control's, and on the right the items of the selected
// node: for each tree statement the document gives one list statement, which runs
// for every leaf at or below the node with the leaf's parameters. The user collects
// items while moving through the tree, in one of two presentations:
// - dual list (the default): the items offered fill the left list, and those chosen
//   stay in the right list across node changes;
// - check list: the items offered fill a check list whose marks are the choice and
//   belong to the node shown.
// On OK it reports the chosen texts as one quoted, comma-separated list and their
// values as one comma-separated list.
class TFmTreeListSelector : public TFrame {
    Q_OBJECT
public:
    explicit TFmTreeListSelector(QWidget* parent = nullptr);
    ~TFmTreeListSelector() override;

    TFmTreeViewer* FmTreeViewer1() const { return FTree; }
    TFmDualBox* FmDualBox1() const { return FDualBox; }
    TFmCheckListBox* CheckListBox1() const { return FCheckList; }

    // The list statement of the nodes of the next tree statement.
    void AddListSql(const QString& sql);
    const QStringList& ListQueries() const { return FListQueries; }
    bool CheckStyle() const { return FCheckStyle; }
    // Shows the check list (on) or the dual list; both keep their items.
    void SetCheckStyle(bool on);
    bool SingleChoice() const { return FSingleChoice; }
    void SetSingleChoice(bool on);
    // Both lists of the dual list and the check list.
    void SetSorted(bool on);
    void SetTreeWidth(int width);

    void SetCaptionMethod(const QString& caption);
    QWidget* GetFocusControl() const;
    QString GetCheckValidString() const;
    void SetResultString(TParamList& results, const QString& prefix) const;
    QString GetStatus() const;
    void SetStatus(const QString& status);
    void SelectFirstNode();

    // After every change of the tree's selection: the tree's followers first, then
    // the items of the node replace those offered.
    void FmTreeViewer1TreeViewChange(QTreeWidgetItem* node);

private:
    TStringItems ChosenItems() const;
    QTreeWidgetItem* FindNode(const QStringList& path) const;

    QWidget* FPanel1;
    QLabel* FCaptionLabel;
    QSplitter* FSplitter1;
    TFmTreeViewer* FTree;
    TFmDualBox* FDualBox;
    TFmCheckListBox* FCheckList;
    QStringList FListQueries;
    bool FCheckStyle = false;
    bool FSingleChoice = false;
};
