/*
 * Builds a tree from the rows of one or more statements and supplies parameters and list items
 * that depend on the selected node. AddLevel only gathers lines in FLevels; BuildTree turns all
 * gathered lines into nodes, so it comes after the AddLevel calls. A change of selection passes
 * through FHistory to OnChange or, without one, to TreeViewChange, which calls the listeners.
 * Those can ask for SelectedNodeParams or FillDependentItems, and both go through BuildNodeParams,
 * which overwrites the shared NodeParams.
 */
#include "desktop/forms/treeframes/TreeViewer.h"
#include "desktop/forms/treeframes/TreeNode.h"
#include "desktop/forms/definedform/DefinedForm.h"
#include "desktop/forms/definedform/HandlerEntry.h"
#include "core/forms/document/TreeViewerStatus.h"
#include "core/common/db/DataSetToList.h"
#include "core/common/db/Expression.h"
#include "core/common/db/StatementRunner.h"
#include "desktop/common/ui/CopyText.h"
#include "desktop/common/ui/ListHelpers.h"
#include "core/common/db/TaskScope.h"
#include "desktop/common/ui/TreeHistory.h"
#include "platform/data/Query.h"
#include "desktop/shell/ImageList.h"
#include "desktop/shell/Main.h"
#include "ui_TreeViewer.h"

#include <QMenu>
#include <QScopeGuard>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <exception>

namespace {

// The node and the nodes below it, in tree order, that have no children.
QList<QTreeWidgetItem*> LeavesOf(QTreeWidgetItem* node)
{
    // Depth first with a stack of its own instead of recursion. A node with no children is its own
    // single leaf.
    QList<QTreeWidgetItem*> leaves;
    QList<QTreeWidgetItem*> stack{node};
    while (!stack.isEmpty()) {
        QTreeWidgetItem* n = stack.takeLast();
        if (n->childCount() == 0)
            leaves.append(n);
        // Children are pushed last to first so that the first is taken next. For a node with
        // children A and B, where B holds C and D, the result is A, C, D.
        for (int i = n->childCount() - 1; i >= 0; --i)
            stack.append(n->child(i));
    }
    return leaves;
}

} // namespace

TFmTreeViewer::TFmTreeViewer(QWidget* parent)
    : TCaptionedFrame(parent), ui(new Ui::TFmTreeViewer), FPopupMenu1(new QMenu(this))
{
    ui->setupUi(this);
    InitCaption(ui->CaptionLabel, ui->Bevel1, ui->FrameLayout);
    // Stays null when the owner is not a defined form; FillDependentItems then does nothing.
    FOwnerForm = qobject_cast<TFmDefinedForm*>(FindOwnerForm(this));
    QTreeWidget* tree = ui->TreeView;
    // The selection stays in sight when the tree loses the focus.
    QPalette palette = tree->palette();
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    tree->setPalette(palette);
    tree->installEventFilter(this);

    FHistory = new TTreeHistory(tree);
    FHistory->OnChanging = [this](QTreeWidgetItem* node) {
        // Without an OnChanging handler the answer is true.
        return !OnChanging || HandlerEntry([&] { return OnChanging(node); }, false);
    };
    FHistory->OnChange = [this](QTreeWidgetItem* node) {
        HandlerEntry([&] {
            // A host that sets OnChange replaces the notification of the listeners, so it must
            // call TreeViewChange itself if they are to hear of the change.
            if (OnChange)
                OnChange(node);
            else
                TreeViewChange(node);
        });
    };

    FPopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    const auto shared = [this](const char* action) {
        // The shared actions belong to the main window and are left out of the menu when there is
        // none.
        if (FmMain)
            FPopupMenu1->addAction(FmMain->Action(QString::fromLatin1(action)));
    };
    shared("ViewPriorLevelMethod");
    shared("ViewPriorMethod");
    shared("ViewNextMethod");
    ExpandAllMenu = FPopupMenu1->addAction(QStringLiteral("全部展开(&E)"));
    ExpandAllMenu->setObjectName(QStringLiteral("ExpandAllMenu"));
    CollapseAllMenu = FPopupMenu1->addAction(QStringLiteral("全部收缩(&A)"));
    CollapseAllMenu->setObjectName(QStringLiteral("CollapseAllMenu"));
    FPopupMenu1->addSeparator()->setObjectName(QStringLiteral("N1"));
    shared("EditCopyMethod");
    shared("EditCopyAllMethod");
    connect(ExpandAllMenu, &QAction::triggered, this, [this] { HandlerEntry([this] { ExpandAllMenuClick(); }); });
    connect(CollapseAllMenu, &QAction::triggered, this, [this] { HandlerEntry([this] { CollapseAllMenuClick(); }); });
    // A right click selects the node under it first, so that the menu acts on it.
    connect(tree, &QWidget::customContextMenuRequested, this, [this, tree](const QPoint& at) {
        // A click on empty space keeps the present selection, and the menu still opens.
        if (QTreeWidgetItem* node = tree->itemAt(at))
            tree->setCurrentItem(node);
        FPopupMenu1->popup(tree->viewport()->mapToGlobal(at));
    });
    resize(320, 153);
}

