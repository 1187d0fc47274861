// The add-layer dialog: the kind, the title and the source the user picks become a
// layer on the chart; a source named by the same text is shared, a new one joins
// the chart's source list, and a source that fails keeps the dialog open with
// nothing of the chart changed.
#include "ChartTestKit.h"
#include "desktop/charts/AddSeries.h"
#include "core/charts/ChartSourceList.h"
#include "platform/chart/ChartSeries.h"
#include "platform/chart/DBChart.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "support/ModalSteps.h"
#include "support/ShellTestMain.h"

#include <QComboBox>
#include <QLineEdit>

// Each test scripts the dialog through TModalSteps, one step per time the dialog asks, then calls
// ShowAddSeriesDialog and checks the layer it returns, the chart and the source list. An accepted
// answer may still be refused, in which case the dialog asks again and takes the next step.
class TstAddSeries : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void sourcesAreSharedByTheirText_data();
    void sourcesAreSharedByTheirText();
    void titleFollowsTheKindUntilTyped();
    void okNeedsATitleAndAChoice_data();
    void okNeedsATitleAndAChoice();
    void kindAndPageAreRemembered();
    void badSourcesKeepTheDialogOpen_data();
    void badSourcesKeepTheDialogOpen();

private:
    std::unique_ptr<TChartTestDatabase> F;
    std::unique_ptr<QObject> FWindow;  // what owns the chart and its sources
    // Owned by FWindow, so it is valid only between init and cleanup.
    TDBChart* FChart = nullptr;
    TChartSourceList FSources;
};

namespace {

// Shared by the choices and the expected keys, so both sides use the same text.
const QString Sql = QStringLiteral("select NAME, AMOUNT from SALES");

// Accepts the dialog after filling in the named values; a default TModalAnswer cancels it instead.
TModalAnswer Ok(const QVariantMap& values)
{
    return {true, 0, values};
}

QVariantMap SqlChoice(const QString& sql, const QString& title = QStringLiteral("销售"))
{
    return {{QStringLiteral("Page"), 0}, {QStringLiteral("Database"), QStringLiteral("DB")},
            {QStringLiteral("Sql"), sql}, {QStringLiteral("Title"), title}};
}

} // namespace

// Runs before each data row too. The source list is emptied because its old entries refer to
// objects that went with the previous window.
void TstAddSeries::init()
{
    F = std::make_unique<TChartTestDatabase>();
    FWindow = std::make_unique<QObject>();
    FChart = new TDBChart(FWindow.get());
    FSources = TChartSourceList();
}

// The window goes first, as it owns the data sets opened on the database; the fixture must still
// be there while they close.
void TstAddSeries::cleanup()
{
    FWindow.reset();
    F.reset();
}

// A key is the page number, a bar and the source's text, for example 1|EMPLOYEE. Each row expects
// a single key after two layers, which is what sharing means here.
void TstAddSeries::sourcesAreSharedByTheirText_data()
{
    QTest::addColumn<QVariantMap>("first");
    QTest::addColumn<QVariantMap>("second");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<int>("points");
    const QString table = QStringLiteral("Table");
    QTest::newRow("the same statement twice") << SqlChoice(Sql) << SqlChoice(Sql) << QStringList{"0|" + Sql} << 4;
    // Blanks at either end are not part of the key, so these two differently padded statements
    // count as one source.
    QTest::newRow("blanks around a statement") << SqlChoice(QStringLiteral("  ") + Sql + QStringLiteral(" \n"))
                                               << SqlChoice(Sql + QStringLiteral("  ")) << QStringList{"0|" + Sql} << 4;
    QTest::newRow("a table is named without its database")
        << QVariantMap{{QStringLiteral("Page"), 1}, {table, QStringLiteral("DB|EMPLOYEE")}}
        << QVariantMap{{QStringLiteral("Page"), 1}, {table, QStringLiteral("DB|EMPLOYEE")}} << QStringList{"1|EMPLOYEE"} << 3;
    // Page 3 picks an existing layer, here number 0 from the first pass, and takes over its data
    // set without adding a key.
    QTest::newRow("the layer page shares the data set")
        << SqlChoice(Sql) << QVariantMap{{QStringLiteral("Page"), 3}, {QStringLiteral("Layer"), 0}}
        << QStringList{"0|" + Sql} << 4;
    const QString document = TChartTestDatabase::PathOf(QStringLiteral("销售.QRY"));
    QTest::newRow("a query document twice")
        << QVariantMap{{QStringLiteral("Page"), 2}, {QStringLiteral("FileName"), document}}
        << QVariantMap{{QStringLiteral("Page"), 2}, {QStringLiteral("FileName"), document}} << QStringList{"2|" + document} << 4;
}

