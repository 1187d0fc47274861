/*
 * Lets the user collect time conditions on two tab pages, one for lists of dates, hours, minutes
 * and seconds, the other for ranges. AddItems validates the page's inputs, expands them by the
 * period kind and appends text rows to its list; SetResultString passes only those rows to
 * TTimeConditionBuilder. FParts says which parts are shown, and FColumnTags which part each column
 * of the first list carries. A page that is not allowed is deleted for good, so its widgets'
 * pointers may be null. GetStatus and SetStatus save and restore inputs and rows as one string.
 */
#include "desktop/forms/timeframe/TimeSelector.h"
#include "desktop/forms/definedform/HandlerEntry.h"
#include "desktop/forms/frames/CaptionedFrame.h"
#include "desktop/forms/pickers/DateSelector.h"
#include "core/forms/timecond/ComparedParts.h"
#include "core/forms/timecond/TimeConditionBuilder.h"
#include "core/forms/timecond/TimeItemEntry.h"
#include "core/forms/timecond/TimeValueText.h"
#include "desktop/common/ui/ListChoice.h"
#include "desktop/common/ui/ListHelpers.h"
#include "desktop/common/ui/ListView.h"
#include "desktop/common/ui/MsgBox.h"
#include "platform/base/DateTimeText.h"
#include "platform/base/Exception.h"
#include "desktop/shell/ImageList.h"
#include "desktop/shell/Main.h"
#include "desktop/shell/dialogset/DialogSet.h"
#include "ui_TimeSelector.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>

namespace {

// Pixel layout shared by both pages: inputs are 20 high and start 21 apart, which leaves one pixel
// between them.
constexpr int RowTop = 1;
constexpr int RowStep = 21;
constexpr int RowHeight = 20;
constexpr int ButtonWidth = 20;

// GetStatus writes the list rows with these and SetStatus splits on them, so changing either makes
// previously kept states unreadable.
const QString RowSeparator = QStringLiteral("\n");
const QString ColumnSeparator = QStringLiteral("\r");

// The widest of the labels' texts, so that the inputs beside them line up.
int LabelColumnWidth(std::initializer_list<QLabel*> labels)
{
    int width = 0;
    // The accelerator mark is taken out before measuring, since it is not drawn as a character of
    // its own.
    for (QLabel* label : labels)
        width = qMax(width, label->fontMetrics().horizontalAdvance(label->text().remove(QLatin1Char('&'))));
    return width + 4;
}

void SetupList(TListView* list)
{
    list->header()->setSectionsClickable(false);
    list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    list->header()->setStretchLastSection(true);
}

// The time with the fields of hidden parts set to 0.
QTime KeepShownFields(const QTime& time, const TTimeParts& parts)
{
    // With only the hour shown, 14:35:20 becomes 14:00:00. Milliseconds are dropped in every case.
    return QTime(parts.Hour ? time.hour() : 0, parts.Minute ? time.minute() : 0, parts.Second ? time.second() : 0);
}

// A remembered edit text never carries the separators of the state text.
QString StatusPiece(QString text)
{
    for (QChar c : {QLatin1Char('|'), QLatin1Char('\t'), QLatin1Char('\r'), QLatin1Char('\n')})
        text.remove(c);
    return text;
}

} // namespace

