// The test extension: the framework's pages and sessions proved through a real
// host. It serves the database its configuration table names (as the application
// will) and offers a few pages:
//   qmmain  published, login required, with the module set: the main template
//   login   the login page (any user with the password "secret")
//   test    published, login required: posted "set.NAME" fields become session values;
//           lists the session's values; the page the benchmark asks
//   echo    not logged in: lists the posted fields and files, the client and the host's
//           process, and notes each post it ran; ?as=text answers with a text file
//   loop    a template whose script never ends
//   sleep   waits ?ms= milliseconds (at most 5000), for the worker pool's checks
//   logout  ends the session
//   sweep   ends the sessions that timed out, now
//   stream  not logged in: ?mb= MiB (at most 1024) streamed from a device that makes
//           them as they are read, byte i being i % 251; with ?made= MiB (at most
//           512) first made and freed in small blocks, as a big query's rows are,
//           and one small block made last kept by the worker
// Session ends are appended to "ended.log", posts to "echo" to "handled.log" and the
// bytes each stream gave when it was freed to "streams.log" in the extension's
// folder, which the tests read.
#include "web/framework/DbSessionStore.h"
#include "web/framework/WebServiceSettingsReader.h"
#include "core/repository/webrelease/WebConfigTable.h"
#include "core/common/Scrambler.h"
#include "core/common/settings/OptionSet.h"
#include "platform/web/PageTemplate.h"
#include "platform/web/WebApplication.h"
#include "platform/web/WebApplicationSetup.h"
#include "platform/web/WebContext.h"
#include "platform/web/WebPageModule.h"
#include "platform/web/WebRequest.h"
#include "platform/web/WebResponse.h"
#include "platform/web/WebSession.h"
#include "platform/data/Database.h"
#include "platform/base/Exception.h"
#include "platform/base/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThread>
#include <cstring>
#include <vector>

