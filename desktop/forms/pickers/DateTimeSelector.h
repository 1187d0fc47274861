#pragma once
#include "desktop/shell/Dialog.h"

#include <QDateTime>

class QDateEdit;
class QLabel;
class QTimeEdit;

// The date-time picker: a date, a time of day, or both, in a small dialog.
class TFmDateTimeSelector : public TFmDialog {
    Q_OBJECT
public:
    // 0 a date, 1 a time of day, 2 a date with its time; any other kind shows both
    // pickers and changes nothing.
    enum TKind { dkDate = 0, dkTime = 1, dkDateTime = 2 };

    explicit TFmDateTimeSelector(QWidget* parent = nullptr);

    QDateEdit* DatePicker;
    QTimeEdit* TimePicker;
    QLabel* DateLabel;
    QLabel* TimeLabel;

    // Shows the pickers of the kind, preset from value, with the caption naming them.
    void Preset(const QDateTime& value, int kind);
    // The value chosen for the kind (value itself for a kind without pickers of its own).
    QDateTime Result(const QDateTime& value, int kind) const;

protected:
    QVariantMap ModalValues() const override;
    void TakeModalValues(const QVariantMap& values) override;
};

// On OK value becomes what was picked and the result is true; Cancel leaves it alone.
// A time of day alone stands on the day the date-time numbers count from.
bool EditDateTime(QDateTime& value, int kind);

// Puts the picker behind the date and time buttons of the data grid.
void InstallDateTimePicker();
