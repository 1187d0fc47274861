#pragma once
#include "core/schema/designer/TableDefinition.h"
#include "desktop/shell/Dialog.h"
#include "platform/data/FieldDefs.h"

class QMenu;
class QTreeWidgetItem;
class TListView;
class TTable;
namespace Ui { class TFmTableProperty; }

// The modal designer of one table's structure: its fields and indexes. On OK it
// creates the table, or rebuilds it keeping its rows, or saves it under a new name.
class TFmTableProperty : public TFmDialog {
    Q_OBJECT
public:
    explicit TFmTableProperty(QWidget* parent = nullptr);
    ~TFmTableProperty() override;

    // Shows the dialog on the table; 0 nothing changed, 1 the table under the final
    // name existed and was rebuilt or replaced, 2 a table was created.
    int Execute(TTable* table);

    Q_INVOKABLE void LoadProperty();
    Q_INVOKABLE void NewMenuClick();
    Q_INVOKABLE void InsertMenuClick();
    Q_INVOKABLE void PropertyMenuClick();
    Q_INVOKABLE void OrderMenuClick();
    Q_INVOKABLE void DeleteMenuClick();
    Q_INVOKABLE void PopupMenu1Popup();

    TListView* ListView1;
    TListView* ListView2;

    // The definition as the lists hold it.
    QList<TDesignField> FieldRows() const;
    QList<TDesignIndex> IndexRows() const;

    QString GetHelpTopic() const override { return QStringLiteral("TFmTableProperty"); }

protected:
    bool CanAccept() override;

private:
    TListView* FocusedList() const;
    bool EditRow(QTreeWidgetItem* item);
    bool ReorderRows(TListView* view);
    void AddRow(bool insert);
    void ShowProblem(const TDefinitionCheck& check);
    // What the table's indexes of the engine's own mean for the designer: kept on
    // save, or (the engine did not tell how to make them) the reason it cannot save.
    QString KeptIndexesMessage() const;
    bool CanKeepIndexes() const;
    void Apply();
    void SetModified() { Modified = true; }

    Ui::TFmTableProperty* ui;
    QMenu* PopupMenu1;
    TTable* Table = nullptr;
    bool Modified = false;
    bool TableExisted = false;
    bool LocalParadox = false;
    QString OldTableName, NewTableName;
    // The table's indexes the lists cannot show (on expressions, with a condition),
    // made again as they are on save.
    TIndexDefs KeptIndexes;
    int ResultCode = 0;
};
