// The chart property sheet on charts made by the chart kit: every control writes
// its property and shows it when the sheet opens; the layer list follows the chart
// one to one; the couplings, messages and states the sheet keeps; and a chart
// edited on every page is stored and read back whole and drawn so.
#include "SheetTestKit.h"
#include "core/charts/ChartDocument.h"
#include "desktop/charts/ChartProperty.h"
#include "desktop/charts/SheetBinder.h"
#include "desktop/forms/dualbox/DualBox.h"
#include "desktop/forms/dualbox/DualListBox.h"
#include "desktop/shell/dialogset/DialogSet.h"
#include "platform/chart/BarSeries.h"
#include "platform/chart/ChartClassRegistry.h"
#include "platform/chart/ChartPen.h"
#include "platform/chart/ChartRenderer.h"
#include "platform/chart/DBChart.h"
#include "platform/chart/LineSeries.h"
#include "platform/chart/PieSeries.h"
#include "support/ShellTestMain.h"

#include <QBuffer>
#include <QButtonGroup>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QCheckBox>
#include <QDataStream>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>

// Drives the chart property sheet as a user would and checks the chart behind it. A fixture holds
// a chart, scripted answers for modal dialogs and the sheet; a test fills the chart first, opens
// the sheet on it, then works the controls and reads the chart back. One test walks the sheet's
// own binding table, so a control added to that table is tested without new code here. Special
// cases are rows of small functions run on a fresh fixture. The last test pushes all the bindings
// through one sheet, stores the chart, reads it back and compares properties and pixels.
class TstChartProperty : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void controlsWriteAndShowTheirProperties_data();
    void controlsWriteAndShowTheirProperties();
    void sheetEdges_data();
    void sheetEdges();
    void layerListFollowsTheChart();
    void badInputChangesNothing_data();
    void badInputChangesNothing();
    void editedChartIsStoredAndDrawnWhole();
};

namespace {

// Members are destroyed in reverse order, so Sheet goes before the Steps, Sources and Chart it was
// opened with. Keep Sheet declared after them.
struct TSheetFixture {
    TDBChart Chart;
    TChartSourceList Sources;
    TModalSteps Steps;
    std::unique_ptr<TFmChartProperty> Sheet;
    // Handed to the sheet by Open, so it has to be set before that call. It is not updated
    // afterwards: once a layer may have been deleted, ask Sheet->CurrentSeries() instead.
    TChartSeries* Current = nullptr;

