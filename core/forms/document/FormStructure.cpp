/*
 * Reads what the root, a page and a control say about themselves into plain structures, one
 * attribute after another. The root and the controls share ReadPlacement, so a window and a
 * control follow the same rules for position and size. The first attribute that breaks its rule
 * ends the read by an exception, and the caller gets no half-filled structure.
 */
#include "core/forms/document/FormStructure.h"
#include "core/forms/document/FormAttributes.h"
#include "core/forms/document/FormVocabulary.h"

namespace {

TPlacement ReadPlacement(const TFormElement& element)
{
    TPlacement p;
    p.Left = IntegerAttribute(element, FormWord::Left, TIntegerRule::WhenGiven);
    p.Top = IntegerAttribute(element, FormWord::Top, TIntegerRule::WhenGiven);
    p.Width = IntegerAttribute(element, FormWord::Width, TIntegerRule::WhenGiven);
    p.Height = IntegerAttribute(element, FormWord::Height, TIntegerRule::WhenGiven);
    // With a fallback given, Align holds a value after a completed read, while the other four stay
    // unset when missing.
    p.Align = IntegerAttribute(element, FormWord::Align, TIntegerRule::WhenGiven, alNone);
    return p;
}

} // namespace

TFormRootAttributes ReadRootAttributes(const TFormElement& root)
{
    TFormRootAttributes a;
    // Just a missing caption takes the default; a caption present but empty stays empty.
    a.Caption = OptionalTextAttribute(root, FormWord::Caption).value_or(FormWord::DefaultCaption.toString());
    a.Name = TextAttribute(root, FormWord::Name);
    a.Placement = ReadPlacement(root);
    // SaveState and IsDialog are on unless "0", the two flags between them on only for "1": a text
    // such as "yes" turns the first pair on and leaves the second off.
    a.SaveState = FlagUnlessZero(root, FormWord::SaveState);
    a.ConfirmSubmit = FlagOnlyOne(root, FormWord::ConfirmSubmit);
    a.MultiLineTabs = FlagOnlyOne(root, FormWord::MultiLineTabs);
    // An empty text is an error here, though the placement numbers let it pass as not given.
    a.TabStyle = IntegerAttribute(root, FormWord::TabStyle, TIntegerRule::WhenPresent);
    a.IsDialog = FlagUnlessZero(root, FormWord::Dialog);
    return a;
}

TFormPageAttributes ReadPageAttributes(const TFormElement& page)
{
    TFormPageAttributes a;
    a.Caption = TextAttribute(page, FormWord::Caption);
    a.HidesPages = a.Caption.compare(FormWord::HiddenPages, Qt::CaseInsensitive) == 0;
    a.Highlighted = FlagOnlyOne(page, FormWord::Highlight);
    return a;
}

TControlAttributes ReadControlAttributes(const TFormElement& control)
{
    TControlAttributes a;
    a.Name = OptionalTextAttribute(control, FormWord::Name);
    a.Placement = ReadPlacement(control);
    a.Caption = TextAttribute(control, FormWord::Caption);
    a.Splitter = FlagOnlyOne(control, FormWord::Splitter);
    return a;
}
