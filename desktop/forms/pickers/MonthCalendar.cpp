/*
 * Paints a month as six weeks and lets the user select a run of days by click or drag. FMonth, the
 * first of the month in view, decides what is shown; painting and hit testing both count from
 * FirstShownDay, so they agree on the days. A press sets FAnchor, moves stretch the range FStart
 * to FEnd from it, and the release clears it and emits Clicked. SetSelection changes the range
 * without that signal.
 */
#include "desktop/forms/pickers/MonthCalendar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The grid: a column of week numbers and seven days from Monday; a row of weekday
// names above six weeks.
constexpr int Columns = 8;
constexpr int Rows = 7;
const QString WeekdayNames[] = {QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"), QStringLiteral("四"),
                                QStringLiteral("五"), QStringLiteral("六"), QStringLiteral("日")};
}

TMonthCalendar::TMonthCalendar(QWidget* parent) : QWidget(parent), FHeader(new QWidget(this)), FTitle(new QLabel(FHeader))
{
    // Without tracking, move events arrive only while a button is held, which is when a drag can
    // be going on.
    setMouseTracking(false);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    auto* header = new QHBoxLayout(FHeader);
    header->setContentsMargins(2, 2, 2, 2);
    const auto button = [this, header](const QString& name, const QString& text, int months) {
        auto* b = new QToolButton(FHeader);
        b->setObjectName(name);
        b->setText(text);
        b->setAutoRaise(true);
        // FMonth is read at the click, so repeated clicks add up. It is the first of a month, so
        // adding months never has to cut the day to a shorter month. The selection itself stays
        // unchanged.
        connect(b, &QToolButton::clicked, this, [this, months] { ShowMonth(FMonth.addMonths(months)); });
        header->addWidget(b);
    };
    button(QStringLiteral("PriorYearBtn"), QStringLiteral("«"), -12);
    button(QStringLiteral("PriorMonthBtn"), QStringLiteral("‹"), -1);
    FTitle->setAlignment(Qt::AlignCenter);
    header->addWidget(FTitle, 1);
    button(QStringLiteral("NextMonthBtn"), QStringLiteral("›"), 1);
    button(QStringLiteral("NextYearBtn"), QStringLiteral("»"), 12);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FHeader);
    // Keeps the header at the top; the area below holds no widgets, because the grid is painted
    // there.
    layout->addStretch(1);
    // Gives FMonth and the range valid dates before the first paint. It writes FTitle, which
    // therefore has to exist by now.
    SetSelection(QDate::currentDate(), QDate::currentDate());
}

QSize TMonthCalendar::sizeHint() const
{
    const int cell = fontMetrics().height() + 6;
    return QSize(Columns * (fontMetrics().horizontalAdvance(QStringLiteral("00")) + 16), FHeader->sizeHint().height() + Rows * cell);
}

void TMonthCalendar::SetSelection(const QDate& start, const QDate& end)
{
    // The two ends may come in either order; from here on FStart is not later than FEnd.
    FStart = std::min(start, end);
    FEnd = std::max(start, end);
    ShowMonth(FStart);
}

void TMonthCalendar::ShowMonth(const QDate& day)
{
    FMonth = QDate(day.year(), day.month(), 1);
    FTitle->setText(QStringLiteral("%1年%2月").arg(FMonth.year()).arg(FMonth.month()));
    update();
}

QDate TMonthCalendar::FirstShownDay() const
{
    // dayOfWeek runs from 1 for Monday to 7 for Sunday. If the first is a Thursday (4), the grid
    // starts 3 days earlier; if it is a Monday, the grid starts on that very day.
    return FMonth.addDays(1 - FMonth.dayOfWeek());
}

QRect TMonthCalendar::GridRect() const
{
    const int top = FHeader->geometry().bottom() + 1;
    return QRect(0, top, width(), height() - top);
}

