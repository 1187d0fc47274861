#include "platform/data/Field.h"
#include "platform/data/DataSet.h"
#include "platform/ui/DateTimeNumber.h"
#include "platform/ui/Exception.h"
#include "platform/ui/Format.h"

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

void TField::SetValue(const QVariant& value)
{
    if (ReadOnly)
        throw Exception(QStringLiteral("字段 [%1] 是只读的.").arg(DisplayLabel()));
    QVariant v = ToFieldValue(value, FType);
    // Empty text is a value of its own, never NULL.
    if (IsTextType(FType) && value.isValid() && !value.isNull() && v.toString().isNull())
        v = QStringLiteral("");
    if (!value.isNull() && value.isValid() && value.metaType().id() == QMetaType::QString && value.toString().isEmpty()
        && !IsTextType(FType))
        v = QVariant();
    if (IsNumericType(FType) && !v.isNull() && (MaxValue != 0 || MinValue != 0)) {
        const double d = v.toDouble();
        if (d < MinValue || d > MaxValue)
            throw Exception(QStringLiteral("字段 [%1] 的值 %2 超出范围 %3 至 %4.")
                                .arg(DisplayLabel()).arg(d).arg(MinValue).arg(MaxValue));
    }
    FDataSet->SetFieldValue(FSlot, v);
}

QString TField::AsString() const
{
    const QVariant v = Value();
    if (v.isNull())
        return QString();
    switch (FType) {
    case ftDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case ftTime:
        return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    case ftDateTime: case ftTimeStamp: {
        const QDateTime dt = v.toDateTime();
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("yyyy-MM-dd"));
        return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    case ftBoolean:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case ftFloat: case ftCurrency:
        return QString::number(v.toDouble(), 'g', 15);
    case ftBytes: case ftVarBytes: case ftBlob: case ftGraphic: case ftTypedBinary: case ftOraBlob:
        return QString::fromUtf8(v.toByteArray());
    default:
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
        const QVariant v = ToFieldValue(text, FType);
        const bool valid = FType == ftDate ? v.toDate().isValid()
                         : FType == ftTime ? v.toTime().isValid() : v.toDateTime().isValid();
        if (!valid)
            throw Exception(QStringLiteral("值 [%1] 不是一个有效的日期时间.").arg(text));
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
    if (!format.isEmpty() && !IsNull()) {
        if (IsNumericType(FType))
            return FormatFloat(format, AsFloat());
        if (IsDateTimeType(FType))
            return FormatDateTime(format, AsDateTime());
    }
    return AsString();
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
