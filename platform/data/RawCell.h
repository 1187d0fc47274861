#pragma once
#include <QVariant>
#include <QtGlobal>

// One value of a row as the source engine holds it, read without a QVariant: a
// whole number, a double, UTF-8 text or bytes (both pointing into the source's own
// row, valid until it moves on), or NULL. A value that needed a conversion on the
// way travels as a QVariant.
struct TRawCell {
    enum TKind : quint8 { ckNull, ckInteger, ckReal, ckText, ckBlob, ckValue };
    TKind Kind = ckNull;
    qint64 Integer = 0;
    double Real = 0;
    const char* Bytes = nullptr;  // ckText, ckBlob
    qsizetype Size = 0;           // ckText, ckBlob: bytes
    const QVariant* Value = nullptr;

    // The value as a QVariant of the kind Qt's drivers give: qlonglong, double,
    // QString, QByteArray, or the carried one.
    QVariant ToVariant() const;
};

// UTF-8 that reads back into the same bytes through UTF-16: no broken sequence and
// no character 0 (which ends a text for the engines).
bool IsPlainUtf8(const char* bytes, qsizetype size);
// The text of UTF-8 bytes, a leading byte order mark kept as the character it is.
QString TextOfUtf8(const char* bytes, qsizetype size);
