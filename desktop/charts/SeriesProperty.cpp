/*
 * Shows one chart layer's properties and writes changes straight into the layer. The constructor
 * builds all eleven pages and connects their controls; Load then takes a layer, fills the
 * controls, and deletes the pages and field pickers that do not fit its kind. Controls with a row
 * in the bindings table go through the binder, while the field pickers and CheckBox18 are handled
 * here. FFilling and the binder's loading state keep the filling of controls from being taken for
 * edits. Since Load removes controls for good, a sheet serves one layer.
 */
#include "desktop/charts/SeriesProperty.h"
#include "desktop/charts/SheetBinder.h"
#include "core/common/db/FieldMappings.h"
#include "desktop/shell/Guarded.h"
#include "platform/chart/ArrowSeries.h"
#include "platform/chart/AreaSeries.h"
#include "platform/chart/BubbleSeries.h"
#include "platform/chart/ChartBrush.h"
#include "platform/chart/ChartShape.h"
#include "platform/chart/CustomBarSeries.h"
#include "platform/chart/FastLineSeries.h"
#include "platform/chart/GanttSeries.h"
#include "platform/chart/LineSeries.h"
#include "platform/chart/PieSeries.h"
#include "platform/chart/SeriesPointer.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/data/FieldType.h"

#include "ui_SeriesProperty1.h"
#include "ui_SeriesProperty10.h"
#include "ui_SeriesProperty11.h"
#include "ui_SeriesProperty2.h"
#include "ui_SeriesProperty3.h"
#include "ui_SeriesProperty4.h"
#include "ui_SeriesProperty5.h"
#include "ui_SeriesProperty6.h"
#include "ui_SeriesProperty7.h"
#include "ui_SeriesProperty8.h"
#include "ui_SeriesProperty9.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The layer classes (subclasses included) that keep pages 4 to 11.
const char* const PageClasses[] = {"TCustomBarSeries", "TLineSeries", "TCustomSeries", "TAreaSeries",
                                   "TPieSeries", "TFastLineSeries", "TChartShape", "TGanttSeries"};

// ComboBox2 names the field of the labels and ComboBox5 that of the colours; the other four name
// fields of value lists, which PickerList finds.
const char* const Pickers[] = {"ComboBox2", "ComboBox3", "ComboBox4", "ComboBox5", "ComboBox12", "ComboBox13"};

} // namespace

// The pages come first because Connect and Child look controls up by object name. The tab names
// matter too: Load finds a page by "TabSheet" and its number, and GetHelpTopic cuts the number out
// again.
TFmSeriesProperty::TFmSeriesProperty(QWidget* parent)
    : TFmPropertySheet(QStringLiteral("FmSeriesProperty"), QStringLiteral("图层属性"), parent)
{
    AddPage<Ui::SeriesProperty1>(QStringLiteral("常规"), QStringLiteral("TabSheet1"));
    AddPage<Ui::SeriesProperty2>(QStringLiteral("标记"), QStringLiteral("TabSheet2"));
    AddPage<Ui::SeriesProperty3>(QStringLiteral("数据源"), QStringLiteral("TabSheet3"));
    AddPage<Ui::SeriesProperty4>(QStringLiteral("立方图"), QStringLiteral("TabSheet4"));
    AddPage<Ui::SeriesProperty5>(QStringLiteral("线图"), QStringLiteral("TabSheet5"));
    AddPage<Ui::SeriesProperty6>(QStringLiteral("点图"), QStringLiteral("TabSheet6"));
    AddPage<Ui::SeriesProperty7>(QStringLiteral("区域图"), QStringLiteral("TabSheet7"));
    AddPage<Ui::SeriesProperty8>(QStringLiteral("饼图\u3000"), QStringLiteral("TabSheet8"));
    AddPage<Ui::SeriesProperty9>(QStringLiteral("快速线图"), QStringLiteral("TabSheet9"));
    AddPage<Ui::SeriesProperty10>(QStringLiteral("形状图"), QStringLiteral("TabSheet10"));
    AddPage<Ui::SeriesProperty11>(QStringLiteral("甘特图"), QStringLiteral("TabSheet11"));
    for (const char* name : {"Edit15", "Edit16", "Edit17", "Edit18"})
        Child<QLineEdit>(name)->setText(QStringLiteral("0"));

    // Every row of this table is rooted at the layer, so the root argument is ignored. FSeries is
    // read at each call, which lets the binder be made before Load has set a layer.
    FBinder = new TSheetBinder(this, SeriesPropertyBindings(), [this](TBindRoot) -> QObject* { return FSeries; });
    FBinder->Written = [this](const TSheetBinding& b) { Written(b.Control); };
    // The shape's size boxes act only while its Y values come from a field.
    FBinder->MayApply = [this](const TSheetBinding& b) {
        return b.Page != 10 || ShapeHasSize();
    };
    FBinder->Connect();
    for (const char* name : Pickers) {
        QComboBox* picker = Child<QComboBox>(name);
        // Typed text must not become an item: an item added that way would carry no field index.
        picker->setInsertPolicy(QComboBox::NoInsert);
        connect(picker, &QComboBox::currentTextChanged, this, Guarded([this, picker] { PickerChanged(picker); }));
    }
    // Checking sets the automatic colour; unchecking leaves the colour as it is.
    connect(Child<QCheckBox>("CheckBox18"), &QCheckBox::toggled, this, Guarded([this](bool on) {
        if (on && !FBinder->Loading())
            WriteBound(FSeries, "Pointer.Brush.Color", clDefault);
    }));
    resize(560, 470);
    RunCreateHandler();
}

