#pragma once
#include "desktop/shell/Dialog.h"
#include "platform/chart/ChartEnums.h"
#include "platform/base/Colors.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QSpinBox;
class TChartPen;
class TColorSwatch;

// The pen editor ("画笔编辑器"): a chart pen's visibility, width, colour and style,
// each applied to the pen at once so that the chart behind shows it; Cancel puts the
// pen back as it was. The styles are the pen styles in their order, the sixth
// ("多点") being the clear style with the pen's small dots.
class TFmChartPenEditor : public TFmDialog {
    Q_OBJECT
public:
    explicit TFmChartPenEditor(QWidget* parent = nullptr);

    QCheckBox* CheckBox1;       // 可视(&V)
    QSpinBox* UpDown1;          // 大小(&S): the width, 1 to 100
    QPushButton* Button1;       // 颜色(&L)...
    TColorSwatch* Shape1;
    QGroupBox* RadioGroup1;     // 样式(&S)
    QButtonGroup* StyleButtons;

    void Execute(TChartPen& pen);
    void RestorePen();

    void CheckBox1Click();
    void Edit1Change();
    void RadioGroup1Click();
    void Button1Click();
    // The chosen style's index, -1 when none is chosen.
    int StyleIndex() const;
    void SetStyleIndex(int index);

protected:
    QVariantMap ModalValues() const override;
    void TakeModalValues(const QVariantMap& values) override;

private:
    TChartPen* FPen = nullptr;
    bool FVisible = true;
    int FWidth = 1;
    TColor FColor = clBlack;
    ChartKit::TPenStyle FStyle = ChartKit::psSolid;
    bool FSmallDots = false;
};

// Edits the pen in its dialog; the caller reads the pen afterwards.
void EditChartPen(TChartPen& pen);
