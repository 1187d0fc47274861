#pragma once
#include "desktop/repository/views/TreeListViewer.h"
#include "core/schema/mapmanager/MappingList.h"
#include "desktop/schema/tree/DBTree.h"

class QTreeWidget;
class QTreeWidgetItem;

// The mapping manager: the database tree in physical names on the left, the
// mapping rows of the selected level on the right (database mappings under the
// root, the table mappings of a database, the field mappings of a table). Every edit
// goes to the mapping tables at once and is mirrored into the other mapping
// managers whose trees show the same selection.
class TFmMapMng : public TFmTreeListViewer {
    Q_OBJECT
public:
    explicit TFmMapMng(QWidget* parent = nullptr);

    TFmDBTree* const FmDBTree1 = dynamic_cast<TFmDBTree*>(DatabaseTree);

    Q_INVOKABLE void FormCreate();
    void TreeViewChange(QTreeWidget* sender, QTreeWidgetItem* node);
    void TreeViewChanging(QTreeWidget* sender, QTreeWidgetItem* node, bool& allowChange);

    // The window's commands (its command table).
    void NewMethod();
    void PropertyMethod();
    bool GetPropertyMethodEnabled();
    void DeleteMethod();
    bool GetDeleteMethodEnabled();
    void OrderMethod();
    void RefreshMethod();
    Q_INVOKABLE void FmCustomView1ListViewDblClick();

    // The level, database and table of the tree's selection.
    TMappingScope SelectedScope() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowDatabaseMappings();
    void ShowTableMappings(const QString& databaseName);
    void ShowFieldMappings(const QString& databaseName, const QString& tableName);
    void ShowMappings(const TMappingScope& scope);
    void EditMapping(bool isNew);
    void SetItemTexts(QTreeWidgetItem* item, const TMappingRowText& row);
    QTreeWidgetItem* SelectedItem() const;
};
