/*
 * Opens a statement or a table on a database alias and hands the open dataset to the caller. Both
 * functions connect first and return nullptr when there is no database, then go through the
 * database's second route if it has one. Until the final release a unique_ptr holds the dataset,
 * so an exception on the way frees it.
 */
#include "common/db/DataSetFactory.h"
#include "common/Macros.h"
#include "common/ParamList.h"
#include "common/db/ConnectDatabase.h"
#include "common/db/FieldMappings.h"
#include "common/db/ParamBinding.h"
#include "common/db/SqlMonitor.h"
#include "common/db/StatementRunner.h"
#include "platform/data/Database.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"
#include <memory>

TDataSet* OpenQuery(const QString& alias, const QString& sql, QObject* owner, int* rowsAffected, bool forceBde,
                    bool requestLive, bool applyMapping, bool useClientDataSet, const TParamList* list)
{
    QString text = sql;
    if (list && (text.contains(QLatin1Char('&')) || text.contains(QLatin1String("$$"))))
        text = ExpandMacros(text, *list);
    // Logged after macro expansion, so the log shows the text that is really run, and before
    // connecting, so it is there even if the connection fails.
    LogSql(text);
    // The count stays -1 unless the statement turns out to return no result set.
    if (rowsAffected)
        *rowsAffected = -1;
    TDatabase* database = ConnectDatabase(alias);
    if (!database)
        return nullptr;

    TCustomConnection* route = forceBde ? nullptr : database->Route();
    auto query = std::make_unique<TQuery>(owner);
    if (route) {
        query->SetConnection(route);
        // On a route the requestLive argument plays no part; only the client-dataset flag or an
        // ADO connection asks for a live result.
        query->RequestLive = useClientDataSet || AdoConnectionOf(database);
    } else {
        query->SetDatabaseName(alias);
        query->RequestLive = requestLive;
    }
    query->SetSQL(text);
    try {
        if (list)
            SetParamsFromList(query->Params(), *list);
        query->Open();
        if (!route)
            FetchAllIfPending(query.get());
        if (applyMapping)
            ApplyFieldMappings(alias, query.get(), nullptr);
    } catch (const std::exception& e) {
        // A statement without a result set, such as an update, is a normal outcome here: the count
        // is taken from the exception if it carries one, else from the query, and the caller gets
        // a closed dataset. Other errors go on to the caller.
        if (!IsNoResultSetError(e))
            throw;
        if (rowsAffected) {
            const auto* done = dynamic_cast<const ENoResultSet*>(&e);
            *rowsAffected = done ? done->RowsAffected : query->RowsAffected();
        }
        query->Close();
    }
    return query.release();
}

TDataSet* OpenTable(const QString& alias, const QString& tableName, QObject* owner, bool applyMapping,
                    bool useClientDataSet)
{
    TDatabase* database = ConnectDatabase(alias);
    if (!database)
        return nullptr;
    auto table = std::make_unique<TTable>(owner);
    if (TCustomConnection* route = database->Route())
        table->SetConnection(route);
    table->SetDatabaseName(alias);
    table->SetTableName(tableName);
    table->Open();
    if (applyMapping)
        ApplyFieldMappings(alias, table.get(), nullptr);
    return table.release();
}
