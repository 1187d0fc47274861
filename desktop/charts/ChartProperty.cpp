/*
 * Shows and edits a chart's layers and settings in a tabbed property sheet. The layer list keeps
 * one row for each chart layer in the same order, so a row number serves as the layer's index. The
 * other pages go through a binder that asks for the object behind each control; the axis, title
 * and wall radio groups swap that object and load its values again. After a write, Written adjusts
 * the controls that depend on the changed one. Load must have set the chart before the pages are
 * filled, and Execute hands the current layer back to the caller.
 */
#include "desktop/charts/ChartProperty.h"
#include "desktop/charts/ChartSeriesKind.h"
#include "desktop/charts/SheetBinder.h"
#include "desktop/forms/dualbox/DualBox.h"
#include "desktop/forms/dualbox/DualListBox.h"
#include "desktop/shell/Guarded.h"
#include "desktop/shell/dialogset/DialogSet.h"
#include "platform/base/Exception.h"
#include "platform/chart/ChartSeries.h"
#include "platform/chart/DBChart.h"

#include "ui_ChartProperty3D.h"
#include "ui_ChartPropertyAxis.h"
#include "ui_ChartPropertyGeneral.h"
#include "ui_ChartPropertyLayers.h"
#include "ui_ChartPropertyLegend.h"
#include "ui_ChartPropertyPaging.h"
#include "ui_ChartPropertyPanel.h"
#include "ui_ChartPropertyTitle.h"
#include "ui_ChartPropertyWalls.h"

#include <QFile>
#include <QImageReader>
#include <QKeyEvent>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// A background picture larger than this is refused: it would only be scaled down,
// and decoding it could take all the memory there is.
constexpr int MaxPictureSide = 10000;
// Both limits apply: 10000 × 2500 just passes, while 6000 × 5000 is within the side limit but has
// 30 million pixels and is refused.
constexpr qint64 MaxPicturePixels = 25'000'000;

// Raises an exception when the service is not there, so that a command started too early ends in a
// message and not in a null dereference.
TDialogSet& SheetDialogs()
{
    if (!DialogSet)
        throw Exception(QStringLiteral("对话框服务还没有建立."));
    return *DialogSet;
}

// Each entry shows its layer's kind before its title, greyed while the layer is
// hidden; entries are at least 20 pixels high.
class TLayerEntryDelegate : public QStyledItemDelegate {
public:
    explicit TLayerEntryDelegate(const TFmChartProperty* sheet, QObject* parent)
        : QStyledItemDelegate(parent), FSheet(sheet) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(std::max(size.height(), 20));
        return size;
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // The layer is looked up by row at paint time, so an entry follows its layer's state
        // without storing it. A row with no layer behind it, or a layer of an unknown kind, is
        // drawn as plain text.
        const TChartSeries* layer = FSheet->LayerAt(index.row());
        if (!layer)
            return;
        const int kind = ChartSeriesKindOfClass(QString::fromLatin1(layer->metaObject()->className()));
        if (kind < 0)
            return;
        const QIcon icon = ChartSeriesKindIcon(kind);
        option->features |= QStyleOptionViewItem::HasDecoration;
        option->decorationSize = QSize(16, 16);
        option->icon = layer->Active() ? icon : QIcon(icon.pixmap(16, 16, QIcon::Disabled));
    }

private:
    const TFmChartProperty* FSheet;
};

} // namespace

