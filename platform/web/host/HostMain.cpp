// qmweb-host PUBLISH_DIR [--listen ADDR:PORT]
//
// Serves the publishing folder the web release wrote: its public files, and the
// pages of the extension under "/qmweb/". The extension is the shared object
// "qmweb.so" in the folder's "qmweb" subfolder, which also holds the extension's own
// files and is never served. Listens on 127.0.0.1:8080 unless told otherwise; with
// port 0 it takes a free port. Prints the address it serves on, runs until SIGINT or
// SIGTERM, and exits non-zero with the reason when it cannot start.
#include "platform/web/host/ExtensionLibrary.h"
#include "platform/web/host/HttpHost.h"
#include "platform/web/host/ListenAddress.h"
#include "platform/web/host/StaticFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include <malloc.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <pthread.h>
#include <thread>

namespace {

int Fail(const QString& message)
{
    std::fprintf(stderr, "qmweb-host: %s\n", message.toUtf8().constData());
    return 1;
}

struct TArguments {
    QString PublishFolder;
    std::string Listen = DefaultListenAddress;
};

bool ReadArguments(int argc, char** argv, TArguments& arguments)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--listen") == 0 && i + 1 < argc)
            arguments.Listen = argv[++i];
        else if (argv[i][0] != '-' && arguments.PublishFolder.isEmpty())
            arguments.PublishFolder = QString::fromLocal8Bit(argv[i]);
        else
            return false;
    }
    return !arguments.PublishFolder.isEmpty();
}

// Each worker thread allocates from its own malloc arena. By default an arena
// hands back to the system whatever lies free at its top after a page, and a large
// text (a page of a megabyte and more) gets a mapping of its own that goes when it
// is freed: so every page faulted its memory in afresh, which cost more than
// building the page. Here an arena keeps what a page needed for the next page on
// the same thread (the host then holds about one page's memory per busy worker);
// only a block past 32 MB is mapped apart, and a free top past 64 MB still goes back.
void KeepWorkerMemory()
{
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
}

} // namespace

int main(int argc, char** argv)
{
    KeepWorkerMemory();
    TArguments arguments;
    if (!ReadArguments(argc, argv, arguments))
        return Fail(QStringLiteral("用法: qmweb-host PUBLISH_DIR [--listen ADDR:PORT]"));
    const auto listen = ParseListenAddress(arguments.Listen);
    if (!listen)
        return Fail(QStringLiteral("监听地址 [%1] 不正确,应为 地址:端口.").arg(QString::fromStdString(arguments.Listen)));
    const QString publish = QFileInfo(arguments.PublishFolder).absoluteFilePath();
    if (!QFileInfo(publish).isDir())
        return Fail(QStringLiteral("发布文件夹 [%1] 不存在.").arg(publish));

    // A peer that goes away mid-answer must not end the process; stop signals are
    // taken by one thread of ours, so every thread made from here on blocks them.
    std::signal(SIGPIPE, SIG_IGN);
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    // Pictures drawn on worker threads need the fonts of a GUI application; there is
    // no screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);

    const QString extensionEntry = TStaticFiles::FindEntry(publish, QStringLiteral("qmweb"));
    const QString extensionFolder = publish + u'/' + (extensionEntry.isEmpty() ? QStringLiteral("qmweb") : extensionEntry);
    const QString extensionFile = extensionFolder + u'/' + QLatin1String(ExtensionFileName);
    TExtensionLibrary extension;
    std::string why;
    if (!QFileInfo(extensionFile).isFile())
        return Fail(QStringLiteral("Web扩展 [%1] 不存在.").arg(extensionFile));
    if (!extension.Load(extensionFile.toStdString(), &why))
        return Fail(QStringLiteral("Web扩展 [%1] 不能载入: %2").arg(extensionFile, QString::fromStdString(why)));
    TExtensionVersion version{};
    if (!extension.GetExtensionVersion(&version))
        return Fail(QStringLiteral("Web扩展 [%1] 不能启动: %2").arg(extensionFile, QString::fromUtf8(version.Error)));

    int port = -1;
    {
        THttpHost host(publish, extensionFolder, extension, version);
        port = host.Bind(listen->Host, listen->Port);
        if (port < 0) {
            extension.TerminateExtension(0);
            return Fail(QStringLiteral("不能在 [%1] 上监听: 地址无效,或端口已被占用.").arg(QString::fromStdString(arguments.Listen)));
        }
        const std::string shown = listen->Host.find(':') != std::string::npos ? '[' + listen->Host + ']' : listen->Host;
        std::printf("qmweb-host: %s 正在 http://%s:%d/ 上服务 [%s]\n", version.Description, shown.c_str(), port,
                    publish.toUtf8().constData());
        std::fflush(stdout);

        std::thread stopper([&] {
            int signal = 0;
            sigwait(&stopSignals, &signal);
            host.Stop();
        });
        const bool served = host.Listen();
        if (!served) {
            // Listen ended without a stop signal: wake the stopper so it can be joined.
            pthread_kill(stopper.native_handle(), SIGTERM);
        }
        stopper.join();
    }
    // The host is gone with its workers (and their thread-local modules): now the
    // extension may let go of what it shares.
    extension.TerminateExtension(0);
    return 0;
}
