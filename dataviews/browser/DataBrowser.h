#pragma once
#include "shell/MDIChild.h"
#include <memory>

class QTimer;
class TBrowsedResult;
class TFmGridEditor;
class TTempTable;

// The window that shows a finished result: the run of a query or an analysis
// document, a local table file or a data snapshot, in one grid over the whole
// window. Commands reach the window, not the grid frame: refresh re-runs a query or
// analysis (and, with a refresh period, a timer does so on its own). A pending edit
// is posted before the window closes; when that fails, the window stays open.
class TFmDataBrowser : public TFmMDIChild {
    Q_OBJECT
public:
    explicit TFmDataBrowser(QWidget* parent = nullptr);
    ~TFmDataBrowser() override;

    TFmGridEditor* FmGridEditor1;
    QTimer* Timer1;
    TBrowsedResult* Query = nullptr;
    TBrowsedResult* Analysis = nullptr;

    // Takes over the result (freed with the window) when owns is set.
    void SetOwnedObject(TBrowsedResult* result);
    void AttachQuery(TBrowsedResult* query);
    void AttachAnalysis(TBrowsedResult* analysis);
    // Shows a table the window owns from now on; suffix goes into the caption.
    void AttachTable(TTempTable* table, const QString& suffix);

    Q_INVOKABLE bool GetRefreshMethodEnabled();
    Q_INVOKABLE void RefreshMethod();
    Q_INVOKABLE void Timer1Timer();
    bool CloseQuery() override;

private:
    void AttachResult(TBrowsedResult* result);
    std::unique_ptr<TBrowsedResult> FOwnedObject;
    bool FRefreshing = false;
};

// The window kinds, each a new window owned by the application. With ownership the
// result goes with the window, also when the window cannot be made.
void ShowQueryBrowser(TBrowsedResult* query, bool ownsQuery);
void ShowAnalysisBrowser(TBrowsedResult* analysis, bool ownsAnalysis);
// On a copy of the local (or Paradox) table file at path; the file itself stays
// as it is.
void ShowTableFileBrowser(const QString& path);
void ShowDataSnapshotBrowser(const QByteArray& snapshot, const QString& name);
