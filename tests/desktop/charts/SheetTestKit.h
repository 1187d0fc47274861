#pragma once
#include "desktop/charts/SheetBindings.h"
#include "support/ModalSteps.h"

class QWidget;

// Drives a property sheet's controls by their table, as a user would: a value other
// than the property's, put in through the control (its dialog answered by the
// steps), and what the control shows, both in the property's own terms: flags,
// ordinals, whole numbers, numbers, texts, lines, colours; a pen's width, a brush's
// style and a font's height for the dialog buttons.
QByteArray ComparedPath(const TSheetBinding& b);
QVariant Canonical(const TSheetBinding& b, const QVariant& value);
QVariant OtherValue(const TSheetBinding& b, const QVariant& current);
void EditBoundControl(QWidget* sheet, const TSheetBinding& b, const QVariant& target, TModalSteps& steps);
// What the control shows; invalid for the dialog buttons, which show nothing.
QVariant ShownValue(QWidget* sheet, const TSheetBinding& b);
