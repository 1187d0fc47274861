/*
 * Turns document text into a pugixml tree and back. Lines and raw bytes are both brought to UTF-8
 * and meet in ParseUtf8, so one set of options and messages holds for either. On the way out
 * RawText prints the nodes without formatting; Bytes then converts to the declared encoding, while
 * Lines splits the text. The declaration is consulted only in DecodeBytes and Bytes, to choose
 * between GBK and UTF-8.
 */
#include "core/repository/designercore/XmlText.h"
#include "platform/base/Exception.h"
#include "platform/base/Gbk.h"

#include <QRegularExpression>
#include <sstream>

namespace {

// Without parse_eol the parser leaves CR LF as it is, and parse_ws_pcdata keeps the blanks between
// elements as text nodes; RawText relies on both to give the layout back.
constexpr unsigned ParseOptions =
    (pugi::parse_default & ~pugi::parse_eol) | pugi::parse_declaration | pugi::parse_comments | pugi::parse_ws_pcdata | pugi::parse_doctype;

bool IsGbkName(const QString& encoding)
{
    static const QStringList names{QStringLiteral("gbk"), QStringLiteral("gb2312"), QStringLiteral("gb18030"),
                                   QStringLiteral("cp936"), QStringLiteral("x-gbk")};
    return names.contains(encoding.trimmed().toLower());
}

QString DeclaredEncoding(const QByteArray& head)
{
    static const QRegularExpression declaration(QStringLiteral("^\\s*<\\?xml[^>]*encoding\\s*=\\s*[\"']([^\"']*)[\"']"));
    // Latin-1 maps each byte to one character, so the search works before the encoding is known.
    // An encoding named beyond the first 200 bytes counts as not declared.
    const QRegularExpressionMatch m = declaration.match(QString::fromLatin1(head.left(200)));
    return m.hasMatch() ? m.captured(1) : QString();
}

void ParseUtf8(pugi::xml_document& doc, const QByteArray& utf8)
{
    doc.reset();
    // The bytes are UTF-8 by now even if the declaration still names GBK, so the encoding is
    // given, not detected.
    const pugi::xml_parse_result result =
        doc.load_buffer(utf8.constData(), size_t(utf8.size()), ParseOptions, pugi::encoding_utf8);
    // A missing root is let through to the check below, which has its own message.
    if (!result && result.status != pugi::status_no_document_element) {
        doc.reset();
        // The offset counts bytes but the message counts characters: behind two Chinese characters
        // of three bytes each, offset 6 is reported as character 3.
        throw Exception(QStringLiteral("文档不是有效的XML: %1 (第 %2 个字符).")
                            .arg(QString::fromUtf8(result.description()))
                            .arg(QString::fromUtf8(utf8.left(result.offset)).size() + 1));
    }
    if (!doc.document_element()) {
        doc.reset();
        throw Exception(QStringLiteral("文档没有根元素."));
    }
}

} // namespace

namespace XmlText {

void Parse(pugi::xml_document& doc, const QStringList& lines)
{
    ParseUtf8(doc, lines.join(QStringLiteral("\r\n")).toUtf8());
}

QString DecodeBytes(const QByteArray& bytes)
{
    return IsGbkName(DeclaredEncoding(bytes)) ? GbkToUnicode(bytes) : QString::fromUtf8(bytes);
}

void ParseBytes(pugi::xml_document& doc, const QByteArray& bytes)
{
    ParseUtf8(doc, DecodeBytes(bytes).toUtf8());
}

namespace {

// Raw: the whitespace the document holds between its elements is its layout. The
// nodes outside the document element (declaration, comments) stand on lines of
// their own, as the parser does not keep the breaks between them.
std::string RawText(const pugi::xml_document& doc)
{
    std::ostringstream element;
    doc.document_element().print(element, "", pugi::format_raw, pugi::encoding_utf8);
    const std::string body = element.str();
    // LF is used only if the element has line breaks and none is CR LF; an element on a single
    // line gets CR LF.
    const bool lf = body.find('\n') != std::string::npos && body.find("\r\n") == std::string::npos;
    std::ostringstream out;
    for (pugi::xml_node node = doc.first_child(); node; node = node.next_sibling()) {
        if (node != doc.first_child())
            out << (lf ? "\n" : "\r\n");
        node.print(out, "", pugi::format_raw, pugi::encoding_utf8);
    }
    return out.str();
}

} // namespace

QByteArray Bytes(const pugi::xml_document& doc)
{
    const std::string utf8 = RawText(doc);
    QString encoding;
    for (pugi::xml_node node = doc.first_child(); node; node = node.next_sibling()) {
        if (node.type() == pugi::node_declaration) {
            encoding = QString::fromUtf8(node.attribute("encoding").value());
            break;
        }
    }
    if (IsGbkName(encoding))
        return UnicodeToGbk(QString::fromStdString(utf8));
    return QByteArray::fromStdString(utf8);
}

QStringList Lines(const pugi::xml_document& doc)
{
    // CR LF comes first in the alternation; otherwise each pair would count as two breaks and add
    // an empty line.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
    return QString::fromStdString(RawText(doc)).split(breaks);
}

QString Name(pugi::xml_node node)
{
    return QString::fromUtf8(node.name());
}

QString Attribute(pugi::xml_node node, const char* name)
{
    // An absent attribute reads as an empty string, the same as an empty one; HasAttribute tells
    // them apart.
    return QString::fromUtf8(node.attribute(name).value());
}

QString Attribute(pugi::xml_node node, const QString& name)
{
    return Attribute(node, name.toUtf8().constData());
}

bool HasAttribute(pugi::xml_node node, const QString& name)
{
    return bool(node.attribute(name.toUtf8().constData()));
}

void SetAttribute(pugi::xml_node node, const QString& name, const QString& value)
{
    // Held in a variable because the pointer from constData() is used twice below.
    const QByteArray key = name.toUtf8();
    pugi::xml_attribute attribute = node.attribute(key.constData());
    if (!attribute)
        attribute = node.append_attribute(key.constData());
    attribute.set_value(value.toUtf8().constData());
}

} // namespace XmlText