namespace {

QString extensionFolder;

void AppendLine(const QString& file, const QString& line)
{
    QFile f(extensionFolder + u'/' + file);
    // One write of a whole line in append mode: lines of several hosts never mix.
    if (f.open(QIODevice::WriteOnly | QIODevice::Append))
        f.write((line + u'\n').toUtf8());
}

QString ValueList(const TSessionValues& values)
{
    QString out = QStringLiteral("<ul id=\"values\">\n");
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        out += QStringLiteral("<li>%1=%2</li>\n").arg(EscapeHtml(it.key()), EscapeHtml(it.value()));
    return out + QStringLiteral("</ul>\n");
}

class TMainPage : public TWebPageModule {
protected:
    QString PageBody(TWebContext& context) override
    {
        return QStringLiteral("<p id=\"user\">%1</p>\n").arg(EscapeHtml(context.Session.Value(UserIDValue)));
    }
};

class TLoginPage : public TWebPageModule {
public:
    void HandleRequest(TWebContext& context) override
    {
        if (context.Request.Method == u"POST") {
            const QString user = context.Request.ContentFields.Value(QStringLiteral("user")).trimmed();
            if (!user.isEmpty() && context.Request.ContentFields.Value(QStringLiteral("password")) == u"secret") {
                context.Session.RenewSession();
                context.Session.SetValue(UserIDValue, user);
                context.RedirectToPage(context.WantedPage());
                return;
            }
            FMessage = QStringLiteral("密码错误.");
        } else {
            FMessage.clear();
        }
        TWebPageModule::HandleRequest(context);
    }

protected:
    QString PageBody(TWebContext& context) override
    {
        return QStringLiteral("<p class=\"message\">%1</p>\n"
                              "<form method=\"post\" action=\"/qmweb/login\">\n"
                              "<input type=\"hidden\" name=\"%2\" value=\"%3\">\n"
                              "<label>用户名 <input name=\"user\"></label>\n"
                              "<label>密码 <input name=\"password\" type=\"password\"></label>\n"
                              "<input type=\"submit\" value=\"登录\">\n"
                              "</form>\n")
            .arg(EscapeHtml(FMessage), WantedPageField, EscapeHtml(context.WantedPage()));
    }

private:
    QString FMessage;
};

class TTestPage : public TWebPageModule {
public:
    void HandleRequest(TWebContext& context) override
    {
        for (const auto& [name, value] : context.Request.ContentFields.Items())
            if (name.startsWith(u"set."))
                context.Session.SetValue(name.mid(4), value);
        TWebPageModule::HandleRequest(context);
    }

protected:
    QString PageBody(TWebContext& context) override
    {
        // Counts the calls: a template with the tag twice still shows one number.
        return ValueList(context.Session.Values()) + QStringLiteral("<p class=\"call\">%1</p>\n").arg(++FCalls)
             + QStringLiteral("<form method=\"post\" action=\"/qmweb/test\"><input name=\"set.note\">"
                              "<input type=\"submit\" value=\"保存\"></form>\n");
    }

private:
    int FCalls = 0;
};

class TEchoPage : public TWebPageModule {
public:
    void HandleRequest(TWebContext& context) override
    {
        // ?as=text: the fields as a text file in place of the page.
        if (context.Request.QueryFields.Value(QStringLiteral("as")) != u"text") {
            TWebPageModule::HandleRequest(context);
            return;
        }
        QString text;
        for (const auto& [name, value] : context.Request.QueryFields.Items())
            text += name + u'=' + value + u'\n';
        context.Response.SetContent(text.toUtf8() + "<form method=\"post\"></form>\n", QStringLiteral("text/plain; charset=utf-8"));
    }

protected:
    QString PageBody(TWebContext& context) override
    {
        if (context.Request.Method == u"POST")
            AppendLine(QStringLiteral("handled.log"), QStringLiteral("echo"));
        QString out = QStringLiteral("<ul id=\"fields\">\n");
        for (const auto& [name, value] : context.Request.ContentFields.Items())
            out += QStringLiteral("<li>%1=%2</li>\n").arg(EscapeHtml(name), EscapeHtml(value));
        out += QStringLiteral("</ul>\n<ul id=\"files\">\n");
        for (const TWebUploadedFile& file : context.Request.Files)
            out += QStringLiteral("<li>%1:%2:%3</li>\n").arg(EscapeHtml(file.FieldName), EscapeHtml(file.FileName)).arg(file.Data.size());
        out += QStringLiteral("</ul>\n<p id=\"client\">%1 %2</p>\n<p id=\"host\">%3</p>\n")
                   .arg(EscapeHtml(context.Request.Origin.Address), context.Request.Origin.Secure ? u"https" : u"http")
                   .arg(QCoreApplication::applicationPid());
        return out + QStringLiteral("<form method=\"post\" action=\"/qmweb/echo\"><input name=\"a\"></form>\n");
    }
};

class TSleepPage : public TWebPageModule {
protected:
    QString PageBody(TWebContext& context) override
    {
        QThread::msleep(qBound(0, context.Request.QueryFields.Value(QStringLiteral("ms")).toInt(), 5000));
        return QStringLiteral("slept");
    }
};

class TLogoutPage : public TWebPageModule {
protected:
    QString PageBody(TWebContext& context) override
    {
        if (context.Request.Method == u"POST")
            context.Session.EndSession();
        return QStringLiteral("<p>已退出.</p>");
    }
};

class TSweepPage : public TWebPageModule {
protected:
    QString PageBody(TWebContext& context) override
    {
        context.Application.Sessions().Sweep();
        return QStringLiteral("swept");
    }
};

// Made as they are read, so the host's memory shows whether it holds the body.
class TPatternDevice : public QIODevice {
public:
    explicit TPatternDevice(qint64 size) : FSize(size) { open(QIODevice::ReadOnly | QIODevice::Unbuffered); }
    ~TPatternDevice() override
    {
        AppendLine(QStringLiteral("streams.log"), QStringLiteral("released %1 of %2").arg(FRead).arg(FSize));
    }
    qint64 size() const override { return FSize; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 n = qMin(maxSize, FSize - FRead);
        for (qint64 i = 0; i < n; ++i)
            data[i] = char((FRead + i) % 251);
        FRead += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    qint64 FSize;
    qint64 FRead = 0;
};

class TStreamPage : public TWebPageModule {
public:
    void HandleRequest(TWebContext& context) override
    {
        const qint64 size = qBound(0, context.Request.QueryFields.Value(QStringLiteral("mb")).toInt(), 1024) * qint64(1 << 20);
        const int made = qBound(0, context.Request.QueryFields.Value(QStringLiteral("made")).toInt(), 512);
        if (made > 0) {
            std::vector<std::unique_ptr<char[]>> rows;
            for (qint64 i = 0; i < qint64(made) * 1024; ++i) {
                rows.push_back(std::make_unique<char[]>(1000));
                std::memset(rows.back().get(), 1, 1000);
            }
            // Something a worker keeps from a request (a cache entry, a connection's
            // buffer) lies above the freed rows in its heap.
            thread_local std::unique_ptr<char[]> kept;
            kept = std::make_unique<char[]>(100);
        }
        context.Response.SetContentStream(std::make_unique<TPatternDevice>(size), size,
                                          QStringLiteral("application/octet-stream"));
    }
};

template <class T>
std::function<std::unique_ptr<TWebPageModule>()> Make()
{
    return [] { return std::make_unique<T>(); };
}

} // namespace

TWebApplicationSetup SetUpWebApplication(const QString& folder)
{
    extensionFolder = folder;
    const TWebConfig config = ReadWebConfig(folder);
    if (config.Alias.isEmpty())
        throw Exception(QStringLiteral("Web配置表 [%1] 没有指定数据库.").arg(folder + QStringLiteral("/qmwebcfg.db")));
    if (!config.ProgramFolder.isEmpty()) {
        qputenv("QM_PROGRAM_DIR", QFile::encodeName(QDir::cleanPath(config.ProgramFolder)));
        ResetProgramFolder();
    }
    static TOptionSet options(ConfigFileName());
    OptionSet = &options;

    TWebApplicationSetup setup;
    setup.Title = QStringLiteral("Quillmere 测试扩展");
    setup.DefaultPage = QStringLiteral("qmmain");
    setup.LoginPage = QStringLiteral("login");
    setup.Settings = ReadWebServiceSettings();
    setup.SessionStore = std::make_shared<TDbSessionStore>(config.Alias);
    setup.OnEndSession = [](const TSessionValues& values) {
        AppendLine(QStringLiteral("ended.log"), QStringLiteral("ended ") + values.value(UserIDValue));
    };
    const QString alias = config.Alias, user = config.UserName, password = ScrambleText(config.Password);
    setup.OnWorkerThreadStart = [alias, user, password] {
        // The worker's own connection, freed with the thread.
        auto* database = new TDatabase();
        database->SetDatabaseName(alias);
        database->Params = {QStringLiteral("user name=") + user, QStringLiteral("password=") + password};
        try {
            database->Open();
        } catch (...) {
            delete database;
            throw;
        }
    };
    const int loginRequired = wpPublished | wpLoginRequired;
    setup.Pages = {
        {QStringLiteral("qmmain"), QStringLiteral("首页"), loginRequired, TWebPageCreation::WithModuleSet,
         TWebPageCaching::Kept, QStringLiteral("MainPage.html"), Make<TMainPage>()},
        {QStringLiteral("login"), QStringLiteral("登录"), 0, TWebPageCreation::OnDemand, TWebPageCaching::Kept,
         QStringLiteral("LoginPage.html"), Make<TLoginPage>()},
        {QStringLiteral("test"), QStringLiteral("测试"), loginRequired, TWebPageCreation::OnDemand,
         TWebPageCaching::Kept, QStringLiteral("TestPage.html"), Make<TTestPage>()},
        {QStringLiteral("echo"), QStringLiteral("回显"), wpPublished, TWebPageCreation::OnDemand,
         TWebPageCaching::Destroyed, QString(), Make<TEchoPage>()},
        {QStringLiteral("loop"), QStringLiteral("循环"), 0, TWebPageCreation::OnDemand, TWebPageCaching::Kept,
         QStringLiteral("LoopPage.html"), {}},
        {QStringLiteral("sleep"), QString(), 0, TWebPageCreation::OnDemand, TWebPageCaching::Kept, QString(),
         Make<TSleepPage>()},
        {QStringLiteral("logout"), QStringLiteral("退出"), 0, TWebPageCreation::OnDemand, TWebPageCaching::Kept,
         QString(), Make<TLogoutPage>()},
        {QStringLiteral("stream"), QString(), 0, TWebPageCreation::OnDemand, TWebPageCaching::Kept, QString(),
         Make<TStreamPage>()},
        {QStringLiteral("sweep"), QString(), 0, TWebPageCreation::OnDemand, TWebPageCaching::Kept, QString(),
         Make<TSweepPage>()},
    };

    // A database that cannot be reached, or its session table made, stops the start.
    TDatabase database;
    database.SetDatabaseName(alias);
    database.Params = {QStringLiteral("user name=") + user, QStringLiteral("password=") + password};
    database.Open();
    setup.SessionStore->Prepare();
    return setup;
}
