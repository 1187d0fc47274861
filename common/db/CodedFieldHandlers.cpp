/*
 * Ties a field's text events to the code list in its Origin: display turns the stored code into
 * its text, and entry turns a text or code back into the code to store.
 */
#include "common/db/CodedFieldHandlers.h"
#include "common/db/CodedFieldText.h"
#include "platform/data/Field.h"

void CodedFieldGetText(TField* sender, QString& text, bool)
{
    text = CodedFieldDisplayText(sender->Origin, sender->AsString());
}

void CodedFieldSetText(TField* sender, const QString& text)
{
    SetCodedFieldText(sender, text);
}

void SetCodedFieldText(TField* field, const QString& text)
{
    field->SetAsString(CodedFieldStoredText(field->Origin, field->DisplayLabel(), text));
}

void HookCodedFieldText(TField* field)
{
    field->OnGetText = CodedFieldGetText;
    field->OnSetText = CodedFieldSetText;
}
