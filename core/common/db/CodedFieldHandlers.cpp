#include "core/common/db/CodedFieldHandlers.h"
#include "core/common/db/CodedFieldText.h"
#include "platform/data/Field.h"
#include <memory>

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

void HookCodedFieldText(TField* field, bool keepUnknownText)
{
    // The field keeps its code list split for its own texts (the handlers above
    // share one for every field).
    auto texts = std::make_shared<TCodedFieldTexts>();
    field->OnGetText = [texts](TField* sender, QString& text, bool display) {
        // Without a format the text handed in already is the field's AsString.
        const bool plain = display ? sender->DisplayFormat.isEmpty() : (!sender->IsNumeric() || sender->EditFormat.isEmpty());
        text = texts->DisplayText(sender->Origin, plain ? text : sender->AsString());
    };
    field->OnSetText = [texts, keepUnknownText](TField* sender, const QString& text) {
        sender->SetAsString(texts->StoredText(sender->Origin, sender->DisplayLabel(), text, keepUnknownText));
    };
}