    TChartSeries* AddLayer(TChartSeries* layer, const QString& title, bool active = true)
    {
        layer->SetTitle(title);
        layer->SetActive(active);
        Chart.AddSeries(layer);
        return layer;
    }
    // Whatever a test wants shown on opening must be on the chart before this call. Child,
    // ListTexts and the sheet's own members can be used only after it, since Sheet is null until
    // then.
    void Open()
    {
        Sheet = std::make_unique<TFmChartProperty>();
        Sheet->Load(&Chart, Current, &Sources);
    }
    // Gives null when no child has both this name and this type. Callers dereference the result
    // directly, so a renamed control crashes the test rather than failing a check.
    template <class T>
    T* Child(const char* name) const { return Sheet->findChild<T*>(QString::fromLatin1(name)); }
    QStringList ListTexts() const
    {
        QStringList texts;
        for (int i = 0; i < Sheet->ChartBox->SrcList->count(); ++i)
            texts << Sheet->ChartBox->SrcList->item(i)->text();
        return texts;
    }
    QStringList LayerTitles() const
    {
        QStringList titles;
        for (const TChartSeries* layer : Chart.SeriesList())
            titles << layer->Title();
        return titles;
    }
    // Gives the object that a freshly opened sheet edits for a binding. The axis, title and wall
    // pages can be switched to other objects by radio buttons; the tests that use Root leave those
    // at the left axis, the title and the left wall.
    QObject* Root(TBindRoot root)
    {
        switch (root) {
        case TBindRoot::Axis: return Chart.LeftAxis();
        case TBindRoot::Title: return Chart.Title();
        case TBindRoot::Wall: return Chart.LeftWall();
        case TBindRoot::Legend: return Chart.Legend();
        default: return &Chart;
        }
    }
};

// The checksum PNG puts after each chunk, worked out bit by bit without a table. It covers the
// chunk's type and data but not its length field; for the bare type IEND it gives 0xAE426082.
quint32 Crc32(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
        // polynomial is mixed in only for a set bit, without a branch.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A PNG file whose header claims the size given, with hardly any picture data.
QByteArray PngHeader(int width, int height)
{
    QByteArray bytes("\x89PNG\r\n\x1a\n", 8);
    // QDataStream writes big-endian by default, which is the byte order PNG requires for its
    // numbers.
    QDataStream out(&bytes, QIODevice::Append);
    QByteArray header("IHDR");
    // Append keeps the four type letters in front, so header ends up as type plus fields, exactly
    // the span the checksum is taken over.
    QDataStream fields(&header, QIODevice::Append);
    // Width, height, 8 bits per channel, colour type 2 (RGB), then the standard compression,
    // filter and no interlacing: 4 + 4 + 5 × 1 = 13 bytes.
    fields << quint32(width) << quint32(height) << quint8(8) << quint8(2) << quint8(0) << quint8(0) << quint8(0);
    // The length counts the fields alone, 13, although header holds 17 bytes with its type.
    // writeRawData is used because streaming a QByteArray with << would put a length of its own in
    // front.
    out << quint32(13);
    out.writeRawData(header.constData(), int(header.size()));
    out << Crc32(header);
    // Four type letters and two data bytes, hence size 6 here and a chunk length of 2 below. The
    // two bytes are just the start of a zlib stream, so no pixel can be decoded from them.
    const QByteArray data("IDAT\x78\x9c", 6);
    out << quint32(2);
    out.writeRawData(data.constData(), int(data.size()));
    out << Crc32(data);
    out << quint32(0);
    out.writeRawData("IEND", 4);
    out << Crc32("IEND");
    return bytes;
}

using TEdge = std::function<void(TSheetFixture&)>;

} // namespace

// Lets the function type travel through a test data column. The macro has to stand at global
// scope, which is why it follows the unnamed namespace.
Q_DECLARE_METATYPE(TEdge)

void TstChartProperty::initTestCase()
{
    // Runs once before the first test function, so the class is registered before any chart is
    // stored and read back.
    RegisterChartClass<TDBChart>();
}

void TstChartProperty::controlsWriteAndShowTheirProperties_data()
{
    // The column holds an index into the binding table, not the binding itself; the test looks the
    // binding up again. Control and path together name the row in the test output.
    QTest::addColumn<int>("row");
    const QList<TSheetBinding>& table = ChartPropertyBindings();
    for (qsizetype i = 0; i < table.size(); ++i)
        QTest::addRow("%s %s", qPrintable(table[i].Control), table[i].Path.constData()) << int(i);
}

void TstChartProperty::controlsWriteAndShowTheirProperties()
{
    QFETCH(int, row);
    const TSheetBinding& b = ChartPropertyBindings().at(row);
    const QByteArray path = ComparedPath(b);
    // Declared outside the block because the second half needs it after the first fixture, with
    // its sheet and chart, is gone.
    QVariant target;
    {
        TSheetFixture f;
        f.AddLayer(new TBarSeries, QStringLiteral("甲"));
        f.Open();
        QVERIFY2(f.Sheet->findChild<QWidget*>(b.Control), "the control is not on the sheet");
        // Edit1 and Edit2 are disabled while the axis scales itself, so automatic scaling is
        // switched off before they are edited.
        if (b.Control == QLatin1String("Edit1") || b.Control == QLatin1String("Edit2"))
            f.Child<QCheckBox>("CheckBox6")->setChecked(false);  // the ends are given by hand
        QObject* root = f.Root(b.Root);
        // The target is derived from the value the chart holds now. It has to differ from it, or
        // the comparison below would pass for a control that writes nothing.
        target = OtherValue(b, ReadBound(root, path));
        EditBoundControl(f.Sheet.get(), b, target, f.Steps);
        // The value read back is brought to canonical form first, since a property may hold the
        // same value in another form than the control's.
        QCOMPARE(Canonical(b, ReadBound(root, path)), target);
        QVERIFY2(f.Steps.Messages.isEmpty(), qPrintable(f.Steps.Messages.join(QLatin1Char('\n'))));
    }
    // These four kinds are checked in the writing direction only, which is finished at this point.
    if (b.Kind == TBindKind::Pen || b.Kind == TBindKind::Brush || b.Kind == TBindKind::Font || b.Kind == TBindKind::Color)
        return;
    // Opened on a chart that holds the value, the control shows it.
    TSheetFixture f;
    // Written to the chart before Open, so the control can have the value only from loading. The
    // write goes through b.Path itself, while the readings above use ComparedPath.
    QVERIFY(WriteBound(f.Root(b.Root), b.Path, target));
    f.Open();
    QCOMPARE(Canonical(b, ShownValue(f.Sheet.get(), b)), target);
}

void TstChartProperty::sheetEdges_data()
{
    // Each row carries its whole test as a function. The lambdas capture nothing, so they can
    // safely run after this function has returned.
    QTest::addColumn<TEdge>("edge");
    QTest::newRow("no layers: only 增加 is enabled") << TEdge([](TSheetFixture& f) {
        f.Open();
        for (const char* name : {"DelBtn", "PropertyBtn", "HideBtn", "ShowBtn"})
            QVERIFY(!f.Child<QPushButton>(name)->isEnabled());
        QVERIFY(f.Child<QPushButton>("AddBtn")->isEnabled());
    });
    QTest::newRow("deleting the current layer makes the first visible one current") << TEdge([](TSheetFixture& f) {
        f.Current = f.AddLayer(new TBarSeries, QStringLiteral("甲"));
        // Hidden on purpose: it comes first among the layers left, yet must be passed over in
        // favour of the visible 丙.
        f.AddLayer(new TLineSeries, QStringLiteral("乙"), false);
        TChartSeries* third = f.AddLayer(new TPieSeries, QStringLiteral("丙"));
        f.Open();
        // DelBtn works on the list's selection, which is separate from the current layer given to
        // Open, so the row is picked explicitly.
        f.Sheet->ChartBox->SrcList->setCurrentRow(0);
        f.Child<QPushButton>("DelBtn")->click();
        QCOMPARE(f.Sheet->CurrentSeries(), third);
        QCOMPARE(f.LayerTitles(), (QStringList{QStringLiteral("乙"), QStringLiteral("丙")}));
        QCOMPARE(f.ListTexts(), f.LayerTitles());
    });
    QTest::newRow("the only visible layer deleted: no current layer") << TEdge([](TSheetFixture& f) {
        // This hidden layer survives the deletion, which shows that a layer left over does not
        // become current unless it is visible.
        f.AddLayer(new TBarSeries, QStringLiteral("甲"), false);
        f.Current = f.AddLayer(new TLineSeries, QStringLiteral("乙"));
        f.Open();
        f.Sheet->ChartBox->SrcList->setCurrentRow(1);
        f.Child<QPushButton>("DelBtn")->click();
        QCOMPARE(f.Sheet->CurrentSeries(), nullptr);
        QCOMPARE(f.ListTexts(), QStringList{QStringLiteral("甲")});
    });
    QTest::newRow("every layer deleted: no current layer, buttons off") << TEdge([](TSheetFixture& f) {
        f.Current = f.AddLayer(new TBarSeries, QStringLiteral("甲"));
        f.AddLayer(new TLineSeries, QStringLiteral("乙"));
        f.Open();
        // With both entries selected one click removes both layers, not just the one in the
        // current row.
        f.Sheet->ChartBox->SrcList->selectAll();
        f.Child<QPushButton>("DelBtn")->click();
        QCOMPARE(f.Chart.SeriesCount(), 0);
        QCOMPARE(f.Sheet->CurrentSeries(), nullptr);
        QVERIFY(!f.Child<QPushButton>("DelBtn")->isEnabled());
    });
    QTest::newRow("a hidden layer keeps its entry, greyed, and comes back") << TEdge([](TSheetFixture& f) {
        f.AddLayer(new TBarSeries, QStringLiteral("甲"));
        f.AddLayer(new TLineSeries, QStringLiteral("乙"));
        f.Open();
        f.Sheet->ChartBox->SrcList->setCurrentRow(1);
        f.Child<QPushButton>("HideBtn")->click();
        QVERIFY(!f.Chart.Series(1)->Active());
        QCOMPARE(f.ListTexts().size(), 2);
        QVERIFY(f.Sheet->LayerGreyed(1));
        QVERIFY(!f.Sheet->LayerGreyed(0));
        // Picked again so that ShowBtn does not depend on whether hiding kept the selection.
        f.Sheet->ChartBox->SrcList->setCurrentRow(1);
        f.Child<QPushButton>("ShowBtn")->click();
        QVERIFY(f.Chart.Series(1)->Active());
        QVERIFY(!f.Sheet->LayerGreyed(1));
    });
    QTest::newRow("a top margin of 60 caps the bottom at 30; 10 allows 80") << TEdge([](TSheetFixture& f) {
        f.Open();
        // Opposite margins share 90: each bar's maximum is 90 minus the other's value. 60 leaves
        // 30, 10 leaves 80, and 85 on TrackBar4 leaves 5 for TrackBar3.
        f.Child<QSlider>("TrackBar1")->setValue(60);
        QCOMPARE(f.Child<QSlider>("TrackBar2")->maximum(), 30);
        QCOMPARE(f.Chart.MarginTop(), 60);
        f.Child<QSlider>("TrackBar1")->setValue(10);
        QCOMPARE(f.Child<QSlider>("TrackBar2")->maximum(), 80);
        f.Child<QSlider>("TrackBar4")->setValue(85);
        QCOMPARE(f.Child<QSlider>("TrackBar3")->maximum(), 5);
        QCOMPARE(f.Child<QLabel>("Label11")->text(), QStringLiteral("85"));
    });
    QTest::newRow("自动 against 指定最大/最小") << TEdge([](TSheetFixture& f) {
        f.Open();
        TChartAxis* axis = f.Chart.LeftAxis();
        f.Child<QCheckBox>("CheckBox6")->setChecked(false);
        QVERIFY(!axis->Automatic());
        QVERIFY(!axis->AutomaticMaximum());
        QVERIFY(!axis->AutomaticMinimum());
        QVERIFY(f.Child<QLineEdit>("Edit1")->isEnabled());
        QVERIFY(f.Child<QPushButton>("Button26")->isEnabled());
        // Giving up one end disables its field but leaves CheckBox6 clear, because the other end
        // is still set by hand.
        f.Child<QCheckBox>("CheckBox7")->setChecked(false);
        QVERIFY(!f.Child<QLineEdit>("Edit1")->isEnabled());
        QVERIFY(!f.Child<QCheckBox>("CheckBox6")->isChecked());
        // Now neither end is set by hand, so the sheet turns automatic scaling back on by itself
        // and disables the remaining fields. Button27 stays enabled even then.
        f.Child<QCheckBox>("CheckBox8")->setChecked(false);
        QVERIFY(f.Child<QCheckBox>("CheckBox6")->isChecked());
        QVERIFY(axis->Automatic());
        QVERIFY(!f.Child<QLineEdit>("Edit2")->isEnabled());
        QVERIFY(!f.Child<QCheckBox>("CheckBox7")->isEnabled());
        QVERIFY(f.Child<QPushButton>("Button27")->isEnabled());
    });
    QTest::newRow("应用(&W) with an empty maximum leaves Maximum, with a message") << TEdge([](TSheetFixture& f) {
        // Automatic scaling is off before the sheet opens, so 40 stands as a maximum given by hand
        // and Edit1 can be used.
        f.Chart.LeftAxis()->SetAutomatic(false);
        f.Chart.LeftAxis()->SetAutomaticMaximum(false);
        f.Chart.LeftAxis()->SetMaximum(40);
        f.Open();
        f.Child<QLineEdit>("Edit1")->clear();
        f.Child<QPushButton>("Button25")->click();
        // Empty text is refused, not read as 0: the old 40 stays and exactly one message appears.
        // A valid text then goes through with the same button.
        QCOMPARE(f.Chart.LeftAxis()->Maximum(), 40.0);
        QCOMPARE(f.Steps.Messages.size(), 1);
        f.Child<QLineEdit>("Edit1")->setText(QStringLiteral("55.5"));
        f.Child<QPushButton>("Button25")->click();
        QCOMPARE(f.Chart.LeftAxis()->Maximum(), 55.5);
    });
    QTest::newRow("长(&N) writes the inner ticks' length") << TEdge([](TSheetFixture& f) {
        f.Open();
        // The tick length belongs to the axis and the line width to its pen. The width is noted
        // first to show that UpDown7 leaves it alone.
        const int width = f.Chart.LeftAxis()->TicksInner()->Width();
        f.Child<QSpinBox>("UpDown7")->setValue(9);
        QCOMPARE(f.Chart.LeftAxis()->TickInnerLength(), 9);
        QCOMPARE(f.Chart.LeftAxis()->TicksInner()->Width(), width);
    });
    QTest::newRow("深(&E) shows the depth axis") << TEdge([](TSheetFixture& f) {
        // An unusual size, so that seeing 77 later proves the control was refilled from the depth
        // axis and not left with the left axis's value.
        f.Chart.DepthAxis()->SetTitleSize(77);
        f.Chart.DepthAxis()->SetVisible(false);
        f.Open();
        QCOMPARE(f.Child<QSpinBox>("UpDown2")->value(), f.Chart.LeftAxis()->TitleSize());
        // Switching the axis first reloads the controls and then redirects their writes: 12
        // entered afterwards reaches the depth axis and must not reach the left one.
        TSheetBinder::RadioButtons(f.Child<QGroupBox>("RadioGroup2"))->button(4)->click();
        QCOMPARE(f.Child<QSpinBox>("UpDown2")->value(), 77);
        QVERIFY(!f.Child<QCheckBox>("CheckBox5")->isChecked());
        f.Child<QSpinBox>("UpDown2")->setValue(12);
        QCOMPARE(f.Chart.DepthAxis()->TitleSize(), 12);
        QCOMPARE(f.Chart.LeftAxis()->TitleSize() == 12, false);
    });
    QTest::newRow("标脚 edits the foot") << TEdge([](TSheetFixture& f) {
        f.Chart.Foot()->SetText({QStringLiteral("脚注")});
        f.Open();
        TSheetBinder::RadioButtons(f.Child<QGroupBox>("RadioGroup4"))->button(1)->click();
        QCOMPARE(f.Sheet->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))->toPlainText(), QStringLiteral("脚注"));
        // Memo1 serves both title and foot. After the switch its text must go to the foot, and the
        // title is checked to be untouched.
        f.Sheet->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))->setPlainText(QStringLiteral("新"));
        QCOMPARE(f.Chart.Foot()->Text(), QStringList{QStringLiteral("新")});
        QVERIFY(f.Chart.Title()->Text() != QStringList{QStringLiteral("新")});
    });
    QTest::newRow("三维变黑 off at wall size 0, on at 1") << TEdge([](TSheetFixture& f) {
        f.Chart.BottomWall()->SetSize(0);
        f.Open();
        TSheetBinder::RadioButtons(f.Child<QGroupBox>("RadioGroup10"))->button(1)->click();
        QCOMPARE(f.Child<QGroupBox>("GroupBox1")->title(), QStringLiteral("设置底"));
        QVERIFY(!f.Child<QCheckBox>("CheckBox31")->isEnabled());
        // The dependent check box follows the spin box at once, without reopening the sheet or
        // choosing the wall again.
        f.Child<QSpinBox>("UpDown20")->setValue(1);
        QCOMPARE(f.Chart.BottomWall()->Size(), 1);
        QVERIFY(f.Child<QCheckBox>("CheckBox31")->isEnabled());
    });
    QTest::newRow("直角 disables the angle bars") << TEdge([](TSheetFixture& f) {
        // Set before opening so that the bars start enabled; otherwise finding them disabled later
        // would prove nothing.
        f.Chart.View3DOptions()->SetOrthogonal(false);
        f.Open();
        QVERIFY(f.Child<QSlider>("TrackBar6")->isEnabled());
        f.Child<QCheckBox>("CheckBox20")->setChecked(true);
        for (const char* name : {"TrackBar6", "TrackBar7", "TrackBar10", "Label49", "Label50", "Label57", "Label58"})
            QVERIFY2(!f.Child<QWidget>(name)->isEnabled(), name);
        QVERIFY(f.Child<QSlider>("TrackBar5")->isEnabled());
    });
    QTest::newRow("no paging: page 1 of 1, every page button off") << TEdge([](TSheetFixture& f) {
        TChartSeries* bar = f.AddLayer(new TBarSeries, QStringLiteral("甲"));
        for (int i = 0; i < 9; ++i)
            bar->Add(i + 1);
        f.Open();
        QCOMPARE(f.Child<QLabel>("Label78")->text(), QStringLiteral("1 / 1"));
        for (const char* name : {"BitBtn4", "BitBtn5", "BitBtn6", "BitBtn7"})
            QVERIFY(!f.Child<QPushButton>(name)->isEnabled());
        // Nine points at four to a page make three pages of 4, 4 and 1. Without a page size they
        // all share one page, hence 1 / 1 before.
        f.Child<QSpinBox>("UpDown19")->setValue(4);
        QCOMPARE(f.Child<QLabel>("Label78")->text(), QStringLiteral("1 / 3"));
        QVERIFY(f.Child<QPushButton>("BitBtn7")->isEnabled());
        // Jumps straight to the last page, where going further is disabled; BitBtn6 then steps
        // back by one, from 3 to 2.
        f.Child<QPushButton>("BitBtn4")->click();
        QCOMPARE(f.Chart.Page(), 3);
        QCOMPARE(f.Child<QLabel>("Label78")->text(), QStringLiteral("3 / 3"));
        QVERIFY(!f.Child<QPushButton>("BitBtn7")->isEnabled());
        f.Child<QPushButton>("BitBtn6")->click();
        QCOMPARE(f.Chart.Page(), 2);
    });
    QTest::newRow("a chart with a picture opens on 清除; clearing turns it back") << TEdge([](TSheetFixture& f) {
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        // Button20 has two roles, chosen by whether the chart holds a picture. It needs real PNG
        // bytes here, since data that cannot be read would leave the chart without one.
        f.Chart.LoadBackImage(png);
        f.Open();
        QCOMPARE(f.Child<QPushButton>("Button20")->text(), QStringLiteral("清除(&Y)"));
        f.Child<QPushButton>("Button20")->click();
        QVERIFY(f.Chart.BackImage().isEmpty());
        QCOMPARE(f.Child<QPushButton>("Button20")->text(), QStringLiteral("浏览(&Y)..."));
    });
    QTest::newRow("a refresh interval that is no whole number gives 0") << TEdge([](TSheetFixture& f) {
        f.Chart.SetTag(30);
        f.Open();
        QCOMPARE(f.Child<QLineEdit>("Edit27")->text(), QStringLiteral("30"));
        f.Child<QLineEdit>("Edit27")->setText(QStringLiteral("1.5"));
        QCOMPARE(f.Chart.Tag(), 0);
        // Entered in between so that the 0 after clearing is a new result and not the one left by
        // 1.5. The tag follows the text directly, with no button to press.
        f.Child<QLineEdit>("Edit27")->setText(QStringLiteral("45"));
        QCOMPARE(f.Chart.Tag(), 45);
        f.Child<QLineEdit>("Edit27")->clear();
        QCOMPARE(f.Chart.Tag(), 0);
    });
    QTest::newRow("help topics follow the page") << TEdge([](TSheetFixture& f) {
        f.Open();
        QCOMPARE(f.Sheet->GetHelpTopic(), QStringLiteral("ChartProperty0"));
        f.Sheet->PageControl1->setCurrentIndex(8);
        QCOMPARE(f.Sheet->PageControl1->tabText(8), QStringLiteral("图例"));
        QCOMPARE(f.Sheet->GetHelpTopic(), QStringLiteral("ChartProperty8"));
        // Every page's topic has its help page.
        for (int i = 0; i < f.Sheet->PageControl1->count(); ++i) {
            f.Sheet->PageControl1->setCurrentIndex(i);
            // The topic is built from the page index, so page 8 needs ChartProperty8.htm.
            // Inserting or moving a page shifts the numbers of those after it, and the help files
            // must follow.
            QVERIFY(QFile::exists(QStringLiteral(QM_HELP_PAGES "/") + f.Sheet->GetHelpTopic() + QStringLiteral(".htm")));
        }
    });
    QTest::newRow("a colour dialog cancelled changes nothing") << TEdge([](TSheetFixture& f) {
        f.Open();
        const TColor before = f.Chart.Color();
        // The answer is queued before the click because the dialog is opened and answered while
        // click() is still running. The leading false means cancelled.
        f.Steps.Steps << [](const TModalQuestion&) { return TModalAnswer{false, 0, {}}; };
        f.Child<QPushButton>("Button21")->click();
        QCOMPARE(f.Chart.Color(), before);
    });
    QTest::newRow("a value beyond an up-down's range is held within it") << TEdge([](TSheetFixture& f) {
        f.Open();
        QTest::keyClicks(f.Child<QSpinBox>("UpDown14"), QStringLiteral("999"));
        f.Child<QSpinBox>("UpDown14")->interpretText();
        // What the typed digits turn into depends on the text already in the box, so only the
        // upper bound is checked here; setValue(5000) then gives exactly 100.
        QVERIFY(f.Chart.Legend()->ShadowSize() <= 100);
        f.Child<QSpinBox>("UpDown14")->setValue(5000);
        QCOMPARE(f.Chart.Legend()->ShadowSize(), 100);
    });
}

