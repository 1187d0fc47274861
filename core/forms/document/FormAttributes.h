#pragma once
#include "core/forms/document/FormDocument.h"
#include <optional>

// The five rules by which every attribute of a form document is read, one function
// each. A text that does not convert under its rule, and a required attribute that
// is missing, raise the conversion error naming the element and the attribute; the
// building of the form stops there. Every read is noted for the document read log
// (core/common/DocumentReadLog.h), so read attributes only through these.

enum class TPresence { Optional, Required };

// Text: the attribute's text; an optional attribute that is missing reads as empty.
QString TextAttribute(const TFormElement& element, QStringView name, TPresence presence = TPresence::Optional);
// Text where being there matters: nothing when the attribute is missing.
std::optional<QString> OptionalTextAttribute(const TFormElement& element, QStringView name);

// Flag, on only for "1": missing or any other text is off.
bool FlagOnlyOne(const TFormElement& element, QStringView name);

// Flag, on unless "0": missing or any other text is on.
bool FlagUnlessZero(const TFormElement& element, QStringView name);

// Integer. WhenGiven: used only when present and not empty. WhenPresent: used when
// present, an empty text being an error. Required: must be present. A text that is
// no whole number is an error. Nothing comes back when the rule lets it be absent,
// or whenMissing when the reader gives the missing attribute that value itself.
enum class TIntegerRule { WhenGiven, WhenPresent, Required };
std::optional<int> IntegerAttribute(const TFormElement& element, QStringView name, TIntegerRule rule);
int IntegerAttribute(const TFormElement& element, QStringView name, TIntegerRule rule, int whenMissing);

// Boolean: a number (anything but 0 is on) or the word True or False in any letter
// case; the empty text and any other word are errors. An optional attribute that is
// missing gives nothing, or whenMissing.
std::optional<bool> BooleanAttribute(const TFormElement& element, QStringView name,
                                     TPresence presence = TPresence::Optional);
bool BooleanAttribute(const TFormElement& element, QStringView name, bool whenMissing);