TFmTreeViewer::~TFmTreeViewer()
{
    // Frees only the struct of pointers; the widgets are deleted by their Qt parent.
    delete ui;
}

QTreeWidget* TFmTreeViewer::TreeView() const
{
    return ui->TreeView;
}

bool TFmTreeViewer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->TreeView && event->type() == QEvent::FocusIn)
        TreeViewEnter();
    // The event is only observed, never swallowed, so the tree still handles its focus as usual.
    return TCaptionedFrame::eventFilter(watched, event);
}

void TFmTreeViewer::AddLevel(TDataSet* query, bool extraValue)
{
    // The flag describes the level about to be added, so it is set before the rows are read.
    FLevels.LevelHasExtraValue = extraValue;
    FLevels.AddLevel(query);
}

void TFmTreeViewer::BuildTree()
{
    QTreeWidget* tree = ui->TreeView;
    tree->setUpdatesEnabled(false);
    // Updates are switched on again on every way out, since a tree left with them off would stay
    // unpainted.
    const auto resume = qScopeGuard([tree] { tree->setUpdatesEnabled(true); });
    // The nodes that go are no change of the selection; their history goes with them.
    {
        const QSignalBlocker quiet(tree);
        tree->clear();
    }
    FHistory->Clear();
    // Made apart from the tree and handed over at once, so the tree lays them out once.
    QList<QTreeWidgetItem*> roots;
    // Holds the latest node at each depth of the current branch; its size is one more than the
    // depth of the node last made.
    QList<TTreeNode*> lastOfLevel;
    const QList<TTreeLine>& lines = FLevels.TreeLines();
    const QList<qsizetype>& ends = FLevels.QueryEnds();
    int query = 0;
    for (qsizetype j = 0; j < lines.size(); ++j) {
        while (query < ends.size() && ends.at(query) <= j)
            ++query;
        const TTreeLine& line = lines.at(j);
        auto* node = new TTreeNode(line.Text, line.Value, query);
        // A line can go at most one level below the line before it, so a parent always exists.
        // Levels 0, 1, 3 are placed as 0, 1, 2, and a first line of level 1 becomes a root.
        const int level = qMin(line.Level, int(lastOfLevel.size()));
        if (level == 0)
            roots.append(node);
        else
            lastOfLevel.at(level - 1)->addChild(node);
        // Going back up drops the deeper entries, so that a later line cannot be attached to a
        // branch already finished.
        lastOfLevel.resize(level + 1);
        lastOfLevel[level] = node;
    }
    tree->addTopLevelItems(roots);
}

void TFmTreeViewer::BuildNodeParams(QTreeWidgetItem* node)
{
    const TTreeNode* made = AsTreeNode(node);
    // The parameters come from the statement's index, the texts from the root down to the node,
    // and the node's value. For null, a foreign item or a node with Query -1 the list is emptied,
    // so nothing remains from the node asked about before.
    NodeParams = made && made->Query >= 0 ? FLevels.NodeParams(made->Query, NodeTexts(node), made->Value) : TParamList();
}

void TFmTreeViewer::AddChangeListener(std::function<void()> listener)
{
    // Listeners are called in the order in which they were added.
    FChangeListeners.append(std::move(listener));
}