void TstChartProperty::sheetEdges()
{
    // A failed check inside the edge function returns from that function only, not from this one.
    // Code placed after the call would run even after a failure.
    QFETCH(TEdge, edge);
    TSheetFixture f;
    edge(f);
}

void TstChartProperty::layerListFollowsTheChart()
{
    TSheetFixture f;
    f.AddLayer(new TBarSeries, QStringLiteral("甲"));
    f.AddLayer(new TLineSeries, QStringLiteral("乙"));
    f.AddLayer(new TPieSeries, QStringLiteral("丙"));
    f.Open();
    TDualListBox* list = f.Sheet->ChartBox->SrcList;
    QCOMPARE(f.ListTexts(), f.LayerTitles());
    // The last entry dragged to the top.
    list->clearSelection();
    list->item(2)->setSelected(true);
    // Select adds to the selection instead of replacing it, so the entry is both current and
    // selected when the drop is handled.
    list->setCurrentRow(2, QItemSelectionModel::Select);
    // The drop handler is called directly, with the list as its own source and the middle of the
    // first entry as target, so no real mouse drag is needed. 丙 lands in front and the other two
    // keep their order.
    f.Sheet->ChartBox->SrcListDragDrop(list, list->visualItemRect(list->item(0)).center());
    QCOMPARE(f.LayerTitles(), (QStringList{QStringLiteral("丙"), QStringLiteral("甲"), QStringLiteral("乙")}));
    QCOMPARE(f.ListTexts(), f.LayerTitles());
    // The frame's keys that remove or move entries do nothing here.
    list->setFocus();
    // Everything is selected so that a key that did work would show: entries would vanish, change
    // places or turn up in DstList.
    list->selectAll();
    QTest::keyClick(list, Qt::Key_Delete);
    QTest::keyClick(list, Qt::Key_Right, Qt::ControlModifier);
    QTest::keyClick(list, Qt::Key_Right, Qt::AltModifier);
    QCOMPARE(f.ListTexts(), f.LayerTitles());
    QCOMPARE(f.Chart.SeriesCount(), 3);
    QCOMPARE(f.Sheet->ChartBox->DstList->count(), 0);
}

