/*
 * Tests a property sheet from its binding table, with each function switching on the binding's
 * kind. ComparedPath names the property to read, Canonical brings its value to one type,
 * OtherValue picks a different one, EditBoundControl enters it and ShownValue reads the control
 * back in the same terms. Controls are found by the object name in the binding. A new kind
 * therefore needs a case in these switches, or it falls to their defaults.
 */
#include "SheetTestKit.h"
#include "desktop/charts/SheetBinder.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <cmath>

// Pens, brushes and fonts are objects, so one part of each stands for the whole: a pen at path P
// is compared by P.Width.
QByteArray ComparedPath(const TSheetBinding& b)
{
    switch (b.Kind) {
    case TBindKind::Pen: return b.Path + ".Width";
    case TBindKind::Brush: return b.Path + ".Style";
    case TBindKind::Font: return b.Path + ".Height";
    default: return b.Path;
    }
}

// Variants of different types may compare unequal though they mean the same, so both sides of a
// comparison should pass through here first.
QVariant Canonical(const TSheetBinding& b, const QVariant& value)
{
    switch (b.Kind) {
    case TBindKind::Check:
    case TBindKind::CheckNot:
        return value.toBool();
    case TBindKind::CheckOrdinal:
    case TBindKind::Choice:
    case TBindKind::Whole:
    case TBindKind::Color:
    case TBindKind::Pen:
    case TBindKind::Brush:
    case TBindKind::Font:
        return value.toInt();
    case TBindKind::Spin:
    case TBindKind::Track:
        // Drops the fraction toward zero, as these controls hold whole numbers: 12.7 becomes 12
        // and -2.5 becomes -2.
        return int(std::trunc(value.toDouble()));
    case TBindKind::Apply:
        return value.toDouble();
    case TBindKind::Text:
        return value.toString();
    case TBindKind::Lines:
        return value.toStringList();
    }
    return value;
}

QVariant OtherValue(const TSheetBinding& b, const QVariant& current)
{
    const QVariant now = Canonical(b, current);
    switch (b.Kind) {
    case TBindKind::Check:
    case TBindKind::CheckNot:
        return !now.toBool();
    case TBindKind::CheckOrdinal:
        return now.toInt() ? 0 : 1;
    case TBindKind::Choice:
        // Steps to the next choice and wraps: with 4 values, 3 goes to 0. Values must not be
        // empty, and needs two entries for the result to differ.
        return (now.toInt() + 1) % int(b.Values.size());
    case TBindKind::Spin:
    case TBindKind::Track:
        // With Min 0 and Step 5, a current 5 gives 0 and anything else gives 5, so the result lies
        // on a step.
        return now.toInt() == b.Min + b.Step ? b.Min : b.Min + b.Step;
    case TBindKind::Apply:
        return now.toDouble() + 12.5;
    case TBindKind::Text:
        // The explicit QString gives the variant a plain string even where Qt turns + into an
        // expression type.
        return QString(now.toString() + QStringLiteral("甲"));
    case TBindKind::Lines:
        return QStringList{QStringLiteral("甲"), QStringLiteral("乙")};
    case TBindKind::Whole:
        return now.toInt() + 7;
    case TBindKind::Color:
        return now.toInt() == 0x00FF00 ? 0x0000FF : 0x00FF00;
    case TBindKind::Pen:
        return now.toInt() + 2;
    case TBindKind::Brush:
        return now.toInt() == 2 ? 3 : 2;
    case TBindKind::Font:
        // Heights are negative here; EditBoundControl negates them to get a pixel size.
        return now.toInt() == -23 ? -17 : -23;
    }
    return {};
}

namespace {

// Searches all descendants and gives null when no child has both this name and this class. Except
// for the combo box lookup, callers use the result at once, so the binding must name an existing
// control of the right class.
template <class T>
T* Control(QWidget* sheet, const QString& name)
{
    return sheet->findChild<T*>(name);
}

// Must be called before the click, since the dialog opens and takes its answer during the click.
// Key and value are captured by copy because the step runs after this function has returned.
void Answer(TModalSteps& steps, const QString& key, const QVariant& value)
{
    steps.Steps << [key, value](const TModalQuestion&) { return TModalAnswer{true, 0, {{key, value}}}; };
}

} // namespace

