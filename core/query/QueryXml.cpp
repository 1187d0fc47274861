/*
 * Parses a document's text into a pugixml tree and reads attributes from it under a few fixed
 * rules. Each reader notes the read with its rule first, then fetches the text and converts it, so
 * a read that goes on to raise has been noted too. The node handles point into the tree that
 * TQueryXml owns and are usable only until the next Load or the end of that object.
 */
#include "core/query/QueryXml.h"
#include "core/common/DocumentReadLog.h"
#include "platform/base/Exception.h"

void TQueryXml::Load(const QStringList& lines)
{
    // The lines are already text: a declared encoding no longer applies.
    const QByteArray bytes = lines.join(QLatin1Char('\n')).toUtf8();
    FDocument.reset();
    const pugi::xml_parse_result result =
        FDocument.load_buffer(bytes.constData(), size_t(bytes.size()), pugi::parse_default, pugi::encoding_utf8);
    // Tested ahead of the general failure, so that empty text gets the message about the missing
    // root and not a parser error.
    if (result.status == pugi::status_no_document_element || (result && !FDocument.document_element()))
        throw Exception(QStringLiteral("文档没有根元素,不能执行."));
    // The offset counts bytes of the UTF-8 text, not characters.
    if (!result)
        throw Exception(QStringLiteral("文档不是有效的XML文档: %1 (位置 %2).")
                            .arg(QString::fromUtf8(result.description()))
                            .arg(result.offset));
}

namespace QueryXml {

namespace {

void Note(pugi::xml_node node, const char* name, TReadRule rule, bool required, bool emptyAllowed,
          std::optional<QString> whenMissing)
{
    // The function captures by reference and moves whenMissing out, so it has to run before Note
    // returns, and a second run would no longer find that value.
    NoteDocumentRead([&] {
        TDocumentRead read;
        read.Node = node.internal_object();
        read.Element = Name(node);
        const pugi::xml_node parent = node.parent();
        // The root element's parent is the document node, which is no element, so Parent stays
        // unset there.
        if (parent.type() == pugi::node_element)
            read.Parent = Name(parent);
        read.Attribute = QString::fromUtf8(name);
        read.Rule = rule;
        read.Required = required;
        read.EmptyAllowed = emptyAllowed;
        read.WhenMissing = std::move(whenMissing);
        return read;
    });
}

// Keeps a missing attribute (nullopt) apart from one written empty; the defaults of the optional
// readers depend on this.
std::optional<QString> Attribute(pugi::xml_node node, const char* name)
{
    const pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute)
        return std::nullopt;
    return QString::fromUtf8(attribute.value());
}

QString RequiredText(pugi::xml_node node, const char* name)
{
    if (auto text = Attribute(node, name))
        return *text;
    // A missing child arrives here as an empty node without a name, which the message shows as
    // "?".
    const QString element = node ? Name(node) : QStringLiteral("?");
    throw Exception(QStringLiteral("文档元素 [%1] 缺少属性 [%2].").arg(element, QString::fromUtf8(name)));
}

int WholeNumber(const char* name, const QString& text)
{
    bool ok = false;
    // toInt takes decimal text within 32 bits, so "", "1.0" and "3000000000" all raise.
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        throw Exception(QStringLiteral("属性 [%1] 的值 [%2] 不是一个有效的整数.").arg(QString::fromUtf8(name), text));
    return value;
}

} // namespace

pugi::xml_node Child(pugi::xml_node node, const char* name)
{
    return node.child(name);
}

QList<pugi::xml_node> Items(pugi::xml_node node)
{
    QList<pugi::xml_node> items;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        // Text between elements forms sibling nodes as well, and these are passed over.
        if (child.type() == pugi::node_element)
            items.append(child);
    }
    return items;
}

QString Name(pugi::xml_node node)
{
    return QString::fromUtf8(node.name());
}

std::optional<QString> OptionalText(pugi::xml_node node, const char* name)
{
    Note(node, name, TReadRule::Text, false, true, std::nullopt);
    return Attribute(node, name);
}

QString Text(pugi::xml_node node, const char* name)
{
    Note(node, name, TReadRule::Text, true, true, std::nullopt);
    return RequiredText(node, name);
}

int Integer(pugi::xml_node node, const char* name)
{
    Note(node, name, TReadRule::Integer, true, false, std::nullopt);
    return WholeNumber(name, RequiredText(node, name));
}

int OptionalInteger(pugi::xml_node node, const char* name, int whenMissing)
{
    Note(node, name, TReadRule::Integer, false, false, QString::number(whenMissing));
    const std::optional<QString> text = Attribute(node, name);
    // Only a missing attribute gives whenMissing; an empty one goes to WholeNumber and raises.
    return text ? WholeNumber(name, *text) : whenMissing;
}

bool Flag(pugi::xml_node node, const char* name)
{
    Note(node, name, TReadRule::FlagOnlyOne, true, true, std::nullopt);
    // Compared without trimming: " 1" is off here, while StrictFlag takes it as on.
    return RequiredText(node, name) == QLatin1String("1");
}

bool FlagUnlessZero(pugi::xml_node node, const char* name, bool required)
{
    Note(node, name, TReadRule::FlagUnlessZero, required, true,
         required ? std::nullopt : std::optional<QString>(QStringLiteral("1")));
    const std::optional<QString> text = required ? RequiredText(node, name) : Attribute(node, name);
    // An optional without a value is unequal to "0", which is what turns a missing flag on.
    return text != QLatin1String("0");
}

bool StrictFlag(pugi::xml_node node, const char* name)
{
    Note(node, name, TReadRule::Boolean, true, false, std::nullopt);
    const QString text = RequiredText(node, name).trimmed();
    if (text != QLatin1String("0") && text != QLatin1String("1"))
        throw Exception(QStringLiteral("属性 [%1] 的值 [%2] 不是有效的逻辑值.").arg(QString::fromUtf8(name), text));
    return text == QLatin1String("1");
}

} // namespace QueryXml
