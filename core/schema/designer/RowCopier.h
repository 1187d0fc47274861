#pragma once
#include "platform/data/FieldType.h"
#include <QList>
#include <QStringList>
#include <functional>

class QSqlDatabase;
class QSqlQuery;
class TEngineDialect;
class TSqliteRowReader;

// How the rows of a source statement go into a target table: which statement column
// feeds which target column, and the types on both sides for the conversion.
struct TRowCopyPlan {
    QString TargetTable;            // as it goes into SQL (quoted by the target's rules)
    QStringList TargetColumns;      // quoted, one per copied target column
    QList<TFieldType> TargetTypes;  // per target column
    QList<int> TargetSizes;         // per target column: its size (0 none)
    QList<int> SourceColumns;       // per target column: its column in the source statement
    QList<TFieldType> SourceTypes;  // per source statement column
    QStringList SourceNames;        // per source statement column, for messages
    QList<int> SourceKey;           // the source statement columns of the source's primary key
    const TEngineDialect* Target = nullptr;  // the target's, for the form values are stored in
};

// Called every 100 rows with the number copied so far; throwing cancels the copy.
using TCopyProgress = std::function<void(qint64 copied)>;

// Copies every row the executed source query yields into the target, several rows
// per prepared INSERT. A value that does not convert to its target type, or does
// not fit its target field (a text longer than its size, a number outside its
// type's range), raises naming the row (its position and key) and the field, before
// the row is written. The caller owns the transaction around the copy.
qint64 CopyRows(QSqlQuery& source, QSqlDatabase& target, const TRowCopyPlan& plan, const TCopyProgress& progress);

// The same from rows read through SQLite's own interface: a stored value that the
// copy keeps as it is (same type on both sides: a whole number, a real, a text, a
// "yyyy-MM-dd" date, bytes) goes on without a QVariant, every other one is
// converted as above.
qint64 CopyRows(TSqliteRowReader& source, QSqlDatabase& target, const TRowCopyPlan& plan, const TCopyProgress& progress);
