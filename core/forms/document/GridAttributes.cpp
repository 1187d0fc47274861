/*
 * Reads a grid's own attributes, then its children through the statement reader shared with the
 * check list; one bad child fails the whole grid.
 */
#include "core/forms/document/GridAttributes.h"
#include "core/forms/document/FormAttributes.h"
#include "core/forms/document/FormVocabulary.h"

TGridAttributes ReadGridAttributes(const TFormElement& control)
{
    TGridAttributes a;
    a.Editable = FlagUnlessZero(control, FormWord::GridEditable);
    a.ParamSource = TextAttribute(control, FormWord::ParamSource);
    a.Statements = ReadConditionalStatements(control);
    return a;
}
