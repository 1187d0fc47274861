#pragma once
#include <QString>
#include <pugixml.hpp>

// The definition files of the system tables live in the program folder's "XML"
// subfolder. A file is loaded into a document its caller owns; a file that declares
// GBK, GB2312 or GB18030 is decoded first.
void LoadDefinitionFile(pugi::xml_document* doc, const QString& fileName);

// Child `position` of the document element (every child node counts, in document
// order); a position past the last raises the list-index error.
pugi::xml_node DefinitionChild(const pugi::xml_document* doc, int position);
int DefinitionChildCount(const pugi::xml_document* doc);

// The text of the first child element named `name` of `node`; empty when missing.
QString DefinitionText(pugi::xml_node node, const char* name);
// A flag is on exactly when its text is "1".
bool DefinitionFlag(pugi::xml_node node, const char* name);
// A decimal integer; an empty or malformed text raises the conversion error.
int DefinitionInteger(pugi::xml_node node, const char* name);