TFmChartProperty::TFmChartProperty(QWidget* parent)
    : TFmPropertySheet(QStringLiteral("FmChartProperty"), QStringLiteral("图表属性"), parent)
{
    QWidget* layers = AddPage<Ui::ChartPropertyLayers>(QStringLiteral("图层"), QStringLiteral("TabSheet1"));
    AddPage<Ui::ChartPropertyGeneral>(QStringLiteral("常规"), QStringLiteral("TabSheet2"));
    AddPage<Ui::ChartPropertyAxis>(QStringLiteral("轴"), QStringLiteral("TabSheet3"));
    AddPage<Ui::ChartPropertyTitle>(QStringLiteral("标题"), QStringLiteral("TabSheet4"));
    AddPage<Ui::ChartProperty3D>(QStringLiteral("三维"), QStringLiteral("TabSheet5"));
    AddPage<Ui::ChartPropertyPanel>(QStringLiteral("面板"), QStringLiteral("TabSheet6"));
    AddPage<Ui::ChartPropertyPaging>(QStringLiteral("分页"), QStringLiteral("TabSheet7"));
    AddPage<Ui::ChartPropertyWalls>(QStringLiteral("图墙"), QStringLiteral("TabSheet8"));
    AddPage<Ui::ChartPropertyLegend>(QStringLiteral("图例"), QStringLiteral("TabSheet9"));

    // The layer list: the dual list frame's source list alone. Its own commands that
    // remove entries or move them to the second list are off, so that entries and
    // layers stay one to one; a drop inside it reorders the chart's layers alike.
    auto* host = layers->findChild<QWidget*>(QStringLiteral("ChartBoxHost"));
    ChartBox = new TFmDualBox(host);
    ChartBox->setObjectName(QStringLiteral("ChartBox"));
    auto* hostLayout = new QVBoxLayout(host);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    // Adding the list to this layout makes the host its parent, so hiding the rest of the frame on
    // the next line leaves the list visible.
    hostLayout->addWidget(ChartBox->SrcList);
    ChartBox->hide();
    ChartBox->DeleteKeyEnabled = false;
    ChartBox->DblClickMove = false;
    ChartBox->OnItemMoved = [this](int from, int to) { LayerMoved(from, to); };
    ChartBox->SrcList->setItemDelegate(new TLayerEntryDelegate(this, ChartBox->SrcList));
    ChartBox->SrcList->setContextMenuPolicy(Qt::NoContextMenu);
    // The filter sees key presses before the list does, which lets eventFilter swallow the ones
    // that would break the match between rows and layers.
    ChartBox->SrcList->installEventFilter(this);
    connect(ChartBox->SrcList, &QListWidget::itemDoubleClicked, this, Guarded([this] { PropertyBtnClick(); }));
    connect(Child<QPushButton>("AddBtn"), &QPushButton::clicked, this, Guarded([this] { AddBtnClick(); }));
    connect(Child<QPushButton>("DelBtn"), &QPushButton::clicked, this, Guarded([this] { DelBtnClick(); }));
    connect(Child<QPushButton>("PropertyBtn"), &QPushButton::clicked, this, Guarded([this] { PropertyBtnClick(); }));
    connect(Child<QPushButton>("HideBtn"), &QPushButton::clicked, this, Guarded([this] { HideBtnClick(false); }));
    connect(Child<QPushButton>("ShowBtn"), &QPushButton::clicked, this, Guarded([this] { HideBtnClick(true); }));
    UpdateLayerButtons();

    // The members are read when the binder asks, not when it is built. Selecting another axis,
    // title or wall therefore needs just a new pointer and a load of that root.
    FBinder = new TSheetBinder(this, ChartPropertyBindings(), [this](TBindRoot root) -> QObject* {
        switch (root) {
        case TBindRoot::Axis: return FAxis;
        case TBindRoot::Title: return FTitle;
        case TBindRoot::Wall: return FWall;
        case TBindRoot::Legend: return FChart ? FChart->Legend() : nullptr;
        default: return FChart;
        }
    });
    FBinder->Written = [this](const TSheetBinding& b) { Written(b.Control); };
    FBinder->Connect();

    // Changing the choice toggles two buttons, the old one off and the new one on; acting on the
    // second alone gives one reload. Toggles that come before a chart is loaded are ignored.
    auto selector = [this](const char* group, void (TFmChartProperty::*select)(int)) {
        connect(TSheetBinder::RadioButtons(Child<QGroupBox>(group)), &QButtonGroup::idToggled, this,
                Guarded([this, select](int id, bool on) {
                    if (on && FChart)
                        (this->*select)(id);
                }));
    };
    selector("RadioGroup2", &TFmChartProperty::SelectAxis);
    selector("RadioGroup4", &TFmChartProperty::SelectTitle);
    selector("RadioGroup10", &TFmChartProperty::SelectWall);
    // The order here is the meaning of PageButtonClick's argument: first, previous, next, last.
    const char* const pageButtons[] = {"BitBtn5", "BitBtn6", "BitBtn7", "BitBtn4"};
    for (int i = 0; i < 4; ++i)
        connect(Child<QPushButton>(pageButtons[i]), &QPushButton::clicked, this,
                Guarded([this, i] { PageButtonClick(i); }));
    connect(Child<QPushButton>("Button20"), &QPushButton::clicked, this, Guarded([this] { Button20Click(); }));
    resize(600, 520);
    RunCreateHandler();
}

