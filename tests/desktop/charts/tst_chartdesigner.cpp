// The chart designer window: its commands and their states, the caption, the refresh
// timer, paging and zoom keys, the status line and double clicks; its documents
// saved to the repository and opened again, also when a source cannot be opened;
// and long work that Escape cancels.
#include "ChartTestKit.h"
#include "desktop/charts/ChartDesigner.h"
#include "desktop/charts/ChartSeriesKind.h"
#include "desktop/charts/ChartSources.h"
#include "desktop/charts/ChartView.h"
#include "desktop/charts/LayerClipboard.h"
#include "core/charts/ChartDocument.h"
#include "core/common/constants/SharedConstants.h"
#include "core/common/db/DocumentStore.h"
#include "core/common/db/TaskService.h"
#include "core/query/QueryRunners.h"
#include "core/shell/Abort.h"
#include "desktop/common/ui/MsgBox.h"
#include "desktop/shell/CommandTable.h"
#include "desktop/shell/Guarded.h"
#include "desktop/shell/dialogset/DocumentOpeners.h"
#include "desktop/shell/dialogset/NeighbourDialogs.h"
#include "platform/chart/ChartRenderer.h"
#include "platform/chart/ChartSeries.h"
#include "platform/chart/DBChart.h"
#include "platform/chart/SeriesMarks.h"
#include "platform/data/DataSet.h"
#include "support/ModalSteps.h"
#include "support/ScriptedAnswers.h"
#include "support/ShellTestMain.h"

#include <QClipboard>
#include <QImageReader>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QTimer>

// Each slot drives real designer windows and checks what they leave behind: the chart's layers,
// the caption, the stored bytes, the messages shown. Changes come in by three ways: a command run
// through the command table, a key or mouse event sent to the chart view, or a direct call on the
// window. Dialogs, the document store and the task service are reached through global hooks, so a
// test installs its replacement before the action and the hook has to be put back afterwards. A
// slot with a _data partner runs once for each row, with init and cleanup around every row.
class TstChartDesigner : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void designerEdges_data();
    void designerEdges();
    void savedAndReopened_data();
    void savedAndReopened();
    void unopenableSourcesAreKept_data();
    void unopenableSourcesAreKept();
    void queryDocumentsRunOnTheOpeningDatabase();
    void refreshWaitsWhileItsErrorIsShown();
    void escapeCancelsOpeningAndRefreshing();
    void failedSaveLeavesTheStoredDocument();
    void savingOverAnotherWindowsSaveAsks_data();
    void savingOverAnotherWindowsSaveAsks();
    void doubleClickOpensTheSheetOfThePart_data();
    void doubleClickOpensTheSheetOfThePart();
    void pointValuesInTheStatusLine();
    void keysTurnThePages();
    void picturesOfTheChart();

private:
    // Made anew in init for each row, so rows inserted or tables dropped by one test never reach
    // the next. The windows read from it and have to go first.
    std::unique_ptr<TChartTestDatabase> F;
};

