/*
 * Small helpers for tree widgets used as lists or trees, for windows and their captions, and for
 * text editors. They keep no state between calls and work directly on the widget passed in. Forms
 * and frames are recognised by class name, and their methods are called by name through the
 * meta-object, so this code needs none of their headers; such methods must therefore be invokable
 * and keep their names.
 */
#include "desktop/common/ui/ListHelpers.h"
#include "core/common/db/TaskScope.h"
#include "core/common/db/DataWindowServices.h"
#include "platform/base/Exception.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QMetaMethod>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>
#include <QTreeWidget>

QString GetListItemColumn(const QTreeWidgetItem* item, int column)
{
    // Column 0 is the caption, and the message counts the columns behind it from 0: asking for a
    // missing column 3 reports index 2.
    if (column > 0 && column >= item->columnCount())
        throw Exception(QStringLiteral("列表索引越界 (%1).").arg(column - 1));
    return item->text(column);
}

void SetListItemColumn(QTreeWidgetItem* item, const QString& text, int column)
{
    // A negative column is taken as the caption.
    if (column <= 0 || column < item->columnCount()) {
        item->setText(qMax(column, 0), text);
        return;
    }
    // A column past the end becomes the next free one: an item with 2 columns that is asked for
    // column 5 gets the text in column 2. An item without columns gets it in column 1, as column 0
    // is the caption.
    item->setText(qMax(item->columnCount(), 1), text);
}

QStringList ListViewCaptions(const QTreeWidget* view)
{
    QStringList list;
    for (int i = 0; i < view->topLevelItemCount(); ++i)
        list.append(view->topLevelItem(i)->text(0));
    return list;
}

bool ReorderListViewItems(QTreeWidget* view)
{
    TStringItems entries;
    // The object carries the original position, so rows with equal captions can still be told
    // apart after the user has reordered them.
    for (int i = 0; i < view->topLevelItemCount(); ++i)
        entries.append({view->topLevelItem(i)->text(0), i});
    if (!EditListOrder(entries))
        return false;
    QList<QTreeWidgetItem*> rows;
    for (int i = 0; i < view->topLevelItemCount(); ++i)
        rows.append(view->topLevelItem(i));
    // Every entry names its row by position; a row no entry names stays, behind the
    // others, so that no row is ever lost.
    QList<QTreeWidgetItem*> ordered;
    QList<bool> placed(rows.size());
    for (const TStringItem& entry : std::as_const(entries)) {
        // Skips positions out of range and those already placed; adding the same row twice would
        // put one item into the tree at two places.
        if (entry.Object < 0 || entry.Object >= rows.size() || placed.at(entry.Object))
            continue;
        placed[entry.Object] = true;
        ordered.append(rows.at(entry.Object));
    }
    for (int i = 0; i < rows.size(); ++i)
        if (!placed.at(i))
            ordered.append(rows.at(i));
    // Current row and selection are read before the rows are taken out, since removing a row takes
    // it out of both.
    QTreeWidgetItem* current = view->currentItem();
    const QList<QTreeWidgetItem*> selected = view->selectedItems();
    const QSignalBlocker block(view);
    // Taking a row hands it over without deleting it; clear() would destroy the very items that
    // are put back below.
    while (view->topLevelItemCount())
        view->takeTopLevelItem(0);
    view->addTopLevelItems(ordered);
    // NoUpdate moves the current row without selecting it, so the loop below restores exactly the
    // former selection.
    view->setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
    for (QTreeWidgetItem* row : selected)
        row->setSelected(true);
    return true;
}

void ClearListViewSelection(QTreeWidget* view)
{
    const QSignalBlocker block(view);
    view->clearSelection();
}

// Cells are joined as they are, so TextToListView can restore the same table only if no cell
// contains a separator.
QString ListViewToText(const QTreeWidget* view, const QString& rowSeparator, const QString& columnSeparator)
{
    QStringList rows;
    for (int i = 0; i < view->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = view->topLevelItem(i);
        QStringList cells;
        for (int c = 0; c < view->columnCount(); ++c)
            cells.append(GetListItemColumn(item, c));
        rows.append(cells.join(columnSeparator));
    }
    return rows.join(rowSeparator);
}

