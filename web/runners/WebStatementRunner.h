#pragma once
#include <QString>

class TParamList;
class TQuery;

// The statement runners of the web pages, on a query the caller owns (for a query on
// the request's connection the caller holds it until the rows are read). Neither
// logs the statement; a statement without result set is no error, so opening an
// insert, update or delete runs it and returns the rows it touched. With mapFields
// an opened result gets the web field mappings of its database.

// A fixed statement; paramValue, when hasParam, binds its first parameter as text.
int RunWebQueryWithParam(TQuery* query, const QString& sql, bool mapFields, bool hasParam,
                         const QString& paramValue, bool execute);

// A document statement: with a database name, a leading "{alias}" as written picks
// the database (else the name is taken); with an empty one the text goes as it
// stands and the query keeps its database. The macros (expandMacros and a list
// given) are then expanded by ExpandWebMacros for the request's user, so no value
// from the request can make a prefix or another statement; the list binds the
// statement's parameters.
int RunWebQueryWithMacros(TQuery* query, const QString& sql, const TParamList* params, bool mapFields,
                          bool expandMacros, bool execute, const QString& databaseName);
