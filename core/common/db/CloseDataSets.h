#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QObject;
class TDataSet;
class TTable;

// Closes (reopen off) or reopens (reopen on) the queries and tables below root that
// work on the table tableName of databaseName: queries by their FROM tables, tables
// by their name, name parts compared without regard to case (after the first "."
// when sqlBased). The close pass marks what it closed with Tag 1 and only closes; the
// reopen pass reopens only what carries that mark (errors swallowed: it stays closed).
void CloseDataSetsInTree(QObject* root, bool reopen, QStringList& scratch, bool sqlBased,
                         const QString& databaseName, const QString& tableName);

// The windows whose datasets CloseDataSetsOnTable walks (every window but the main
// window); the shell installs the provider. Without one the application object's
// tree is walked.
void SetFormRootsProvider(std::function<QList<QObject*>()> provider);

// Runs CloseDataSetsInTree for the table's database and name over every window,
// before a table is altered (reopen off) and after it (reopen on).
void CloseDataSetsOnTable(TTable* table, bool reopen);

// After a statement changed rows (or, with structureChanged, tables) of a database:
// the open queries and tables on that database below every window read their rows
// again, a table's columns too after a change of tables, each staying on its record
// where that still exists. A dataset being edited keeps what the user typed and is
// left as it is, as is one that cannot be read again.
void RefreshDataSetsOnDatabase(const QString& databaseName, bool structureChanged);

// Posts a pending edit of an open, modifiable dataset; a client dataset then writes
// its pending changes, and when rows fail raises Exception naming how many were not
// saved (they stay pending).
void PostIfEditing(TDataSet* dataset);

// A window that edits one blob field of a dataset in place (a text or picture
// window); such windows register themselves while they are open.
class TBlobEditor {
public:
    virtual ~TBlobEditor() = default;
    virtual TDataSet* EditedDataSet() const = 0;
    virtual QString EditedFieldName() const = 0;
    virtual bool IsTextEditor() const = 0;
    virtual void WriteBackToField() = 0;
    virtual void Unbind() = 0;
    virtual void CloseEditor() = 0;
};
void RegisterBlobEditor(TBlobEditor* editor);
void UnregisterBlobEditor(TBlobEditor* editor);

// Brings the text of open text windows on fields of the dataset home, unbinds them
// and the picture windows on its fields, and closes them.
void CloseBlobEditors(TDataSet* dataset);
