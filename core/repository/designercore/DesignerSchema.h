#pragma once
#include "core/repository/designercore/AttributeRow.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <pugixml.hpp>

// The schema of one document kind (DesignerSchemaFile): each child of its root
// defines an element type (Parent, Level and ImageIndex attributes); each child of a
// definition defines an attribute, its text the default value, its attributes the
// editing keys.
class TDesignerSchema {
public:
    // Loads "XML/<kind>.XML" of the program folder; raises when it is missing or no
    // well-formed XML.
    void Load(const QString& kind);
    void LoadLines(const QStringList& lines);

    // The definition of an element under a parent: the first of its name whose
    // Parent is absent or equals parentName (compared case-sensitively).
    pugi::xml_node ElementDefinition(const QString& parentName, const QString& elementName) const;
    // The attribute definition for an attribute of an element under a parent, from
    // the element's definition above.
    pugi::xml_node AttributeDefinition(const QString& parentName, const QString& elementName,
                                       const QString& attributeName) const;
    // The attribute definitions of an element under a parent, in schema order: each
    // attribute's name and its default value (the definition's text).
    struct TAttributeDefinition {
        QString Name;
        QString Default;
        pugi::xml_node Definition;
    };
    QList<TAttributeDefinition> AttributeDefinitions(const QString& parentName, const QString& elementName) const;
    // The root of the schema file: its element definitions are the root's children.
    pugi::xml_node Root() const { return FDocument.document_element(); }
    // The picture of elements of that name: the first definition's ImageIndex, 118
    // when there is none.
    int ImageIndex(const QString& elementName) const;

    // The element types offered for a new element at depth under an element named
    // parentName, in schema order.
    struct TCandidate {
        QString Name;
        int ImageIndex = 118;
        pugi::xml_node Definition;
    };
    QList<TCandidate> InsertCandidates(int depth, const QString& parentName) const;

    // Builds a row's style, pick list and flags from the attribute's definition.
    // documentElement gives the tree names of ParaSource rows, databaseNames the
    // names of DBNames rows.
    void ApplyAttributeSchema(const QString& parentName, const QString& elementName, TAttributeRow& row,
                              pugi::xml_node documentElement, const QStringList& databaseNames) const;

private:
    pugi::xml_document FDocument;
};

constexpr int DefaultImageIndex = 118;
