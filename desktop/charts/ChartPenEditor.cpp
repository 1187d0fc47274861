/*
 * Edits a pen in place through a modal dialog: the controls write straight to the caller's pen,
 * and anything but acceptance writes the saved values back. Execute binds the pen and takes its
 * five values first, then fills the controls, whose handlers already write to it. The width
 * decides whether the style group can be used, and the chosen style decides the small dots.
 * Scripted modal values take the same route as clicks, through the controls and their handlers.
 */
#include "desktop/charts/ChartPenEditor.h"
#include "desktop/charts/ChooseChartColor.h"
#include "desktop/charts/ColorSwatch.h"
#include "desktop/shell/Guarded.h"
#include "platform/chart/ChartPen.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace {
const char* const PenStyleCaptions[] = {"实体(&1)", "虚线(&2)", "点(&3)", "线点(&4)", "线点点(&5)", "多点(&6)"};
constexpr int SmallDotsIndex = 5;
} // namespace

TFmChartPenEditor::TFmChartPenEditor(QWidget* parent) : TFmDialog(parent)
{
    setObjectName(QStringLiteral("FmChartPenEditor"));
    setWindowTitle(QStringLiteral("画笔编辑器"));
    auto* grid = new QGridLayout(ClientArea());
    grid->setContentsMargins(12, 12, 12, 8);
    grid->setHorizontalSpacing(8);

    auto* optionsLabel = new QLabel(QStringLiteral("选项(&O):"), ClientArea());
    CheckBox1 = new QCheckBox(QStringLiteral("可视(&V)"), ClientArea());
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    optionsLabel->setBuddy(CheckBox1);
    grid->addWidget(optionsLabel, 0, 0);
    grid->addWidget(CheckBox1, 0, 1);

    auto* widthLabel = new QLabel(QStringLiteral("大小(&S):"), ClientArea());
    UpDown1 = new QSpinBox(ClientArea());
    UpDown1->setObjectName(QStringLiteral("UpDown1"));
    UpDown1->setRange(1, 100);
    UpDown1->setWrapping(false);
    widthLabel->setBuddy(UpDown1);
    grid->addWidget(widthLabel, 1, 0);
    grid->addWidget(UpDown1, 1, 1);

    Button1 = new QPushButton(QStringLiteral("颜色(&L)..."), ClientArea());
    Button1->setObjectName(QStringLiteral("Button1"));
    Shape1 = new TColorSwatch(ClientArea());
    Shape1->setFixedSize(40, 22);
    auto* colorRow = new QHBoxLayout;
    colorRow->addSpacing(16);
    colorRow->addWidget(Button1);
    colorRow->addWidget(Shape1);
    colorRow->addStretch(1);
    grid->addLayout(colorRow, 1, 2, 1, 2);

    RadioGroup1 = new QGroupBox(QStringLiteral("样式(&S)"), ClientArea());
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    auto* styles = new QGridLayout(RadioGroup1);
    StyleButtons = new QButtonGroup(this);
    // The button id is the caption's index, which RadioGroup1Click casts to the pen style;
    // captions must therefore stay in the order of that enumeration.
    for (int i = 0; i < int(std::size(PenStyleCaptions)); ++i) {
        auto* button = new QRadioButton(QString::fromUtf8(PenStyleCaptions[i]), RadioGroup1);
        StyleButtons->addButton(button, i);
        styles->addWidget(button, 0, i);
    }
    grid->addWidget(RadioGroup1, 2, 0, 1, 4);
    grid->setColumnStretch(3, 1);

    connect(CheckBox1, &QCheckBox::clicked, this, Guarded([this] { CheckBox1Click(); }));
    connect(UpDown1, &QSpinBox::valueChanged, this, Guarded([this] { Edit1Change(); }));
    connect(StyleButtons, &QButtonGroup::idClicked, this, Guarded([this] { RadioGroup1Click(); }));
    connect(Button1, &QPushButton::clicked, this, Guarded([this] { Button1Click(); }));
    RunCreateHandler();
}

int TFmChartPenEditor::StyleIndex() const
{
    return StyleButtons->checkedId();
}