namespace {

// The usual SQL source of these tests. SALES starts with four rows, which is why a layer over it
// counts 4 points until a test adds more.
const QString Sales = QStringLiteral("select NAME, AMOUNT, COST from SALES");

bool CommandEnabled(TFmChartDesigner& w, const char* name)
{
    // False also for a name that is not in the table, or a command with nothing to run. A command
    // without an Enabled check counts as enabled at all times.
    const TCommand* command = CommandTable::Find(&w, QString::fromLatin1(name));
    return command && command->Run && (!command->Enabled || command->Enabled(&w));
}

// As the main window runs a command: what it raises is shown.
void Run(TFmChartDesigner& w, const char* name)
{
    // The name must be in the table, since the result of Find is used directly. A test that wants
    // to see the exception itself calls the window's method instead, as
    // failedSaveLeavesTheStoredDocument does.
    RunGuarded([&] { CommandTable::Find(&w, QString::fromLatin1(name))->Run(&w); });
}

QString CaptionText(const TFmChartDesigner& w)
{
    const QString title = w.windowTitle();
    // The separator has 4 characters, and the length also leaves out the closing bracket. For
    // "图表设计器 - [销售]", 12 characters with the separator at 5, this is mid(9, 2), which gives 销售. A
    // title without the separator gives an empty string.
    const qsizetype open = title.indexOf(QStringLiteral(" - ["));
    return open < 0 ? QString() : title.mid(open + 4, title.size() - open - 5);
}

// A layer of the kind over the source (opened on DB, or shared when the window has
// it), its labels from NAME and its values from the field; it becomes current.
TChartSeries* AddLayer(TFmChartDesigner& w, int kind, const QString& title, const TChartSourceKey& key,
                       const QString& field)
{
    // Two layers with an equal key share one entry, and so one data set. Several tests rely on
    // this when they compare data sources or count the sources.
    int index = -1;
    for (int i = 0; i < w.Sources.Count(); ++i)
        if (w.Sources.Entries[i].Key == key)
            index = i;
    if (index < 0) {
        // The window is handed over as the owner of what is opened. The new entry goes to the end
        // of the list, so its index is the last one.
        w.Sources.Entries.append(OpenChartSource(key, QStringLiteral("DB"), &w));
        index = w.Sources.Count() - 1;
    }
    TDBChart& chart = *w.GetActiveDBChart();
    // The unique pointer gives up the layer here, and the chart receives it a few lines further on
    // with AddSeries.
    TChartSeries* layer = CreateSeriesOfKind(kind, chart).release();
    layer->SetTitle(title);
    layer->SetXLabelsSource(QStringLiteral("NAME"));
    layer->MandatoryValueList()->SetValueSource(field);
    chart.AddSeries(layer);
    layer->SetDataSource(w.Sources.Entries[index].DataSet);
    // CurrentSeries is set without a command, so the caption has to be refreshed by hand. Modified
    // is left alone too: a test that needs a changed document sets it or runs a command that does.
    w.CurrentSeries = layer;
    w.UpdateCaption();
    return layer;
}

TChartSourceKey Key(int kind, const QString& text)
{
    // Kind 0 takes an SQL statement, 1 a table name and 2 the repository path of a query document.
    // Written as text the two parts are joined by a bar, as in "1|EMPLOYEE".
    return {kind, text};
}

// A window shown at a fixed size, so that pictures and clicks land alike.
std::unique_ptr<TFmChartDesigner> ShownWindow()
{
    auto w = std::make_unique<TFmChartDesigner>();
    w->resize(640, 420);
    w->show();
    // Lets the pending show and resize events arrive before a test reads positions from the layout
    // or sends clicks.
    QCoreApplication::processEvents();
    return w;
}

// The status line and the task service as a recorder; Escape after `cancelAfter`
// steps when it is not negative.
class TRecordingTasks : public TTaskService {
public:
    // Registers itself for as long as it lives. The destructor sets the service to null, not to an
    // earlier one, so two recorders must not be nested.
    TRecordingTasks() { SetTaskService(this); }
    ~TRecordingTasks() override { SetTaskService(nullptr); }
    QStringList Status;
    // Counted only while CancelAfter is not negative, and never set back by the class. A test that
    // cancels a second time has to reset it first.
    int Steps = 0;
    int CancelAfter = -1;
    // Tasks begun and not yet ended. It must be back at 0 after a cancelled run, which shows that
    // the exception did not skip an EndTask.
    int Open = 0;
    void SetStatusText(const QString& text, bool) override { Status << text; }
    void BeginTask(int, const QString&) override { ++Open; }
    void StepTask(int, const QString&) override
    {
        // With CancelAfter at 20 the first twenty steps pass and the 21st throws. Every later step
        // throws as well, until Steps or CancelAfter is changed. While CancelAfter is negative the
        // left side is false and Steps is not touched.
        if (CancelAfter >= 0 && ++Steps > CancelAfter)
            throw Exception(STaskCancelled);
    }
    void EndTask(const QString&) override { --Open; }
};

// The chart dialogs as a recorder of what was asked for.
class TRecordingChartDialogs : public TChartDialogs {
public:
    // Takes the place of the real sheets from construction to destruction. The two property calls
    // only note which sheet and page were asked for and return at once, so nothing waits for a
    // user and nothing in the chart changes.
    TRecordingChartDialogs() { SetChartDialogs(this); }
    ~TRecordingChartDialogs() override { SetChartDialogs(nullptr); }
    QStringList Calls;
    QObject* ShowAddSeriesDialog(QObject*, TChartSourceList&, TChartDialogPages&) override { return nullptr; }
    bool HasDataSource(QObject* series) const override { return qobject_cast<TChartSeries*>(series)->DataSource(); }
    QString SeriesTitle(QObject* series) const override { return qobject_cast<TChartSeries*>(series)->Title(); }
    void ShowSeriesProperties(QObject* series, const QString&, TChartDialogPages& pages) override
    {
        Calls << QStringLiteral("layer %1 page %2").arg(SeriesTitle(series)).arg(pages.Page);
    }
    void ShowChartProperties(QObject*, QObject*&, TChartSourceList&, TChartDialogPages& pages) override
    {
        Calls << QStringLiteral("chart page %1").arg(pages.Page);
    }
};

// A store that refuses every write, as a database that went away would.
class TFailingStore : public TDocumentStore {
public:
    // Reading and path questions go on to the inner store, so a save gets as far as the write and
    // fails there. The inner store is held by reference and has to outlive this object.
    explicit TFailingStore(TDocumentStore& inner) : Inner(inner) {}
    TDocumentStore& Inner;
    void StoreDocumentStream(const QByteArray&, const QString&, bool) override
    {
        throw Exception(QStringLiteral("数据库连接已断开."));
    }
    void LoadDocumentStream(QByteArray& stream, const QString& path) override { Inner.LoadDocumentStream(stream, path); }
    QString DatabaseOfPath(const QString& path) override { return Inner.DatabaseOfPath(path); }
};

// The mouse moved over the widget with no button down.
void MoveMouse(QWidget* widget, const QPoint& at)
{
    QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // sendEvent delivers at once, so the status line can be checked on the next line without
    // running the event loop.
    QApplication::sendEvent(widget, &move);
}

TFmChartDesigner* OpenedWindow()
{
    // Documents opened through OpenDocumentByKind give no window back, so it is looked up among
    // the top level windows. Null when none is there, which is how a cancelled opening is
    // recognised.
    return TopLevel<TFmChartDesigner>();
}

} // namespace

void TstChartDesigner::init()
{
    F = std::make_unique<TChartTestDatabase>();
    // The clipboard belongs to the application and outlives a test. A layer copied in one row
    // would otherwise enable Paste in the next.
    QGuiApplication::clipboard()->clear();
}

void TstChartDesigner::cleanup()
{
    // Windows opened from the repository are not held by any variable of the test, so they are
    // deleted here, also after a failed check. The list is returned by value, so deleting a window
    // does not disturb the loop.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<TFmChartDesigner*>(w)) {
            window->Modified = false;
            delete window;
        }
    // After the windows, because their sources have data sets open on this database.
    F.reset();
}

void TstChartDesigner::designerEdges_data()
{
    QTest::addColumn<QString>("scenario");
    // The row name is also the scenario text. designerEdges picks its branch by the first words,
    // so a new row needs a branch with the same beginning, or it ends in "no such scenario".
    for (const char* name : {"a new window says 无图层, then the layer's title",
                             "deleting the last visible layer keeps the hidden layers' sources",
                             "Tag 30 refreshes every 30 s and 0 stops it",
                             "Paste is disabled without a current layer or a layer to paste",
                             "pasting twice gives titles ending in 1 and 2",
                             "after Save As, Save needs no dialog and waits for a change",
                             "an unchanged window closes without a question",
                             "Ctrl + keypad plus zooms, plain plus does not"})
        QTest::newRow(name) << QString::fromUtf8(name);
}

