/*
 * Edits a pugixml tree in place while keeping its indentation, and keeps names distinct in form
 * documents. Append and Copy ask PlaceFor where the node goes and which blank text surrounds it,
 * then Put inserts that text and has a callback create the element; Move and Remove treat an
 * element and the blank text before it as a pair. Renaming comes after insertion, since NameTaken
 * searches the tree below a given root while sparing the element being named. Positions count
 * elements only, so text and comments between them do not shift an index.
 */
#include "core/repository/designercore/DesignerElements.h"
#include "core/repository/designercore/AttributeRow.h"
#include "core/repository/designercore/XmlText.h"

QString NodeCaption(pugi::xml_node element, int hintCharCount)
{
    const QString name = XmlText::Name(element);
    // The presence of the attribute decides, so an empty 标题 still wins over a filled 名称.
    for (const char* key : {"标题", "名称"}) {
        if (const pugi::xml_attribute a = element.attribute(key))
            return name + QStringLiteral(" {") + QString::fromUtf8(a.value()) + QLatin1Char('}');
    }
    for (const char* key : {"值", "树"}) {
        const pugi::xml_attribute a = element.attribute(key);
        if (!a)
            continue;
        const QString value = QString::fromUtf8(a.value());
        if (hintCharCount == 0)
            return name;
        if (hintCharCount == -1 || hintCharCount >= value.size())
            return name + QStringLiteral(" {") + value + QLatin1Char('}');
        // The three dots count toward the limit: a value of 12 characters with a limit of 10 keeps
        // 7 of them plus "...". A limit of 1 to 3 leaves only the dots.
        return name + QStringLiteral(" {") + value.left(qMax(0, hintCharCount - 3)) + QStringLiteral("...}");
    }
    return name;
}

bool NameTaken(pugi::xml_node except, pugi::xml_node root, const QString& name)
{
    const QByteArray wanted = name.toUtf8();
    for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element)
            continue;
        const pugi::xml_attribute a = child.attribute("名称");
        // Testing the attribute itself keeps an element without 名称 from matching an empty name.
        // The excepted element is passed over, but the search still goes through its children.
        if (a && wanted == a.value() && child != except)
            return true;
        if (NameTaken(except, child, name))
            return true;
    }
    return false;
}

void CollectTreeNames(pugi::xml_node element, QStringList& names)
{
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element)
            continue;
        // A check list or grid may follow a tree or a tree list.
        const QString name = QString::fromUtf8(child.name());
        if (name == QStringLiteral("树") || name == QStringLiteral("树列表"))
            names.append(XmlText::Attribute(child, "名称"));
        CollectTreeNames(child, names);
    }
}

void MakeUniqueName(pugi::xml_node element, pugi::xml_node root, const QString& documentKind)
{
    if (!IsFormKind(documentKind) || !element.attribute("名称"))
        return;
    // The base stays fixed so that the numbers do not pile up: with A and A1 taken, another A
    // tries A1 and settles on A2, not A12. Each round reads the attribute back, as the name just
    // set may be taken too.
    const QString base = XmlText::Attribute(element, "名称");
    for (int n = 1; NameTaken(element, root, XmlText::Attribute(element, "名称")); ++n)
        XmlText::SetAttribute(element, QStringLiteral("名称"), base + QString::number(n));
}

