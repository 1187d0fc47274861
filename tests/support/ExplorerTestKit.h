#pragma once
#include "support/RepositoryTestKit.h"
#include "desktop/repository/explorer/OrganEditor.h"
#include "desktop/repository/explorer/OrganListModel.h"
#include "desktop/repository/explorer/OrganListView.h"
#include "support/ScriptedAnswers.h"

#include <QStringList>
#include <memory>

class TDialogSet;
class TFmOrganEditor;

// Databases for one test case with the program's repository store and dialog
// service, and the modal answers of the case. The program's store keeps what it
// learnt of a database for the life of the program, so every case names its
// databases afresh ("DB1", "DB2", ...).
class TExplorerCase {
public:
    TExplorerCase();
    ~TExplorerCase();
    // A new database on the engine ("sqlite", "local", "pg").
    QString Make(const QString& engine);
    TRepository& Repository(const QString& alias);
    TScriptedAnswers Answers;
    std::unique_ptr<TRepositoryTestDatabases> Databases;

private:
    std::unique_ptr<TDialogSet> FDialogs;
};

// An explorer standing at a path, shown so that its panes can take the focus.
std::unique_ptr<TFmOrganEditor> OpenExplorer(const QString& path);

// What a window shows: the list's rows as "name|size|type" (sorted by name), the
// names in the list's order and the names below a tree node, indented by level.
QStringList ListRows(const TFmOrganEditor& explorer);
QStringList ListOrder(const TFmOrganEditor& explorer);
QStringList TreeBelow(const TFmOrganEditor& explorer, const QString& path);
// The list's row of a name (-1 when none), a cell's text as shown, and its cut mark.
int Row(const TFmOrganEditor& explorer, const QString& name);
QString Cell(const TFmOrganEditor& explorer, const QString& name, int column);
bool IsCut(const TFmOrganEditor& explorer, const QString& name);
// Selects the named rows of the list and focuses it.
void SelectRows(TFmOrganEditor& explorer, const QStringList& names);
void FocusTree(TFmOrganEditor& explorer);
