/*
 * Writes a tree list's selection as one text and reads it back. The writer escapes the texts,
 * joins the path, measures it in GBK bytes and puts the items straight behind it. The parser goes
 * the same way backwards: digit, length, path, items, turning any damage it finds into an empty
 * result. Both sides must escape and measure alike, since the length alone marks where the path
 * ends.
 */
#include "core/forms/document/TreeListSelectorStatus.h"
#include "core/forms/document/FormVocabulary.h"
#include "platform/base/Exception.h"
#include "platform/base/Gbk.h"

namespace {


QString Escaped(const QString& text)
{
    return QString(text).replace(QLatin1Char('\r'), EscapedCr);
}

QString Unescaped(const QString& text)
{
    return QString(text).replace(EscapedCr, QLatin1String("\r"));
}

// The number of characters that make up the first `bytes` GBK bytes of the text;
// nothing when that count ends inside a character or past the end.
std::optional<qsizetype> CharsOfGbkBytes(const QString& text, qsizetype bytes)
{
    qsizetype at = 0;
    qsizetype counted = 0;
    while (counted < bytes) {
        if (at >= text.size())
            return std::nullopt;
        // A surrogate pair is one character and must be measured whole, as neither half can be
        // encoded alone.
        const qsizetype width = text.at(at).isHighSurrogate() && at + 1 < text.size() ? 2 : 1;
        counted += GbkByteLength(text.mid(at, width));
        at += width;
    }
    // For "A中" the count runs 1, then 3: asked for 3 bytes the answer is 2 characters, asked for 2
    // the loop overshoots and there is none.
    if (counted != bytes)
        return std::nullopt;
    return at;
}

QString ItemsText(const TTreeListSelectorStatus& status)
{
    // Only mode 1 has the check-list form; other modes are written as dual-list lines, which leave
    // out the checked state.
    if (status.Mode == 1)
        return CheckListStatusText(status.Items);
    QStringList lines;
    for (const TCheckListLine& item : status.Items)
        lines.append(QString::number(item.Code) + QLatin1Char('|') + Escaped(item.Text));
    return lines.join(QLatin1Char('\r'));
}

QList<TCheckListLine> ParseDualListItems(const QString& text)
{
    QList<TCheckListLine> items;
    // Splitting the empty text would give one empty line, which then fails as a number; no items
    // is a valid state.
    if (text.isEmpty())
        return items;
    for (const QString& line : text.split(QLatin1Char('\r'))) {
        const qsizetype bar = line.indexOf(QLatin1Char('|'));
        bool whole = false;
        TCheckListLine item;
        // A line without "|" has no number and fails like a bad one.
        item.Code = (bar < 0 ? QString() : line.left(bar)).toInt(&whole);
        if (!whole)
            throw Exception(QStringLiteral("'%1' 不是有效的整数值.").arg(bar < 0 ? QString() : line.left(bar)));
        // Only the first "|" divides: "7|a|b" is value 7 with text "a|b".
        item.Text = Unescaped(line.mid(bar + 1));
        items.append(item);
    }
    return items;
}

} // namespace

QString TreeListSelectorStatusText(const TTreeListSelectorStatus& status)
{
    QStringList texts;
    for (const QString& text : status.Path)
        texts.append(Escaped(text));
    const QString path = texts.join(QLatin1Char('\r'));
    // The length is taken from the escaped path. Mode 0, path "根" and "A", item 7 "x": 2 bytes, 1
    // for the CR and 1 more make 4, so the text is "04|根", CR, "A7|x".
    return QString::number(status.Mode) + QString::number(GbkByteLength(path)) + QLatin1Char('|') + path
        + ItemsText(status);
}

std::optional<TTreeListSelectorStatus> ParseTreeListSelectorStatus(const QString& status)
{
    // isDigit also accepts digits of other scripts, which lie above '9' and would give a wrong
    // mode below.
    if (status.isEmpty() || !status.at(0).isDigit() || status.at(0).unicode() > '9')
        return std::nullopt;
    TTreeListSelectorStatus parsed;
    parsed.Mode = status.at(0).unicode() - '0';
    const QString rest = status.mid(1);
    const qsizetype bar = rest.indexOf(QLatin1Char('|'));
    bool whole = false;
    const int bytes = (bar < 0 ? QString() : rest.left(bar)).toInt(&whole);
    if (!whole || bytes < 0)
        return std::nullopt;
    const QString after = rest.mid(bar + 1);
    const std::optional<qsizetype> pathChars = CharsOfGbkBytes(after, bytes);
    if (!pathChars)
        return std::nullopt;
    // Without this test a length of 0 would become a path of one empty text instead of no selected
    // node.
    if (*pathChars > 0) {
        for (const QString& text : after.left(*pathChars).split(QLatin1Char('\r')))
            parsed.Path.append(Unescaped(text));
    }
    const QString items = after.mid(*pathChars);
    // A bad item number raises an exception, caught here so that the path already read is dropped
    // with it.
    try {
        parsed.Items = parsed.Mode == 1 ? ParseCheckListStatus(items) : ParseDualListItems(items);
    } catch (const Exception&) {
        return std::nullopt;
    }
    return parsed;
}
