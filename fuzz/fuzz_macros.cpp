// libFuzzer target: parameter lists, macro expansion, the alias prefix, one-line list
// texts and font texts. Nothing may crash; a runaway expansion must end in Exception.
#include "FuzzInput.h"
#include "core/common/Macros.h"
#include "core/common/UserUtil.h"
#include "platform/base/Exception.h"

#include <cstdlib>

#define FUZZ_ASSERT(cond)  \
    do {                   \
        if (!(cond))       \
            std::abort();  \
    } while (0)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const TFuzzInput input(data, size);
    const QString sql = input.Part(0);
    TParamList params;
    for (qsizetype i = 1; i < input.Parts.size() && i < 40; ++i)
        params.append({input.Parts[i], int(i)});

    FUZZ_ASSERT(ExpandMacros(sql, TParamList{}) == sql);
    try {
        const QString expanded = ExpandMacros(sql, params);
        FUZZ_ASSERT(expanded.size() <= MaxExpandedMacroLength);
    } catch (const Exception&) {
    }

    const TAliasPrefix prefix = SplitAliasPrefix(sql);
    if (prefix.Found)
        FUZZ_ASSERT(sql.contains(QLatin1Char('{') + prefix.Alias + QLatin1Char('}') + prefix.Rest));
    else
        FUZZ_ASSERT(prefix.Rest == sql);
    try {
        const TMacroStatement statement = PrepareMacroStatement(sql, &params, true, true);
        FUZZ_ASSERT(statement.Alias == prefix.Alias);
    } catch (const Exception&) {
    }

    // One-line list texts: any text decodes or raises; a list whose texts hold no
    // marks and no CR-less mark look-alikes survives encoding and decoding.
    TStringItems decoded;
    try {
        DecodeOneLineList(sql, decoded);
    } catch (const Exception&) {
    }
    bool plainTexts = true;
    for (const TStringItem& item : params)
        if (item.Text.contains(QStringLiteral("&??")))
            plainTexts = false;
    if (plainTexts && !params.isEmpty()) {
        TStringItems back;
        DecodeOneLineList(EncodeOneLineList(params), back);
        FUZZ_ASSERT(back == TStringItems(params));
    }

    TFontSpec font;
    const TFontSpec before = font;
    if (!StringToFont(font, sql))
        FUZZ_ASSERT(font == before);
    else
        FUZZ_ASSERT(StringToFont(font, FontToString(font)));
    return 0;
}
