/*
 * Registers the grid control kind and builds such a grid from its form element. A grid without a
 * parameter source opens its first statement while it is built; one with a source waits for the
 * named tree, whose listener opens a statement to suit the selected node.
 */
#include "desktop/dataviews/formgrid/FormGrid.h"
#include "desktop/dataviews/gridframe/GridEditor.h"
#include "desktop/forms/definedform/ControlBuilders.h"
#include "desktop/forms/definedform/DefinedForm.h"
#include "desktop/forms/definedform/FormTreeSource.h"
#include "core/forms/document/FormVocabulary.h"
#include "core/forms/document/GridAttributes.h"
#include "core/common/db/Expression.h"

#include <QPointer>

namespace {

void AddGrid(TFmDefinedForm& form, const TFormElement& element)
{
    const TGridAttributes attributes = ReadGridAttributes(element);
    TFmGridEditor* placed = BuildFrame<TFmGridEditor>(form, element, [&](TFmGridEditor& grid) {
        grid.DatabaseName = form.DatabaseName();
        grid.Editable = attributes.Editable;
        // The statements go in before OpenFirstSql, which needs them to have something to open.
        for (const TConditionalStatement& statement : attributes.Statements)
            grid.AddConditionalSql(statement.Condition, statement.Sql);
        if (attributes.ParamSource.isEmpty())
            grid.OpenFirstSql();
    });
    // A name that is no tree built before links nothing: the grid stays empty.
    if (attributes.ParamSource.isEmpty())
        return;
    TFormTreeSource* tree = form.FindTreeFrame(attributes.ParamSource);
    if (!tree)
        return;
    // The grid and the form are held by QPointer, which turns null when they are destroyed, so a
    // later tree change does nothing. Conditions are evaluated by the form with the node's
    // parameters.
    tree->AddChangeListener([grid = QPointer<TFmGridEditor>(placed), tree, host = QPointer<TFmDefinedForm>(&form)] {
        // Without a node (the tree emptied) the grid keeps what it shows.
        const std::optional<TParamList> params = grid && host ? tree->SelectedNodeParams() : std::nullopt;
        if (!params)
            return;
        grid->OpenSqlForNode(*params, [&](const QString& condition) { return host->Expression()->Evaluate(condition, &*params); });
    });
}

} // namespace

void InstallFormGrid()
{
    RegisterControlKind<TFmGridEditor>(FormWord::Grid, QStringLiteral("TFmGridEditor"), AddGrid);
}