void TstChartDesigner::designerEdges()
{
    QFETCH(QString, scenario);
    // Notes the messages and questions raised while it lives, so a branch can check that none came
    // up or which sheets were asked for.
    TModalSteps steps;
    TFmChartDesigner w;
    TDBChart& chart = *w.GetActiveDBChart();
    if (scenario.startsWith(QStringLiteral("a new window"))) {
        QCOMPARE(w.windowTitle(), QStringLiteral("图表设计器 - [无图层]"));
        QCOMPARE(chart.Title()->Text(), QStringList{QStringLiteral("图表")});
        QVERIFY(!w.Timer1->isActive());
        // These commands work on the current layer, and a new window has none. Save is off as well
        // because nothing has changed, while Save As, adding a layer and the properties need
        // neither a layer nor a change.
        for (const char* layerCommand : {"DeleteMethod", "CopyMethod", "SeriesUp", "ZoomIn", "ViewFlag"})
            QVERIFY2(!CommandEnabled(w, layerCommand), layerCommand);
        QVERIFY(!CommandEnabled(w, "SaveMethod"));
        QVERIFY(CommandEnabled(w, "SaveAsMethod") && CommandEnabled(w, "AddSeries") && CommandEnabled(w, "PropertyMethod"));
        AddLayer(w, 3, QStringLiteral("销售"), Key(0, Sales), QStringLiteral("AMOUNT"));
        QCOMPARE(CaptionText(w), QStringLiteral("销售"));
        QVERIFY(CommandEnabled(w, "DeleteMethod") && CommandEnabled(w, "ViewFlag"));
    } else if (scenario.startsWith(QStringLiteral("deleting"))) {
        // The hidden layer is over another source than the visible one, so it shows which sources
        // a deletion drops and which it keeps.
        TChartSeries* hidden = AddLayer(w, 0, QStringLiteral("成本"), Key(1, QStringLiteral("EMPLOYEE")), QStringLiteral("SALARY"));
        hidden->SetActive(false);
        AddLayer(w, 3, QStringLiteral("销售"), Key(0, Sales), QStringLiteral("AMOUNT"));
        Run(w, "DeleteMethod");
        // A hidden layer does not become current in place of the deleted one, so the commands for
        // the current layer go off although the chart still has a layer.
        QVERIFY(!w.CurrentSeries);
        QVERIFY(!CommandEnabled(w, "DeleteMethod") && !CommandEnabled(w, "SeriesDown"));
        QVERIFY(w.Modified);
        // SALES lost its last layer and is dropped. EMPLOYEE stays, because a hidden layer counts
        // as a user of its source just as a visible one does.
        QCOMPARE(w.Sources.Keys(), QStringList{"1|EMPLOYEE"});
        QCOMPARE(chart.SeriesList(), QList<TChartSeries*>{hidden});
        // Reads back what the window would save: the hidden layer must still be bound to its
        // source by id, or it would come back without data when it is shown again.
        TChartDocument read = ReadChartDocument(DocumentContentLines(w.SaveToStream()));
        QCOMPARE(read.Sources.Keys(), QStringList{"1|EMPLOYEE"});
        QCOMPARE(read.LayerIds, QList<int>{read.Sources.Entries[0].Id});
    } else if (scenario.startsWith(QStringLiteral("Tag 30"))) {
        // The chart's Tag holds the refresh interval in seconds, so 30 becomes 30000 ms. Setting
        // it does not touch the timer; ApplyRefreshTimer carries it over.
        chart.SetTag(30);
        w.ApplyRefreshTimer();
        QVERIFY(w.Timer1->isActive());
        QCOMPARE(w.Timer1->interval(), 30000);
        // A tick reads the sources again: rows added meanwhile show.
        TChartSeries* layer = AddLayer(w, 3, QStringLiteral("销售"), Key(0, Sales), QStringLiteral("AMOUNT"));
        Exec(QStringLiteral("DB"), QStringLiteral("insert into SALES values ('五月', 21, 13)"));
        // Still 4: the layer keeps the points it has read, and the fifth row shows only after a
        // refresh. The tick is called directly to save waiting 30 seconds.
        QCOMPARE(layer->Count(), 4);
        w.Timer1Timer();
        QCOMPARE(layer->Count(), 5);
        QVERIFY(w.Timer1->isActive());
        // A refresh changes the points and not the document, so it must not lead to a question
        // about saving.
        QVERIFY(!w.Modified);
        chart.SetTag(0);
        w.ApplyRefreshTimer();
        QVERIFY(!w.Timer1->isActive());
    } else if (scenario.startsWith(QStringLiteral("Paste is disabled"))) {
        QVERIFY(!CommandEnabled(w, "PasteMethod"));
        TChartSeries* layer = AddLayer(w, 3, QStringLiteral("销售"), Key(0, Sales), QStringLiteral("AMOUNT"));
        QVERIFY(!CommandEnabled(w, "PasteMethod"));  // nothing on the clipboard
        QGuiApplication::clipboard()->setText(QStringLiteral("object Series9: TBarSeries\nend"));
        QVERIFY(!CommandEnabled(w, "PasteMethod"));  // text is no layer
        // The copied layer replaces the text on the clipboard, and with a current layer present
        // both conditions of Paste now hold.
        Run(w, "CopyMethod");
        QVERIFY(CommandEnabled(w, "PasteMethod"));
        // The clipboard still holds the layer here, so the missing current layer alone is what
        // disables Paste.
        delete layer;
        w.CurrentSeries = nullptr;
        QVERIFY(!CommandEnabled(w, "PasteMethod"));
        // Something else under our type is no layer: nothing happens.
        auto* data = new QMimeData;
        data->setData(LayerMimeType, "object DBChart9: TDBChart\nend");
        // The clipboard takes ownership of the data, so it is not deleted here.
        QGuiApplication::clipboard()->setMimeData(data);
        // A current layer is needed again, so that the paste is stopped by the content and not by
        // the missing layer. The count of 1 below is this layer; the deleted one has left the
        // chart.
        AddLayer(w, 3, QStringLiteral("销售"), Key(0, Sales), QStringLiteral("AMOUNT"));
        w.Modified = false;
        Run(w, "PasteMethod");
        QCOMPARE(chart.SeriesCount(), 1);
        QVERIFY(!w.Modified);
    } else if (scenario.startsWith(QStringLiteral("pasting twice"))) {
        TChartSeries* layer = AddLayer(w, 3, QStringLiteral("销售"), Key(0, Sales), QStringLiteral("AMOUNT"));
        // A colour set by hand, so that the check on the pasted layer shows properties being
        // copied and not just defaults that happen to agree.
        layer->SetSeriesColor(clTeal);
        Run(w, "CopyMethod");
        Run(w, "PasteMethod");
        // The first paste made its own layer current. The original is put back so that the second
        // paste starts from the same place, and the titles must still differ.
        w.CurrentSeries = layer;
        Run(w, "PasteMethod");
        QCOMPARE(chart.SeriesCount(), 3);
        QCOMPARE(chart.Series(1)->Title(), QStringLiteral("销售1"));
        QCOMPARE(chart.Series(2)->Title(), QStringLiteral("销售2"));
        QCOMPARE(chart.Series(2)->metaObject()->className(), "TBarSeries");
        QCOMPARE(chart.Series(2)->SeriesColor(), clTeal);
        // The pasted layer draws from the current layer's data, under a name of its own.
        QCOMPARE(chart.Series(2)->DataSource(), layer->DataSource());
        QCOMPARE(chart.Series(2)->Count(), 4);
        // As a set, two equal names would fall together and the size would be less than 3.
        QCOMPARE(QSet<QString>({chart.Series(0)->objectName(), chart.Series(1)->objectName(), chart.Series(2)->objectName()}).size(), 3);
        QCOMPARE(w.CurrentSeries.data(), chart.Series(2));
        QVERIFY(w.Modified);
        // Each paste opened the layer sheet on its data source page.
        QCOMPARE(steps.Messages, QStringList());
        QStringList sheets;
        // Other questions may be among those asked, so the kinds are collected and only the layer
        // sheet on its page 3 is counted.
        for (const TModalQuestion& question : std::as_const(steps.Asked))
            sheets << question.Kind;
        QCOMPARE(sheets.count(QStringLiteral("SeriesProperty3")), 2);
    } else if (scenario.startsWith(QStringLiteral("after Save As"))) {
        AddLayer(w, 3, QStringLiteral("销售"), Key(0, Sales), QStringLiteral("AMOUNT"));
        w.Modified = true;
        const QString path = TChartTestDatabase::PathOf(QStringLiteral("月报.CHT"));
        // The path that the replaced repository dialog gives back. Shown counts how often it came
        // up: it must still be 1 after the plain Save, which uses the path remembered from Save
        // As.
        TChoosingRepositoryDialog::Chosen = path;
        Run(w, "SaveAsMethod");
        QCOMPARE(TChoosingRepositoryDialog::Shown, 1);
        QCOMPARE(w.DocumentPath, path);
        // After Save As the caption has the document name alone. A reopened document also shows
        // the title of its current layer in front of it, as savedAndReopened checks.
        QCOMPARE(w.windowTitle(), QStringLiteral("图表设计器 - [月报.CHT]"));
        QVERIFY(!CommandEnabled(w, "SaveMethod"));
        // Any change would do; this one marks the document as modified and so enables Save.
        Run(w, "ThreeDimension");
        QVERIFY(CommandEnabled(w, "SaveMethod"));
        Run(w, "SaveMethod");
        QCOMPARE(TChoosingRepositoryDialog::Shown, 1);
        QVERIFY(!w.Modified);
        // The store holds the document whole, as the window would write it now.
        QCOMPARE(F->Stored(path), w.SaveToStream());
    } else if (scenario.startsWith(QStringLiteral("an unchanged window"))) {
        AddLayer(w, 3, QStringLiteral("销售"), Key(0, Sales), QStringLiteral("AMOUNT"));
        // Neither undoing a zoom nor a refresh is a change to the document.
        w.UndoZoom();
        w.RefreshMethod();
        QVERIFY(w.close());
        QCOMPARE(steps.Messages, QStringList());
        // Changed, it asks; Cancel keeps it open, No lets it go.
        TFmChartDesigner changed;
        changed.ThreeDimension();
        TScriptedAnswers answers;
        // The answers are used in the order given: 2 is Cancel for the first MayClose, 7 is No for
        // the second.
        answers.Expect(QStringLiteral("MsgBox"), {false, 2, {}});
        answers.Expect(QStringLiteral("MsgBox"), {false, 7, {}});
        QVERIFY(!changed.MayClose());
        QVERIFY(changed.MayClose());
        QCOMPARE(answers.Asked.size(), 2);
        // A document without a path is called 新建 in the question.
        QCOMPARE(answers.Asked[0].Text, QStringLiteral("文件 [新建] 已经修改,要保存吗?"));
    } else if (scenario.startsWith(QStringLiteral("Ctrl + keypad"))) {
        AddLayer(w, 3, QStringLiteral("销售"), Key(0, Sales), QStringLiteral("AMOUNT"));
        w.resize(600, 400);
        w.show();
        QVERIFY(!chart.Zoomed());
        // Each half of the key combination is tried alone first, keypad without Ctrl and then Ctrl
        // without keypad, and neither may zoom.
        QTest::keyClick(w.ChartView(), Qt::Key_Plus, Qt::KeypadModifier);
        QVERIFY(!chart.Zoomed());
        QTest::keyClick(w.ChartView(), Qt::Key_Plus, Qt::ControlModifier);
        QVERIFY(!chart.Zoomed());
        QTest::keyClick(w.ChartView(), Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
        QVERIFY(chart.Zoomed());
        // The width of the visible value range measures the zoom: narrower means closer. Zooming
        // out must widen it, with no claim that it returns to the exact range from before.
        const double zoomedIn = chart.ZoomedRange(TChartAxis::akLeft)->Maximum - chart.ZoomedRange(TChartAxis::akLeft)->Minimum;
        QTest::keyClick(w.ChartView(), Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier);
        const double zoomedOut = chart.ZoomedRange(TChartAxis::akLeft)->Maximum - chart.ZoomedRange(TChartAxis::akLeft)->Minimum;
        QVERIFY(zoomedOut > zoomedIn);
        QTest::keyClick(w.ChartView(), Qt::Key_Backspace, Qt::ControlModifier);
        QVERIFY(!chart.Zoomed());
        QVERIFY(!w.Modified);
    } else {
        QFAIL("no such scenario");
    }
}

void TstChartDesigner::savedAndReopened_data()
{
    QTest::addColumn<QString>("engine");
    QTest::newRow("sqlite") << QStringLiteral("sqlite");
    QTest::newRow("pg") << QStringLiteral("pg");
}

void TstChartDesigner::savedAndReopened()
{
    QFETCH(QString, engine);
    if (engine != QLatin1String("sqlite")) {
        // init has already opened the sqlite database. It is closed first because the assignment
        // alone would build the new one while the old one still exists.
        cleanup();
        F = std::make_unique<TChartTestDatabase>(engine);
    }
    TModalSteps steps;
    const QString path = TChartTestDatabase::PathOf(QStringLiteral("各月.CHT"));
    {
        // The block ends the first window before the document is opened, so the window found
        // afterwards can only be the reopened one.
        std::unique_ptr<TFmChartDesigner> w = ShownWindow();
        TChartSeries* cost = AddLayer(*w, 0, QStringLiteral("成本"), Key(0, Sales), QStringLiteral("COST"));
        AddLayer(*w, 3, QStringLiteral("销售"), Key(0, Sales), QStringLiteral("AMOUNT"));
        // Hidden, to see that a layer keeps its state, its source and its place through saving.
        AddLayer(*w, 2, QStringLiteral("工资"), Key(1, QStringLiteral("EMPLOYEE")), QStringLiteral("SALARY"))->SetActive(false);
        AddLayer(*w, 7, QStringLiteral("报表"), Key(2, TChartTestDatabase::PathOf(QStringLiteral("销售.QRY"))), QStringLiteral("AMOUNT"));
        w->CurrentSeries = cost;
        // Moves 成本 one place back, so the saved order differs from the order in which the layers
        // were added.
        w->SeriesDown();  // 销售, 成本, 工资, 报表
        // Only the Tag is set, without ApplyRefreshTimer. The running timer checked below can
        // therefore only come from loading the document.
        w->GetActiveDBChart()->SetTag(15);
        TChoosingRepositoryDialog::Chosen = path;
        // True asks for a path through the repository dialog; false saves to the path the document
        // already has.
        QVERIFY(w->SaveDocument(true));
    }
    // Opened from the repository as the explorer opens it.
    OpenDocumentByKind({QStringLiteral("DB"), path, false}, false);
    TFmChartDesigner* w = OpenedWindow();
    QVERIFY(w);
    QCOMPARE(steps.Messages, QStringList());
    TDBChart& chart = *w->GetActiveDBChart();
    QStringList layers;
    for (TChartSeries* s : chart.SeriesList())
        layers << QStringLiteral("%1 %2 %3").arg(QString::fromLatin1(s->metaObject()->className()), s->Title()).arg(s->Count());
    // Kinds 3, 0, 2 and 7 come back as these classes, in the moved order. The hidden layer has its
    // points too: 3 from EMPLOYEE, where the other sources give 4.
    QCOMPARE(layers, (QStringList{"TBarSeries 销售 4", "TLineSeries 成本 4", "TPointSeries 工资 3", "TFastLineSeries 报表 4"}));
    // Both were added over the same statement, and after loading they share one data set again:
    // four layers over three sources.
    QCOMPARE(chart.Series(0)->DataSource(), chart.Series(1)->DataSource());
    QVERIFY(!chart.Series(2)->Active());
    QCOMPARE(chart.Tag(), 15);
    QVERIFY(w->Timer1->isActive());
    QCOMPARE(w->Timer1->interval(), 15000);
    // 成本 was current when the document was saved. After opening, the first layer is current.
    QCOMPARE(w->CurrentSeries.data(), chart.Series(0));
    QCOMPARE(w->windowTitle(), QStringLiteral("图表设计器 - [销售, 各月.CHT]"));
    QVERIFY(!w->Modified);
    QCOMPARE(w->Sources.Count(), 3);

    // The same document read and drawn without a window, as the web draws it, gives
    // the same picture.
    w->resize(640, 420);
    QCoreApplication::processEvents();
    TChartDocument read = ReadChartDocument(DocumentContentLines(F->Stored(path)));
    QObject owner;
    for (TChartSourceList::TEntry& entry : read.Sources.Entries) {
        const int id = entry.Id;
        // The whole entry is replaced by the opened source, so the id read from the document is
        // put back afterwards. LayerIds names the sources by that id, and BindChartLayers would
        // not find them otherwise.
        entry = OpenChartSource(entry.Key, QStringLiteral("DB"), &owner);
        entry.Id = id;
    }
    BindChartLayers(*read.Chart, read.LayerIds, read.Sources);
    const QImage designer = w->ChartView()->Picture();
    QImage web(designer.size(), QImage::Format_RGB32);
    // A new QImage has undefined content, so it is filled before anything is drawn on it.
    web.fill(Qt::white);
    {
        // The painter lives in a block of its own, so that it has finished with the image before
        // the pixels are compared.
        QPainter painter(&web);
        read.Chart->SetWidth(designer.width());
        read.Chart->SetHeight(designer.height());
        DrawChart(*read.Chart, painter, web.rect());
    }
    const TChartLayout& layout = w->ChartView()->Layout();
    // The middle of each point shape is compared first, so a wrong bar or point is reported with
    // its two colours. The comparison of the whole pictures afterwards covers lines, texts and
    // everything else.
    for (const TChartLayout::TPointShape& point : layout.Points) {
        const QPoint probe = point.Shape.boundingRect().center().toPoint();
        QCOMPARE(designer.pixelColor(probe), web.pixelColor(probe));
    }
    QCOMPARE(designer, web);
}

void TstChartDesigner::unopenableSourcesAreKept_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("said");
    // The source is written as it stands in the document after its id, kind and text. The second
    // column is a part of the message that must name the kind of failure.
    QTest::newRow("a table that does not exist") << QStringLiteral("1|NOSUCH") << QStringLiteral("表 [NOSUCH]: ");
    QTest::newRow("SQL that fails") << QStringLiteral("0|select NOSUCH from SALES") << QStringLiteral("SQL: ");
    QTest::newRow("a missing query document")
        << QStringLiteral("2|") + TChartTestDatabase::PathOf(QStringLiteral("没有.QRY")) << QStringLiteral("没有找到");
    QTest::newRow("a query document without data set")
        << QStringLiteral("2|") + TChartTestDatabase::PathOf(QStringLiteral("无数据.QRY")) << QStringLiteral("[清理] 无可用数据.");
}

