/*
 * Opens a statement or a table as a dataset whose class depends on the database's route: a client
 * dataset can serve the dbExpress route, a plain TQuery or TTable the others. Both functions
 * connect the alias first, so a cancelled login returns before a dataset is made. The new dataset
 * stays in a unique_ptr until it is open and mapped, so an exception on the way frees it.
 */
#include "core/common/db/DataSetFactory.h"
#include "core/common/Macros.h"
#include "core/common/ParamList.h"
#include "core/common/SqlText.h"
#include "core/common/db/ConnectDatabase.h"
#include "core/common/db/FieldMappings.h"
#include "core/common/db/ParamBinding.h"
#include "core/common/db/SqlMonitor.h"
#include "core/common/db/StatementRunner.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Database.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"
#include "core/common/settings/OptionSet.h"
#include <memory>

namespace {
int packetRecords()
{
    return ReadOptionInteger(QStringLiteral("DB"), QStringLiteral("PacketRecords"), -1);
}

// A statement on the dbExpress route that changes rows runs on a plain query.
bool changesRows(const QString& sql)
{
    // The first word alone is compared: "Update t set a = 1" counts as a change, while a select or
    // a create table does not.
    const QString first = FirstToken(sql);
    for (const char* word : {"update", "delete", "insert"})
        if (first.compare(QLatin1String(word), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}
}

TDataSet* OpenQuery(const QString& alias, const QString& sql, QObject* owner, int* rowsAffected, bool forceBde,
                    bool requestLive, bool applyMapping, bool useClientDataSet, const TParamList* list)
{
    QString text = sql;
    if (list && (text.contains(QLatin1Char('&')) || text.contains(QLatin1String("$$"))))
        text = ExpandMacros(text, *list);
    // Logged after the macros are expanded and before connecting, so the log shows the final text
    // even when the login fails.
    LogSql(text);
    if (rowsAffected)
        *rowsAffected = -1;
    TDatabase* database = ConnectDatabase(alias);
    if (!database)
        return nullptr;

    TCustomConnection* route = forceBde ? nullptr : database->Route();
    // A route that is not ADO is taken to be dbExpress from here on.
    const bool ado = route && AdoConnectionOf(database);
    std::unique_ptr<TQuery> query;
    if (route && !ado && useClientDataSet && !changesRows(text)) {
        auto client = std::make_unique<TSQLClientDataSet>(owner);
        client->SetPacketRecords(packetRecords());
        query = std::move(client);
    } else {
        query = std::make_unique<TQuery>(owner);
    }
    if (route) {
        query->SetConnection(route);
        // The caller's requestLive has no effect on a route: ADO queries and client datasets are
        // live, a plain query on dbExpress is not.
        query->RequestLive = ado || qobject_cast<TCustomClientDataSet*>(query.get());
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
        // Reached when Open gave a result set; a statement without one has already jumped to the
        // handler.
        if (applyMapping)
            ApplyFieldMappings(alias, query.get(), nullptr);
    } catch (const std::exception& e) {
        if (!IsNoResultSetError(e))
            throw;
        if (rowsAffected) {
            // The count may come with the exception; for another exception type the query is
            // asked, which has to happen before it is closed.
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
    TCustomConnection* route = database->Route();
    // ADO tables take the TTable path below even when useClientDataSet is set.
    if (route && !AdoConnectionOf(database) && useClientDataSet) {
        auto client = std::make_unique<TSQLClientDataSet>(owner);
        client->SetConnection(route);
        client->SetPacketRecords(packetRecords());
        client->SetCommandType(ctTable);
        client->SetCommandText(tableName);
        client->Open();
        if (applyMapping)
            ApplyFieldMappings(alias, client.get(), nullptr);
        return client.release();
    }
    auto table = std::make_unique<TTable>(owner);
    if (route)
        table->SetConnection(route);
    table->SetDatabaseName(alias);
    table->SetTableName(tableName);
    table->Open();
    if (applyMapping)
        ApplyFieldMappings(alias, table.get(), nullptr);
    return table.release();
}
