// The layer property sheet on layers made by the chart kit over a real data set:
// every control writes its property and shows it when the sheet opens; the pages
// and field pickers that fit each layer kind; the pickers' field names and date
// flags; the couplings between controls; and a layer edited on every page is
// stored and read back whole.
#include "SheetTestKit.h"
#include "core/charts/ChartDocument.h"
#include "desktop/charts/SeriesProperty.h"
#include "desktop/charts/SheetBinder.h"
#include "platform/chart/AreaSeries.h"
#include "platform/chart/ArrowSeries.h"
#include "platform/chart/BarSeries.h"
#include "platform/chart/BubbleSeries.h"
#include "platform/chart/ChartBrush.h"
#include "platform/chart/ChartClassRegistry.h"
#include "platform/chart/ChartShape.h"
#include "platform/chart/DBChart.h"
#include "platform/chart/FastLineSeries.h"
#include "platform/chart/GanttSeries.h"
#include "platform/chart/LineSeries.h"
#include "platform/chart/PieSeries.h"
#include "platform/chart/PointSeries.h"
#include "platform/chart/SeriesPointer.h"
#include "platform/data/AliasRegistry.h"
#include "platform/data/Database.h"
#include "platform/data/Query.h"
#include "support/ShellTestMain.h"
#include "support/TestProgramFolder.h"

#include <QCheckBox>
#include <QFile>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

// Opens the layer property sheet on real chart layers and checks both directions, from control to
// property and from property to control. A small SQLite table, built once and reached through the
// alias LAYERS, feeds the query that each TLayerFixture opens for its own chart and layer. The
// sweep takes its rows from SeriesPropertyBindings, so a binding added there is tested without new
// code here. Special cases travel as function objects in data rows, and the last test edits many
// controls on one layer before sending the chart through its stored form.
class TstSeriesProperty : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void controlsWriteAndShowTheirProperties_data();
    void controlsWriteAndShowTheirProperties();
    void pagesAndPickersFitTheKind_data();
    void pagesAndPickersFitTheKind();
    void sheetEdges_data();
    void sheetEdges();
    void editedLayerIsStoredWhole();

private:
    TTestProgramFolder Folder;
    QTemporaryDir Dir;
    TDatabase* Db = nullptr;
};

namespace {

// A chart with one layer of a class over SALES (NAME, MONTH_NO, AMOUNT, COST, DAY).
struct TLayerFixture {
    TDBChart Chart;
    TQuery Query;
    TModalSteps Steps;
    TChartSeries* Layer = nullptr;
    // Declared last and so destroyed first, while the layer and query it was loaded on still
    // exist.
    std::unique_ptr<TFmSeriesProperty> Sheet;

    explicit TLayerFixture(const char* className)
    {
        // Relies on initTestCase having registered the alias and filled the table.
        Query.SetDatabaseName(QStringLiteral("LAYERS"));
        Query.SetSQL(QStringLiteral("SELECT NAME, MONTH_NO, AMOUNT, COST, DAY FROM SALES ORDER BY MONTH_NO"));
        Query.Open();
        // className must name a series class: the cast gives null for any other component, and the
        // lines below use Layer at once.
        Layer = qobject_cast<TChartSeries*>(CreateChartComponent(QString::fromLatin1(className)).release());
        Chart.AddSeries(Layer);
        Layer->SetDataSource(&Query);
    }
    // The sheet is made here and not in the constructor, so that a test can first set properties
    // on the layer and then see how the sheet shows them.
    void Open(int page = -1)
    {
        Sheet = std::make_unique<TFmSeriesProperty>();
        Sheet->Load(Layer, page);
    }
    template <class T>
    T* Child(const char* name) const { return Sheet->findChild<T*>(QString::fromLatin1(name)); }
    QStringList Pages() const
    {
        QStringList pages;
        for (int i = 0; i < Sheet->PageControl1->count(); ++i)
            pages << Sheet->PageControl1->tabText(i);
        return pages;
    }
    QString Caption(const char* picker) const
    {
        auto* label = Sheet->findChild<QLabel*>(QStringLiteral("Label_") + QString::fromLatin1(picker));
        // A missing label reads as an empty string, the same mark that the captions column uses
        // for a removed picker.
        return label ? label->text() : QString();
    }
};

// The layer class that keeps each page.
const char* ClassForPage(int page)
{
    // These are the page numbers of the binding table, not tab positions: a Gantt layer has five
    // tabs, yet its own page is 11. Numbers without a case get a line layer.
    switch (page) {
    case 4: return "TBarSeries";
    case 6: return "TPointSeries";
    case 7: return "TAreaSeries";
    case 8: return "TPieSeries";
    case 9: return "TFastLineSeries";
    case 10: return "TChartShape";
    case 11: return "TGanttSeries";
    default: return "TLineSeries";
    }
}

using TLayerEdge = std::function<void()>;

} // namespace