TFmTimeSelector::TFmTimeSelector(QWidget* parent)
    : TFrame(parent), ui(new Ui::TFmTimeSelector)
{
    ui->setupUi(this);
    TCaptionedFrame::UseFrameFont(this);
    GroupBox1 = ui->GroupBox1;
    PageControl1 = ui->PageControl1;
    AddBtn = ui->AddBtn;
    DeleteBtn = ui->DeleteBtn;
    TabSheet1 = ui->TabSheet1;
    TabSheet2 = ui->TabSheet2;
    DateLabel = ui->DateLabel;
    HourLabel = ui->HourLabel;
    MinLabel = ui->MinLabel;
    SecLabel = ui->SecLabel;
    FromLabel = ui->FromLabel;
    ToLabel = ui->ToLabel;
    DateEdit = ui->DateEdit;
    HourEdit = ui->HourEdit;
    MinEdit = ui->MinEdit;
    SecEdit = ui->SecEdit;
    DateBtn = ui->DateBtn;
    HourBtn = ui->HourBtn;
    MinBtn = ui->MinBtn;
    SecBtn = ui->SecBtn;
    ListView1 = ui->ListView1;
    ListView2 = ui->ListView2;
    FromDatePicker = ui->FromDatePicker;
    ToDatePicker = ui->ToDatePicker;
    FromTimePicker = ui->FromTimePicker;
    ToTimePicker = ui->ToTimePicker;
    SetupList(ListView1);
    SetupList(ListView2);
    PageControl1->setCurrentWidget(TabSheet1);

    // Both ends start at the same moment, the remembered one or, without a dialog set, the current
    // one. The time is rebuilt from hour, minute and second so that no milliseconds stay behind in
    // the pickers.
    const QDateTime remembered = DialogSet ? DialogSet->LastDate : QDateTime::currentDateTime();
    for (QDateEdit* picker : {FromDatePicker.data(), ToDatePicker.data()})
        picker->setDate(remembered.date());
    for (QTimeEdit* picker : {FromTimePicker.data(), ToTimePicker.data()})
        picker->setTime(QTime(remembered.time().hour(), remembered.time().minute(), remembered.time().second()));

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    const auto addEntry = [this](const QString& name, const QString& text, TPeriodKind kind) {
        QAction* action = PopupMenu1->addAction(ImageList1Icon(73), text);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, [this, kind] { HandlerEntry([&] { AddItems(kind, true); }); });
        return action;
    };
    DayMenu = addEntry(QStringLiteral("DayMenu"), QStringLiteral("按天增加(&D)"), pkDay);
    WeekMenu = addEntry(QStringLiteral("WeekMenu"), QStringLiteral("按周增加(&W)"), pkWeek);
    MonthMenu = addEntry(QStringLiteral("MonthMenu"), QStringLiteral("按月增加(&M)"), pkMonth);
    YearMenu = addEntry(QStringLiteral("YearMenu"), QStringLiteral("按年增加(&Y)"), pkYear);
    PopupMenu1->addSeparator()->setObjectName(QStringLiteral("N1"));
    if (FmMain) {
        for (const char* name : {"EditSelectAllMethod", "EditCopyAllMethod"}) {
            if (QAction* action = FmMain->Action(QString::fromLatin1(name)))
                PopupMenu1->addAction(action);
        }
    }
    R1 = PopupMenu1->addAction(QStringLiteral("删除(&R)"));
    R1->setObjectName(QStringLiteral("R1"));
    R1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    R1->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // The shortcut works while the focus is on a widget holding the action or on one of its
    // children. Adding the action to the frame makes Ctrl+Delete work from the lists and edits,
    // not just in the menu.
    addAction(R1);
    connect(R1, &QAction::triggered, this, [this] { HandlerEntry([this] { DeleteBtnClick(); }); });

    const auto onClick = [this](QPushButton* button, void (TFmTimeSelector::*handler)()) {
        connect(button, &QPushButton::clicked, this, [this, handler] { HandlerEntry([&] { (this->*handler)(); }); });
    };
    onClick(DateBtn, &TFmTimeSelector::DateBtnClick);
    onClick(HourBtn, &TFmTimeSelector::HourBtnClick);
    onClick(MinBtn, &TFmTimeSelector::MinBtnClick);
    onClick(SecBtn, &TFmTimeSelector::SecBtnClick);
    onClick(AddBtn, &TFmTimeSelector::AddBtnClick);
    onClick(DeleteBtn, &TFmTimeSelector::DeleteBtnClick);
    for (TListView* list : {ListView1.data(), ListView2.data()}) {
        list->installEventFilter(this);
        connect(list, &QWidget::customContextMenuRequested, this, [this, list](const QPoint& at) {
            HandlerEntry([&] {
                PopupMenu1Popup();
                PopupMenu1->exec(list->viewport()->mapToGlobal(at));
            });
        });
    }
    // The pages' contents are positioned by hand, so each page's resize events must reach
    // eventFilter to keep the widgets fitted.
    TabSheet1->installEventFilter(this);
    TabSheet2->installEventFilter(this);
    resize(270, 250);
}

TFmTimeSelector::~TFmTimeSelector()
{
    delete ui;
}

bool TFmTimeSelector::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize) {
        if (watched == TabSheet1)
            CompactDiscretePage();
        else if (watched == TabSheet2)
            CompactContinuousPage();
    } else if (event->type() == QEvent::KeyPress && (watched == ListView1 || watched == ListView2)) {
        // Only the bare Delete key is taken here and consumed. Ctrl+Delete has a modifier and is
        // left to the R1 action's shortcut.
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
            HandlerEntry([this] { DeleteBtnClick(); });
            return true;
        }
    }
    return TFrame::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------
// Configuration

void TFmTimeSelector::SetDateVisible(bool value)
{
    if (value == FParts.Date)
        return;
    FParts.Date = value;
    for (QWidget* w : {(QWidget*)DateLabel, (QWidget*)DateEdit, (QWidget*)DateBtn, (QWidget*)FromDatePicker,
                       (QWidget*)ToDatePicker}) {
        if (w)
            w->setVisible(value);
    }
    // Hiding the date also drops its column, with the texts the rows hold in it. The early return
    // above keeps this from running again for an unchanged setting.
    if (!value)
        DeleteListColumn(0);
    CompactDiscretePage();
    CompactContinuousPage();
}

