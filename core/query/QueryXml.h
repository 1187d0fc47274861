#pragma once
#include <QList>
#include <QStringList>
#include <optional>
#include <pugixml.hpp>

// The text of a query, batch or analysis document, parsed for one run. Attribute
// values are read as text; a child element looked up by name that is missing counts
// as present and empty (no items, no attributes).
class TQueryXml {
public:
    // Parses the lines; raises for text that is no XML or has no root element.
    void Load(const QStringList& lines);
    pugi::xml_node Root() const { return FDocument.document_element(); }

private:
    pugi::xml_document FDocument;
};

// The reading rules of the documents' attributes. Every read is noted for the
// document read log (core/common/DocumentReadLog.h), so read attributes only
// through these.
namespace QueryXml {
// The first child element of that name (an empty node when there is none).
pugi::xml_node Child(pugi::xml_node node, const char* name);
// Every child element, whatever its name, in document order.
QList<pugi::xml_node> Items(pugi::xml_node node);
QString Name(pugi::xml_node node);
// A required attribute: raises naming the element and the attribute when missing.
QString Text(pugi::xml_node node, const char* name);
std::optional<QString> OptionalText(pugi::xml_node node, const char* name);
// A required attribute that must be a whole number.
int Integer(pugi::xml_node node, const char* name);
// A whole number that may be missing, then whenMissing; when present it must read.
int OptionalInteger(pugi::xml_node node, const char* name, int whenMissing);
// A required flag: on only when the text is exactly "1".
bool Flag(pugi::xml_node node, const char* name);
// A flag that is off only when its text is exactly "0"; a missing one is an error
// when required, else on.
bool FlagUnlessZero(pugi::xml_node node, const char* name, bool required);
// A required truth value written "1" or "0" (blanks around ignored); any other text
// raises.
bool StrictFlag(pugi::xml_node node, const char* name);
}