TFmSeriesProperty::~TFmSeriesProperty() = default;

// Null once the control's page or picker has been deleted, so code that runs after Load must check
// controls that can be gone.
template <class T>
T* TFmSeriesProperty::Child(const char* name) const
{
    return findChild<T*>(QString::fromLatin1(name));
}

// Drops "TFm" from the class name and "TabSheet" from the page's name: with TabSheet5 in front the
// topic is "SeriesProperty5". Without a page it is "SeriesProperty" alone.
QString TFmSeriesProperty::GetHelpTopic() const
{
    const QWidget* page = PageControl1->currentWidget();
    return QString::fromLatin1(metaObject()->className()).mid(3) + (page ? page->objectName().mid(8) : QString());
}

void TFmSeriesProperty::Execute(TChartSeries* series, int page)
{
    Load(series, page);
    ShowModal();
}

// The order matters. Pages are deleted only after the filling, because the filling reaches for
// controls such as CheckBox18 without checking that they exist, and the page to show is chosen
// last, among the tabs that are left.
void TFmSeriesProperty::Load(TChartSeries* series, int page)
{
    FSeries = series;
    FDataSet = series->DataSource();
    // PickerChanged returns while this count is above zero, so clearing and selecting in the
    // pickers does not overwrite the layer's field names. The scope guard lowers it even when a
    // step throws.
    ++FFilling;
    {
        const auto done = qScopeGuard([this] { --FFilling; });
        FillPickers();
        FBinder->Load();
        const QVariant brush = ReadBound(FSeries, "Pointer.Brush.Color");
        {
            // CheckBox18's handler looks at the binder's loading state, which has ended by now,
            // and not at FFilling. Without the blocker, ticking the box here would write the
            // colour back into the layer.
            QSignalBlocker block(Child<QCheckBox>("CheckBox18"));
            Child<QCheckBox>("CheckBox18")->setChecked(brush.isValid() && brush.toInt() == clDefault);
        }
        // Without a Y field the shape has no size of its own: its boxes show 0 and
        // their buttons are off (they would change nothing).
        if (qobject_cast<TChartShape*>(series) && !ShapeHasSize()) {
            for (const char* name : {"Edit15", "Edit16", "Edit17", "Edit18"})
                Child<QLineEdit>(name)->setText(QStringLiteral("0"));
            for (const char* name : {"Button22", "Button23", "Button24", "Button25"})
                Child<QWidget>(name)->setEnabled(false);
        }
        // Loading calls no Written, so the enabled states have to be set once by hand.
        UpdateStates();
    }
    // The pages of other kinds go, with their controls.
    for (int number = 4; number <= 11; ++number)
        if (!series->inherits(PageClasses[number - 4]))
            delete PageControl1->findChild<QWidget*>(QStringLiteral("TabSheet%1").arg(number));
    // Comes after FillPickers, which uses all six pickers; some of them are deleted here.
    FitPickers();
    // With four tabs left, page 3 is shown, while 4 or -1 falls back to the first tab.
    if (page != -1 && page >= 0 && page < PageControl1->count())
        PageControl1->setCurrentIndex(page);
    else
        PageControl1->setCurrentIndex(0);
}

