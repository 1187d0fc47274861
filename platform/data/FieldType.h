#pragma once
#include <QDateTime>
#include <QString>
#include <QVariant>

// Field types by the ordinals the stored table specifications and the type names
// of the table designer use (0..37).
enum TFieldType {
    ftUnknown, ftString, ftSmallint, ftInteger, ftWord, ftBoolean, ftFloat, ftCurrency,
    ftBCD, ftDate, ftTime, ftDateTime, ftBytes, ftVarBytes, ftAutoInc, ftBlob, ftMemo,
    ftGraphic, ftFmtMemo, ftParadoxOle, ftDBaseOle, ftTypedBinary, ftCursor, ftFixedChar,
    ftWideString, ftLargeint, ftADT, ftArray, ftReference, ftDataSet, ftOraBlob, ftOraClob,
    ftVariant, ftInterface, ftIDispatch, ftGuid, ftTimeStamp, ftFMTBcd
};
constexpr int FieldTypeCount = 38;

// Whether the size of a field of this type is kept (string, BCD, bytes, blobs, memo).
bool FieldTypeHasSize(TFieldType type);
bool IsIntegerType(TFieldType type);
bool IsFloatType(TFieldType type);
bool IsNumericType(TFieldType type);
bool IsDateTimeType(TFieldType type);
bool IsBlobType(TFieldType type);   // memo and formatted memo included
bool IsTextType(TFieldType type);   // string-like fields read as text

// A value of any engine brought to the form a field of `type` holds: QDate, QTime,
// QDateTime, bool, qint64, double, QString (numerics of high precision stay text),
// QByteArray; NULL stays NULL.
QVariant ToFieldValue(const QVariant& raw, TFieldType type);
// Date-time text as local table files store it.
QString DateTimeText(const QVariant& value, TFieldType type);