Q_DECLARE_METATYPE(TLayerEdge)

void TstSeriesProperty::initTestCase()
{
    // QVERIFY returns from the function on failure, so nothing below runs without a valid program
    // folder.
    QVERIFY(Folder.IsValid());
    RegisterChartClass<TDBChart>();
    TConnectionParams p;
    p.Driver = QStringLiteral("SQLITE");
    p.Set(QStringLiteral("Path"), Dir.filePath(QStringLiteral("layers.sqlite")));
    // The alias has to be in place before the database and the queries open by that name.
    TAliasRegistry().Add(QStringLiteral("LAYERS"), p);
    Db = new TDatabase(this);
    Db->SetDatabaseName(QStringLiteral("LAYERS"));
    Db->Open();
    TQuery q;
    q.SetDatabaseName(QStringLiteral("LAYERS"));
    // One text, three numeric and one date column: the picker tests count on five fields in all
    // and three numeric ones.
    q.SetSQL(QStringLiteral("CREATE TABLE SALES (NAME VARCHAR(20), MONTH_NO INTEGER, AMOUNT FLOAT, COST FLOAT, DAY DATE)"));
    q.ExecSQL();
    // Three records, which is the Count() expected of a layer once its value field is chosen.
    q.SetSQL(QStringLiteral("INSERT INTO SALES VALUES ('一月', 1, 10, 4, '2024-01-31'), ('二月', 2, 20, 6, '2024-02-29'), "
                            "('三月', 3, 15, 5, '2024-03-31')"));
    q.ExecSQL();
}

void TstSeriesProperty::cleanupTestCase()
{
    // Deleted here although it has a parent: members are destroyed before the QObject base deletes
    // its children, so otherwise the temporary folder would go while the database object still
    // existed. Db starts as null, so this also holds when initTestCase stopped early.
    delete Db;
}

void TstSeriesProperty::controlsWriteAndShowTheirProperties_data()
{
    QTest::addColumn<int>("row");
    const QList<TSheetBinding>& table = SeriesPropertyBindings();
    // Only the index goes into the row; the test looks the binding up again. The row name carries
    // control and path, so a failure points at its table entry.
    for (qsizetype i = 0; i < table.size(); ++i)
        QTest::addRow("%s %s", qPrintable(table[i].Control), table[i].Path.constData()) << int(i);
}

void TstSeriesProperty::controlsWriteAndShowTheirProperties()
{
    QFETCH(int, row);
    const TSheetBinding& b = SeriesPropertyBindings().at(row);
    const QByteArray path = ComparedPath(b);
    // Set through the first sheet and used again on a second, new layer, so the value shown there
    // cannot be left over from the first edit.
    QVariant target;
    {
        TLayerFixture f(ClassForPage(b.Page));
        if (b.Page == 10)
            f.Layer->YValues()->SetValueSource(QStringLiteral("AMOUNT"));  // the shape's size boxes act
        f.Open();
        QVERIFY2(f.Sheet->findChild<QWidget*>(b.Control), "the control is not on the sheet");
        if (b.Control == QLatin1String("Edit3"))
            f.Child<QCheckBox>("CheckBox5")->setChecked(true);  // the origin box acts
        // The target is derived from the layer's present value, because a target equal to it would
        // let the comparison pass without any write.
        target = OtherValue(b, ReadBound(f.Layer, path));
        EditBoundControl(f.Sheet.get(), b, target, f.Steps);
        QCOMPARE(Canonical(b, ReadBound(f.Layer, path)), target);
        // A message raised during the edit fails the row and gives its text as the reason.
        QVERIFY2(f.Steps.Messages.isEmpty(), qPrintable(f.Steps.Messages.join(QLatin1Char('\n'))));
    }
    // For these four kinds only the writing half is checked; the others go on to the showing half.
    if (b.Kind == TBindKind::Pen || b.Kind == TBindKind::Brush || b.Kind == TBindKind::Font || b.Kind == TBindKind::Color)
        return;
    TLayerFixture f(ClassForPage(b.Page));
    if (b.Page == 10)
        f.Layer->YValues()->SetValueSource(QStringLiteral("AMOUNT"));
    // Written before Open, since this half is about what the sheet shows when it loads.
    QVERIFY(WriteBound(f.Layer, b.Path, target));
    f.Open();
    QCOMPARE(Canonical(b, ShownValue(f.Sheet.get(), b)), target);
}

