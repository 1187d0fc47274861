#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <Qt>
#include <memory>

class QObject;
class TMapper;

// The mapping manager edits one level at a time, chosen by the depth of the tree
// node selected: the database mappings under the root, the table mappings of a
// database, the field mappings of a table.
enum TMappingLevel { mlDatabases = 0, mlTables = 1, mlFields = 2 };

// The rows a list shows: the level, the database of table and field mappings and
// the table whose field mappings are shown.
struct TMappingScope {
    TMappingLevel Level = mlDatabases;
    QString DatabaseName;
    QString TableName;
};

struct TMappingColumn {
    QString Caption;
    Qt::Alignment Alignment;
    int Width = 0;
};

// The list columns of a level, in order.
QList<TMappingColumn> MappingColumns(TMappingLevel level);

// One list item: the row's name and the texts of the columns after it.
struct TMappingRowText {
    QString Caption;
    QStringList SubItems;
    bool operator==(const TMappingRowText&) const = default;
};

// The level's mapper, opened at once: by order number when ordered, else in the
// order the database returns the rows. Field mappings are those of the key the
// table resolves to (a covering pattern when the table has no row of its own).
std::unique_ptr<TMapper> OpenLevelMapper(const TMappingScope& scope, bool ordered, QObject* owner = nullptr);

// Moves to the row whose key column (the name: A1, or A2 for fields) equals
// caption exactly, letter case included.
bool LocateMappingRow(TMapper* mapper, const QString& caption);

// The list item of the mapper's current row: flags as "是"/"否", the password as
// one "*" per character, the ADO connection string with its passwords masked, the
// engine by its name.
TMappingRowText MappingRowText(const TMapper* mapper, TMappingLevel level);

// Every row of the level in order-number order.
QList<TMappingRowText> ReadMappingRows(const TMappingScope& scope);
