/*
 * Runs statements through a query of the caller's and hands the text to the SQL monitor before
 * execution, so a failing statement is logged too. RunQueryWithParam and RunQueryWithMacros both
 * end in runOrOpen, which forgives a missing result set; ExecSqlWithParam calls ExecSQL itself and
 * lets that error out. Parameters are bound after the text is set, since binding works on the
 * parameters the query then has.
 */
#include "core/common/db/StatementRunner.h"
#include "core/common/Macros.h"
#include "core/common/ParamList.h"
#include "core/common/SqlText.h"
#include "core/common/db/FieldMappings.h"
#include "core/common/db/ParamBinding.h"
#include "core/common/db/SqlMonitor.h"
#include "platform/data/Query.h"
#include "core/common/settings/OptionSet.h"

namespace {

void setFirst(TQuery* query, bool setFirstParam, const QString& value)
{
    // The value goes in as a string whatever it is compared with; a statement without parameters
    // is left alone.
    if (setFirstParam && !query->Params().isEmpty()) {
        TParam& p = query->Params().first();
        p.DataType = ftString;
        p.Value = value;
    }
}

// Opens or runs the query; a statement without result set counts as done.
void runOrOpen(TQuery* query, bool applyMapping, bool execOnly)
{
    try {
        if (execOnly) {
            query->ExecSQL();
            return;
        }
        query->Open();
        // Mappings apply to the fields of an open result, so a command or a failed Open never gets
        // here.
        if (applyMapping)
            ApplyFieldMappings(query->DatabaseName(), query, nullptr);
    } catch (const std::exception& e) {
        if (!IsNoResultSetError(e))
            throw;
    }
}

}

bool IsNoResultSetError(const std::exception& e)
{
    if (dynamic_cast<const ENoResultSet*>(&e))
        return true;
    const QString message = QString::fromUtf8(e.what());
    return message.contains(QLatin1String("Error creating cursor handle"))
        || message.contains(QLatin1String("Cursor not returned from Query"))
        || message.contains(QLatin1String("CommandText does not return a result set"));
}

void RunQueryWithParam(TQuery* query, const QString& sql, bool applyMapping, bool setFirstParam,
                       const QString& firstValue, bool execOnly)
{
    query->Close();
    query->SetSQL(sql);
    LogSql(sql);
    setFirst(query, setFirstParam, firstValue);
    runOrOpen(query, applyMapping, execOnly);
}

int RunQueryWithMacros(TQuery* query, const QString& sql, const TParamList* list, bool applyMapping,
                       bool expandMacros, bool execOnly, const QString& databaseName)
{
    query->Close();
    query->SetSQL(QString());
    const TMacroStatement statement = PrepareMacroStatement(sql, list, expandMacros && list, !databaseName.isEmpty());
    LogSql(statement.Alias.isEmpty() ? statement.Sql : QLatin1Char('{') + statement.Alias + QLatin1Char('}') + statement.Sql);
    // With database name "Sales" and "{Old}" leading the text, the query runs on "Old"; without an
    // alias it runs on "Sales".
    if (!databaseName.isEmpty())
        query->SetDatabaseName(statement.Alias.isEmpty() ? databaseName : statement.Alias);
    query->SetSQL(statement.Sql);
    if (list)
        SetParamsFromList(query->Params(), *list);
    runOrOpen(query, applyMapping, execOnly);
    return query->RowsAffected();
}

void ExecSqlWithParam(TQuery* query, const QString& sql, bool setFirstParam, const QString& firstValue)
{
    LogSql(sql);
    query->Close();
    query->SetSQL(sql);
    setFirst(query, setFirstParam, firstValue);
    query->ExecSQL();
}

void FetchAllIfPending(TQuery* query)
{
    const bool pending = ReadOptionInteger(QStringLiteral("DB"), QStringLiteral("ProcessPending"), 0) != 0;
    // Without the option, just an open statement other than a select goes on. With it selects pass
    // too, and the next test stops a closed query.
    if (!pending && !(query->Active() && FirstToken(query->SQL()).compare(QLatin1String("select"), Qt::CaseInsensitive) != 0))
        return;
    if (!query->Active())
        return;
    query->DisableControls();
    struct TEnable {
        TQuery* Q;
        ~TEnable() { Q->EnableControls(); }
    } enable{query};
    // Last makes the query fetch up to its end, and First returns to the start; the guard enables
    // the controls again even if either throws.
    query->Last();
    query->First();
}