// Shared by the three time parts: `part` picks the flag in FParts, and `tag` is the part's number
// in FColumnTags (1 hour, 2 minute, 3 second; 0 is the date). The flag has to change before
// UpdateTimePickers, which reads FParts. The widgets are tested because they are gone once their
// page has been removed.
void TFmTimeSelector::ShowTimePart(bool TTimeParts::*part, bool value, QLabel* label, QLineEdit* edit,
                                   QPushButton* button, int tag)
{
    if (value == FParts.*part)
        return;
    FParts.*part = value;
    for (QWidget* w : {(QWidget*)label, (QWidget*)edit, (QWidget*)button}) {
        if (w)
            w->setVisible(value);
    }
    UpdateTimePickers();
    if (!value)
        DeleteListColumn(tag);
    CompactDiscretePage();
    CompactContinuousPage();
}

void TFmTimeSelector::SetHourVisible(bool value)
{
    ShowTimePart(&TTimeParts::Hour, value, HourLabel, HourEdit, HourBtn, 1);
}

void TFmTimeSelector::SetMinuteVisible(bool value)
{
    ShowTimePart(&TTimeParts::Minute, value, MinLabel, MinEdit, MinBtn, 2);
}

void TFmTimeSelector::SetSecondVisible(bool value)
{
    ShowTimePart(&TTimeParts::Second, value, SecLabel, SecEdit, SecBtn, 3);
}

// With hour and minute shown, the format is "H:mm" and 14:35:20 becomes 14:35:00. The cleared
// field is lost, so showing seconds again starts from 0. With no time part left the pickers are
// hidden and keep their last format, because an empty one is not set.
void TFmTimeSelector::UpdateTimePickers()
{
    // The pickers show (and let the user change) only the fields of shown parts;
    // the others stay 0.
    QStringList fields;
    if (FParts.Hour)
        fields << QStringLiteral("H");
    if (FParts.Minute)
        fields << QStringLiteral("mm");
    if (FParts.Second)
        fields << QStringLiteral("ss");
    for (QTimeEdit* picker : {FromTimePicker.data(), ToTimePicker.data()}) {
        if (!picker)
            continue;
        picker->setVisible(FParts.AnyTime());
        picker->setTime(KeepShownFields(picker->time(), FParts));
        if (!fields.isEmpty())
            picker->setDisplayFormat(fields.join(QLatin1Char(':')));
    }
}

// Works one way: false deletes the page, and true does nothing, so it cannot bring a removed page
// back.
void TFmTimeSelector::SetContinuousAllowed(bool value)
{
    if (!value)
        RemovePage(TabSheet2);
}

void TFmTimeSelector::SetDiscreteAllowed(bool value)
{
    if (!value)
        RemovePage(TabSheet1);
}

// Deleting the page also takes it out of the tab control and resets the guarded pointer, which the
// rest of the class tests to see whether the page exists. A second call deletes null and is
// harmless. Once no page remains there is nothing to add to or delete from, hence the disabled
// buttons.
void TFmTimeSelector::RemovePage(QPointer<QWidget>& page)
{
    delete page.data();
    if (PageControl1->count() == 0) {
        AddBtn->setEnabled(false);
        DeleteBtn->setEnabled(false);
    }
}

void TFmTimeSelector::SetRoundContinuous(bool value)
{
    if (!value)
        return;
    // Cuts the present times down to the full hour, 14:35 to 14:00. It happens once, at this call,
    // and does not limit what is entered afterwards.
    for (QTimeEdit* picker : {FromTimePicker.data(), ToTimePicker.data()}) {
        if (picker)
            picker->setTime(QTime(picker->time().hour(), 0));
    }
}

// Keeps FColumnTags, the headers and the row texts in step. With tags 0, 1, 2, 3, deleting tag 1
// removes column 1: the tags become 0, 2, 3, and in each row the texts of columns 2 and 3 move to
// 1 and 2. A tag that is already gone, or a removed list, makes the call do nothing.
void TFmTimeSelector::DeleteListColumn(int tag)
{
    const qsizetype column = FColumnTags.indexOf(tag);
    if (column < 0 || !ListView1)
        return;
    FColumnTags.removeAt(column);
    const int count = ListView1->columnCount();
    // The headers are gathered before the column count shrinks, because the removed column may lie
    // in the middle while shrinking cuts columns off the end.
    QStringList headers;
    for (int c = 0; c < count; ++c) {
        if (c != column)
            headers << ListView1->headerItem()->text(c);
    }
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = ListView1->topLevelItem(i);
        for (int c = int(column); c + 1 < count; ++c)
            row->setText(c, row->text(c + 1));
    }
    ListView1->setColumnCount(count - 1);
    ListView1->setHeaderLabels(headers);
}

