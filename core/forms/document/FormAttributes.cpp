#include "core/forms/document/FormAttributes.h"
#include "core/forms/document/FormVocabulary.h"
#include "platform/base/Exception.h"

namespace {

[[noreturn]] void RaiseMissing(const TFormElement& element, QStringView name)
{
    throw Exception(QStringLiteral("元素 [%1] 缺少属性 [%2].").arg(element.Name, name));
}

[[noreturn]] void RaiseConversion(const TFormElement& element, QStringView name, const QString& text,
                                  const QString& kind)
{
    throw Exception(QStringLiteral("元素 [%1] 的属性 [%2]: '%3' 不是有效的%4.").arg(element.Name, name, text, kind));
}

} // namespace

bool IsControlKind(QStringView elementName)
{
    for (QStringView kind : {FormWord::Tree, FormWord::TreeList, FormWord::Time, FormWord::CheckList,
                             FormWord::ComboBox, FormWord::RadioGroup, FormWord::EditBox, FormWord::Grid}) {
        if (elementName.compare(kind, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString TextAttribute(const TFormElement& element, QStringView name, TPresence presence)
{
    const std::optional<QString> text = element.Attribute(name);
    if (!text && presence == TPresence::Required)
        RaiseMissing(element, name);
    return text.value_or(QString());
}

bool FlagOnlyOne(const TFormElement& element, QStringView name)
{
    return element.Attribute(name) == QLatin1String("1");
}

bool FlagUnlessZero(const TFormElement& element, QStringView name)
{
    return element.Attribute(name) != QLatin1String("0");
}

std::optional<int> IntegerAttribute(const TFormElement& element, QStringView name, TIntegerRule rule)
{
    const std::optional<QString> text = element.Attribute(name);
    if (!text) {
        if (rule == TIntegerRule::Required)
            RaiseMissing(element, name);
        return std::nullopt;
    }
    if (text->isEmpty() && rule == TIntegerRule::WhenGiven)
        return std::nullopt;
    bool ok = false;
    const int value = text->toInt(&ok);
    if (!ok)
        RaiseConversion(element, name, *text, QStringLiteral("整数值"));
    return value;
}

std::optional<bool> BooleanAttribute(const TFormElement& element, QStringView name, TPresence presence)
{
    const std::optional<QString> text = element.Attribute(name);
    if (!text) {
        if (presence == TPresence::Required)
            RaiseMissing(element, name);
        return std::nullopt;
    }
    const QString word = text->trimmed();
    if (word.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (word.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const double number = word.toDouble(&ok);
    if (!ok)
        RaiseConversion(element, name, *text, QStringLiteral("布尔值"));
    return number != 0;
}
