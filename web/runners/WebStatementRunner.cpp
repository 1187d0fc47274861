#include "web/runners/WebStatementRunner.h"
#include "core/common/Macros.h"
#include "core/common/ParamList.h"
#include "core/common/db/ParamBinding.h"
#include "core/common/db/StatementRunner.h"
#include "platform/data/Query.h"
#include "web/mappings/WebFieldMappings.h"
#include "web/runners/WebMacros.h"

namespace {

int runOrOpenForWeb(TQuery* query, bool mapFields, bool execute)
{
    try {
        if (execute) {
            query->ExecSQL();
            return query->RowsAffected();
        }
        query->Open();
    } catch (const std::exception& e) {
        if (!IsNoResultSetError(e))
            throw;
        return query->RowsAffected();
    }
    if (mapFields)
        ApplyWebFieldMappings(query->DatabaseName(), query, nullptr);
    return query->RowsAffected();
}

} // namespace

int RunWebQueryWithParam(TQuery* query, const QString& sql, bool mapFields, bool hasParam,
                         const QString& paramValue, bool execute)
{
    query->Close();
    query->SetSQL(sql);
    if (hasParam && !query->Params().isEmpty()) {
        TParam& first = query->Params().first();
        first.DataType = ftString;
        first.Value = paramValue;
    }
    return runOrOpenForWeb(query, mapFields, execute);
}

int RunWebQueryWithMacros(TQuery* query, const QString& sql, const TParamList* params, bool mapFields,
                          bool expandMacros, bool execute, const QString& databaseName)
{
    query->Close();
    query->SetSQL(QString());
    QString text = sql;
    if (!databaseName.isEmpty()) {
        const TAliasPrefix prefix = SplitAliasPrefix(sql);
        query->SetDatabaseName(prefix.Found ? prefix.Alias : databaseName);
        text = prefix.Rest;
    }
    if (params && expandMacros && (text.contains(QLatin1Char('&')) || text.contains(QLatin1String("$$"))))
        text = ExpandWebMacros(text, *params);
    query->SetSQL(text);
    if (params)
        SetParamsFromList(query->Params(), *params);
    return runOrOpenForWeb(query, mapFields, execute);
}