void TstChartDesigner::unopenableSourcesAreKept()
{
    QFETCH(QString, source);
    QFETCH(QString, said);
    TModalSteps steps;
    // The first line gives a source id for each layer, the second the number of sources, then
    // follows one line per source as id, kind and text. Here "7,3" binds Series1 (坏) to source 7,
    // the one that fails, and Series2 (好) to source 3, although source 3 is listed first.
    const QString text = QStringLiteral("7,3\n2\n3|0|") + Sales + QStringLiteral("\n7|") + source + QStringLiteral(
        "\nobject DBChart1: TDBChart\n"
        "  object Series1: TBarSeries\n    Title = '坏'\n    YValues.ValueSource = 'AMOUNT'\n  end\n"
        "  object Series2: TBarSeries\n    Title = '好'\n    YValues.ValueSource = 'AMOUNT'\n  end\n"
        "end");
    const QString path = TChartTestDatabase::PathOf(QStringLiteral("坏.CHT"));
    StoreDocumentStream(text.toUtf8(), path, false);
    OpenDocumentByKind({QStringLiteral("DB"), path, false}, false);
    TFmChartDesigner* w = OpenedWindow();
    QVERIFY(w);
    // One failing source gives one message, and the window opens all the same.
    QCOMPARE(steps.Messages.size(), 1);
    QVERIFY2(steps.Messages[0].contains(said), qPrintable(steps.Messages[0]));
    QVERIFY(!steps.Messages[0].contains(QStringLiteral("select")));  // never the statement itself
    TDBChart& chart = *w->GetActiveDBChart();
    QCOMPARE(chart.Series(0)->Count(), 0);
    // The good layer keeps its four points; the failure next to it leaves only its own layer
    // empty.
    QCOMPARE(chart.Series(1)->Count(), 4);
    // Saved again, the source and its binding go back as they came.
    QVERIFY(w->SaveDocument(false));
    const QStringList lines = DocumentContentLines(F->Stored(path));
    // The ids 7 and 3 are not numbered anew and the failed source is not dropped, so the document
    // can work again once the source is back.
    QCOMPARE(lines.mid(0, 4), (QStringList{"7,3", "2", "3|0|" + Sales, "7|" + source}));
}

