#pragma once
#include <QPointer>
#include <QTextEdit>

class TDataSet;
class TDataSource;
class TField;

// A plain-text edit bound to a text field of a dataset's current record: it shows the
// field's text, follows the record as the dataset moves, and hands what the user
// types to the field at once, so that posting the record keeps it. The record goes
// into edit state only on the first change the user makes: opening and reading a
// memo leaves the record alone. Line breaks are CR LF in the field, as memos hold them.
class TDBRichEdit : public QTextEdit {
    Q_OBJECT
    Q_PROPERTY(QObject* DataSet READ DataSetObject)
public:
    explicit TDBRichEdit(QWidget* parent = nullptr);
    ~TDBRichEdit() override;

    TDataSource* DataSource() const { return FSource; }
    // Binds the edit to a dataset (nullptr unbinds); it keeps a data source of its own.
    void SetDataSet(TDataSet* dataSet);
    TDataSet* DataSet() const;
    QString DataField() const { return FFieldName; }
    void SetDataField(const QString& name);
    // The bound field of the current record, or none.
    TField* Field() const;
    // The text as the field holds it: lines joined by CR LF.
    QString FieldText() const;
    // Stores the text into the field when it differs from the field's text and the
    // dataset can be modified, entering edit state first; an equal text leaves the
    // record as it is.
    void WriteBackToField();

private:
    QObject* DataSetObject() const;
    void LoadFromField();
    void TextEdited();
    TDataSource* FSource;
    QString FFieldName;
    bool FLoading = false;
};
