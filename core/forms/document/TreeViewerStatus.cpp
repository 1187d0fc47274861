/*
 * Writes and reads a tree's status as position, "|" and text. The text comes last and unescaped,
 * so it may hold "|" itself: "3|a|b" gives position 3 and text "a|b".
 */
#include "core/forms/document/TreeViewerStatus.h"

QString TreeViewerStatusText(const TTreeViewerStatus& status)
{
    return QString::number(status.Index) + QLatin1Char('|') + status.Text;
}

std::optional<TTreeViewerStatus> ParseTreeViewerStatus(const QString& status)
{
    if (status.isEmpty())
        return std::nullopt;
    const qsizetype bar = status.indexOf(QLatin1Char('|'));
    bool whole = false;
    TTreeViewerStatus parsed;
    parsed.Index = (bar < 0 ? status : status.left(bar)).toInt(&whole);
    if (!whole)
        return std::nullopt;
    parsed.Text = bar < 0 ? status : status.mid(bar + 1);
    return parsed;
}
