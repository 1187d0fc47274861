#pragma once
#include "core/common/ParamList.h"
#include <QList>

class TField;

// Where a macro's value comes from. The document's own text (constants, date
// patterns) may go into statements as written; everything else is a value that a
// user, a spreadsheet, a task or the database supplied, and it reaches a statement
// only as a bound parameter or as a literal quoted by its type.
enum class TMacroOrigin { Author, Value };

// One entry of a running document's macro and parameter list: name, ":" and value,
// the value's field-type code, where it came from, whether it stands for NULL,
// whether it is a secret (a password typed into a form), which never enters a
// statement's text, and whether its name is found without regard to the case of
// Latin letters (a result column's name on an engine that folds unquoted names, so
// that "&row.CODE" finds the column a server hands back as "code").
struct TMacroEntry {
    QString Text;
    int Type = ParamType::String;
    TMacroOrigin Origin = TMacroOrigin::Value;
    bool Null = false;
    bool Secret = false;
    bool NameAnyCase = false;
    // Reached by its name alone, never by a position: an entry a runner adds after
    // the list it was given, so "$$index" + (size + 1) stays what it was.
    bool NameOnly = false;

    QString Name() const { return TParamList::NameOf(Text); }
    QString Value() const { return TParamList::ValueOf(Text); }
};

// QueryMacroList: the parameters of a run followed by its macros, and the row and
// column lists built from it.
class TQueryMacroList {
public:
    qsizetype Size() const { return FEntries.size(); }
    bool IsEmpty() const { return FEntries.isEmpty(); }
    const TMacroEntry& At(qsizetype i) const { return FEntries.at(i); }
    const QList<TMacroEntry>& Entries() const { return FEntries; }
    void Clear() { FEntries.clear(); }

    void Append(const QString& name, const QString& value, int type, TMacroOrigin origin, bool null = false);
    void Append(const TMacroEntry& entry) { FEntries.append(entry); }
    // Appends prefix + the field's name with the field's text and type, a value; its
    // name found in any Latin letter case where the field's engine folds unquoted names.
    void AppendField(const QString& prefix, TField* field);
    // The list becomes the items (dialog results, a task's parameters), all values
    // but the conditions the program built itself (TStringItem::Sql).
    void AssignItems(const TStringItems& items);
    // The entries as plain items, for the parameter-list cache; the document's own
    // texts come back as SQL items.
    TStringItems Items() const;

    // The first entry whose text up to and including its first ":" equals key (an
    // entry without ":" compared whole); -1 when none.
    qsizetype IndexOfKey(const QString& key) const;
    // Replaces the first entry named name in place, or appends one.
    void Store(const QString& name, const QString& value, int type, TMacroOrigin origin, bool null = false);

private:
    QList<TMacroEntry> FEntries;
};
