#pragma once
#include <QPersistentModelIndex>
#include <QStyledItemDelegate>
#include <functional>

// The in-place editor of the names in the explorer's tree and list. A finished edit
// changes nothing by itself: it hands the new text to the window once the editor is
// closed, and the window renames the item where it is stored; every window shows the
// new name only after that succeeded.
class TCaptionEditDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using TEdited = std::function<void(const QPersistentModelIndex& index, const QString& text)>;
    TCaptionEditDelegate(TEdited edited, QObject* parent);

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    TEdited FEdited;
};
