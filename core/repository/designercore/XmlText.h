#pragma once
#include <QByteArray>
#include <QStringList>
#include <pugixml.hpp>

// The designer's documents as text: read from the repository's lines, written back
// byte for byte as they were read (attribute order, whitespace between elements and
// the declaration kept) in the encoding the declaration names.
namespace XmlText {

// Parses the lines (joined by CR LF, as the repository splits them) into doc.
// Raises "文档不是有效的XML: ..." for text that is no XML and "文档没有根元素." for
// a document without a document element; doc is then left empty.
void Parse(pugi::xml_document& doc, const QStringList& lines);
// The same for a file's bytes (UTF-8, or GBK when the declaration says so).
void ParseBytes(pugi::xml_document& doc, const QByteArray& bytes);
// A file's bytes as text: GBK when its declaration names GBK, GB2312, GB18030 or
// CP936, else UTF-8.
QString DecodeBytes(const QByteArray& bytes);

// The document's bytes in its declared encoding (UTF-8 without a declaration).
QByteArray Bytes(const pugi::xml_document& doc);
// The document's text split into lines, as a runner takes it.
QStringList Lines(const pugi::xml_document& doc);

// Attribute and name access in QString.
QString Name(pugi::xml_node node);
QString Attribute(pugi::xml_node node, const char* name);
QString Attribute(pugi::xml_node node, const QString& name);
bool HasAttribute(pugi::xml_node node, const QString& name);
// Sets the attribute, adding it last when the element has none of that name.
void SetAttribute(pugi::xml_node node, const QString& name, const QString& value);

} // namespace XmlText