void TFmChartPenEditor::SetStyleIndex(int index)
{
    // An index without a button, such as -1 or 6, leaves both the choice and the pen alone.
    // Checking a button in code does not emit idClicked, so the handler is called here.
    if (QAbstractButton* button = StyleButtons->button(index)) {
        button->setChecked(true);
        RadioGroup1Click();
    }
}

void TFmChartPenEditor::Execute(TChartPen& pen)
{
    // The pen must be bound and its values saved before any control is touched, because the
    // handlers below write through FPen. Saved later, the values would be those already changed,
    // and RestorePen could not undo them.
    FPen = &pen;
    FVisible = pen.Visible();
    FWidth = pen.Width();
    FColor = pen.Color();
    FStyle = pen.Style();
    FSmallDots = pen.SmallDots();
    // Shown as a user would set them: the pen takes the width back from the box, the
    // styles follow the width, and the small dots follow the style.
    CheckBox1->setChecked(FVisible);
    // setChecked does not emit clicked, so the handler is run by hand.
    CheckBox1Click();
    UpDown1->setValue(FWidth);
    // setValue signals only a changed number: a pen of width 1 shown in a box already at 1 would
    // leave the style group's state unset. The box also clamps, so a pen of width 0 shows as 1 and
    // takes width 1 here.
    Edit1Change();
    Shape1->SetColor(FColor);
    SetStyleIndex(int(FStyle));
    if (ShowModal() != QDialog::Accepted)
        RestorePen();
}

void TFmChartPenEditor::RestorePen()
{
    FPen->SetVisible(FVisible);
    FPen->SetWidth(FWidth);
    FPen->SetColor(FColor);
    FPen->SetStyle(FStyle);
    FPen->SetSmallDots(FSmallDots);
}

void TFmChartPenEditor::CheckBox1Click()
{
    FPen->SetVisible(CheckBox1->isChecked());
}

void TFmChartPenEditor::Edit1Change()
{
    FPen->SetWidth(UpDown1->value());
    // The platform dashes only thin lines: a wider pen is always solid.
    RadioGroup1->setEnabled(UpDown1->value() == 1);
}

void TFmChartPenEditor::RadioGroup1Click()
{
    const int index = StyleIndex();
    // With no style checked the pen keeps its style and small dots. Index 5 turns the dots on; 0
    // to 4 turn them off.
    if (index < 0)
        return;
    FPen->SetSmallDots(index == SmallDotsIndex);
    FPen->SetStyle(ChartKit::TPenStyle(index));
}

void TFmChartPenEditor::Button1Click()
{
    // An empty result means no colour was chosen, and swatch and pen both stay as they were.
    if (const std::optional<TColor> chosen = ChooseChartColor(Shape1->Color(), this)) {
        Shape1->SetColor(*chosen);
        FPen->SetColor(*chosen);
    }
}

QVariantMap TFmChartPenEditor::ModalValues() const
{
    return {{QStringLiteral("Visible"), CheckBox1->isChecked()},
            {QStringLiteral("Width"), UpDown1->value()},
            {QStringLiteral("Color"), Shape1->Color()},
            {QStringLiteral("Style"), StyleIndex()},
            {QStringLiteral("StylesEnabled"), RadioGroup1->isEnabled()}};
}

void TFmChartPenEditor::TakeModalValues(const QVariantMap& values)
{
    // Each value goes in as the user would give it, through its control.
    if (values.contains(QStringLiteral("Visible"))) {
        CheckBox1->setChecked(values.value(QStringLiteral("Visible")).toBool());
        CheckBox1Click();
    }
    // The width goes in before the style because it switches the style group on or off. With width
    // 3 and style 1 given together, the group is disabled by then and the style is ignored; with
    // width 1 it is applied.
    if (values.contains(QStringLiteral("Width")))
        UpDown1->setValue(values.value(QStringLiteral("Width")).toInt());
    if (values.contains(QStringLiteral("Style")) && RadioGroup1->isEnabled())
        SetStyleIndex(values.value(QStringLiteral("Style")).toInt());
    if (values.value(QStringLiteral("ChooseColor")).toBool())
        Button1Click();
}

void EditChartPen(TChartPen& pen)
{
    TFmChartPenEditor editor;
    editor.Execute(pen);
}
