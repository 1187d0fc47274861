#pragma once
#include <QString>
#include <QStringList>

// The state a defined form remembers between runs: "key=value" lines in a list its
// caller owns (the dialog service keeps one for the run of the program, a scheduled
// task keeps its own). Keys compare without regard to case; storing the empty text
// removes the key.

// The value stored under key, or the empty text.
QString ReadFormState(const QStringList& store, const QString& key);
void WriteFormState(QStringList& store, const QString& key, const QString& value);

// The key of a form's active page: "TFmDefinedForm" and the form's caption. Forms of
// one caption share it.
QString FormPageStateKey(const QString& caption);
// The key of a frame's status: its class name (the frame kind's name, e.g.
// "TFmComboBox") and the control's name. Controls of one kind and name share it
// across forms.
QString FrameStateKey(const QString& frameClass, const QString& controlName);
