/*
 * Finds the option widgets of a window by their object names and moves their values in and out as
 * QVariant. OptionControlKind sorts a widget by its Qt class, and the other functions rely on that
 * answer, both to filter the widgets and to choose the cast and the property to use. No list is
 * cached: each search walks the widget tree again, so widgets added later are found too.
 */
#include "desktop/shell/options/OptionControls.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QSpinBox>

namespace {

// The walk starts at the parent and stops before root, so neither the control itself nor root is
// tested. QDateTimeEdit derives from QAbstractSpinBox, so the edit inside a date picker is caught
// as well.
bool InsideComposite(const QWidget* control, const QWidget* root)
{
    for (const QWidget* w = control->parentWidget(); w && w != root; w = w->parentWidget()) {
        if (qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QComboBox*>(w))
            return true;
    }
    return false;
}

} // namespace

TOptionControlKind OptionControlKind(const QWidget* control)
{
    // A combo box without the Tag property reads as 0 and so counts as a text list.
    if (auto* combo = qobject_cast<const QComboBox*>(control))
        return combo->property("Tag").toInt() == 1 ? TOptionControlKind::IndexList : TOptionControlKind::TextList;
    if (qobject_cast<const QCheckBox*>(control))
        return TOptionControlKind::CheckBox;
    if (qobject_cast<const QDateTimeEdit*>(control))
        return TOptionControlKind::DateTime;
    if (qobject_cast<const QSpinBox*>(control))
        return TOptionControlKind::UpDown;
    if (qobject_cast<const QLineEdit*>(control))
        return TOptionControlKind::Edit;
    return TOptionControlKind::None;
}

QList<QWidget*> OptionControls(const QWidget* root)
{
    QList<QWidget*> controls;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        const QString name = w->objectName();
        // Qt gives inner widgets names such as qt_spinbox_lineedit, whose underscores would
        // otherwise pass for a section and key.
        if (!name.contains(QLatin1Char('_')) || name.startsWith(QLatin1String("qt_")))
            continue;
        if (OptionControlKind(w) == TOptionControlKind::None || InsideComposite(w, root))
            continue;
        controls.append(w);
    }
    return controls;
}

QWidget* FindOptionControl(const QWidget* root, const QString& name)
{
    for (QWidget* w : OptionControls(root)) {
        if (w->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return w;
    }
    return nullptr;
}

QVariant OptionControlValue(const QWidget* control)
{
    // The static casts below hold because the kind was found by qobject_cast on the same control.
    switch (OptionControlKind(control)) {
    case TOptionControlKind::IndexList:
        return static_cast<const QComboBox*>(control)->currentIndex();
    case TOptionControlKind::TextList:
        return static_cast<const QComboBox*>(control)->currentText();
    case TOptionControlKind::CheckBox:
        return static_cast<const QCheckBox*>(control)->isChecked();
    case TOptionControlKind::Edit:
        return static_cast<const QLineEdit*>(control)->text();
    case TOptionControlKind::UpDown:
        return static_cast<const QSpinBox*>(control)->value();
    case TOptionControlKind::DateTime:
        return static_cast<const QDateTimeEdit*>(control)->dateTime();
    case TOptionControlKind::None:
        break;
    }
    return {};
}

void SetOptionControlValue(QWidget* control, const QVariant& value)
{
    switch (OptionControlKind(control)) {
    case TOptionControlKind::IndexList:
        static_cast<QComboBox*>(control)->setCurrentIndex(value.toInt());
        break;
    case TOptionControlKind::TextList: {
        auto* combo = static_cast<QComboBox*>(control);
        // MatchFixedString compares the whole text without regard to case. A text that is not in
        // the list leaves the selection alone, while an empty one that is not found passes -1 and
        // clears it.
        const int index = combo->findText(value.toString(), Qt::MatchFixedString);
        if (index >= 0 || value.toString().isEmpty())
            combo->setCurrentIndex(index);
        break;
    }
    case TOptionControlKind::CheckBox:
        static_cast<QCheckBox*>(control)->setChecked(value.toBool());
        break;
    case TOptionControlKind::Edit:
        static_cast<QLineEdit*>(control)->setText(value.toString());
        break;
    case TOptionControlKind::UpDown:
        static_cast<QSpinBox*>(control)->setValue(value.toInt());
        break;
    case TOptionControlKind::DateTime:
        static_cast<QDateTimeEdit*>(control)->setDateTime(value.toDateTime());
        break;
    case TOptionControlKind::None:
        break;
    }
}
