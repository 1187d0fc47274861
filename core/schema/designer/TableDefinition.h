#pragma once
#include <QList>
#include <QStringList>

// One row of the designer's field list and of its index list, as the user left it.
struct TDesignField {
    QString Name;
    QString TypeName;   // one of the 38 field-type names
    QString Length;     // verbatim, may be empty
    QString Required;   // "是" or "否"
    int Origin = 0;     // 1-based position in the table as loaded; 0 for a new row
};

struct TDesignIndex {
    QString Name;
    QString Fields;     // field names joined by ";"
    QString Kind;       // "主键", "唯一性" or "常规"
    QString Descending; // "是": every field in descending order; anything else ascending
};

// The words the designer's lists show for an index's kind and a field's "required".
namespace DesignWord {
inline const QString Primary = QStringLiteral("主键");
inline const QString Unique = QStringLiteral("唯一性");
inline const QString General = QStringLiteral("常规");
inline const QString Yes = QStringLiteral("是");
inline const QString No = QStringLiteral("否");
} // namespace DesignWord

// What is wrong with a definition: the code (0 none), the rows to select and on
// which list they are.
struct TDefinitionCheck {
    int Code = 0;
    bool OnIndexes = false;
    QList<int> Rows;
    QString Name;       // the offending name, for the separator message
};

// The problems the designer refuses on OK, in the order they are tested: 6
// duplicate field names, 5 duplicate index names, 2 more than one primary index,
// 1 a local table with indexes but no primary one, 3 a local table whose primary key
// leaves out the first field, 4 a primary-key field that is not required elsewhere,
// 7 a name holding a separator of the table structure text, and 8 a descending
// primary index (a key has no order of its own on the servers).
TDefinitionCheck ValidateDefinition(const QList<TDesignField>& fields, const QList<TDesignIndex>& indexes, bool localParadox);

// The warning for a code of ValidateDefinition.
QString DefinitionMessage(const TDefinitionCheck& check);

// Refuses (Exception) a table name holding "|", "," or ";".
void CheckTableNameSeparators(const QString& name);

// The seven parts of the TableSpecString of the definition.
QStringList DefinitionParts(const QList<TDesignField>& fields, const QList<TDesignIndex>& indexes);

// An index's name for the table saved under another name on a database whose
// tables share one set of index names: named as a copy of the table names it
// (IndexNameForCopy, owners left aside), so that it does not collide with the
// index the old table keeps.
QString IndexNameForNewTable(const QString& indexName, const QString& oldTable, const QString& newTable);

// The field-type names, whose position is the type's ordinal.
QStringList FieldTypeNames();
