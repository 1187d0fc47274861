#pragma once
#include <QTextEdit>

class TDataSet;
class TField;
class TFieldLink;

// A plain-text edit bound to a text field of a dataset's current record: it shows the
// field's text, follows the record as the dataset moves, and hands what the user
// types to the field at once, so that posting the record keeps it. The record goes
// into edit state only on the first change the user makes: opening and reading a
// memo leaves the record alone. Line breaks are CR LF in the field, as memos hold them.
class TDBMemoEdit : public QTextEdit {
    Q_OBJECT
    Q_PROPERTY(QObject* DataSet READ DataSetObject)
public:
    explicit TDBMemoEdit(QWidget* parent = nullptr);

    // Binds the edit to a dataset (nullptr unbinds) and a field.
    void SetDataSet(TDataSet* dataSet);
    TDataSet* DataSet() const;
    QString DataField() const;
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
    TFieldLink* FLink;
    bool FLoading = false;
};
