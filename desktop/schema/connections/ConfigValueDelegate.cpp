/*
 * Edits the value cells of a key/value table, choosing the editor by the key in column 0 of the
 * same row. Qt calls createEditor, then setEditorData to fill the editor from the stored value,
 * and setModelData when the edit is committed. Stored values travel through CellValue and
 * SetCellValue, which keep the real value apart from the displayed one.
 */
#include "desktop/schema/connections/ConfigValueDelegate.h"
#include "desktop/schema/connections/SecretEdit.h"
#include "core/schema/connections/SecretMask.h"

#include <QComboBox>
#include <QLineEdit>

TConfigValueDelegate::TConfigValueDelegate(TPickList pickList, QObject* parent)
    : QStyledItemDelegate(parent), FPickList(std::move(pickList))
{
}

QString TConfigValueDelegate::KeyOf(const QModelIndex& index)
{
    return index.siblingAtColumn(0).data(Qt::DisplayRole).toString();
}

void TConfigValueDelegate::SetCellValue(QAbstractItemModel* model, const QModelIndex& index, const QString& key,
                                        const QString& value)
{
    // The stored value first: whoever listens to the change reads it from there.
    model->setItemData(index, {{Qt::UserRole, value}, {Qt::DisplayRole, ShownValue(key, value)}});
}

QString TConfigValueDelegate::CellValue(const QModelIndex& index)
{
    return index.data(Qt::UserRole).toString();
}

QWidget* TConfigValueDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                            const QModelIndex& index) const
{
    const QString key = KeyOf(index);
    // Tested before the pick list, so that a secret key never gets a combo box, which would show
    // its value in clear.
    if (IsSecretKey(key)) {
        auto* edit = new TSecretEdit(parent);
        edit->setFrame(false);
        return edit;
    }
    // Both an empty FPickList and a key without choices lead to the default editor below.
    if (const std::optional<QStringList> choices = FPickList ? FPickList(key) : std::nullopt) {
        auto* combo = new QComboBox(parent);
        combo->setEditable(true);
        combo->addItems(*choices);
        // Typed text is accepted as the value without being added to the list of choices.
        combo->setInsertPolicy(QComboBox::NoInsert);
        return combo;
    }
    return QStyledItemDelegate::createEditor(parent, option, index);
}

void TConfigValueDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    const QString value = CellValue(index);
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        combo->setCurrentText(value);
        return;
    }
    if (auto* secret = qobject_cast<TSecretEdit*>(editor)) {
        // The box learns only whether a value exists, not the value itself.
        secret->ShowStored(!value.isEmpty());
        return;
    }
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        edit->setText(value);
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void TConfigValueDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    QString value;
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        value = combo->currentText();
    } else if (auto* secret = qobject_cast<TSecretEdit*>(editor)) {
        // An untouched box holds the mask, and storing its text would overwrite the real secret.
        if (!secret->Changed())
            return;
        value = secret->text();
    } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        value = edit->text();
    } else {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    // Closing an editor without a change writes nothing, so the model signals no change and its
    // listeners stay idle.
    if (value != CellValue(index))
        SetCellValue(model, index, KeyOf(index), value);
}