void TstChartDesigner::queryDocumentsRunOnTheOpeningDatabase()
{
    // Database B has its own SALES and its own 销售.QRY in the same folder.
    F->Databases.Make(QStringLiteral("sqlite"), QStringLiteral("B"));
    const QString b = QStringLiteral("B");
    Exec(b, QStringLiteral("create table SALES (NAME varchar(10), AMOUNT float, COST float)"));
    // Two rows with other names, against the four in DB, so the count and the labels tell which
    // database was read.
    Exec(b, QStringLiteral("insert into SALES values ('甲', 1, 1), ('乙', 2, 2)"));
    QVERIFY(F->Open.Store.Repository(b));
    const QString inB = QStringLiteral("B\\") + DiskC + QStringLiteral("\\");
    StoreDocumentStream(QueryDocument({{QStringLiteral("简单查询"), QStringLiteral("select NAME, AMOUNT from SALES")}}).toUtf8(),
                        inB + QStringLiteral("销售.QRY"), false);
    // The document is stored in B, but its source names the query by the path used for DB. Opening
    // it must still run B's query document of the same name.
    const QString text = QStringLiteral("5\n1\n5|2|") + TChartTestDatabase::PathOf(QStringLiteral("销售.QRY")) + QStringLiteral(
        "\nobject DBChart1: TDBChart\n"
        "  object Series1: TBarSeries\n    XLabelsSource = 'NAME'\n    YValues.ValueSource = 'AMOUNT'\n  end\n"
        "end");
    StoreDocumentStream(text.toUtf8(), inB + QStringLiteral("乙.CHT"), false);
    TModalSteps steps;
    OpenDocumentByKind({b, inB + QStringLiteral("乙.CHT"), false}, false);
    TFmChartDesigner* w = OpenedWindow();
    QVERIFY(w);
    TChartSeries* layer = w->GetActiveDBChart()->Series(0);
    // Two points mean B's SALES; reading DB would give 4.
    QCOMPARE(layer->Count(), 2);
    QCOMPARE(layer->XLabel(1), QStringLiteral("乙"));
    // A refresh runs B's document again, on B.
    Exec(b, QStringLiteral("insert into SALES values ('丙', 3, 3)"));
    w->RefreshMethod();
    QCOMPARE(steps.Messages, QStringList());
    QCOMPARE(layer->Count(), 3);
    // The key keeps the path the document named.
    QCOMPARE(w->Sources.Keys(), QStringList{"2|" + TChartTestDatabase::PathOf(QStringLiteral("销售.QRY"))});
}

