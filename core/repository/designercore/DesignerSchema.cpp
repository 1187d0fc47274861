/*
 * Holds the parsed schema of a document kind and answers which elements and attributes it defines.
 * Load or LoadLines must come first; before that the lookups find nothing. Elements are found by a
 * linear search through the root's children in which the first fitting definition wins, so the
 * order in the schema matters. ApplyAttributeSchema turns the editing keys of one attribute into
 * the style, pick list and flags of a row, where a later key may override an earlier one. The
 * nodes handed out point into the schema's own document and must not outlive it.
 */
#include "core/repository/designercore/DesignerSchema.h"
#include "core/repository/designercore/DesignerElements.h"
#include "core/repository/designercore/DesignerFiles.h"
#include "core/repository/designercore/XmlText.h"
#include "platform/base/Exception.h"

#include <QFile>

void TDesignerSchema::Load(const QString& kind)
{
    const QString file = DesignerFiles::SchemaFile(kind);
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("不能读取文件 [%1]: %2").arg(file, f.errorString()));
    try {
        // A parse error is raised again with the file's path in front, so that the message tells
        // which schema is broken.
        XmlText::ParseBytes(FDocument, f.readAll());
    } catch (const Exception& e) {
        throw Exception(QStringLiteral("[%1] %2").arg(file, e.Message()));
    }
}

void TDesignerSchema::LoadLines(const QStringList& lines)
{
    XmlText::Parse(FDocument, lines);
}

pugi::xml_node TDesignerSchema::ElementDefinition(const QString& parentName, const QString& elementName) const
{
    const QByteArray element = elementName.toUtf8();
    const QByteArray parent = parentName.toUtf8();
    for (pugi::xml_node def = FDocument.document_element().first_child(); def; def = def.next_sibling()) {
        if (def.type() != pugi::node_element || element != def.name())
            continue;
        // A definition without Parent fits under any element. Placed before one of the same name
        // that has a Parent, it hides that one.
        const pugi::xml_attribute p = def.attribute("Parent");
        if (p && parent != p.value())
            continue;
        return def;
    }
    return {};
}

pugi::xml_node TDesignerSchema::AttributeDefinition(const QString& parentName, const QString& elementName,
                                                    const QString& attributeName) const
{
    // The first fitting definition decides; its attribute may be missing.
    const pugi::xml_node def = ElementDefinition(parentName, elementName);
    return def ? def.child(attributeName.toUtf8().constData()) : pugi::xml_node();
}

QList<TDesignerSchema::TAttributeDefinition> TDesignerSchema::AttributeDefinitions(const QString& parentName,
                                                                                   const QString& elementName) const
{
    QList<TAttributeDefinition> list;
    const pugi::xml_node def = ElementDefinition(parentName, elementName);
    // When no definition was found, the null node has no children and the list stays empty.
    for (pugi::xml_node a = def.first_child(); a; a = a.next_sibling()) {
        if (a.type() == pugi::node_element)
            list.append({XmlText::Name(a), QString::fromUtf8(a.text().get()), a});
    }
    return list;
}

int TDesignerSchema::ImageIndex(const QString& elementName) const
{
    const QByteArray element = elementName.toUtf8();
    for (pugi::xml_node def = FDocument.document_element().first_child(); def; def = def.next_sibling()) {
        if (def.type() != pugi::node_element || element != def.name())
            continue;
        // Parent plays no part here: the first definition of that name decides, and if its
        // ImageIndex is missing or no number the default is returned without trying later ones.
        const pugi::xml_attribute index = def.attribute("ImageIndex");
        bool ok = false;
        const int value = QString::fromUtf8(index.value()).toInt(&ok);
        return index && ok ? value : DefaultImageIndex;
    }
    return DefaultImageIndex;
}

QList<TDesignerSchema::TCandidate> TDesignerSchema::InsertCandidates(int depth, const QString& parentName) const
{
    QList<TCandidate> candidates;
    const QByteArray parent = parentName.toUtf8();
    for (pugi::xml_node def = FDocument.document_element().first_child(); def; def = def.next_sibling()) {
        if (def.type() != pugi::node_element)
            continue;
        const pugi::xml_attribute level = def.attribute("Level");
        bool ok = false;
        // A text that is no number converts to 0 and would pass for depth 0; the test of ok
        // rejects it.
        if (!level || QString::fromUtf8(level.value()).toInt(&ok) != depth || !ok)
            continue;
        const pugi::xml_attribute p = def.attribute("Parent");
        if (p && parent != p.value())
            continue;
        const QString name = XmlText::Name(def);
        // The picture is looked up by name alone, so definitions of one name under different
        // parents show the same picture.
        candidates.append({name, ImageIndex(name), def});
    }
    return candidates;
}

