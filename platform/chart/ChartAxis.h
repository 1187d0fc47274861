/*
 * Holds the settings of one chart axis: plain values with their defaults, and pens, a font and a
 * title created by the constructor. Its kind is fixed at construction and decides direction and
 * side. The scale functions in AxisScale read the number formats, Increment, Inverted, Logarithmic
 * and RoundFirstLabel from here, while the range they work on is passed to them separately.
 */
#pragma once
#include "platform/chart/ChartAxisTitle.h"
#include "platform/chart/ChartPen.h"

// One of the chart's five axes. Its scale is automatic (from the values of the
// layers on it) or the given Minimum and Maximum; labels are values formatted by
// AxisValuesFormat (date-time values by DateTimeFormat), the layers' point labels,
// or none.
class TChartAxis : public TChartPersistent {
    Q_OBJECT
    Q_PROPERTY(bool Automatic READ Automatic WRITE SetAutomatic)
    Q_PROPERTY(bool AutomaticMaximum READ AutomaticMaximum WRITE SetAutomaticMaximum)
    Q_PROPERTY(bool AutomaticMinimum READ AutomaticMinimum WRITE SetAutomaticMinimum)
    Q_PROPERTY(TChartPen* Axis READ Axis CONSTANT)
    Q_PROPERTY(QString AxisValuesFormat READ AxisValuesFormat WRITE SetAxisValuesFormat)
    Q_PROPERTY(QString DateTimeFormat READ DateTimeFormat WRITE SetDateTimeFormat)
    Q_PROPERTY(double EndPosition READ EndPosition WRITE SetEndPosition)
    Q_PROPERTY(bool ExactDateTime READ ExactDateTime WRITE SetExactDateTime)
    Q_PROPERTY(TChartPen* Grid READ Grid CONSTANT)
    Q_PROPERTY(bool GridCentered READ GridCentered WRITE SetGridCentered)
    Q_PROPERTY(double Increment READ Increment WRITE SetIncrement)
    Q_PROPERTY(bool Inverted READ Inverted WRITE SetInverted)
    Q_PROPERTY(bool Labels READ Labels WRITE SetLabels)
    Q_PROPERTY(int LabelsAngle READ LabelsAngle WRITE SetLabelsAngle)
    Q_PROPERTY(TChartFont* LabelsFont READ LabelsFont CONSTANT)
    Q_PROPERTY(bool LabelsMultiLine READ LabelsMultiLine WRITE SetLabelsMultiLine)
    Q_PROPERTY(bool LabelsOnAxis READ LabelsOnAxis WRITE SetLabelsOnAxis)
    Q_PROPERTY(int LabelsSeparation READ LabelsSeparation WRITE SetLabelsSeparation)
    Q_PROPERTY(int LabelsSize READ LabelsSize WRITE SetLabelsSize)
    Q_PROPERTY(ChartKit::TAxisLabelStyle LabelStyle READ LabelStyle WRITE SetLabelStyle)
    Q_PROPERTY(bool Logarithmic READ Logarithmic WRITE SetLogarithmic)
    Q_PROPERTY(double Maximum READ Maximum WRITE SetMaximum)
    Q_PROPERTY(double Minimum READ Minimum WRITE SetMinimum)
    Q_PROPERTY(TChartPen* MinorGrid READ MinorGrid CONSTANT)
    Q_PROPERTY(int MinorTickCount READ MinorTickCount WRITE SetMinorTickCount)
    Q_PROPERTY(int MinorTickLength READ MinorTickLength WRITE SetMinorTickLength)
    Q_PROPERTY(TChartPen* MinorTicks READ MinorTicks CONSTANT)
    Q_PROPERTY(double PositionPercent READ PositionPercent WRITE SetPositionPercent)
    Q_PROPERTY(bool RoundFirstLabel READ RoundFirstLabel WRITE SetRoundFirstLabel)
    Q_PROPERTY(double StartPosition READ StartPosition WRITE SetStartPosition)
    Q_PROPERTY(int TickInnerLength READ TickInnerLength WRITE SetTickInnerLength)
    Q_PROPERTY(int TickLength READ TickLength WRITE SetTickLength)
    Q_PROPERTY(bool TickOnLabelsOnly READ TickOnLabelsOnly WRITE SetTickOnLabelsOnly)
    Q_PROPERTY(TChartPen* Ticks READ Ticks CONSTANT)
    Q_PROPERTY(TChartPen* TicksInner READ TicksInner CONSTANT)
    Q_PROPERTY(TChartAxisTitle* Title READ Title CONSTANT)
    Q_PROPERTY(int TitleSize READ TitleSize WRITE SetTitleSize)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
public:
    // The constructor derives the title angle and the initial visibility from the kind, so a new
    // kind needs a look at both.
    enum TKind { akLeft, akRight, akTop, akBottom, akDepth };
    TChartAxis(QObject* parent, TKind kind);
    TKind Kind() const { return FKind; }
    // The depth axis counts as neither horizontal nor on the other side.
    bool Horizontal() const { return FKind == akTop || FKind == akBottom; }
    // The side of the plot the axis stands on (right and top).
    bool OtherSide() const { return FKind == akRight || FKind == akTop; }
    // Whether the maximum and minimum are taken from the layers.
    bool MaximumIsAutomatic() const { return FAutomatic || FAutomaticMaximum; }
    // Both flags must be off before the given Minimum counts. As both start as true, clearing
    // AutomaticMinimum alone changes nothing while Automatic is still on; the maximum follows the
    // same rule.
    bool MinimumIsAutomatic() const { return FAutomatic || FAutomaticMinimum; }

