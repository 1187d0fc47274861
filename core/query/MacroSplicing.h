#pragma once
#include <QString>
#include <QStringList>
#include <QVariantList>

class TEngineDialect;
class TQueryMacroList;
struct TMacroEntry;

// The bound form of a statement's expansion: a value entry that stands as a whole
// value (the whole of a single-quoted literal, or outside literals where the splice
// would write one number or one string literal) becomes a parameter of the
// statement, bound with the value in the type the engine reads the literal in
// (TEngineDialect::BindLiteral), so that the statement's text stays the same for
// other values and can run again prepared. Everything else is spliced: macros in
// names or inside a longer literal, lists, NULL, a number in an ORDER BY or GROUP BY
// list (a column's position there), statements that an engine cannot prepare.
struct TMacroBinding {
    const TEngineDialect* Dialect = nullptr;
    QStringList Names;  // each standing in the statement as ":" + name
    QVariantList Values;
};

// Expands the macros of a query document's text (SqlMacroSyntax) in one pass that
// never scans an inserted value again: "&" + name and "&" + position as whole tokens
// outside quoted literals, "$$" + name and "$$index" + position anywhere. Where
// several names fit at one place the longest wins ("$$index10" before "$$index1"),
// and of equal names the first entry (TMacroNames, as the database layer's
// ExpandMacros finds them); an entry's name compares as TMacroEntry says.
//
// Inside a quoted literal every entry goes in with that quote doubled (NULL as the
// empty text). Outside, the document's own entries go in as written, and value
// entries as what they are: a quoted string literal, or the text as it stands when
// it already is a list of well-formed literals (a check list's choice); numbers only
// when the text is a number (or a list of numbers) and dates only when it is a valid
// date, else the expansion raises; an empty number or date, and NULL, become NULL.
//
// A secret entry (a password) never enters the text: it becomes ":" + its position,
// the statement's parameter bound from the same list; a "$$" macro alone in quotes
// takes the quotes with it, and one inside a longer literal raises.
//
// Texts that are no SQL (titles, messages) take every entry as its text (NULL as
// the empty text, a secret as "******"): TSpliceMode::Text.
//
// usedValue, when given, tells whether a value entry went in. With a binding (in
// the Sql mode) the bound form is made and the binding receives its parameters.
enum class TSpliceMode { Sql, Text };
QString ExpandQueryMacros(const QString& text, const TQueryMacroList& list, TSpliceMode mode = TSpliceMode::Sql,
                          bool* usedValue = nullptr, TMacroBinding* binding = nullptr);

// What a value entry becomes outside quoted literals (raises as above).
QString SqlLiteralOf(const TMacroEntry& entry);