void TextToListView(QTreeWidget* view, const QString& text, const QString& rowSeparator, const QString& columnSeparator)
{
    view->setUpdatesEnabled(false);
    view->clear();
    const auto restore = qScopeGuard([view] { view->setUpdatesEnabled(true); });
    // Splitting an empty text yields one empty part, which would add a blank row.
    if (text.isEmpty())
        return;
    for (const QString& row : text.split(rowSeparator)) {
        auto* item = new QTreeWidgetItem(view);
        const QStringList cells = row.split(columnSeparator);
        // A new item has no columns yet, so each call adds the next one and the cells keep their
        // order.
        for (int c = 0; c < cells.size(); ++c)
            SetListItemColumn(item, cells[c], c);
    }
}

QTreeWidgetItem* RootNodeOf(QTreeWidgetItem* node)
{
    while (node && node->parent())
        node = node->parent();
    return node;
}

QString NodePath(const QTreeWidgetItem* node, const QString& delimiter)
{
    QString path;
    bool first = true;
    for (; node; node = node->parent()) {
        // Built from the node upwards: "C", then "B\C", then "A\B\C" with a backslash as
        // delimiter. The flag, rather than a test for an empty path, keeps the delimiter behind
        // the parent when the node's own text is empty.
        path = first ? node->text(0) : node->text(0) + delimiter + path;
        first = false;
    }
    return path;
}

QTreeWidgetItem* FindNodeByPath(QTreeWidget* tree, const QString& path, bool& expand, const QString& delimiter)
{
    if (path.trimmed().isEmpty())
        return nullptr;
    QString text = path;
    // A database tree shows display names: the physical database name that begins a
    // stored path is turned into the text of its node first.
    QObject* host = tree->parentWidget();
    // Applies only when the tree's parent offers this method. If the node of "db1" shows "Sales",
    // then "db1\T" becomes "Sales\T"; the rest is kept from the backslash on.
    if (host && text.contains(QLatin1Char('\\'))
        && host->metaObject()->indexOfMethod("GetDatabaseNodeText(QString)") >= 0) {
        const QString db = text.left(text.indexOf(QLatin1Char('\\')));
        QString shown;
        QMetaObject::invokeMethod(host, "GetDatabaseNodeText", Q_RETURN_ARG(QString, shown), Q_ARG(QString, db));
        text = shown + text.mid(db.size());
    }
    const QStringList segments = text.split(delimiter);
    QTreeWidgetItem* parent = nullptr;
    QTreeWidgetItem* found = nullptr;
    QTreeWidgetItem* beforeLast = nullptr;
    for (int i = 0; i < segments.size(); ++i) {
        const int count = parent ? parent->childCount() : tree->topLevelItemCount();
        QTreeWidgetItem* match = nullptr;
        for (int k = 0; k < count && !match; ++k) {
            QTreeWidgetItem* n = parent ? parent->child(k) : tree->topLevelItem(k);
            // Case is ignored, and the first of several equal siblings wins.
            if (n->text(0).compare(segments[i], Qt::CaseInsensitive) == 0)
                match = n;
        }
        if (!match) {
            // A path may end in a delimiter: "A\B\" splits into "A", "B" and an empty part, and
            // the result is the node of "B".
            if (i == segments.size() - 1 && segments[i].isEmpty())
                return beforeLast;
            return nullptr;
        }
        // With expand set, the root is opened before its children are counted in the next round,
        // so children added by opening it are found too. If it does not stay open, the search ends
        // and expand tells the caller so.
        if (i == 0 && segments.size() >= 2 && expand) {
            match->setExpanded(true);
            expand = match->isExpanded();
            if (!expand)
                return nullptr;
        }
        if (i == segments.size() - 2)
            beforeLast = match;
        found = match;
        parent = match;
    }
    return found;
}

QWidget* FindOwnerForm(QObject* object)
{
    for (QObject* o = object; o; o = o->parent()) {
        // The search begins with the object itself, so a form is its own owner; the widget test
        // makes the static cast valid.
        if (o->isWidgetType() && o->inherits("TFmBaseForm"))
            return static_cast<QWidget*>(o);
    }
    return nullptr;
}