    // These parts have no setters: the pointers stay the same for the life of the axis, and
    // callers change the objects behind them.
    TChartPen* Axis() const { return FAxis; }
    TChartPen* Grid() const { return FGrid; }
    TChartFont* LabelsFont() const { return FLabelsFont; }
    TChartPen* MinorGrid() const { return FMinorGrid; }
    TChartPen* MinorTicks() const { return FMinorTicks; }
    TChartPen* Ticks() const { return FTicks; }
    TChartPen* TicksInner() const { return FTicksInner; }
    TChartAxisTitle* Title() const { return FTitle; }

    // The three flags are separate values. Setting Automatic does not touch the other two here;
    // they are only combined in MaximumIsAutomatic and MinimumIsAutomatic.
    QM_CHART_VALUE(bool, Automatic) = true;
    QM_CHART_VALUE(bool, AutomaticMaximum) = true;
    QM_CHART_VALUE(bool, AutomaticMinimum) = true;
    // Used for values that are not date-times: 1234.5 shows as 1,234.5 with the usual separators.
    QM_CHART_VALUE(QString, AxisValuesFormat) = QStringLiteral("#,##0.###");
    // Empty by default, which lets AxisLabelText choose a date or time format from the label step.
    QM_CHART_VALUE(QString, DateTimeFormat);
    QM_CHART_VALUE(double, EndPosition) = 100;
    QM_CHART_VALUE(bool, ExactDateTime) = true;
    QM_CHART_VALUE(bool, GridCentered) = false;
    // 0 means no fixed step: AxisIncrement then picks a round one. A positive value is used as
    // given, or as a whole multiple when it would give too many labels.
    QM_CHART_VALUE(double, Increment) = 0;
    // Swaps the ends in both directions of the pixel mapping, so the minimum lies at EndPixel.
    QM_CHART_VALUE(bool, Inverted) = false;
    QM_CHART_VALUE(bool, Labels) = true;
    QM_CHART_VALUE(int, LabelsAngle) = 0;
    QM_CHART_VALUE(bool, LabelsMultiLine) = false;
    QM_CHART_VALUE(bool, LabelsOnAxis) = true;
    QM_CHART_VALUE(int, LabelsSeparation) = 10;
    QM_CHART_VALUE(int, LabelsSize) = 0;
    QM_CHART_VALUE(ChartKit::TAxisLabelStyle, LabelStyle) = talAuto;
    // Takes effect in the pixel mapping only while both ends of the range are above 0; labels then
    // stand at powers of ten and the step does not space them.
    QM_CHART_VALUE(bool, Logarithmic) = false;
    QM_CHART_VALUE(double, Maximum) = 0;
    QM_CHART_VALUE(double, Minimum) = 0;
    QM_CHART_VALUE(int, MinorTickCount) = 3;
    QM_CHART_VALUE(int, MinorTickLength) = 2;
    QM_CHART_VALUE(double, PositionPercent) = 0;
    // When on, labels start at the first multiple of the step inside the range; when off, at the
    // minimum itself.
    QM_CHART_VALUE(bool, RoundFirstLabel) = true;
    QM_CHART_VALUE(double, StartPosition) = 0;
    QM_CHART_VALUE(int, TickInnerLength) = 0;
    QM_CHART_VALUE(int, TickLength) = 4;
    QM_CHART_VALUE(bool, TickOnLabelsOnly) = true;
    QM_CHART_VALUE(int, TitleSize) = 0;
    // The constructor sets this to false for akDepth after the default has been applied.
    QM_CHART_VALUE(bool, Visible) = true;

private:
    TKind FKind;
    // Created in the constructor with this axis as parent, so they are never null afterwards.
    TChartPen* FAxis;
    TChartPen* FGrid;
    TChartFont* FLabelsFont;
    TChartPen* FMinorGrid;
    TChartPen* FMinorTicks;
    TChartPen* FTicks;
    TChartPen* FTicksInner;
    TChartAxisTitle* FTitle;
};
