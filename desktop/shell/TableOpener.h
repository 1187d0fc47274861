#pragma once
#include <QString>
#include <functional>

// Opening a table of a database for browsing and editing, as a double-click on a
// table in a database tree does. The window that does it belongs to the data
// windows, which install it at start-up; the tree only asks for it here.
using TTableOpener = std::function<void(const QString& databaseName, const QString& tableName)>;

// Installs the opener (an empty one removes it).
void SetTableOpener(TTableOpener opener);
// Opens the table through the installed opener; says "not available" while there
// is none.
void OpenTableForBrowsing(const QString& databaseName, const QString& tableName);