// The binder calls this after a control's write with the control's name; Button8 is the table's
// row for Pointer.Brush.
void TFmSeriesProperty::Written(const QString& control)
{
    if (control == QLatin1String("Button8") && Child<QCheckBox>("CheckBox18")) {
        // A brush chosen by hand is no longer the automatic colour.
        QSignalBlocker block(Child<QCheckBox>("CheckBox18"));
        Child<QCheckBox>("CheckBox18")->setChecked(false);
    }
    UpdateStates();
}

// One layer colour (Button3) can be chosen only while the points are not coloured each on their
// own (CheckBox1), and the bars' origin (Edit3, Button5) only while CheckBox5 turns it on.
void TFmSeriesProperty::UpdateStates()
{
    Child<QWidget>("Button3")->setEnabled(!Child<QCheckBox>("CheckBox1")->isChecked());
    // The bar page is gone for other kinds.
    if (auto* origin = Child<QCheckBox>("CheckBox5")) {
        Child<QWidget>("Edit3")->setEnabled(origin->isChecked());
        Child<QWidget>("Button5")->setEnabled(origin->isChecked());
    }
}

bool TFmSeriesProperty::ShapeHasSize() const
{
    return FSeries && !FSeries->YValues()->ValueSource().isEmpty();
}

// ---- field pickers ----

void TFmSeriesProperty::FillPickers()
{
    // Each item keeps its field's index in the data set as its data, because an item's position in
    // the picker need not equal that index. Without a data set the pickers stay empty.
    for (const char* name : Pickers) {
        QComboBox* picker = Child<QComboBox>(name);
        picker->clear();
        if (!FDataSet)
            continue;
        QList<int> indexes;
        const QStringList labels = ListFieldNames(FDataSet, picker->objectName() == QLatin1String("ComboBox2"), true, &indexes);
        for (qsizetype i = 0; i < labels.size(); ++i)
            picker->addItem(labels[i], indexes[i]);
    }
    auto select = [this](const char* picker, const QString& field) { SelectFieldItem(Child<QComboBox>(picker), field); };
    select("ComboBox2", FSeries->XLabelsSource());
    select("ComboBox5", FSeries->ColorSource());
    // Where the layer's kind has no list for a picker, the empty name leaves it without a
    // selection.
    for (const char* name : {"ComboBox3", "ComboBox4", "ComboBox12", "ComboBox13"}) {
        const TChartValueList* list = PickerList(QString::fromLatin1(name));
        select(name, list ? list->ValueSource() : QString());
    }
}

// Field names are compared without regard to case, and the selection is cleared first, so an
// unknown field, or one the picker does not list, ends as no selection.
void TFmSeriesProperty::SelectFieldItem(QComboBox* picker, const QString& fieldName)
{
    picker->setCurrentIndex(-1);
    if (!FDataSet || fieldName.isEmpty())
        return;
    for (int f = 0; f < FDataSet->FieldCount(); ++f) {
        if (FDataSet->Fields(f)->FieldName().compare(fieldName, Qt::CaseInsensitive) != 0)
            continue;
        const int item = picker->findData(f);
        if (item >= 0)
            picker->setCurrentIndex(item);
        return;
    }
}

// Goes from text to item, from the item's data to the field index, and from there to the field's
// name: an item with data 2 gives the name of Fields(2). The text must match an item exactly, case
// included, so a half-typed label gives an empty name.
QString TFmSeriesProperty::ChosenFieldName(QComboBox* picker) const
{
    const QString text = picker->currentText();
    const int item = picker->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (item < 0 || !HasFieldLabel(text))
        return QString();
    const int field = picker->itemData(item).toInt();
    return FDataSet && field >= 0 && field < FDataSet->FieldCount() ? FDataSet->Fields(field)->FieldName() : QString();
}

bool TFmSeriesProperty::HasFieldLabel(const QString& label) const
{
    if (!FDataSet)
        return false;
    for (const TField* field : FDataSet->FieldList())
        if (field->DisplayLabel() == label)
            return true;
    return false;
}

