/*
 * Registers TFmTreeViewer as the control for the form word Tree and fills each tree from its level
 * statements. AddTree configures the frame inside BuildFrame's callback, where AddLevels runs the
 * statements in order.
 */
#include "forms/treeframes/TreeFrames.h"
#include "forms/treeframes/TreeViewer.h"
#include "forms/definedform/ControlBuilders.h"
#include "forms/definedform/DefinedForm.h"
#include "forms/document/FormVocabulary.h"
#include "forms/document/TreeControlAttributes.h"
#include "common/db/StatementRunner.h"
#include "platform/data/Query.h"

#include <QScopeGuard>

namespace {

// Each level statement runs on the form's query and adds its rows; the nodes are
// made once, after the last.
void AddLevels(TFmDefinedForm& form, TFmTreeViewer& tree, const QList<TTreeLevelSource>& levels)
{
    TQuery* query = form.FormQuery();
    // Closes the form's query on every way out, including a statement that raises.
    const auto close = qScopeGuard([query] { query->Close(); });
    for (const TTreeLevelSource& level : levels) {
        // The same query serves each level, so a level's rows must be taken before the next
        // statement runs.
        RunQueryWithParam(query, level.TreeSql, false, false, QString(), false);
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
    // The name is optional; a tree without one is placed but not added to the form's tree frames.
    if (attributes.Name)
        form.AddTreeFrame(*attributes.Name, placed);
}

} // namespace

void InstallTreeFrames()
{
    RegisterControlKind<TFmTreeViewer>(FormWord::Tree, QStringLiteral("TFmTreeViewer"), AddTree);
}
