/*
 * Holds the tables that say which control edits which property, and the functions that follow a
 * property path from an object. The small builders at the top each make one row for a kind of
 * control; the two tables are built from them on first use and then shared. A binder passes a
 * row's path to ReadBound and WriteBound, and both rely on BoundOwner to walk the path through
 * Qt's property system. ApplyBoxNumber and FloatBoxText are the two directions for boxes that hold
 * a decimal number.
 */
#include "desktop/charts/SheetBindings.h"
#include "platform/base/Exception.h"

#include <QLocale>
#include <QMetaProperty>
#include <QObject>

namespace {

using K = TBindKind;
using R = TBindRoot;

// Fills what every row needs; the other builders start from it and add their own parts. The
// control name must be the object name in the form, since the binder finds the control by it.
// Neither names nor paths are checked here: a wrong control name leaves the row unused, and a
// wrong path reads as an invalid value and writes nothing.
TSheetBinding Bind(int page, const char* control, R root, const char* path, K kind)
{
    TSheetBinding b;
    b.Page = page;
    b.Control = QString::fromLatin1(control);
    b.Root = root;
    b.Path = path;
    b.Kind = kind;
    return b;
}

// The binder puts these limits on the control, so they belong here and not in the form. A step of
// 90 in 0 to 360, as for Title.Angle, makes the arrows go 0, 90, 180, 270, 360.
TSheetBinding Spin(int page, const char* control, R root, const char* path, int min, int max, int step = 1)
{
    TSheetBinding b = Bind(page, control, root, path, K::Spin);
    b.Min = min;
    b.Max = max;
    b.Step = step;
    return b;
}

// Shares the limits with Spin and then changes the kind. The ticks land in Step, which the binder
// uses both for the tick marks and for the page step; the label names the QLabel that shows the
// position as a number.
TSheetBinding Track(int page, const char* control, R root, const char* path, int min, int max, int ticks,
                    const char* label)
{
    TSheetBinding b = Spin(page, control, root, path, min, max, ticks);
    b.Kind = K::Track;
    b.ValueLabel = QString::fromLatin1(label);
    return b;
}

// The binder reads and writes the index of the chosen item, so the names must stand in the order
// of the control's items: index 2 of AllowPanning stands for pmVertical. The text is split at the
// commas and not trimmed, so a blank after a comma would become part of the name.
TSheetBinding Choice(int page, const char* control, R root, const char* path, const char* values)
{
    TSheetBinding b = Bind(page, control, root, path, K::Choice);
    b.Values = QString::fromLatin1(values).split(QLatin1Char(','));
    return b;
}

// The edit box is the row's control and the button only sets off the write, so Edit1 and Button25
// together make one row.
TSheetBinding Apply(int page, const char* edit, const char* button, R root, const char* path)
{
    TSheetBinding b = Bind(page, edit, root, path, K::Apply);
    b.Button = QString::fromLatin1(button);
    return b;
}

// Shared by the style boxes of the line page and the area page, so both need their items in this
// order.
const char* const BrushStyles = "bsSolid,bsClear,bsHorizontal,bsVertical,bsFDiagonal,bsBDiagonal,bsCross,bsDiagCross";
// Centre comes last here: index 1 is right and index 2 is centre.
const char* const Alignments = "taLeftJustify,taRightJustify,taCenter";
const char* const Bevels = "bvNone,bvLowered,bvRaised";

// A page can mix roots: on page 2 CheckBox4 belongs to the chart, the rest to the axis. The root
// in each row lets the binder's Load refill the axis rows alone. Control names must be unique over
// the whole sheet, not just on their page, because the binder searches the sheet by name.
QList<TSheetBinding> MakeChartBindings()
{
    const R C = R::Chart, A = R::Axis, T = R::Title, W = R::Wall, L = R::Legend;
    // CheckNot rows show the opposite of their property: CheckBox7 is ticked while
    // AutomaticMaximum is false, and ticking it writes false. The CheckOrdinal row for BorderStyle
    // reads any number but 0 as ticked and writes 1 or 0.
    return {
        // 常规
        Track(1, "TrackBar1", C, "MarginTop", 0, 90, 5, "Label5"),
        Track(1, "TrackBar2", C, "MarginBottom", 0, 90, 5, "Label7"),
        Track(1, "TrackBar3", C, "MarginLeft", 0, 90, 5, "Label9"),
        Track(1, "TrackBar4", C, "MarginRight", 0, 90, 5, "Label11"),
        Bind(1, "CheckBox2", C, "AllowZoom", K::Check),
        Bind(1, "CheckBox3", C, "AnimatedZoom", K::Check),
        Spin(1, "UpDown21", C, "AnimatedZoomSteps", 0, 100),
        Choice(1, "RadioGroup1", C, "AllowPanning", "pmNone,pmHorizontal,pmVertical,pmBoth"),
        Bind(1, "Edit27", C, "Tag", K::Whole),
        Bind(1, "CheckBox1", C, "ClipPoints", K::Check),
        // 轴
        Bind(2, "CheckBox4", C, "AxisVisible", K::Check),
        Bind(2, "CheckBox5", A, "Visible", K::Check),
        Bind(2, "CheckBox6", A, "Automatic", K::Check),
        Bind(2, "CheckBox7", A, "AutomaticMaximum", K::CheckNot),
        Apply(2, "Edit1", "Button25", A, "Maximum"),
        Bind(2, "CheckBox8", A, "AutomaticMinimum", K::CheckNot),
        Apply(2, "Edit2", "Button26", A, "Minimum"),
        Apply(2, "Edit3", "Button27", A, "Increment"),
        Bind(2, "CheckBox9", A, "Logarithmic", K::Check),
        Bind(2, "CheckBox10", A, "Inverted", K::Check),
        Bind(2, "Edit4", A, "Title.Caption", K::Text),
        Spin(2, "UpDown1", A, "Title.Angle", 0, 360, 90),
        Spin(2, "UpDown2", A, "TitleSize", 0, 1000),
        Bind(2, "Button1", A, "Title.Font", K::Font),
        Spin(2, "UpDown3", A, "LabelsAngle", 0, 360, 90),
        Spin(2, "UpDown4", A, "LabelsSize", 0, 1000),
        Spin(2, "UpDown5", A, "LabelsSeparation", 0, 100),
        Bind(2, "Edit10", A, "AxisValuesFormat", K::Text),
        Choice(2, "RadioGroup3", A, "LabelStyle", "talAuto,talNone,talValue,talMark,talText"),
        Bind(2, "CheckBox11", A, "Labels", K::Check),
        Bind(2, "CheckBox12", A, "LabelsOnAxis", K::Check),
        Bind(2, "CheckBox13", A, "LabelsMultiLine", K::Check),
        Bind(2, "CheckBox14", A, "RoundFirstLabel", K::Check),
        Bind(2, "Button2", A, "LabelsFont", K::Font),
        Bind(2, "Button3", A, "Grid", K::Pen),
        Bind(2, "CheckBox15", A, "GridCentered", K::Check),
        Bind(2, "Button4", A, "Ticks", K::Pen),
        Spin(2, "UpDown6", A, "TickLength", 0, 1000),
        Bind(2, "CheckBox16", A, "TickOnLabelsOnly", K::Check),
        Bind(2, "Button5", A, "TicksInner", K::Pen),
        // The inner ticks' length, as the box's caption says.
        Spin(2, "UpDown7", A, "TickInnerLength", 0, 1000),
        Bind(2, "Button6", A, "Axis", K::Pen),
        Bind(2, "Button7", A, "MinorTicks", K::Pen),
        Spin(2, "UpDown9", A, "MinorTickLength", 0, 1000),
        Spin(2, "UpDown8", A, "MinorTickCount", 0, 1000),
        Bind(2, "Button8", A, "MinorGrid", K::Pen),
        Spin(2, "UpDown10", A, "PositionPercent", 0, 100),
        Spin(2, "UpDown11", A, "StartPosition", 0, 99),
        Spin(2, "UpDown12", A, "EndPosition", 1, 100),
        // 标题
        Bind(3, "Memo1", T, "Text", K::Lines),
        Bind(3, "Button9", T, "Font", K::Font),
        Bind(3, "Button10", T, "Frame", K::Pen),
        Bind(3, "Button11", T, "Color", K::Color),
        Bind(3, "Button12", T, "Brush", K::Brush),
        Choice(3, "RadioGroup5", T, "Alignment", Alignments),
        Bind(3, "CheckBox17", T, "Visible", K::Check),
        Bind(3, "CheckBox18", T, "AdjustFrame", K::Check),
        // 三维
        Bind(4, "CheckBox19", C, "View3D", K::Check),
        Track(4, "TrackBar11", C, "Chart3DPercent", 1, 100, 5, "Label60"),
        Track(4, "TrackBar5", C, "View3DOptions.Zoom", 1, 500, 20, "Label48"),
        Track(4, "TrackBar8", C, "View3DOptions.HorizOffset", -1500, 1500, 150, "Label54"),
        Track(4, "TrackBar9", C, "View3DOptions.VertOffset", -1500, 1500, 150, "Label56"),
        Bind(4, "CheckBox20", C, "View3DOptions.Orthogonal", K::Check),
        Track(4, "TrackBar6", C, "View3DOptions.Elevation", 0, 360, 18, "Label50"),
        Track(4, "TrackBar7", C, "View3DOptions.Rotation", 0, 360, 18, "Label52"),
        Track(4, "TrackBar10", C, "View3DOptions.Perspective", 0, 100, 5, "Label58"),
        Bind(4, "CheckBox21", C, "View3DOptions.ZoomText", K::Check),
        // 面板
        Choice(5, "RadioGroup7", C, "BevelInner", Bevels),
        Choice(5, "RadioGroup8", C, "BevelOuter", Bevels),
        Spin(5, "UpDown17", C, "BorderWidth", 0, 1000),
        Spin(5, "UpDown18", C, "BevelWidth", 0, 1000),
        Bind(5, "Button21", C, "Color", K::Color),
        Bind(5, "CheckBox27", C, "BorderStyle", K::CheckOrdinal),
        Bind(5, "CheckBox25", C, "Gradient.Visible", K::Check),
        Bind(5, "Button18", C, "Gradient.StartColor", K::Color),
        Bind(5, "Button19", C, "Gradient.EndColor", K::Color),
        Choice(5, "ComboBox3", C, "Gradient.Direction",
               "gdTopBottom,gdBottomTop,gdLeftRight,gdRightLeft,gdFromCenter,gdFromTopLeft,gdFromBottomLeft"),
        Bind(5, "CheckBox26", C, "BackImageInside", K::Check),
        Choice(5, "RadioGroup9", C, "BackImageMode", "pbmStretch,pbmTile,pbmCenter"),
        // 分页
        Spin(6, "UpDown19", C, "MaxPointsPerPage", 0, 32000),
        Bind(6, "CheckBox28", C, "ScaleLastPage", K::Check),
        // 图墙
        Bind(7, "CheckBox29", C, "View3DWalls", K::Check),
        Bind(7, "Button22", W, "Color", K::Color),
        Bind(7, "Button23", W, "Pen", K::Pen),
        Bind(7, "Button24", W, "Brush", K::Brush),
        Spin(7, "UpDown20", W, "Size", 0, 100),
        Bind(7, "CheckBox31", W, "Dark3D", K::Check),
        // 图例
        Bind(8, "CheckBox22", L, "Visible", K::Check),
        Bind(8, "CheckBox23", L, "ResizeChart", K::Check),
        Bind(8, "CheckBox24", L, "Inverted", K::Check),
        Spin(8, "UpDown15", L, "TopPos", 0, 100),
        Spin(8, "UpDown16", L, "ColorWidth", 0, 100, 5),
        Choice(8, "ComboBox1", L, "LegendStyle", "lsAuto,lsSeries,lsValues,lsLastValues"),
        Choice(8, "ComboBox2", L, "TextStyle",
               "ltsPlain,ltsLeftValue,ltsRightValue,ltsLeftPercent,ltsRightPercent,ltsXValue"),
        Bind(8, "Button13", L, "Font", K::Font),
        Bind(8, "Button14", L, "Frame", K::Pen),
        Bind(8, "Button15", L, "Color", K::Color),
        Bind(8, "Button16", L, "DividingLines", K::Pen),
        Choice(8, "RadioGroup6", L, "Alignment", "laLeft,laRight,laTop,laBottom"),
        Spin(8, "UpDown22", L, "HorizMargin", 0, 1000),
        Spin(8, "UpDown13", L, "VertMargin", 0, 1000),
        Bind(8, "Button17", L, "ShadowColor", K::Color),
        Spin(8, "UpDown14", L, "ShadowSize", 0, 100),
    };
}

// One table serves all kinds of layer, so for a given layer some paths lead nowhere; they read as
// invalid until the sheet removes their pages. Some properties have a control on more than one
// page, such as LinePen on pages 5, 7 and 9. Page 3 has no rows, since TFmSeriesProperty handles
// its field pickers itself. The Apply rows of page 10 are those its MayApply holds back, by page
// number.
QList<TSheetBinding> MakeSeriesBindings()
{
    const R S = R::Series;
    return {
        // 常规
        Bind(1, "Edit19", S, "Title", K::Text),
        Bind(1, "CheckBox6", S, "ShowInLegend", K::Check),
        Bind(1, "CheckBox2", S, "Dark3D", K::Check),
        Bind(1, "CheckBox1", S, "ColorEachPoint", K::Check),
        Bind(1, "Button3", S, "SeriesColor", K::Color),
        Choice(1, "RadioGroup2", S, "HorizAxis", "aTopAxis,aBottomAxis,aBothHorizAxis"),
        Bind(1, "CheckBox7", S, "XValues.DateTime", K::Check),
        Choice(1, "RadioGroup3", S, "VertAxis", "aLeftAxis,aRightAxis,aBothVertAxis"),
        Bind(1, "CheckBox8", S, "YValues.DateTime", K::Check),
        Bind(1, "Edit4", S, "ValueFormat", K::Text),
        Bind(1, "Edit5", S, "PercentFormat", K::Text),
        // 标记
        Bind(2, "CheckBox9", S, "Marks.Visible", K::Check),
        Bind(2, "Button9", S, "Marks.Font", K::Font),
        Bind(2, "Button10", S, "Marks.Frame", K::Pen),
        Bind(2, "Button11", S, "Marks.BackColor", K::Color),
        Bind(2, "CheckBox10", S, "Marks.Transparent", K::Check),
        Bind(2, "CheckBox11", S, "Marks.Clip", K::Check),
        Bind(2, "Button4", S, "Marks.Arrow", K::Pen),
        Spin(2, "UpDown4", S, "Marks.ArrowLength", 0, 32767),
        Choice(2, "RadioGroup4", S, "Marks.Style",
               "smsValue,smsPercent,smsLabel,smsLabelPercent,smsLabelValue,smsLegend,smsPercentTotal,"
               "smsLabelPercentTotal,smsXValue"),
        // 立方图
        Choice(4, "ComboBox1", S, "BarStyle",
               "bsRectangle,bsPyramid,bsInvPyramid,bsCilinder,bsEllipse,bsArrow,bsRectGradient"),
        Bind(4, "Button1", S, "BarPen", K::Pen),
        Bind(4, "Button2", S, "BarBrush", K::Brush),
        Spin(4, "UpDown1", S, "BarWidthPercent", 1, 100),
        Spin(4, "UpDown2", S, "OffsetPercent", -100, 100),
        Choice(4, "RadioGroup1", S, "MultiBar", "mbNone,mbSide,mbStacked,mbStacked100"),
        Bind(4, "CheckBox3", S, "SideMargins", K::Check),
        Bind(4, "CheckBox4", S, "AutoMarkPosition", K::Check),
        Bind(4, "CheckBox5", S, "UseYOrigin", K::Check),
        Apply(4, "Edit3", "Button5", S, "YOrigin"),
        // 线图
        Choice(5, "ComboBox6", S, "LineBrush.Style", BrushStyles),
        Bind(5, "Button6", S, "LinePen", K::Pen),
        Bind(5, "CheckBox12", S, "Stairs", K::Check),
        Bind(5, "CheckBox13", S, "InvertedStairs", K::Check),
        // 点图
        Bind(6, "CheckBox14", S, "Pointer.Visible", K::Check),
        Bind(6, "CheckBox15", S, "Pointer.Draw3D", K::Check),
        Bind(6, "CheckBox16", S, "Pointer.InflateMargins", K::Check),
        Bind(6, "CheckBox17", S, "Pointer.Dark3D", K::Check),
        Spin(6, "UpDown3", S, "Pointer.HorizSize", 1, 1000),
        Spin(6, "UpDown5", S, "Pointer.VertSize", 1, 1000),
        Choice(6, "ComboBox7", S, "Pointer.Style",
               "psRectangle,psCircle,psTriangle,psDownTriangle,psCross,psDiagCross,psStar,psDiamond,psSmallDot"),
        Bind(6, "Button7", S, "Pointer.Pen", K::Pen),
        Bind(6, "Button8", S, "Pointer.Brush", K::Brush),
        // 区域图
        Choice(7, "ComboBox8", S, "AreaBrush.Style", BrushStyles),
        Bind(7, "Button12", S, "LinePen", K::Pen),
        Bind(7, "Button13", S, "AreaLinesPen", K::Pen),
        Bind(7, "CheckBox19", S, "Stairs", K::Check),
        Bind(7, "CheckBox20", S, "InvertedStairs", K::Check),
        Choice(7, "RadioGroup7", S, "MultiArea", "maNone,maStacked,maStacked100"),
        // 饼图
        Bind(8, "CheckBox21", S, "Circled", K::Check),
        Spin(8, "UpDown7", S, "RotationAngle", 0, 360, 5),
        Choice(8, "ComboBox9", S, "PieValues.Order", "loNone,loAscending,loDescending"),
        Spin(8, "UpDown6", S, "ExplodeBiggest", 0, 100, 5),
        Bind(8, "CheckBox23", S, "UsePatterns", K::Check),
        Bind(8, "Button14", S, "CircleBackColor", K::Color),
        Bind(8, "Button15", S, "PiePen", K::Pen),
        Choice(8, "ComboBox10", S, "OtherSlice.Style", "poNone,poBelowPercent,poBelowValue"),
        Apply(8, "Edit13", "Button16", S, "OtherSlice.Value"),
        Bind(8, "Edit14", S, "OtherSlice.Text", K::Text),
        Spin(8, "UpDown8", S, "CustomXRadius", 0, 2000, 5),
        Spin(8, "UpDown9", S, "CustomYRadius", 0, 2000, 5),
        // 快速线图
        Bind(9, "Button17", S, "LinePen", K::Pen),
        // 形状图
        Choice(10, "ComboBox11", S, "Style",
               "chasRectangle,chasCircle,chasVertLine,chasHorizLine,chasTriangle,chasInvertTriangle,chasLine,"
               "chasDiamond,chasCube,chasCross,chasDiagCross,chasStar,chasPyramid,chasInvertPyramid"),
        Bind(10, "Button18", S, "Pen", K::Pen),
        Bind(10, "Button20", S, "Brush", K::Brush),
        Bind(10, "Button21", S, "Font", K::Font),
        Apply(10, "Edit15", "Button22", S, "Y0"),
        Apply(10, "Edit16", "Button23", S, "Y1"),
        Apply(10, "Edit17", "Button24", S, "X0"),
        Apply(10, "Edit18", "Button25", S, "X1"),
        Bind(10, "Memo1", S, "Text", K::Lines),
        Choice(10, "RadioGroup8", S, "Alignment", Alignments),
        Bind(10, "CheckBox22", S, "Transparent", K::Check),
        // 甘特图
        Bind(11, "Button19", S, "ConnectingPen", K::Pen),
    };
}

} // namespace

