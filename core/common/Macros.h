#pragma once
// SqlMacroSyntax and its expansion.
#include "core/common/ParamList.h"
#include <QString>

// For each item in list order, with n its 1-based position: "&" + name and "&" + n
// as whole tokens outside quotes (not right after a quote character), then
// "$$" + name and "$$index" + n as plain text everywhere, except where a longer
// given name or position form stands at that place ("$$ab" is item "ab"'s even when
// "a" comes first; "$$index10" is the tenth item's); values go in unquoted, and a
// macro in a value is expanded by the items after it. A macro that names no item
// stays. Items without a name take part by position only.
// A secret item's macros become ":" + n, its position, so that it is bound as a
// parameter from the same list (a "$$" macro in single quotes loses its quotes).
// A quoted item's value goes in as a string literal ('O''Neil') where its macro
// stands outside quotes, and with its quotes doubled where it stands inside a quoted
// text ('%$$name%'), so that it can never end the literal early.
// A result past MaxExpandedMacroLength characters (values that grow from item to item)
// raises Exception instead of exhausting memory.
QString ExpandMacros(const QString& sql, const TParamList& params);

inline constexpr qsizetype MaxExpandedMacroLength = 16 * 1024 * 1024;

// The leading "{" alias "}" of a statement, read from the text as written, before any
// macro is expanded (a value can never make a prefix). The text is trimmed on the
// left first; a "{" without a "}" is no prefix.
struct TAliasPrefix {
    bool Found = false;
    QString Alias;
    QString Rest;  // the statement after the "}" (or the whole text when none)
};
TAliasPrefix SplitAliasPrefix(const QString& sql);

// What RunQueryWithMacros sends: with readAlias the prefix is split off the text as
// written, then the rest is expanded (when expand is set and it holds "&" or "$$").
struct TMacroStatement {
    QString Alias;  // empty when no prefix was read
    QString Sql;
};
TMacroStatement PrepareMacroStatement(const QString& sql, const TParamList* params, bool expand, bool readAlias);
