#pragma once
#include <QString>
#include <exception>

class TParamList;
class TQuery;

// Runs a statement on a query the caller owns: closes it, sets the text (logged to
// the SQL monitor), binds the first parameter to firstValue when setFirstParam, and
// runs it as a command (execOnly) or opens it, with the field mappings of its
// database when applyMapping. A statement without result set is no error.
void RunQueryWithParam(TQuery* query, const QString& sql, bool applyMapping, bool setFirstParam,
                       const QString& firstValue, bool execOnly);

// As RunQueryWithParam with a parameter list: macros expanded (expandMacros and a
// list given), the list bound to the parameters. With a database name, a leading
// "{alias}" written in the text picks the database to run on (else the database name
// is taken); with an empty one the text goes as it stands. Returns the rows affected.
int RunQueryWithMacros(TQuery* query, const QString& sql, const TParamList* list, bool applyMapping,
                       bool expandMacros, bool execOnly, const QString& databaseName);

// Runs a command: logs, sets the text, binds the first parameter when asked.
void ExecSqlWithParam(TQuery* query, const QString& sql, bool setFirstParam, const QString& firstValue);

// Fetches every row of an open query when [DB] ProcessPending is set or the
// statement is no select (stored procedures deliver their work only that way).
void FetchAllIfPending(TQuery* query);

// True for the error of a statement that ran but returned no result set.
bool IsNoResultSetError(const std::exception& e);