void TstSeriesProperty::pagesAndPickersFitTheKind_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QStringList>("pages");
    QTest::addColumn<QStringList>("captions");  // the six pickers in order, empty: removed
    const QStringList first{QStringLiteral("常规"), QStringLiteral("标记"), QStringLiteral("数据源")};
    const QString label = QStringLiteral("标签值(&L):"), colour = QStringLiteral("颜色值(&U):");
    const QStringList plain{label, colour, QStringLiteral("X值(&X):"), QStringLiteral("Y值(&Y):"), QString(), QString()};
    QTest::newRow("line") << "TLineSeries" << (first + QStringList{"线图", "点图"}) << plain;
    QTest::newRow("area") << "TAreaSeries" << (first + QStringList{"点图", "区域图"}) << plain;
    QTest::newRow("point") << "TPointSeries" << (first + QStringList{"点图"}) << plain;
    QTest::newRow("bar") << "TBarSeries" << (first + QStringList{"立方图"}) << plain;
    QTest::newRow("horizontal bar") << "THorizBarSeries" << (first + QStringList{"立方图"}) << plain;
    // The caption ends in an ideographic space, written as an escape because it would not be seen
    // in the source; the page names are compared exactly.
    QTest::newRow("pie") << "TPieSeries" << (first + QStringList{QStringLiteral("饼图\u3000")})
                         << QStringList{label, colour, QStringLiteral("取值(&X):"), QString(), QString(), QString()};
    QTest::newRow("shape") << "TChartShape" << (first + QStringList{"形状图"}) << plain;
    QTest::newRow("fast line") << "TFastLineSeries" << (first + QStringList{"快速线图"}) << plain;
    QTest::newRow("arrow") << "TArrowSeries" << (first + QStringList{"点图"})
                           << QStringList{label, colour, "X值(&X):", "Y值(&Y):", "结束X值(&R):", "结束Y值(&E):"};
    // The same six pickers serve each kind and only their captions differ, here start, end and
    // next task.
    QTest::newRow("gantt") << "TGanttSeries" << (first + QStringList{"点图", "甘特图"})
                           << QStringList{label, colour, "开始值(&X):", "Y值(&Y):", "结束值(&R):", "下一任务值(&E):"};
    QTest::newRow("bubble") << "TBubbleSeries" << (first + QStringList{"点图"})
                            << QStringList{label, colour, "X值(&X):", "Y值(&Y):", "半径值(&R):", QString()};
}