// Stacks the shown parts from the top and gives the list the remaining height. With two parts
// shown they sit at 1 and 22, and the list starts at 45. Hidden rows take no space, so this must
// run after each change of a part's visibility.
void TFmTimeSelector::CompactDiscretePage()
{
    if (!TabSheet1)
        return;
    const int width = TabSheet1->width();
    const int labelWidth = LabelColumnWidth({DateLabel, HourLabel, MinLabel, SecLabel});
    const int inputLeft = labelWidth + 6;
    int top = RowTop;
    const struct {
        QLabel* Label;
        QLineEdit* Edit;
        QPushButton* Button;
    } rows[] = {{DateLabel, DateEdit, DateBtn}, {HourLabel, HourEdit, HourBtn}, {MinLabel, MinEdit, MinBtn},
                {SecLabel, SecEdit, SecBtn}};
    for (const auto& row : rows) {
        // isHidden tells whether the edit itself was hidden. isVisible would also be false while
        // the page is not the current tab or the frame is not on screen yet, and the row would
        // then be skipped wrongly.
        if (row.Edit->isHidden())
            continue;
        row.Label->setGeometry(4, top, labelWidth, RowHeight);
        // The edit ends 25 pixels before the page's right edge and the button starts 22 before it,
        // leaving a gap of 3. The lower bound of 10 keeps the width positive on a very narrow
        // page.
        row.Edit->setGeometry(inputLeft, top, qMax(10, width - inputLeft - ButtonWidth - 5), RowHeight);
        row.Button->setGeometry(width - ButtonWidth - 2, top, ButtonWidth, RowHeight);
        top += RowStep;
    }
    ListView1->setGeometry(2, top + 2, qMax(10, width - 4), qMax(10, TabSheet1->height() - top - 4));
}

// The date and time pickers of one end stack under a single label, placed beside the first one
// shown. With both shown, the start takes 1 and 22, the end 43 and 64, and the list begins at 87.
void TFmTimeSelector::CompactContinuousPage()
{
    if (!TabSheet2)
        return;
    const int width = TabSheet2->width();
    const int labelWidth = LabelColumnWidth({FromLabel, ToLabel});
    const int inputLeft = labelWidth + 6;
    int top = RowTop;
    const auto place = [&](QLabel* label, std::initializer_list<QWidget*> pickers) {
        bool first = true;
        for (QWidget* picker : pickers) {
            if (picker->isHidden())
                continue;
            if (first)
                label->setGeometry(4, top, labelWidth, RowHeight);
            first = false;
            picker->setGeometry(inputLeft, top, qMax(10, width - inputLeft - 2), RowHeight);
            top += RowStep;
        }
        // An end without a shown picker loses its label too. ValidateInput relies on this: it
        // refuses continuous input when these labels are hidden.
        label->setVisible(!first);
    };
    place(FromLabel, {FromDatePicker, FromTimePicker});
    place(ToLabel, {ToDatePicker, ToTimePicker});
    ListView2->setGeometry(2, top + 2, qMax(10, width - 4), qMax(10, TabSheet2->height() - top - 4));
}

// ---------------------------------------------------------------------------------
// Parts and pages

bool TFmTimeSelector::PartShown(const QWidget* edit, const QWidget* picker) const
{
    // The edits belong to the discrete page, so they may be asked only while that page exists;
    // otherwise the picker answers. Hour, minute and second share one picker, so without the
    // discrete page these three are reported as shown or hidden together.
    if (TabSheet1)
        return !edit->isHidden();
    if (TabSheet2)
        return !picker->isHidden();
    return false;
}

bool TFmTimeSelector::GetDateVisible() const
{
    return PartShown(DateEdit, FromDatePicker);
}

bool TFmTimeSelector::GetHourVisible() const
{
    return PartShown(HourEdit, FromTimePicker);
}

bool TFmTimeSelector::GetMinuteVisible() const
{
    return PartShown(MinEdit, FromTimePicker);
}

bool TFmTimeSelector::GetSecondVisible() const
{
    return PartShown(SecEdit, FromTimePicker);
}

// SetStatus compares this text with the one in a kept state, reading it as four characters.
QString TFmTimeSelector::GetPartFlags() const
{
    return TTimeParts{GetDateVisible(), GetHourVisible(), GetMinuteVisible(), GetSecondVisible()}.Flags();
}

// The page pointer has to be tested as well: once both pages are removed, the current widget and
// TabSheet1 are both null and would compare as equal.
bool TFmTimeSelector::DiscreteActive() const
{
    return TabSheet1 && PageControl1->currentWidget() == TabSheet1;
}

bool TFmTimeSelector::ContinuousActive() const
{
    return TabSheet2 && PageControl1->currentWidget() == TabSheet2;
}

TListView* TFmTimeSelector::ActiveList() const
{
    if (DiscreteActive())
        return ListView1;
    if (ContinuousActive())
        return ListView2;
    return nullptr;
}

QString TFmTimeSelector::FrameCaption() const
{
    return GroupBox1->title().isEmpty() ? QStringLiteral("日期时间") : GroupBox1->title();
}

// ---------------------------------------------------------------------------------
// Items

TDiscreteTimeItem TFmTimeSelector::CurrentDiscreteItem() const
{
    // Hidden parts give empty texts, just as RowItem leaves parts without a column empty. The
    // duplicate check in ValidateDiscrete compares the two results, so they must agree on this.
    const auto shown = [](QLineEdit* edit) { return edit->isHidden() ? QString() : edit->text(); };
    return {shown(DateEdit), shown(HourEdit), shown(MinEdit), shown(SecEdit)};
}

