/*
 * Moves a scheduled task between the root attributes of an XML document and a struct of seven
 * strings, and packs or splits its parameter text. Read and Write walk the same name list and
 * reach the members by index, so a name and its member are paired by position alone. Values pass
 * through as text: an empty or non-numeric period is neither refused nor changed here.
 */
#include "core/repository/designercore/TaskDocument.h"
#include "core/repository/designercore/XmlText.h"
#include "core/common/DocumentReadLog.h"
#include "core/common/UserUtil.h"
#include "platform/base/Exception.h"

const QStringList& TTaskDocument::AttributeNames()
{
    static const QStringList names{QStringLiteral("文件名"),     QStringLiteral("输出目录"), QStringLiteral("输出文件名日期格式"),
                                   QStringLiteral("首次执行时间"), QStringLiteral("周期"),     QStringLiteral("周期单位"),
                                   QStringLiteral("参数")};
    return names;
}

namespace {

QString* Field(TTaskDocument& task, qsizetype index)
{
    // Same order as AttributeNames(): index 4 is 周期 there and Period here. A change to one list
    // alone puts values into the wrong members without an error.
    QString* fields[] = {&task.QueryPath, &task.OutputFolder, &task.DatePattern, &task.FirstRun,
                         &task.Period,    &task.PeriodUnit,   &task.Params};
    return fields[index];
}

} // namespace

TTaskDocument TTaskDocument::Read(const QStringList& lines)
{
    pugi::xml_document doc;
    XmlText::Parse(doc, lines);
    const pugi::xml_node root = doc.document_element();
    TTaskDocument task;
    const QStringList& names = AttributeNames();
    for (qsizetype i = 0; i < names.size(); ++i) {
        NoteDocumentRead([&] {
            TDocumentRead read;
            read.Node = root.internal_object();
            read.Element = XmlText::Name(root);
            read.Attribute = names[i];
            read.Required = true;
            return read;
        });
        // Only absence raises; an attribute that is present but empty gives an empty member.
        if (!XmlText::HasAttribute(root, names[i]))
            throw Exception(QStringLiteral("计划任务缺少属性 [%1].").arg(names[i]));
        *Field(task, i) = XmlText::Attribute(root, names[i]);
    }
    return task;
}

QStringList TTaskDocument::Write(const QStringList& lines) const
{
    pugi::xml_document doc;
    XmlText::Parse(doc, lines);
    const pugi::xml_node root = doc.document_element();
    // Field hands out mutable pointers, which a const method cannot take from *this.
    TTaskDocument self = *this;
    const QStringList& names = AttributeNames();
    for (qsizetype i = 0; i < names.size(); ++i)
        XmlText::SetAttribute(root, names[i], *Field(self, i));
    return XmlText::Lines(doc);
}

namespace TaskParamsText {

QString Encode(const TStringItems& results, const QStringList& state)
{
    TStringItems stateItems;
    for (const QString& line : state)
        stateItems.append(TStringItem{line});
    // Both readers split at the first divider, so the results have to stand before it.
    return EncodeOneLineList(results) + Divider + EncodeOneLineList(stateItems);
}

QString ResultsPart(const QString& text)
{
    const qsizetype at = text.indexOf(Divider);
    return at < 0 ? QString() : text.left(at);
}

QStringList StatePart(const QString& text)
{
    const qsizetype at = text.indexOf(Divider);
    QStringList state;
    if (at < 0)
        return state;
    TStringItems items;
    DecodeOneLineList(text.mid(at + Divider.size()), items);
    for (const TStringItem& item : items)
        state.append(item.Text);
    return state;
}

} // namespace TaskParamsText