void TstChartProperty::badInputChangesNothing_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("message");
    QTest::newRow("no picture") << QByteArray("not a picture at all") << QStringLiteral("不是可以读取的图片");
    // The checksums are right, so the file is recognised as a PNG and must be refused for its
    // size. At four bytes a pixel, 30000 × 30000 would take 3.6 GB. The message column holds just
    // a part of the expected text.
    QTest::newRow("30000 × 30000") << PngHeader(30000, 30000) << QStringLiteral("太大");
}

void TstChartProperty::badInputChangesNothing()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("背景.png"));
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(file);
    // Closed before the sheet reads it, so that the buffered bytes are really on disk.
    out.close();
    TSheetFixture f;
    TDialogSet set;
    DialogSet = &set;
    // DialogSet is a global pointing at a local object. The guard, declared after set, clears it
    // before set is destroyed, also when a failed check leaves the function early.
    const auto reset = qScopeGuard([] { DialogSet = nullptr; });
    f.Open();
    // Stands in for the file dialog, which hands back its choice as a list under Files. The path
    // is captured by value, so the step keeps its own copy.
    f.Steps.Steps << [path](const TModalQuestion&) { return TModalAnswer{true, 0, {{QStringLiteral("Files"), QStringList{path}}}}; };
    f.Child<QPushButton>("Button20")->click();
    QCOMPARE(f.Steps.Messages.size(), 1);
    QVERIFY2(f.Steps.Messages.first().contains(message), qPrintable(f.Steps.Messages.first()));
    QVERIFY(f.Chart.BackImage().isEmpty());
    QCOMPARE(f.Child<QPushButton>("Button20")->text(), QStringLiteral("浏览(&Y)..."));
}

