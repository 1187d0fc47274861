/*
 * Turns the bytes of a task document into a TScheduledTaskEntry. The content is first brought to
 * UTF-8, then parsed, and the attributes of the root element are copied as text through one lambda
 * that also reports each read to NoteDocumentRead. The values are checked once all attributes are
 * in, and the first failure raises an Exception. The row's keys and last run are not taken from
 * the document; the caller fills them in.
 */
#include "core/shell/tasktimer/TaskDocument.h"
#include "core/common/DocumentReadLog.h"
#include "platform/base/Exception.h"
#include "platform/base/Gbk.h"

#include <pugixml.hpp>

namespace {

// A document that declares a Chinese code page is decoded first; ours are UTF-8.
QByteArray AsUtf8(const QByteArray& content)
{
    const QByteArray head = content.left(200).toLower();
    const bool declaresGbk = head.startsWith("<?xml")
        && (head.contains("gbk") || head.contains("gb2312") || head.contains("gb18030"));
    // Bytes that are not valid UTF-8 are taken as GBK even without a declaration.
    if (declaresGbk || !IsValidUtf8(content))
        return GbkToUnicode(content).toUtf8();
    return content;
}

} // namespace

TScheduledTaskEntry ReadTaskDocument(const QByteArray& content, const QString& documentName)
{
    const QByteArray utf8 = AsUtf8(content);
    pugi::xml_document doc;
    // The encoding is fixed because converted text still carries a declaration that names the old
    // code page.
    const pugi::xml_parse_result parsed = doc.load_buffer(utf8.constData(), size_t(utf8.size()),
                                                          pugi::parse_default, pugi::encoding_utf8);
    if (!parsed)
        throw Exception(QStringLiteral("计划任务 [%1] 不是有效的XML文档: %2.")
                            .arg(documentName, QString::fromUtf8(parsed.description())));
    const pugi::xml_node root = doc.document_element();
    if (!root)
        throw Exception(QStringLiteral("计划任务 [%1] 是空文档.").arg(documentName));

    const auto attribute = [&](const char* name, bool required, TReadRule rule = TReadRule::Text) {
        NoteDocumentRead([&] {
            TDocumentRead read;
            read.Node = root.internal_object();
            read.Element = QString::fromUtf8(root.name());
            read.Attribute = QString::fromUtf8(name);
            read.Rule = rule;
            read.Required = required;
            read.EmptyAllowed = !required;
            read.WhenMissing = required ? std::nullopt : std::optional<QString>(QString());
            return read;
        });
        const pugi::xml_attribute a = root.attribute(name);
        // Only absence counts here: a required attribute that is present but empty passes this
        // point. An absent optional one reads as an empty string.
        if (!a && required)
            throw Exception(QStringLiteral("计划任务 [%1] 缺少属性 [%2].").arg(documentName, QString::fromUtf8(name)));
        return QString::fromUtf8(a.value());
    };
    TScheduledTaskEntry e;
    e.LastRun = QDateTime();
    e.FileName = attribute("文件名", true);
    e.OutputFolder = attribute("输出目录", true);
    e.DatePattern = attribute("输出文件名日期格式", false);
    e.FirstRun = attribute("首次执行时间", true);
    e.Period = attribute("周期", true, TReadRule::Integer);
    e.Unit = attribute("周期单位", true, TReadRule::Integer);
    e.Params = attribute("参数", false);

    if (e.FileName.trimmed().isEmpty())
        throw Exception(QStringLiteral("计划任务 [%1] 的属性 [文件名] 为空.").arg(documentName));
    bool ok = false;
    // Trimming serves the check alone; the entry keeps the text as written. " 3 " passes, while
    // "0", "1.5" and an empty text do not.
    const int period = e.Period.trimmed().toInt(&ok);
    if (!ok || period < 1)
        throw Exception(QStringLiteral("计划任务 [%1] 的周期 [%2] 无效, 必须是大于 0 的整数.").arg(documentName, e.Period));
    const int unit = e.Unit.trimmed().toInt(&ok);
    if (!ok || unit < 0 || unit > 6)
        throw Exception(QStringLiteral("计划任务 [%1] 的周期单位 [%2] 无效, 必须是 0 到 6 之间的整数.").arg(documentName, e.Unit));
    if (!TaskTextToDateTime(e.FirstRun))
        throw Exception(QStringLiteral("计划任务 [%1] 的首次执行时间 [%2] 无效, 应写成 yyyy-MM-dd hh:mm:ss.")
                            .arg(documentName, e.FirstRun));
    return e;
}
