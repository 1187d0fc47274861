#pragma once
#include "desktop/shell/DatabaseTreeFrame.h"
#include "desktop/shell/Frame.h"
#include <QHash>
#include <QPointer>
#include <QStringList>
#include <functional>

class QMenu;
class QTreeWidget;
class QTreeWidgetItem;
class TDataSet;
class TDatabase;
class TTable;
class TTreeHistory;

using TTVChangedEvent = std::function<void(QTreeWidget* sender, QTreeWidgetItem* node)>;
using TTVChangingEvent = std::function<void(QTreeWidget* sender, QTreeWidgetItem* node, bool& allowChange)>;

// The databases the engine knows and, below each, its tables (listed when the node
// is first expanded), named through the mappings in one of three modes, with a
// back/forward history of selections and the table commands.
class TFmDBTree : public TFrame, public TDatabaseTreeFrame {
    Q_OBJECT
public:
    explicit TFmDBTree(QWidget* parent = nullptr);
    ~TFmDBTree() override;

    QTreeWidget* TreeView;
    QMenu* PopupMenu1;

    TFrame* Frame() override { return this; }
    QTreeWidget* Tree() const override { return TreeView; }

    // showOpenDataSets puts the root "当前" of the datasets open in the program's
    // windows first (not together with physicalNames, which lists databases only).
    void SetupTree(bool showOpenDataSets, bool physicalNames, TTVChangedEvent onChange, TTVChangingEvent onChanging);
    void DeleteNonRootNodes();
    // The selection remembered between windows, as the dialog service's last tree
    // path; restored only when [Gen] DefaultPath is on.
    void SaveLastPath();
    void RestoreLastPath();

    bool IsOpenDataSetSelected() const;
    bool IsTableSelected() const;
    // Whether the node stands for a table of its database.
    bool IsTableNode(const QTreeWidgetItem* node) const;
    bool IsDatabaseSelected() const;
    bool IsDataSetSelected() const { return IsOpenDataSetSelected() || IsTableSelected(); }
    QString GetSelectedDatabaseName() const;
    QString GetSelectedTableName() const;
    TDatabase* GetSelectedDatabase() const;
    QString GetNodeDatabaseName(QTreeWidgetItem* databaseNode) const override;
    Q_INVOKABLE QString GetDatabaseNodeText(const QString& databaseName) const;
    // The selected open dataset (still its window's), or the selected table opened
    // on its database's route with mapping, owned by owner; nullptr otherwise.
    TDataSet* OpenSelectedDataSet(QObject* owner);
    QTreeWidgetItem* FindChildNode(const QString& text) const override;
    bool SelectChildNode(const QString& text);
    QTreeWidgetItem* FindTableNode(const QString& databaseName, const QString& tableName, bool forInsert) const;
    bool IsSameSelection(const TDatabaseTreeFrame* other) const override;

    QStringList BackHistoryTexts() const;
    QStringList ForwardHistoryTexts() const;
    void GoBack(int index);
    void GoForward(int index);
    // The main window's back and forward drop-downs: one item per history entry,
    // newest first; choosing item m goes back (forward) to it and carries the m
    // newer entries over to the other history, so the next step retraces them.
    void BackMenuPopup(QMenu* popup) override;
    void ForwardMenuPopup(QMenu* popup) override;
    void BackMenuItemClick(int item);
    void ForwardMenuItemClick(int item);

    void RefreshMethod();
    bool GetRefreshMethodEnabled() { return true; }
    // Brings the databases of the tree up to the engine's aliases and the mappings
    // (new ones in their places, gone ones removed, captions renewed), leaving the
    // rest of the tree as the user has it.
    void ReloadDatabases();
    // ReloadDatabases in every open tree: after an alias or a database's mapping
    // was added, changed or removed.
    static void ReloadDatabasesEverywhere();
    // Brings the tables listed under a database (where they are listed already) up
    // to what the database holds, in every open tree: after a statement that may
    // have made or dropped tables.
    static void ReloadTablesEverywhere(const QString& databaseName);
    void ReConnect();
    bool GetReConnectEnabled() { return GetSelectedDatabase() != nullptr; }
    void PriorMethod();
    bool GetPriorMethodEnabled();
    void NextMethod();
    bool GetNextMethodEnabled();
    void PriorLevelMethod();
    bool GetPriorLevelMethodEnabled();

    // Table commands.
    void NewMethod();
    bool GetNewMethodEnabled() { return GetSelectedDatabase() != nullptr; }
    void PropertyMethod();
    bool GetPropertyMethodEnabled() { return IsTableSelected(); }
    void DeleteMethod();
    bool GetDeleteMethodEnabled() { return IsTableSelected(); }
    void CopyMethod();
    bool GetCopyMethodEnabled() { return IsTableSelected(); }
    void PasteMethod();
    bool GetPasteMethodEnabled();
    void PasteTableStructure();
    bool GetPasteTableStructureEnabled() { return GetPasteMethodEnabled(); }
    void DataPump();

    int EditTable(TTable* table);
    static void InsertTableNodeEverywhere(const QString& databaseName, const QString& tableName, TFmDBTree* caller = nullptr);
    void InsertTableNode(const QString& databaseName, const QString& tableName, bool select);

    std::function<void(TFmDBTree*)> OnTableChanged;
    // Double-click or Enter on a table opens it for browsing; a host that shows the
    // selected table itself turns this off.
    bool OpensTables = true;

private:
    enum { PhysicalRole = Qt::UserRole + 1, KindRole };
    enum TNodeKind { nkNone, nkRoot, nkDatabase, nkPlaceholder, nkTable, nkEmpty, nkOpenRoot, nkOpenDataSet };
    void ClearTree();
    void AddOpenDataSets();
    void OpenDataSetGone(QObject* dataset);
    void ForgetNode(QTreeWidgetItem* node);
    void DeleteNodes(const QList<QTreeWidgetItem*>& nodes);
    void ReopenRoute(TDatabase* database);
    void LoadDatabases(int mode);
    bool LoadTables(QTreeWidgetItem* node, int mode);
    void ReloadTables(const QString& databaseName);
    int Mode() const;
    int DatabaseLevel() const { return FPhysicalNames ? 1 : 0; }
    QTreeWidgetItem* DatabaseNodeOf(QTreeWidgetItem* node) const;
    QList<QTreeWidgetItem*> DatabaseNodes() const;
    void TreeViewChange(QTreeWidgetItem* node);
    void Select(QTreeWidgetItem* node);
    void RemoveTableNode(QTreeWidgetItem* node);
    void Paste(bool withRows);
    void SetMode(int mode);

    bool FShowOpenDataSets = false;
    bool FWantOpenDataSets = false;  // as the host asked; a refresh looks again
    bool FPhysicalNames = false;
    TTreeHistory* FHistory;
    QHash<QTreeWidgetItem*, QPointer<QObject>> FOpenDataSets;  // the datasets of the open-dataset nodes
    TTVChangedEvent FOnChange;
    TTVChangingEvent FOnChanging;
};

// Makes this frame the database tree of the tree-list windows; once at start-up.
void InstallDBTree();
