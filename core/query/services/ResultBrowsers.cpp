#include "core/query/services/ResultBrowsers.h"
#include "core/common/NotAvailable.h"
#include <QString>
#include <atomic>

namespace {

// Installed once at start-up and read by every run, on any thread (the web
// extension runs documents on its worker threads): the pointer is atomic and
// read once per call.
std::atomic<TResultBrowsers*> installedBrowsers = nullptr;

TResultBrowsers& Browsers()
{
    TResultBrowsers* browsers = installedBrowsers.load();
    if (!browsers)
        RaiseNotAvailable(QStringLiteral("数据浏览窗口"));
    return *browsers;
}

} // namespace

void SetResultBrowsers(TResultBrowsers* browsers)
{
    installedBrowsers = browsers;
}

void OpenQueryBrowser(TParseQuery* query, bool ownsQuery)
{
    Browsers().OpenQueryBrowser(query, ownsQuery);
}

void OpenAnalysisBrowser(TParseAna* analysis, bool ownsAnalysis)
{
    Browsers().OpenAnalysisBrowser(analysis, ownsAnalysis);
}
