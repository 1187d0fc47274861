/*
 * Holds a caption, its angle and its font; the font is a child object made with the title and
 * changed in place, as there is no setter to replace it.
 */
#pragma once
#include "platform/chart/ChartFont.h"

// The caption beside an axis, turned by Angle degrees (counter-clockwise).
class TChartAxisTitle : public TChartPersistent {
    Q_OBJECT
    Q_PROPERTY(int Angle READ Angle WRITE SetAngle)
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(TChartFont* Font READ Font CONSTANT)
public:
    explicit TChartAxisTitle(QObject* parent = nullptr, int angle = 0)
        : TChartPersistent(parent), FAngle(angle), FFont(new TChartFont(this))
    {
        // TChartFont starts with no style set, so this makes captions bold until another style is
        // given.
        FFont->SetStyle(fsBold);
    }
    TChartFont* Font() const { return FFont; }

    QM_CHART_VALUE(int, Angle);
    QM_CHART_VALUE(QString, Caption);

private:
    TChartFont* FFont;
};
