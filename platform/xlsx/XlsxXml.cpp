/*
 * Finds elements and attributes by local name and converts workbook parts between bytes and
 * pugixml documents. A failed search returns a null node or attribute, on which pugixml calls are
 * harmless, so lookups can be chained and tested at the end.
 */
#include "platform/xlsx/XlsxXml.h"
#include "platform/base/Exception.h"

#include <cstring>
#include <sstream>

namespace XlsxXml {

const char* LocalName(const char* name)
{
    const char* colon = std::strchr(name, ':');
    return colon ? colon + 1 : name;
}

bool Is(const pugi::xml_node& node, const char* localName)
{
    return node.type() == pugi::node_element && std::strcmp(LocalName(node.name()), localName) == 0;
}

// Looks at direct children only and returns the first match in document order.
pugi::xml_node Child(const pugi::xml_node& node, const char* localName)
{
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
        if (Is(child, localName))
            return child;
    return {};
}

pugi::xml_attribute Attribute(const pugi::xml_node& node, const char* localName)
{
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute())
        if (std::strcmp(LocalName(a.name()), localName) == 0)
            return a;
    return {};
}

QString Text(const pugi::xml_attribute& attribute)
{
    return QString::fromUtf8(attribute.value());
}

void Parse(pugi::xml_document& document, const QByteArray& content, const QString& part)
{
    // Whitespace that is an element's sole content is kept, as in <t> </t>; the default flags
    // alone would drop it and lose the cell's blanks.
    const pugi::xml_parse_result parsed = document.load_buffer(content.constData(), size_t(content.size()),
                                                               pugi::parse_default | pugi::parse_ws_pcdata_single);
    if (!parsed)
        throw Exception(QStringLiteral("Excel 工作簿的 [%1] 部分已经损坏.").arg(part));
}

QByteArray Print(const pugi::xml_document& document)
{
    std::ostringstream out;
    // Raw format adds no indentation or line breaks, which could otherwise become part of the
    // content.
    document.save(out, "", pugi::format_raw, pugi::encoding_utf8);
    const std::string text = out.str();
    return QByteArray(text.data(), qsizetype(text.size()));
}

} // namespace XlsxXml
