#pragma once
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include <QPointer>
#include <QTextEdit>

class TField;

// A plain-text editor bound to a memo field: it shows the field of the current
// record and follows the record. Writing the text back is its host's step.
class TDBRichEdit : public QTextEdit {
    Q_OBJECT
public:
    explicit TDBRichEdit(QWidget* parent = nullptr);

    void SetDataSource(TDataSource* source);
    TDataSource* DataSource() const { return FSource; }
    void SetDataField(const QString& fieldName);
    QString DataField() const { return FFieldName; }
    // The bound field of the source's open dataset; none when unbound.
    TField* Field() const;
    // Shows the field's text as not modified.
    void LoadFromField();

private:
    QPointer<TDataSource> FSource;
    QString FFieldName;
    QMetaObject::Connection FLink;
};
