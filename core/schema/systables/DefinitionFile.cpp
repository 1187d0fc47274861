/*
 * Loads an XML definition file into the caller's document and reads values out of it by child
 * position and element name. LoadDefinitionFile has to succeed first; the other functions keep no
 * state and walk the document on each call. A missing element reads as empty text, which makes a
 * flag off but an integer an error.
 */
#include "core/schema/systables/DefinitionFile.h"
#include "platform/base/Exception.h"
#include "platform/base/Gbk.h"
#include "platform/base/ProgramFolder.h"
#include <QFile>
#include <QRegularExpression>

namespace {

// The encoding the XML declaration names, in upper case; empty when none.
QByteArray DeclaredEncoding(const QByteArray& bytes)
{
    const qsizetype end = bytes.indexOf("?>");
    // The declaration counts only at the very first byte; with anything before it the file is
    // taken as declaring no encoding.
    if (!bytes.startsWith("<?xml") || end < 0)
        return {};
    static const QRegularExpression encoding(QStringLiteral("encoding\\s*=\\s*[\"']([^\"']+)[\"']"));
    const auto match = encoding.match(QString::fromLatin1(bytes.left(end)));
    return match.hasMatch() ? match.captured(1).toUpper().toLatin1() : QByteArray();
}

}  // namespace

void LoadDefinitionFile(pugi::xml_document* doc, const QString& fileName)
{
    const QString path = ProgramFile(QStringLiteral("XML/") + fileName);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("不能打开文件 [%1].").arg(path));
    QByteArray bytes = file.readAll();
    const QByteArray encoding = DeclaredEncoding(bytes);
    // Any other declared encoding, or none, leaves the bytes as they are, to be parsed as UTF-8.
    if (encoding == "GBK" || encoding == "GB2312" || encoding == "GB18030") {
        // pugixml reads UTF-8: decode, and drop the declaration that would now lie.
        const qsizetype end = bytes.indexOf("?>");
        // The search cannot fail here, because DeclaredEncoding returns a name only after finding
        // "?>"; the 2 skips those two characters.
        bytes = GbkToUnicode(bytes.mid(end + 2)).toUtf8();
    }
    // load_buffer parses a copy of its own, so the document stays valid after bytes is freed.
    const pugi::xml_parse_result result =
        doc->load_buffer(bytes.constData(), size_t(bytes.size()), pugi::parse_default, pugi::encoding_utf8);
    if (!result)
        throw Exception(QStringLiteral("文件 [%1] 不是合法的XML文档: %2 (位置 %3).")
                            .arg(path, QString::fromUtf8(result.description()))
                            .arg(qint64(result.offset)));
    if (!doc->document_element())
        throw Exception(QStringLiteral("文件 [%1] 没有根元素.").arg(path));
}

int DefinitionChildCount(const pugi::xml_document* doc)
{
    int count = 0;
    for (pugi::xml_node child = doc->document_element().first_child(); child; child = child.next_sibling())
        ++count;
    return count;
}

pugi::xml_node DefinitionChild(const pugi::xml_document* doc, int position)
{
    int k = 0;
    // The default parse options drop comments and whitespace-only text, so these do not shift
    // positions. With three children, 0 to 2 are found; 3 or a negative position falls through to
    // the exception.
    for (pugi::xml_node child = doc->document_element().first_child(); child; child = child.next_sibling(), ++k)
        if (k == position)
            return child;
    throw Exception(QStringLiteral("列表索引越界 (%1).").arg(position));
}

QString DefinitionText(pugi::xml_node node, const char* name)
{
    return QString::fromUtf8(node.child(name).text().get());
}

bool DefinitionFlag(pugi::xml_node node, const char* name)
{
    // The comparison is exact: "true" or "01" counts as off.
    return DefinitionText(node, name) == QLatin1String("1");
}

int DefinitionInteger(pugi::xml_node node, const char* name)
{
    const QString text = DefinitionText(node, name);
    bool ok = false;
    // A number outside the range of int also clears ok and raises.
    const int value = text.toInt(&ok);
    if (!ok)
        throw Exception(QStringLiteral("'%1' 不是有效的整数值.").arg(text));
    return value;
}