namespace DesignerElements {

namespace {

bool IsSpace(pugi::xml_node node)
{
    // A null node has another type, so an element with no sibling before it counts as having no
    // leading space.
    if (node.type() != pugi::node_pcdata)
        return false;
    for (const char* c = node.value(); *c; ++c) {
        if (!(*c == ' ' || *c == '\t' || *c == '\r' || *c == '\n'))
            return false;
    }
    return true;
}

// The whitespace that lays out an element: the text right before it, when that is
// only blanks and line breaks.
pugi::xml_node LeadingSpace(pugi::xml_node element)
{
    const pugi::xml_node before = element.previous_sibling();
    return IsSpace(before) ? before : pugi::xml_node();
}

pugi::xml_node LastElement(pugi::xml_node parent)
{
    for (pugi::xml_node n = parent.last_child(); n; n = n.previous_sibling()) {
        if (n.type() == pugi::node_element)
            return n;
    }
    return {};
}

// The text after the last line break of the element's leading space: its indentation.
QString Indentation(pugi::xml_node element)
{
    // Without leading space the null node yields an empty text, hence an empty indentation.
    const QString space = QString::fromUtf8(LeadingSpace(element).value());
    const qsizetype br = space.lastIndexOf(QLatin1Char('\n'));
    return br < 0 ? QString() : space.mid(br + 1);
}

QString LineBreak(pugi::xml_node element)
{
    const QString space = QString::fromUtf8(LeadingSpace(element).value());
    return space.contains(QLatin1String("\r\n")) ? QStringLiteral("\r\n") : QStringLiteral("\n");
}

// Where a new element goes so that it becomes element child number index (-1 last),
// with the leading space it should get (none for a document without layout).
struct TPlace {
    pugi::xml_node Before;  // insert before this node; none: after After
    pugi::xml_node After;   // insert after this node; none: append
    QString Space;
    QString Closing;        // space added after the element (the parent had no child)
};

TPlace PlaceFor(pugi::xml_node parent, int index)
{
    TPlace place;
    // An index past the last element finds no target and is handled like -1.
    const pugi::xml_node target = index < 0 ? pugi::xml_node() : ChildAt(parent, index);
    if (target) {
        const pugi::xml_node space = LeadingSpace(target);
        // Going before the target's own blank text gives the order space, new element, space,
        // target, so both keep a line of their own.
        place.Before = space ? space : target;
        place.Space = QString::fromUtf8(space.value());
        return place;
    }
    if (const pugi::xml_node last = LastElement(parent)) {
        // The new element goes right after the last one, so the blank text before the parent's end
        // tag stays at the end.
        place.After = last;
        place.Space = QString::fromUtf8(LeadingSpace(last).value());
        return place;
    }
    // The first child: one level deeper than the parent, when the parent is laid out.
    if (LeadingSpace(parent) && !parent.first_child()) {
        // A parent indented by two spaces gives its child four and gets its end tag back at two;
        // one whose indentation starts with a tab adds a tab instead.
        const QString indent = Indentation(parent);
        const QString unit = indent.startsWith(QLatin1Char('\t')) ? QStringLiteral("\t") : QStringLiteral("  ");
        place.Space = LineBreak(parent) + indent + unit;
        place.Closing = LineBreak(parent) + indent;
    }
    return place;
}

pugi::xml_node Put(pugi::xml_node parent, const TPlace& place, const std::function<pugi::xml_node(pugi::xml_node)>& insertAfter)
{
    // The leading space first, then the element right after it.
    pugi::xml_node anchor;
    // The anchor stays null when nothing precedes the target or the parent is empty; the insertion
    // then happens at the very start of the parent.
    if (place.Before)
        anchor = place.Before.previous_sibling();
    else if (place.After)
        anchor = place.After;
    else
        anchor = parent.last_child();
    if (!place.Space.isEmpty()) {
        pugi::xml_node space = anchor ? parent.insert_child_after(pugi::node_pcdata, anchor)
                                      : parent.prepend_child(pugi::node_pcdata);
        space.set_value(place.Space.toUtf8().constData());
        anchor = space;
    }
    // The callback must cope with a null anchor, which it gets when there was no space to insert
    // either.
    pugi::xml_node element = insertAfter(anchor);
    if (!place.Closing.isEmpty())
        parent.insert_child_after(pugi::node_pcdata, element).set_value(place.Closing.toUtf8().constData());
    return element;
}

} // namespace

QList<pugi::xml_node> Children(pugi::xml_node parent)
{
    QList<pugi::xml_node> children;
    for (pugi::xml_node n = parent.first_child(); n; n = n.next_sibling()) {
        if (n.type() == pugi::node_element)
            children.append(n);
    }
    return children;
}

pugi::xml_node ChildAt(pugi::xml_node parent, int index)
{
    int i = 0;
    for (pugi::xml_node n = parent.first_child(); n; n = n.next_sibling()) {
        // The type test comes first, so the counter advances only for elements; a negative index
        // never matches.
        if (n.type() == pugi::node_element && i++ == index)
            return n;
    }
    return {};
}

int IndexOf(pugi::xml_node element)
{
    int i = 0;
    for (pugi::xml_node n = element.previous_sibling(); n; n = n.previous_sibling()) {
        if (n.type() == pugi::node_element)
            ++i;
    }
    return i;
}

int Depth(pugi::xml_node element)
{
    // Starting at -1 makes the document element 0 and its child 1. The document node above is no
    // element and ends the climb.
    int depth = -1;
    for (pugi::xml_node n = element; n && n.type() == pugi::node_element; n = n.parent())
        ++depth;
    return depth;
}

pugi::xml_node Append(pugi::xml_node parent, const QString& name)
{
    const QByteArray utf8 = name.toUtf8();
    return Put(parent, PlaceFor(parent, -1), [&](pugi::xml_node anchor) {
        return anchor ? parent.insert_child_after(utf8.constData(), anchor) : parent.prepend_child(utf8.constData());
    });
}

pugi::xml_node AppendDefined(pugi::xml_node parent, pugi::xml_node definition, pugi::xml_node root,
                             const QString& documentKind)
{
    // The defaults must be set before the renaming, which does nothing while the element has no
    // 名称.
    const pugi::xml_node added = Append(parent, XmlText::Name(definition));
    for (pugi::xml_node def = definition.first_child(); def; def = def.next_sibling()) {
        if (def.type() == pugi::node_element)
            XmlText::SetAttribute(added, XmlText::Name(def), QString::fromUtf8(def.text().get()));
    }
    MakeUniqueName(added, root, documentKind);
    return added;
}

pugi::xml_node Copy(pugi::xml_node source, pugi::xml_node parent, int index, bool rename, const QString& documentKind)
{
    pugi::xml_node copy = Put(parent, PlaceFor(parent, index), [&](pugi::xml_node anchor) {
        return anchor ? parent.insert_copy_after(source, anchor) : parent.prepend_copy(source);
    });
    if (rename) {
        // The search starts from the topmost element, so names are compared throughout the
        // document and not just among the new siblings.
        pugi::xml_node root = copy;
        while (root.parent() && root.parent().type() == pugi::node_element)
            root = root.parent();
        MakeUniqueName(copy, root, documentKind);
        // Then every copied element below it, in document order.
        struct TRenamer : pugi::xml_tree_walker {
            pugi::xml_node Root;
            QString Kind;
            bool for_each(pugi::xml_node& node) override
            {
                if (node.type() == pugi::node_element)
                    MakeUniqueName(node, Root, Kind);
                return true;
            }
        } renamer;
        renamer.Root = root;
        renamer.Kind = documentKind;
        // The traversal visits only the descendants, which is why the copy itself was renamed
        // above. Each renaming sees the earlier ones, so equal names within the copy are told
        // apart as well.
        copy.traverse(renamer);
    }
    return copy;
}

void Move(pugi::xml_node element, int index)
{
    pugi::xml_node parent = element.parent();
    // The target is looked up before anything moves, so a move toward the end lands one lower:
    // with A, B, C, moving A to 2 gives B, A, C.
    const pugi::xml_node target = index < 0 ? pugi::xml_node() : ChildAt(parent, index);
    if (target == element)
        return;
    const pugi::xml_node space = LeadingSpace(element);
    if (target) {
        const pugi::xml_node before = LeadingSpace(target) ? LeadingSpace(target) : target;
        // The element's own blank text travels ahead of it, so no empty line stays behind.
        if (space)
            parent.insert_move_before(space, before);
        parent.insert_move_before(element, before);
        return;
    }
    const pugi::xml_node last = LastElement(parent);
    if (last == element)
        return;
    // The element lands after the last one but before the blank text that precedes the parent's
    // end tag.
    pugi::xml_node anchor = last;
    if (space)
        anchor = parent.insert_move_after(space, anchor);
    parent.insert_move_after(element, anchor);
}

void Remove(pugi::xml_node element)
{
    pugi::xml_node parent = element.parent();
    // Taking the space along avoids an empty line where the element stood. Handles to the element
    // and its subtree are invalid afterwards.
    if (const pugi::xml_node space = LeadingSpace(element))
        parent.remove_child(space);
    parent.remove_child(element);
    if (!LastElement(parent)) {
        // No element left: the layout space that held them goes too.
        for (pugi::xml_node n = parent.first_child(); n;) {
            // Removing n destroys it, so its successor is fetched first. Comments and text that is
            // not blank remain.
            const pugi::xml_node next = n.next_sibling();
            if (IsSpace(n))
                parent.remove_child(n);
            n = next;
        }
    }
}

void ClearChildren(pugi::xml_node element)
{
    // Text and comments go as well as elements; the attributes stay.
    while (element.first_child())
        element.remove_child(element.first_child());
}

} // namespace DesignerElements