void TstChartProperty::editedChartIsStoredAndDrawnWhole()
{
    TSheetFixture f;
    TChartSeries* bar = f.AddLayer(new TBarSeries, QStringLiteral("甲"));
    bar->Add(3);
    bar->Add(5);
    f.Open();
    // Every control of every page, once, through the sheet.
    for (const TSheetBinding& b : ChartPropertyBindings()) {
        QObject* root = f.Root(b.Root);
        EditBoundControl(f.Sheet.get(), b, OtherValue(b, ReadBound(root, ComparedPath(b))), f.Steps);
    }
    // The picture's parts as probes: a green panel, no bevel, gradient, legend or title.
    f.Steps.Steps << [](const TModalQuestion&) { return TModalAnswer{true, 0, {{QStringLiteral("Color"), 0x00FF00}}}; };
    f.Child<QPushButton>("Button21")->click();
    f.Child<QCheckBox>("CheckBox25")->setChecked(false);
    TSheetBinder::RadioButtons(f.Child<QGroupBox>("RadioGroup8"))->button(0)->click();
    TSheetBinder::RadioButtons(f.Child<QGroupBox>("RadioGroup7"))->button(0)->click();
    f.Child<QCheckBox>("CheckBox22")->setChecked(false);
    QVERIFY(f.Steps.Messages.isEmpty());

    // The chart is turned into document lines and read straight back in memory; no file is
    // involved.
    const TChartDocument back = ReadChartDocument(ChartDocumentLines(f.Chart, f.Sources));
    QVERIFY(back.Chart);
    TSheetFixture read;
    for (const TSheetBinding& b : ChartPropertyBindings()) {
        // Indexed by the number of b.Root, so the order must match the TBindRoot enumerators:
        // chart, axis, title, wall, legend. A new root needs an entry here as well as in the
        // fixture's Root.
        const QObject* const readRoots[] = {back.Chart.get(), back.Chart->LeftAxis(), back.Chart->Title(),
                                            back.Chart->LeftWall(), back.Chart->Legend()};
        QObject* readRoot = const_cast<QObject*>(readRoots[int(b.Root)]);
        // Compared with the edited chart as it stands now, not with the values entered, since
        // couplings and the probe settings above have changed some of them.
        QCOMPARE(Canonical(b, ReadBound(readRoot, ComparedPath(b))), Canonical(b, ReadBound(f.Root(b.Root), ComparedPath(b))));
    }
    const QImage picture = RenderChart(*back.Chart, QSize(400, 250));
    // Both points lie within three pixels of the edge of the 400 × 250 picture, one halfway down
    // the left side and one near the top right corner. There the bare panel shows, so the green
    // must have survived storing and reading.
    QCOMPARE(picture.pixelColor(2, 125), QColor(0, 255, 0));
    QCOMPARE(picture.pixelColor(397, 2), QColor(0, 255, 0));
}

// The class with Q_OBJECT is declared in this .cpp, so the moc output has to be included after it.
QM_SHELL_TEST_MAIN(TstChartProperty)
#include "tst_chartproperty.moc"
