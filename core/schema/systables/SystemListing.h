#pragma once
#include "core/schema/systables/SystemRows.h"

// What the manager's list shows for one listed category: a column per field of the
// category's dataset and a row per record, every row with the category's image.
struct TSystemColumn {
    QString Caption;
    bool RightAligned = false;
    int DisplayWidth = 0;  // in characters
};

struct TSystemListing {
    QList<TSystemColumn> Columns;
    QList<TSystemRow> Rows;
    int ImageIndex = -1;
};

// Reads the category's definition file again (creating its table when missing) and
// all its rows.
TSystemListing ReadSystemListing(const QString& databaseName, const QString& fileName);
