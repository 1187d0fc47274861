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
// Puts the current record (edited or new) into the editing state with its
// password fields empty, so that no editor sees a stored password; returns the
// values they held.
QVariantList TakePasswords(TDataSet* dataset, const TSystemData& data);
// Before the record is written: a password field left empty gets its stored value
// back, and whatever was put into one (typed, or a default) becomes its hash,
// however it looks.
void StoreTypedPasswords(TDataSet* dataset, const TSystemData& data, const QVariantList& stored);
