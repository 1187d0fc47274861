#pragma once
#include "platform/base/DateTimeText.h"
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
// The kind of value a date-time type holds (for reading typed text).
TDateTimeKind DateTimeKindOf(TFieldType type);

// String fields hold no more characters than their size (when it is above 0).
bool HasTextSizeLimit(TFieldType type);
// A text's length against a field's size, on every engine: its characters (Unicode
// code points, a Chinese character counting one). PostgreSQL counts varchar(n) in
// characters, and local table files and SQLite files keep UTF-8 text of any length,
// so this one measure lets a value that fits a table on one engine fit the same
// table copied to any other. GBK bytes, which the original's local tables counted,
// would refuse in a local copy of a PostgreSQL table the values that fit the table
// they came from; no stored format of ours keeps text in fixed GBK widths.
qsizetype TextSizeOf(const QString& text);
// Why a text longer than its field was refused, naming the field and its size.
QString TextTooLongMessage(const QString& field, int size, qsizetype length);

// A value of any engine brought to the form a field of `type` holds: QDate, QTime,
// QDateTime, bool, qint64, double, QString (numerics of high precision stay text),
// QByteArray; NULL stays NULL.
QVariant ToFieldValue(const QVariant& raw, TFieldType type);
// Date-time text as local table files store it.
QString DateTimeText(const QVariant& value, TFieldType type);