TFmChartProperty::~TFmChartProperty() = default;

// Searches the whole sheet by object name and type, and gives null when either does not match.
// Callers use the result unchecked, so a control renamed or retyped in a form must be changed here
// too.
template <class T>
T* TFmChartProperty::Child(const char* name) const
{
    return findChild<T*>(QString::fromLatin1(name));
}

// Gives null without a chart or for a row outside the list, including the -1 of a list with no
// current row; callers test for null and not for the range.
TChartSeries* TFmChartProperty::LayerAt(int row) const
{
    return FChart && row >= 0 && row < FChart->SeriesCount() ? FChart->Series(row) : nullptr;
}

QString TFmChartProperty::GetHelpTopic() const
{
    // Drops the leading "TFm" of the class name and adds the tab's index: with tab 2 in front the
    // topic is "ChartProperty2".
    return QString::fromLatin1(metaObject()->className()).mid(3) + QString::number(PageControl1->currentIndex());
}

void TFmChartProperty::Execute(TDBChart* chart, QObject*& current, TChartSourceList* sources)
{
    // The current layer goes in and comes out through the same reference. Anything that is not a
    // series counts as no current layer.
    Load(chart, qobject_cast<TChartSeries*>(current), sources);
    ShowModal();
    // Written back whatever way the sheet was closed, since layers may have been added or deleted
    // meanwhile and the caller's old pointer may be gone.
    current = FCurrent;
}

void TFmChartProperty::Load(TDBChart* chart, TChartSeries* current, TChartSourceList* sources)
{
    FChart = chart;
    FCurrent = current;
    FSources = sources;
    LoadLayerList();
    LoadChartPages();
}

// ---- layers ----

void TFmChartProperty::LoadLayerList()
{
    QListWidget* list = ChartBox->SrcList;
    // The row number is kept across the rebuild, not the entry. With no current row the first is
    // taken; if the list has become shorter than that row, none is set here.
    const int focused = std::max(list->currentRow(), 0);
    TStringItems items;
    for (const TChartSeries* layer : FChart->SeriesList())
        items.append({layer->Title(), 0});
    ChartBox->SetItems(list, items);
    if (focused < list->count())
        list->setCurrentRow(focused);
    UpdateLayerButtons();
}

void TFmChartProperty::UpdateLayerButtons()
{
    // The add button is left out because it must work on an empty chart.
    const bool any = ChartBox->SrcList->count() > 0;
    for (const char* name : {"DelBtn", "PropertyBtn", "HideBtn", "ShowBtn"})
        Child<QPushButton>(name)->setEnabled(any);
}

void TFmChartProperty::AddBtnClick()
{
    QObject* added = SheetDialogs().ShowAddSeriesDialog(FChart, *FSources);
    auto* layer = qobject_cast<TChartSeries*>(added);
    // Null here means that no layer came back from the dialog; list and current layer stay as they
    // are.
    if (!layer)
        return;
    FCurrent = layer;
    // The list is rebuilt before the row is selected, because the new layer has no row until then.
    LoadLayerList();
    ChartBox->SrcList->setCurrentRow(FChart->SeriesIndex(layer));
    SheetDialogs().ShowSeriesProperties(layer, 2);
}

