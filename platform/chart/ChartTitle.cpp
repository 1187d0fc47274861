/*
 * Builds a title's brush, font and frame as its children, with fill and frame off.
 */
#include "platform/chart/ChartTitle.h"

TChartTitle::TChartTitle(QObject* parent, TColor fontColor)
    : TChartPersistent(parent),
      FBrush(new TChartBrush(this, clWhite, bsClear)),
      FFont(new TChartFont(this, fontColor)),
      FFrame(new TChartPen(this))
{
    FFrame->SetVisible(false);
}
