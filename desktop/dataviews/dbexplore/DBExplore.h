#pragma once
#include "core/dataviews/dbexplore/SqlHistory.h"
#include "desktop/shell/MDIChild.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QSplitter;
class QTabWidget;
class QTextEdit;
class QTreeWidget;
class QTreeWidgetItem;
class TFmDBTree;
class TFmGridEditor;

// The database browser: the databases and their tables in a tree; the page "数据"
// shows the selected table, editable where the database allows it; the page "SQL"
// runs free statements on the selected database, keeps every statement run in this
// window as its history and shows the last result.
class TFmDBExplore : public TFmMDIChild {
    Q_OBJECT
public:
    explicit TFmDBExplore(QWidget* parent = nullptr);
    ~TFmDBExplore() override;

    QSplitter* Splitter1;
    QTabWidget* PageControl1;
    QWidget* TabSheet1;
    QWidget* TabSheet2;
    QSplitter* Splitter2;
    TFmDBTree* FmDBTree1;
    QLabel* IndexLabel;
    QComboBox* ComboBox1;
    QTextEdit* SQLEdit;
    TFmGridEditor* FmGridEditor1;
    TFmGridEditor* FmGridEditor2;
    QCheckBox* CheckBox1;
    TSqlHistory History;

    void ApplyFormOptions() override;
    bool CloseQuery() override;
    void TableChanged();
    void ShowHistoryEntry();

    Q_INVOKABLE void FormCreate();
    Q_INVOKABLE void TreeViewChange();
    Q_INVOKABLE void RunSQL();
    Q_INVOKABLE bool GetRunSQLEnabled();
    Q_INVOKABLE void SQLPageUp();
    Q_INVOKABLE bool GetSQLPageUpEnabled();
    Q_INVOKABLE void SQLPageDown();
    Q_INVOKABLE bool GetSQLPageDownEnabled();
    Q_INVOKABLE void ComboBox1Change();
    Q_INVOKABLE void SQLEditSelectionChange();

private:
    bool SqlPageActive() const;
    void ShowIndex();
    bool FShowingEntry = false;
};

// Puts the window class under its name, so that the browse command opens it.
void InstallDBExplore();
// A new database browser with the table of the database selected and shown on its
// data page; a table the tree does not list leaves the database selected.
TFmDBExplore* ShowTableInDBExplore(const QString& databaseName, const QString& tableName);
