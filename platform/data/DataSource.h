#pragma once
#include "platform/data/Field.h"
#include <QObject>
#include <QPointer>

class TDataSet;

// Links bound controls to a dataset and tells them what changed.
class TDataSource : public QObject {
    Q_OBJECT
public:
    explicit TDataSource(QObject* owner = nullptr);
    TDataSet* DataSet() const { return FDataSet; }
    void SetDataSet(TDataSet* dataSet);
    bool Enabled = true;

Q_SIGNALS:
    // The records shown changed (field is set when one field of the current record changed).
    void DataChange(TField* field);
    // The dataset went into or out of editing, or opened or closed.
    void StateChange();

private:
    void OnDataEvent(int event, TField* field);
    QPointer<TDataSet> FDataSet;
    QMetaObject::Connection FLink;
};