void TstChartDesigner::refreshWaitsWhileItsErrorIsShown()
{
    TFmChartDesigner w;
    AddLayer(w, 3, QStringLiteral("销售"), Key(0, Sales), QStringLiteral("AMOUNT"));
    // One second, the shortest interval a whole number of seconds allows, so the test can wait for
    // a real tick.
    w.GetActiveDBChart()->SetTag(1);
    w.ApplyRefreshTimer();
    Exec(QStringLiteral("DB"), QStringLiteral("drop table SALES"));
    // Starts as true, so the check below passes only if the box came up and the timer was seen
    // stopped.
    bool timerDuringTheBox = true;
    struct TWatch : TModalSeam {
        TFmChartDesigner* W = nullptr;
        bool* Seen = nullptr;
        int Boxes = 0;
        std::optional<TModalAnswer> Answer(const TModalQuestion&) override
        {
            // Called in place of showing the box, with the refresh still on the stack. Whatever
            // the timer does in here happens while the message is open.
            ++Boxes;
            *Seen = W->Timer1->isActive();
            // The user reads the message for longer than the interval: another tick
            // meanwhile would put a second box on top.
            QTest::qWait(1300);
            return TModalAnswer{true, 1, {}};
        }
    } watch;
    watch.W = &w;
    watch.Seen = &timerDuringTheBox;
    // The watch is a local object, so the earlier seam goes back in before the checks: a failed
    // check returns from the function at once.
    TModalSeam* previous = ModalSeam();
    SetModalSeam(&watch);
    // The tick comes after about 1000 ms and its box lasts 1300 ms, to about 2300 ms, beyond the
    // 1500 waited here. A timer started again after the box would need until about 3300 ms for its
    // next tick, so exactly one box is expected.
    QTest::qWait(1500);
    SetModalSeam(previous);
    QCOMPARE(watch.Boxes, 1);
    QVERIFY(!timerDuringTheBox);
    // The error does not end the refreshing: the timer runs again, with its old interval, once the
    // message is closed.
    QVERIFY(w.Timer1->isActive());
    QCOMPARE(w.Timer1->interval(), 1000);
}

void TstChartDesigner::escapeCancelsOpeningAndRefreshing()
{
    // Adds the rows M1 to M5000 to the four that are there, 5004 in all, enough for the reading to
    // report many steps.
    Exec(QStringLiteral("DB"), QStringLiteral("with recursive c(i) as (select 1 union all select i + 1 from c where i < 5000) "
                                              "insert into SALES select 'M' || i, i, 1 from c"));
    const QString path = TChartTestDatabase::PathOf(QStringLiteral("大.CHT"));
    {
        // This window serves only to write the document. It is gone at the end of the block, so it
        // cannot be taken for an opened one.
        TFmChartDesigner w;
        AddLayer(w, 0, QStringLiteral("销售"), Key(0, Sales), QStringLiteral("AMOUNT"));
        StoreDocumentStream(w.SaveToStream(), path, false);
    }
    TModalSteps steps;
    TRecordingTasks tasks;
    tasks.CancelAfter = 20;
    // Opening passes the cancellation on to its caller as an exception, and no half-built window
    // may stay behind.
    QCOMPARE(MessageOf([&] { OpenDocumentByKind({QStringLiteral("DB"), path, false}, false); }), STaskCancelled);
    QVERIFY(!OpenedWindow());
    QCOMPARE(tasks.Open, 0);

    // The same document opens in full when nothing cancels, so the failure before came from Escape
    // and left nothing broken.
    tasks.CancelAfter = -1;
    OpenDocumentByKind({QStringLiteral("DB"), path, false}, false);
    TFmChartDesigner* w = OpenedWindow();
    QVERIFY(w);
    TChartSeries* layer = w->GetActiveDBChart()->Series(0);
    QCOMPARE(layer->Count(), 5004);
    // Escape halfway through a refresh says so once and leaves the layer without a
    // half-read set of points.
    tasks.Steps = 0;
    // Steps was reset first because it still stood beyond the limit from the cancelled opening;
    // the refresh would have stopped at its first step. Now the 31st step throws.
    tasks.CancelAfter = 30;
    // Unlike opening, a refresh shows the cancellation itself and returns normally, so no
    // exception is expected here.
    w->RefreshMethod();
    QCOMPARE(steps.Messages, QStringList{STaskCancelled});
    QCOMPARE(layer->Count(), 0);
    QCOMPARE(tasks.Open, 0);
    tasks.CancelAfter = -1;
    w->RefreshMethod();
    QCOMPARE(layer->Count(), 5004);
}

