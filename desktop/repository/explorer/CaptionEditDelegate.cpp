#include "desktop/repository/explorer/CaptionEditDelegate.h"

#include <QMetaProperty>
#include <QTimer>

TCaptionEditDelegate::TCaptionEditDelegate(TEdited edited, QObject* parent)
    : QStyledItemDelegate(parent), FEdited(std::move(edited))
{
}

void TCaptionEditDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const
{
    const QString text = editor->metaObject()->userProperty().read(editor).toString();
    // After the editor has gone: the rename may ask or warn, and the row may move.
    QTimer::singleShot(0, parent(), [edited = FEdited, at = QPersistentModelIndex(index), text] {
        if (at.isValid())
            edited(at, text);
    });
}