const QList<TSheetBinding>& ChartPropertyBindings()
{
    static const QList<TSheetBinding> table = MakeChartBindings();
    return table;
}

// The table is made at the first call and stays to the end of the program. A binder needs that, as
// it keeps this reference and its handlers point at single rows.
const QList<TSheetBinding>& SeriesPropertyBindings()
{
    static const QList<TSheetBinding> table = MakeSeriesBindings();
    return table;
}

// Follows all steps of the path but the last and gives the object that holds the last one. For
// "Pointer.Brush.Color" it reads Pointer from the root, then Brush from that, and returns the
// brush with the name "Color"; for "Title" the loop does not run and the root itself is returned.
// On failure the name is left untouched.
QObject* BoundOwner(QObject* root, const QByteArray& path, QByteArray* name)
{
    const QList<QByteArray> steps = path.split('.');
    QObject* owner = root;
    for (qsizetype i = 0; owner && i + 1 < steps.size(); ++i) {
        const int index = owner->metaObject()->indexOfProperty(steps[i].constData());
        // A missing property, a null object and a value that is no QObject all end as null here,
        // which also ends the loop.
        owner = index < 0 ? nullptr : owner->metaObject()->property(index).read(owner).value<QObject*>();
    }
    // The last name is checked too, because QObject::setProperty would otherwise add an undeclared
    // name to the object as a dynamic property.
    if (!owner || owner->metaObject()->indexOfProperty(steps.last().constData()) < 0)
        return nullptr;
    if (name)
        *name = steps.last();
    return owner;
}

