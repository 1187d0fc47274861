#pragma once
#include <pugixml.hpp>
#include <QByteArray>
#include <QString>

// Small helpers over the parts of a workbook: element names compare without their
// namespace prefix, since writers differ in the prefixes they use.
namespace XlsxXml {

const char* LocalName(const char* name);
bool Is(const pugi::xml_node& node, const char* localName);
pugi::xml_node Child(const pugi::xml_node& node, const char* localName);
// The attribute of that local name ("id" finds "r:id").
pugi::xml_attribute Attribute(const pugi::xml_node& node, const char* localName);
QString Text(const pugi::xml_attribute& attribute);
// Parses a part; raises naming the part when it is not well-formed XML.
void Parse(pugi::xml_document& document, const QByteArray& content, const QString& part);
QByteArray Print(const pugi::xml_document& document);

} // namespace XlsxXml