void TFmTreeViewer::TreeViewChange(QTreeWidgetItem*)
{
    // Every follower hears of the change, also when one before it fails; the first
    // failure is raised afterwards. A listener may add listeners while it runs: the
    // list is walked as it was.
    const QList<std::function<void()>> listeners = FChangeListeners;
    std::exception_ptr failure;
    for (const std::function<void()>& listener : listeners) {
        try {
            listener();
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
}

std::optional<TParamList> TFmTreeViewer::SelectedNodeParams()
{
    QTreeWidgetItem* node = ui->TreeView->currentItem();
    // No selection, or a node that is not a TTreeNode, gives no value at all. A TTreeNode with
    // Query -1 differs: it gives an empty parameter list.
    if (!AsTreeNode(node))
        return std::nullopt;
    BuildNodeParams(node);
    return NodeParams;
}

void TFmTreeViewer::FillDependentItems(TStringItems& out, const QStringList& queries, const QStringList* conditions)
{
    QTreeWidgetItem* selected = ui->TreeView->currentItem();
    // Without a selection or an owning form the caller's list stays untouched, while a completed
    // run replaces it even when no rows were found.
    if (!selected || !FOwnerForm)
        return;
    // This is the form's shared query, so anything still being read from it is lost when the first
    // statement runs here.
    TQuery* query = FOwnerForm->FormQuery();
    const auto close = qScopeGuard([query] { query->Close(); });
    const QList<QTreeWidgetItem*> leaves = LeavesOf(selected);
    // As a task: Escape stops a long walk, and no click reaches the tree meanwhile.
    TTaskScope task(QStringLiteral("正在读取 %1 的列表...").arg(selected->text(0)), int(leaves.size()));
    // Collected apart: a statement that fails leaves the caller's list as it was.
    TStringItems items;
    for (qsizetype l = 0; l < leaves.size(); ++l) {
        // The condition and the statement below both read NodeParams, so it must be that of the
        // current leaf. Afterwards it holds the last leaf's parameters, not those of the selected
        // node.
        BuildNodeParams(leaves.at(l));
        for (qsizetype i = 0; i < queries.size(); ++i) {
            // Conditions pair with queries by index, and a missing or empty one means the query
            // runs. With three queries and one condition, the second and third run for each leaf.
            const QString condition = conditions ? conditions->value(i) : QString();
            if (!condition.isEmpty() && !FOwnerForm->Expression()->Evaluate(condition, &NodeParams))
                continue;
            RunQueryWithMacros(query, queries.at(i), &NodeParams, false, true, false, QString());
            // A statement that leaves no open result adds nothing, and the other statements still
            // run.
            if (!query->Active() || query->FieldCount() == 0)
                continue;
            TStringItems rows;
            DataSetToList(query, rows);
            items += rows;
        }
        // Progress counts finished leaves, hence the added 1: after the first of four leaves it
        // stands at 1.
        task.Step(int(l + 1), QString());
    }
    out = std::move(items);
}

void TFmTreeViewer::SelectAndExpand(QTreeWidgetItem* node)
{
    QTreeWidget* tree = ui->TreeView;
    // Null is accepted and clears the current node. Otherwise the selection change is reported
    // before the branch is expanded.
    tree->setCurrentItem(node);
    if (!node)
        return;
    // Painting is held back so that a large branch is redrawn once instead of after each expanded
    // node.
    tree->setUpdatesEnabled(false);
    tree->expandRecursively(tree->indexFromItem(node));
    tree->setUpdatesEnabled(true);
}

void TFmTreeViewer::SetCaptionMethod(const QString& caption)
{
    ApplyCaption(caption);
}

QWidget* TFmTreeViewer::GetFocusControl() const
{
    return ui->TreeView;
}

QString TFmTreeViewer::GetCheckValidString() const
{
    const QTreeWidgetItem* node = ui->TreeView->currentItem();
    // With SelectChildNodes set only a leaf is a valid choice; without it, any selected node is.
    // An empty string means valid.
    if (node && (!SelectChildNodes || node->childCount() == 0))
        return QString();
    return QStringLiteral("请选择一个有效的%1.").arg(CaptionLabel ? StripAccelerator(CaptionLabel->text()) : QString());
}

void TFmTreeViewer::SetResultString(TParamList& results, const QString& prefix) const
{
    const QTreeWidgetItem* node = ui->TreeView->currentItem();
    if (!node)
        return;
    const QString stringKey = prefix + QStringLiteral(".string");
    const QString valueKey = prefix + QStringLiteral(".value");
    // Counts the ancestors first, so that they can be numbered from the root while the walk goes
    // upwards. For C below B below A with the prefix P, P.string0 is A, P.string1 is B and
    // P.string is C, with the values under matching keys.
    int level = 0;
    for (const QTreeWidgetItem* up = node->parent(); up; up = up->parent())
        ++level;
    for (const QTreeWidgetItem* up = node->parent(); up; up = up->parent()) {
        --level;
        results.Add(stringKey + QString::number(level), up->text(0), ParamType::String);
        results.Add(valueKey + QString::number(level), QString::number(NodeValue(up)), ParamType::Integer);
    }
    results.Add(stringKey, node->text(0), ParamType::String);
    results.Add(valueKey, QString::number(NodeValue(node)), ParamType::Integer);
}

QString TFmTreeViewer::GetStatus() const
{
    const QTreeWidgetItem* selected = ui->TreeView->currentItem();
    if (!selected)
        return QString();
    int index = 0;
    // The index counts nodes in tree order, including those inside collapsed branches. With root A
    // and its children B and C, C has index 2.
    for (QTreeWidgetItemIterator it(ui->TreeView); *it && *it != selected; ++it)
        ++index;
    return TreeViewerStatusText({index, selected->text(0)});
}

void TFmTreeViewer::SetStatus(const QString& status)
{
    const std::optional<TTreeViewerStatus> saved = ParseTreeViewerStatus(status);
    if (!saved || saved->Index < 0)
        return;
    QTreeWidgetItemIterator it(ui->TreeView);
    // Stops at the end of the tree when the saved index is too large, as after a rebuild with
    // fewer rows.
    for (int i = 0; *it && i < saved->Index; ++i)
        ++it;
    // The text must match exactly as well, so that a tree whose rows have shifted does not select
    // a different node at the same index. On a mismatch the selection stays as it was.
    if (*it && (*it)->text(0) == saved->Text)
        SelectAndExpand(*it);
}

void TFmTreeViewer::SelectFirstNode()
{
    if (ui->TreeView->topLevelItemCount() > 0)
        SelectAndExpand(ui->TreeView->topLevelItem(0));
}

void TFmTreeViewer::PriorLevelMethod()
{
    // The check guarantees that both the current node and its parent exist before they are used.
    if (GetPriorLevelMethodEnabled())
        ui->TreeView->setCurrentItem(ui->TreeView->currentItem()->parent());
}

bool TFmTreeViewer::GetPriorLevelMethodEnabled()
{
    const QTreeWidgetItem* node = ui->TreeView->currentItem();
    return node && node->parent();
}

void TFmTreeViewer::PriorMethod()
{
    FHistory->Step(TNodeHistory::Back);
}

bool TFmTreeViewer::GetPriorMethodEnabled()
{
    return FHistory->CanGo(TNodeHistory::Back);
}

void TFmTreeViewer::NextMethod()
{
    FHistory->Step(TNodeHistory::Forward);
}

bool TFmTreeViewer::GetNextMethodEnabled()
{
    return FHistory->CanGo(TNodeHistory::Forward);
}

void TFmTreeViewer::BackMenuPopup(QMenu* popup)
{
    // The menu hands back the number of the chosen entry, which goes to the history together with
    // the same direction.
    FHistory->FillMenu(popup, TNodeHistory::Back, ImageList1Icon(48),
                       [this](int m) { HandlerEntry([&] { BackMenuItemClick(m); }); });
}

void TFmTreeViewer::ForwardMenuPopup(QMenu* popup)
{
    FHistory->FillMenu(popup, TNodeHistory::Forward, ImageList1Icon(48),
                       [this](int m) { HandlerEntry([&] { ForwardMenuItemClick(m); }); });
}

void TFmTreeViewer::BackMenuItemClick(int item)
{
    FHistory->MenuItemClick(TNodeHistory::Back, item);
}

void TFmTreeViewer::ForwardMenuItemClick(int item)
{
    FHistory->MenuItemClick(TNodeHistory::Forward, item);
}

void TFmTreeViewer::TreeViewEnter()
{
    // The main window's history menus are bound to the tree that receives the focus, so with
    // several trees they follow the one entered last.
    if (FmMain)
        FmMain->BindHistoryMenus(this);
}

void TFmTreeViewer::ExpandAllMenuClick()
{
    ExpandAllNodes(ui->TreeView, true);
}

void TFmTreeViewer::CollapseAllMenuClick()
{
    ExpandAllNodes(ui->TreeView, false);
}