void TFmChartProperty::PropertyBtnClick()
{
    // A double click in the list also arrives here, past the button, so the button's state is
    // tested again.
    if (!Child<QPushButton>("PropertyBtn")->isEnabled())
        return;
    TChartSeries* layer = LayerAt(ChartBox->SrcList->currentRow());
    if (!layer)
        return;
    SheetDialogs().ShowSeriesProperties(layer, -1);
    // The title may have changed.
    LoadLayerList();
}

void TFmChartProperty::DelBtnClick()
{
    QListWidget* list = ChartBox->SrcList;
    const int focused = std::max(list->currentRow(), 0);
    QList<int> rows;
    for (const QListWidgetItem* item : list->selectedItems())
        rows << list->row(item);
    // Rows are removed from the bottom up, since each removal shifts the rows below it. For rows 1
    // and 3, taking 1 first would turn the old row 4 into row 3, and the wrong layer would be
    // deleted.
    std::sort(rows.begin(), rows.end(), std::greater<>());
    for (const int row : rows) {
        TChartSeries* layer = LayerAt(row);
        // Compared before the delete, while the pointer is still valid.
        const bool wasCurrent = layer == FCurrent;
        delete layer;
        delete list->takeItem(row);
        ChartBox->SrcList->Stale = true;
        // The first visible layer takes over, or none if all are hidden. The new choice may itself
        // be among the rows still to go; it is then current when its turn comes, and the search
        // runs again.
        if (wasCurrent) {
            FCurrent = nullptr;
            for (TChartSeries* other : FChart->SeriesList())
                if (other->Active()) {
                    FCurrent = other;
                    break;
                }
        }
    }
    // The same row number now names the entry that moved up: after deleting row 1 of four, the
    // former row 2 has the focus.
    if (focused < list->count())
        list->setCurrentRow(focused);
    UpdateLayerButtons();
}

void TFmChartProperty::HideBtnClick(bool show)
{
    QListWidget* list = ChartBox->SrcList;
    // The selection is used up before the list is rebuilt, because the rebuild replaces the
    // entries. Hiding the current layer does not make another one current.
    for (const QListWidgetItem* item : list->selectedItems())
        if (TChartSeries* layer = LayerAt(list->row(item)))
            layer->SetActive(show);
    LoadLayerList();
}

void TFmChartProperty::LayerMoved(int from, int to)
{
    FChart->MoveSeries(from, to);
    // Icons are found by row, and the rows between the two positions now stand for other layers,
    // so the list is repainted after the chart has followed.
    ChartBox->SrcList->viewport()->update();
}

bool TFmChartProperty::LayerGreyed(int row) const
{
    const TChartSeries* layer = LayerAt(row);
    return layer && !layer->Active();
}

