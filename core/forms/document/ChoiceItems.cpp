/*
 * Joins the texts or codes of choice items into comma-separated lists, and sorts or thins out item
 * lists in place. The two removals treat text and code together as an item's identity and look it
 * up in a hash set, so long lists need no pairwise comparison. Sorting works on precomputed keys
 * and a separate order of indexes.
 */
#include "core/forms/document/ChoiceItems.h"

#include <QCollator>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <numeric>

QString QuotedItemList(const QStringList& texts)
{
    QString joined;
    for (const QString& text : texts) {
        // An entry adds at least its two quotes, even for an empty text, so joined is empty only
        // before the first one.
        if (!joined.isEmpty())
            joined += QLatin1Char(',');
        joined += QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
    }
    return joined;
}

QString CodeList(const QList<int>& codes)
{
    QStringList texts;
    texts.reserve(codes.size());
    for (int code : codes)
        texts.append(QString::number(code));
    return texts.join(QLatin1Char(','));
}

namespace {

// Texts that begin with a Chinese character come after the others, as the desktop's
// lists have always shown them (the Chinese collation alone puts them first).
bool BeginsChinese(const QString& text)
{
    if (text.isEmpty())
        return false;
    // A character outside the basic plane takes two UTF-16 units; they are joined first, because
    // half a pair has no Han script of its own.
    const char32_t c = text.at(0).isHighSurrogate() && text.size() > 1
                           ? QChar::surrogateToUcs4(text.at(0), text.at(1))
                           : char32_t(text.at(0).unicode());
    return QChar::script(c) == QChar::Script_Han;
}

} // namespace

void SortItemsByText(TStringItems& items)
{
    QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Keys once per item: comparing through the collator is many times slower on
    // long lists.
    std::vector<QCollatorSortKey> keys;
    std::vector<bool> chinese;
    keys.reserve(size_t(items.size()));
    chinese.reserve(size_t(items.size()));
    for (const TStringItem& item : std::as_const(items)) {
        keys.push_back(collator.sortKey(item.Text));
        chinese.push_back(BeginsChinese(item.Text));
    }
    // Only these indexes are sorted; keys and chinese stay aligned with the original positions in
    // items.
    std::vector<qsizetype> order(size_t(items.size()));
    std::iota(order.begin(), order.end(), 0);
    // The Chinese flag decides first and the collation key only within a group: "张", "b", "A"
    // become "A", "b", "张". The stable sort is what keeps items with equal keys in their order.
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        if (chinese[size_t(a)] != chinese[size_t(b)])
            return !chinese[size_t(a)];
        return keys[size_t(a)].compare(keys[size_t(b)]) < 0;
    });
    TStringItems sorted;
    sorted.reserve(items.size());
    for (qsizetype i : order)
        sorted.append(items.at(i));
    items = std::move(sorted);
}

void RemoveDuplicateItems(TStringItems& items)
{
    QSet<QPair<QString, int>> later;
    TStringItems kept;
    // Walking from the end makes the last of several equal items the one that is met first and
    // kept. For A1, B2, A1 the list kept is A1, B2, which the reversal below turns into B2, A1.
    for (qsizetype i = items.size() - 1; i >= 0; --i) {
        const QPair<QString, int> key(items.at(i).Text, items.at(i).Object);
        if (later.contains(key))
            continue;
        later.insert(key);
        kept.append(items.at(i));
    }
    std::reverse(kept.begin(), kept.end());
    items = std::move(kept);
}

void RemoveListedItems(TStringItems& items, const TStringItems& other)
{
    // An item with a listed text but another code is not in this set and stays.
    QSet<QPair<QString, int>> listed;
    for (const TStringItem& item : other)
        listed.insert({item.Text, item.Object});
    items.removeIf([&](const TStringItem& item) { return listed.contains({item.Text, item.Object}); });
}
