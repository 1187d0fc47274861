/*
 * Builds an axis with its pens, label font and title, all parented to it, then sets the styles
 * that differ from the pens' own defaults. The title angle follows the axis kind.
 */
#include "platform/chart/ChartAxis.h"

namespace {

int TitleAngleOf(TChartAxis::TKind kind)
{
    switch (kind) {
    case TChartAxis::akLeft: return 90;
    case TChartAxis::akRight: return 270;
    default: return 0;
    }
}

} // namespace

TChartAxis::TChartAxis(QObject* parent, TKind kind)
    : TChartPersistent(parent),
      FKind(kind),
      FAxis(new TChartPen(this)),
      FGrid(new TChartPen(this, clGray)),
      FLabelsFont(new TChartFont(this)),
      FMinorGrid(new TChartPen(this, clGray)),
      FMinorTicks(new TChartPen(this, clGray)),
      FTicks(new TChartPen(this, clGray)),
      FTicksInner(new TChartPen(this, clGray)),
      FTitle(new TChartAxisTitle(this, TitleAngleOf(kind)))
{
    FAxis->SetWidth(2);
    FGrid->SetStyle(psDot);
    FMinorGrid->SetVisible(false);
    FMinorGrid->SetStyle(psDot);
    // Overrides the header's default: the depth axis starts hidden.
    FVisible = kind != akDepth;
}
