/*
 * Turns cut or copied repository paths into clipboard text and back, and finds the item that a
 * paste would put into itself or back where it lies. Writer, recogniser and reader share one
 * layout, so a change to the head line must be made in all three. The conflict check compares
 * whole path segments, so db\C\ab does not count as lying in db\C\a.
 */
#include "core/repository/store/RepositoryClipboard.h"
#include "core/repository/store/ItemNames.h"
#include "core/repository/store/RepositoryStore.h"

#include <QRegularExpression>

namespace {

const QString ClipboardKind = QStringLiteral("QM__ORDER");

// The segments of a path with its database named by alias, without a trailing "\".
QStringList Segments(TRepositoryStore& store, const QString& path)
{
    QStringList segments = path.split(QLatin1Char('\\'));
    // One segment always stays, even for an empty path, so that first() below has something to
    // return.
    while (segments.size() > 1 && segments.last().isEmpty())
        segments.removeLast();
    const QString alias = store.AliasOf(segments.first());
    if (!alias.isEmpty())
        segments.first() = alias;
    return segments;
}

// Equal paths count as a match too, which is how an item pasted onto itself is caught.
bool StartsWith(const QStringList& path, const QStringList& head)
{
    if (head.size() > path.size())
        return false;
    for (qsizetype i = 0; i < head.size(); ++i)
        if (!SameItemName(path[i], head[i]))
            return false;
    return true;
}

} // namespace

QString RepositoryClipboardText(bool cut, const QStringList& paths)
{
    QString text = (cut ? QStringLiteral("1") : QStringLiteral("0")) + ClipboardKind + QStringLiteral("\r\n");
    for (const QString& path : paths)
        text += path + QStringLiteral("\r\n");
    return text;
}

bool IsRepositoryClipboardText(const QString& text)
{
    return text.contains(QLatin1Char('1') + ClipboardKind) || text.contains(QLatin1Char('0') + ClipboardKind);
}

TRepositoryClipboard ReadRepositoryClipboardText(const QString& text)
{
    TRepositoryClipboard out;
    out.Cut = text.startsWith(QLatin1Char('1'));
    QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    if (!lines.isEmpty())
        lines.removeFirst();
    // The line end after the last path leaves an empty piece, which must not become a path.
    for (const QString& line : std::as_const(lines))
        if (!line.isEmpty())
            out.Paths.append(line);
    return out;
}

QString FindPasteConflict(TRepositoryStore& store, const QStringList& items, bool cut, const QString& target)
{
    const QStringList into = Segments(store, target);
    for (const QString& item : items) {
        const QStringList source = Segments(store, item);
        // The item itself or a folder above the target (the target inside its own
        // subtree), or for a cut the folder the item lies in.
        const bool containsTarget = StartsWith(into, source);
        // A cut db\C\a has 3 segments and the target db\C has 2, so it conflicts; db\C\a\b with 4
        // may move up.
        const bool liesInTarget = cut && source.size() == into.size() + 1 && StartsWith(source, into);
        if (containsTarget || liesInTarget)
            return item;
    }
    return QString();
}
