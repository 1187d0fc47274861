/*
 * Keeps a real text and its masked display in step through a list of spans in text order, each
 * tying a mask to its password. SetText and TakeShown change FText and then call Remask, which
 * rebuilds the display and the spans. TakeShown finds an edit by comparing the new display with
 * FShown, so it must be given an edit of the latest Shown().
 */
#include "core/schema/connections/MaskedConnectionText.h"
#include "core/schema/connections/RestoreMaskedSecrets.h"
#include "core/schema/connections/SecretAttributes.h"
#include "core/schema/connections/SecretMask.h"

#include <algorithm>

void TMaskedConnectionText::SetText(const QString& text)
{
    FText = text;
    Remask();
}

void TMaskedConnectionText::Remask()
{
    FShown.clear();
    FMasks.clear();
    int at = 0;
    for (const TOdbcConnectionString::TAttribute& a : SecretAttributes(FText)) {
        if (a.Value.isEmpty())
            continue;
        FShown += QStringView(FText).mid(at, a.ValueStart - at);
        const int start = int(FShown.size());
        FShown += SecretMask;
        FMasks.append({start, int(FShown.size()), a.ValueStart, a.ValueStart + a.ValueLength});
        at = a.ValueStart + a.ValueLength;
    }
    FShown += QStringView(FText).mid(at);
}

// For a mask shown at 4 to 12 over a password at 4 to 7, position 12 gives 12 + (7 - 12) = 7. A
// position inside a mask has no counterpart, so TakeShown widens its range to whole masks first.
int TMaskedConnectionText::ToText(int shownPos) const
{
    int offset = 0;
    for (const TMask& m : FMasks) {
        if (shownPos < m.ShownEnd)
            break;
        offset = m.TextEnd - m.ShownEnd;
    }
    return shownPos + offset;
}

// With the same spans, 4 stays 4, but 5 lies inside the password and goes to the mask's end, 12.
int TMaskedConnectionText::ToShown(int textPos) const
{
    int offset = 0;
    for (const TMask& m : FMasks) {
        if (textPos <= m.TextStart)
            break;
        if (textPos < m.TextEnd)
            return m.ShownEnd;
        offset = m.ShownEnd - m.TextEnd;
    }
    return textPos + offset;
}

int TMaskedConnectionText::TakeShown(const QString& shown, int cursor)
{
    const QString& old = FShown;
    const int oldSize = int(old.size());
    const int newSize = int(shown.size());
    int prefix = 0;
    while (prefix < oldSize && prefix < newSize && old.at(prefix) == shown.at(prefix))
        ++prefix;
    int suffix = 0;
    // The suffix may use only what the prefix left, so no character counts twice: "aa" to "aaa"
    // gives prefix 2, suffix 0 and typed "a".
    while (suffix < oldSize - prefix && suffix < newSize - prefix
           && old.at(oldSize - 1 - suffix) == shown.at(newSize - 1 - suffix))
        ++suffix;
    // A typed change ends where the cursor stands: among equal characters (a star
    // typed beside the mask) the cursor says where the change was.
    if (cursor >= 0) {
        prefix = std::min(prefix, cursor);
        suffix = std::min(suffix, newSize - cursor);
    }
    int from = prefix;
    int to = oldSize - suffix;
    const QString typed = shown.mid(prefix, newSize - suffix - prefix);
    for (const TMask& m : FMasks) {
        // A replaced range touches a mask by overlapping it, a pure insertion only strictly
        // inside; typing at either edge thus keeps the password.
        const bool touches = from < to ? from < m.ShownEnd && to > m.ShownStart
                                       : m.ShownStart < from && from < m.ShownEnd;
        if (touches) {
            from = std::min(from, m.ShownStart);
            to = std::max(to, m.ShownEnd);
        }
    }
    const int textFrom = ToText(from);
    const int textTo = ToText(to);
    const QString inserted = RestoreMaskedSecrets(typed, FText.mid(textFrom, textTo - textFrom));
    FText = FText.left(textFrom) + inserted + FText.mid(textTo);
    Remask();
    return ToShown(textFrom + int(inserted.size()));
}