void TstAddSeries::sourcesAreSharedByTheirText()
{
    QFETCH(QVariantMap, first);
    QFETCH(QVariantMap, second);
    QFETCH(QStringList, keys);
    QFETCH(int, points);
    TModalSteps steps;
    // The layers draw Y from the second column of every source here.
    steps.Steps << [&](const TModalQuestion&) { return Ok(first); } << [&](const TModalQuestion&) { return Ok(second); };
    QList<TChartSeries*> layers;
    // The first pass uses the first step and creates the source; the second pass must find it in
    // FSources.
    for (int i = 0; i < 2; ++i) {
        auto* layer = qobject_cast<TChartSeries*>(F->Set.ShowAddSeriesDialog(FChart, FSources));
        QVERIFY(layer);
        // Column 1 is AMOUNT or SALARY, depending on the source. The layer needs a Y column before
        // its points can be counted below.
        layer->YValues()->SetValueSource(layer->DataSource()->Fields(1)->FieldName());
        layers << layer;
    }
    QCOMPARE(steps.Messages, QStringList());
    QCOMPARE(FSources.Keys(), keys);
    QCOMPARE(FChart->SeriesList(), layers);
    // Comparing the pointers proves that one data set serves both layers, not merely two with
    // equal content.
    QCOMPARE(layers[0]->DataSource(), layers[1]->DataSource());
    QCOMPARE(FSources.Entries[0].DataSet, layers[0]->DataSource());
    QCOMPARE(layers[1]->Count(), points);
    // Each layer gets a name and a colour of its own.
    QVERIFY(layers[0]->objectName() != layers[1]->objectName());
    QVERIFY(layers[0]->SeriesColor() != layers[1]->SeriesColor());
    // The sources belong to the chart's window.
    QCOMPARE(FSources.Entries[0].Object->parent(), FWindow.get());
}

// The first half drives the form without showing it. Picking a kind writes its caption as the
// title, 立方图 for 3 and 饼图 for 5, but a text the user has typed survives the next change of kind.
void TstAddSeries::titleFollowsTheKindUntilTyped()
{
    TFmAddSeries dialog;
    dialog.ComboBox1->setCurrentIndex(3);
    QCOMPARE(dialog.Edit1->text(), QStringLiteral("立方图"));
    dialog.ComboBox1->setCurrentIndex(5);
    QCOMPARE(dialog.Edit1->text(), QStringLiteral("饼图"));
    dialog.Edit1->setText(QStringLiteral("各月销售"));
    dialog.ComboBox1->setCurrentIndex(0);
    QCOMPARE(dialog.Edit1->text(), QStringLiteral("各月销售"));

    // Through the dialog: the new layer is of the kind chosen, titled as typed.
    TModalSteps steps;
    QVariantMap choice = SqlChoice(Sql, QStringLiteral("成本"));
    // Kind 10 must come out as TBubbleSeries; comparing the class name checks the mapping from
    // list index to series class.
    choice.insert(QStringLiteral("Kind"), 10);
    steps.Steps << [&](const TModalQuestion&) { return Ok(choice); };
    auto* layer = qobject_cast<TChartSeries*>(F->Set.ShowAddSeriesDialog(FChart, FSources));
    QVERIFY(layer);
    QCOMPARE(layer->metaObject()->className(), "TBubbleSeries");
    QCOMPARE(layer->Title(), QStringLiteral("成本"));
}