void EditBoundControl(QWidget* sheet, const TSheetBinding& b, const QVariant& target, TModalSteps& steps)
{
    switch (b.Kind) {
    case TBindKind::Check:
        Control<QCheckBox>(sheet, b.Control)->setChecked(target.toBool());
        break;
    case TBindKind::CheckNot:
        Control<QCheckBox>(sheet, b.Control)->setChecked(!target.toBool());
        break;
    case TBindKind::CheckOrdinal:
        Control<QCheckBox>(sheet, b.Control)->setChecked(target.toInt() != 0);
        break;
    case TBindKind::Choice:
        // A choice is either a combo box or a group of radio buttons under the same kind; no combo
        // box of that name means the group. Button ids there are the choice's index.
        if (auto* combo = Control<QComboBox>(sheet, b.Control))
            combo->setCurrentIndex(target.toInt());
        else
            TSheetBinder::RadioButtons(Control<QGroupBox>(sheet, b.Control))->button(target.toInt())->click();
        break;
    case TBindKind::Spin:
        Control<QSpinBox>(sheet, b.Control)->setValue(target.toInt());
        break;
    case TBindKind::Track:
        Control<QSlider>(sheet, b.Control)->setValue(target.toInt());
        break;
    case TBindKind::Apply:
        // The box is filled first, as the button is what applies its text.
        Control<QLineEdit>(sheet, b.Control)->setText(FloatBoxText(target.toDouble()));
        Control<QPushButton>(sheet, b.Button)->click();
        break;
    case TBindKind::Text:
    case TBindKind::Whole:
        Control<QLineEdit>(sheet, b.Control)->setText(target.toString());
        break;
    case TBindKind::Lines:
        Control<QPlainTextEdit>(sheet, b.Control)->setPlainText(target.toStringList().join(QLatin1Char('\n')));
        break;
    case TBindKind::Pen:
        Answer(steps, QStringLiteral("Width"), target);
        Control<QPushButton>(sheet, b.Control)->click();
        break;
    case TBindKind::Brush:
        Answer(steps, QStringLiteral("Style"), target);
        Control<QPushButton>(sheet, b.Control)->click();
        break;
    case TBindKind::Font: {
        QFont font(QStringLiteral("Sans"));
        // A height of -23 becomes 23 pixels; the font then travels to the dialog as its text form.
        font.setPixelSize(-target.toInt());
        Answer(steps, QStringLiteral("Font"), font.toString());
        Control<QPushButton>(sheet, b.Control)->click();
        break;
    }
    case TBindKind::Color:
        Answer(steps, QStringLiteral("Color"), target);
        Control<QPushButton>(sheet, b.Control)->click();
        break;
    }
}

QVariant ShownValue(QWidget* sheet, const TSheetBinding& b)
{
    switch (b.Kind) {
    case TBindKind::Check:
        return Control<QCheckBox>(sheet, b.Control)->isChecked();
    case TBindKind::CheckNot:
        // Undoes the inversion made when editing, so the result is the property's flag and not the
        // box's state.
        return !Control<QCheckBox>(sheet, b.Control)->isChecked();
    case TBindKind::CheckOrdinal:
        return Control<QCheckBox>(sheet, b.Control)->isChecked() ? 1 : 0;
    case TBindKind::Choice:
        if (auto* combo = Control<QComboBox>(sheet, b.Control))
            return combo->currentIndex();
        return TSheetBinder::RadioIndex(Control<QGroupBox>(sheet, b.Control));
    case TBindKind::Spin:
        return Control<QSpinBox>(sheet, b.Control)->value();
    case TBindKind::Track:
        return Control<QSlider>(sheet, b.Control)->value();
    case TBindKind::Apply:
        return Control<QLineEdit>(sheet, b.Control)->text().toDouble();
    case TBindKind::Text:
        return Control<QLineEdit>(sheet, b.Control)->text();
    case TBindKind::Whole:
        return Control<QLineEdit>(sheet, b.Control)->text().toInt();
    case TBindKind::Lines:
        // An empty box gives a list with one empty string, not an empty list.
        return Control<QPlainTextEdit>(sheet, b.Control)->toPlainText().split(QLatin1Char('\n'));
    default:
        return {};
    }
}
