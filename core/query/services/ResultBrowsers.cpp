#include "core/query/services/ResultBrowsers.h"
#include "core/common/NotAvailable.h"
#include <QString>

namespace {

TResultBrowsers* installedBrowsers = nullptr;

TResultBrowsers& Browsers()
{
    if (!installedBrowsers)
        RaiseNotAvailable(QStringLiteral("数据浏览窗口"));
    return *installedBrowsers;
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
