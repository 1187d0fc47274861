/*
 * An MDI window that shows one chart, edits its layers, and loads and saves it as a document. Menu
 * commands arrive through the command table, mouse events through the view's callbacks and keys
 * through an event filter. The window owns the chart and the objects in Sources that the layers
 * draw from; CurrentSeries is the layer the commands act on. Layer changes end in UpdateCaption,
 * which also deletes sources no layer uses, so a source must be bound to a layer by then or be
 * protected by FPruneHold.
 */
#include "desktop/charts/ChartDesigner.h"
#include "desktop/charts/ChartSeriesKind.h"
#include "desktop/charts/ChartSources.h"
#include "desktop/charts/ChartView.h"
#include "desktop/charts/LayerClipboard.h"
#include "core/charts/ChartDocument.h"
#include "core/common/NotAvailableError.h"
#include "core/common/constants/SharedConstants.h"
#include "core/common/db/TaskScope.h"
#include "core/query/QueryRunners.h"
#include "core/shell/Abort.h"
#include "desktop/common/ui/ListHelpers.h"
#include "desktop/common/ui/MsgBox.h"
#include "desktop/shell/Application.h"
#include "desktop/shell/CommandTable.h"
#include "desktop/shell/Guarded.h"
#include "desktop/shell/dialogset/DialogSet.h"
#include "desktop/shell/dialogset/DocumentVersionSave.h"
#include "platform/base/Exception.h"
#include "platform/base/Format.h"
#include "platform/chart/AxisScale.h"
#include "platform/chart/ChartReadProgress.h"
#include "platform/chart/ChartSeries.h"
#include "platform/chart/DBChart.h"
#include "platform/chart/SeriesMarks.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QSaveFile>
#include <QScopeGuard>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString DesignerCaption = QStringLiteral("图表设计器");

using D = TFmChartDesigner;
// After the name and the handler come the enabled test and the checked test. ThreeDimension passes
// nullptr for the first to reach the second.
const TCommandsOf<TFmChartDesigner> ChartDesignerCommands{
    {"NewMethod", &D::NewMethod},
    {"SaveMethod", &D::SaveMethod, &D::GetSaveMethodEnabled},
    {"SaveAsMethod", &D::SaveAsMethod, [](D&) { return true; }},
    {"DeleteMethod", &D::DeleteMethod, &D::HasCurrentSeries},
    {"CopyMethod", &D::CopyMethod, &D::HasCurrentSeries},
    {"PasteMethod", &D::PasteMethod, &D::GetPasteMethodEnabled},
    {"CopyAllMethod", &D::CopyAllMethod, [](D&) { return true; }},
    {"PropertyMethod", &D::PropertyMethod, [](D&) { return true; }},
    {"RefreshMethod", &D::RefreshMethod, [](D&) { return true; }},
    {"AddSeries", &D::AddSeries},
    {"SeriesUp", &D::SeriesUp, &D::HasCurrentSeries},
    {"SeriesDown", &D::SeriesDown, &D::HasCurrentSeries},
    {"ZoomIn", &D::ZoomIn, &D::HasCurrentSeries},
    {"ZoomOut", &D::ZoomOut, &D::HasCurrentSeries},
    {"UndoZoom", &D::UndoZoom, &D::HasCurrentSeries},
    {"SaveToFile", &D::SaveToFile},
    {"ThreeDimension", &D::ThreeDimension, nullptr, &D::GetThreeDimensionChecked},
    {"ViewFlag", &D::ViewFlag, &D::HasCurrentSeries, &D::GetViewFlagChecked},
};

TDialogSet& Dialogs()
{
    if (!DialogSet)
        throw Exception(QStringLiteral("对话框服务还没有建立."));
    return *DialogSet;
}

QString FileNameOf(const QString& path)
{
    // Without a backslash lastIndexOf gives -1, so mid(0) returns the whole text; "a\b.CHT" gives
    // "b.CHT".
    return path.mid(path.lastIndexOf(QLatin1Char('\\')) + 1);
}

