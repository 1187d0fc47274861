#include "core/common/MacroNames.h"
#include "core/common/SqlText.h"

namespace {

char16_t LatinLower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
}

} // namespace

bool SameMacroName(QStringView name, QStringView asked, bool anyCase)
{
    if (name.size() != asked.size())
        return false;
    if (!anyCase)
        return name == asked;
    for (qsizetype i = 0; i < name.size(); ++i)
        if (LatinLower(name[i].unicode()) != LatinLower(asked[i].unicode()))
            return false;
    return true;
}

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
        if (length <= best.Length || length > rest.size() || !SameMacroName(rest.left(length), form.Text, form.AnyCase))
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
    for (const TForm& f : FForms)
        if (f.Text.size() > form.size() && SameMacroName(QStringView(f.Text).left(form.size()), form, f.AnyCase))
            longer.FForms.append(f);
    return longer;
}
