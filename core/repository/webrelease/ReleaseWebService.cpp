/*
 * Checks a release request, writes the settings into the table of the program's own web folder,
 * then copies that folder out; this order makes the copied table carry the new settings. A refused
 * request or a failed table write raises, while failed copies come back as lines for
 * WebReleaseFailureText. The program's own table keeps the new settings even when copies fail.
 */
#include "core/repository/webrelease/ReleaseWebService.h"
#include "core/repository/webrelease/PublishCopy.h"
#include "core/repository/webrelease/WebConfigTable.h"
#include "core/common/Scrambler.h"
#include "core/common/settings/OptionSet.h"
#include "core/common/settings/SettingsKeyTable.h"
#include "platform/base/Exception.h"
#include "platform/base/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace {

QString WebFolder()
{
    return QDir::cleanPath(ProgramFile(QStringLiteral("Web")));
}

bool IsWritableFolder(const QString& folder)
{
    // Tries a real file instead of reading permission bits; QTemporaryFile removes it again when
    // probe goes out of scope.
    QTemporaryFile probe(folder + QStringLiteral("/.qm-probe-XXXXXX"));
    return probe.open();
}

bool LiesIn(const QString& folder, const QString& outer)
{
    // Canonical paths resolve links and "..", so a link that leads into outer counts as inside.
    // The added slash keeps siblings apart: for /a/Web, /a/Web/x lies in it and /a/Web2 does not.
    const QString inner = QFileInfo(folder).canonicalFilePath();
    const QString root = QFileInfo(outer).canonicalFilePath();
    return !root.isEmpty() && (inner == root || inner.startsWith(root + QLatin1Char('/')));
}

} // namespace

QString CheckWebRelease(const TWebReleaseRequest& request)
{
    const QString folder = request.PublishFolder.trimmed();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return QStringLiteral("发布目录不存在.");
    // A target inside the source could make the copy descend into its own output.
    if (LiesIn(folder, WebFolder()))
        return QStringLiteral("发布目录不能是程序的Web目录或其中的目录.");
    if (!IsWritableFolder(folder))
        return QStringLiteral("发布目录 [%1] 不能写入.").arg(request.PublishFolder);
    if (request.Database.isEmpty())
        return QStringLiteral("请选择要发布的数据库.");
    return QString();
}

QStringList ReleaseWeb(const TWebReleaseRequest& request)
{
    if (const QString refused = CheckWebRelease(request); !refused.isEmpty())
        throw Exception(refused);
    const QString web = WebFolder();
    TWebConfig config;
    config.Alias = request.Database;
    config.UserName = request.UserName;
    config.Password = ScrambleToStored(request.Password, ScramblerKeySetting());
    // cleanPath drops a trailing separator first, so /opt/qm and /opt/qm/ both give /opt/qm/.
    config.ProgramFolder = QDir::cleanPath(ProgramFolder()) + QLatin1Char('/');
    WriteWebConfig(web + QLatin1Char('/') + WebExtensionFolder, config);

    const QString target = QDir::cleanPath(request.PublishFolder.trimmed());
    const QStringList failures = CopyFolder(web, target);
    // The copy of the configuration holds the login too: its owner alone reads it.
    const QString copied = target + QLatin1Char('/') + WebExtensionFolder + QStringLiteral("/qmwebcfg.db");
    if (QFile::exists(copied))
        QFile::setPermissions(copied, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    // A start database that is already stored stays; this step runs even when some copies failed.
    if (OptionSet && ReadOptionString(Settings::TSK, QStringLiteral("StartDBName"), QString()).isEmpty())
        OptionSet->WriteString(Settings::TSK, QStringLiteral("StartDBName"), request.Database);
    return failures;
}

QString WebReleaseSuccessText(const QString& publishFolder)
{
    return QStringLiteral("已经成功把Web服务发布到[") + publishFolder + QStringLiteral("].服务地址[") + WebServiceAddress
        + QStringLiteral("].可以通过链接指向该地址或直接在浏览器中访问.请确保Web服务器有执行权限.");
}

QString WebReleaseFailureText(const QString& publishFolder, const QStringList& failures)
{
    return QStringLiteral("Web服务没有完整地发布到[") + publishFolder + QStringLiteral("],以下目录或文件出错:\n")
        + failures.join(QLatin1Char('\n'));
}
