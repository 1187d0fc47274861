/*
 * Edits a chart brush in place: the style buttons and the colour button write to the caller's
 * brush and to the swatch in the same step. Execute must run first, because the handlers write
 * through the pointer it sets. It keeps the brush's colour and style, and puts both back unless
 * the dialog is accepted.
 */
#include "desktop/charts/BrushEditor.h"
#include "desktop/charts/ChooseChartColor.h"
#include "desktop/charts/ColorSwatch.h"
#include "desktop/shell/Guarded.h"
#include "platform/chart/ChartBrush.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

namespace {
// The order matters: a caption's index becomes its button id, and RadioGroup1Click casts that id
// to ChartKit::TBrushStyle.
const char* const BrushStyleCaptions[] = {"实体(&1)", "无(&2)", "水平线(&3)", "垂直线(&4)",
                                          "斜线(&5)", "反斜线(&6)", "交叉线(&7)", "斜交叉线(&8)"};
} // namespace

TFmBrushEditor::TFmBrushEditor(QWidget* parent) : TFmDialog(parent)
{
    setObjectName(QStringLiteral("FmBrushEditor"));
    setWindowTitle(QStringLiteral("样式编辑器"));
    auto* grid = new QGridLayout(ClientArea());
    grid->setContentsMargins(12, 12, 12, 8);

    RadioGroup1 = new QGroupBox(QStringLiteral("样式(&S)"), ClientArea());
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    auto* styles = new QGridLayout(RadioGroup1);
    StyleButtons = new QButtonGroup(this);
    // Rounds up to fill two columns from the top down: 8 captions give 4 rows, so index 5 lands in
    // row 1, column 1.
    const int rows = int(std::size(BrushStyleCaptions) + 1) / 2;
    for (int i = 0; i < int(std::size(BrushStyleCaptions)); ++i) {
        auto* button = new QRadioButton(QString::fromUtf8(BrushStyleCaptions[i]), RadioGroup1);
        StyleButtons->addButton(button, i);
        styles->addWidget(button, i % rows, i / rows);
    }
    grid->addWidget(RadioGroup1, 0, 0, 3, 1);

    Button1 = new QPushButton(QStringLiteral("颜色(&L)..."), ClientArea());
    Button1->setObjectName(QStringLiteral("Button1"));
    Shape1 = new TColorSwatch(ClientArea());
    Shape1->setMinimumSize(72, 48);
    grid->addWidget(Button1, 0, 1);
    grid->addWidget(Shape1, 1, 1);
    grid->setRowStretch(2, 1);

    connect(StyleButtons, &QButtonGroup::idClicked, this, Guarded([this] { RadioGroup1Click(); }));
    connect(Button1, &QPushButton::clicked, this, Guarded([this] { Button1Click(); }));
    RunCreateHandler();
}

int TFmBrushEditor::StyleIndex() const
{
    return StyleButtons->checkedId();
}

void TFmBrushEditor::SetStyleIndex(int index)
{
    if (QAbstractButton* button = StyleButtons->button(index)) {
        button->setChecked(true);
        // QButtonGroup::idClicked does not fire for setChecked, so the handler is called by hand.
        // An index without a button changes nothing.
        RadioGroup1Click();
    }
}

void TFmBrushEditor::Execute(TChartBrush& brush)
{
    FBrush = &brush;
    // Colour and style are saved before SetStyleIndex below, which already writes to the brush.
    FColor = brush.Color();
    FStyle = brush.Style();
    Shape1->SetColor(FColor);
    Shape1->SetStyle(FStyle);
    SetStyleIndex(int(FStyle));
    if (ShowModal() != QDialog::Accepted)
        RestoreBrush();
}

void TFmBrushEditor::RestoreBrush()
{
    FBrush->SetColor(FColor);
    FBrush->SetStyle(FStyle);
}

void TFmBrushEditor::RadioGroup1Click()
{
    const int index = StyleIndex();
    // checkedId is -1 while no button is checked, which is no style to cast.
    if (index < 0)
        return;
    FBrush->SetStyle(ChartKit::TBrushStyle(index));
    Shape1->SetStyle(ChartKit::TBrushStyle(index));
}

void TFmBrushEditor::Button1Click()
{
    if (const std::optional<TColor> chosen = ChooseChartColor(FBrush->Color(), this)) {
        FBrush->SetColor(*chosen);
        Shape1->SetColor(*chosen);
    }
}

QVariantMap TFmBrushEditor::ModalValues() const
{
    return {{QStringLiteral("Style"), StyleIndex()}, {QStringLiteral("Color"), Shape1->Color()}};
}

void TFmBrushEditor::TakeModalValues(const QVariantMap& values)
{
    // Tested with contains because a missing value would convert to 0 and select the first style.
    if (values.contains(QStringLiteral("Style")))
        SetStyleIndex(values.value(QStringLiteral("Style")).toInt());
    if (values.value(QStringLiteral("ChooseColor")).toBool())
        Button1Click();
}

void EditBrush(TChartBrush& brush)
{
    TFmBrushEditor editor;
    editor.Execute(brush);
}
