/*
 * Turns a raw cell into a QVariant that owns its data, so it outlives the source row, and converts
 * UTF-8 without losing a leading mark.
 */
#include "platform/data/RawCell.h"
#include <QStringDecoder>
#include <cstring>

QVariant TRawCell::ToVariant() const
{
    switch (Kind) {
    case ckNull: return QVariant();
    case ckInteger: return QVariant(qlonglong(Integer));
    case ckReal: return QVariant(Real);
    case ckText: return QVariant(TextOfUtf8(Bytes, Size));
    case ckBlob: return QVariant(QByteArray(Bytes, Size));
    case ckValue: return *Value;
    }
    return QVariant();
}

bool IsPlainUtf8(const char* bytes, qsizetype size)
{
    return !std::memchr(bytes, 0, size_t(size)) && QByteArrayView(bytes, size).isValidUtf8();
}

QString TextOfUtf8(const char* bytes, qsizetype size)
{
    // QString::fromUtf8 drops a byte order mark at the start, which is part of the value.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    // The bytes EF BB BF 41 give two characters, U+FEFF and "A".
    return decoder.decode(QByteArrayView(bytes, size));
}
