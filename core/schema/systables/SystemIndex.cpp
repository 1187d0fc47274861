/*
 * Reads the category index through a document the constructor fills and which must outlive this
 * object; a k outside 0 to GetCount() - 1 raises in the readers that take one.
 */
#include "core/schema/systables/SystemIndex.h"
#include "core/schema/systables/DefinitionFile.h"

TSystemIndex::TSystemIndex(pugi::xml_document* doc) : FDoc(doc)
{
    LoadDefinitionFile(FDoc, QStringLiteral("Index.XML"));
}

int TSystemIndex::GetCount() const
{
    return DefinitionChildCount(FDoc);
}

QString TSystemIndex::GetCaption(int k) const
{
    return DefinitionText(DefinitionChild(FDoc, k), "Caption");
}

QString TSystemIndex::GetFileName(int k) const
{
    return DefinitionText(DefinitionChild(FDoc, k), "FileName");
}

bool TSystemIndex::IsGrid(int k) const
{
    return DefinitionFlag(DefinitionChild(FDoc, k), "Grid");
}
