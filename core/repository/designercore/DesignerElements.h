#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <pugixml.hpp>

// The element operations of the designer on its document. The tree shows element
// children only; positions ("index") count element children, never the text between
// them. New, copied and moved elements take the indentation of their siblings, so a
// document keeps its layout.

// The caption of an element's tree node: "标题" or "名称" in braces, else "值" or "树"
// cut to hintCharCount characters (0: the name alone; -1: in full).
QString NodeCaption(pugi::xml_node element, int hintCharCount);

// Whether an element below root other than except carries "名称" exactly equal to
// name; root itself is not examined.
bool NameTaken(pugi::xml_node except, pugi::xml_node root, const QString& name);
// The "名称" of every element named "树" or "树列表" below element (the controls a check
// list or grid may follow), depth first in document order.
void CollectTreeNames(pugi::xml_node element, QStringList& names);
// In form documents: gives an element with "名称" a name no other element carries
// (the name, then the name followed by 1, 2, ...).
void MakeUniqueName(pugi::xml_node element, pugi::xml_node root, const QString& documentKind);

namespace DesignerElements {

// The element children in order; the one at index (none past the end).
QList<pugi::xml_node> Children(pugi::xml_node parent);
pugi::xml_node ChildAt(pugi::xml_node parent, int index);
int IndexOf(pugi::xml_node element);
// Depth below the document element (which has depth 0).
int Depth(pugi::xml_node element);

// A new empty element named name as the last element child of parent.
pugi::xml_node Append(pugi::xml_node parent, const QString& name);
// A new element of the type a schema definition gives, as the last element child of
// parent: named like the definition, every attribute it defines set to its default,
// and in form documents a "名称" no other element below root carries.
pugi::xml_node AppendDefined(pugi::xml_node parent, pugi::xml_node definition, pugi::xml_node root,
                             const QString& documentKind);
// A deep copy of source under parent at index (-1: last); with rename every copied
// element gets a unique "名称" in form documents.
pugi::xml_node Copy(pugi::xml_node source, pugi::xml_node parent, int index, bool rename, const QString& documentKind);
// Moves element to index among its parent's children as they are before the move
// (-1: last).
void Move(pugi::xml_node element, int index);
void Remove(pugi::xml_node element);
void ClearChildren(pugi::xml_node element);

} // namespace DesignerElements
