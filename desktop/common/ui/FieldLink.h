#pragma once
#include <QObject>
#include <QString>

class TDataSet;
class TDataSource;
class TField;

// What ties a data-aware control to one field of a dataset's current record: a data
// source of its own and the field's name. It tells the control when the value it
// shows may have changed (another record, another dataset, a change of that field)
// and when the dataset went into or out of editing.
class TFieldLink : public QObject {
    Q_OBJECT
public:
    explicit TFieldLink(QObject* owner);

    TDataSet* DataSet() const;
    void SetDataSet(TDataSet* dataSet);
    QString FieldName() const { return FFieldName; }
    void SetFieldName(const QString& name);
    // The bound field of the open dataset, or none.
    TField* Field() const;
    // A field is bound and its dataset can be modified.
    bool CanModify() const;
    // Puts the dataset into edit state unless it is editing already.
    void Edit();

Q_SIGNALS:
    void ValueChanged();
    void StateChanged();

private:
    TDataSource* FSource;
    QString FFieldName;
};
