/*
 * Shows a small modal dialog with a date picker, a time picker or both, and combines them into one
 * date-time. EditDateTime runs Preset, shows the dialog and asks for Result on OK. It passes the
 * same kind to both, because the dialog does not store it. InstallDateTimePicker hands
 * EditDateTime to SetDateTimePicker as the function to call.
 */
#include "desktop/forms/pickers/DateTimeSelector.h"
#include "desktop/dataviews/gridframe/DateTimePicking.h"
#include "desktop/common/ui/ListHelpers.h"
#include "ui_DateTimeSelector.h"

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QTimeEdit>
#include <memory>

namespace {
// The day a time of day without a date stands on: day 0 of the date-time numbers.
const QDate NoDate(1899, 12, 30);
}

TFmDateTimeSelector::TFmDateTimeSelector(QWidget* parent) : TFmDialog(parent)
{
    setObjectName(QStringLiteral("FmDateTimeSelector"));
    setWindowTitle(QStringLiteral("选择"));
    Ui::TFmDateTimeSelector ui;
    ui.setupUi(ClientArea());
    DatePicker = ui.DatePicker;
    TimePicker = ui.TimePicker;
    DateLabel = ui.DateLabel;
    TimeLabel = ui.TimeLabel;
    const QDateTime now = QDateTime::currentDateTime();
    // Both pickers start at the present moment. One that Preset does not write keeps that value,
    // even while hidden.
    DatePicker->setDate(now.date());
    TimePicker->setTime(now.time());
    RunCreateHandler();
}

void TFmDateTimeSelector::Preset(const QDateTime& value, int kind)
{
    // Visibility is decided by exclusion but presetting by naming the kinds, so the two differ for
    // an unknown kind. Kind 7 shows both pickers, presets neither, gets a title without label
    // texts, and Result returns the value it was given.
    const bool date = kind != dkTime;
    const bool time = kind != dkDate;
    DateLabel->setVisible(date);
    DatePicker->setVisible(date);
    TimeLabel->setVisible(time);
    TimePicker->setVisible(time);
    if (kind == dkDate || kind == dkDateTime)
        DatePicker->setDate(value.date());
    if (kind == dkTime || kind == dkDateTime)
        TimePicker->setTime(value.time());
    QString caption;
    if (kind == dkDate || kind == dkDateTime)
        caption += StripAccelerator(DateLabel->text());
    if (kind == dkTime || kind == dkDateTime)
        caption += StripAccelerator(TimeLabel->text());
    setWindowTitle(caption + QStringLiteral("选择"));
    // Hidden pickers leave the layout, so the dialog is fitted again to what is still shown.
    adjustSize();
}

QDateTime TFmDateTimeSelector::Result(const QDateTime& value, int kind) const
{
    switch (kind) {
    // The time of the original value is dropped: a value of 14:30 comes back as 00:00 of the
    // picked day.
    case dkDate: return QDateTime(DatePicker->date(), QTime(0, 0));
    // 14:30 comes back as 1899-12-30 14:30, whatever day the original value had.
    case dkTime: return QDateTime(NoDate, TimePicker->time());
    case dkDateTime: return QDateTime(DatePicker->date(), TimePicker->time());
    default: return value;
    }
}

QVariantMap TFmDateTimeSelector::ModalValues() const
{
    // Both values are handed out whatever the kind, so one of them may come from a hidden picker.
    return {{QStringLiteral("Date"), DatePicker->date()}, {QStringLiteral("Time"), TimePicker->time()}};
}

void TFmDateTimeSelector::TakeModalValues(const QVariantMap& values)
{
    // A missing key leaves its picker as it is, so a partial map is allowed.
    if (values.contains(QStringLiteral("Date")))
        DatePicker->setDate(values.value(QStringLiteral("Date")).toDate());
    if (values.contains(QStringLiteral("Time")))
        TimePicker->setTime(values.value(QStringLiteral("Time")).toTime());
}

bool EditDateTime(QDateTime& value, int kind)
{
    auto dialog = std::make_unique<TFmDateTimeSelector>(QApplication::activeWindow());
    dialog->Preset(value, kind);
    if (dialog->ShowModal() != QDialog::Accepted)
        return false;
    value = dialog->Result(value, kind);
    return true;
}

void InstallDateTimePicker()
{
    SetDateTimePicker(EditDateTime);
}
