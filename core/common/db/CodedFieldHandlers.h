#pragma once
#include <QString>

class TField;

// The text handlers a field with a code list in its Origin gets: it shows the
// display texts of its codes and takes typed display texts (or codes) as codes.
void CodedFieldGetText(TField* sender, QString& text, bool displayText);
void CodedFieldSetText(TField* sender, const QString& text);
// Stores text into the field through its code list; an unknown text raises.
void SetCodedFieldText(TField* field, const QString& text);

// Hooks handlers with the same rules to the field; the field keeps its code list
// split for its own texts. With keepUnknownText a typed text that is neither a
// display text nor a code is stored as typed instead of refused.
void HookCodedFieldText(TField* field, bool keepUnknownText = false);
