/*
 * Walks a document against its schema and gathers the attributes that break a rule or are required
 * but absent. For each element the present attributes are checked first, then the missing ones,
 * then its child elements, so the gaps follow document order. Each attribute gets a fresh row
 * filled by ApplyAttributeSchema. A gap keeps a node handle, so it is usable only while the
 * document lives.
 */
#include "core/repository/designercore/DocumentGaps.h"
#include "core/repository/designercore/AttributeRow.h"
#include "core/repository/designercore/XmlText.h"

namespace {

QString ParentName(pugi::xml_node element)
{
    const pugi::xml_node parent = element.parent();
    // The parent of the document element is the document node, which is no element; the empty name
    // then fits definitions without a Parent or with an empty one.
    return parent.type() == pugi::node_element ? XmlText::Name(parent) : QString();
}

void CollectGaps(const TDesignerSchema& schema, pugi::xml_node element, const TValidationPlace& place,
                 const QStringList& databaseNames, QList<TDocumentGap>& gaps)
{
    const QString name = XmlText::Name(element);
    const QString parent = ParentName(element);
    // The element changes at every level, while duplicate names are sought below the same document
    // element throughout.
    const TValidationPlace here{place.DocumentKind, element, place.DocumentElement};
    for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
        TAttributeRow row;
        row.Key = QString::fromUtf8(a.name());
        row.Value = QString::fromUtf8(a.value());
        schema.ApplyAttributeSchema(parent, name, row, place.DocumentElement, databaseNames);
        // The grid shows a list row's display text: validation reads that.
        const QString shown = row.Has(RowListOnly) ? SwapValue(row.PickList, row.Value, true) : row.Value;
        // A Boolean stored as "1" arrives as "是" and passes; "2" has no display text, stays "2"
        // and breaks the list rule.
        const QString message = ValidateRow(row, shown, here);
        if (!message.isEmpty())
            gaps.append({element, row.Key, message, false});
    }
    for (const TDesignerSchema::TAttributeDefinition& def : schema.AttributeDefinitions(parent, name)) {
        if (XmlText::HasAttribute(element, def.Name))
            continue;
        // Only the flags matter here, as there is no value to check; the final true sets an absent
        // attribute apart from one with a wrong value.
        TAttributeRow row;
        row.Key = def.Name;
        schema.ApplyAttributeSchema(parent, name, row, place.DocumentElement, databaseNames);
        if (row.Has(RowRequired))
            gaps.append({element, def.Name, QStringLiteral("属性 [%1] 不能为空.").arg(def.Name), true});
    }
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element)
            CollectGaps(schema, child, place, databaseNames, gaps);
    }
}

} // namespace

QList<TDocumentGap> FindDocumentGaps(const TDesignerSchema& schema, pugi::xml_node documentElement,
                                     const QString& documentKind, const QStringList& databaseNames)
{
    QList<TDocumentGap> gaps;
    if (documentElement)
        CollectGaps(schema, documentElement, {documentKind, documentElement, documentElement}, databaseNames, gaps);
    return gaps;
}

QString DocumentGapsText(const QList<TDocumentGap>& gaps)
{
    QStringList lines;
    for (const TDocumentGap& gap : gaps)
        lines.append(XmlText::Name(gap.Element) + QLatin1Char('.') + gap.Attribute + QStringLiteral(": ") + gap.Message);
    return lines.join(QLatin1Char('\n'));
}
