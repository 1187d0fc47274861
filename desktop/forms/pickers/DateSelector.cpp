/*
 * Runs a modal day picker in which the read-only text, not the calendar's highlight, holds the
 * choice. A finished click or drag reaches MonthCalendar1Click, which merges the selected range
 * into the text. SelectMonthDays sets the text, shows the dialog and reads the text back on OK.
 * The calendar's start date passes from one dialog to the next through the shared DialogSet.
 */
#include "desktop/forms/pickers/DateSelector.h"
#include "desktop/forms/pickers/MonthCalendar.h"
#include "core/forms/pickers/MonthDaysText.h"
#include "desktop/shell/dialogset/DialogSet.h"
#include "desktop/shell/Guarded.h"
#include "desktop/common/ui/MsgBox.h"
#include "ui_DateSelector.h"

#include <QApplication>
#include <QLineEdit>
#include <memory>

TFmDateSelector::TFmDateSelector(QWidget* parent) : TFmDialog(parent)
{
    setObjectName(QStringLiteral("FmDateSelector"));
    setWindowTitle(QStringLiteral("日期选择"));
    // The ui struct merely holds pointers to widgets owned by the client area, so it can go out of
    // scope once the members are copied.
    Ui::TFmDateSelector ui;
    ui.setupUi(ClientArea());
    Bevel2 = ui.Bevel2;
    MonthCalendar1 = ui.MonthCalendar1;
    Edit1 = ui.Edit1;
    // Read-only, in the colour of a button face: only the calendar writes it.
    Edit1->setBackgroundRole(QPalette::Button);
    QPalette face = Edit1->palette();
    face.setColor(QPalette::Base, face.color(QPalette::Button));
    Edit1->setPalette(face);
    connect(MonthCalendar1, &TMonthCalendar::Clicked, this,
            Guarded([this](Qt::KeyboardModifiers modifiers) { MonthCalendar1Click(modifiers & Qt::ControlModifier); }));
    // FormCreate uses MonthCalendar1, so the create handler runs after the members are set.
    RunCreateHandler();
}

TFmDateSelector::~TFmDateSelector()
{
    // Done here, the date is remembered after Cancel as well as OK. The calendar still exists, as
    // child widgets are deleted by the base class destructor after this body.
    if (DialogSet)
        DialogSet->LastDate = QDateTime(MonthCalendar1->StartDate(), QTime(0, 0));
}

void TFmDateSelector::FormCreate()
{
    const QDate remembered = DialogSet ? DialogSet->LastDate.date() : QDate::currentDate();
    MonthCalendar1->SetSelection(remembered, remembered);
}

void TFmDateSelector::SetDaysText(const QString& text)
{
    Edit1->setText(text);
    const QDate today = QDate::currentDate();
    if (!IsUsableDaysText(text, today)) {
        ShowMsgBox(QStringLiteral("日期 [%1] 无效,请在日历上重新选取.").arg(text), mbWarning);
        return;
    }
    // Moves the calendar alone: SetSelection emits no Clicked, so the text stays exactly as given.
    if (const auto first = MonthDaysPosition(text, today))
        MonthCalendar1->SetSelection(*first, *first);
}

QString TFmDateSelector::GetDaysText() const
{
    return Edit1->text();
}

void TFmDateSelector::MonthCalendar1Click(bool ctrl)
{
    const QDate start = MonthCalendar1->StartDate();
    const QDate end = MonthCalendar1->EndDate();
    // A drag from 30 March to 2 April is turned down here and the text keeps its former days. The
    // call below passes bare day numbers, which make sense only within one month.
    if (start.year() != end.year() || start.month() != end.month()) {
        ShowMsgBox(QStringLiteral("不能跨月选取日期,请分多次选取."), mbWarning);
        return;
    }
    Edit1->setText(ClickMonthDays(Edit1->text(), start, start.day(), end.day(), ctrl));
}

QVariantMap TFmDateSelector::ModalValues() const
{
    return {{QStringLiteral("Text"), Edit1->text()}, {QStringLiteral("Date"), MonthCalendar1->StartDate()}};
}

void TFmDateSelector::TakeModalValues(const QVariantMap& values)
{
    // Text alone is taken back; the Date that ModalValues also hands out is ignored.
    if (values.contains(QStringLiteral("Text")))
        Edit1->setText(values.value(QStringLiteral("Text")).toString());
}

bool SelectMonthDays(QString& text)
{
    auto dialog = std::make_unique<TFmDateSelector>(QApplication::activeWindow());
    dialog->SetDaysText(text);
    if (dialog->ShowModal() != QDialog::Accepted)
        return false;
    text = dialog->GetDaysText();
    return true;
}
