/*
 * Runs a form page's queries through the web runners and writes their rows as HTML table lines.
 */
#include "web/forms/WebFormStatements.h"
#include "web/html/HtmlTableWriter.h"
#include "web/runners/WebStatementRunner.h"
#include "platform/data/Query.h"

// Null params selects the runner without macros; only the other one receives FDatabaseName.
void TWebFormStatements::Open(TQuery& query, const QString& sql, const TParamList* params, bool mapFields)
{
    query.Close();
    if (params)
        RunWebQueryWithMacros(&query, sql, params, mapFields, true, false, FDatabaseName);
    else
        RunWebQueryWithParam(&query, sql, mapFields, false, QString(), false);
}

void TWebFormStatements::WriteTableRows(TQuery& query, QStringList& lines)
{
    WriteHtmlTable(&query, lines, false, 0);
}
