#include "platform/data/FieldType.h"
#include "platform/base/DateTimeNumber.h"
#include "platform/base/DateTimeText.h"

#include <cmath>

namespace {
// Every date-time value read from a row becomes a local time. Without TZ the C
// library looks at /etc/localtime again for each of them, which makes reading a big
// table many times slower; naming the same zone once lets it look only once.
[[maybe_unused]] const bool LocalZoneNamed = [] {
    if (qEnvironmentVariableIsEmpty("TZ"))
        qputenv("TZ", ":/etc/localtime");
    return true;
}();

} // namespace

bool FieldTypeHasSize(TFieldType type)
{
    switch (type) {
    case ftString: case ftBCD: case ftBytes: case ftVarBytes: case ftBlob: case ftMemo:
    case ftGraphic:
        return true;
    default:
        return false;
    }
}

bool IsIntegerType(TFieldType t)
{
    return t == ftSmallint || t == ftInteger || t == ftWord || t == ftAutoInc || t == ftLargeint;
}

bool IsFloatType(TFieldType t) { return t == ftFloat || t == ftCurrency; }

bool IsNumericType(TFieldType t)
{
    return IsIntegerType(t) || IsFloatType(t) || t == ftBCD || t == ftFMTBcd;
}

bool IsDateTimeType(TFieldType t)
{
    return t == ftDate || t == ftTime || t == ftDateTime || t == ftTimeStamp;
}

bool IsBlobType(TFieldType t)
{
    switch (t) {
    case ftBlob: case ftMemo: case ftGraphic: case ftFmtMemo: case ftParadoxOle:
    case ftDBaseOle: case ftTypedBinary: case ftOraBlob: case ftOraClob:
        return true;
    default:
        return false;
    }
}

bool IsTextType(TFieldType t)
{
    return t == ftString || t == ftFixedChar || t == ftWideString || t == ftMemo
        || t == ftFmtMemo || t == ftOraClob || t == ftGuid;
}

TDateTimeKind DateTimeKindOf(TFieldType type)
{
    switch (type) {
    case ftDate: return TDateTimeKind::Date;
    case ftTime: return TDateTimeKind::Time;
    default: return TDateTimeKind::DateTime;
    }
}

bool HasTextSizeLimit(TFieldType type)
{
    return type == ftString || type == ftFixedChar || type == ftWideString;
}

qsizetype TextSizeOf(const QString& text)
{
    qsizetype size = text.size();
    for (const QChar c : text)
        if (c.isLowSurrogate())
            --size;
    return size;
}

QString TextTooLongMessage(const QString& field, int size, qsizetype length)
{
    return QStringLiteral("字段 [%1] 最多能存 %2 个字符, 这个值有 %3 个字符.").arg(field).arg(size).arg(length);
}

QVariant ToFieldValue(const QVariant& raw, TFieldType type)
{
    if (raw.isNull() || !raw.isValid())
        return QVariant();
    const int id = raw.metaType().id();
    switch (type) {
    case ftDate:
        if (id == QMetaType::QDate) return raw;
        if (id == QMetaType::QDateTime) return raw.toDateTime().date();
        if (id == QMetaType::Double) return NumberToDateTime(raw.toDouble()).date();
        return TryStrToDate(raw.toString()).value_or(QDate());
    case ftTime:
        if (id == QMetaType::QTime) return raw;
        if (id == QMetaType::QDateTime) return raw.toDateTime().time();
        if (id == QMetaType::Double) return NumberToDateTime(raw.toDouble()).time();
        return TryStrToTime(raw.toString()).value_or(QTime());
    case ftDateTime: case ftTimeStamp:
        if (id == QMetaType::QDateTime) return raw;
        if (id == QMetaType::QDate) return QDateTime(raw.toDate(), QTime(0, 0));
        if (id == QMetaType::Double) return NumberToDateTime(raw.toDouble());
        return TryStrToDateTime(raw.toString()).value_or(QDateTime());
    case ftBoolean:
        if (id == QMetaType::QString) {
            const QString s = raw.toString().trimmed().toLower();
            return s == u"1" || s == u"t" || s == u"true" || s == u"y" || s == u"yes";
        }
        return raw.toBool();
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: case ftLargeint:
        if (id == QMetaType::Double) return qint64(std::llround(raw.toDouble()));
        return raw.toLongLong();
    case ftFloat: case ftCurrency:
        return raw.toDouble();
    case ftBCD: case ftFMTBcd:
        // Exact decimals travel as text; the engines that give doubles keep them.
        if (id == QMetaType::QString) return raw.toString();
        if (id == QMetaType::Double) return raw;
        return raw.toString();
    case ftBytes: case ftVarBytes: case ftBlob: case ftGraphic: case ftParadoxOle:
    case ftDBaseOle: case ftTypedBinary: case ftOraBlob:
        return raw.toByteArray();
    case ftUnknown: case ftVariant:
        return raw;
    default:
        return raw.toString();
    }
}

QString DateTimeText(const QVariant& value, TFieldType type)
{
    if (value.isNull())
        return QString();
    auto timeText = [](const QTime& t) {
        return t.msec() ? t.toString(QStringLiteral("HH:mm:ss.zzz")) : t.toString(QStringLiteral("HH:mm:ss"));
    };
    switch (type) {
    case ftDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case ftTime:
        return timeText(value.toTime());
    default: {
        const QDateTime dt = value.toDateTime();
        return dt.date().toString(QStringLiteral("yyyy-MM-dd")) + u' ' + timeText(dt.time());
    }
    }
}
