#pragma once
#include "shell/MDIChild.h"

class TFmGridEditor;

// A table of a database in an MDI window: its rows in the data grid, cells edited
// and posted in place. It is what a double-click on a table in a database tree
// opens until the data windows' browser takes its place.
class TFmTableWindow : public TFmMDIChild {
    Q_OBJECT
public:
    TFmTableWindow(const QString& databaseName, const QString& tableName, QWidget* parent = nullptr);

    TFmGridEditor* Grid() const { return FGrid; }
    // Opens the table in the grid; throws when it cannot be opened.
    void OpenTable();

private:
    TFmGridEditor* FGrid;
    QString FTableName;
};

// Makes this window the opener of tables for browsing; once at start-up.
void InstallTableWindow();
