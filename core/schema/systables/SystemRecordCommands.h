#pragma once
#include "core/schema/systables/SystemRows.h"
#include <functional>
#include <optional>

// A record added or edited through the record editor, as the list shows it now.
struct TSystemEdit {
    TSystemRow Row;
    int ImageIndex = -1;
};

// Adds a record (no key) or edits the record of `key` in the record editor, with the
// editing rules of the category's definition; a new record starts with the
// definition's default values. Passwords the user types are stored as hashes. Empty
// when the user cancelled; raises when the record of the key is gone.
std::optional<TSystemEdit> EditSystemRecord(const QString& databaseName, const QString& fileName,
                                            const TBookmark* key, const QString& captionSuffix);

// Deletes the records of the keys, in the order given; a key whose record is gone
// is passed over. After each key `done` (when given) hears its position in the list
// and whether a record went, so a caller stays in step even when a later delete
// fails. Returns how many records were deleted.
int DeleteSystemRecords(const QString& databaseName, const QString& fileName, const QList<TBookmark>& keys,
                        const std::function<void(int, bool)>& done = {});
