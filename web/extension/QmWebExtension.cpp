// The extension "qmweb": the application's pages over the served database. The host
// loads it from the publishing folder's "qmweb" folder, which the web release wrote
// with the configuration table and the extension's files.
#include "web/pages/ConsolePage.h"
#include "web/pages/LoginPage.h"
#include "web/pages/MainPage.h"
#include "web/pages/OrganPage.h"
#include "web/pages/QueryPage.h"
#include "web/charts/WebChartRunner.h"
#include "web/application/WebApplicationModule.h"
#include "web/application/WebProgramFolder.h"
#include "web/application/WebSessionEnd.h"
#include "web/application/WorkerDocumentStore.h"
#include "web/forms/FormDocumentRunner.h"
#include "web/query/QueryDocumentRunner.h"
#include "web/framework/DbSessionStore.h"
#include "web/framework/WebServiceSettingsReader.h"
#include "core/repository/webrelease/WebConfigTable.h"
#include "platform/web/WebApplicationSetup.h"
#include "platform/base/Exception.h"

namespace {

// Gives a factory for a page class: each call makes a new object, so the setup can list pages
// without creating them.
template <class T>
std::function<std::unique_ptr<TWebPageModule>()> MakePage()
{
    return [] { return std::make_unique<T>(); };
}

} // namespace

// Runs in a fixed order: the folder is set, the configuration read and its program folder put in
// use before the service settings are read. The document store and the runners for forms, queries
// and charts are installed in between. An exception on the way leaves the caller without a setup.
TWebApplicationSetup SetUpWebApplication(const QString& folder)
{
    SetWebExtensionFolder(folder);
    // The program folder first: the settings and the scramble key come from there.
    const TWebConfig config = ReadWebConfig(folder);
    // An empty alias stops the start before anything is installed, since the session store below
    // is opened on it.
    if (config.Alias.isEmpty())
        throw Exception(QStringLiteral("Web配置表 [%1] 没有指定数据库,请在QM中发布Web服务.")
                            .arg(folder + QStringLiteral("/qmwebcfg.db")));
    UseWebProgramFolder(config.ProgramFolder);
    InstallWebDocumentStore();
    InstallFormDocumentRunner();
    InstallQueryDocumentRunner();
    InstallWebChartRunner();

    TWebApplicationSetup setup;
    setup.Title = QStringLiteral("Quillmere Web");
    setup.DefaultPage = QStringLiteral("qmmain");
    // Must match the name of a page in the list below; a visitor whose session fails the user
    // check is redirected to it.
    setup.LoginPage = QStringLiteral("login");
    setup.Settings = ReadWebServiceSettings();
    setup.SessionStore = std::make_shared<TDbSessionStore>(config.Alias);
    setup.OnEndSession = SessionsServiceEndSession;
    setup.OnWorkerThreadStart = WebAppPageModuleCreate;
    // The login page alone has no flags: if it required a login, an anonymous visitor could not
    // reach the page that logs in. The other four are published and require one.
    setup.Pages = {
        {QStringLiteral("qmmain"), QStringLiteral("首页"), wpPublished | wpLoginRequired, TWebPageCreation::WithModuleSet,
         TWebPageCaching::Kept, QStringLiteral("MainPage.html"), MakePage<Tqmmain>()},
        {QStringLiteral("organ"), QStringLiteral("文件"), wpPublished | wpLoginRequired, TWebPageCreation::OnDemand,
         TWebPageCaching::Kept, QStringLiteral("OrganPage.html"), MakePage<Torgan>()},
        {QStringLiteral("query"), QStringLiteral("运行"), wpPublished | wpLoginRequired, TWebPageCreation::OnDemand,
         TWebPageCaching::Kept, QStringLiteral("QueryPage.html"), MakePage<Tquery>()},
        {QStringLiteral("login"), QStringLiteral("登录"), 0, TWebPageCreation::OnDemand, TWebPageCaching::Kept,
         QString(), MakePage<Tlogin>()},
        {QStringLiteral("dbexplore"), QStringLiteral("浏览"), wpPublished | wpLoginRequired, TWebPageCreation::WithModuleSet,
         TWebPageCaching::Kept, QString(), MakePage<Tdbexplore>()},
    };
    return setup;
}
