/*
 * Turns a repository document into a local .xlsx file. LocalWorkbookCopy loads the content and
 * either writes it out as it is or sends it through ConvertOldWorkbook, which runs an external
 * program in a folder of its own. Both ways take the target path from NewWorkbookFile, and
 * failures are thrown as exceptions.
 */
#include "desktop/query/spreadsheet/WorkbookCopy.h"
#include "core/common/db/DocumentStore.h"
#include "core/common/db/TempFiles.h"
#include "platform/base/Exception.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <optional>

namespace {

// Unset means search for a program at each call; set but empty means there is none, and no search
// is made.
std::optional<QString> converterProgram;

QString Converter()
{
    if (converterProgram)
        return *converterProgram;
    for (const char* name : {"soffice", "libreoffice"}) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!found.isEmpty())
            return found;
    }
    return QString();
}

void WriteContent(const QString& path, const QByteArray& content)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size() || !file.flush())
        throw Exception(QStringLiteral("不能写入文件 [%1].").arg(path));
}

// "A\B.v2.xls" gives "B.v2" and then "B_v2". A dot in first place is not taken as the start of an
// extension, so ".xls" becomes "_xls" and not an empty name.
QString BaseName(const QString& repositoryPath)
{
    QString name = repositoryPath.mid(repositoryPath.lastIndexOf(QLatin1Char('\\')) + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot > 0)
        name.truncate(dot);
    // The name becomes a file name: nothing in it may lead out of the folder.
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    name.replace(QLatin1Char('.'), QLatin1Char('_'));
    return name.isEmpty() ? QStringLiteral("QM") : name;
}

QString ConvertOldWorkbook(const QString& repositoryPath, const QString& name, const QByteArray& content)
{
    const QString program = Converter();
    if (program.isEmpty())
        throw Exception(QStringLiteral("[%1] 是旧格式 (.XLS) 的 Excel 文件, 本机没有能转换它的电子表格程序. 请把它另存为 .xlsx 工作簿.")
                            .arg(repositoryPath));
    QTemporaryDir folder(GetTempDir() + QStringLiteral("QMXLS.XXXXXX"));
    if (!folder.isValid())
        throw Exception(QStringLiteral("不能创建临时文件夹 [%1].").arg(folder.path()));
    // The fixed input name makes the result book.xlsx, whatever the document is called.
    const QString input = folder.filePath(QStringLiteral("book.xls"));
    WriteContent(input, content);
    QProcess convert;
    convert.start(program, {QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("xlsx"),
                            QStringLiteral("--outdir"), folder.path(), input});
    // False covers a program that did not start as well as one still running after two minutes.
    // The exit code is not looked at: success means that book.xlsx can be opened.
    const bool finished = convert.waitForFinished(120000);
    if (!finished)
        convert.kill();
    QFile output(folder.filePath(QStringLiteral("book.xlsx")));
    if (!finished || !output.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("不能转换旧格式的 Excel 文件 [%1].").arg(repositoryPath));
    // The result must be copied out, since the temporary folder is deleted with its contents on
    // return.
    const QString copy = NewWorkbookFile(name);
    WriteContent(copy, output.readAll());
    return copy;
}

} // namespace

void SetWorkbookConverter(const QString& program)
{
    converterProgram = program;
}

QString NewWorkbookFile(const QString& name)
{
    return MakeUniqueFileName(GetTempDir() + BaseName(name) + QStringLiteral(".xlsx"), false);
}

QString LocalWorkbookCopy(const QString& repositoryPath, const QString& name)
{
    QByteArray content;
    LoadDocumentStream(content, repositoryPath);
    // The content decides, not the name: many stored ".XLS" documents are .xlsx workbooks.
    if (content.startsWith(QByteArrayLiteral("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")))
        return ConvertOldWorkbook(repositoryPath, name, content);
    const QString copy = NewWorkbookFile(name);
    WriteContent(copy, content);
    return copy;
}