void TstChartDesigner::failedSaveLeavesTheStoredDocument()
{
    TModalSteps steps;
    const QString path = TChartTestDatabase::PathOf(QStringLiteral("月报.CHT"));
    TFmChartDesigner w;
    AddLayer(w, 3, QStringLiteral("销售"), Key(0, Sales), QStringLiteral("AMOUNT"));
    TChoosingRepositoryDialog::Chosen = path;
    QVERIFY(w.SaveDocument(true));
    const QByteArray before = F->Stored(path);
    // A change after the first save, so that the failing save has something new to write and the
    // stored bytes would differ if any of it got through.
    w.ThreeDimension();
    TFailingStore failing(F->Open.Store);
    SetDocumentStore(&failing);
    // Called directly and not through Run, which would show the exception instead of letting it
    // come out here.
    QCOMPARE(MessageOf([&] { w.SaveMethod(); }), QStringLiteral("数据库连接已断开."));
    // Put back before the checks, since a failed one leaves the function and the global store
    // would then point to a local object that is gone.
    SetDocumentStore(&F->Open.Store);
    // The change is still unsaved, so Save stays enabled and a second try, with the store working
    // again, writes it.
    QVERIFY(w.Modified);
    QVERIFY(CommandEnabled(w, "SaveMethod"));
    QCOMPARE(F->Stored(path), before);
    w.SaveMethod();
    QVERIFY(!w.Modified);
    QCOMPARE(F->Stored(path), w.SaveToStream());
    QVERIFY(F->Stored(path) != before);
}

void TstChartDesigner::savingOverAnotherWindowsSaveAsks_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("mineStored");  // the second window's chart is what is stored
    QTest::addColumn<bool>("modified");    // the second window still holds its change
    QTest::newRow("keep mine") << "yes" << true << false;
    QTest::newRow("reload") << "no" << false << false;
    QTest::newRow("cancel") << "cancel" << false << true;
}

// Two windows on one chart document: the second save finds the first one's store and
// asks before anything is overwritten.
void TstChartDesigner::savingOverAnotherWindowsSaveAsks()
{
    QFETCH(QString, answer);
    QFETCH(bool, mineStored);
    QFETCH(bool, modified);
    TModalSteps quiet;
    const QString path = TChartTestDatabase::PathOf(QStringLiteral("两窗.CHT"));
    const QString text = QStringLiteral("3\n1\n3|0|") + Sales + QStringLiteral(
        "\nobject DBChart1: TDBChart\n"
        "  object Series1: TBarSeries\n    Title = '销售'\n    YValues.ValueSource = 'AMOUNT'\n  end\n"
        "end");
    StoreDocumentStream(text.toUtf8(), path, false);
    QStringList lines;
    LoadDocumentLines(lines, path);
    // Both windows load the same lines, so each believes that the stored document is the one it
    // started from.
    TFmChartDesigner first, second;
    first.LoadFromLines(lines, QStringLiteral("DB"), path);
    second.LoadFromLines(lines, QStringLiteral("DB"), path);
    first.ThreeDimension();
    QVERIFY(first.SaveDocument(false));
    const QByteArray firsts = F->Stored(path);
    // A different change from the first window's, so the two streams differ and the stored bytes
    // tell whose chart won.
    second.ViewFlag();
    // Taken before the save, because the answer "no" replaces the second window's chart with the
    // stored one.
    const QByteArray mine = second.SaveToStream();
    TScriptedAnswers answers;
    if (answer == u"yes")
        answers.ExpectYes();
    else if (answer == u"no")
        answers.Expect(QStringLiteral("MsgBox"), TModalAnswer{false, idNo, {}});
    else
        answers.Expect(QStringLiteral("MsgBox"), TModalAnswer{false, 0, {}});
    // Reloading counts as success too: only Cancel returns false, because then the window still
    // holds a change that has not been dealt with.
    QCOMPARE(second.SaveDocument(false), answer != u"cancel");
    QCOMPARE(answers.Asked.size(), 1);
    QVERIFY2(answers.Asked[0].Text.contains(QStringLiteral("两窗.CHT")), qPrintable(answers.Asked[0].Text));
    QCOMPARE(F->Stored(path), mineStored ? mine : firsts);
    QCOMPARE(second.Modified, modified);
    // A reloaded window shows the stored chart.
    if (answer == u"no")
        QCOMPARE(second.SaveToStream(), firsts);
    // The window that saved last saves again without a question.
    if (answer != u"cancel") {
        // After either answer the window knows the stored state, its own or the reloaded one. Its
        // next save finds nothing foreign, and the number of questions stays at 1.
        second.ThreeDimension();
        QVERIFY(second.SaveDocument(false));
        QCOMPARE(answers.Asked.size(), 1);
    }
}

void TstChartDesigner::doubleClickOpensTheSheetOfThePart_data()
{
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("call");
    // The sheet that must open and its page number, in the wording of TRecordingChartDialogs. A
    // layer opens the layer sheet; every other part opens the chart sheet, on a page of its own.
    QTest::newRow("a layer") << "layer" << "layer 销售 page 0";
    QTest::newRow("the legend") << "legend" << "chart page 8";
    QTest::newRow("an axis") << "axis" << "chart page 2";
    QTest::newRow("the title") << "title" << "chart page 3";
    QTest::newRow("anything else") << "panel" << "chart page 0";
}

