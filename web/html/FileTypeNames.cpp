/*
 * Judges a stored file by what follows the last dot of its name and gives the icon file and the
 * type name a page shows for it. Both public functions cut the extension with ExtensionOf and look
 * it up through KnownType in one shared table. They differ in their answer to an unknown
 * extension: the icon falls back to one default picture, the type name is built from the extension
 * itself.
 */
#include "web/html/FileTypeNames.h"

#include <QList>

namespace {

struct TFileType {
    QLatin1StringView Extension;
    // Made once: a page of thousands of files shares them instead of decoding each.
    QString Icon;
    QString TypeName;
};

const QList<TFileType>& FileTypes()
{
    // Built on the first call and never changed afterwards, so the pointers KnownType returns into
    // it stay valid.
    static const QList<TFileType> types = {
        {QLatin1StringView(".QRY"), QStringLiteral("query.gif"), QStringLiteral("查询文件")},
        {QLatin1StringView(".FRM"), QStringLiteral("form.gif"), QStringLiteral("窗体文件")},
        {QLatin1StringView(".CHT"), QStringLiteral("chart.gif"), QStringLiteral("图表文件")},
        {QLatin1StringView(".XLS"), QStringLiteral("excel.gif"), QStringLiteral("Excel 工作表")},
        {QLatin1StringView(".TXT"), QStringLiteral("text.gif"), QStringLiteral("文本文档")},
        {QLatin1StringView(".DBD"), QStringLiteral("data.gif"), QStringLiteral("数据文件")},
        {QLatin1StringView(".DB"), QStringLiteral("data.gif"), QStringLiteral("数据表")},
        {QLatin1StringView(".DOC"), QStringLiteral("word.gif"), QStringLiteral("文档文件")},
        {QLatin1StringView(".RAR"), QStringLiteral("rar.gif"), QStringLiteral("压缩文件")},
        {QLatin1StringView(".ZIP"), QStringLiteral("rar.gif"), QStringLiteral("压缩文件")},
        {QLatin1StringView(".HTM"), QStringLiteral("html.gif"), QStringLiteral("HTML 文档")},
        {QLatin1StringView(".HTML"), QStringLiteral("html.gif"), QStringLiteral("HTML 文档")},
    };
    return types;
}

QStringView ExtensionOf(const QString& fileName)
{
    // The result is a view into fileName, which must outlive it. "a.tar.gz" gives ".gz"; a name
    // without a dot gives a null view, which matches no entry.
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return dot < 0 ? QStringView() : QStringView(fileName).mid(dot);
}

const TFileType* KnownType(QStringView extension)
{
    for (const TFileType& type : FileTypes())
        if (extension.size() == type.Extension.size() && extension.compare(type.Extension, Qt::CaseInsensitive) == 0)
            return &type;
    return nullptr;
}

} // namespace

QString IconFileForExtension(const QString& fileName)
{
    static const QString unknown = QStringLiteral("default.gif");
    const TFileType* type = KnownType(ExtensionOf(fileName));
    return type ? type->Icon : unknown;
}

QString TypeNameForExtension(const QString& fileName)
{
    const QStringView extension = ExtensionOf(fileName);
    if (extension.isNull())
        return QStringLiteral("文件");
    if (const TFileType* type = KnownType(extension))
        return type->TypeName;
    // The dot is dropped and the rest put in capitals: "plan.dwg" gives "DWG 文件".
    return extension.mid(1).toString().toUpper() + QStringLiteral(" 文件");
}
