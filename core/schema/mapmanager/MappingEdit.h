#pragma once
#include "core/schema/mapmanager/MappingList.h"
#include <functional>
#include <optional>

// The names a mapping of the level may take besides patterns: the session's
// database names or the database's table names, sorted; the table's field names in
// its own field order.
QStringList MappingNameChoices(const TMappingScope& scope);

// The property editor over the mapper's current row, which is being appended or
// edited. On OK it has posted the row and returns true; on false the row may still
// be in edit, and the caller cancels it.
using TMappingRowEditor = std::function<bool(TMapper* mapper, const QString& caption)>;

struct TMappingEditResult {
    QString OldCaption;       // the caption before the edit; empty for a new row
    TMappingRowText Row;      // the row as saved
    // A table mapping whose name changed: its field mappings are to follow it.
    bool TableRenamed = false;
    QString OldTableKey, NewTableKey;
};

// Adds a row (isNew) or edits the row listed as caption, through the editor. A
// new row gets the next order number, is visible, and starts as BDE (databases) or
// with the table's key, no currency and the highlight colour 255 (fields). Nothing
// when the editor is cancelled. Raises when the row to edit is no longer there.
std::optional<TMappingEditResult> EditMappingRow(const TMappingScope& scope, bool isNew, const QString& caption,
                                                 const TMappingRowEditor& editor);

// Moves the field mappings stored under a table mapping's old key to its new key on
// the database. Raises a message naming both keys when the move fails, for example
// when the new key already has a mapping of the same field.
void MoveFieldMappings(const QString& databaseName, const QString& oldKey, const QString& newKey);

// Deletes rows of one level by their list captions. At the table level the field
// mappings stored under each removed caption go with them when Finish runs.
class TMappingDeletion {
public:
    explicit TMappingDeletion(const TMappingScope& scope);
    ~TMappingDeletion();
    // Deletes the row when it is still there; either way its caption counts as removed.
    void Delete(const QString& caption);
    // Frees the mapper and deletes the field mappings of removed table mappings.
    void Finish();

private:
    TMappingScope FScope;
    std::unique_ptr<TMapper> FMapper;
    QStringList FRemoved;
};

// The order dialog over the level's rows; the chosen order is written at once.
void EditMappingOrder(const TMappingScope& scope);
