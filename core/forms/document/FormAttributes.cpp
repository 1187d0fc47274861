/*
 * Reads the attributes of a form element as text, flags, integers or booleans. Each public reader
 * first reports the read through Note, with its rule and its default, and only then looks at the
 * value, so a read that raises has been reported too. ReadInteger and ReadBoolean do the
 * conversions: they return nullopt for a value that may be missing and raise for one that cannot
 * be converted. The overloads with whenMissing put their default in place of nullopt.
 */
#include "core/forms/document/FormAttributes.h"
#include "core/forms/document/FormVocabulary.h"
#include "core/common/DocumentReadLog.h"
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

// whenMissing is the default in text form, as the reader would use it for a missing attribute. It
// is nullopt when the attribute is required or when its absence is handed back to the caller.
void Note(const TFormElement& element, QStringView name, TReadRule rule, bool required, bool emptyAllowed,
          std::optional<QString> whenMissing)
{
    NoteDocumentRead([&] {
        TDocumentRead read;
        read.Node = &element;
        read.Element = element.Name;
        read.Parent = element.ParentName;
        read.Attribute = name.toString();
        read.Rule = rule;
        read.Required = required;
        read.EmptyAllowed = emptyAllowed;
        read.WhenMissing = std::move(whenMissing);
        return read;
    });
}

std::optional<int> ReadInteger(const TFormElement& element, QStringView name, TIntegerRule rule)
{
    const std::optional<QString> text = element.Attribute(name);
    if (!text) {
        if (rule == TIntegerRule::Required)
            RaiseMissing(element, name);
        return std::nullopt;
    }
    // Only WhenGiven treats an empty text like a missing attribute. Under the other rules it goes
    // on to toInt and raises, as does a number outside the range of int.
    if (text->isEmpty() && rule == TIntegerRule::WhenGiven)
        return std::nullopt;
    bool ok = false;
    const int value = text->toInt(&ok);
    if (!ok)
        RaiseConversion(element, name, *text, QStringLiteral("整数值"));
    return value;
}

// Accepts True and False in any letter case, or a number, with spaces around them ignored. A
// missing attribute raises only when presence is Required.
std::optional<bool> ReadBoolean(const TFormElement& element, QStringView name, TPresence presence)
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
    // An empty or blank text ends here as well, since it is neither word nor number; the message
    // quotes the text untrimmed.
    if (!ok)
        RaiseConversion(element, name, *text, QStringLiteral("布尔值"));
    // "0" and "0.0" give false; "-1" and "0.5" give true.
    return number != 0;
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
    const bool required = presence == TPresence::Required;
    // An empty text is accepted even for a required attribute; only its absence raises.
    Note(element, name, TReadRule::Text, required, true, required ? std::nullopt : std::optional<QString>(QString()));
    const std::optional<QString> text = element.Attribute(name);
    if (!text && required)
        RaiseMissing(element, name);
    return text.value_or(QString());
}

// Unlike TextAttribute, lets the caller tell a missing attribute (nullopt) from one that is
// present but empty.
std::optional<QString> OptionalTextAttribute(const TFormElement& element, QStringView name)
{
    Note(element, name, TReadRule::Text, false, true, std::nullopt);
    return element.Attribute(name);
}

bool FlagOnlyOne(const TFormElement& element, QStringView name)
{
    Note(element, name, TReadRule::FlagOnlyOne, false, true, QStringLiteral("0"));
    // A missing attribute compares unequal to any text and so gives false. The match is exact:
    // "True" or " 1" gives false too.
    return element.Attribute(name) == QLatin1String("1");
}

bool FlagUnlessZero(const TFormElement& element, QStringView name)
{
    Note(element, name, TReadRule::FlagUnlessZero, false, true, QStringLiteral("1"));
    // The reverse default: a missing attribute gives true, and so does any text other than exactly
    // "0", such as an empty one or "False".
    return element.Attribute(name) != QLatin1String("0");
}

std::optional<int> IntegerAttribute(const TFormElement& element, QStringView name, TIntegerRule rule)
{
    // Left to the caller when missing: what it then keeps is the frame's own.
    Note(element, name, TReadRule::Integer, rule == TIntegerRule::Required, rule == TIntegerRule::WhenGiven,
         std::nullopt);
    return ReadInteger(element, name, rule);
}

int IntegerAttribute(const TFormElement& element, QStringView name, TIntegerRule rule, int whenMissing)
{
    Note(element, name, TReadRule::Integer, rule == TIntegerRule::Required, rule == TIntegerRule::WhenGiven,
         QString::number(whenMissing));
    // Under WhenGiven the default also replaces an empty text. Under Required it is never used,
    // because a missing or empty attribute has already raised.
    return ReadInteger(element, name, rule).value_or(whenMissing);
}

std::optional<bool> BooleanAttribute(const TFormElement& element, QStringView name, TPresence presence)
{
    Note(element, name, TReadRule::Boolean, presence == TPresence::Required, false, std::nullopt);
    return ReadBoolean(element, name, presence);
}

bool BooleanAttribute(const TFormElement& element, QStringView name, bool whenMissing)
{
    Note(element, name, TReadRule::Boolean, false, false, whenMissing ? QStringLiteral("1") : QStringLiteral("0"));
    // The default covers a missing attribute only; one that is present but empty still raises the
    // conversion error.
    return ReadBoolean(element, name, TPresence::Optional).value_or(whenMissing);
}