// An empty name gives false, so emptying a picker also takes the date-time mark off its value
// list.
bool TFmSeriesProperty::IsDateTimeField(const QString& fieldName) const
{
    if (!FDataSet || fieldName.isEmpty())
        return false;
    for (const TField* field : FDataSet->FieldList())
        if (field->FieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            return IsDateTimeType(field->DataType());
    return false;
}

// Decides by the layer's kind which list a picker feeds; null means the picker has no use for that
// kind. FitPickers removes exactly the pickers that get null here, so the two must be changed
// together.
TChartValueList* TFmSeriesProperty::PickerList(const QString& picker) const
{
    // A pie's values are its Y list (PieValues).
    if (picker == QLatin1String("ComboBox3"))
        return qobject_cast<TPieSeries*>(FSeries) ? FSeries->YValues() : FSeries->XValues();
    if (picker == QLatin1String("ComboBox4"))
        return qobject_cast<TPieSeries*>(FSeries) ? nullptr : FSeries->YValues();
    // Tells the third picker (ComboBox12) from the fourth (ComboBox13). For a Gantt layer they
    // give EndValues and NextTask; a bubble layer has only the third.
    const bool radius = picker == QLatin1String("ComboBox12");
    if (!radius && picker != QLatin1String("ComboBox13"))
        return nullptr;
    if (auto* arrow = qobject_cast<TArrowSeries*>(FSeries))
        return radius ? arrow->EndXValues() : arrow->EndYValues();
    if (auto* gantt = qobject_cast<TGanttSeries*>(FSeries))
        return radius ? gantt->EndValues() : gantt->NextTask();
    if (auto* bubble = qobject_cast<TBubbleSeries*>(FSeries))
        return radius ? bubble->RadiusValues() : nullptr;
    return nullptr;
}

// Runs on every change of the text, typing included. Text that names no field gives an empty name,
// which is written as well and so takes the field off the layer.
void TFmSeriesProperty::PickerChanged(QComboBox* picker)
{
    if (FFilling || FBinder->Loading() || !FSeries)
        return;
    const QString name = ChosenFieldName(picker);
    if (picker->objectName() == QLatin1String("ComboBox2")) {
        FSeries->SetXLabelsSource(name);
        return;
    }
    if (picker->objectName() == QLatin1String("ComboBox5")) {
        FSeries->SetColorSource(name);
        return;
    }
    TChartValueList* list = PickerList(picker->objectName());
    if (!list)
        return;
    list->SetDateTime(IsDateTimeField(name));
    list->SetValueSource(name);
}

// The label and the line go with the picker; they are found by name, such as "Label_ComboBox4" and
// "Line_ComboBox4".
void TFmSeriesProperty::RemovePicker(const char* name)
{
    const QString picker = QString::fromLatin1(name);
    delete findChild<QLabel*>(QStringLiteral("Label_") + picker);
    delete findChild<QWidget*>(QStringLiteral("Line_") + picker);
    delete Child<QComboBox>(name);
}

// A kind that changes no caption keeps the form's own, as an arrow layer does for ComboBox13. The
// last branch serves layers with just X and Y lists.
void TFmSeriesProperty::FitPickers()
{
    auto caption = [this](const char* picker, const QString& text) {
        findChild<QLabel*>(QStringLiteral("Label_") + QString::fromLatin1(picker))->setText(text);
    };
    if (qobject_cast<TPieSeries*>(FSeries)) {
        caption("ComboBox3", QStringLiteral("取值(&X):"));
        RemovePicker("ComboBox4");
        RemovePicker("ComboBox12");
        RemovePicker("ComboBox13");
    } else if (qobject_cast<TArrowSeries*>(FSeries)) {
        caption("ComboBox12", QStringLiteral("结束X值(&R):"));
    } else if (qobject_cast<TGanttSeries*>(FSeries)) {
        caption("ComboBox3", QStringLiteral("开始值(&X):"));
        caption("ComboBox12", QStringLiteral("结束值(&R):"));
        caption("ComboBox13", QStringLiteral("下一任务值(&E):"));
    } else if (qobject_cast<TBubbleSeries*>(FSeries)) {
        RemovePicker("ComboBox13");
    } else {
        RemovePicker("ComboBox12");
        RemovePicker("ComboBox13");
    }
}
