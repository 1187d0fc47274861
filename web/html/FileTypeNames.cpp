#include "web/html/FileTypeNames.h"

#include <array>

namespace {

struct TFileType {
    const char* Extension;
    const char* Icon;
    const char* TypeName;
};

const std::array<TFileType, 12> FileTypes = {{
    {".QRY", "query.gif", "查询文件"},
    {".FRM", "form.gif", "窗体文件"},
    {".CHT", "chart.gif", "图表文件"},
    {".XLS", "excel.gif", "Excel 工作表"},
    {".TXT", "text.gif", "文本文档"},
    {".DBD", "data.gif", "数据文件"},
    {".DB", "data.gif", "数据表"},
    {".DOC", "word.gif", "文档文件"},
    {".RAR", "rar.gif", "压缩文件"},
    {".ZIP", "rar.gif", "压缩文件"},
    {".HTM", "html.gif", "HTML 文档"},
    {".HTML", "html.gif", "HTML 文档"},
}};

QString UpperExtension(const QString& fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return dot < 0 ? QString() : fileName.mid(dot).toUpper();
}

const TFileType* KnownType(const QString& extension)
{
    for (const TFileType& type : FileTypes)
        if (extension == QLatin1String(type.Extension))
            return &type;
    return nullptr;
}

} // namespace

QString IconFileForExtension(const QString& fileName)
{
    const TFileType* type = KnownType(UpperExtension(fileName));
    return type ? QString::fromLatin1(type->Icon) : QStringLiteral("default.gif");
}

QString TypeNameForExtension(const QString& fileName)
{
    const QString extension = UpperExtension(fileName);
    if (extension.isEmpty())
        return QStringLiteral("文件");
    if (const TFileType* type = KnownType(extension))
        return QString::fromUtf8(type->TypeName);
    return extension.mid(1) + QStringLiteral(" 文件");
}
