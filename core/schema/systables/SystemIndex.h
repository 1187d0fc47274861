#pragma once
#include <QString>

namespace pugi { class xml_document; }

// The index of the system-table categories, "XML/Index.XML": child k of the document
// element is category k with its Caption, FileName and Grid flag. The document
// belongs to the owner; every reader reads it again.
class TSystemIndex {
public:
    explicit TSystemIndex(pugi::xml_document* doc);  // loads the file; raises when it cannot
    int GetCount() const;
    QString GetCaption(int k) const;
    QString GetFileName(int k) const;
    bool IsGrid(int k) const;

private:
    pugi::xml_document* FDoc;
};
