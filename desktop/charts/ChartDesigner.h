#pragma once
#include "core/charts/ChartSourceList.h"
#include "desktop/shell/DocumentWindow.h"
#include "desktop/shell/MDIChild.h"
#include "platform/chart/ChartSeries.h"

#include <QPointer>
#include <QStringList>

class QTimer;
class TChartView;
class TDBChart;

// The chart designer: an MDI window in which a chart is built from layers fed by SQL
// statements, tables and query documents, looked at (pages, zoom, 3D, point values
// in the status line), refreshed by hand or on a timer, and stored as a chart
// document (".CHT") in the repository or as a picture file. Its commands come by
// name from the main window's actions; the add-layer dialog and the property
// sheets are reached through the dialog service.
//
// The window owns the data sets and query-document runners it opens for its
// sources, and the chart it shows. A source no layer draws from any more goes at
// the next caption refresh.
class TFmChartDesigner : public TFmMDIChild, public TDocumentWindow {
    Q_OBJECT
public:
    explicit TFmChartDesigner(QWidget* parent = nullptr);
    ~TFmChartDesigner() override;
    QString EditedDocumentPath() const override { return DocumentPath; }

    QTimer* Timer1;
    QString DocumentPath;
    bool Modified = false;
    QPointer<TChartSeries> CurrentSeries;
    TChartSourceList Sources;

    TDBChart* GetActiveDBChart() const { return FChart; }
    TChartView* ChartView() const { return FView; }
    bool CloseQuery() override;

    // Commands and their queries.
    void NewMethod();
    void SaveMethod();
    bool GetSaveMethodEnabled() { return Modified; }
    void SaveAsMethod();
    void DeleteMethod();
    void CopyMethod();
    void PasteMethod();
    bool GetPasteMethodEnabled();
    void CopyAllMethod();
    void PropertyMethod();
    void RefreshMethod();
    void AddSeries();
    void SeriesUp();
    void SeriesDown();
    void ZoomIn();
    void ZoomOut();
    void UndoZoom();
    void SaveToFile();
    void ThreeDimension();
    bool GetThreeDimensionChecked();
    void ViewFlag();
    bool GetViewFlagChecked();
    // Delete, copy, layer order, zoom and marks act on the current layer.
    bool HasCurrentSeries() const { return CurrentSeries != nullptr; }

    // Stores the chart as a document in the repository (through the dialog when
    // prompt); false when the user cancelled. A failed store raises and leaves the
    // window modified.
    bool SaveDocument(bool prompt);
    void UpdateCaption();
    void PruneUnusedSources();
    void ApplyRefreshTimer();
    // Reads every source again and redraws; raises the first error. Progress shows
    // in the status line and Escape cancels.
    void RefreshData();
    void FirstPage();
    void PriorPage();
    void NextPage();
    void LastPage();

    // The chart and its sources as a chart document.
    QByteArray SaveToStream() const;
    // Reads a chart document: its chart replaces the window's, every source opens on
    // the database, and the layers take their data. A source that cannot be opened
    // keeps its key and its layers their binding, so that the next save writes them
    // back; what went wrong is kept in SourceErrors.
    void LoadFromLines(const QStringList& lines, const QString& databaseName, const QString& path);
    QStringList SourceErrors;

    // The chart's events.
    void ChartClickSeries(TChartSeries* series);
    void ChartDblClick(const QPoint& point);
    void ChartMouseMove(const QPoint& point);
    void ChartPageChange();
    void Timer1Timer();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowChart(TDBChart* chart);
    void MakeCurrent(TChartSeries* series);
    TChartSeries* FirstVisibleSeries() const;
    void MoveCurrentSeries(int step);
    void ZoomPercent(double percent);
    // A refresh on the timer or by command: the timer waits while it runs and while
    // its error is shown.
    void RunRefresh();
    bool KeyDown(int key, Qt::KeyboardModifiers modifiers);
    // A new layer or a pasted one: current, in the caption, the document modified,
    // then shown in the layer property sheet on its data source page.
    void SeriesAdded(TChartSeries* series);

    TDBChart* FChart = nullptr;
    // The database the document was opened on, and the stored version it was loaded
    // or last stored as: a save over a document another window or user stored
    // meanwhile asks first.
    QString FDatabaseName;
    QString FVersion;
    TChartView* FView;
    bool FRefreshing = false;
    int FPruneHold = 0;  // while a dialog may be adding a source not yet bound
};

// Opens a chart document's content in a new designer window; a document that cannot
// be read closes the window again and raises. A source that could not be opened is
// reported once the window shows.
TFmChartDesigner* OpenChartDocument(const QByteArray& content, const QString& databaseName, const QString& path);
