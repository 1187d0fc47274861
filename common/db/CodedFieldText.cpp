#include "common/db/CodedFieldText.h"
#include "common/db/FieldOriginCodeList.h"
#include "platform/ui/Exception.h"
#include <QHash>

namespace {

// A grid asks for the text of every visible cell on every repaint, so the code list
// of the last Origin seen is kept split, with the first text of every code at hand.
struct TSplitOrigin {
    QString Origin;
    std::optional<TCodeList> List;
    QHash<QString, QString> TextOfCode;
};

const TSplitOrigin& split(const QString& origin)
{
    thread_local TSplitOrigin cache{QStringLiteral("\x01"), std::nullopt, {}};
    // A field's Origin shares its text with the cached copy, so the same list is
    // usually recognised by its data alone.
    if (origin.size() == cache.Origin.size() && (origin.constData() == cache.Origin.constData() || origin == cache.Origin))
        return cache;
    cache.Origin = origin;
    cache.List = CodeListOfOrigin(origin);
    cache.TextOfCode.clear();
    if (cache.List) {
        for (const TCodeItem& item : *cache.List) {
            if (!cache.TextOfCode.contains(item.Code))
                cache.TextOfCode.insert(item.Code, item.Text);
        }
    }
    return cache;
}

}

QString CodedFieldDisplayText(const QString& origin, const QString& value)
{
    const TSplitOrigin& s = split(origin);
    const auto it = s.TextOfCode.constFind(value);
    return it == s.TextOfCode.cend() ? value : it.value();
}

QString CodedFieldStoredText(const QString& origin, const QString& label, const QString& text)
{
    const TSplitOrigin& s = split(origin);
    if (!s.List || s.List->isEmpty())
        return text;
    for (const TCodeItem& item : *s.List) {
        if (item.Text == text || item.Code == text)
            return item.Code;
    }
    if (text.isEmpty())
        return text;
    throw Exception(label + QLatin1Char('"') + text + QLatin1Char('"') + QStringLiteral("无效."));
}
