/*
 * Moves values between a sheet's controls and the properties named in its table. Connect wires the
 * controls that exist; from then on a change runs Store, or Edit for the buttons that open a pen,
 * brush, font or colour dialog, and the sheet hears of it through Written. Load goes the other way
 * and raises FLoading, so that the change signals it causes are not stored again. Controls and
 * root objects are looked up anew at each use, which lets a sheet delete pages or change the
 * edited object between calls.
 */
#include "desktop/charts/SheetBinder.h"
#include "desktop/charts/BrushEditor.h"
#include "desktop/charts/ChartPenEditor.h"
#include "desktop/charts/ChooseChartColor.h"
#include "desktop/charts/ChooseChartFont.h"
#include "desktop/shell/Guarded.h"
#include "platform/chart/ChartBrush.h"
#include "platform/chart/ChartFont.h"
#include "platform/chart/ChartPen.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSlider>
#include <QSpinBox>
#include <cmath>

// The table is kept by reference and the handlers hold the addresses of its rows, so it must
// outlive the binder and must not change. The sheet is the binder's parent and deletes it.
TSheetBinder::TSheetBinder(QWidget* sheet, const QList<TSheetBinding>& table, TRootOf rootOf)
    : QObject(sheet), FSheet(sheet), FTable(table), FRootOf(std::move(rootOf))
{
}

const TSheetBinding* TSheetBinder::Find(const QString& control) const
{
    for (const TSheetBinding& b : FTable)
        if (b.Control == control)
            return &b;
    return nullptr;
}

// The first call makes the button group as a child of the box and later calls find it there.
// Buttons are taken by name, "RadioGroup1_0", "RadioGroup1_1" and on, until a number is missing,
// so the numbering must have no gap; the number becomes the button's id.
QButtonGroup* TSheetBinder::RadioButtons(QGroupBox* group)
{
    if (auto* buttons = group->findChild<QButtonGroup*>(QString(), Qt::FindDirectChildrenOnly))
        return buttons;
    auto* buttons = new QButtonGroup(group);
    for (int i = 0;; ++i) {
        auto* radio = group->findChild<QRadioButton*>(group->objectName() + QLatin1Char('_') + QString::number(i));
        if (!radio)
            break;
        buttons->addButton(radio, i);
    }
    return buttons;
}

// Gives -1 when no button is checked, which Store takes as nothing to write.
int TSheetBinder::RadioIndex(QGroupBox* group)
{
    return RadioButtons(group)->checkedId();
}

// An index without a button leaves the group's choice as it was.
void TSheetBinder::SetRadioIndex(QGroupBox* group, int index)
{
    if (QAbstractButton* button = RadioButtons(group)->button(index))
        button->setChecked(true);
}

// The sheet must have all its pages by now, as a control not found here is never wired. A second
// call would connect every handler twice and write each change twice.
void TSheetBinder::Connect()
{
    for (const TSheetBinding& b : FTable)
        if (auto* control = FSheet->findChild<QWidget*>(b.Control))
            Wire(b, control);
}

