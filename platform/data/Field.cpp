#include "platform/data/Field.h"
#include "platform/data/DataSet.h"
#include "platform/data/FloatText.h"
#include "platform/base/DateTimeNumber.h"
#include "platform/base/Exception.h"
#include "platform/base/Format.h"

#include <cmath>

TField::TField(TDataSet* dataSet, int slot, const QString& name, TFieldType type, int size, bool required)
    : QObject(dataSet), Required(required), FDataSet(dataSet), FSlot(slot), FName(name), FType(type), FSize(size)
{
    setObjectName(name);
    if (IsNumericType(type))
        Alignment = taRightJustify;
}

QVariant TField::Value() const
{
    return FDataSet->FieldValue(FSlot);
}

bool TField::IsNull() const
{
    return FDataSet->FieldValueRef(FSlot).isNull();
}

void TField::SetValue(const QVariant& value)
{
    if (ReadOnly)
        throw Exception(QStringLiteral("字段 [%1] 是只读的.").arg(DisplayLabel()));
    QVariant v = ToFieldValue(value, FType);
    const bool typedText = value.isValid() && !value.isNull() && value.metaType().id() == QMetaType::QString;
    // Empty text is a value of its own, never NULL.
    if (IsTextType(FType) && value.isValid() && !value.isNull() && v.toString().isNull())
        v = QStringLiteral("");
    if (typedText && value.toString().isEmpty() && !IsTextType(FType))
        v = QVariant();
    // A text that is no date is refused, never stored as an invalid date.
    if (typedText && IsDateTimeType(FType) && !v.isNull()) {
        const bool valid = FType == ftDate ? v.toDate().isValid()
                         : FType == ftTime ? v.toTime().isValid() : v.toDateTime().isValid();
        if (!valid)
            throw Exception(NotDateTimeMessage(value.toString(), DateTimeKindOf(FType)));
    }
    if (IsNumericType(FType) && !v.isNull() && (MaxValue != 0 || MinValue != 0)) {
        const double d = v.toDouble();
        if (d < MinValue || d > MaxValue)
            throw Exception(QStringLiteral("字段 [%1] 的值 %2 超出范围 %3 至 %4.")
                                .arg(DisplayLabel()).arg(d).arg(MinValue).arg(MaxValue));
    }
    CheckSize(v);
    FDataSet->SetFieldValue(FSlot, v);
}

void TField::CheckSize(const QVariant& value) const
{
    if (!HasTextSizeLimit(FType) || FSize <= 0 || value.isNull() || value.metaType().id() != QMetaType::QString)
        return;
    const QString& text = *static_cast<const QString*>(value.constData());
    if (text.size() <= FSize)
        return;  // never more characters than UTF-16 units
    const qsizetype size = TextSizeOf(text);
    if (size > FSize)
        throw Exception(TextTooLongMessage(DisplayLabel(), FSize, size));
}

namespace {
// "yyyy-MM-dd" and "HH:mm:ss" written directly: texts of every date cell of a grid.
void PutDigits(QChar*& out, int value, int width)
{
    for (int i = width - 1; i >= 0; --i) {
        out[i] = QChar(u'0' + value % 10);
        value /= 10;
    }
    out += width;
}

QString DateText(const QDate& d)
{
    if (!d.isValid() || d.year() < 1 || d.year() > 9999)
        return d.toString(QStringLiteral("yyyy-MM-dd"));
    QString text(10, Qt::Uninitialized);
    QChar* o = text.data();
    PutDigits(o, d.year(), 4);
    *o++ = u'-';
    PutDigits(o, d.month(), 2);
    *o++ = u'-';
    PutDigits(o, d.day(), 2);
    return text;
}

QString TimeText(const QTime& t)
{
    if (!t.isValid())
        return t.toString(QStringLiteral("HH:mm:ss"));
    QString text(8, Qt::Uninitialized);
    QChar* o = text.data();
    PutDigits(o, t.hour(), 2);
    *o++ = u':';
    PutDigits(o, t.minute(), 2);
    *o++ = u':';
    PutDigits(o, t.second(), 2);
    return text;
}
} // namespace

QString TField::AsString() const
{
    return TextOf(FDataSet->FieldValueRef(FSlot));
}

QString TField::TextOf(const QVariant& v) const
{
    if (v.isNull())
        return QString();
    switch (FType) {
    case ftDate:
        return DateText(v.toDate());
    case ftTime:
        return TimeText(v.toTime());
    case ftDateTime: case ftTimeStamp: {
        const QDateTime dt = v.toDateTime();
        if (!dt.isValid())
            return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        const QTime t = dt.time();
        if (t == QTime(0, 0))
            return DateText(dt.date());
        return DateText(dt.date()) + u' ' + TimeText(t);
    }
    case ftBoolean:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case ftFloat: case ftCurrency:
        return FloatText(v.toDouble());
    case ftBytes: case ftVarBytes: case ftBlob: case ftGraphic: case ftTypedBinary: case ftOraBlob:
        return QString::fromUtf8(v.toByteArray());
    default:
        if (v.metaType().id() == QMetaType::QString)
            return *static_cast<const QString*>(v.constData());
        if (v.metaType().id() == QMetaType::LongLong)
            return QString::number(*static_cast<const qint64*>(v.constData()));
        return v.toString();
    }
}

