#pragma once
#include "platform/data/DataSet.h"
#include "core/schema/systables/ItemPropertyEditor.h"
#include <QStringList>

class TQuery;
class TSystemData;

// One list row of a listed category: the first field's text as caption, the others
// as columns (password fields masked), and the record's key, by which the row finds
// its record again even when other rows carry the same texts.
struct TSystemRow {
    QString Caption;
    QStringList Columns;
    TBookmark Key;
};

TSystemRow SystemRowOfRecord(TDataSet* dataset, const TSystemData& data);
// Moves to the record of the row; false when it is no longer there.
bool LocateSystemRow(TDataSet* dataset, const TBookmark& key);
// The editing rules of every field; choice statements run on the query and are
// ignored when they fail.
QList<TColumnEditRule> SystemColumnRules(TDataSet* dataset, const TSystemData& data, TQuery* query);
// The stored values of the password fields of the current record.
QStringList PasswordValues(TDataSet* dataset, const TSystemData& data);
// Replaces every password the user typed (changed, not empty) by its hash.
void HashTypedPasswords(TDataSet* dataset, const TSystemData& data, const QStringList& before);
