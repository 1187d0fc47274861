/*
 * Connects the query page to the chart run: it builds the chart request from the current document
 * run and the settings, and lets the answer choose the output. A picture goes straight into the
 * response; otherwise the answer's lines are added to those of the page.
 */
#include "web/charts/WebChartRunner.h"

#include "web/charts/WebChartRun.h"
#include "web/charts/WebChartSources.h"
#include "web/repository/WebDocumentRunners.h"
#include "web/application/WebSettings.h"
#include "platform/web/WebContext.h"
#include "platform/web/WebRequest.h"

namespace {

void RunChartDocument(TWebDocumentRun& run)
{
    TWebChartRequest request;
    request.QueryFields = run.Context.Request.QueryFields;
    request.FileName = run.FileName;
    request.Format = TChartPictureFormat::FromSettings(WebSettings());
    const std::unique_ptr<TWebChartSources> sources = ServedChartSources(&run);
    const TWebChartAnswer answer = RunWebChartDocument(ChartDocumentLinesOf(run.Content, run.FileName), request, *sources);
    if (answer.Picture)
        SendChartPicture(run.Context.Response, *answer.Picture);
    else
        run.Lines += answer.Lines;
}

} // namespace

void InstallWebChartRunner()
{
    InstallWebDocumentRunner(TWebDocumentKind::Chart, RunChartDocument);
}
