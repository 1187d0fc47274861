/*
 * Lets the box and the frame share one item model, so an item's code can be found again from its
 * text. SetSorted does nothing but store a flag that SetItems reads, so it has to come before
 * SetItems. Validation, status and results are computed from the box when asked for; no copy of
 * the choice is kept here.
 */
#include "desktop/forms/frames/ComboBox.h"
#include "core/forms/document/ChoiceItems.h"
#include "desktop/forms/frames/ChoiceItemModel.h"
#include "ui_ComboBox.h"

#include <QLineEdit>

TFmComboBox::TFmComboBox(QWidget* parent)
    : TCaptionedFrame(parent), ui(new Ui::TFmComboBox), FItems(new TChoiceItemModel(this))
{
    ui->setupUi(this);
    InitCaption(ui->CaptionLabel, ui->Bevel1, ui->FrameLayout);
    ui->ComboBox1->setModel(FItems);
    resize(320, qMax(39, minimumSizeHint().height()));
}

TFmComboBox::~TFmComboBox()
{
    delete ui;
}

QComboBox* TFmComboBox::ComboBox1() const
{
    return ui->ComboBox1;
}

void TFmComboBox::SetSorted(bool sorted)
{
    FSorted = sorted;
}

void TFmComboBox::SetEditable(bool editable)
{
    ui->ComboBox1->setEditable(editable);
}

bool TFmComboBox::IsEditable() const
{
    return ui->ComboBox1->isEditable();
}

void TFmComboBox::SetItems(TStringItems items, std::optional<int> index)
{
    if (FSorted)
        SortItemsByText(items);
    FItems->SetItems(std::move(items));
    const int count = ui->ComboBox1->count();
    // With 3 items, index 1 stays 1, index 5 or -2 becomes -1, and no index gives 0. An empty list
    // gives -1 in each case.
    const int chosen = index ? (*index >= 0 && *index < count ? *index : -1) : (count > 0 ? 0 : -1);
    ui->ComboBox1->setCurrentIndex(chosen);
    if (chosen < 0 && IsEditable())
        ui->ComboBox1->setEditText(QString());
}

void TFmComboBox::SetCaptionMethod(const QString& caption)
{
    // When ApplyCaption returns false the frame shrinks to the box, but not below 23: a hint of 20
    // gives 23, one of 30 gives 32.
    if (!ApplyCaption(caption))
        resize(width(), qMax(23, ui->ComboBox1->sizeHint().height() + 2));
}

QString TFmComboBox::GetCheckValidString() const
{
    if (AllowEmpty)
        return QString();
    // A pick-only box is judged by its index, so a chosen item with an empty text passes. An
    // editable box is judged by its text, so typed text that matches no item passes too.
    if (!IsEditable())
        return ui->ComboBox1->currentIndex() < 0 ? MissingInput() : QString();
    return ui->ComboBox1->currentText().isEmpty() ? MissingInput() : QString();
}

QWidget* TFmComboBox::GetFocusControl() const
{
    return ui->ComboBox1;
}

QString TFmComboBox::GetStatus() const
{
    return ui->ComboBox1->currentText();
}

void TFmComboBox::SetStatus(const QString& status)
{
    // A text that is no item goes in as typed text if the box is editable; a pick-only box keeps
    // its present choice.
    const int index = FItems->IndexOfText(status);
    if (index >= 0)
        ui->ComboBox1->setCurrentIndex(index);
    else if (IsEditable())
        ui->ComboBox1->setEditText(status);
}

void TFmComboBox::SetResultString(TParamList& results, const QString& prefix) const
{
    const QString text = ui->ComboBox1->currentText();
    results.Add(prefix + QStringLiteral(".string"), text, ParamType::String);
    // The code is looked up by the text and not by the current index, so a typed text that the
    // model finds among its items gets a code. Otherwise no ".value" is added.
    const int index = FItems->IndexOfText(text);
    if (index >= 0)
        results.Add(prefix + QStringLiteral(".value"), QString::number(FItems->Items().at(index).Object),
                    ParamType::Integer);
}
