/*
 * Turns two readings of one argument list into a call description: the shape, the arguments in
 * call order and the name that receives a buffer's text. The item count picks the shape, and
 * markers matter only for one or three items. Items must stand at the same positions in both
 * lists, because the buffer's name is taken from the name list by its position in the value list.
 */
#include "core/query/librarycalls/CallPrototype.h"
#include "core/common/SqlText.h"

namespace {

QStringList Items(const QString& list, bool dropQuotes)
{
    QStringList items;
    if (list.trimmed().isEmpty())
        return items;
    for (QString item : SplitText(list, QStringLiteral(","), true)) {
        item = item.trimmed();
        // Quotes go only after the split, which needs them to keep a quoted comma inside its item.
        if (dropQuotes)
            item.remove(QLatin1Char('\''));
        items << item;
    }
    return items;
}

} // namespace

TCallPrototype ClassifyCallPrototype(const QString& nameList, const QString& valueList)
{
    const QStringList names = Items(nameList, false);
    const QStringList items = Items(valueList, true);
    TCallPrototype p;
    // Item i (from 1) without its marker of `skip` characters.
    const auto rest = [&items](int i, int skip) { return items.at(i - 1).mid(skip); };
    const auto add = [&p, &rest](TArgKind kind, int i) {
        p.Kinds << kind;
        p.Values << rest(i, kind == TArgKind::Buffer ? 2 : 1);
    };
    const auto buffer = [&p, &names, &add](int i) {
        add(TArgKind::Buffer, i);
        // The name list can be shorter than the expanded value list; the name is then empty.
        p.BufferName = i <= names.size() ? names.at(i - 1).mid(2) : QString();
    };
    using K = TArgKind;
    switch (items.size()) {
    case 0:
        p.Shape = 1;
        break;
    case 1: {
        const QString& only = items.first();
        // The bare markers come first, since they would also pass the startsWith tests below and
        // become calls with an empty argument.
        if (only == QLatin1String("@")) {
            p.Shape = 6;
        } else if (only == QLatin1String("%")) {
            p.Shape = 5;
        } else if (only.startsWith(QLatin1Char('%'))) {
            p.Shape = 2;
            add(K::Integer, 1);
        } else if (only.startsWith(QLatin1Char('@'))) {
            p.Shape = 3;
            add(K::Text, 1);
        }
        break;
    }
    case 2:
        p.Shape = 4;
        add(K::Text, 1);
        add(K::Integer, 2);
        break;
    case 3:
        if (items.at(1).startsWith(QLatin1String("@@"))) {
            p.Shape = 7;
            buffer(2);
            add(K::Integer, 3);
        } else if (items.at(1).startsWith(QLatin1Char('@'))) {
            p.Shape = 8;
            add(K::Text, 2);
            add(K::Text, 3);
        } else {
            p.Shape = 12;
            add(K::Integer, 2);
            add(K::Integer, 3);
        }
        break;
    case 4:
        // "x,@abc,@@Out,%100" in both lists gives the text abc, a buffer that starts as Out, the
        // integer text 100 and the buffer name Out.
        p.Shape = 9;
        add(K::Text, 2);
        buffer(3);
        add(K::Integer, 4);
        break;
    case 5:
        p.Shape = 10;
        add(K::Text, 2);
        add(K::Text, 3);
        buffer(4);
        add(K::Integer, 5);
        break;
    case 6:
        p.Shape = 11;
        add(K::Text, 2);
        add(K::Text, 3);
        add(K::Integer, 4);
        buffer(5);
        add(K::Integer, 6);
        break;
    default:
        // Seven or more items leave Shape at 0, as does a single item without a marker;
        // RunLibraryCall refuses that.
        break;
    }
    return p;
}

QString UnsupportedPrototypeMessage(const QString& list)
{
    return QStringLiteral("函数原型[") + list + QStringLiteral("]不被支持.");
}
