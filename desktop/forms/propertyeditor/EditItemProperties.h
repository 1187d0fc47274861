#pragma once
#include "desktop/forms/propertyeditor/EditFlags.h"

class QTreeWidgetItem;
class TDataSource;

// Edits one list-view row (caption and sub-items, one value per column) in the
// modal property dialog; true when the user confirmed with OK and every check
// passed, and the row then holds the edited values.
bool EditItemProperties(QTreeWidgetItem* item, const TColumnEditFlags* columnFlags, const QString& caption);

// Edits the current record of the source's dataset, one value per visible field
// (row i of the flags is the i-th visible field). The record is put into edit
// state when the dialog opens (append one first for a new record); true when the
// user confirmed with OK, every check passed and the record was posted; otherwise
// the edit is cancelled. False without a dialog when the source has no open dataset.
bool EditItemProperties(TDataSource* source, const TColumnEditFlags* columnFlags, const QString& caption);
