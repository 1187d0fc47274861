/*
 * Locates definition files below the program folder whatever the letter case of their names on
 * disk. Each lookup ends in FindProgramFile; the schema and the palette go through RequiredFile,
 * which raises when nothing is found, while a missing template comes back as an empty path.
 */
#include "core/repository/designercore/DesignerFiles.h"
#include "platform/base/Exception.h"
#include "platform/base/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>

namespace DesignerFiles {

QString FindProgramFile(const QString& relative)
{
    // Trying the exact path first spares listing the folders and settles the choice between names
    // that differ only in case.
    const QString exact = ProgramFile(relative);
    if (QFileInfo(exact).isFile())
        return exact;
    QString folder = ProgramFolder();
    const QStringList segments = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < segments.size(); ++i) {
        const bool last = i == segments.size() - 1;
        // Each segment but the last must be a folder and the last a file, so a folder named like
        // the wanted file is no match.
        const QStringList entries =
            QDir(folder).entryList(last ? QDir::Files : QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        QString found;
        for (const QString& entry : entries) {
            if (entry.compare(segments[i], Qt::CaseInsensitive) == 0) {
                found = entry;
                break;
            }
        }
        if (found.isEmpty())
            return QString();
        folder = QDir(folder).filePath(found);
    }
    return folder;
}

namespace {

QString RequiredFile(const QString& relative)
{
    const QString file = FindProgramFile(relative);
    if (file.isEmpty())
        throw Exception(QStringLiteral("[%1] 没有找到.").arg(QDir::toNativeSeparators(ProgramFile(relative))));
    return file;
}

} // namespace

QString SchemaFile(const QString& kind)
{
    return RequiredFile(QStringLiteral("XML/") + kind + QStringLiteral(".XML"));
}

QString TemplateFile(const QString& kind)
{
    return FindProgramFile(QStringLiteral("XML/") + kind + QStringLiteral("Default.XML"));
}

QString PaletteFile()
{
    return RequiredFile(QStringLiteral("XML/Express.xml"));
}

} // namespace DesignerFiles
