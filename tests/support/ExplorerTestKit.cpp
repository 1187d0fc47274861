#include "ExplorerTestKit.h"
#include "core/repository/store/RepositoryStore.h"
#include "desktop/common/ui/ListHelpers.h"
#include "desktop/common/ui/ListView.h"
#include "desktop/schema/tree/DBTree.h"
#include "desktop/shell/dialogset/DialogSet.h"

#include <QApplication>
#include <QTest>
#include <QTreeWidget>

namespace {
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
    QStringList rows;
    for (int i = 0; i < explorer.ListView->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = explorer.ListView->topLevelItem(i);
        rows << QStringLiteral("%1|%2|%3").arg(row->text(0), row->text(1), row->text(2));
    }
    rows.sort();
    return rows;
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

QStringList TreeBelow(const TFmOrganEditor& explorer, const QString& path)
{
    bool expand = false;
    QStringList out;
    if (const QTreeWidgetItem* node = FindNodeByPath(explorer.TreeView, path, expand))
        Collect(node, 0, out);
    return out;
}

QTreeWidgetItem* Row(const TFmOrganEditor& explorer, const QString& name)
{
    for (int i = 0; i < explorer.ListView->topLevelItemCount(); ++i)
        if (explorer.ListView->topLevelItem(i)->text(0) == name)
            return explorer.ListView->topLevelItem(i);
    return nullptr;
}

void SelectRows(TFmOrganEditor& explorer, const QStringList& names)
{
    explorer.ListView->setFocus();
    explorer.ListView->clearSelection();
    for (const QString& name : names) {
        QTreeWidgetItem* row = Row(explorer, name);
        QVERIFY2(row, qPrintable(name));
        row->setSelected(true);
        explorer.ListView->setCurrentItem(row, 0, QItemSelectionModel::Select);
    }
}

void FocusTree(TFmOrganEditor& explorer)
{
    explorer.TreeView->setFocus();
}