void TDesignerSchema::ApplyAttributeSchema(const QString& parentName, const QString& elementName, TAttributeRow& row,
                                           pugi::xml_node documentElement, const QStringList& databaseNames) const
{
    // An attribute the schema does not define leaves the row exactly as the caller passed it.
    const pugi::xml_node def = AttributeDefinition(parentName, elementName, row.Key);
    if (!def)
        return;
    const auto present = [&](const char* key) { return bool(def.attribute(key)); };
    const auto text = [&](const char* key) { return QString::fromUtf8(def.attribute(key).value()); };
    const auto one = [&](const char* key) { return present(key) && text(key) == QStringLiteral("1"); };
    const auto split = [&](const char* key) { return text(key).split(QLatin1Char(',')); };

    if (one("Boolean")) {
        row.Style = TEditStyle::PickList;
        row.PickList = {{QStringLiteral("是"), 1}, {QStringLiteral("否"), 0}};
        // The flags are assigned here, while the later keys add to theirs, so this step has to
        // stay ahead of them. A Boolean row remains required even with Required="0".
        row.Flags = RowRequired | RowListOnly;
    }
    // Leaving Required out makes the attribute required; only the exact text "0" lifts the rule.
    if (!present("Required") || text("Required") != QStringLiteral("0"))
        row.Flags |= RowRequired;
    if (one("Integer"))
        row.Flags |= RowInteger;
    if (one("ParaSource")) {
        QStringList names;
        CollectTreeNames(documentElement, names);
        for (const QString& name : names)
            row.PickList.append({name, 0});
        // Without a tree name there is nothing to drop down, yet the flag below is still set: as
        // long as the list is empty, validation refuses any non-empty value.
        if (!row.PickList.isEmpty())
            row.Style = TEditStyle::PickList;
        row.Flags |= RowHasList;
    }
    if (present("PickList")) {
        row.Style = TEditStyle::PickList;
        // Emptying the list keeps items of an earlier key from mixing with these.
        row.PickList.clear();
        for (const QString& item : split("PickList"))
            row.PickList.append({item, 0});
        row.Flags |= RowHasList;
    }
    if (present("DBNames")) {
        row.Style = TEditStyle::PickList;
        row.PickList.clear();
        for (const QString& name : databaseNames)
            row.PickList.append({name, 0});
        row.Flags |= RowDatabaseNames;
    }
    if (present("SwapPickList")) {
        row.Style = TEditStyle::PickList;
        row.PickList.clear();
        const QStringList items = split("SwapPickList");
        // An item without a bar takes its position as code, and items with a bar count too:
        // "A,B|7,C" gives A=0, B=7, C=2.
        for (int j = 0; j < items.size(); ++j) {
            const qsizetype bar = items[j].indexOf(QLatin1Char('|'));
            if (bar < 0) {
                row.PickList.append({items[j], j});
                continue;
            }
            bool ok = false;
            const int code = items[j].mid(bar + 1).toInt(&ok);
            // A code that is no integer would otherwise become 0 and could be confused with the
            // code of another item.
            if (!ok)
                throw Exception(QStringLiteral("'%1' 不是有效的整数值.").arg(items[j].mid(bar + 1)));
            row.PickList.append({items[j].left(bar), code});
        }
        row.Flags |= RowRequired | RowListOnly;
    }
    const struct {
        const char* Key;
        TAttributeRowFlag Flag;
    } buttons[] = {{"Express", RowExpression},   {"DBFile", RowRepositoryFile}, {"DBFolder", RowRepositoryFolder},
                   {"DateTime", RowDateTime},     {"Color", RowColor},           {"Params", RowTaskParams}};
    // The presence of a key is enough, whatever its value. Flags add up when several keys are
    // given, and a pick list built above stays in the row for validation although the button
    // replaces its editing style.
    for (const auto& button : buttons) {
        if (present(button.Key)) {
            row.Style = TEditStyle::Ellipsis;
            row.Flags |= button.Flag;
        }
    }
}