TTimeRange TFmTimeSelector::CurrentRange() const
{
    // A hidden date is replaced by the same fixed date at both ends, so comparing the ends then
    // depends on the time alone.
    const auto value = [this](QDateEdit* date, QTimeEdit* time) {
        return QDateTime(FParts.Date ? date->date() : ZeroDate(), KeepShownFields(time->time(), FParts));
    };
    return {value(FromDatePicker, FromTimePicker), value(ToDatePicker, ToTimePicker)};
}

// Range rows keep no values besides this text. The duplicate check compares it, and
// SetResultString turns it back into a date-time, so its format must stay readable for
// StrToDateTime.
QString TFmTimeSelector::RangeText(const QDateTime& value) const
{
    return RangeEndText(value, !FromDatePicker->isHidden(), !FromTimePicker->isHidden());
}

// Goes through FColumnTags because column numbers shift when a part is hidden. With tags 0, 2, 3,
// column 1 holds the minutes, and Hours stays empty.
TDiscreteTimeItem TFmTimeSelector::RowItem(const QTreeWidgetItem* row) const
{
    TDiscreteTimeItem item;
    QString* texts[] = {&item.Date, &item.Hours, &item.Minutes, &item.Seconds};
    for (int c = 0; c < FColumnTags.size(); ++c)
        *texts[FColumnTags.at(c)] = row->text(c);
    return item;
}

void TFmTimeSelector::AppendDiscreteRow(const TDiscreteTimeItem& item)
{
    const QString texts[] = {item.Date, item.Hours, item.Minutes, item.Seconds};
    auto* row = new QTreeWidgetItem(ListView1);
    for (int c = 0; c < FColumnTags.size(); ++c)
        row->setText(c, texts[FColumnTags.at(c)]);
}

void TFmTimeSelector::AppendRangeRow(const TTimeRange& range)
{
    auto* row = new QTreeWidgetItem(ListView2);
    row->setText(0, RangeText(range.From));
    row->setText(1, RangeText(range.To));
}

// The base from which the expansion by period starts. It is left at its default without a date;
// otherwise it comes from the date edit or from the start date, depending on the page.
TPeriodBase TFmTimeSelector::GetPeriodBase() const
{
    if (!GetDateVisible())
        return {};
    if (DiscreteActive())
        return DiscretePeriodBase(DateEdit->text());
    return RangePeriodBase(FromDatePicker->date());
}

// Validation has to come first, since it may rewrite the edits (spaces removed, dates normalized)
// that the base and the item are read from. It also fails when neither page is active, so past
// this point a page that is not discrete is the continuous one.
void TFmTimeSelector::AddItems(TPeriodKind kind, bool showMessages)
{
    if (!ValidateInput(kind, showMessages))
        return;
    const TPeriodBase base = GetPeriodBase();
    if (!DiscreteActive()) {
        // One input can give several rows, all of them appended here. Only the single kind has
        // been checked against the rows already in the list.
        for (const TTimeRange& range :
             ExpandRange(kind, CurrentRange(), base, !FromDatePicker->isHidden(), !FromTimePicker->isHidden()))
            AppendRangeRow(range);
    } else if (ListView1->columnCount() > 0) {
        for (const TDiscreteTimeItem& item : ExpandDiscreteItem(kind, CurrentDiscreteItem(), base))
            AppendDiscreteRow(item);
    }
}

// Fails without a message when no page is active or the continuous page shows no picker, as there
// is no input to take then.
bool TFmTimeSelector::ValidateInput(TPeriodKind kind, bool showMessages)
{
    if (DiscreteActive())
        return ValidateDiscrete(kind, showMessages);
    if (ContinuousActive() && !FromLabel->isHidden() && !ToLabel->isHidden())
        return ValidateContinuous(kind, showMessages);
    return false;
}

// Returns false in every case, so a check can report its message and fail in one return statement.
bool TFmTimeSelector::Reject(const QString& message, bool showMessages)
{
    if (showMessages)
        ShowMsgBox(message, mbWarning);
    return false;
}

// The focus moves only when messages are wanted; the silent attempt made by GetCheckValidString
// leaves it where the user has it.
bool TFmTimeSelector::RejectMissing(QLineEdit* edit, QLabel* label, bool showMessages)
{
    if (showMessages)
        edit->setFocus();
    return Reject(TCaptionedFrame::MissingInputMessage(label->text()), showMessages);
}

bool TFmTimeSelector::RejectRow(TListView* list, QTreeWidgetItem* row, bool showMessages)
{
    // The item that is there already is the one the user is shown.
    list->clearSelection();
    list->setCurrentItem(row);
    list->scrollToItem(row);
    return Reject(QStringLiteral("名称 [%1] 不能重复.").arg(FrameCaption()), showMessages);
}