void TField::SetAsString(const QString& text)
{
    if (text.isEmpty() && !IsTextType(FType)) {
        SetValue(QVariant());
        return;
    }
    switch (FType) {
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: case ftLargeint: {
        bool ok = false;
        const qint64 n = text.trimmed().toLongLong(&ok);
        if (!ok)
            throw Exception(QStringLiteral("值 [%1] 不是一个有效的整数.").arg(text));
        SetValue(n);
        return;
    }
    case ftFloat: case ftCurrency: {
        bool ok = false;
        const double d = text.trimmed().toDouble(&ok);
        if (!ok)
            throw Exception(QStringLiteral("值 [%1] 不是一个有效的浮点数.").arg(text));
        SetValue(d);
        return;
    }
    case ftBCD: case ftFMTBcd: {
        bool ok = false;
        text.trimmed().toDouble(&ok);
        if (!ok)
            throw Exception(QStringLiteral("值 [%1] 不是一个有效的浮点数.").arg(text));
        SetValue(text.trimmed());
        return;
    }
    case ftDate: case ftTime: case ftDateTime: case ftTimeStamp: {
        const QVariant v = DateTimeTextValue(text, DateTimeKindOf(FType));
        if (!v.isValid())
            throw Exception(NotDateTimeMessage(text, DateTimeKindOf(FType)));
        SetValue(v);
        return;
    }
    case ftBytes: case ftVarBytes: case ftBlob: case ftGraphic: case ftTypedBinary: case ftOraBlob:
        SetValue(text.toUtf8());
        return;
    default:
        SetValue(text.isNull() ? QStringLiteral("") : text);
    }
}

qint64 TField::AsInteger() const
{
    const QVariant v = Value();
    if (v.isNull())
        return 0;
    if (FType == ftFloat || FType == ftCurrency || FType == ftBCD || FType == ftFMTBcd)
        return qint64(std::llround(v.toDouble()));
    return v.toLongLong();
}

double TField::AsFloat() const
{
    const QVariant v = Value();
    if (v.isNull())
        return 0;
    if (IsDateTimeType(FType))
        return DateTimeToNumber(AsDateTime());
    return v.toDouble();
}

void TField::SetAsFloat(double value)
{
    if (IsDateTimeType(FType))
        SetValue(NumberToDateTime(value));
    else
        SetValue(value);
}

QDateTime TField::AsDateTime() const
{
    const QVariant v = Value();
    if (v.isNull())
        return QDateTime();
    switch (FType) {
    case ftDate: return QDateTime(v.toDate(), QTime(0, 0));
    case ftTime: return QDateTime(QDate(1899, 12, 30), v.toTime());
    default: return v.toDateTime();
    }
}

void TField::SetAsDateTime(const QDateTime& value)
{
    SetValue(value);
}

bool TField::AsBoolean() const
{
    return Value().toBool();
}

QByteArray TField::AsBytes() const
{
    const QVariant v = Value();
    return v.metaType().id() == QMetaType::QString ? v.toString().toUtf8() : v.toByteArray();
}

QString TField::FormattedText(const QString& format) const
{
    const QVariant& v = FDataSet->FieldValueRef(FSlot);
    if (!format.isEmpty() && !v.isNull()) {
        if (IsNumericType(FType))
            return FormatFloat(format, AsFloat());
        if (IsDateTimeType(FType))
            return FormatDateTime(format, AsDateTime());
    }
    return TextOf(v);
}

QString TField::DisplayText() const
{
    QString text = FormattedText(DisplayFormat);
    if (OnGetText)
        OnGetText(const_cast<TField*>(this), text, true);
    return text;
}

QString TField::Text() const
{
    QString text = IsNumericType(FType) ? FormattedText(EditFormat) : AsString();
    if (OnGetText)
        OnGetText(const_cast<TField*>(this), text, false);
    return text;
}

void TField::SetText(const QString& text)
{
    if (OnSetText)
        OnSetText(this, text);
    else
        SetAsString(text);
}

int TField::DisplayWidth() const
{
    if (FDisplayWidth >= 0)
        return FDisplayWidth;
    switch (FType) {
    case ftString: case ftFixedChar: case ftWideString:
        return FSize > 0 ? FSize : 20;
    case ftDate: return 10;
    case ftTime: return 8;
    case ftDateTime: case ftTimeStamp: return 19;
    case ftBoolean: return 5;
    case ftSmallint: case ftWord: return 6;
    case ftInteger: case ftAutoInc: return 11;
    default: return 10;
    }
}

int TField::Index() const
{
    return int(FDataSet->FieldList().indexOf(const_cast<TField*>(this)));
}

void TField::SetIndex(int index)
{
    FDataSet->MoveField(const_cast<TField*>(this), index);
}
