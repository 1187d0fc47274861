#pragma once
#include "platform/chart/ChartPersistent.h"

#include <QFont>

// A font as the class library stores it: Height is the character height in pixels,
// negative as stored (-12 is 12 pixels), and the character set says which script
// the text is in.
class TChartFont : public TChartPersistent {
    Q_OBJECT
    Q_PROPERTY(ChartKit::TFontCharset Charset READ Charset WRITE SetCharset)
    Q_PROPERTY(TColor Color READ Color WRITE SetColor)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)
    Q_PROPERTY(QString Name READ Name WRITE SetName)
    Q_PROPERTY(ChartKit::TFontPitch Pitch READ Pitch WRITE SetPitch)
    Q_PROPERTY(ChartKit::TFontStyles Style READ Style WRITE SetStyle)
public:
    explicit TChartFont(QObject* parent = nullptr, TColor color = clBlack) : TChartPersistent(parent), FColor(color) {}
    // The font to draw with: the named family, then the installed CJK family for
    // the characters the named one lacks (or when it is not installed, as "宋体"
    // is not on Linux). Pixel sized, so a picture looks the same on every screen.
    QFont ToQFont() const;
    int PixelSize() const { return FHeight < 0 ? -FHeight : (FHeight == 0 ? 11 : FHeight); }

    QM_CHART_VALUE(ChartKit::TFontCharset, Charset) = ChartKit::DEFAULT_CHARSET;
    QM_CHART_VALUE(TColor, Color);
    QM_CHART_VALUE(int, Height) = -11;
    QM_CHART_VALUE(QString, Name) = QStringLiteral("Arial");
    QM_CHART_VALUE(ChartKit::TFontPitch, Pitch) = ChartKit::fpDefault;
    QM_CHART_VALUE(TFontStyles, Style);
};