// The row's kind alone decides the casts below, so it must fit the class of the control in the
// form.
void TSheetBinder::Wire(const TSheetBinding& b, QWidget* control)
{
    auto store = [this, &b] {
        if (!Loading())
            Store(b);
    };
    switch (b.Kind) {
    case TBindKind::Check:
    case TBindKind::CheckNot:
    case TBindKind::CheckOrdinal:
        connect(static_cast<QCheckBox*>(control), &QCheckBox::toggled, this, Guarded(store));
        break;
    case TBindKind::Choice:
        // A choice is either a combo box or a group box of radio buttons. Switching radio buttons
        // signals twice, off for the old one and on for the new, and only the second is stored.
        if (auto* combo = qobject_cast<QComboBox*>(control))
            connect(combo, &QComboBox::currentIndexChanged, this, Guarded(store));
        else
            connect(RadioButtons(static_cast<QGroupBox*>(control)), &QButtonGroup::idToggled, this,
                    Guarded([store](int, bool on) {
                        if (on)
                            store();
                    }));
        break;
    case TBindKind::Spin: {
        auto* spin = static_cast<QSpinBox*>(control);
        // The range is set before the connection is made, so a value that the new range pushes in
        // sends nothing to the layer.
        spin->setRange(b.Min, b.Max);
        spin->setSingleStep(b.Step);
        connect(spin, &QSpinBox::valueChanged, this, Guarded(store));
        break;
    }
    case TBindKind::Track: {
        auto* track = static_cast<QSlider*>(control);
        track->setRange(b.Min, b.Max);
        track->setTickInterval(b.Step);
        track->setPageStep(b.Step);
        connect(track, &QSlider::valueChanged, this, Guarded(store));
        break;
    }
    case TBindKind::Apply:
        // Here the control is the edit box, but the handler hangs on its button: typing writes
        // nothing until the button is clicked.
        if (auto* button = FSheet->findChild<QPushButton*>(b.Button))
            connect(button, &QPushButton::clicked, this, Guarded(store));
        break;
    case TBindKind::Text:
    case TBindKind::Whole:
        connect(static_cast<QLineEdit*>(control), &QLineEdit::textChanged, this, Guarded(store));
        break;
    case TBindKind::Lines:
        connect(static_cast<QPlainTextEdit*>(control), &QPlainTextEdit::textChanged, this, Guarded(store));
        break;
    case TBindKind::Pen:
    case TBindKind::Brush:
    case TBindKind::Font:
    case TBindKind::Color:
        connect(static_cast<QPushButton*>(control), &QPushButton::clicked, this, Guarded([this, &b] { Edit(b); }));
        break;
    }
}

void TSheetBinder::Load(std::optional<TBindRoot> root)
{
    for (const TSheetBinding& b : FTable)
        if (!root || b.Root == *root)
            LoadBinding(b);
}

// An invalid value means that the object has no such property. All three kinds of check box then
// show unchecked, which is why the inverted one tests validity before it negates.
void TSheetBinder::LoadBinding(const TSheetBinding& b)
{
    QWidget* control = FSheet->findChild<QWidget*>(b.Control);
    if (!control)
        return;
    // A count rather than a flag, so that a load within a load does not end the outer one early.
    ++FLoading;
    const auto done = qScopeGuard([this] { --FLoading; });
    const QVariant value = ReadBound(Root(b), b.Path);
    switch (b.Kind) {
    case TBindKind::Check:
        static_cast<QCheckBox*>(control)->setChecked(value.isValid() && value.toBool());
        break;
    case TBindKind::CheckNot:
        static_cast<QCheckBox*>(control)->setChecked(value.isValid() && !value.toBool());
        break;
    case TBindKind::CheckOrdinal:
        static_cast<QCheckBox*>(control)->setChecked(value.isValid() && value.toInt() != 0);
        break;
    case TBindKind::Choice:
        if (auto* combo = qobject_cast<QComboBox*>(control))
            combo->setCurrentIndex(value.toInt());
        else
            SetRadioIndex(static_cast<QGroupBox*>(control), value.toInt());
        break;
    case TBindKind::Spin:
        // The fraction is cut off, 12.9 to 12 and -12.9 to -12, and the box then holds the number
        // to its range. The property keeps its own value until the user changes the box.
        static_cast<QSpinBox*>(control)->setValue(int(std::trunc(value.toDouble())));
        break;
    case TBindKind::Track: {
        auto* track = static_cast<QSlider*>(control);
        track->setValue(value.toInt());
        // Shows the slider's own value, which may differ from the property's when that lies
        // outside the range.
        if (auto* label = FSheet->findChild<QLabel*>(b.ValueLabel))
            label->setText(QString::number(track->value()));
        break;
    }
    case TBindKind::Apply:
        static_cast<QLineEdit*>(control)->setText(FloatBoxText(value.toDouble()));
        break;
    case TBindKind::Text:
        static_cast<QLineEdit*>(control)->setText(value.toString());
        break;
    case TBindKind::Whole:
        static_cast<QLineEdit*>(control)->setText(QString::number(value.toInt()));
        break;
    case TBindKind::Lines:
        static_cast<QPlainTextEdit*>(control)->setPlainText(value.toStringList().join(QLatin1Char('\n')));
        break;
    case TBindKind::Pen:
    case TBindKind::Brush:
    case TBindKind::Font:
    case TBindKind::Color:
        break;
    }
}

