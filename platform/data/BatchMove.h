#pragma once
#include "platform/data/FieldDefs.h"
#include <QObject>
#include <QSqlDatabase>

class TDataSet;
class TTable;

enum TBatchMode { batAppend, batCopy };

// Moves all rows of a dataset into a table of any database: appended to it, or
// (copy) into a table made anew with the source's fields. Runs in one transaction
// with one prepared statement; a failure leaves the target as it was.
class TBatchMove : public QObject {
    Q_OBJECT
public:
    explicit TBatchMove(QObject* owner = nullptr);
    TDataSet* Source = nullptr;
    TTable* Destination = nullptr;
    TBatchMode Mode = batAppend;
    void Execute();
    int MovedCount() const { return FMoved; }

private:
    bool CopyFileRows(QSqlDatabase& db, const QString& table, const TFieldDefs& fields);
    void MoveRows();
    int FMoved = 0;
};
