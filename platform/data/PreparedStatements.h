#pragma once
#include "platform/data/EngineDialect.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <memory>
#include <vector>

class QSqlQuery;
struct sqlite3_stmt;

// Statements kept prepared on one connection between runs, so that a statement run
// once per row of another result (the same text, new bound values) is prepared and
// described once: on a server a run is then one round trip, on SQLite a reset of
// the same statement. A statement is taken out while it is read and given back
// when its rows are done; the cache holds the last few texts, and a text made anew
// for every run (values spliced into it) only pushes the oldest out.
class TPreparedStatements {
public:
    TPreparedStatements();
    ~TPreparedStatements();
    TPreparedStatements(const TPreparedStatements&) = delete;
    TPreparedStatements& operator=(const TPreparedStatements&) = delete;

    // One prepared statement: a Qt query, or on SQLite the engine's own statement.
    struct TStatement {
        std::unique_ptr<QSqlQuery> Query;
        sqlite3_stmt* Stmt = nullptr;
        bool IsEmpty() const { return !Query && !Stmt; }
    };

    // The cache serves one connection: another one (or the same one reopened) drops
    // what was prepared on the last.
    void Use(const QSqlDatabase& db);
    // The statement prepared for sql when one is kept (taken out), else empty.
    TStatement Take(const QString& sql);
    // Gives a statement back once its rows are read or abandoned: it is reset for
    // its next run. Past the limit the oldest statement is freed.
    void Give(const QString& sql, TStatement statement);
    // Drops every statement and description (before the connection closes).
    void Clear();

    // Drops the description kept for a statement text (its statement is out: taken
    // and not given back), so that its next run describes it again.
    void Forget(const QString& sql);

    // The result columns described for a statement text, kept with the statements.
    const QList<TResultColumn>* Described(const QString& sql) const;
    void SetDescribed(const QString& sql, QList<TResultColumn> columns);

    static void Free(TStatement& statement);

private:
    struct TKept {
        QString Sql;
        TStatement Statement;
    };
    QString FConnection;
    std::vector<TKept> FKept;  // oldest first
    QHash<QString, QList<TResultColumn>> FDescribed;
};