// The invalid result tells a property that is not there from one that holds false or 0; the
// binder's check boxes and colour buttons depend on that.
QVariant ReadBound(QObject* root, const QByteArray& path)
{
    QByteArray name;
    QObject* owner = BoundOwner(root, path, &name);
    return owner ? owner->property(name.constData()) : QVariant();
}

// False means that the path leads nowhere or the property did not take the value. The binder then
// leaves out its Written call.
bool WriteBound(QObject* root, const QByteArray& path, const QVariant& value)
{
    QByteArray name;
    QObject* owner = BoundOwner(root, path, &name);
    return owner && owner->setProperty(name.constData(), value);
}

// Reads with the C locale, so the decimal sign is a point whatever the user's settings: " 12.5 "
// gives 12.5, while "12,5", "abc" and an empty box throw. The message quotes the text as typed,
// blanks included.
double ApplyBoxNumber(const QString& text)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok)
        throw Exception(QStringLiteral("'%1' 不是有效的数值.").arg(text));
    return value;
}

// Fifteen significant digits hide the rounding noise of binary numbers: 0.1 + 0.2 shows as "0.3",
// and 5.0 as "5". The decimal sign is a point here as well, so ApplyBoxNumber can read the text
// back.
QString FloatBoxText(double value)
{
    return QString::number(value, 'g', 15);
}