void TstSeriesProperty::pagesAndPickersFitTheKind()
{
    QFETCH(QString, className);
    QFETCH(QStringList, pages);
    QFETCH(QStringList, captions);
    TLayerFixture f(className.toLatin1().constData());
    f.Open();
    QCOMPARE(f.Pages(), pages);
    // Listed in the order of the captions column, which is not the order of their numbers:
    // ComboBox5, the colour picker, comes second.
    const char* const pickers[] = {"ComboBox2", "ComboBox5", "ComboBox3", "ComboBox4", "ComboBox12", "ComboBox13"};
    for (int i = 0; i < 6; ++i) {
        // A removed picker has to take its label, its box and its Line_ widget with it, so the
        // three are looked up separately.
        QCOMPARE(f.Caption(pickers[i]), captions[i]);
        QCOMPARE(f.Child<QComboBox>(pickers[i]) != nullptr, !captions[i].isEmpty());
        QCOMPARE(f.Sheet->findChild<QWidget*>(QStringLiteral("Line_") + QString::fromLatin1(pickers[i])) != nullptr,
                 !captions[i].isEmpty());
    }
    // The label picker lists every field, the others the numeric ones.
    QCOMPARE(f.Child<QComboBox>("ComboBox2")->count(), 5);
    // MONTH_NO, AMOUNT and COST; the text field NAME and the date field DAY are left out.
    QCOMPARE(f.Child<QComboBox>("ComboBox3")->count(), 3);
    for (int i = 0; i < f.Sheet->PageControl1->count(); ++i) {
        // The help topic follows the current page, so each page is selected before its topic is
        // asked for.
        f.Sheet->PageControl1->setCurrentIndex(i);
        QVERIFY(QFile::exists(QStringLiteral(QM_HELP_PAGES "/") + f.Sheet->GetHelpTopic() + QStringLiteral(".htm")));
    }
    // The last page's help topic is its own number, whatever its index.
    f.Sheet->PageControl1->setCurrentIndex(f.Sheet->PageControl1->count() - 1);
    const QString topic = f.Sheet->GetHelpTopic();
    QVERIFY(topic.startsWith(QLatin1String("SeriesProperty")));
    // A bar's last tab has index 3 and topic 4, which index plus one would also give. The Gantt
    // layer's last tab has index 4 and topic 11, which shows that the topic does not come from the
    // index.
    if (className == QLatin1String("TBarSeries"))
        QCOMPARE(topic, QStringLiteral("SeriesProperty4"));
    if (className == QLatin1String("TGanttSeries"))
        QCOMPARE(topic, QStringLiteral("SeriesProperty11"));
}

