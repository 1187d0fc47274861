/*
 * Registers two control kinds and builds their frames from a form element. Each builder reads the
 * element's attributes, configures the frame inside the BuildFrame callback and fills its tree
 * through AddLevels. A named control's tree is then handed to the form, and for the tree-list
 * selector that is its inner tree, not the frame itself.
 */
#include "desktop/forms/treeframes/TreeFrames.h"
#include "desktop/forms/treeframes/TreeListSelector.h"
#include "desktop/forms/treeframes/TreeViewer.h"
#include "desktop/forms/definedform/ControlBuilders.h"
#include "desktop/forms/definedform/DefinedForm.h"
#include "core/forms/document/FormVocabulary.h"
#include "core/forms/document/TreeControlAttributes.h"
#include "core/common/db/StatementRunner.h"
#include "platform/data/Query.h"

#include <QScopeGuard>

namespace {

// Each level statement runs on the form's query and adds its rows; the nodes are
// made once, after the last.
void AddLevels(TFmDefinedForm& form, TFmTreeViewer& tree, const QList<TTreeLevelSource>& levels)
{
    TQuery* query = form.FormQuery();
    // The query belongs to the form and is only borrowed here, so it is closed on every way out,
    // also when a statement throws.
    const auto close = qScopeGuard([query] { query->Close(); });
    for (const TTreeLevelSource& level : levels) {
        RunQueryWithParam(query, level.TreeSql, false, false, QString(), false);
        // The rows must be taken before the next pass, which runs another statement on the same
        // query.
        tree.AddLevel(query, level.ExtraValue);
    }
    tree.BuildTree();
}

void AddTree(TFmDefinedForm& form, const TFormElement& element)
{
    const TTreeAttributes attributes = ReadTreeAttributes(element);
    TFmTreeViewer* placed = BuildFrame<TFmTreeViewer>(form, element, [&](TFmTreeViewer& tree) {
        tree.SelectChildNodes = attributes.SelectChildNodes;
        AddLevels(form, tree, attributes.Levels);
    });
    if (attributes.Name)
        form.AddTreeFrame(*attributes.Name, placed);
}

// The selector's tree is what a check list or grid naming the control follows.
void AddTreeList(TFmDefinedForm& form, const TFormElement& element)
{
    const TTreeListAttributes attributes = ReadTreeListAttributes(element);
    TFmTreeListSelector* placed = BuildFrame<TFmTreeListSelector>(form, element, [&](TFmTreeListSelector& selector) {
        if (attributes.TreeWidth)
            selector.SetTreeWidth(*attributes.TreeWidth);
        if (attributes.CheckStyle)
            selector.SetCheckStyle(*attributes.CheckStyle);
        selector.SetSorted(attributes.Sorted);
        if (attributes.SingleChoice)
            selector.SetSingleChoice(*attributes.SingleChoice);
        // List statements go in by the same order as the tree levels. A node made by tree
        // statement 1 later looks up list statement 1, so skipping or reordering one here would
        // pair nodes with the wrong list.
        for (const TTreeLevelSource& level : attributes.Levels)
            selector.AddListSql(level.ListSql);
        AddLevels(form, *selector.FmTreeViewer1(), attributes.Levels);
    });
    if (attributes.Name)
        form.AddTreeFrame(*attributes.Name, placed->FmTreeViewer1());
}

} // namespace

void InstallTreeFrames()
{
    RegisterControlKind<TFmTreeViewer>(FormWord::Tree, QStringLiteral("TFmTreeViewer"), AddTree);
    RegisterControlKind<TFmTreeListSelector>(FormWord::TreeList, QStringLiteral("TFmTreeListSelector"), AddTreeList);
}
