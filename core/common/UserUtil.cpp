/*
 * Turns settings values into text and back, caches lists by key, filters lists and checks names.
 * Font texts and one-line lists are encode and decode pairs that must agree on item order and
 * marks. Both decoders fill a local result and assign it to the caller's variable last, so a bad
 * text leaves that variable as it was; the font decoder then answers false, the list decoder
 * raises an exception.
 */
#include "core/common/UserUtil.h"
#include "core/common/constants/SharedConstants.h"
#include "core/common/SqlText.h"
#include "platform/base/Exception.h"
#include "platform/base/Format.h"
#include "platform/base/ProgramFolder.h"

#include <QSet>
#include <optional>

namespace {

const QString ObjectMark = QStringLiteral("&??OB");
const QString ItemMark = QStringLiteral("&??ET");
const QString ReturnMark = QStringLiteral("&??RE");

// Gives nothing for "", "12x" or a value outside the int range, so callers can tell a bad number
// from a real 0.
std::optional<int> WholeNumber(const QString& text)
{
    bool ok = false;
    const int v = text.toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return v;
}

} // namespace

QString FontToString(const TFontSpec& f)
{
    const auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    return QStringList{f.Name,
                       QString::number(f.Size),
                       QString::number(f.Color),
                       flag(f.Bold),
                       flag(f.Italic),
                       flag(f.Underline),
                       flag(f.StrikeOut),
                       QString::number(f.Charset),
                       QString::number(f.Height),
                       QString::number(f.Pitch)}
        .join(QLatin1Char(','));
}

bool StringToFont(TFontSpec& font, const QString& text)
{
    const QStringList items = SplitText(text, QStringLiteral(","), false);
    if (items.size() != 10)
        return false;
    const auto size = WholeNumber(items[1]);
    const auto color = WholeNumber(items[2]);
    const auto charset = WholeNumber(items[7]);
    const auto height = WholeNumber(items[8]);
    const auto pitch = WholeNumber(items[9]);
    if (!size || !color || !charset || !height || !pitch)
        return false;
    TFontSpec f;
    f.Name = items[0];
    f.Size = *size;
    f.Color = *color;
    // Only "1" means on; any other flag text reads as off and, unlike a bad number, does not
    // refuse the font.
    f.Bold = items[3] == u"1";
    f.Italic = items[4] == u"1";
    f.Underline = items[5] == u"1";
    f.StrikeOut = items[6] == u"1";
    f.Charset = *charset;
    f.Height = *height;
    f.Pitch = *pitch;
    font = f;
    return true;
}

QString NameOfPair(const QString& text)
{
    const qsizetype eq = text.indexOf(QLatin1Char('='));
    return eq < 0 ? QString() : TrimControl(text.left(eq));
}

QString ValueOfPair(const QString& text)
{
    const qsizetype eq = text.indexOf(QLatin1Char('='));
    // For "a = b = c" the name is "a" and the value "b = c", since only the first "=" divides.
    return TrimControl(eq < 0 ? text : text.mid(eq + 1));
}

QString StripCaptionSuffix(const QString& caption)
{
    const qsizetype at = caption.indexOf(QStringLiteral(" - ["));
    return at < 0 ? caption : caption.left(at);
}

QString HelpTopicFile(const QString& topic)
{
    return ProgramFile(QStringLiteral("Help/HTML/") + topic + QStringLiteral(".htm"));
}

QString EncodeOneLineList(const TStringItems& list)
{
    QString text;
    bool first = true;
    for (const TStringItem& item : list) {
        if (item.Secret)
            continue;
        if (!first)
            text += ItemMark;
        // Cleared only once an item is written, so a secret item at the head of the list leaves no
        // stray ItemMark.
        first = false;
        text += item.Text + ObjectMark + QString::number(item.Object);
    }
    text.replace(QLatin1Char('\r'), ReturnMark);
    return text;
}

void DecodeOneLineList(const QString& encoded, TStringItems& list)
{
    QString text = encoded;
    text.replace(ReturnMark, QStringLiteral("\r"));
    const QStringList pieces = SplitText(text, ItemMark, false);
    TStringItems result;
    result.reserve(pieces.size());
    for (const QString& piece : pieces) {
        const qsizetype mark = piece.indexOf(ObjectMark);
        if (mark < 0) {
            result.append({piece, 0});
            continue;
        }
        const QString number = piece.mid(mark + ObjectMark.size());
        const auto object = WholeNumber(number);
        if (!object)
            throw Exception(Format(SNotAnInteger, number));
        result.append({piece.left(mark), *object});
    }
    list = result;
}

bool TListCache::Load(TStringItems& list, const QString& key) const
{
    // Load and Store must fold the key the same way, or a stored list would not be found.
    const auto it = FItems.constFind(key.toCaseFolded());
    if (it == FItems.constEnd())
        return false;
    list = *it;
    return true;
}

void TListCache::Store(const TStringItems& list, const QString& key)
{
    const QString folded = key.toCaseFolded();
    // QHash::insert replaces the value of a key already present, so this test is what keeps the
    // first list stored.
    if (!FItems.contains(folded))
        FItems.insert(folded, list);
}

bool LoadCachedList(const TListCache& cache, TStringItems& list, const QString& key)
{
    return cache.Load(list, key);
}

void StoreCachedList(TListCache& cache, const TStringItems& list, const QString& key)
{
    cache.Store(list, key);
}

void RemoveListedItems(TStringItems& list, const TStringItems& other, bool textOnly)
{
    // Hashed, so that choosers over long lists stay linear.
    QSet<QPair<QString, int>> listed;
    // With textOnly the object counts as 0 on both sides, so ("a", 3) and ("a", 7) match. The
    // Secret, Quoted and Sql flags play no part in the comparison.
    for (const TStringItem& item : other)
        listed.insert({item.Text, textOnly ? 0 : item.Object});
    list.removeIf([&](const TStringItem& item) { return listed.contains({item.Text, textOnly ? 0 : item.Object}); });
}

bool IsValidItemName(const QString& name)
{
    bool bad = name.isEmpty() || name == u"." || name == u"..";
    for (qsizetype i = 0; !bad && i < name.size(); ++i) {
        const QChar c = name.at(i);
        // This category holds U+0000 to U+001F and U+007F to U+009F, so NUL, tabs and line breaks
        // are refused.
        if (c.category() == QChar::Other_Control)
            bad = true;
        // Only the first character of each entry is compared, so the entries must not be empty.
        for (const QString& invalid : SInvalidNameChars)
            if (c == invalid.at(0))
                bad = true;
    }
    return !bad;
}

void CheckItemName(const QString& name)
{
    if (!IsValidItemName(name))
        throw Exception(Format(SInvalidName, name));
}
