#include "web/application/WebApplicationModule.h"
#include "web/application/WebConnection.h"
#include "web/application/WebDatabaseLogin.h"
#include "web/application/WebProgramFolder.h"
#include "web/application/WebSettings.h"
#include "web/application/WebSystemTables.h"
#include "core/repository/webrelease/WebConfigTable.h"
#include "platform/chart/ChartClassRegistry.h"
#include "platform/chart/DBChart.h"
#include "platform/web/WebLog.h"
#include "platform/base/Exception.h"
#include "platform/base/Gbk.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <atomic>

namespace {

// Held for the whole of a module's creation: one creation at a time, so the work
// done once per process runs once.
QMutex startupLock;
// Set when the extension is loaded, before any request.
QString extensionFolder;
std::atomic<bool> firstCreationDone{false};
// Written once, before firstCreationDone is set, and never changed after.
QString scriptLibraryText;
QString defaultQueryPageText;

QString ReadExtensionFile(const QString& name)
{
    QFile file(extensionFolder + u'/' + name);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("不能读取文件 [%1]: %2").arg(file.fileName(), file.errorString()));
    const QByteArray bytes = file.readAll();
    // Our own files are UTF-8; one an older release left behind may be GBK.
    return IsValidUtf8(bytes) ? QString::fromUtf8(bytes) : GbkToUnicode(bytes);
}

void DoFirstCreation()
{
    for (const TSystemTableEntry& table : WebSystemTables())
        CreateSystemTable(table.Name, table.Spec, table.AddDualRow);
    // Chart documents name the chart's class in their component text; the layer
    // classes come with the kit.
    RegisterChartClass<TDBChart>();
    // Read whole before either is kept, so a failure leaves both as they were.
    const QString script = ReadExtensionFile(QStringLiteral("utils.js"));
    const QString queryPage = ReadExtensionFile(QStringLiteral("QryDefault.def"));
    scriptLibraryText = script;
    defaultQueryPageText = queryPage;
    firstCreationDone.store(true);
    WebLog(QStringLiteral("Web应用已在数据库 [%1] 上初始化: 系统表已齐备, utils.js 和 QryDefault.def 已读入.")
               .arg(WebDatabaseAlias()));
}

} // namespace

void SetWebExtensionFolder(const QString& folder)
{
    extensionFolder = folder;
}

QString WebExtensionFolder()
{
    return extensionFolder;
}

void WebAppPageModuleCreate()
{
    const QMutexLocker lock(&startupLock);
    const QString folder = extensionFolder;
    const TWebConfig config = ReadWebConfig(folder);
    if (config.Alias.isEmpty())
        throw Exception(QStringLiteral("Web配置表 [%1] 没有指定数据库,请在QM中发布Web服务.")
                            .arg(folder + QStringLiteral("/qmwebcfg.db")));
    UseWebProgramFolder(config.ProgramFolder);
    OpenWorkerConnection(config.Alias, WebDatabaseLogin(config));
    RefreshWebSettings();
    if (!firstCreationDone.load())
        DoFirstCreation();
}

bool WebFirstCreationDone()
{
    return firstCreationDone.load();
}

QString WebScriptLibraryText()
{
    return firstCreationDone.load() ? scriptLibraryText : QString();
}

QString DefaultQueryPageText()
{
    return firstCreationDone.load() ? defaultQueryPageText : QString();
}
