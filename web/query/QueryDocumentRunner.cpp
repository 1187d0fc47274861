/*
 * Registers the query engine services and a handler that splits a document's text at CRLF and runs
 * it through a fresh TWebQueryRunner.
 */
#include "web/query/QueryDocumentRunner.h"
#include "web/query/WebQueryRunner.h"
#include "web/query/WebQueryServices.h"
#include "web/repository/WebDocumentRunners.h"

void RunQueryDocument(TWebDocumentRun& run)
{
    TWebQueryRunner runner(run);
    runner.RunDocument(run.Lines, run.Text.split(QStringLiteral("\r\n")), false);
}

void InstallQueryDocumentRunner()
{
    InstallWebQueryServices();
    InstallWebDocumentRunner(TWebDocumentKind::Query, RunQueryDocument);
}
