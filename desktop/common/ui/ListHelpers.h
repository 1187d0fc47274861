#pragma once
#include <QString>

class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class QObject;
class QFont;

// Helpers for tree views, list views and windows that every window shares.
// List-view columns: column 0 is an item's caption, column n its sub-item n - 1.
QString GetListItemColumn(const QTreeWidgetItem* item, int column);
void SetListItemColumn(QTreeWidgetItem* item, const QString& text, int column);
QStringList ListViewCaptions(const QTreeWidget* view);
void ClearListViewSelection(QTreeWidget* view);
// Lets the user order the rows by caption in the list-order dialog; on OK the rows
// move whole (columns, pictures, data, selection) into that order. False on Cancel.
bool ReorderListViewItems(QTreeWidget* view);
QString ListViewToText(const QTreeWidget* view, const QString& rowSeparator, const QString& columnSeparator);
void TextToListView(QTreeWidget* view, const QString& text, const QString& rowSeparator, const QString& columnSeparator);

QTreeWidgetItem* RootNodeOf(QTreeWidgetItem* node);
QString NodePath(const QTreeWidgetItem* node, const QString& delimiter = QStringLiteral("\\"));
// Resolves a node path (texts compared without regard to case); see the window
// helpers' notes on the first segment of a database tree. expand is in and out.
QTreeWidgetItem* FindNodeByPath(QTreeWidget* tree, const QString& path, bool& expand,
                                const QString& delimiter = QStringLiteral("\\"));

QWidget* FindOwnerForm(QObject* object);
QString WindowKeyOf(const QObject* object);

// Format("%s - [%s]", base caption, suffix); an empty suffix changes nothing.
void SetCaptionSuffix(QWidget* window, const QString& suffix);
// The caption up to the first "(&".
QString StripAccelerator(const QString& caption);
// Word wrap of a rich edit: on wraps with a vertical scroll bar only.
void SetEditorWordWrap(QObject* editor, bool on);
// Line " : " column of the caret, in the status line.
void ShowCaretPosition(QObject* edit);
// Calls the published ApplyOptions of every frame below root, depth first.
void ApplyOptionsToFrames(QObject* root);
// Width of count letters "A" in the font, plus 4.
int CharsTextWidth(const QFont& font, int count);
// Scrolls a list one line while something is dragged near its top or bottom edge.
bool DragAutoScroll(QWidget* control, int y);
