#pragma once
#include <QDate>
#include <QWidget>

class QLabel;
class QToolButton;

// A month calendar whose selection is a range of days, from a start date to an end
// date: a click selects one day, a drag from one day to another the days between,
// also into the grey days of the neighbouring months shown around the month. Week
// numbers stand on the left; the current day is not marked. Once the mouse button is
// released, Clicked reports the selection together with the keys held then.
class TMonthCalendar : public QWidget {
    Q_OBJECT
public:
    explicit TMonthCalendar(QWidget* parent = nullptr);

    QDate StartDate() const { return FStart; }
    QDate EndDate() const { return FEnd; }
    // Selects the days from start to end and shows the month of start.
    void SetSelection(const QDate& start, const QDate& end);
    // The first day of the month shown.
    QDate ShownMonth() const { return FMonth; }
    void ShowMonth(const QDate& day);
    // Where a day of the grid shown is drawn; empty when it is not in the grid.
    QRect DayRect(const QDate& day) const;
    // The day drawn at a point; invalid outside the days of the grid.
    QDate DayAt(const QPoint& point) const;

    QSize sizeHint() const override;

Q_SIGNALS:
    void Clicked(Qt::KeyboardModifiers modifiers);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QDate FirstShownDay() const;
    QRect GridRect() const;
    QRect CellRect(int row, int column) const;
    void SelectFromAnchor(const QDate& day);

    QWidget* FHeader;
    QLabel* FTitle;
    QDate FMonth;
    QDate FStart;
    QDate FEnd;
    QDate FAnchor;  // the day a drag started on; invalid while no button is held
};