// Takes the value out of the control by kind, writes it, and reports through Written only when the
// write was accepted. An early return therefore leaves both the property and the sheet's states
// alone.
void TSheetBinder::Store(const TSheetBinding& b)
{
    QWidget* control = FSheet->findChild<QWidget*>(b.Control);
    QObject* root = Root(b);
    if (!control || !root)
        return;
    QVariant value;
    switch (b.Kind) {
    case TBindKind::Check:
        value = static_cast<QCheckBox*>(control)->isChecked();
        break;
    case TBindKind::CheckNot:
        value = !static_cast<QCheckBox*>(control)->isChecked();
        break;
    case TBindKind::CheckOrdinal:
        value = static_cast<QCheckBox*>(control)->isChecked() ? 1 : 0;
        break;
    case TBindKind::Choice: {
        auto* combo = qobject_cast<QComboBox*>(control);
        const int index = combo ? combo->currentIndex() : RadioIndex(static_cast<QGroupBox*>(control));
        if (index < 0)
            return;
        value = index;
        break;
    }
    case TBindKind::Spin:
        value = static_cast<QSpinBox*>(control)->value();
        break;
    case TBindKind::Track: {
        const int position = static_cast<QSlider*>(control)->value();
        if (auto* label = FSheet->findChild<QLabel*>(b.ValueLabel))
            label->setText(QString::number(position));
        value = position;
        break;
    }
    case TBindKind::Apply:
        if (MayApply && !MayApply(b))
            return;
        // A box without a number leaves the property as it is; the message says why.
        value = ApplyBoxNumber(static_cast<QLineEdit*>(control)->text());
        // Throws when the text is no number, and so never gets as far as the write below.
        break;
    case TBindKind::Text:
        value = static_cast<QLineEdit*>(control)->text();
        break;
    case TBindKind::Whole: {
        bool ok = false;
        // This runs at every keystroke, so text that is no whole number counts as 0 instead of
        // raising a message: "12 " gives 12, "12a" and an emptied box give 0.
        const int seconds = static_cast<QLineEdit*>(control)->text().trimmed().toInt(&ok);
        value = ok ? seconds : 0;
        break;
    }
    case TBindKind::Lines: {
        const QString text = static_cast<QPlainTextEdit*>(control)->toPlainText();
        // Splitting an empty text would give one empty line; an emptied box has to give no lines
        // at all.
        value = text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
        break;
    }
    case TBindKind::Pen:
    case TBindKind::Brush:
    case TBindKind::Font:
    case TBindKind::Color:
        return;
    }
    // A part the layer's kind does not have (a point layer's Dark3D) takes nothing.
    if (!WriteBound(root, b.Path, value))
        return;
    if (Written)
        Written(b);
}

// Pens, brushes and fonts are objects, so their dialogs change them in place and nothing is
// written back. A colour is a plain value: it is read, chosen, and written through the path.
void TSheetBinder::Edit(const TSheetBinding& b)
{
    QObject* root = Root(b);
    if (!root)
        return;
    const QVariant value = ReadBound(root, b.Path);
    switch (b.Kind) {
    case TBindKind::Pen:
        if (auto* pen = qobject_cast<TChartPen*>(value.value<QObject*>()))
            EditChartPen(*pen);
        break;
    case TBindKind::Brush:
        if (auto* brush = qobject_cast<TChartBrush*>(value.value<QObject*>()))
            EditBrush(*brush);
        break;
    case TBindKind::Font:
        if (auto* font = qobject_cast<TChartFont*>(value.value<QObject*>()))
            ChooseChartFont(*font, FSheet);
        break;
    case TBindKind::Color: {
        // Without the property there is no colour to start from, so no dialog opens.
        if (!value.isValid())
            return;
        // Cancelled: the colour stays.
        const auto chosen = ChooseChartColor(TColor(value.toInt()), FSheet);
        if (!chosen || !WriteBound(root, b.Path, *chosen))
            return;
        break;
    }
    default:
        return;
    }
    if (Written)
        Written(b);
}
