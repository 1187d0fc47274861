// The three exports of a web extension. Compiled into each extension's own library
// (not taken from an archive, which would leave them out), where a version script
// hides every other symbol.
#include "platform/web/ExtensionInterface.h"
#include "platform/web/WebApplication.h"
#include "platform/web/WebApplicationSetup.h"
#include "platform/web/WebLog.h"
#include "platform/web/WebMessages.h"
#include "platform/base/Exception.h"

#include <QFileInfo>
#include <cstring>
#include <dlfcn.h>
#include <memory>

namespace {

std::unique_ptr<TWebApplication> runningApplication;

// The folder of this library, wherever the host loaded it from.
QString ExtensionFolderOfLibrary()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&ExtensionFolderOfLibrary), &info) == 0 || !info.dli_fname)
        throw Exception(QStringLiteral("找不到Web扩展所在的文件夹."));
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
}

void CopyText(char* target, size_t size, QString text)
{
    QByteArray bytes = text.toUtf8();
    // Cut at a whole character.
    while (size_t(bytes.size()) >= size) {
        text.chop(1);
        bytes = text.toUtf8();
    }
    std::memcpy(target, bytes.constData(), size_t(bytes.size()));
    target[bytes.size()] = '\0';
}

} // namespace

extern "C" int GetExtensionVersion(TExtensionVersion* version)
{
    std::memset(version, 0, sizeof *version);
    version->Version = QM_EXTENSION_VERSION;
    try {
        const QString folder = ExtensionFolderOfLibrary();
        auto application = std::make_unique<TWebApplication>(SetUpWebApplication(folder), folder);
        const TWebServiceSettings& settings = application->Settings();
        CopyText(version->Description, sizeof version->Description, application->Title());
        version->WorkerThreads = uint32_t(settings.WorkerThreads);
        version->MaxRequestBytes = uint64_t(settings.MaxRequestBytes());
        runningApplication = std::move(application);
        return 1;
    } catch (const std::exception& e) {
        // A start that failed is reported, never passed off as a success.
        CopyText(version->Error, sizeof version->Error, QString::fromUtf8(e.what()));
        return 0;
    }
}

extern "C" uint32_t HttpExtensionProc(TExtensionControlBlock* block)
{
    if (!runningApplication) {
        WebLog(WebMessages::NoApplication);
        return QM_STATUS_ERROR;
    }
    return runningApplication->HandleRequest(*block);
}

extern "C" int TerminateExtension(uint32_t)
{
    runningApplication.reset();
    return 1;
}