namespace {

// The fault's start and length select the offending entry in the edit. They refer to the text as
// it was checked, so the edit must not change between the check and this call.
bool RejectItem(QLineEdit* edit, QLabel* label, const TListFault& fault, bool showMessages)
{
    if (showMessages)
        edit->setFocus();
    edit->setSelection(fault.Start, fault.Length);
    if (showMessages)
        ShowMsgBox(QStringLiteral("%1 [%2] 无效.").arg(StripAccelerator(label->text()), fault.Item), mbWarning);
    return false;
}

} // namespace

// A hidden part passes, because its text plays no role in the item. A shown one must not be empty
// and is checked against `highest`, which is 23 for hours and 59 for minutes and seconds.
bool TFmTimeSelector::CheckNumberEdit(QLineEdit* edit, QLabel* label, int highest, bool showMessages)
{
    if (edit->isHidden())
        return true;
    if (edit->text().isEmpty())
        return RejectMissing(edit, label, showMessages);
    if (const auto fault = CheckNumberList(edit->text(), highest))
        return RejectItem(edit, label, *fault, showMessages);
    return true;
}

bool TFmTimeSelector::ValidateDiscrete(TPeriodKind kind, bool showMessages)
{
    // "1, 2" becomes "1,2" before anything else looks at it, so the checks, the duplicate
    // comparison and the new row all work on the same text. Edits without spaces are left alone,
    // since setting the text would move the cursor.
    for (QLineEdit* edit : {DateEdit.data(), HourEdit.data(), MinEdit.data(), SecEdit.data()}) {
        if (edit->text().contains(QLatin1Char(' ')))
            edit->setText(QString(edit->text()).remove(QLatin1Char(' ')));
    }
    if (!DateEdit->isHidden()) {
        if (DateEdit->text().isEmpty())
            return RejectMissing(DateEdit, DateLabel, showMessages);
        // The normalized text goes into the edit before the check, so that the positions of a
        // fault match what the edit shows. When there is no normalized form, the user's text stays
        // and is checked as it is.
        if (const auto normal = NormalizeDayText(DateEdit->text(), Today()))
            DateEdit->setText(*normal);
        if (const auto fault = CheckDayList(DateEdit->text()))
            return RejectItem(DateEdit, DateLabel, *fault, showMessages);
    }
    if (!CheckNumberEdit(HourEdit, HourLabel, 23, showMessages) || !CheckNumberEdit(MinEdit, MinLabel, 59, showMessages)
        || !CheckNumberEdit(SecEdit, SecLabel, 59, showMessages))
        return false;
    // Only a single item is compared with the list; rows made by day, week, month or year are
    // added without this comparison.
    if (kind == pkSingle) {
        const TDiscreteTimeItem current = CurrentDiscreteItem();
        for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
            if (RowItem(ListView1->topLevelItem(i)) == current)
                return RejectRow(ListView1, ListView1->topLevelItem(i), showMessages);
        }
    }
    return true;
}

// Which check applies depends on the shown pickers, and equal ends pass each of them. With the
// time alone, 22:00 to 06:00 is refused, while with dates the same times pass here if the end lies
// on a later day.
bool TFmTimeSelector::ValidateContinuous(TPeriodKind kind, bool showMessages)
{
    const TTimeRange range = CurrentRange();
    const bool dateShown = !FromDatePicker->isHidden();
    const bool timeShown = !FromTimePicker->isHidden();
    if (dateShown && timeShown && range.From > range.To)
        return Reject(QStringLiteral("起始日期时间不能大于结束日期时间."), showMessages);
    if (dateShown && !timeShown && range.From.date() > range.To.date())
        return Reject(QStringLiteral("起始日期不能大于结束日期."), showMessages);
    if (!dateShown && timeShown && range.From.time() > range.To.time())
        return Reject(QStringLiteral("起始时间不能大于结束时间."), showMessages);
    // Without an expression of the whole date-time the shown parts are compared in
    // order; a range that runs backwards in them could hold for no row.
    if (Settings.DateTimeExpression.isEmpty()) {
        const QList<TComparedPart> compared = ComparedParts(Settings, FParts);
        // Tests the same ranges that AddItems would append, not just the entered one. A single
        // backwards range refuses the whole input, so no part of a series is added.
        for (const TTimeRange& item : ExpandRange(kind, range, GetPeriodBase(), dateShown, timeShown)) {
            if (!RunsBackwards(compared, item.From, item.To))
                continue;
            QStringList names;
            for (const TComparedPart& part : compared)
                names << part.Name();
            return Reject(QStringLiteral("起始的%1不能大于结束的%1 ([%2] 至 [%3]).")
                              .arg(names.join(QStringLiteral("、")), RangeText(item.From), RangeText(item.To)),
                          showMessages);
        }
    }
    // Rows are compared by their texts, so two ranges count as the same when they look the same in
    // the list.
    if (kind == pkSingle) {
        const QString from = RangeText(range.From);
        const QString to = RangeText(range.To);
        for (int i = 0; i < ListView2->topLevelItemCount(); ++i) {
            QTreeWidgetItem* row = ListView2->topLevelItem(i);
            if (row->text(0) == from && row->text(1) == to)
                return RejectRow(ListView2, row, showMessages);
        }
    }
    return true;
}

