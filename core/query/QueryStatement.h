#pragma once
#include <QString>

class TParams;
class TQuery;
class TQueryMacroList;

// Binds a statement's parameters from the macro list: each parameter takes the first
// entry whose name (as the entry compares it, see TMacroEntry), or whose 1-based
// position in decimal, equals its name (a "?" counts as named by its own position). The value goes in with the entry's type:
// numbers, dates and times converted (an empty one, and a NULL entry, as NULL),
// other values as text. Parameters without an entry keep theirs.
void BindMacroParams(TParams& params, const TQueryMacroList& list);

// The database a document's statement runs on: open already, or connected (saved
// login, else the login prompt) once the user has confirmed it. Raises when the user
// refuses or the login is cancelled.
void AdmitDocumentDatabase(const QString& alias);

// The engine's statement runner: closes the query; a leading "{alias}" written in
// the text picks another database (admitted as above) instead of databaseName; the
// macros of list are expanded (ExpandQueryMacros) when expand is set and the text
// holds "&" or "$$"; the list is bound to the parameters; then the statement runs
// as a command (execOnly) or is opened. A statement without result set is no error;
// one the database refuses raises EQueryStatementError with the text as it was sent.
// Returns the rows affected.
int RunQueryStatement(TQuery* query, const QString& sql, const TQueryMacroList* list, bool expand, bool execOnly,
                      const QString& databaseName);
