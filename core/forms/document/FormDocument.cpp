/*
 * Turns the bytes of a stored form into a tree of elements. FormDocumentLines decodes the bytes
 * and splits them into lines; ReadFormDocument joins such lines again, has pugixml parse them and
 * copies the result through ElementOf. The copy owns its strings, so it outlives the parser's
 * document, which ends with the call.
 */
#include "core/forms/document/FormDocument.h"
#include "platform/base/Exception.h"
#include "platform/base/Gbk.h"

#include <QRegularExpression>
#include <pugixml.hpp>

namespace {

TFormElement ElementOf(const pugi::xml_node& node, const QString& parentName)
{
    TFormElement element;
    element.Name = QString::fromUtf8(node.name());
    element.ParentName = parentName;
    // Attributes are kept as they come, doubles included; a lookup then gives the first of a name.
    for (const pugi::xml_attribute& a : node.attributes())
        element.Attributes.append({QString::fromUtf8(a.name()), QString::fromUtf8(a.value())});
    // Text between the elements is passed over here. Each child is told this element's name, not
    // given a pointer, so the tree can be copied freely.
    for (const pugi::xml_node& child : node.children()) {
        if (child.type() == pugi::node_element)
            element.Children.append(ElementOf(child, element.Name));
    }
    return element;
}

bool DeclaresChineseCodePage(const QByteArray& content)
{
    const QByteArray head = content.left(200).toLower();
    return head.startsWith("<?xml") && (head.contains("gbk") || head.contains("gb2312") || head.contains("gb18030"));
}

} // namespace

bool TFormElement::Is(QStringView name) const
{
    return Name.compare(name, Qt::CaseInsensitive) == 0;
}

std::optional<QString> TFormElement::Attribute(QStringView name) const
{
    // Attribute names must match exactly, letter case included, unlike the element names in Is.
    for (const auto& [key, value] : Attributes) {
        if (key == name)
            return value;
    }
    return std::nullopt;
}

TFormElement ReadFormDocument(const QStringList& lines)
{
    const QByteArray text = lines.join(QLatin1Char('\n')).toUtf8();
    pugi::xml_document doc;
    // The text is already Unicode: a declaration naming GBK must not re-decode it.
    const pugi::xml_parse_result parsed =
        doc.load_buffer(text.constData(), size_t(text.size()), pugi::parse_default, pugi::encoding_utf8);
    if (parsed.status == pugi::status_no_document_element)
        throw Exception(QStringLiteral("窗体文档没有根元素."));
    // The position reported counts bytes of the joined UTF-8 text, not characters or lines.
    if (!parsed)
        throw Exception(QStringLiteral("窗体文档不是合法的XML文档: %1 (位置 %2).")
                            .arg(QString::fromUtf8(parsed.description()))
                            .arg(qint64(parsed.offset)));
    const pugi::xml_node root = doc.document_element();
    if (!root)
        throw Exception(QStringLiteral("窗体文档没有根元素."));
    return ElementOf(root, QString());
}

QStringList FormDocumentLines(const QByteArray& content)
{
    // The declaration is asked before the bytes, because GBK text can happen to be valid UTF-8 and
    // would then be decoded wrongly.
    const QString text = DeclaresChineseCodePage(content) || !IsValidUtf8(content) ? GbkToUnicode(content)
                                                                                   : QString::fromUtf8(content);
    if (text.isEmpty())
        return {};
    const QStringView body = text.startsWith(QChar(0xFEFF)) ? QStringView(text).mid(1) : QStringView(text);
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\n|\r"));
    // CR LF stands first in the pattern, so the pair counts as one line end and not as two.
    QStringList lines = body.toString().split(lineEnd);
    if (lines.isEmpty())
        return {};
    // A line end at the very end leaves an empty piece behind it: "a\nb\n" splits into "a", "b"
    // and "", and gives two lines. Just one piece goes, so earlier blank lines stay.
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}
