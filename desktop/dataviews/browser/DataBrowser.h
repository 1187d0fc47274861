#pragma once
#include "desktop/shell/MDIChild.h"
#include <memory>

class QIODevice;
class QTimer;
class TParseAna;
class TParseQuery;
class TFmGridEditor;
class TDataSet;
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
    TParseQuery* Query = nullptr;
    TParseAna* Analysis = nullptr;

    // Takes over the document object: it is freed with the window.
    void SetOwnedObject(TParseQuery* query);
    void SetOwnedObject(TParseAna* analysis);
    void AttachQuery(TParseQuery* query);
    void AttachAnalysis(TParseAna* analysis);
    // Shows a table the window owns from now on; suffix goes into the caption.
    void AttachTable(TTempTable* table, const QString& suffix);

    Q_INVOKABLE bool GetRefreshMethodEnabled();
    Q_INVOKABLE void RefreshMethod();
    Q_INVOKABLE void Timer1Timer();
    bool CloseQuery() override;

private:
    void AttachResult(TDataSet* result, const QString& title);
    std::unique_ptr<TParseQuery> FOwnedQuery;
    std::unique_ptr<TParseAna> FOwnedAnalysis;
    bool FRefreshing = false;
};

// The window kinds, each a new window owned by the application. With ownership the
// window frees the document object when it closes; when opening raises, the caller
// still owns it.
void ShowQueryBrowser(TParseQuery* query, bool ownsQuery);
void ShowAnalysisBrowser(TParseAna* analysis, bool ownsAnalysis);
// On a copy of the local (or Paradox) table file at path; the file itself stays
// as it is.
void ShowTableFileBrowser(const QString& path);
// On the snapshot the device gives (OpenDataSnapshot).
void ShowDataSnapshotBrowser(QIODevice& snapshot, const QString& name);