void TstSeriesProperty::sheetEdges_data()
{
    QTest::addColumn<TLayerEdge>("edge");
    QTest::newRow("a remembered page beyond the layer's opens 常规; page 2 is 数据源") << TLayerEdge([] {
        TLayerFixture f("TPointSeries");
        // A point layer has four tabs, with indexes 0 to 3, so page 5 does not exist on it.
        f.Open(5);
        QCOMPARE(f.Sheet->PageControl1->currentIndex(), 0);
        TLayerFixture g("TPieSeries");
        // The remembered page is a tab index counted from 0, while topics count from 1: index 2
        // gives topic 3.
        g.Open(2);
        QCOMPARE(g.Sheet->PageControl1->tabText(g.Sheet->PageControl1->currentIndex()), QStringLiteral("数据源"));
        QCOMPARE(g.Sheet->GetHelpTopic(), QStringLiteral("SeriesProperty3"));
    });
    QTest::newRow("a pie's value picker feeds PieValues") << TLayerEdge([] {
        TLayerFixture f("TPieSeries");
        f.Open(2);
        f.Child<QComboBox>("ComboBox3")->setCurrentText(QStringLiteral("AMOUNT"));
        QCOMPARE(static_cast<TPieSeries*>(f.Layer)->YValues()->ValueSource(), QStringLiteral("AMOUNT"));
        // ComboBox3 sets the X source on other kinds, as the bar case below shows, so on a pie the
        // X source is checked to have stayed empty.
        QCOMPARE(f.Layer->XValues()->ValueSource(), QString());
        QCOMPARE(f.Layer->Count(), 3);
    });
    QTest::newRow("pickers select the stored fields and write names and date flags") << TLayerEdge([] {
        TLayerFixture f("TBarSeries");
        // Stored in lower case on purpose: the picker has to find the field COST without regard to
        // case.
        f.Layer->YValues()->SetValueSource(QStringLiteral("cost"));
        f.Layer->SetXLabelsSource(QStringLiteral("NAME"));
        f.Open();
        QCOMPARE(f.Child<QComboBox>("ComboBox4")->currentText(), QStringLiteral("COST"));
        QCOMPARE(f.Child<QComboBox>("ComboBox2")->currentText(), QStringLiteral("NAME"));
        // No X field is stored, so nothing is selected.
        QCOMPARE(f.Child<QComboBox>("ComboBox3")->currentIndex(), -1);
        f.Child<QComboBox>("ComboBox2")->setCurrentText(QStringLiteral("DAY"));
        QCOMPARE(f.Layer->XLabelsSource(), QStringLiteral("DAY"));
        // Switched on first, so that the check below proves that choosing a numeric field switches
        // it off.
        f.Layer->XValues()->SetDateTime(true);
        f.Child<QComboBox>("ComboBox3")->setCurrentText(QStringLiteral("MONTH_NO"));
        QCOMPARE(f.Layer->XValues()->ValueSource(), QStringLiteral("MONTH_NO"));
        QVERIFY(!f.Layer->XValues()->DateTime());
        QVERIFY(f.Sheet->IsDateTimeField(QStringLiteral("DAY")));
        QVERIFY(!f.Sheet->IsDateTimeField(QStringLiteral("NAME")));
    });
    QTest::newRow("a typed label that names no field clears the source") << TLayerEdge([] {
        TLayerFixture f("TBarSeries");
        f.Layer->YValues()->SetValueSource(QStringLiteral("AMOUNT"));
        f.Open();
        // One letter short of AMOUNT, as in the middle of typing. The text is applied at each
        // change, so the source is cleared and the points go with it until the whole name stands
        // there again.
        f.Child<QComboBox>("ComboBox4")->setEditText(QStringLiteral("AMOUN"));
        QCOMPARE(f.Layer->YValues()->ValueSource(), QString());
        QCOMPARE(f.Layer->Count(), 0);
        f.Child<QComboBox>("ComboBox4")->setEditText(QStringLiteral("AMOUNT"));
        QCOMPARE(f.Layer->YValues()->ValueSource(), QStringLiteral("AMOUNT"));
    });
    QTest::newRow("颜色各异 disables 颜色") << TLayerEdge([] {
        TLayerFixture f("TBarSeries");
        f.Open();
        QVERIFY(f.Child<QPushButton>("Button3")->isEnabled());
        f.Child<QCheckBox>("CheckBox1")->setChecked(true);
        QVERIFY(!f.Child<QPushButton>("Button3")->isEnabled());
        // Switched back as well, so the coupling is checked in both directions.
        f.Child<QCheckBox>("CheckBox1")->setChecked(false);
        QVERIFY(f.Child<QPushButton>("Button3")->isEnabled());
    });
    QTest::newRow("指定起点 off disables the origin box") << TLayerEdge([] {
        TLayerFixture f("TBarSeries");
        // Set before Open, because the sheet takes the enabled state of the box and its button
        // from the layer as it loads.
        static_cast<TBarSeries*>(f.Layer)->SetUseYOrigin(false);
        static_cast<TBarSeries*>(f.Layer)->SetYOrigin(0);
        f.Open();
        QVERIFY(!f.Child<QLineEdit>("Edit3")->isEnabled());
        QVERIFY(!f.Child<QPushButton>("Button5")->isEnabled());
        f.Child<QCheckBox>("CheckBox5")->setChecked(true);
        QVERIFY(f.Child<QLineEdit>("Edit3")->isEnabled());
        // Not a number, so the button must raise one message and leave the origin at 0.
        f.Child<QLineEdit>("Edit3")->setText(QStringLiteral("x1"));
        f.Child<QPushButton>("Button5")->click();
        QCOMPARE(f.Steps.Messages.size(), 1);
        QCOMPARE(static_cast<TBarSeries*>(f.Layer)->YOrigin(), 0.0);
    });
    QTest::newRow("样式(&P) unchecks 颜色自动; checking sets the automatic colour") << TLayerEdge([] {
        TLayerFixture f("TPointSeries");
        TSeriesPointer* pointer = static_cast<TPointSeries*>(f.Layer)->Pointer();
        // clDefault stands for the automatic colour: a brush that holds it makes the sheet open
        // with CheckBox18 checked.
        pointer->Brush()->SetColor(clDefault);
        f.Open();
        QVERIFY(f.Child<QCheckBox>("CheckBox18")->isChecked());
        // The answer changes only the style. The check box is still cleared although the brush
        // keeps clDefault, so after this edit its state no longer mirrors the colour.
        f.Steps.Steps << [](const TModalQuestion&) { return TModalAnswer{true, 0, {{QStringLiteral("Style"), 2}}}; };
        f.Child<QPushButton>("Button8")->click();
        QVERIFY(!f.Child<QCheckBox>("CheckBox18")->isChecked());
        QCOMPARE(pointer->Brush()->Color(), clDefault);
        // Changed behind the sheet's back, so that the return to clDefault can come only from
        // checking the box.
        pointer->Brush()->SetColor(clRed);
        f.Child<QCheckBox>("CheckBox18")->setChecked(true);
        QCOMPARE(pointer->Brush()->Color(), clDefault);
    });
    QTest::newRow("a shape without a Y field shows 0 four times and applies nothing") << TLayerEdge([] {
        TLayerFixture f("TChartShape");
        auto* shape = static_cast<TChartShape*>(f.Layer);
        // A value other than 0 shows that the boxes do not display the property here, and it would
        // reveal a store that went through.
        shape->SetY0(7);
        f.Open();
        for (const char* name : {"Edit15", "Edit16", "Edit17", "Edit18"})
            QCOMPARE(f.Child<QLineEdit>(name)->text(), QStringLiteral("0"));
        f.Child<QLineEdit>("Edit15")->setText(QStringLiteral("9"));
        QVERIFY(!f.Child<QPushButton>("Button22")->isEnabled());
        // Calls the binder directly, past the disabled button: the store itself must also leave
        // the shape alone, so Y0 stays 7 and does not become 9.
        f.Sheet->Binder().Store(*f.Sheet->Binder().Find(QStringLiteral("Edit15")));
        QCOMPARE(shape->Y0(), 7.0);
    });
    QTest::newRow("黑三维边 on a pie and on a shape") << TLayerEdge([] {
        TLayerFixture f("TPieSeries");
        auto* pie = static_cast<TPieSeries*>(f.Layer);
        pie->SetDark3D(false);
        f.Open();
        f.Child<QCheckBox>("CheckBox2")->setChecked(true);
        QVERIFY(pie->Dark3D());
        TLayerFixture g("TChartShape");
        g.Open();
        QVERIFY(!g.Child<QCheckBox>("CheckBox2")->isChecked());
        g.Child<QCheckBox>("CheckBox2")->setChecked(true);
        // The shape declares no Dark3D. QObject::setProperty would add a dynamic property under an
        // undeclared name, and this check would then find it.
        QVERIFY(!g.Layer->property("Dark3D").isValid());
    });
}

