/*
 * Sets up the global services an explorer test needs, opens the window and turns what it shows
 * into plain strings to compare. A TExplorerCase comes before OpenExplorer, since its constructor
 * installs the repository store, the dialog service and the database tree. The lookups by name go
 * through ListOrder, so a row number holds only until the list changes.
 */
#include "ExplorerTestKit.h"
#include "core/repository/store/RepositoryStore.h"
#include "desktop/common/ui/ListHelpers.h"
#include "desktop/schema/tree/DBTree.h"
#include "desktop/shell/dialogset/DialogSet.h"

#include <QApplication>
#include <QTest>
#include <QTreeWidget>

namespace {
// Runs on for the whole process and is never set back: if the first case made two databases, the
// next one starts at DB3.
int Counter = 0;
} // namespace

TExplorerCase::TExplorerCase()
    : Databases(std::make_unique<TRepositoryTestDatabases>()), FDialogs(std::make_unique<TDialogSet>())
{
    DialogSet = FDialogs.get();
    InstallRepositoryStore();
    // The explorer's left pane is the schema subsystem's database tree.
    InstallDBTree();
}

TExplorerCase::~TExplorerCase()
{
    // The global pointer is cleared first, because FDialogs is freed only after this body has run.
    DialogSet = nullptr;
    Databases.reset();
}

QString TExplorerCase::Make(const QString& engine)
{
    return Databases->Make(engine, QStringLiteral("DB%1").arg(++Counter));
}

TRepository& TExplorerCase::Repository(const QString& alias)
{
    return *RepositoryStore().Repository(alias);
}

std::unique_ptr<TFmOrganEditor> OpenExplorer(const QString& path)
{
    auto explorer = std::make_unique<TFmOrganEditor>();
    explorer->show();
    explorer->GotoPath(path, true);
    return explorer;
}

QStringList ListRows(const TFmOrganEditor& explorer)
{
    const TOrganListModel& list = *explorer.ListModel();
    QStringList rows;
    for (int row = 0; row < list.rowCount(); ++row)
        rows << QStringLiteral("%1|%2|%3").arg(list.Text(row, 0), list.Text(row, 1), list.Text(row, 2));
    // Compares whole lines, so the bar after the name counts too: "AB|" comes before "A|", as B
    // sorts below the bar.
    rows.sort();
    return rows;
}

QStringList ListOrder(const TFmOrganEditor& explorer)
{
    const TOrganListModel& list = *explorer.ListModel();
    QStringList names;
    for (int row = 0; row < list.rowCount(); ++row)
        names << list.Row(row).Name;
    return names;
}

namespace {

void Collect(const QTreeWidgetItem* node, int depth, QStringList& out)
{
    for (int i = 0; i < node->childCount(); ++i) {
        out << QString(depth * 2, QLatin1Char(' ')) + node->child(i)->text(0);
        Collect(node->child(i), depth + 1, out);
    }
}

} // namespace

// A path without a node gives the same empty list as a node without children.
QStringList TreeBelow(const TFmOrganEditor& explorer, const QString& path)
{
    bool expand = false;
    QStringList out;
    if (const QTreeWidgetItem* node = FindNodeByPath(explorer.TreeView, path, expand))
        Collect(node, 0, out);
    return out;
}

int Row(const TFmOrganEditor& explorer, const QString& name)
{
    return ListOrder(explorer).indexOf(name);
}

QString Cell(const TFmOrganEditor& explorer, const QString& name, int column)
{
    const int row = Row(explorer, name);
    return row < 0 ? QStringLiteral("<no row %1>").arg(name) : explorer.ListModel()->Text(row, column);
}

bool IsCut(const TFmOrganEditor& explorer, const QString& name)
{
    const int row = Row(explorer, name);
    return row >= 0 && explorer.ListModel()->IsCutMarked(row);
}

void SelectRows(TFmOrganEditor& explorer, const QStringList& names)
{
    explorer.OrganList->setFocus();
    explorer.OrganList->clearSelection();
    for (const QString& name : names) {
        const int row = Row(explorer, name);
        // A missing name fails the test but leaves only this function; the calling test runs on
        // with the earlier names selected.
        QVERIFY2(row >= 0, qPrintable(name));
        explorer.OrganList->selectionModel()->setCurrentIndex(explorer.ListModel()->index(row, 0),
                                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

void FocusTree(TFmOrganEditor& explorer)
{
    explorer.TreeView->setFocus();
}