void TstAddSeries::okNeedsATitleAndAChoice_data()
{
    QTest::addColumn<QVariantMap>("values");
    QTest::addColumn<bool>("enabled");
    // A single blank counts as a title, whereas a statement or file name made of blanks counts as
    // empty.
    QTest::newRow("a title of one blank") << SqlChoice(Sql, QStringLiteral(" ")) << true;
    QTest::newRow("an empty title") << SqlChoice(Sql, QString()) << false;
    QTest::newRow("a statement of blanks") << SqlChoice(QStringLiteral(" \n "), QStringLiteral("t")) << false;
    QTest::newRow("no database chosen")
        << QVariantMap{{QStringLiteral("Page"), 0}, {QStringLiteral("Sql"), Sql}, {QStringLiteral("Title"), QStringLiteral("t")}}
        << true;  // the first database is chosen when the dialog opens
    // Nothing follows the bar, so the database node is chosen but no table. Rows like this one
    // give no title because the dialog opens with the kind's caption, which leaves the source as
    // the only reason for refusal.
    QTest::newRow("a database, no table")
        << QVariantMap{{QStringLiteral("Page"), 1}, {QStringLiteral("Table"), QStringLiteral("DB|")}} << false;
    QTest::newRow("a file name of blanks") << QVariantMap{{QStringLiteral("Page"), 2}, {QStringLiteral("FileName"), QStringLiteral("  ")}}
                                           << false;
    // The chart is still empty in this test, so page 3 has nothing to offer.
    QTest::newRow("no layer to share") << QVariantMap{{QStringLiteral("Page"), 3}} << false;
}

void TstAddSeries::okNeedsATitleAndAChoice()
{
    QFETCH(QVariantMap, values);
    QFETCH(bool, enabled);
    TModalSteps steps;
    // Starts as the opposite of what is expected, so a second step that did not run cannot pass
    // for a disabled button.
    bool okEnabled = !enabled;
    steps.Steps << [&](const TModalQuestion&) { return Ok(values); };
    // Reached only when OK was refused. It notes the button's state and then cancels, which ends
    // the dialog without a layer.
    steps.Steps << [&](const TModalQuestion& q) {
        // OK refused: the dialog asks again, as it stands.
        okEnabled = q.Values.value(QStringLiteral("OkEnabled")).toBool();
        return TModalAnswer{};
    };
    QObject* layer = F->Set.ShowAddSeriesDialog(FChart, FSources);
    if (enabled) {
        QVERIFY(layer);
        // The layer was accepted at once, so the second step is left over.
        QCOMPARE(steps.Steps.size(), 1);
    } else {
        QVERIFY(!layer);
        QVERIFY(steps.Steps.isEmpty());
        QCOMPARE(okEnabled, false);
        QCOMPARE(FChart->SeriesCount(), 0);
    }
}

void TstAddSeries::kindAndPageAreRemembered()
{
    TModalSteps steps;
    QList<QVariantMap> shown;
    // Makes a step that notes what the dialog shows on opening, before the answer is applied. The
    // answer is copied into the step because the parameter is gone when the step runs, while shown
    // is shared by reference.
    const auto record = [&](const TModalAnswer& answer) {
        return [&shown, answer](const TModalQuestion& q) {
            shown << q.Values;
            return answer;
        };
    };
    QVariantMap table{{QStringLiteral("Kind"), 3}, {QStringLiteral("Page"), 1}, {QStringLiteral("Table"), QStringLiteral("DB|EMPLOYEE")}};
    // One accepted use followed by two cancelled ones: the third opening shows that a cancel does
    // not disturb what was remembered.
    steps.Steps << record(Ok(table)) << record(TModalAnswer{}) << record(TModalAnswer{});
    QVERIFY(F->Set.ShowAddSeriesDialog(FChart, FSources));
    QVERIFY(!F->Set.ShowAddSeriesDialog(FChart, FSources));
    QVERIFY(!F->Set.ShowAddSeriesDialog(FChart, FSources));
    QCOMPARE(shown.size(), 3);
    // The first use opens on 线图 and SQL, with the kind's caption as the title.
    QCOMPARE(shown[0].value(QStringLiteral("Kind")).toInt(), 0);
    QCOMPARE(shown[0].value(QStringLiteral("Page")).toInt(), 0);
    QCOMPARE(shown[0].value(QStringLiteral("Title")).toString(), QStringLiteral("线图"));
    for (int i = 1; i < 3; ++i) {
        QCOMPARE(shown[i].value(QStringLiteral("Kind")).toInt(), 3);
        QCOMPARE(shown[i].value(QStringLiteral("Page")).toInt(), 1);
        QCOMPARE(shown[i].value(QStringLiteral("Title")).toString(), QStringLiteral("立方图"));
    }
    // The memory lives in the dialog set, which belongs to the fixture, so the next test starts
    // again from kind 0 and page 0.
    QCOMPARE(F->Set.SeriesKind, 3);
    QCOMPARE(F->Set.AddSeriesPage, 1);
    // The table page's caption names the node chosen in its tree.
    QCOMPARE(shown[1].value(QStringLiteral("Caption")).toString(), QStringLiteral("增加图层 - [DB]"));
}

