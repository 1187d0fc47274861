#pragma once
#include <QStringList>
#include <QStyledItemDelegate>
#include <functional>
#include <optional>

// The value column of a key/value editor. Each value cell holds the stored value in
// Qt::UserRole and what is shown in Qt::DisplayRole, so a secret ("Password") shows a
// mask of fixed width and no view, copy or tool tip can read it from the cell. A
// secret is edited in a password box that starts with the mask and keeps the stored
// value unless the user types a new one; a key with a pick list gets a combo box that
// still takes typed values.
class TConfigValueDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using TPickList = std::function<std::optional<QStringList>(const QString& key)>;
    TConfigValueDelegate(TPickList pickList, QObject* parent);

    // Fills the value cell of row `row` (the key is in column 0).
    static void SetCellValue(QAbstractItemModel* model, const QModelIndex& index, const QString& key, const QString& value);
    static QString CellValue(const QModelIndex& index);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    static QString KeyOf(const QModelIndex& index);
    TPickList FPickList;
};
