/*
 * Fills a row's edit settings, where flags pile up over repeated calls while choices and codes
 * hold what the last call gave.
 */
#include "desktop/forms/propertyeditor/EditFlags.h"

void AddColumnEditFlags(TColumnEditFlags& columnFlags, const std::optional<QStringList>& choices, int column, int flags)
{
    while (columnFlags.size() <= column)
        columnFlags.append(TColumnEditFlag());
    TColumnEditFlag& entry = columnFlags[column];
    entry.Flags |= flags;
    entry.Choices = choices;
    entry.Codes.clear();
}

void AddColumnEditFlags(TColumnEditFlags& columnFlags, const QStringList& choices, const QList<int>& codes, int column,
                        int flags)
{
    // Has to go first, because it clears the codes set below.
    AddColumnEditFlags(columnFlags, choices, column, flags);
    columnFlags[column].Codes = codes;
}