void TstSeriesProperty::sheetEdges()
{
    QFETCH(TLayerEdge, edge);
    // A failed check inside the edge returns only from the edge, so code placed after this call
    // would still run.
    edge();
}

void TstSeriesProperty::editedLayerIsStoredWhole()
{
    for (const char* className : {"TLineSeries", "TAreaSeries", "TBarSeries", "TPieSeries", "TFastLineSeries",
                                  "TChartShape", "TGanttSeries", "TPointSeries"}) {
        TLayerFixture f(className);
        // Without a Y field the shape's size boxes apply nothing, so the source is set before the
        // sheet opens.
        f.Layer->YValues()->SetValueSource(QStringLiteral("AMOUNT"));
        f.Open();
        // Edit3 is disabled while this box is off, so it is switched on before the loop reaches
        // the bindings.
        if (auto* origin = f.Child<QCheckBox>("CheckBox5"))
            origin->setChecked(true);
        QList<const TSheetBinding*> edited;
        for (const TSheetBinding& b : SeriesPropertyBindings()) {
            // Skips controls that this layer's sheet does not have, and those whose property the
            // layer lacks, such as Dark3D on a shape.
            if (!f.Sheet->findChild<QWidget*>(b.Control) || !BoundOwner(f.Layer, ComparedPath(b), nullptr))
                continue;
            EditBoundControl(f.Sheet.get(), b, OtherValue(b, ReadBound(f.Layer, ComparedPath(b))), f.Steps);
            // The table is returned by reference and is not changed here, so pointers to its
            // entries stay valid.
            edited << &b;
        }
        QVERIFY(f.Steps.Messages.isEmpty());
        const TChartDocument back = ReadChartDocument(ChartDocumentLines(f.Chart, TChartSourceList()));
        QCOMPARE(back.Chart->SeriesCount(), 1);
        TChartSeries* read = back.Chart->Series(0);
        // Compared with the layer as it stands after all edits, not with each edit's target,
        // because a later edit may change a property set earlier.
        for (const TSheetBinding* b : edited)
            QVERIFY2(Canonical(*b, ReadBound(read, ComparedPath(*b))) == Canonical(*b, ReadBound(f.Layer, ComparedPath(*b))),
                     qPrintable(QStringLiteral("%1 %2").arg(QString::fromLatin1(className), b->Control)));
    }
}

QM_SHELL_TEST_MAIN(TstSeriesProperty)
#include "tst_seriesproperty.moc"