bool TFmChartProperty::eventFilter(QObject* watched, QEvent* event)
{
    // The frame's keys that remove entries or move them to its second list do
    // nothing here.
    if (watched == ChartBox->SrcList && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Returning true ends the key press here. Delete is stopped with or without modifiers, the
        // left and right arrows just with Ctrl or Alt, so plain arrows still reach the list.
        if (key->key() == Qt::Key_Delete)
            return true;
        if ((key->key() == Qt::Key_Left || key->key() == Qt::Key_Right)
            && (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            return true;
    }
    return TFmPropertySheet::eventFilter(watched, event);
}

// ---- pages ----

void TFmChartProperty::LoadChartPages()
{
    // Set directly, because a radio group already at its first button emits no toggle when set to
    // 0 again. Without this, a second Load would go on editing objects of the previous chart.
    FAxis = FChart->LeftAxis();
    FTitle = FChart->Title();
    FWall = FChart->LeftWall();
    TSheetBinder::SetRadioIndex(Child<QGroupBox>("RadioGroup2"), 0);
    TSheetBinder::SetRadioIndex(Child<QGroupBox>("RadioGroup4"), 0);
    TSheetBinder::SetRadioIndex(Child<QGroupBox>("RadioGroup10"), 0);
    Child<QGroupBox>("GroupBox1")->setTitle(QStringLiteral("设置左"));
    FBinder->Load();
    // The state updates read the controls, so they come after the binder has filled them.
    UpdateMargins();
    UpdateScaleState();
    Update3DState();
    UpdateWallState();
    UpdatePictureButton();
    UpdatePagingState();
}

void TFmChartProperty::Written(const QString& control)
{
    static const QStringList margins{"TrackBar1", "TrackBar2", "TrackBar3", "TrackBar4"};
    if (margins.contains(control)) {
        UpdateMargins();
    } else if (control == QLatin1String("CheckBox6")) {
        // Automatic scale: neither end is given; off: both are.
        const bool automatic = Child<QCheckBox>("CheckBox6")->isChecked();
        // Should these changes come back through Written, they settle: on switching automatic off,
        // one end is checked first, so the two are not found clear together, and setting a box to
        // the state it has emits nothing.
        Child<QCheckBox>("CheckBox7")->setChecked(!automatic);
        Child<QCheckBox>("CheckBox8")->setChecked(!automatic);
        UpdateScaleState();
    } else if (control == QLatin1String("CheckBox7") || control == QLatin1String("CheckBox8")) {
        // Clearing the last given end means an automatic scale again: with the maximum off,
        // unchecking the minimum checks CheckBox6.
        if (!Child<QCheckBox>("CheckBox7")->isChecked() && !Child<QCheckBox>("CheckBox8")->isChecked())
            Child<QCheckBox>("CheckBox6")->setChecked(true);
        UpdateScaleState();
    } else if (control == QLatin1String("CheckBox20")) {
        Update3DState();
    } else if (control == QLatin1String("UpDown20")) {
        UpdateWallState();
    } else if (control == QLatin1String("UpDown19")) {
        UpdatePagingState();
    }
}

void TFmChartProperty::UpdateMargins()
{
    // Top and bottom, left and right, never add up to more than 90 per cent.
    const char* const pairs[][2] = {{"TrackBar1", "TrackBar2"}, {"TrackBar3", "TrackBar4"}};
    // A slider pulls its value down to a lowered maximum, so the first of each pair wins. Values
    // 60 and 50 become 60 and 30, after which the first may go up to 60; values 30 and 20 stay,
    // with maxima 70 and 60.
    for (const auto& pair : pairs) {
        auto* first = Child<QSlider>(pair[0]);
        auto* second = Child<QSlider>(pair[1]);
        second->setMaximum(90 - first->value());
        first->setMaximum(90 - second->value());
    }
}

void TFmChartProperty::UpdateScaleState()
{
    // An end can be typed when the scale is not automatic and its own box is checked. With
    // automatic off, CheckBox7 on and CheckBox8 off, Edit1 and Button25 are enabled, Edit2 and
    // Button26 are not.
    const bool automatic = Child<QCheckBox>("CheckBox6")->isChecked();
    const bool maximum = !automatic && Child<QCheckBox>("CheckBox7")->isChecked();
    const bool minimum = !automatic && Child<QCheckBox>("CheckBox8")->isChecked();
    Child<QCheckBox>("CheckBox7")->setEnabled(!automatic);
    Child<QCheckBox>("CheckBox8")->setEnabled(!automatic);
    Child<QWidget>("Edit1")->setEnabled(maximum);
    Child<QWidget>("Button25")->setEnabled(maximum);
    Child<QWidget>("Edit2")->setEnabled(minimum);
    Child<QWidget>("Button26")->setEnabled(minimum);
}

void TFmChartProperty::Update3DState()
{
    const bool free = !Child<QCheckBox>("CheckBox20")->isChecked();
    for (const char* name : {"TrackBar6", "TrackBar7", "TrackBar10", "Label49", "Label50", "Label51", "Label52",
                             "Label57", "Label58"})
        Child<QWidget>(name)->setEnabled(free);
}

void TFmChartProperty::UpdateWallState()
{
    Child<QWidget>("CheckBox31")->setEnabled(Child<QSpinBox>("UpDown20")->value() != 0);
}

void TFmChartProperty::SelectAxis(int index)
{
    // The button's id is cast to the axis kind, so the radio buttons must keep the order of that
    // enumeration. The scale state follows the load because the new axis may have other boxes
    // checked.
    FAxis = FChart->Axis(TChartAxis::TKind(index));
    FBinder->Load(TBindRoot::Axis);
    UpdateScaleState();
}

void TFmChartProperty::SelectTitle(int index)
{
    FTitle = index == 0 ? FChart->Title() : FChart->Foot();
    FBinder->Load(TBindRoot::Title);
}

void TFmChartProperty::SelectWall(int index)
{
    static const QString captions[] = {QStringLiteral("设置左"), QStringLiteral("设置底"), QStringLiteral("设置背")};
    // Captions and walls share the index, which must be 0 to 2 as it is not checked. The walls are
    // fetched on each call, since the chart can differ from one Load to the next.
    TChartWall* const walls[] = {FChart->LeftWall(), FChart->BottomWall(), FChart->BackWall()};
    FWall = walls[index];
    Child<QGroupBox>("GroupBox1")->setTitle(captions[index]);
    FBinder->Load(TBindRoot::Wall);
    UpdateWallState();
}

// ---- paging ----

void TFmChartProperty::UpdatePagingState()
{
    // Pages count from 1. On page 1 of 3 the next and last buttons are enabled, first and previous
    // are not; with a single page the four are disabled.
    const int page = FChart->Page();
    const int pages = FChart->NumPages();
    Child<QLabel>("Label78")->setText(QString::asprintf("%d / %d", page, pages));
    Child<QWidget>("BitBtn4")->setEnabled(page < pages);
    Child<QWidget>("BitBtn7")->setEnabled(page < pages);
    Child<QWidget>("BitBtn5")->setEnabled(page > 1);
    Child<QWidget>("BitBtn6")->setEnabled(page > 1);
}

void TFmChartProperty::PageButtonClick(int which)
{
    switch (which) {
    case 0: FChart->SetPage(1); break;
    case 1: FChart->PreviousPage(); break;
    case 2: FChart->NextPage(); break;
    default: FChart->SetPage(FChart->NumPages()); break;
    }
    UpdatePagingState();
}

// ---- background picture ----

void TFmChartProperty::UpdatePictureButton()
{
    // The caption tells what the next click does, so it is set again after each change of the
    // picture.
    Child<QPushButton>("Button20")->setText(FChart->BackImage().isEmpty() ? QStringLiteral("浏览(&Y)...")
                                                                           : QStringLiteral("清除(&Y)"));
}

void TFmChartProperty::Button20Click()
{
    // One button both sets and clears: with a picture present the click empties it and no file is
    // asked for.
    if (!FChart->BackImage().isEmpty()) {
        FChart->LoadBackImage(QByteArray());
        UpdatePictureButton();
        return;
    }
    const QString file = SheetDialogs().ChooseOpenPicture(QString());
    if (file.isEmpty())
        return;
    // Checked before anything is decoded: a file that is no picture, or one too
    // large to hold, leaves the chart and the button as they are.
    QImageReader reader(file);
    // The size is asked of the reader without decoding the pixels. A format that cannot tell its
    // size beforehand gives an invalid one and is refused along with unreadable files.
    const QSize size = reader.size();
    if (!reader.canRead() || !size.isValid())
        throw Exception(QStringLiteral("文件 [%1] 不是可以读取的图片.").arg(file));
    if (size.width() > MaxPictureSide || size.height() > MaxPictureSide
        || qint64(size.width()) * size.height() > MaxPicturePixels)
        throw Exception(QStringLiteral("图片 [%1] 太大 (%2 × %3 像素), 背景图不能超过 %4 × %4 像素和 %5 万像素.")
                            .arg(file).arg(size.width()).arg(size.height()).arg(MaxPictureSide)
                            .arg(MaxPicturePixels / 10000));
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("不能打开文件 [%1].").arg(file));
    // The chart receives the file's bytes as they are, not a decoded image. The caption changes
    // last, so an exception before this point leaves it matching the chart.
    FChart->LoadBackImage(in.readAll());
    UpdatePictureButton();
}