void SetChineseFont(TChartFont* font, TColor color)
{
    font->SetName(QStringLiteral("宋体"));
    font->SetHeight(-12);
    font->SetColor(color);
    font->SetCharset(ChartKit::GB2312_CHARSET);
}

// The chart of a new window: white, filling the window, titled "图表", its texts in
// 宋体 of 12 pixels.
TDBChart* NewChart()
{
    // Made without a parent; ShowChart hands it to the window.
    auto* chart = new TDBChart;
    chart->setObjectName(QStringLiteral("DBChart1"));
    chart->SetAlign(ChartKit::alClient);
    chart->SetBevelOuter(bvNone);
    chart->SetColor(clWhite);
    chart->Title()->SetText({QStringLiteral("图表")});
    SetChineseFont(chart->Title()->Font(), clBlue);
    SetChineseFont(chart->Foot()->Font(), clBlue);
    // Walks the axis kinds as integers, so the enum must stay without gaps from akLeft to akDepth.
    for (int k = TChartAxis::akLeft; k <= TChartAxis::akDepth; ++k) {
        TChartAxis* axis = chart->Axis(TChartAxis::TKind(k));
        SetChineseFont(axis->LabelsFont(), clBlack);
        SetChineseFont(axis->Title()->Font(), clBlack);
    }
    SetChineseFont(chart->Legend()->Font(), clBlack);
    chart->BackWall()->Brush()->SetColor(clWhite);
    chart->BackWall()->Brush()->SetStyle(bsClear);
    return chart;
}

// Rows read tell the task service now and then, which lets the window repaint and
// takes Escape; every thousand rows say so in the status line.
void StepRows(int row)
{
    // The thousands are tested first because some rows meet both conditions: 8000 is also 64 * 125
    // and must give the message, with 8 as its number. Row 128 steps without text, and so does row
    // 0.
    if (row > 0 && row % 1000 == 0)
        StepTask(-1, Format(SRecordsProcessed, row / 1000));
    else if (row % 64 == 0)
        StepTask(-1, QString());
}

// Whether the error is the user stopping the work (Escape, a cancelled dialog).
bool IsCancel(const Exception& e)
{
    // The second test compares the whole message, so a cancel passed on with other words around it
    // would count in LoadFromLines as a source that failed to open.
    return dynamic_cast<const EAbort*>(&e) || e.Message() == STaskCancelled;
}

// How a source is named to the user: never by its SQL text.
QString SourceName(const TChartSourceKey& key)
{
    switch (key.Kind) {
    case TChartSourceKey::skSql: return QStringLiteral("SQL");
    case TChartSourceKey::skTable: return QStringLiteral("表 [%1]").arg(key.Text);
    default: return QStringLiteral("[%1]").arg(key.Text);
    }
}

// The text of a value as the axis of the layer labels it.
QString AxisText(const TChartLayout& layout, const TChartAxis* axis, double value)
{
    const TAxisScale& scale = layout.Scales[axis->Kind()];
    // An increment of zero or less is no usable label step, so 1 takes its place.
    return AxisLabelText(*axis, value, scale.DateTime, scale.Increment > 0 ? scale.Increment : 1);
}

} // namespace

TFmChartDesigner::TFmChartDesigner(QWidget* parent) : TFmMDIChild(parent), FView(new TChartView(this))
{
    setObjectName(QStringLiteral("FmChartDesigner"));
    setWindowTitle(DesignerCaption);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FView);
    FView->OnClickSeries = [this](TChartSeries* series, int) { ChartClickSeries(series); };
    FView->OnDblClick = [this](const QPoint& point) { ChartDblClick(point); };
    FView->OnMouseMove = [this](const QPoint& point) { ChartMouseMove(point); };
    // The window sees every key before the chart does; the chart has the focus.
    FView->installEventFilter(this);
    setFocusProxy(FView);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    connect(Timer1, &QTimer::timeout, this, Guarded([this] { Timer1Timer(); }));

    // The chart must be there before the calls below: UpdateCaption and ApplyRefreshTimer read
    // FChart without a null check.
    ShowChart(NewChart());
    RunCreateHandler();
    UpdateCaption();
    ApplyRefreshTimer();
}

