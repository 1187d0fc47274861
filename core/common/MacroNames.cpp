/*
 * Finds which macro form stands at a place of a text by testing all forms in the order added and
 * keeping the longest match.
 */
#include "core/common/MacroNames.h"
#include "core/common/SqlText.h"

void TMacroNames::Add(qsizetype item, const QString& form, bool anyCase)
{
    if (!form.isEmpty())
        FForms.append({item, form, anyCase});
}

TMacroNames::TMatch TMacroNames::LongestAt(QStringView text, qsizetype from, bool bounded) const
{
    TMatch best;
    const QStringView rest = text.mid(from);
    for (const TForm& form : FForms) {
        const qsizetype length = form.Text.size();
        // Skipping equal lengths keeps the form added first; the size test guards the character
        // access below.
        if (length <= best.Length || length > rest.size() || !SameChars(rest.left(length), form.Text, form.AnyCase))
            continue;
        if (bounded && length < rest.size() && !IsTokenDelimiter(rest[length]))
            continue;
        best = {form.Item, length};
    }
    return best;
}

TMacroNames TMacroNames::LongerThan(QStringView form) const
{
    TMacroNames longer;
    // Strictly longer, so the form itself and its duplicates are left out.
    for (const TForm& f : FForms)
        if (f.Text.size() > form.size() && SameChars(QStringView(f.Text).left(form.size()), form, f.AnyCase))
            longer.FForms.append(f);
    return longer;
}
