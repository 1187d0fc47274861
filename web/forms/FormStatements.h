#pragma once
#include <QString>
#include <QStringList>

class TParamList;
class TQuery;

// How a form page runs the statements its document holds: the web's statement
// runners in the extension, a plain runner in tests. The page owns the queries.
class TFormStatements {
public:
    virtual ~TFormStatements() = default;
    // Opens sql on query. With params, they are the statement's macros and
    // parameters; with mapFields the result gets its database's field mappings.
    virtual void Open(TQuery& query, const QString& sql, const TParamList* params, bool mapFields) = 0;
    // The header row and the data rows of the open result as HTML table rows,
    // without the table's own tags.
    virtual void WriteTableRows(TQuery& query, QStringList& lines) = 0;
};
