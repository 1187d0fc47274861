/*
 * Reads the choice and text controls, each kind into its own structure. Attributes of the control
 * and its children are read apart for combo boxes and radio groups, whose items come from
 * ReadListItemSources, while the check list takes its statements along through
 * ReadConditionalStatements. The same attribute may follow a different rule from kind to kind, so
 * a rule must not be carried over from one reader to another.
 */
#include "core/forms/document/InputControlAttributes.h"
#include "core/forms/document/FormAttributes.h"
#include "core/forms/document/FormVocabulary.h"

QList<TListItemSource> ReadListItemSources(const TFormElement& control)
{
    QList<TListItemSource> sources;
    for (const TFormElement& child : control.Children) {
        // A fixed item with 值 "A" and 附加值 "3" becomes text "A" with code 3; without 附加值, or with
        // an empty one, the code is 0.
        if (child.Is(FormWord::EnumItem))
            sources.append({false, TextAttribute(child, FormWord::Value),
                            IntegerAttribute(child, FormWord::ExtraValue, TIntegerRule::WhenGiven, 0)});
        else if (child.Is(FormWord::QueryItem))
            sources.append({true, TextAttribute(child, FormWord::Value, TPresence::Required), 0});
    }
    return sources;
}

QList<TConditionalStatement> ReadConditionalStatements(const TFormElement& control)
{
    QList<TConditionalStatement> statements;
    // One entry per child in document order, so positions in the list match those of the children.
    for (const TFormElement& child : control.Children)
        statements.append({TextAttribute(child, FormWord::Condition),
                           TextAttribute(child, FormWord::Value, TPresence::Required)});
    return statements;
}

TComboBoxAttributes ReadComboBoxAttributes(const TFormElement& control)
{
    TComboBoxAttributes a;
    a.AllowEmpty = FlagUnlessZero(control, FormWord::AllowEmpty);
    a.Sorted = FlagUnlessZero(control, FormWord::Sorted);
    // The attribute says the opposite of the field: "0" makes the box editable, a missing
    // attribute or other text does not.
    a.Editable = !FlagUnlessZero(control, FormWord::DropDownList);
    a.ItemIndex = IntegerAttribute(control, FormWord::ItemIndex, TIntegerRule::WhenGiven);
    return a;
}

TRadioGroupAttributes ReadRadioGroupAttributes(const TFormElement& control)
{
    TRadioGroupAttributes a;
    // A missing 排序 leaves a radio group unsorted but sorts a combo box or check list.
    a.Sorted = FlagOnlyOne(control, FormWord::Sorted);
    a.Columns = IntegerAttribute(control, FormWord::Columns, TIntegerRule::WhenGiven);
    a.ItemIndex = IntegerAttribute(control, FormWord::ItemIndex, TIntegerRule::WhenGiven);
    return a;
}

TEditBoxAttributes ReadEditBoxAttributes(const TFormElement& control)
{
    TEditBoxAttributes a;
    // Stays unset when missing, which MultiLine takes as no password.
    a.Password = BooleanAttribute(control, FormWord::Password);
    a.AcceptReturn = FlagOnlyOne(control, FormWord::AcceptReturn);
    a.AllowEmpty = FlagUnlessZero(control, FormWord::AllowEmpty);
    return a;
}

TCheckListAttributes ReadCheckListAttributes(const TFormElement& control)
{
    TCheckListAttributes a;
    a.Sorted = FlagUnlessZero(control, FormWord::Sorted);
    a.SingleChoice = FlagOnlyOne(control, FormWord::SingleChoice);
    a.ParamSource = TextAttribute(control, FormWord::ParamSource);
    a.Statements = ReadConditionalStatements(control);
    return a;
}
