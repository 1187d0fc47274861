#pragma once
#include "platform/data/Table.h"
#include <QList>

// A table that lives as long as this object: by default a local table file in the
// user's private temporary folder under a fresh name; whatever table it names when
// it is freed is deleted. Its owner creates the table (CreateTableFromSpec) or
// opens one that exists.
class TTempTable : public TTable {
    Q_OBJECT
public:
    // An empty databaseName puts the table in the private temporary folder; an
    // empty tableName takes a fresh temporary name.
    TTempTable(QObject* owner, const QString& databaseName, const QString& tableName);
    ~TTempTable() override;

    // "QM" + the time as MMddhhmmss + the first counter from 0 whose table does not
    // exist. In the temporary folder the name is taken by creating its file
    // exclusively, so no one else can slip a table in under it.
    void AssignUniqueName();
    // Counts the rows by walking them; the current row stays current.
    int CountRecords();
    // Appends this table's rows to target, values by position (all of them, or the
    // visible fields only), at most maxRows rows when maxRows is above 0.
    void CopyRowsTo(TDataSet* target, int maxRows, bool visibleOnly);
    // The TableSpecString of the visible fields, without indexes.
    QString GetStructureSpec();
    // Subtotal rows after the groups and a grand-total row (see Subtotals.h).
    void AppendSubtotals(const QString& groupFields, const QList<int>& kinds, bool groupTotals, bool grandTotal);
    // Writes the table as a data snapshot and stores it in the repository under
    // fileName (".DBD" added when it has no extension). Every field goes into the
    // table part, hidden ones marked "0" in the header. A failed store raises.
    void SaveAsDataFile(const QString& fileName);

private:
    QString FReservedFile;  // the file taken for the name, while the table may not exist
};

// The same walks for any dataset.
int CountDataSetRecords(TDataSet* dataSet);
// Appends source's rows to target, values by position (all fields, or the visible
// ones only), at most maxRows rows when maxRows is above 0; raises when target has
// fewer fields than a row needs.
void CopyDataSetRows(TDataSet* source, TDataSet* target, int maxRows, bool visibleOnly);
// The TableSpecString of the dataset's fields (all, or the visible ones), without indexes.
QString DataSetStructureSpec(TDataSet* source, bool visibleOnly);
