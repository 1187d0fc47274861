#pragma once
#include <QDateTime>
#include <functional>

class TField;

// The modal date-time picker that the "..." buttons of the grid's date and time
// columns open. kind 0 picks a date, 1 a time of day, 2 a date with its time; the
// picker returns true on OK with the choice in `value` and leaves `value` alone on
// Cancel. The picker dialog lives with the other reusable dialogs and installs itself
// here as the program starts.
using TDateTimePicker = std::function<bool(QDateTime& value, int kind)>;

// Installs `picker` (an empty function removes it).
void SetDateTimePicker(TDateTimePicker picker);
bool PickDateTime(QDateTime& value, int kind);

// The picker kind a field asks for: 0 for a date field, 1 for a time field, else 2.
int DateTimeKindOf(const TField* field);
