/*
 * Opens files, addresses and help pages through the desktop, and writes extracted files to disk.
 * ShellOpen sorts its input into a program with parameters, an address or a local file; the last
 * two go through OpenWithDesktop, a local file only if IsRunnableFile says no. ShowHelpTopic takes
 * the same way and falls back on the program's own window. An opener that was set replaces the
 * desktop for all of these, but not for programs started with parameters.
 */
#include "desktop/common/ui/ShellOpen.h"
#include "platform/base/Exception.h"
#include "core/common/UserUtil.h"
#include "desktop/common/ui/HelpWindow.h"

#include <QDir>

#include <QDesktopServices>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

namespace {

TDesktopOpener& Opener()
{
    static TDesktopOpener opener;
    return opener;
}

} // namespace

void SetDesktopOpener(TDesktopOpener opener)
{
    Opener() = std::move(opener);
}

namespace {

// Whether the desktop names a program for the file's type. Where the desktop
// cannot be asked, the open service is left to decide.
bool DesktopHasProgramFor(const QString& path)
{
    const QString query = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (query.isEmpty())
        return true;
    QProcess process;
    process.start(query, {QStringLiteral("query"), QStringLiteral("default"), QMimeDatabase().mimeTypeForFile(path).name()});
    // The caller is blocked for at most three seconds. A query that does not start or finish in
    // that time counts as yes, so a slow desktop does not keep files from opening.
    if (!process.waitForFinished(3000))
        return true;
    // xdg-mime prints the default launcher of the type, and nothing when there is none.
    return !process.readAllStandardOutput().trimmed().isEmpty();
}

} // namespace

bool OpenWithDesktop(const QUrl& url)
{
    // A set opener decides alone; the check for a program is skipped too.
    if (Opener())
        return Opener()(url);
    if (url.isLocalFile() && !DesktopHasProgramFor(url.toLocalFile()))
        return false;
    return QDesktopServices::openUrl(url);
}

bool IsRunnableFile(const QString& path)
{
    const QFileInfo info(path);
    // Folders usually carry the execute bit as well, so only files count here.
    if (info.isExecutable() && info.isFile())
        return true;
    // The suffix is compared in lower case, so "a.SH" is caught even without the execute bit.
    const QString suffix = info.suffix().toLower();
    static const QStringList runnableSuffixes = {
        QStringLiteral("desktop"), QStringLiteral("sh"), QStringLiteral("bash"),
        QStringLiteral("run"), QStringLiteral("bin"), QStringLiteral("appimage"),
        QStringLiteral("exe"), QStringLiteral("com"), QStringLiteral("bat"),
        QStringLiteral("cmd"), QStringLiteral("msi"), QStringLiteral("jar"),
        QStringLiteral("py"), QStringLiteral("pl"), QStringLiteral("ps1")};
    if (runnableSuffixes.contains(suffix))
        return true;
    static const QStringList runnableTypes = {
        QStringLiteral("application/x-executable"), QStringLiteral("application/x-sharedlib"),
        QStringLiteral("application/x-pie-executable"), QStringLiteral("application/x-shellscript"),
        QStringLiteral("application/x-desktop"), QStringLiteral("application/x-ms-dos-executable"),
        QStringLiteral("application/x-msdownload"), QStringLiteral("application/x-executable-script"),
        QStringLiteral("application/x-java-archive"), QStringLiteral("text/x-python"),
        QStringLiteral("application/x-perl")};
    const QMimeType type = QMimeDatabase().mimeTypeForFile(info);
    for (const QString& t : runnableTypes) {
        // inherits is true for the listed type itself and for types derived from it.
        if (type.inherits(t))
            return true;
    }
    return false;
}

void ShellOpen(const QString& file, const QString& parameters)
{
    if (!parameters.isEmpty()) {
        // The parameters are split as on a command line, with quoted parts kept together, and go
        // to the program without a shell.
        if (!QProcess::startDetached(file, QProcess::splitCommand(parameters)))
            throw Exception(QStringLiteral("不能启动 [%1].").arg(file));
        return;
    }
    const QUrl url(file);
    // A scheme of one letter is taken for a drive: "C:/a.txt" has the scheme "c" and stays a path,
    // while "http" has four letters and makes an address.
    const bool isAddress = url.scheme().size() > 1 && url.scheme() != QLatin1String("file");
    if (isAddress) {
        OpenWithDesktop(url);
        return;
    }
    const QString path = url.scheme() == QLatin1String("file") ? url.toLocalFile() : file;
    if (IsRunnableFile(path))
        throw Exception(QStringLiteral("[%1] 是可以运行的程序或脚本,为安全起见不能直接打开.").arg(QFileInfo(path).fileName()));
    OpenWithDesktop(QUrl::fromLocalFile(path));
}

void ShowHelpTopic(const QString& topic)
{
    // A window without a page of its own shows the index of all commands and windows.
    QString page = HelpTopicFile(topic);
    if (!QFileInfo::exists(page))
        page = HelpTopicFile(QStringLiteral("index"));
    // Reached with the index page missing too; the message names the page asked for first.
    if (!QFileInfo::exists(page))
        throw Exception(QStringLiteral("没有找到帮助文件 [%1].").arg(QDir::toNativeSeparators(HelpTopicFile(topic))));
    // Without a browser on the desktop the program shows the page itself.
    if (!OpenWithDesktop(QUrl::fromLocalFile(page)))
        ShowHelpWindow(page);
}

void SaveExtractedFile(const QString& path, const QByteArray& content)
{
    // QSaveFile writes to a temporary file and replaces the target at commit, so a failed or short
    // write leaves an older file untouched.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(content) != content.size() || !out.commit())
        throw Exception(QStringLiteral("不能写入文件 [%1].").arg(path));
    // This sets the permissions as a whole, which also drops access for group and others.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}
