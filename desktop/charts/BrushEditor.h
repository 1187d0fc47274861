#pragma once
#include "desktop/shell/Dialog.h"
#include "platform/base/Colors.h"
#include "platform/chart/ChartEnums.h"

class QButtonGroup;
class QGroupBox;
class TChartBrush;
class TColorSwatch;

// The brush editor ("样式编辑器"): a fill's style and colour, applied to the brush
// at once; Cancel puts the brush back as it was. The swatch shows both.
class TFmBrushEditor : public TFmDialog {
    Q_OBJECT
public:
    explicit TFmBrushEditor(QWidget* parent = nullptr);

    QGroupBox* RadioGroup1;     // 样式(&S)
    QButtonGroup* StyleButtons;
    QPushButton* Button1;       // 颜色(&L)...
    TColorSwatch* Shape1;

    void Execute(TChartBrush& brush);
    void RestoreBrush();

    void RadioGroup1Click();
    void Button1Click();
    int StyleIndex() const;
    void SetStyleIndex(int index);

protected:
    QVariantMap ModalValues() const override;
    void TakeModalValues(const QVariantMap& values) override;

private:
    TChartBrush* FBrush = nullptr;
    TColor FColor = clWhite;
    ChartKit::TBrushStyle FStyle = ChartKit::bsSolid;
};

// Edits the brush in its dialog; the caller reads the brush afterwards.
void EditBrush(TChartBrush& brush);
