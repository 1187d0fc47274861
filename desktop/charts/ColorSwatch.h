#pragma once
#include "platform/base/Colors.h"
#include "platform/chart/ChartEnums.h"

#include <QWidget>

// The swatch beside a colour button: a framed box filled with a colour in a brush
// style, as the chart will draw it.
class TColorSwatch : public QWidget {
    Q_OBJECT
public:
    explicit TColorSwatch(QWidget* parent = nullptr);
    TColor Color() const { return FColor; }
    void SetColor(TColor color);
    ChartKit::TBrushStyle Style() const { return FStyle; }
    void SetStyle(ChartKit::TBrushStyle style);
    QSize sizeHint() const override { return QSize(32, 22); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TColor FColor = clBlack;
    ChartKit::TBrushStyle FStyle = ChartKit::bsSolid;
};
