#include "core/query/QueryXml.h"
#include "platform/base/Exception.h"

void TQueryXml::Load(const QStringList& lines)
{
    // The lines are already text: a declared encoding no longer applies.
    const QByteArray bytes = lines.join(QLatin1Char('\n')).toUtf8();
    FDocument.reset();
    const pugi::xml_parse_result result =
        FDocument.load_buffer(bytes.constData(), size_t(bytes.size()), pugi::parse_default, pugi::encoding_utf8);
    if (result.status == pugi::status_no_document_element || (result && !FDocument.document_element()))
        throw Exception(QStringLiteral("文档没有根元素,不能执行."));
    if (!result)
        throw Exception(QStringLiteral("文档不是有效的XML文档: %1 (位置 %2).")
                            .arg(QString::fromUtf8(result.description()))
                            .arg(result.offset));
}

namespace QueryXml {

pugi::xml_node Child(pugi::xml_node node, const char* name)
{
    return node.child(name);
}

QList<pugi::xml_node> Items(pugi::xml_node node)
{
    QList<pugi::xml_node> items;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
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
    const pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute)
        return std::nullopt;
    return QString::fromUtf8(attribute.value());
}

QString Text(pugi::xml_node node, const char* name)
{
    if (auto text = OptionalText(node, name))
        return *text;
    const QString element = node ? Name(node) : QStringLiteral("?");
    throw Exception(QStringLiteral("文档元素 [%1] 缺少属性 [%2].").arg(element, QString::fromUtf8(name)));
}

int Integer(pugi::xml_node node, const char* name)
{
    const QString text = Text(node, name);
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        throw Exception(QStringLiteral("属性 [%1] 的值 [%2] 不是一个有效的整数.").arg(QString::fromUtf8(name), text));
    return value;
}

bool Flag(pugi::xml_node node, const char* name)
{
    return Text(node, name) == QLatin1String("1");
}

} // namespace QueryXml
