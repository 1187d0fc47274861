/*
 * Builds the input controls of a defined form and registers a builder function for each kind. A
 * builder reads the element's attributes into a struct and passes BuildFrame a callback that
 * applies them to the new frame. Lists for combo boxes and radio groups are loaded from the form
 * before their frame is built. A check list can instead depend on a tree built earlier, and is
 * then filled by a listener on that tree.
 */
#include "desktop/forms/frames/InputFrames.h"
#include "desktop/forms/definedform/ControlBuilders.h"
#include "desktop/forms/definedform/DefinedForm.h"
#include "desktop/forms/definedform/FormTreeSource.h"
#include "core/forms/document/ChoiceItems.h"
#include "core/forms/document/FormVocabulary.h"
#include "core/forms/document/InputControlAttributes.h"
#include "desktop/forms/frames/CheckListBox.h"
#include "desktop/forms/frames/ComboBox.h"
#include "desktop/forms/frames/RadioGroup.h"
#include "desktop/forms/frames/RadioGroupBox.h"
#include "desktop/forms/frames/RichEditor.h"

#include <QPointer>

namespace {

void AddComboBox(TFmDefinedForm& form, const TFormElement& element)
{
    const TComboBoxAttributes attributes = ReadComboBoxAttributes(element);
    TStringItems items = form.LoadItems(element);
    BuildFrame<TFmComboBox>(form, element, [&](TFmComboBox& frame) {
        frame.AllowEmpty = attributes.AllowEmpty;
        // SetItems reads the sorted flag and the editable state, so both are set before it.
        frame.SetSorted(attributes.Sorted);
        frame.SetEditable(attributes.Editable);
        // The list is moved out of the local variable, so this callback can fill one frame and no
        // more. The index counts positions after sorting.
        frame.SetItems(std::move(items), attributes.ItemIndex);
    });
}

void AddRadioGroup(TFmDefinedForm& form, const TFormElement& element)
{
    const TRadioGroupAttributes attributes = ReadRadioGroupAttributes(element);
    TStringItems items = form.LoadItems(element);
    // The radio group does no sorting of its own. Since the sorting happens before the choice is
    // made, ItemIndex refers to the sorted order.
    if (attributes.Sorted)
        SortItemsByText(items);
    BuildFrame<TFmRadioGroup>(form, element, [&](TFmRadioGroup& frame) {
        TRadioGroupBox* group = frame.RadioGroup1();
        group->SetItems(items);
        // Without a column count the group keeps its default of one column.
        if (attributes.Columns)
            group->SetColumns(*attributes.Columns);
        // No index chooses the first item, or none (-1) in an empty list. An index past the end
        // chooses the last item here, whereas a combo box then chooses none.
        group->SetItemIndex(attributes.ItemIndex.value_or(items.isEmpty() ? -1 : 0));
    });
}

void AddEditBox(TFmDefinedForm& form, const TFormElement& element)
{
    const TEditBoxAttributes attributes = ReadEditBoxAttributes(element);
    BuildFrame<TFmRichEditor>(form, element, [&](TFmRichEditor& frame) {
        if (attributes.Password)
            frame.SetPasswordMode(*attributes.Password);
        // Either value deletes the editors that the presentation does not use. A password style
        // set above lasts in the one-line case, because that edit is the one kept.
        frame.SetMultiLine(attributes.MultiLine());
        frame.AllowEmpty = attributes.AllowEmpty;
    });
}

void AddCheckListBox(TFmDefinedForm& form, const TFormElement& element)
{
    const TCheckListAttributes attributes = ReadCheckListAttributes(element);
    TFmCheckListBox* placed = BuildFrame<TFmCheckListBox>(form, element, [&](TFmCheckListBox& frame) {
        frame.SetSorted(attributes.Sorted);
        frame.SetSingleChoice(attributes.SingleChoice);
        for (const TConditionalStatement& statement : attributes.Statements)
            frame.AddConditionalSql(statement.Condition, statement.Sql);
        // With a parameter source the loading is left to the tree listener below, since the list
        // then depends on the chosen node.
        if (attributes.ParamSource.isEmpty())
            frame.LoadFromAllSql();
    });
    // A name that is no tree built before links nothing: the list stays empty.
    if (attributes.ParamSource.isEmpty())
        return;
    if (TFormTreeSource* tree = form.FindTreeFrame(attributes.ParamSource)) {
        // The QPointer turns null when the list is deleted, so a later change of the tree finds
        // nothing to fill and does no harm.
        tree->AddChangeListener([list = QPointer<TFmCheckListBox>(placed), tree] {
            if (list)
                list->FillForTreeNode(*tree);
        });
    }
}

} // namespace

void InstallInputFrames()
{
    RegisterControlKind<TFmComboBox>(FormWord::ComboBox, QStringLiteral("TFmComboBox"), AddComboBox);
    RegisterControlKind<TFmRadioGroup>(FormWord::RadioGroup, QStringLiteral("TFmRadioGroup"), AddRadioGroup);
    RegisterControlKind<TFmRichEditor>(FormWord::EditBox, QStringLiteral("TFmRichEditor"), AddEditBox);
    RegisterControlKind<TFmCheckListBox>(FormWord::CheckList, QStringLiteral("TFmCheckListBox"), AddCheckListBox);
}
