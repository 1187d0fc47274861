#pragma once

class TParseAna;
class TParseQuery;

// The data browser windows that show a run's result, installed by the data windows.
// Until they are there, showing a result in a window says it is not available yet.
class TResultBrowsers {
public:
    virtual ~TResultBrowsers() = default;
    // A new browser window on the query's result data set (caption, read-only grids,
    // refresh timer and refresh command from the query). When the call returns, a
    // window that owns the object frees it when it closes; when it raises, the
    // caller still owns the object.
    virtual void OpenQueryBrowser(TParseQuery* query, bool ownsQuery) = 0;
    // The same for an analysis (refresh command, no timer).
    virtual void OpenAnalysisBrowser(TParseAna* analysis, bool ownsAnalysis) = 0;
};

// Installs `browsers` (not owned; nullptr removes them).
void SetResultBrowsers(TResultBrowsers* browsers);

void OpenQueryBrowser(TParseQuery* query, bool ownsQuery);
void OpenAnalysisBrowser(TParseAna* analysis, bool ownsAnalysis);