QRect TMonthCalendar::CellRect(int row, int column) const
{
    const QRect grid = GridRect();
    // Multiplying before dividing spreads the remainder over the columns: a width of 100 gives
    // left edges 0, 12, 25, 37 and so on. The right edge is computed as the next column's left
    // edge, so no gaps appear.
    const int left = grid.left() + grid.width() * column / Columns;
    const int right = grid.left() + grid.width() * (column + 1) / Columns;
    const int top = grid.top() + grid.height() * row / Rows;
    const int bottom = grid.top() + grid.height() * (row + 1) / Rows;
    // A QRect made of two points includes both corners, hence the -1.
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

QRect TMonthCalendar::DayRect(const QDate& day) const
{
    const qint64 offset = FirstShownDay().daysTo(day);
    // Six weeks of seven days are shown, so offsets run from 0 to 41. Offset 10 gives row 2,
    // column 4, as row 0 and column 0 hold the headings.
    if (offset < 0 || offset >= 42)
        return QRect();
    return CellRect(1 + int(offset / 7), 1 + int(offset % 7));
}

QDate TMonthCalendar::DayAt(const QPoint& point) const
{
    const QRect grid = GridRect();
    // A grid without width or height contains no point, so the divisions below never divide by
    // zero.
    if (!grid.contains(point))
        return QDate();
    const int column = (point.x() - grid.left()) * Columns / grid.width();
    const int row = (point.y() - grid.top()) * Rows / grid.height();
    if (row < 1 || column < 1)
        return QDate();
    // Reverses DayRect: row 2, column 4 gives 7 + 3 = 10 days after the first shown day.
    return FirstShownDay().addDays((row - 1) * 7 + column - 1);
}

void TMonthCalendar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPalette& colors = palette();
    painter.setPen(colors.color(QPalette::WindowText));
    for (int column = 1; column < Columns; ++column)
        painter.drawText(CellRect(0, column), Qt::AlignCenter, WeekdayNames[column - 1]);
    const QRect header = CellRect(0, 0).united(CellRect(0, Columns - 1));
    painter.setPen(colors.color(QPalette::Mid));
    painter.drawLine(header.bottomLeft(), header.bottomRight());
    painter.drawLine(CellRect(1, 0).topRight(), CellRect(Rows - 1, 0).bottomRight());
    for (int row = 1; row < Rows; ++row) {
        const QDate monday = FirstShownDay().addDays((row - 1) * 7);
        painter.setPen(colors.color(QPalette::Disabled, QPalette::Text));
        // ISO weeks also begin on Monday, so the number of the Monday holds for the whole row.
        painter.drawText(CellRect(row, 0), Qt::AlignCenter, QString::number(monday.weekNumber()));
        for (int column = 1; column < Columns; ++column) {
            const QDate day = monday.addDays(column - 1);
            const QRect cell = CellRect(row, column);
            const bool selected = day >= FStart && day <= FEnd;
            if (selected)
                painter.fillRect(cell.adjusted(1, 1, -1, -1), colors.color(QPalette::Highlight));
            // Comparing the month without the year is enough, because 42 days cannot reach the
            // same month of another year.
            const bool inMonth = day.month() == FMonth.month();
            painter.setPen(selected  ? colors.color(QPalette::HighlightedText)
                           : inMonth ? colors.color(QPalette::Text)
                                     : colors.color(QPalette::Disabled, QPalette::Text));
            painter.drawText(cell, Qt::AlignCenter, QString::number(day.day()));
        }
    }
}

void TMonthCalendar::SelectFromAnchor(const QDate& day)
{
    // The anchor stays put while the other end moves, so dragging back past it swaps the ends:
    // anchor 10 and day 7 give 7 to 10.
    FStart = std::min(FAnchor, day);
    FEnd = std::max(FAnchor, day);
    update();
}

void TMonthCalendar::mousePressEvent(QMouseEvent* event)
{
    const QDate day = DayAt(event->position().toPoint());
    // The headings and the week numbers yield an invalid day, so a press there sets no anchor and
    // starts no drag.
    if (event->button() != Qt::LeftButton || !day.isValid())
        return QWidget::mousePressEvent(event);
    FAnchor = day;
    SelectFromAnchor(day);
}

void TMonthCalendar::mouseMoveEvent(QMouseEvent* event)
{
    const QDate day = DayAt(event->position().toPoint());
    // Outside the day cells the range stays as it last was, until the pointer comes back to a day.
    if (FAnchor.isValid() && day.isValid())
        SelectFromAnchor(day);
}

void TMonthCalendar::mouseReleaseEvent(QMouseEvent* event)
{
    // Without an anchor the press did not begin on a day, so its release must not report a choice.
    if (event->button() != Qt::LeftButton || !FAnchor.isValid())
        return QWidget::mouseReleaseEvent(event);
    // Cleared before the signal, because a handler may open a message box, and a mouse move
    // meanwhile would otherwise stretch the range.
    FAnchor = QDate();
    // A choice within a neighbouring month brings that month into view.
    const QDate startMonth(FStart.year(), FStart.month(), 1);
    // A range across two months, such as 30 March to 2 April, leaves the view where it is.
    if (startMonth == QDate(FEnd.year(), FEnd.month(), 1) && startMonth != FMonth)
        ShowMonth(FStart);
    Q_EMIT Clicked(event->modifiers());
}
