#pragma once
#include <QList>
#include <QString>
#include <QVariant>

class QWidget;

// The controls of a window that stand for settings: named section + "_" + key, of
// one of the kinds the options steps bind (drop-down list, check box, edit, up-down,
// date-time picker). The inner parts of composite controls (the edit of an up-down)
// are no such controls.
enum class TOptionControlKind { None, IndexList, TextList, CheckBox, Edit, UpDown, DateTime };

TOptionControlKind OptionControlKind(const QWidget* control);
// Every bound control below root, in creation order.
QList<QWidget*> OptionControls(const QWidget* root);
// The control named name, compared without regard to case, or none.
QWidget* FindOptionControl(const QWidget* root, const QString& name);

// A control's value as the options steps store it, and setting it from a value
// (an item index, a text, a bool, an integer or a date-time by kind).
QVariant OptionControlValue(const QWidget* control);
void SetOptionControlValue(QWidget* control, const QVariant& value);
