/*
 * Turns a field's stored value into the form another field type takes, and tests whether a value
 * fits its field. ConvertFieldValue first reads the raw value as its own type with ToFieldValue,
 * then hands it to a helper chosen by the target type. The helpers write the output only on
 * success, so a false return leaves the caller's value as it was. FitsField is a separate second
 * step, since the conversion looks at neither the field's size nor the narrower integer ranges.
 */
#include "core/schema/designer/FieldValueConvert.h"
#include "platform/base/DateTimeNumber.h"
#include <QDateTime>
#include <cmath>
#include <limits>

namespace {

bool IsTextual(const QVariant& v)
{
    const int id = v.metaType().id();
    return id == QMetaType::QString || id == QMetaType::QByteArray;
}

// A double rounded to a whole number; none past a 64-bit integer's range.
bool RoundedDouble(double d, QVariant* value)
{
    // 2^63 itself is a double but one more than the largest qint64, and llround has no defined
    // result past the range, so it is refused here along with NaN and the infinities.
    if (!std::isfinite(d) || std::fabs(d) >= 9223372036854775808.0)
        return false;
    *value = qint64(std::llround(d));
    return true;
}

bool ToInteger(const QVariant& typed, QVariant* value)
{
    if (IsTextual(typed)) {
        const QString s = typed.toString().trimmed();
        bool ok = false;
        // Whole numbers are parsed directly, as 9007199254740993 would lose its last digit in a
        // double.
        const qint64 i = s.toLongLong(&ok);
        if (ok) {
            *value = i;
            return true;
        }
        // Other numeric text is rounded, halves away from zero: "2.5" gives 3, "-2.5" gives -3,
        // and "abc" fails.
        const double d = s.toDouble(&ok);
        return ok && RoundedDouble(d, value);
    }
    const int id = typed.metaType().id();
    if (id == QMetaType::Double)
        return RoundedDouble(typed.toDouble(), value);
    if (id == QMetaType::QDate || id == QMetaType::QTime || id == QMetaType::QDateTime)
        return false;
    bool ok = false;
    const qint64 i = typed.toLongLong(&ok);
    if (!ok)
        return false;
    *value = i;
    return true;
}

bool ToFloat(const QVariant& typed, QVariant* value)
{
    if (IsTextual(typed)) {
        bool ok = false;
        const double d = typed.toString().trimmed().toDouble(&ok);
        if (!ok)
            return false;
        *value = d;
        return true;
    }
    const int id = typed.metaType().id();
    if (id == QMetaType::QDate || id == QMetaType::QDateTime) {
        *value = DateTimeToNumber(id == QMetaType::QDate ? QDateTime(typed.toDate(), QTime(0, 0)) : typed.toDateTime());
        return true;
    }
    bool ok = false;
    const double d = typed.toDouble(&ok);
    if (!ok)
        return false;
    *value = d;
    return true;
}

bool ToDateKind(const QVariant& typed, TFieldType to, QVariant* value)
{
    const QVariant v = ToFieldValue(typed, to);
    const bool valid = (to == ftDate && v.toDate().isValid()) || (to == ftTime && v.toTime().isValid())
        || ((to == ftDateTime || to == ftTimeStamp) && v.toDateTime().isValid());
    // Blank text converts to null; anything else that yields no valid date or time fails.
    if (!valid)
        return IsTextual(typed) && typed.toString().trimmed().isEmpty() ? (*value = QVariant(), true) : false;
    *value = v;
    return true;
}

}

bool ConvertFieldValue(const QVariant& raw, TFieldType from, TFieldType to, QVariant* value)
{
    if (raw.isNull() || !raw.isValid()) {
        *value = QVariant();
        return true;
    }
    const QVariant typed = ToFieldValue(raw, from);
    if (from == to) {
        *value = typed;
        return true;
    }
    if (IsIntegerType(to))
        return ToInteger(typed, value);
    switch (to) {
    case ftFloat: case ftCurrency:
        return ToFloat(typed, value);
    case ftBCD: case ftFMTBcd: {
        // Text is parsed only to prove that it is a number and is then kept as text, so digits
        // beyond a double's precision survive.
        QVariant d;
        if (!ToFloat(typed, &d))
            return false;
        *value = IsTextual(typed) ? QVariant(typed.toString().trimmed()) : d;
        return true;
    }
    case ftDate: case ftTime: case ftDateTime: case ftTimeStamp:
        return ToDateKind(typed, to, value);
    case ftBoolean:
        if (IsTextual(typed)) {
            const QString s = typed.toString().trimmed().toLower();
            if (s == u"1" || s == u"t" || s == u"true" || s == u"y" || s == u"yes" || s == u"是")
                *value = true;
            else if (s == u"0" || s == u"f" || s == u"false" || s == u"n" || s == u"no" || s == u"否")
                *value = false;
            else
                return false;
            return true;
        }
        *value = typed.toBool();
        return true;
    default:
        break;
    }
    // Targets that get here are neither numeric, date nor boolean: text and blob fields take the
    // date written out, others the typed value.
    if (IsDateTimeType(from)) {
        *value = IsBlobType(to) || IsTextType(to) ? QVariant(DateTimeText(typed, from)) : typed;
        return true;
    }
    *value = ToFieldValue(typed, to);
    return true;
}

bool FitsField(const QVariant& value, TFieldType type, int size)
{
    if (value.isNull())
        return true;
    qint64 low = 0, high = 0;
    switch (type) {
    case ftString: case ftFixedChar: case ftWideString: {
        if (size <= 0 || value.metaType().id() != QMetaType::QString)
            return true;
        // TextSizeOf is asked only when the UTF-16 length exceeds the size.
        const QString& text = *static_cast<const QString*>(value.constData());
        return text.size() <= size || TextSizeOf(text) <= size;
    }
    case ftSmallint: low = std::numeric_limits<qint16>::min(); high = std::numeric_limits<qint16>::max(); break;
    case ftWord: low = 0; high = std::numeric_limits<quint16>::max(); break;
    case ftInteger: case ftAutoInc: low = std::numeric_limits<qint32>::min(); high = std::numeric_limits<qint32>::max(); break;
    default: return true;
    }
    bool ok = false;
    const qint64 n = value.toLongLong(&ok);
    // 40000 is too large for ftSmallint but fits ftWord; a value that does not read as a number
    // passes.
    return !ok || (n >= low && n <= high);
}
