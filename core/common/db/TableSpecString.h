#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// A table structure as one text: seven parts joined by "|" (field names, type
// ordinals, sizes, required flags, index names, index fields joined by ";", index
// options), each a comma-separated list. Missing parts count as empty; parts after
// the seventh are ignored.
struct TTableSpecField {
    QString Name;
    std::optional<int> Type;      // the TFieldType ordinal, when the part has an entry
    std::optional<int> Size;      // only for sized types with a non-empty entry
    std::optional<bool> Required; // when the part has an entry: exactly "1"
};

struct TTableSpecIndex {
    QString Name;                 // empty or blank: an unnamed index
    QStringList Fields;
    int Option = 2;               // 0 primary, 1 unique, 3 descending, 4 unique descending, anything else plain
};

struct TTableSpec {
    QList<TTableSpecField> Fields;
    QList<TTableSpecIndex> Indexes;
};

// The types whose size entry counts: string, BCD, bytes, var bytes, blob, memo, graphic.
bool IsSizedFieldType(int type);

// The seven parts of a specification text.
QStringList SplitTableSpecString(const QString& spec);

// The TIndexOption flags of an index option entry: a plain index (2, 3 or any
// value but 0, 1 and 4) of a local table is case-insensitive.
int IndexOptionFlags(int option, bool local);
// The option entry of an index with these TIndexOption flags.
QString IndexOptionEntry(int flags);

// Reads the seven parts. A type, size or option entry that is not a whole number
// raises Exception naming it.
TTableSpec ParseTableSpecParts(const QStringList& parts);
