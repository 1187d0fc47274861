#include "web/runners/WebStatementRunner.h"
#include "core/common/Macros.h"
#include "core/common/ParamList.h"
#include "core/common/db/ParamBinding.h"
#include "core/common/db/StatementRunner.h"
#include "core/query/MacroSplicing.h"
#include "platform/data/Connection.h"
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

// The engine the statement will run on, for its bound form; none when its database
// cannot be opened (the open then says why).
const TEngineDialect* BindingDialect(TQuery* query)
{
    try {
        return &query->ResolveConnection()->Dialect();
    } catch (const std::exception&) {
        return nullptr;
    }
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
    // Values that stand whole go in bound, so that the statement's text is the same
    // for every value and a query that keeps its statements prepared runs it again.
    TMacroBinding binding;
    if (params && expandMacros && (text.contains(QLatin1Char('&')) || text.contains(QLatin1String("$$")))) {
        binding.Dialect = BindingDialect(query);
        text = ExpandWebMacros(text, *params, binding);
    }
    query->SetSQL(text);
    if (params)
        SetParamsFromList(query->Params(), *params);
    for (qsizetype b = 0; b < binding.Names.size(); ++b) {
        TParam& param = query->ParamByName(binding.Names.at(b));
        param.DataType = ftUnknown;
        param.Value = binding.Values.at(b);
    }
    return runOrOpenForWeb(query, mapFields, execute);
}
