/*
 * Binds a control to one field through a data source of its own and turns that source's notices
 * into two signals.
 */
#include "desktop/common/ui/FieldLink.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"

TFieldLink::TFieldLink(QObject* owner) : QObject(owner), FSource(new TDataSource(this))
{
    // A null field is not tied to one column, so it is passed on; otherwise only the bound field
    // counts.
    connect(FSource, &TDataSource::DataChange, this, [this](TField* field) {
        if (!field || field == Field())
            Q_EMIT ValueChanged();
    });
    connect(FSource, &TDataSource::StateChange, this, &TFieldLink::StateChanged);
}

TDataSet* TFieldLink::DataSet() const
{
    return FSource->DataSet();
}

void TFieldLink::SetDataSet(TDataSet* dataSet)
{
    FSource->SetDataSet(dataSet);
    Q_EMIT ValueChanged();
}

void TFieldLink::SetFieldName(const QString& name)
{
    FFieldName = name;
    Q_EMIT ValueChanged();
}

TField* TFieldLink::Field() const
{
    TDataSet* d = DataSet();
    // Looked up by name on each call, so the result follows a change of dataset or name.
    return d && d->Active() && !FFieldName.isEmpty() ? d->FindField(FFieldName) : nullptr;
}

bool TFieldLink::CanModify() const
{
    return Field() && DataSet()->CanModify();
}

void TFieldLink::Edit()
{
    TDataSet* d = DataSet();
    if (d->State() != dsEdit && d->State() != dsInsert)
        d->Edit();
}
