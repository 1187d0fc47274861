#pragma once
#include "platform/data/FieldType.h"
#include <QByteArray>
#include <QObject>
#include <QVariant>
#include <functional>

class TDataSet;

enum TAlignment { taLeftJustify, taRightJustify, taCenter };

// One column of an open dataset. Values are read from and written to the dataset's
// current record; NULL stays distinct from empty text and 0.
class TField : public QObject {
    Q_OBJECT
public:
    TField(TDataSet* dataSet, int slot, const QString& name, TFieldType type, int size, bool required);

    TDataSet* DataSet() const { return FDataSet; }
    // The place among the dataset's fields; setting it moves the field.
    int Index() const;
    void SetIndex(int index);
    // The place of the value in a record (fixed while the dataset is open).
    int Slot() const { return FSlot; }
    QString FieldName() const { return FName; }
    TFieldType DataType() const { return FType; }
    int Size() const { return FSize; }
    bool IsNumeric() const { return IsNumericType(FType); }
    bool IsBlob() const { return IsBlobType(FType); }

    QVariant Value() const;
    // Refuses, naming the field, a text that is no value of the field's type and a
    // text longer than a string field's size (see TextSizeOf); the record keeps what
    // it held.
    void SetValue(const QVariant& value);
    // Raises the refusal of a text longer than the field's size.
    void CheckSize(const QVariant& value) const;
    bool IsNull() const;
    void Clear() { SetValue(QVariant()); }

    QString AsString() const;
    void SetAsString(const QString& text);
    qint64 AsInteger() const;
    void SetAsInteger(qint64 value) { SetValue(value); }
    double AsFloat() const;  // a date-time gives its day number (days since 1899-12-30)
    void SetAsFloat(double value);
    QDateTime AsDateTime() const;
    void SetAsDateTime(const QDateTime& value);
    bool AsBoolean() const;
    void SetAsBoolean(bool value) { SetValue(value); }
    QByteArray AsBytes() const;

    // The text a control shows (with DisplayFormat) or edits (with EditFormat);
    // passes the get-text hook.
    QString DisplayText() const;
    QString Text() const;
    // Sets from typed text; passes the set-text hook.
    void SetText(const QString& text);

    // Hooks: (field, text to fill, display) and (field, typed text).
    std::function<void(TField*, QString&, bool)> OnGetText;
    std::function<void(TField*, const QString&)> OnSetText;

    QString DisplayLabel() const { return FDisplayLabel.isEmpty() ? FName : FDisplayLabel; }
    void SetDisplayLabel(const QString& label) { FDisplayLabel = label; }
    int DisplayWidth() const;
    void SetDisplayWidth(int width) { FDisplayWidth = width; }

    bool Visible = true;
    bool Required = false;
    bool ReadOnly = false;
    QString Origin;
    int Tag = 0;
    TAlignment Alignment = taLeftJustify;
    QString DisplayFormat;
    QString EditFormat;
    QString EditMask;
    QString ValidChars;
    double MaxValue = 0;
    double MinValue = 0;
    bool Currency = false;
    int Precision = 15;

private:
    QString FormattedText(const QString& format) const;
    QString TextOf(const QVariant& value) const;
    TDataSet* FDataSet;
    int FSlot;
    QString FName;
    TFieldType FType;
    int FSize;
    QString FDisplayLabel;
    int FDisplayWidth = -1;
};