QString WindowKeyOf(const QObject* object)
{
    if (object->inherits("TFmBaseForm")) {
        QString kind;
        // The kind stays empty if the call cannot be made; other objects are known by their class
        // name.
        QMetaObject::invokeMethod(const_cast<QObject*>(object), "GetKindName", Q_RETURN_ARG(QString, kind));
        return kind;
    }
    return QString::fromLatin1(object->metaObject()->className());
}

void SetCaptionSuffix(QWidget* window, const QString& suffix)
{
    if (suffix.isEmpty())
        return;
    QString base = window->windowTitle();
    // Cuts off an earlier suffix so that suffixes do not pile up: "Data - [A]" with suffix "B"
    // becomes "Data - [B]". An empty suffix leaves the title as it is, with any suffix it has.
    const int at = base.indexOf(QStringLiteral(" - ["));
    if (at >= 0)
        base.truncate(at);
    window->setWindowTitle(QStringLiteral("%1 - [%2]").arg(base, suffix));
}

QString StripAccelerator(const QString& caption)
{
    // Everything from "(&" on is dropped: "Open(&O)..." gives "Open", while "&Open" stays
    // unchanged.
    const int at = caption.indexOf(QStringLiteral("(&"));
    return at < 0 ? caption : caption.left(at);
}

void SetEditorWordWrap(QObject* editor, bool on)
{
    // The two editor classes share only the scroll area as their base, so the wrap mode is set in
    // each branch and the scroll bars here.
    const auto bars = [on](QAbstractScrollArea* area) {
        area->setHorizontalScrollBarPolicy(on ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
        area->setVerticalScrollBarPolicy(on ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOn);
    };
    if (auto* rich = qobject_cast<QTextEdit*>(editor)) {
        rich->setLineWrapMode(on ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
        bars(rich);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(editor)) {
        plain->setLineWrapMode(on ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
        bars(plain);
    }
}

void ShowCaretPosition(QObject* edit)
{
    QTextCursor cursor;
    if (auto* rich = qobject_cast<QTextEdit*>(edit))
        cursor = rich->textCursor();
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(edit))
        cursor = plain->textCursor();
    else
        return;
    QTextCursor first(cursor);
    // Counts from the start of the selection, whichever end the caret is on. Lines are text
    // blocks, so a wrapped paragraph counts once; position 12 in a block that starts at 10 is
    // column 3.
    first.setPosition(cursor.selectionStart());
    const int line = first.blockNumber() + 1;
    const int column = first.position() - first.block().position() + 1;
    SetStatusText(QStringLiteral("%1 : %2").arg(line).arg(column), false);
}

void ApplyOptionsToFrames(QObject* root)
{
    for (QObject* child : root->children()) {
        if (child->isWidgetType() && child->inherits("TFrame")
            && child->metaObject()->indexOfMethod("ApplyOptions()") >= 0)
            QMetaObject::invokeMethod(child, "ApplyOptions");
        // Descends into every child, frames included, so an outer frame gets its options before
        // the frames inside it. The loop runs over the live child list, so ApplyOptions must not
        // add or remove siblings of its frame.
        ApplyOptionsToFrames(child);
    }
}

int CharsTextWidth(const QFont& font, int count)
{
    // Measured with the letter A plus 4 pixels: ten characters take the width of ten As and 4.
    return QFontMetrics(font).horizontalAdvance(QString(count, QLatin1Char('A'))) + 4;
}

bool DragAutoScroll(QWidget* control, int y)
{
    auto* view = qobject_cast<QAbstractItemView*>(control);
    if (!view)
        return true;
    QScrollBar* bar = view->verticalScrollBar();
    const int before = bar->value();
    // Scrolls one step within 20 pixels of either edge: in a view 300 high, above 20 goes up and
    // below 280 goes down.
    if (y < 20)
        bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    else if (y > view->viewport()->height() - 20)
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // False when nothing moved, either between the edges or at the end of the range.
    return bar->value() != before;
}