void TFmTimeSelector::ChooseNumbers(QLineEdit* edit, int count, const QString& caption, int step)
{
    // Each entry carries its number (a text that is none counts as 0); what the edit
    // holds stays chosen even when the step does not offer it.
    TStringItems chosen;
    if (!edit->text().isEmpty()) {
        for (const QString& text : edit->text().split(QLatin1Char(',')))
            chosen.append({text, text.toInt()});
    }
    TStringItems available;
    // A step of 5 offers 0, 5 and so on up to 55 for a count of 60. Steps below 1 count as 1,
    // without which a step of 0 would never end the loop. Numbers already chosen are left out, so
    // no entry stands on both sides.
    for (int n = 0; n < count; n += qMax(step, 1)) {
        const QString text = QString::number(n);
        if (std::none_of(chosen.cbegin(), chosen.cend(), [&](const TStringItem& c) { return c.Text == text; }))
            available.append({text, n});
    }
    if (!ChooseListItems(available, chosen, caption, false))
        return;
    // Sorts by number rather than by text, so "30,5" with 10 added becomes "5,10,30"; as text, 10
    // would come before 5. Cancelling returns before this and leaves the edit unchanged.
    std::stable_sort(chosen.begin(), chosen.end(),
                     [](const TStringItem& a, const TStringItem& b) { return a.Object < b.Object; });
    QStringList texts;
    for (const TStringItem& item : std::as_const(chosen))
        texts << item.Text;
    edit->setText(texts.join(QLatin1Char(',')));
}

// ---------------------------------------------------------------------------------
// The user's commands

void TFmTimeSelector::DateBtnClick()
{
    QString text = DateEdit->text();
    if (SelectMonthDays(text))
        DateEdit->setText(text);
}

void TFmTimeSelector::HourBtnClick()
{
    ChooseNumbers(HourEdit, 24, StripAccelerator(HourLabel->text()), 1);
}

void TFmTimeSelector::MinBtnClick()
{
    // Only the minutes use a configured step; hours and seconds are offered one by one.
    ChooseNumbers(MinEdit, 60, StripAccelerator(MinLabel->text()), Settings.MinutePeriod);
}

void TFmTimeSelector::SecBtnClick()
{
    ChooseNumbers(SecEdit, 60, StripAccelerator(SecLabel->text()), 1);
}

void TFmTimeSelector::AddBtnClick()
{
    AddItems(pkSingle, true);
}

// Works on the list of the current page. Deleting an item also takes it out of its tree, and
// selectedItems returns a separate list, so the rows can be deleted while going through it. The
// first remaining row is then selected, so pressing Delete again continues from the top.
void TFmTimeSelector::DeleteBtnClick()
{
    TListView* list = ActiveList();
    if (!list)
        return;
    qDeleteAll(list->selectedItems());
    if (list->topLevelItemCount() > 0) {
        list->setCurrentItem(list->topLevelItem(0));
        list->topLevelItem(0)->setSelected(true);
    }
}

// Runs before each showing of the menu, since the parts may have changed since the last time.
// Adding by day needs the hour part; adding by week, month or year needs the date.
void TFmTimeSelector::PopupMenu1Popup()
{
    DayMenu->setVisible(GetHourVisible());
    for (QAction* entry : {WeekMenu, MonthMenu, YearMenu})
        entry->setVisible(GetDateVisible());
}

// ---------------------------------------------------------------------------------
// The input frame protocol

void TFmTimeSelector::SetCaptionMethod(const QString& caption)
{
    if (!caption.isEmpty())
        GroupBox1->setTitle(caption);
}

// An empty result means valid. With an empty list it first tries, without messages, to add the
// current input, so a user who filled in the fields but did not press the add button is not turned
// away. The check can therefore change the list, and because SetResultString reads rows only, it
// has to run before it. Without any page there is nothing to check and the result is empty.
QString TFmTimeSelector::GetCheckValidString()
{
    TListView* list = ActiveList();
    if (!list)
        return QString();
    if (list->topLevelItemCount() == 0)
        AddItems(pkSingle, false);
    if (list->topLevelItemCount() == 0)
        return TCaptionedFrame::MissingInputMessage(FrameCaption());
    return QString();
}

QWidget* TFmTimeSelector::GetFocusControl() const
{
    if (DiscreteActive())
        return ListView1;
    return ListView2;
}

// Only the rows of the current page are written; rows on the other page are ignored, and without a
// page nothing is written.
void TFmTimeSelector::SetResultString(TParamList& results, const QString& prefix) const
{
    if (!PageControl1->currentWidget())
        return;
    TTimeConditionBuilder builder(Settings, FParts, results, prefix);
    if (DiscreteActive()) {
        QList<TDiscreteTimeItem> items;
        for (int i = 0; i < ListView1->topLevelItemCount(); ++i)
            items << RowItem(ListView1->topLevelItem(i));
        builder.WriteDiscreteItems(items);
        return;
    }
    QList<TTimeRange> ranges;
    for (int i = 0; i < ListView2->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = ListView2->topLevelItem(i);
        ranges.append({StrToDateTime(row->text(0)), StrToDateTime(row->text(1))});
    }
    builder.WriteRangeItems(ranges);
}