TFmChartDesigner::~TFmChartDesigner()
{
    Timer1->stop();
    // The layers let go of their data sets before the sources go.
    FView->SetChart(nullptr);
    // Deleted by hand, ahead of the window's remaining children, which the base destructor
    // deletes. The chart leaves the child list as it goes, so it is not deleted twice.
    delete FChart;
}

// Takes ownership of the chart and deletes the one before. The view moves to the new chart first,
// so it does not point at a deleted one. CurrentSeries is left alone: a caller that replaces a
// chart has to choose the current layer again, as LoadFromLines does.
void TFmChartDesigner::ShowChart(TDBChart* chart)
{
    TDBChart* old = FChart;
    FChart = chart;
    chart->setParent(this);
    connect(chart, &TDBChart::PageChanged, this, Guarded([this] { ChartPageChange(); }));
    FView->SetChart(chart);
    delete old;
}

void TFmChartDesigner::MakeCurrent(TChartSeries* series)
{
    CurrentSeries = series;
}

TChartSeries* TFmChartDesigner::FirstVisibleSeries() const
{
    // The first active layer in list order; null when the chart has no layers or all of them are
    // inactive.
    for (TChartSeries* series : FChart->SeriesList())
        if (series->Active())
            return series;
    return nullptr;
}

// ---- caption, sources and timer ----

void TFmChartDesigner::UpdateCaption()
{
    // Builds the suffix from the parts that exist: layer "A" on page 2 of 3 in document "x\b.CHT"
    // gives "A, 2/3, b.CHT". The page is shown only beside a current layer and when there is more
    // than one.
    QString text;
    if (CurrentSeries) {
        text = CurrentSeries->Title();
        if (FChart->NumPages() > 1)
            text += QStringLiteral(", %1/%2").arg(FChart->Page()).arg(FChart->NumPages());
    }
    if (!DocumentPath.isEmpty()) {
        if (!text.isEmpty())
            text += QStringLiteral(", ");
        text += FileNameOf(DocumentPath);
    }
    if (text.isEmpty())
        text = QStringLiteral("无图层");
    setWindowTitle(DesignerCaption);
    SetCaptionSuffix(this, text);
    // Pruning is tied to the caption because the methods that add, delete or rebind layers finish
    // by updating it.
    PruneUnusedSources();
}

void TFmChartDesigner::PruneUnusedSources()
{
    // A count rather than a flag, so that holds can nest. While a dialog works on the source list,
    // a page change can still come here through ChartPageChange and UpdateCaption, and would
    // delete a source that no layer uses yet.
    if (FPruneHold > 0)
        return;
    // Nothing refers to a dropped source any more: its data set or runner goes now.
    for (const TChartSourceList::TEntry& entry : Sources.PruneUnused(*FChart))
        delete entry.Object;
}

void TFmChartDesigner::ApplyRefreshTimer()
{
    // The chart's Tag holds the refresh interval in seconds; zero or less means no automatic
    // refresh.
    const int seconds = FChart->Tag();
    if (seconds <= 0) {
        Timer1->stop();
        return;
    }
    // Multiplied in 64 bits and capped, because QTimer takes an int of milliseconds: 3000000
    // seconds would be 3000000000 ms, above the limit of 2147483647. Starting a running timer
    // begins its interval again.
    Timer1->start(int(qMin<qint64>(qint64(seconds) * 1000, std::numeric_limits<int>::max())));
}

void TFmChartDesigner::RefreshData()
{
    // Reading rows steps the task service, which can let other events in; the flag makes
    // RunRefresh ignore a second request meanwhile. The guard clears it on an exception too.
    FRefreshing = true;
    const auto done = qScopeGuard([this] { FRefreshing = false; });
    TTaskScope task(QStringLiteral("正在刷新图表数据..."));
    const TChartReadProgress rows(StepRows);
    for (const TChartSourceList::TEntry& entry : Sources.Entries) {
        task.Step(-1, QString());
        RefreshChartSource(entry);
    }
    // The layers read again once, after the whole list of sources has been refreshed.
    FChart->RefreshData();
}

