#pragma once
#include "desktop/repository/views/TreeListViewer.h"
#include "core/schema/systables/SystemRows.h"
#include "desktop/schema/tree/DBTree.h"
#include <memory>

class QTreeWidget;
class QTreeWidgetItem;
class TFmGridEditor;
class TSystemIndex;
namespace pugi { class xml_document; }

// The system-table manager: the databases on the left, each listing the categories
// of the index file; a category shows its records on the right, as a list edited
// one record at a time in the property dialog or, for grid categories, in the data
// grid. What it offers comes from the definition files alone.
class TFmSystemMng : public TFmTreeListViewer {
    Q_OBJECT
public:
    explicit TFmSystemMng(QWidget* parent = nullptr);
    ~TFmSystemMng() override;

    TFmDBTree* const FmDBTree1 = dynamic_cast<TFmDBTree*>(DatabaseTree);
    TFmGridEditor* FmGridEditor1 = nullptr;

    Q_INVOKABLE void FormCreate();
    // The window's commands (its command table).
    void NewMethod();
    bool GetNewMethodEnabled();
    void PropertyMethod();
    bool GetPropertyMethodEnabled();
    void DeleteMethod();
    bool GetDeleteMethodEnabled();
    void RefreshMethod();
    Q_INVOKABLE void FmCustomView1ListViewDblClick();

private:
    void TreeViewExpanding(QTreeWidgetItem* node);
    bool LoadCategories(QTreeWidgetItem* databaseNode);
    void NodeChanged(QTreeWidget* sender, QTreeWidgetItem* node);
    void LoadNode(QTreeWidgetItem* node);
    void ShowGrid(bool grid);
    void EditRow(bool append);
    void DeleteRows();
    QTreeWidgetItem* SelectedNode() const;
    bool IsCategoryNode(const QTreeWidgetItem* node) const;
    bool IsGridCategory() const;
    QString CategoryFile(const QTreeWidgetItem* node) const;
    QString NodeDatabaseName(QTreeWidgetItem* node) const;
    QList<QTreeWidgetItem*> SelectedRows() const;
    void FillRow(QTreeWidgetItem* row, const TSystemRow& values, int image);
    static void SetRowImage(QTreeWidgetItem* row, int image);

    std::unique_ptr<pugi::xml_document> XMLDocument1;
    std::unique_ptr<TSystemIndex> FIndex;
};
