#pragma once
#include "forms/propertyeditor/EditFlags.h"

class QTreeWidgetItem;

// Edits one list-view row (caption and sub-items, one value per column) in the
// modal property dialog; true when the user confirmed with OK and every check
// passed, and the row then holds the edited values.
bool EditItemProperties(QTreeWidgetItem* item, const TColumnEditFlags* columnFlags, const QString& caption);
