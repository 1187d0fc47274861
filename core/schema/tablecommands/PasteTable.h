#pragma once
#include <QString>
#include <QStringList>
#include <optional>

// The clipboard text of a copied table: database, "|", table.
struct TTableClipboardReference {
    QString DatabaseName;
    QString TableName;
};

// Reads the clipboard text; nothing when it holds no "|".
std::optional<TTableClipboardReference> ParseTableClipboardReference(const QString& text);
QString TableClipboardText(const QString& databaseName, const QString& tableName);

// Copies the referenced table's structure (and with withRows all its rows) into the
// target database under the first free name (the source's name, then with 1, 2,
// ...); returns the new table's name. The source must be a table that its
// database lists. The rows are copied as a task of the task service, with a gauge
// over the source's rows; the new table appears only complete: a failure or a
// cancel (Escape, raised out of StepTask) leaves the target database as it was.
// The source's indexes go along, named for the target; those of the source engine's
// own (on expressions, with a condition) only where the target speaks the source's
// SQL: the names of the others, which the copy cannot make, go to leftOut.
QString PasteTable(const TTableClipboardReference& source, const QString& targetDatabase, bool withRows,
                   QStringList* leftOut = nullptr);
