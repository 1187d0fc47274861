/*
 * Creates a grid's cell editors and carries text between them and the model. The row's style
 * selects the editor; a null row gets the plain line. An edit emits commitData, on which the view
 * calls setModelData; the changed model can lead back to setEditorData, and comparing texts on
 * both sides ends that circle.
 */
#include "desktop/repository/designer/AttributeDelegate.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

TAttributeDelegate::TAttributeDelegate(std::function<const TAttributeRow*(int row)> rowOf, std::function<void()> ellipsis,
                                       QObject* parent)
    : QStyledItemDelegate(parent), FRowOf(std::move(rowOf)), FEllipsis(std::move(ellipsis))
{
}

namespace {

// The editor is the line itself or a box around it. An editable combo box holds a line edit too,
// so callers test for a combo box first.
QLineEdit* LineOf(QWidget* editor)
{
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        return line;
    return editor->findChild<QLineEdit*>();
}

} // namespace

QWidget* TAttributeDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    const TAttributeRow* row = FRowOf(index.row());
    auto* self = const_cast<TAttributeDelegate*>(this);
    if (row && row->Style == TEditStyle::PickList) {
        auto* combo = new QComboBox(parent);
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        for (const TPickItem& item : row->PickList)
            combo->addItem(item.Text);
        // Connected after the items are added: filling an empty combo box makes its first item
        // current, which would otherwise be committed.
        connect(combo, &QComboBox::currentTextChanged, self, [self, combo] { emit self->commitData(combo); });
        return combo;
    }
    if (row && row->Style == TEditStyle::Ellipsis) {
        auto* box = new QWidget(parent);
        box->setAutoFillBackground(true);
        auto* layout = new QHBoxLayout(box);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        auto* line = new QLineEdit(box);
        line->setFrame(false);
        auto* button = new QToolButton(box);
        button->setText(QStringLiteral("..."));
        // A click must not take the focus from the line, as losing it can close the editor.
        button->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(line, 1);
        layout->addWidget(button);
        box->setFocusProxy(line);
        connect(line, &QLineEdit::textEdited, self, [self, box] { emit self->commitData(box); });
        // The text is committed and the editor closed before FEllipsis runs, so the typed editor
        // starts from the current value and no open line can overwrite its result.
        connect(button, &QToolButton::clicked, self, [self, box] {
            emit self->commitData(box);
            emit self->closeEditor(box, QAbstractItemDelegate::NoHint);
            self->FEllipsis();
        });
        return box;
    }
    auto* line = new QLineEdit(parent);
    line->setFrame(false);
    connect(line, &QLineEdit::textEdited, self, [self, line] { emit self->commitData(line); });
    return line;
}

void TAttributeDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    const QString text = index.data(Qt::EditRole).toString();
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        if (combo->currentText() != text)
            combo->setCurrentText(text);
        return;
    }
    // Setting equal text again would move the cursor to the end during typing.
    if (QLineEdit* line = LineOf(editor); line && line->text() != text)
        line->setText(text);
}

void TAttributeDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    QString text;
    if (auto* combo = qobject_cast<QComboBox*>(editor))
        text = combo->currentText();
    else if (QLineEdit* line = LineOf(editor))
        text = line->text();
    if (model->data(index, Qt::EditRole).toString() != text)
        model->setData(index, text, Qt::EditRole);
}
