/*
 * Relays the events of one dataset to bound controls as two signals, moving the subscription
 * whenever the dataset is swapped. Clearing Enabled mutes relayed events only; SetDataSet still
 * emits both.
 */
#include "platform/data/DataSource.h"
#include "platform/data/DataSet.h"

TDataSource::TDataSource(QObject* owner)
    : QObject(owner)
{
}

void TDataSource::SetDataSet(TDataSet* dataSet)
{
    if (dataSet == FDataSet)
        return;
    // Without this, the former dataset would keep calling OnDataEvent.
    disconnect(FLink);
    FDataSet = dataSet;
    if (dataSet)
        FLink = connect(dataSet, &TDataSet::DataEvent, this, &TDataSource::OnDataEvent);
    Q_EMIT StateChange();
    Q_EMIT DataChange(nullptr);
}

void TDataSource::OnDataEvent(int event, TField* field)
{
    if (!Enabled)
        return;
    switch (event) {
    case deUpdateState:
        Q_EMIT StateChange();
        break;
    case deFieldChange:
        Q_EMIT DataChange(field);
        break;
    case deDataSetChange:
        Q_EMIT StateChange();
        Q_EMIT DataChange(nullptr);
        break;
    default:
        Q_EMIT DataChange(nullptr);
        break;
    }
}