void TFmChartDesigner::RunRefresh()
{
    if (FRefreshing)
        return;
    // Stopped during the work and started again afterwards, so the interval counts from the end of
    // a refresh and a slow one is not followed at once by the next. The error is shown here
    // instead of passed on, so the timer also resumes after a failure.
    Timer1->stop();
    try {
        RefreshData();
    } catch (...) {
        ShowException(std::current_exception());
    }
    ApplyRefreshTimer();
}

void TFmChartDesigner::Timer1Timer()
{
    RunRefresh();
}

void TFmChartDesigner::RefreshMethod()
{
    RunRefresh();
}

// ---- documents ----

QByteArray TFmChartDesigner::SaveToStream() const
{
    return ChartDocumentContent(*FChart, Sources);
}

void TFmChartDesigner::LoadFromLines(const QStringList& lines, const QString& databaseName, const QString& path)
{
    // The document is read, its sources opened and its layers bound before ShowChart, so an
    // exception on the way leaves the present chart on screen.
    TChartDocument document = ReadChartDocument(lines);
    {
        TTaskScope task(Format(SOpening, FileNameOf(path)));
        const TChartReadProgress rows(StepRows);
        for (const TChartSourceList::TEntry& read : document.Sources.Entries) {
            task.Step(-1, QString());
            TChartSourceList::TEntry entry = read;
            try {
                entry = OpenChartSource(read.Key, databaseName, this);
                // The document's own id is put back, because the LayerIds read with it refer to
                // that number.
                entry.Id = read.Id;
            } catch (const Exception& e) {
                // A cancel ends the whole load; another failure costs only this source, and the
                // loop goes on.
                if (IsCancel(e))
                    throw;
                // The source stays in the list without object: its layers stay
                // empty, and the next save writes it back.
                SourceErrors.append(QStringLiteral("%1: %2").arg(SourceName(read.Key), e.Message()));
            }
            Sources.Entries.append(entry);
        }
        BindChartLayers(*document.Chart, document.LayerIds, Sources);
    }
    ShowChart(document.Chart.release());
    // The former current layer went with the old chart, so a new one is chosen before the caption
    // is built.
    MakeCurrent(FirstVisibleSeries());
    DocumentPath = path;
    FDatabaseName = databaseName;
    // Kept for the next save under the same path, which hands it to SaveDocumentLinesAtVersion.
    // Without a path there is no version to look up.
    FVersion = path.isEmpty() ? QString() : LoadedDocumentVersion(path);
    UpdateCaption();
    ApplyRefreshTimer();
    Modified = false;
}

// Returns false when the save was cancelled. A document with a path is saved under it with the
// version check; otherwise, or when prompt is set, the dialog service stores the stream and may
// ask for a place.
bool TFmChartDesigner::SaveDocument(bool prompt)
{
    TDialogSet& dialogs = Dialogs();
    dialogs.DefaultExt = QStringLiteral(".CHT");
    const QByteArray stream = SaveToStream();
    if (!prompt && !DocumentPath.isEmpty()) {
        // The callback replaces the chart in this window with the lines it is given, keeping path
        // and database. Modified is cleared first, as the edits are given up.
        const TDocumentSave saved = SaveDocumentLinesAtVersion(stream, DocumentPath, FVersion, [this](const QStringList& lines) {
            Modified = false;
            LoadFromLines(lines, FDatabaseName, DocumentPath);
        });
        if (saved == TDocumentSave::Stored)
            Modified = false;
        // Outcomes other than Cancelled count as done, though Stored alone clears Modified here.
        return saved != TDocumentSave::Cancelled;
    }
    if (!dialogs.SaveStreamToRepository(stream, DocumentPath, prompt))
        return false;
    if (prompt) {
        FDatabaseName = dialogs.LastDatabase;
        DocumentPath = dialogs.LastPath;
        SetCaptionSuffix(this, FileNameOf(DocumentPath));
    }
    // Read again after storing, so the next save compares with the version just written.
    FVersion = LoadedDocumentVersion(DocumentPath);
    Modified = false;
    return true;
}

void TFmChartDesigner::SaveMethod()
{
    // A document without a path has to be given one, so the first save prompts.
    SaveDocument(DocumentPath.isEmpty());
}

