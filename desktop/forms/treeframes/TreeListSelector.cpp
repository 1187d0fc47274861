/*
 * Shows a tree beside a list of items and reports the items the user has chosen. Selecting a node
 * runs FmTreeViewer1TreeViewChange, which tells the tree's followers and then loads the node's
 * items into the dual list or the check list. FCheckStyle decides which of the two is filled,
 * read, saved and restored. ChosenItems hides that difference from the validity check and the
 * results. A status is restored only after the tree and the list statements are in place, because
 * it selects a node and so loads items.
 */
#include "desktop/forms/treeframes/TreeListSelector.h"
#include "desktop/forms/treeframes/TreeNode.h"
#include "desktop/forms/treeframes/TreeViewer.h"
#include "desktop/forms/definedform/HandlerEntry.h"
#include "core/forms/document/ChoiceItems.h"
#include "core/forms/document/TreeListSelectorStatus.h"
#include "desktop/forms/dualbox/DualBox.h"
#include "desktop/forms/dualbox/DualListBox.h"
#include "desktop/forms/frames/CaptionedFrame.h"
#include "desktop/forms/frames/CheckListBox.h"
#include "desktop/common/ui/ListHelpers.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QSplitter>
#include <QTreeWidget>

TFmTreeListSelector::TFmTreeListSelector(QWidget* parent) : TFrame(parent)
{
    setObjectName(QStringLiteral("FmTreeListSelector"));
    TCaptionedFrame::UseFrameFont(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    FPanel1 = new QWidget(this);
    FPanel1->setObjectName(QStringLiteral("Panel1"));
    auto* captionRow = new QHBoxLayout(FPanel1);
    captionRow->setContentsMargins(0, 0, 0, 0);
    captionRow->setSpacing(4);
    FCaptionLabel = new QLabel(FPanel1);
    FCaptionLabel->setObjectName(QStringLiteral("CaptionLabel"));
    auto* bevel = new QFrame(FPanel1);
    bevel->setObjectName(QStringLiteral("Bevel1"));
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    captionRow->addWidget(FCaptionLabel);
    captionRow->addWidget(bevel, 1);
    layout->addWidget(FPanel1);

    FSplitter1 = new QSplitter(Qt::Horizontal, this);
    FSplitter1->setObjectName(QStringLiteral("Splitter1"));
    FSplitter1->setChildrenCollapsible(false);
    FTree = new TFmTreeViewer(FSplitter1);
    FTree->setObjectName(QStringLiteral("FmTreeViewer1"));
    FTree->SetCaptionMethod(QString());
    auto* right = new QWidget(FSplitter1);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    FDualBox = new TFmDualBox(right);
    FDualBox->setObjectName(QStringLiteral("FmDualBox1"));
    FCheckList = new TFmCheckListBox(right);
    FCheckList->setObjectName(QStringLiteral("CheckListBox1"));
    FCheckList->SetCaptionMethod(QString());
    FCheckList->hide();
    rightLayout->addWidget(FDualBox);
    rightLayout->addWidget(FCheckList);
    FSplitter1->addWidget(FTree);
    FSplitter1->addWidget(right);
    FSplitter1->setStretchFactor(1, 1);
    layout->addWidget(FSplitter1, 1);
    // An accelerator in the caption moves the focus to the tree.
    FCaptionLabel->setBuddy(FTree->TreeView());

    // Setting OnChange takes the place of the tree's own call of TreeViewChange, so the handler
    // has to make that call itself or the tree's followers would hear nothing.
    FTree->OnChange = [this](QTreeWidgetItem* node) { FmTreeViewer1TreeViewChange(node); };
    resize(473, 137);
    SetTreeWidth(241);
}

TFmTreeListSelector::~TFmTreeListSelector() = default;

void TFmTreeListSelector::AddListSql(const QString& sql)
{
    FListQueries.append(sql);
}

void TFmTreeListSelector::SetCheckStyle(bool on)
{
    FCheckStyle = on;
    FCheckList->setVisible(on);
    FDualBox->setVisible(!on);
}

void TFmTreeListSelector::SetSingleChoice(bool on)
{
    FSingleChoice = on;
    FDualBox->SingleChoice = on;
    FCheckList->SetSingleChoice(on);
}

void TFmTreeListSelector::SetSorted(bool on)
{
    FDualBox->SetSorted(FDualBox->SrcList, on);
    FDualBox->SetSorted(FDualBox->DstList, on);
    FCheckList->SetSorted(on);
}

void TFmTreeListSelector::SetTreeWidth(int width)
{
    FTree->resize(width, FTree->height());
    // The right side gets what the tree and the handle leave: in a splitter 473 wide with a handle
    // of 5, a tree of 241 leaves 227. The lower bound of 0 covers a tree wider than the splitter.
    FSplitter1->setSizes({width, qMax(0, FSplitter1->width() - width - FSplitter1->handleWidth())});
}

void TFmTreeListSelector::SetCaptionMethod(const QString& caption)
{
    if (!caption.isEmpty()) {
        FCaptionLabel->setText(caption);
        return;
    }
    // An empty caption removes the whole row. The label is a child of the panel and goes with it,
    // so both pointers are cleared; GetCheckValidString tests the label for null.
    delete FPanel1;
    FPanel1 = nullptr;
    FCaptionLabel = nullptr;
}

QWidget* TFmTreeListSelector::GetFocusControl() const
{
    return FCheckStyle ? static_cast<QWidget*>(FCheckList->CheckListBox1()) : FDualBox->DstList;
}

TStringItems TFmTreeListSelector::ChosenItems() const
{
    // In the dual list, being in the right list is the choice; in the check list only the marked
    // lines count.
    if (!FCheckStyle)
        return FDualBox->Items(FDualBox->DstList);
    TStringItems chosen;
    for (const TCheckListLine& line : FCheckList->Lines()) {
        if (line.Checked)
            chosen.append({line.Text, line.Code});
    }
    return chosen;
}

QString TFmTreeListSelector::GetCheckValidString() const
{
    if (!ChosenItems().isEmpty())
        return QString();
    return TCaptionedFrame::MissingInputMessage(FCaptionLabel ? FCaptionLabel->text() : QString());
}

void TFmTreeListSelector::SetResultString(TParamList& results, const QString& prefix) const
{
    QStringList texts;
    QList<int> values;
    // Both lists are filled in one pass, so the text and the value at the same position belong to
    // the same item.
    for (const TStringItem& item : ChosenItems()) {
        texts.append(item.Text);
        values.append(item.Object);
    }
    results.Add(prefix + QStringLiteral(".string"), QuotedItemList(texts), ParamType::String);
    results.Add(prefix + QStringLiteral(".value"), CodeList(values), ParamType::Integer);
}

QString TFmTreeListSelector::GetStatus() const
{
    TTreeListSelectorStatus status;
    // SetStatus compares this number with its own presentation: 1 for the check list, 0 for the
    // dual list.
    status.Mode = FCheckStyle ? 1 : 0;
    status.Path = NodeTexts(FTree->TreeView()->currentItem());
    if (FCheckStyle) {
        status.Items = FCheckList->Lines();
    } else {
        for (const TStringItem& item : FDualBox->Items(FDualBox->DstList))
            status.Items.append({false, item.Object, item.Text});
    }
    return TreeListSelectorStatusText(status);
}

// Walks down from the root, one text for each level, ignoring case and taking the first match
// among siblings. The path "Area", "north" finds "North" below "Area". An empty path or a level
// without a match gives null, never the deepest node reached.
QTreeWidgetItem* TFmTreeListSelector::FindNode(const QStringList& path) const
{
    QTreeWidget* tree = FTree->TreeView();
    QTreeWidgetItem* node = nullptr;
    for (const QString& text : path) {
        const int count = node ? node->childCount() : tree->topLevelItemCount();
        QTreeWidgetItem* found = nullptr;
        for (int i = 0; i < count && !found; ++i) {
            QTreeWidgetItem* n = node ? node->child(i) : tree->topLevelItem(i);
            if (n->text(0).compare(text, Qt::CaseInsensitive) == 0)
                found = n;
        }
        if (!found)
            return nullptr;
        node = found;
    }
    return node;
}

void TFmTreeListSelector::SetStatus(const QString& status)
{
    // A damaged status, or one kept for the other presentation, is passed over whole.
    const std::optional<TTreeListSelectorStatus> saved = ParseTreeListSelectorStatus(status);
    if (!saved || saved->Mode != (FCheckStyle ? 1 : 0))
        return;
    QTreeWidgetItem* node = FindNode(saved->Path);
    if (FCheckStyle) {
        // The node comes first: selecting it loads the check list anew, which would wipe marks
        // applied earlier.
        if (node)
            FTree->SelectAndExpand(node);
        FCheckList->ApplyMarks(saved->Items);
        return;
    }
    // The chosen items go in before the node is selected, the reverse of the check list, because
    // loading the node's items leaves out those already in the right list. Items chosen before the
    // call are kept and the saved ones follow them.
    TStringItems chosen = FDualBox->Items(FDualBox->DstList);
    for (const TCheckListLine& item : saved->Items) {
        chosen.append({item.Text, item.Code});
        // With single choice only the first saved item is taken, so three saved items add one.
        if (FSingleChoice)
            break;
    }
    FDualBox->SetItems(FDualBox->DstList, chosen);
    if (node)
        FTree->SelectAndExpand(node);
}

void TFmTreeListSelector::SelectFirstNode()
{
    FTree->SelectFirstNode();
}

void TFmTreeListSelector::FmTreeViewer1TreeViewChange(QTreeWidgetItem* node)
{
    // The frames following this tree are told first; their failure is raised after
    // this frame's own items are in.
    std::exception_ptr failure;
    try {
        FTree->TreeViewChange(node);
    } catch (...) {
        failure = std::current_exception();
    }
    const TTreeNode* made = AsTreeNode(node);
    // A node without a matching list statement leaves the lists as they are. With two list
    // statements, nodes of tree statements 0 and 1 load items, while a node of statement 2 or one
    // with Query -1 changes nothing.
    if (made && made->Query >= 0 && made->Query < FListQueries.size()) {
        TStringItems items;
        // The items are read for the tree's current node, not for the argument, so this relies on
        // the change having already taken effect. No conditions are passed, so the statement runs
        // for each leaf.
        FTree->FillDependentItems(items, {FListQueries.at(made->Query)}, nullptr);
        if (FCheckStyle) {
            // Several leaves can return the same item, which would otherwise appear as separate
            // lines to mark.
            RemoveDuplicateItems(items);
            FCheckList->SetItems(std::move(items));
        } else {
            // An item already chosen is not offered again on the left.
            RemoveListedItems(items, FDualBox->Items(FDualBox->DstList));
            FDualBox->SetItems(FDualBox->SrcList, items);
        }
    }
    if (failure)
        std::rethrow_exception(failure);
}