void TstChartDesigner::doubleClickOpensTheSheetOfThePart()
{
    QFETCH(QString, part);
    QFETCH(QString, call);
    TRecordingChartDialogs dialogs;
    std::unique_ptr<TFmChartDesigner> w = ShownWindow();
    AddLayer(*w, 3, QStringLiteral("销售"), Key(0, Sales), QStringLiteral("AMOUNT"));
    w->GetActiveDBChart()->SetTag(0);
    // Paints at once, so the layout read next already includes the layer that was just added.
    w->ChartView()->repaint();
    const TChartLayout& layout = w->ChartView()->Layout();
    QPoint at;
    // The positions are taken from the layout of the drawn chart and not written as numbers. The
    // last case aims at the lower left corner, 2 pixels in and 3 up, outside the parts named
    // above.
    if (part == QLatin1String("layer"))
        at = layout.Points.value(1).Shape.boundingRect().center().toPoint();
    else if (part == QLatin1String("legend"))
        at = layout.LegendRect.center();
    else if (part == QLatin1String("axis"))
        at = layout.AxisRects[TChartAxis::akLeft].center();
    else if (part == QLatin1String("title"))
        at = layout.TitleRect.center();
    else
        at = QPoint(2, w->ChartView()->height() - 3);
    QTest::mouseDClick(w->ChartView(), Qt::LeftButton, {}, at);
    QCOMPARE(dialogs.Calls, QStringList{call});
    // Asking for a sheet marks the document as changed, even here where the recorder changes
    // nothing.
    QVERIFY(w->Modified);
    QVERIFY(w->ChartView()->CancelMouse);
    // The presses of a double click must not be taken for the start of a zoom.
    QVERIFY(!w->GetActiveDBChart()->Zoomed());
}

void TstChartDesigner::pointValuesInTheStatusLine()
{
    // Declared before the window and so destroyed after it; the window still finds a task service
    // while it closes.
    TRecordingTasks tasks;
    std::unique_ptr<TFmChartDesigner> w = ShownWindow();
    TChartSeries* bars = AddLayer(*w, 3, QStringLiteral("销售"), Key(0, Sales), QStringLiteral("AMOUNT"));
    w->ChartView()->repaint();
    QPoint second = w->ChartView()->Layout().Points.value(1).Shape.boundingRect().center().toPoint();
    MoveMouse(w->ChartView(), second);
    // The label and the value of the second bar. Reading with value gives an empty string if no
    // status was set, so the comparison fails instead of the list access.
    QCOMPARE(tasks.Status.value(tasks.Status.size() - 1), QStringLiteral("二月 19"));
    MoveMouse(w->ChartView(), QPoint(2, 2));
    // Leaving the point clears the line with an empty text.
    QCOMPARE(tasks.Status.last(), QString());
    // With X from a field too, both values show (the points now in the order of X).
    bars->XValues()->SetValueSource(QStringLiteral("COST"));
    w->ChartView()->repaint();
    // The position is read again after the repaint, because sorting by COST moves the bars: second
    // is now 一月, shown as label, X and Y with COST 8 and AMOUNT 12.
    second = w->ChartView()->Layout().Points.value(1).Shape.boundingRect().center().toPoint();
    MoveMouse(w->ChartView(), second);
    QCOMPARE(tasks.Status.last(), QStringLiteral("一月 8, 12"));
}

void TstChartDesigner::keysTurnThePages()
{
    std::unique_ptr<TFmChartDesigner> w = ShownWindow();
    AddLayer(*w, 3, QStringLiteral("销售"), Key(0, Sales), QStringLiteral("AMOUNT"));
    TDBChart& chart = *w->GetActiveDBChart();
    // Four points with one on each page make four pages. The limit is set on the chart directly,
    // so the caption is updated by hand.
    chart.SetMaxPointsPerPage(1);
    w->UpdateCaption();
    QCOMPARE(CaptionText(*w), QStringLiteral("销售, 1/4"));
    // Each key with the page it must lead to, starting from page 1. The second Down stays on 4 and
    // the Up after Home stays on 1: paging stops at both ends and does not wrap round.
    const QList<QPair<Qt::Key, int>> presses{{Qt::Key_Right, 2}, {Qt::Key_PageDown, 3}, {Qt::Key_Down, 4}, {Qt::Key_Down, 4},
                                             {Qt::Key_Home, 1}, {Qt::Key_Up, 1}, {Qt::Key_End, 4}, {Qt::Key_Left, 3},
                                             {Qt::Key_PageUp, 2}};
    for (const auto& [key, page] : presses) {
        QTest::keyClick(w->ChartView(), key);
        QCOMPARE(chart.Page(), page);
        QCOMPARE(CaptionText(*w), QStringLiteral("销售, %1/4").arg(page));
    }
    // The page shown is a matter of viewing, so turning it does not change the document.
    QVERIFY(!w->Modified);
}

void TstChartDesigner::picturesOfTheChart()
{
    std::unique_ptr<TFmChartDesigner> w = ShownWindow();
    AddLayer(*w, 3, QStringLiteral("销售"), Key(0, Sales), QStringLiteral("AMOUNT"));
    Run(*w, "CopyAllMethod");
    const QImage copied = QGuiApplication::clipboard()->image();
    QCOMPARE(copied.size(), w->ChartView()->size());
    // A corner pixel outside the drawing: the copied picture has a white ground.
    QCOMPARE(copied.pixelColor(1, 1), QColor(Qt::white));
    // A picture file is a bitmap whatever its name says.
    const QString file = QDir::temp().filePath(QStringLiteral("图表.png"));
    TModalSteps steps;
    // Accepts the file dialog with the path above and turns down any other question.
    steps.Steps << [&](const TModalQuestion& q) {
        return TModalAnswer{q.Kind == QLatin1String("SaveFile"), 0, {{QStringLiteral("Files"), QStringList{file}}}};
    };
    Run(*w, "SaveToFile");
    QImageReader reader(file);
    QCOMPARE(reader.format(), QByteArray("bmp"));
    const QImage saved = reader.read();
    // The file may hold another pixel format than the clipboard picture, so the copy is converted
    // to the format read before the two are compared.
    QCOMPARE(saved, copied.convertToFormat(saved.format()));
    QVERIFY(!w->Modified);
}

// The class with Q_OBJECT stands in a .cpp file, so the code that moc generates for it is included
// right after this line.
QM_SHELL_TEST_MAIN(TstChartDesigner)
#include "tst_chartdesigner.moc"