void TFmChartDesigner::SaveAsMethod()
{
    SaveDocument(true);
}

bool TFmChartDesigner::CloseQuery()
{
    // An unmodified window closes without a question.
    return !Modified || ConfirmCloseModified(this, DocumentPath, [this](bool prompt) { return SaveDocument(prompt); });
}

void TFmChartDesigner::NewMethod()
{
    (new TFmChartDesigner)->show();
}

void TFmChartDesigner::SaveToFile()
{
    const QString file = Dialogs().ChooseSavePicture(QString());
    // An empty name means that no file was chosen.
    if (file.isEmpty())
        return;
    // Written aside and put in place whole: a failure leaves the file as it was.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || !FView->Picture().save(&out, "BMP") || !out.commit())
        throw Exception(QStringLiteral("不能把图形保存到文件 [%1].").arg(QDir::toNativeSeparators(file)));
}

void TFmChartDesigner::CopyAllMethod()
{
    QGuiApplication::clipboard()->setImage(FView->Picture());
}

// ---- layers ----

void TFmChartDesigner::SeriesAdded(TChartSeries* series)
{
    // The last steps shared by adding and pasting. The layer must already be on the chart and
    // bound to its source, since UpdateCaption prunes. Modified is set before the sheet opens, so
    // an error there does not lose the mark.
    MakeCurrent(series);
    UpdateCaption();
    Modified = true;
    try {
        Dialogs().ShowSeriesProperties(series, 2);
    } catch (const ENotAvailable& e) {
        // The layer is added all the same: the message names the sheet alone, not
        // the command that added the layer.
        ShowMsgBox(e.Message(), mbInformation);
    }
}

void TFmChartDesigner::AddSeries()
{
    QObject* made = nullptr;
    {
        // The dialog may open a source before a layer draws from it. The hold ends with this
        // block, so that UpdateCaption in SeriesAdded can prune again.
        ++FPruneHold;
        const auto release = qScopeGuard([this] { --FPruneHold; });
        made = Dialogs().ShowAddSeriesDialog(FChart, Sources);
    }
    if (auto* series = qobject_cast<TChartSeries*>(made))
        SeriesAdded(series);
}

void TFmChartDesigner::DeleteMethod()
{
    if (!CurrentSeries)
        return;
    delete CurrentSeries.data();
    // The next visible layer takes over; the caption update then deletes the removed layer's
    // source unless another layer uses it.
    MakeCurrent(FirstVisibleSeries());
    UpdateCaption();
    Modified = true;
}

void TFmChartDesigner::CopyMethod()
{
    if (CurrentSeries)
        CopyLayerToClipboard(*CurrentSeries);
}

bool TFmChartDesigner::GetPasteMethodEnabled()
{
    // Pasting needs a current layer as well as a copied one, because the new layer takes its data
    // source from the current one.
    return CurrentSeries && ClipboardHasLayer();
}

void TFmChartDesigner::PasteMethod()
{
    if (!CurrentSeries)
        return;
    std::unique_ptr<TChartSeries> layer = LayerFromClipboard();
    if (!layer)
        return;
    const QString title = layer->Title();
    const QList<TChartSeries*>& layers = FChart->SeriesList();
    // A number is appended even when the bare title is free, counting up to the first unused one:
    // with "A1" on the chart a copy of "A" becomes "A2", and a copy of "A1" becomes "A11".
    for (int n = 1;; ++n) {
        const QString candidate = title + QString::number(n);
        if (std::none_of(layers.cbegin(), layers.cend(), [&](const TChartSeries* s) { return s->Title() == candidate; })) {
            layer->SetTitle(candidate);
            break;
        }
    }
    layer->setObjectName(FreeSeriesName(*FChart));
    // The id is copied besides the data source below: when a source could not be opened there is
    // no object to share, and the id alone keeps the binding.
    layer->SourceId = CurrentSeries->SourceId;
    TChartSeries* pasted = layer.release();
    FChart->AddSeries(pasted);
    pasted->SetDataSource(CurrentSeries->DataSource());
    SeriesAdded(pasted);
}