void TstAddSeries::badSourcesKeepTheDialogOpen_data()
{
    QTest::addColumn<QVariantMap>("choice");
    QTest::addColumn<QString>("message");  // empty: nothing is said
    // The error comes from the engine, so only the column's name is expected in the message and
    // not its full wording.
    QTest::newRow("SQL that fails") << SqlChoice(QStringLiteral("select NOSUCH from SALES")) << QStringLiteral("NOSUCH");
    QTest::newRow("SQL that changes data") << SqlChoice(QStringLiteral("update SALES set COST = 0"))
                                           << QStringLiteral("SQL 语句没有返回数据集,不能作为图层的数据源.");
    const QString file = QStringLiteral("FileName");
    QTest::newRow("a missing query document")
        << QVariantMap{{QStringLiteral("Page"), 2}, {file, TChartTestDatabase::PathOf(QStringLiteral("没有.QRY"))}}
        << QStringLiteral("没有找到");
    QTest::newRow("a query document without data set")
        << QVariantMap{{QStringLiteral("Page"), 2}, {file, TChartTestDatabase::PathOf(QStringLiteral("无数据.QRY"))}}
        << QStringLiteral("[清理] 无可用数据.");
    // Cancelling the document's own form is the user's decision, so the dialog stays open without
    // a message.
    QTest::newRow("a cancelled parameter dialog")
        << QVariantMap{{QStringLiteral("Page"), 2}, {file, TChartTestDatabase::PathOf(QStringLiteral("对话.QRY"))}} << QString();
}

// The first step accepts the bad source. The second can run only if the dialog stayed open; it
// keeps what is shown and cancels.
void TstAddSeries::badSourcesKeepTheDialogOpen()
{
    QFETCH(QVariantMap, choice);
    QFETCH(QString, message);
    TModalSteps steps;
    QVariantMap again;
    steps.Steps << [&](const TModalQuestion&) { return Ok(choice); };
    steps.Steps << [&](const TModalQuestion& q) {
        again = q.Values;
        return TModalAnswer{};
    };
    QVERIFY(!F->Set.ShowAddSeriesDialog(FChart, FSources));
    // The dialog asked again with what the user had typed.
    QVERIFY(steps.Steps.isEmpty());
    // A choice has either a statement or a file name, and the one it has must come back unchanged.
    if (choice.contains(QStringLiteral("Sql")))
        QCOMPARE(again.value(QStringLiteral("Sql")).toString(), choice.value(QStringLiteral("Sql")).toString());
    else
        QCOMPARE(again.value(QStringLiteral("FileName")).toString(), choice.value(QStringLiteral("FileName")).toString());
    if (message.isEmpty()) {
        QCOMPARE(steps.Messages, QStringList());
    } else {
        QCOMPARE(steps.Messages.size(), 1);
        // Matches part of the text and prints the whole message on failure.
        QVERIFY2(steps.Messages[0].contains(message), qPrintable(steps.Messages[0]));
    }
    // The failed source must not stay behind in the list, nor a half-made layer on the chart.
    QCOMPARE(FSources.Count(), 0);
    QCOMPARE(FChart->SeriesCount(), 0);
}

// The moc file is included after the class because Q_OBJECT is used in a .cpp, where the generated
// code needs the full declaration above it.
QM_SHELL_TEST_MAIN(TstAddSeries)
#include "tst_addseries.moc"
