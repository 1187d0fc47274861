#pragma once
#include "desktop/shell/Dialog.h"

class QFrame;
class QLineEdit;
class TMonthCalendar;

// The multi-day picker: any set of days of one month, picked on a month calendar and
// shown as a month-days text (MonthDaysText.h). A plain click or drag replaces the
// choice by the days clicked; Ctrl with a click adds or removes days. The calendar
// opens on the dialog service's remembered date and leaves its start date there.
class TFmDateSelector : public TFmDialog {
    Q_OBJECT
public:
    explicit TFmDateSelector(QWidget* parent = nullptr);
    ~TFmDateSelector() override;

    QFrame* Bevel2;
    TMonthCalendar* MonthCalendar1;
    QLineEdit* Edit1;

    // Shows the text unchanged and opens the calendar on the first date it names; a
    // text that makes no days of a month is refused with a warning (and kept).
    void SetDaysText(const QString& text);
    QString GetDaysText() const;

    Q_INVOKABLE void FormCreate();
    // The calendar's selection was made; ctrl: the Ctrl key was held.
    void MonthCalendar1Click(bool ctrl);

protected:
    QVariantMap ModalValues() const override;
    void TakeModalValues(const QVariantMap& values) override;
};

// The picker over text: on OK text becomes the days chosen and the result is true;
// otherwise text is left alone.
bool SelectMonthDays(QString& text);