void TFmChartDesigner::MoveCurrentSeries(int step)
{
    if (!CurrentSeries)
        return;
    const int from = FChart->SeriesIndex(CurrentSeries);
    const int to = from + step;
    // Moving the first layer up or the last one down does nothing and leaves Modified as it was.
    if (from < 0 || to < 0 || to >= FChart->SeriesCount())
        return;
    FChart->MoveSeries(from, to);
    Modified = true;
}

void TFmChartDesigner::SeriesUp()
{
    MoveCurrentSeries(-1);
}

void TFmChartDesigner::SeriesDown()
{
    MoveCurrentSeries(1);
}

void TFmChartDesigner::PropertyMethod()
{
    // A local copy goes to the sheet and is read back afterwards, so CurrentSeries follows what
    // the sheet leaves in it.
    QObject* current = CurrentSeries.data();
    {
        ++FPruneHold;
        const auto release = qScopeGuard([this] { --FPruneHold; });
        Dialogs().ShowChartProperties(FChart, current, Sources, -1);
    }
    MakeCurrent(qobject_cast<TChartSeries*>(current));
    UpdateCaption();
    // The sheet can change the interval in the chart's Tag.
    ApplyRefreshTimer();
    Modified = true;
}

void TFmChartDesigner::ThreeDimension()
{
    FChart->SetView3D(!FChart->View3D());
    Modified = true;
}

bool TFmChartDesigner::GetThreeDimensionChecked()
{
    return FChart->View3D();
}

void TFmChartDesigner::ViewFlag()
{
    if (!CurrentSeries)
        return;
    CurrentSeries->Marks()->SetVisible(!CurrentSeries->Marks()->Visible());
    Modified = true;
}

bool TFmChartDesigner::GetViewFlagChecked()
{
    return CurrentSeries && CurrentSeries->Marks()->Visible();
}

// ---- zoom and pages ----

void TFmChartDesigner::ZoomPercent(double percent)
{
    // Zooming goes through the view's layout, which holds the axis scales in use.
    FView->Layout().ZoomPercent(*FChart, percent);
}

void TFmChartDesigner::ZoomIn()
{
    ZoomPercent(110);
}

void TFmChartDesigner::ZoomOut()
{
    ZoomPercent(90);
}

void TFmChartDesigner::UndoZoom()
{
    FChart->UndoZoom();
}

void TFmChartDesigner::FirstPage()
{
    // Pages count from 1. The page methods test the bounds first, so at the first or last page
    // they do not touch the chart.
    if (FChart->Page() > 1)
        FChart->SetPage(1);
}

void TFmChartDesigner::PriorPage()
{
    if (FChart->Page() > 1)
        FChart->PreviousPage();
}

void TFmChartDesigner::NextPage()
{
    if (FChart->Page() < FChart->NumPages())
        FChart->NextPage();
}

void TFmChartDesigner::LastPage()
{
    if (FChart->Page() < FChart->NumPages())
        FChart->SetPage(FChart->NumPages());
}

bool TFmChartDesigner::KeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    const bool control = modifiers.testFlag(Qt::ControlModifier);
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    switch (key) {
    case Qt::Key_Home: FirstPage(); break;
    case Qt::Key_PageUp: case Qt::Key_Left: case Qt::Key_Up: PriorPage(); break;
    case Qt::Key_PageDown: case Qt::Key_Right: case Qt::Key_Down: NextPage(); break;
    case Qt::Key_End: LastPage(); break;
    case Qt::Key_Backspace: if (control) UndoZoom(); break;
    // Zooming needs Ctrl together with the keypad's plus or minus; the same signs on the main keys
    // do nothing here.
    case Qt::Key_Plus: if (control && keypad) ZoomIn(); break;
    case Qt::Key_Minus: if (control && keypad) ZoomOut(); break;
    default: break;
    }
    // The key goes on to the control that has the focus.
    return false;
}

bool TFmChartDesigner::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched == FView) {
        const auto* key = static_cast<QKeyEvent*>(event);
        bool handled = false;
        // Exceptions must not pass through Qt's event delivery, so the handler runs guarded;
        // handled stays false if it fails, and the key goes on to the view.
        RunGuarded([&] { handled = KeyDown(key->key(), key->modifiers()); });
        return handled;
    }
    return TFmMDIChild::eventFilter(watched, event);
}

