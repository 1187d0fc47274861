/*
 * Translates between stored codes and display texts by the code list in a field's Origin. Both
 * directions call Split first, which returns early while the Origin stays the same. The free
 * functions share one instance per thread, so calls that alternate between two Origins split the
 * list anew each time.
 */
#include "core/common/db/CodedFieldText.h"
#include "platform/base/Exception.h"

void TCodedFieldTexts::Split(const QString& origin)
{
    // A field's Origin shares its text with the kept copy, so the same list is
    // usually recognised by its data alone.
    if (origin.size() == FOrigin.size() && (origin.constData() == FOrigin.constData() || origin == FOrigin))
        return;
    FOrigin = origin;
    FList = CodeListOfOrigin(origin);
    FTextOfCode.clear();
    if (FList) {
        for (const TCodeItem& item : *FList) {
            // insert would replace an earlier entry; the check keeps the first text of a repeated
            // code, the item StoredText also meets first.
            if (!FTextOfCode.contains(item.Code))
                FTextOfCode.insert(item.Code, item.Text);
        }
    }
}

QString TCodedFieldTexts::DisplayText(const QString& origin, const QString& value)
{
    Split(origin);
    const auto it = FTextOfCode.constFind(value);
    return it == FTextOfCode.cend() ? value : it.value();
}

QString TCodedFieldTexts::StoredText(const QString& origin, const QString& label, const QString& text, bool keepUnknown)
{
    Split(origin);
    if (!FList || FList->isEmpty())
        return text;
    // List order decides, not text before code: with (code A, text B) followed by (code B, text
    // C), typing B stores A.
    for (const TCodeItem& item : *FList) {
        if (item.Text == text || item.Code == text)
            return item.Code;
    }
    if (text.isEmpty() || keepUnknown)
        return text;
    throw Exception(label + QLatin1Char('"') + text + QLatin1Char('"') + QStringLiteral("无效."));
}

namespace {
TCodedFieldTexts& lastUsed()
{
    thread_local TCodedFieldTexts texts;
    return texts;
}
}

QString CodedFieldDisplayText(const QString& origin, const QString& value)
{
    return lastUsed().DisplayText(origin, value);
}

QString CodedFieldStoredText(const QString& origin, const QString& label, const QString& text, bool keepUnknown)
{
    return lastUsed().StoredText(origin, label, text, keepUnknown);
}
