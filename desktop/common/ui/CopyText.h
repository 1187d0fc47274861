#pragma once

class QTreeView;
class QTreeWidget;
class QListWidget;

// Puts the content of a control on the clipboard as text that spreadsheets and text
// editors take directly. Lines end with CR LF; long copies report as a task and
// Escape cancels them.

// One line per row: caption, TAB, sub-items joined by TAB; the selected rows or all.
void CopyListViewAsText(QTreeView* view, bool allItems);
// whole: every node, one TAB per level below the top; else the selected node's text.
void CopyTreeViewAsText(QTreeWidget* tree, bool whole);
// The selected items in list order, each followed by CR LF.
void CopyListBoxSelection(QListWidget* box);
// Expands or collapses every node.
void ExpandAllNodes(QTreeWidget* tree, bool expand);