// ---- chart events ----

void TFmChartDesigner::ChartClickSeries(TChartSeries* series)
{
    MakeCurrent(series);
    UpdateCaption();
    // Lets the view go on with the click, unlike a double click, which sets the flag.
    FView->CancelMouse = false;
}

void TFmChartDesigner::ChartDblClick(const QPoint& point)
{
    // The click opens a sheet: it starts no zoom or scroll.
    FView->CancelMouse = true;
    const TChartHit hit = FView->HitTest(point);
    if (hit.Part == TChartPart::Series && hit.Series) {
        Dialogs().ShowSeriesProperties(hit.Series, -1);
    } else {
        // Parts without a page of their own keep -1, the value PropertyMethod passes too.
        int page = -1;
        switch (hit.Part) {
        case TChartPart::Legend: page = 8; break;
        case TChartPart::Axis: page = 2; break;
        case TChartPart::Title: case TChartPart::Foot: page = 3; break;
        default: break;
        }
        QObject* current = CurrentSeries.data();
        {
            ++FPruneHold;
            const auto release = qScopeGuard([this] { --FPruneHold; });
            Dialogs().ShowChartProperties(FChart, current, Sources, page);
        }
        MakeCurrent(qobject_cast<TChartSeries*>(current));
        ApplyRefreshTimer();
    }
    UpdateCaption();
    Modified = true;
}

void TFmChartDesigner::ChartMouseMove(const QPoint& point)
{
    const TChartHit hit = FView->HitTest(point);
    TChartSeries* series = hit.Part == TChartPart::Series ? hit.Series : nullptr;
    // Away from a point the status text is emptied, so the values of the last point do not linger.
    if (!series || hit.PointIndex < 0 || hit.PointIndex >= series->Count()) {
        SetStatusText(QString(), false);
        return;
    }
    const TChartLayout& layout = FView->Layout();
    // A layer not set to the top axis is read against the bottom one, and likewise left unless
    // right.
    const TChartAxis* horizontal = series->HorizAxis() == aTopAxis ? FChart->TopAxis() : FChart->BottomAxis();
    const TChartAxis* vertical = series->VertAxis() == aRightAxis ? FChart->RightAxis() : FChart->LeftAxis();
    QString text = series->XLabel(hit.PointIndex) + QLatin1Char(' ');
    // A coordinate is shown only when its values come from a source field. With label "A", x 3 and
    // y 120 the text is "A 3, 120"; with y alone it is "A 120".
    const bool x = !series->XValues()->ValueSource().isEmpty();
    const bool y = !series->YValues()->ValueSource().isEmpty();
    if (x)
        text += AxisText(layout, horizontal, series->XValues()->Value(hit.PointIndex));
    if (x && y)
        text += QStringLiteral(", ");
    if (y)
        text += AxisText(layout, vertical, series->YValues()->Value(hit.PointIndex));
    SetStatusText(text, false);
}

void TFmChartDesigner::ChartPageChange()
{
    // The caption carries the page number, so it has to follow the page.
    UpdateCaption();
}

TFmChartDesigner* OpenChartDocument(const QByteArray& content, const QString& databaseName, const QString& path)
{
    // The holder keeps the window until release, so a load that throws does not leave a
    // half-filled designer behind.
    TNewMDIChild<TFmChartDesigner> window(new TFmChartDesigner);
    window->LoadFromLines(DocumentContentLines(content), databaseName, path);
    window->show();
    TFmChartDesigner* shown = window.release();
    // Sources that failed do not stop the opening; they are reported together once the window is
    // visible.
    if (!shown->SourceErrors.isEmpty())
        ShowMsgBox(QStringLiteral("图表 [%1] 的以下数据源无法打开,它们的图层暂时没有数据:\n%2")
                       .arg(FileNameOf(path), shown->SourceErrors.join(QLatin1Char('\n'))),
                   mbWarning);
    return shown;
}
