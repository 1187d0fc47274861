#pragma once
#include "support/DbTestKit.h"
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <map>
#include <memory>

// A site to serve: a private program folder with the alias WEBDB (a SQLite file of
// its own, or a PostgreSQL database), and a publishing folder that the web release
// wrote, with the test extension, its templates and a few public and private files.
class TWebTestSite {
public:
    TWebTestSite();
    void UseSqlite();
    void UsePostgres(const TTestPg& pg, const QString& database);
    void SetWebOption(const QString& key, const QString& value) { Db.SetOption(QStringLiteral("Web"), key, value); }
    // Releases the site (after the database and the options are set); false with
    // the reason in *why when it could not.
    bool Publish(QString* why);
    // Whether the site keeps the extension the release copied (the program's own)
    // instead of the test extension.
    bool RealExtension = false;

    QString PublishFolder() const { return FPublish.path(); }
    QString ExtensionFolder() const { return FPublish.path() + QStringLiteral("/qmweb"); }
    // Lines of the extension's "ended.log" and "handled.log".
    QStringList EndedLines() const;
    QStringList HandledLines() const;
    // Sessions stored (the key row not counted), and a statement on the database.
    int StoredSessions();
    void Exec(const QString& sql);

    TDbTestFolder Db;

private:
    QTemporaryDir FPublish;
    QString FUser, FPassword;
};

// A qmweb-host process on 127.0.0.1 and a free port, stopped with the object.
class TWebHost {
public:
    ~TWebHost();
    // Starts the host; false with its output in *why when it did not come up.
    bool Start(const QString& publishFolder, QString* why, const QString& listen = QStringLiteral("127.0.0.1:0"));
    // Runs a host that is expected to refuse to start: its exit code and output.
    static int RunToExit(const QStringList& arguments, QString* output);
    int Port = 0;
    QProcess Process;
};

struct TWebReply {
    int Status = 0;  // 0: no answer
    QString Body;
    std::multimap<std::string, std::string> Headers;
    QString Header(const char* name) const;
    QStringList HeaderValues(const char* name) const;
};

// A browser: its own session cookie, the token of the last page it read, and a host
// it talks to (which may change between requests).
class TWebBrowser {
public:
    explicit TWebBrowser(int port = 0) : Port(port) {}
    int Port;
    QString SessionId;  // the cookie's value
    QString Token;      // the form token of the last page that had one

    TWebReply Get(const QString& path, const QList<QPair<QString, QString>>& headers = {});
    // A form post with the token (unless withToken is false).
    TWebReply Post(const QString& path, const QList<QPair<QString, QString>>& fields, bool withToken = true);
    TWebReply PostBody(const QString& path, const QByteArray& body, const QString& contentType,
                       const QList<QPair<QString, QString>>& headers = {});
    // Asks the login page for a token and logs in; true when the login page redirected.
    bool LogIn(const QString& user, const QString& wanted = QStringLiteral("qmmain"));

private:
    TWebReply Take(TWebReply reply);
};

// The items of the list of that id on a page.
QStringList ListItems(const QString& body, const QString& listId);
// The values of the test page's list ("name=value" items).
QStringList ValueItems(const QString& body);

// One request written to a socket as it stands ("Connection: close" is up to the
// caller); the whole answer that came back.
QByteArray RawExchange(int port, const QByteArray& request, int timeoutMs = 10000);
int RawStatus(const QByteArray& answer);

// nginx as the shipped example sets it up, in front of the given hosts; stopped
// with the object.
class TNginxProxy {
public:
    ~TNginxProxy();
    bool Start(const QList<int>& hostPorts, QString* why);
    int Port = 0;

private:
    QTemporaryDir FDir;
    QProcess FProcess;
};
