#pragma once
#include "core/common/ParamList.h"
#include "core/forms/timecond/TimeConditionSettings.h"
#include "core/forms/timecond/TimeItems.h"
#include "core/forms/timecond/TimeParts.h"
#include "core/forms/timecond/TimePeriods.h"
#include "desktop/shell/Frame.h"

#include <QDate>
#include <QPointer>
#include <functional>

class QAction;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QTimeEdit;
class QTreeWidgetItem;
class TListView;
namespace Ui { class TFmTimeSelector; }

// The input frame of a 时间 control: a set of dates and times, entered on one of two
// pages. On the discrete page ("离散") an item is some days of one month with lists
// of hours, minutes and seconds; on the continuous page ("连续") an item is a range
// from a date and time to a date and time. The form's configuration hides parts and
// removes pages for the life of the frame. On OK the items of the active page become
// SQL conditions and typed begin/end parameters (TTimeConditionBuilder).
class TFmTimeSelector : public TFrame {
    Q_OBJECT
public:
    explicit TFmTimeSelector(QWidget* parent = nullptr);
    ~TFmTimeSelector() override;

    // The components; those of a removed page are null from then on.
    QGroupBox* GroupBox1;
    QTabWidget* PageControl1;
    QPushButton* AddBtn;
    QPushButton* DeleteBtn;
    QPointer<QWidget> TabSheet1, TabSheet2;
    QPointer<QLabel> DateLabel, HourLabel, MinLabel, SecLabel, FromLabel, ToLabel;
    QPointer<QLineEdit> DateEdit, HourEdit, MinEdit, SecEdit;
    QPointer<QPushButton> DateBtn, HourBtn, MinBtn, SecBtn;
    QPointer<TListView> ListView1, ListView2;
    QPointer<QDateEdit> FromDatePicker, ToDatePicker;
    QPointer<QTimeEdit> FromTimePicker, ToTimePicker;
    QMenu* PopupMenu1;
    QAction* DayMenu;
    QAction* WeekMenu;
    QAction* MonthMenu;
    QAction* YearMenu;
    QAction* R1;

    // The expressions, the minute step, the range kind and the result expressions,
    // set by the form's builder.
    TTimeConditionSettings Settings;
    // Today, for the year and month of typed dates.
    std::function<QDate()> Today = [] { return QDate::currentDate(); };

    // Configuration, once, by the form's builder.
    void SetDateVisible(bool value);
    void SetHourVisible(bool value);
    void SetMinuteVisible(bool value);
    void SetSecondVisible(bool value);
    void SetContinuousAllowed(bool value);
    void SetDiscreteAllowed(bool value);
    // Rounds both time pickers down to the hour.
    void SetRoundContinuous(bool value);

    bool GetDateVisible() const;
    bool GetHourVisible() const;
    bool GetMinuteVisible() const;
    bool GetSecondVisible() const;
    QString GetPartFlags() const;
    bool GetDiscreteAllowed() const { return !TabSheet1.isNull(); }
    bool GetContinuousAllowed() const { return !TabSheet2.isNull(); }

    // Item entry: the current input of the active page, tested, becomes the items of
    // the period; the warnings are shown only with showMessages.
    void AddItems(TPeriodKind kind, bool showMessages);
    bool ValidateInput(TPeriodKind kind, bool showMessages);
    TPeriodBase GetPeriodBase() const;
    // The numbers 0 .. count-1 in steps of step, offered in the list choice dialog
    // over the numbers the edit holds; on OK the edit holds the chosen ones ascending.
    void ChooseNumbers(QLineEdit* edit, int count, const QString& caption, int step);

    // The input frame protocol.
    void SetCaptionMethod(const QString& caption);
    QString GetCheckValidString();
    QWidget* GetFocusControl() const;
    void SetResultString(TParamList& results, const QString& prefix) const;
    QString GetStatus() const;
    void SetStatus(const QString& status);

    // The user's commands.
    void DateBtnClick();
    void HourBtnClick();
    void MinBtnClick();
    void SecBtnClick();
    void AddBtnClick();
    void DeleteBtnClick();
    void PopupMenu1Popup();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The part as the discrete page's edit shows it or, without that page, the
    // continuous page's picker.
    bool PartShown(const QWidget* edit, const QWidget* picker) const;
    bool DiscreteActive() const;
    bool ContinuousActive() const;
    TListView* ActiveList() const;
    QString FrameCaption() const;
    TTimeParts Parts() const { return FParts; }
    // The part's label, edit and button shown or hidden, the pickers following.
    void ShowTimePart(bool TTimeParts::*part, bool value, QLabel* label, QLineEdit* edit, QPushButton* button,
                      int tag);
    void UpdateTimePickers();
    void DeleteListColumn(int tag);
    // The shown rows of each page stacked from the top, the list below them.
    void CompactDiscretePage();
    void CompactContinuousPage();
    void RemovePage(QPointer<QWidget>& page);

    TDiscreteTimeItem CurrentDiscreteItem() const;
    TTimeRange CurrentRange() const;
    TDiscreteTimeItem RowItem(const QTreeWidgetItem* row) const;
    void AppendDiscreteRow(const TDiscreteTimeItem& item);
    void AppendRangeRow(const TTimeRange& range);
    QString RangeText(const QDateTime& value) const;
    bool ValidateDiscrete(TPeriodKind kind, bool showMessages);
    bool ValidateContinuous(TPeriodKind kind, bool showMessages);
    bool CheckNumberEdit(QLineEdit* edit, QLabel* label, int highest, bool showMessages);
    bool RejectMissing(QLineEdit* edit, QLabel* label, bool showMessages);
    bool RejectRow(TListView* list, QTreeWidgetItem* row, bool showMessages);
    bool Reject(const QString& message, bool showMessages);

    Ui::TFmTimeSelector* ui;
    TTimeParts FParts;
    // The part (0 date, 1 hour, 2 minute, 3 second) of each column of ListView1.
    QList<int> FColumnTags{0, 1, 2, 3};
};
