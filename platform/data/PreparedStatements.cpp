/*
 * Keeps prepared statements for one connection, looked up by their exact text. A caller names the
 * connection with Use, moves a statement out with Take, reads it and hands it back with Give, so
 * eviction in Give never frees one that is being read. Descriptions live in a table of their own
 * under the same texts and stay there while their statement is out.
 */
#include "platform/data/PreparedStatements.h"

#include <QSqlQuery>
#include <sqlite3.h>

namespace {
// Enough for the statements of a page's controls taking turns on one query.
constexpr size_t MostKept = 8;
}

TPreparedStatements::TPreparedStatements() = default;

TPreparedStatements::~TPreparedStatements()
{
    Clear();
}

void TPreparedStatements::Use(const QSqlDatabase& db)
{
    if (db.connectionName() == FConnection)
        return;
    Clear();
    FConnection = db.connectionName();
}

TPreparedStatements::TStatement TPreparedStatements::Take(const QString& sql)
{
    for (auto it = FKept.rbegin(); it != FKept.rend(); ++it) {
        if (it->Sql == sql) {
            TStatement statement = std::move(it->Statement);
            // A reverse iterator's base() is one element further on, so stepping once more first
            // makes base() point at the match itself.
            FKept.erase(std::next(it).base());
            return statement;
        }
    }
    return {};
}

void TPreparedStatements::Give(const QString& sql, TStatement statement)
{
    if (statement.IsEmpty())
        return;
    if (statement.Stmt) {
        // A reset keeps the bound values, so they are cleared separately.
        sqlite3_reset(statement.Stmt);
        sqlite3_clear_bindings(statement.Stmt);
    } else {
        // Reads out what a streaming server result still holds; the statement stays
        // prepared on the server.
        statement.Query->finish();
    }
    FKept.push_back({sql, std::move(statement)});
    // A ninth statement frees the front one, the one given back longest ago.
    if (FKept.size() > MostKept) {
        Free(FKept.front().Statement);
        FKept.erase(FKept.begin());
    }
}

void TPreparedStatements::Clear()
{
    for (TKept& kept : FKept)
        Free(kept.Statement);
    FKept.clear();
    FDescribed.clear();
    FConnection.clear();
}

void TPreparedStatements::Forget(const QString& sql)
{
    FDescribed.remove(sql);
}

const QList<TResultColumn>* TPreparedStatements::Described(const QString& sql) const
{
    const auto it = FDescribed.constFind(sql);
    return it == FDescribed.cend() ? nullptr : &*it;
}

void TPreparedStatements::SetDescribed(const QString& sql, QList<TResultColumn> columns)
{
    // Emptying the table invalidates pointers handed out by Described.
    if (size_t(FDescribed.size()) >= MostKept)
        FDescribed.clear();
    FDescribed.insert(sql, std::move(columns));
}

void TPreparedStatements::Free(TStatement& statement)
{
    if (statement.Stmt)
        sqlite3_finalize(statement.Stmt);
    statement.Stmt = nullptr;
    statement.Query.reset();
}