// The layout is the page index, a bar, the part flags and two digits telling which pages exist,
// then the discrete page's pieces, a tab and the continuous page's pieces. Each page gives four
// inputs and its rows, divided by bars. The tab is written even when a page is missing. SetStatus
// reads by position, so both have to change together.
QString TFmTimeSelector::GetStatus() const
{
    QString status = QString::number(PageControl1->currentIndex()) + QLatin1Char('|') + GetPartFlags()
                     + (TabSheet1 ? QLatin1Char('1') : QLatin1Char('0')) + (TabSheet2 ? QLatin1Char('1') : QLatin1Char('0'));
    if (TabSheet1) {
        status += QStringList{StatusPiece(DateEdit->text()), StatusPiece(HourEdit->text()), StatusPiece(MinEdit->text()),
                              StatusPiece(SecEdit->text()), ListViewToText(ListView1, RowSeparator, ColumnSeparator)}
                      .join(QLatin1Char('|'));
    }
    status += QLatin1Char('\t');
    if (TabSheet2) {
        status += QStringList{DateToStr(FromDatePicker->date()), TimeToStr(FromTimePicker->time()),
                              DateToStr(ToDatePicker->date()), TimeToStr(ToTimePicker->time()),
                              ListViewToText(ListView2, RowSeparator, ColumnSeparator)}
                      .join(QLatin1Char('|'));
    }
    return status;
}

// The page comes back before the parts are compared, so it is restored even when the rest is
// dropped. A first piece that is no number throws, an empty status included, while an index
// outside the present pages is ignored.
void TFmTimeSelector::SetStatus(const QString& status)
{
    const qsizetype bar = status.indexOf(QLatin1Char('|'));
    const QString head = bar < 0 ? status : status.left(bar);
    bool ok = false;
    const int page = head.toInt(&ok);
    if (!ok)
        throw Exception(QStringLiteral("'%1' 不是有效的整数值.").arg(head));
    if (page >= 0 && page < PageControl1->count())
        PageControl1->setCurrentIndex(page);
    if (bar < 0)
        return;
    const QString rest = status.mid(bar + 1);
    // The parts have changed since the state was kept: only the page comes back.
    if (rest.left(4) != GetPartFlags())
        return;
    // The first tab divides the two pages, which is why StatusPiece removes tabs from the edits.
    // Six characters are skipped before the discrete pieces: four part flags and two page digits.
    const qsizetype tab = rest.indexOf(QLatin1Char('\t'));
    const QString discrete = tab < 0 ? rest.mid(6) : rest.mid(6, tab - 6);
    const QString continuous = tab < 0 ? QString() : rest.mid(tab + 1);
    // Four inputs, then the rows (what a shorter, damaged text lacks stays as it is).
    const auto piece = [](const QString& segment, int index) {
        // The fifth piece runs to the end of the segment, so a bar within the list's text does not
        // cut it short.
        return index < 4 ? segment.section(QLatin1Char('|'), index, index)
                         : segment.section(QLatin1Char('|'), index);
    };
    // Three bars make four pieces, and an empty segment still counts as one. That is why the
    // continuous segment is tested for being empty below, before its first piece goes to
    // StrToDate.
    const auto pieces = [](const QString& segment) { return int(segment.count(QLatin1Char('|'))) + 1; };
    if (rest.mid(4, 1) == QLatin1String("1") && TabSheet1) {
        QLineEdit* edits[] = {DateEdit, HourEdit, MinEdit, SecEdit};
        const int n = pieces(discrete);
        for (int i = 0; i < 4 && i < n; ++i)
            edits[i]->setText(piece(discrete, i));
        if (n >= 5)
            TextToListView(ListView1, piece(discrete, 4), RowSeparator, ColumnSeparator);
    }
    // Each value is set only if its piece exists, so a segment with two pieces restores the start
    // date and time and leaves the end and the rows unchanged.
    if (rest.mid(5, 1) == QLatin1String("1") && TabSheet2 && !continuous.isEmpty()) {
        const int n = pieces(continuous);
        if (n >= 1)
            FromDatePicker->setDate(StrToDate(piece(continuous, 0)));
        if (n >= 2)
            FromTimePicker->setTime(StrToTime(piece(continuous, 1)));
        if (n >= 3)
            ToDatePicker->setDate(StrToDate(piece(continuous, 2)));
        if (n >= 4)
            ToTimePicker->setTime(StrToTime(piece(continuous, 3)));
        if (n >= 5)
            TextToListView(ListView2, piece(continuous, 4), RowSeparator, ColumnSeparator);
    }
}
