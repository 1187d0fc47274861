#pragma once
#include <QString>
#include <optional>

// The status text of a tree control as the form state keeps it: the selected node's
// position in tree order (every node counted from 0, roots and their descendants in
// display order), "|", and the node's text.
struct TTreeViewerStatus {
    int Index = 0;
    QString Text;
};

QString TreeViewerStatusText(const TTreeViewerStatus& status);
// The position is the number before the first "|" and the text what follows it
// (without a "|" both are the whole text). Nothing for the empty text and for a text
// whose position is no whole number: a damaged status is passed over.
std::optional<TTreeViewerStatus> ParseTreeViewerStatus(const QString& status);
