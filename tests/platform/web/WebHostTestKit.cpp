/*
 * Sets up a web site on disk, runs real host processes over it and talks to them over HTTP, so
 * that tests see what a client would see. A site is given its database and options first, then
 * published; a host started on the publish folder reports its port, and a browser or raw socket
 * uses that port directly or goes through nginx. The browser passes each reply through one
 * function that keeps the session cookie and form token, and later requests send them back.
 * Functions that start something return false and put the reason in *why.
 */
#include "WebHostTestKit.h"
#include "core/repository/webrelease/ReleaseWebService.h"
#include "platform/data/Database.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/base/Exception.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QUrl>
#include <httplib.h>

namespace {

void WriteFile(const QString& path, const QByteArray& content)
{
    // Creates missing parent folders first, since opening a file for writing does not;
    // "/Docs/ReadMe.TXT" needs this.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(content);
}

QStringList FileLines(const QString& path)
{
    // A log that does not exist yet reads as no lines, so callers can count before anything was
    // appended. Each line ends with a newline, and skipping empty parts drops the empty piece
    // after the last one.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

int FreePort()
{
    // Listening on port 0 makes the system pick an unused port. The probe closes on return, which
    // leaves the number for another process to bind.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

httplib::Headers ToHeaders(const QList<QPair<QString, QString>>& headers, const QString& sessionId)
{
    httplib::Headers out;
    for (const auto& [name, value] : headers)
        out.emplace(name.toStdString(), value.toStdString());
    // An empty session id sends no cookie at all, as a browser does on its first visit.
    if (!sessionId.isEmpty())
        out.emplace("Cookie", QString(QStringLiteral("QMSESSION=") + sessionId).toStdString());
    return out;
}

TWebReply ReplyOf(const httplib::Result& result)
{
    TWebReply reply;
    // Without an answer the reply keeps Status 0, which no real HTTP status equals, so callers
    // need no separate error path.
    if (!result)
        return reply;
    reply.Status = result->status;
    reply.Body = QString::fromStdString(result->body);
    reply.Headers.insert(result->headers.begin(), result->headers.end());
    return reply;
}

std::unique_ptr<httplib::Client> ClientFor(int port)
{
    auto client = std::make_unique<httplib::Client>("127.0.0.1", port);
    // Paths go out exactly as the test wrote them; with encoding on, the client could alter the
    // escapes a test sends on purpose.
    client->set_url_encode(false);
    client->set_read_timeout(60);
    client->set_write_timeout(60);
    return client;
}

} // namespace

TWebTestSite::TWebTestSite()
{
    Db.SetOption(QStringLiteral("DB"), QStringLiteral("CreateIndex"), QStringLiteral("1"));
}

void TWebTestSite::UseSqlite()
{
    AddSqliteAlias(QStringLiteral("WEBDB"), Db.Path(QStringLiteral("web.sqlite")));
}

void TWebTestSite::UsePostgres(const TTestPg& pg, const QString& database)
{
    AddPgAlias(QStringLiteral("WEBDB"), pg, database);
    FUser = pg.User;
    FPassword = pg.Password;
}

bool TWebTestSite::Publish(QString* why)
{
    try {
        // The release has to run before the steps below, because they replace files it wrote and
        // add others beside them. Its failures come back as a list, while an exception is caught
        // separately; both end up in *why.
        const QStringList failures = ReleaseWeb({QStringLiteral("WEBDB"), FUser, FPassword, PublishFolder()});
        if (!failures.isEmpty()) {
            *why = failures.join(u'\n');
            return false;
        }
    } catch (const Exception& e) {
        *why = e.Message();
        return false;
    }
    // The release brought the program's own extension; the test extension takes its place.
    const auto replace = [](const QString& from, const QString& to) {
        // QFile::copy refuses to overwrite, so the released file must go first or it would stay in
        // place.
        QFile::remove(to);
        QFile::copy(from, to);
    };
    // Read only here, so RealExtension has to be set before Publish is called.
    if (!RealExtension) {
        replace(QStringLiteral(QM_WEB_TEST_EXTENSION), ExtensionFolder() + QStringLiteral("/qmweb.so"));
        for (const QString& page : QDir(QStringLiteral(QM_WEB_TEST_FILES)).entryList({QStringLiteral("*.html")}))
            replace(QStringLiteral(QM_WEB_TEST_FILES) + u'/' + page, ExtensionFolder() + u'/' + page);
    }

    // Public files, private ones, and links out of the folder.
    WriteFile(PublishFolder() + QStringLiteral("/index.html"), "<p>home</p>");
    WriteFile(PublishFolder() + QStringLiteral("/site.css"), "body { font-family: sans-serif; }");
    WriteFile(PublishFolder() + QStringLiteral("/Docs/ReadMe.TXT"), "readme");
    WriteFile(PublishFolder() + QStringLiteral("/data.db"), "secret-db");
    WriteFile(PublishFolder() + QStringLiteral("/Config.ini"), "secret-config");
    WriteFile(PublishFolder() + QStringLiteral("/.hidden"), "secret-hidden");
    const QString outside = Db.MakeFolder(QStringLiteral("Outside"));
    WriteFile(outside + QStringLiteral("/secret.txt"), "secret-outside");
    // Two links lead out of the publish folder, one to a folder and one to a file. The two after
    // them stay inside, but data-link.html has a page's extension while its target is the .db
    // file.
    QFile::link(outside, PublishFolder() + QStringLiteral("/link-out"));
    QFile::link(outside + QStringLiteral("/secret.txt"), PublishFolder() + QStringLiteral("/outfile.txt"));
    QFile::link(PublishFolder() + QStringLiteral("/index.html"), PublishFolder() + QStringLiteral("/inside-link.html"));
    QFile::link(PublishFolder() + QStringLiteral("/data.db"), PublishFolder() + QStringLiteral("/data-link.html"));

    // The test's own connection, with the login the hosts use.
    auto* database = new TDatabase();
    database->SetDatabaseName(QStringLiteral("WEBDB"));
    database->Params = {QStringLiteral("user name=") + FUser, QStringLiteral("password=") + FPassword};
    try {
        database->Open();
    } catch (const Exception& e) {
        delete database;
        *why = e.Message();
        return false;
    }
    // The connection stays open after the return; StoredSessions and Exec name the same alias.
    return true;
}

QStringList TWebTestSite::EndedLines() const
{
    return FileLines(ExtensionFolder() + QStringLiteral("/ended.log"));
}

QStringList TWebTestSite::HandledLines() const
{
    return FileLines(ExtensionFolder() + QStringLiteral("/handled.log"));
}

int TWebTestSite::StoredSessions()
{
    TQuery q;
    q.SetDatabaseName(QStringLiteral("WEBDB"));
    q.SetSQL(QStringLiteral("select count(*) from QM__SESSION where A1<>'*key'"));
    q.Open();
    return int(q.Fields(0)->AsInteger());
}

void TWebTestSite::Exec(const QString& sql)
{
    TQuery q;
    q.SetDatabaseName(QStringLiteral("WEBDB"));
    q.SetSQL(sql);
    q.ExecSQL();
}

TWebHost::~TWebHost()
{
    if (Process.state() == QProcess::NotRunning)
        return;
    // Asks the host to stop and gives it 15 seconds to finish its work before killing it. The last
    // wait collects a killed process and returns at once if it has already ended.
    Process.terminate();
    if (!Process.waitForFinished(15000))
        Process.kill();
    Process.waitForFinished(5000);
}

bool TWebHost::Start(const QString& publishFolder, QString* why, const QString& listen)
{
    Process.setProcessChannelMode(QProcess::MergedChannels);
    Process.start(QStringLiteral(QM_WEBHOST_EXE), {publishFolder, QStringLiteral("--listen"), listen});
    static const QRegularExpression address(QStringLiteral(R"(http://[^ ]+:(\d+)/)"));
    QByteArray output;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 30000) {
        Process.waitForReadyRead(100);
        // Output is gathered and searched before the process state is checked, so the last words
        // of a host that exits early still reach *why.
        output += Process.readAllStandardOutput();
        const QRegularExpressionMatch m = address.match(QString::fromUtf8(output));
        if (m.hasMatch()) {
            Port = m.captured(1).toInt();
            return true;
        }
        if (Process.state() == QProcess::NotRunning)
            break;
    }
    *why = QStringLiteral("qmweb-host did not start: ") + QString::fromUtf8(output);
    return false;
}

int TWebHost::RunToExit(const QStringList& arguments, QString* output)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral(QM_WEBHOST_EXE), arguments);
    // A host still running after 30 seconds is killed and reported as 0, so a caller that expects
    // a refusal sees no error code. A crash gives -1.
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        *output = QStringLiteral("(still running)");
        return 0;
    }
    *output = QString::fromUtf8(process.readAll());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

QString TWebReply::Header(const char* name) const
{
    // This map compares names with case, unlike the client's own header map, so the name must be
    // spelled as the host sent it.
    const auto it = Headers.find(name);
    return it == Headers.end() ? QString() : QString::fromStdString(it->second);
}

QStringList TWebReply::HeaderValues(const char* name) const
{
    QStringList out;
    const auto range = Headers.equal_range(name);
    for (auto it = range.first; it != range.second; ++it)
        out.append(QString::fromStdString(it->second));
    return out;
}

TWebReply TWebBrowser::Take(TWebReply reply)
{
    // "QMSESSION=abc; Path=/" gives "abc". An empty value matches too and clears SessionId, after
    // which no cookie is sent.
    static const QRegularExpression cookie(QStringLiteral(R"(^QMSESSION=([^;]*))"));
    for (const QString& set : reply.HeaderValues("Set-Cookie")) {
        const QRegularExpressionMatch m = cookie.match(set);
        if (m.hasMatch())
            SessionId = m.captured(1);
    }
    // A page without the hidden field leaves the earlier token in place, so a post can follow a
    // reply that had no form.
    static const QRegularExpression token(QStringLiteral(R"re(name="__qmcsrf" value="([^"]+)")re"));
    const QRegularExpressionMatch m = token.match(reply.Body);
    if (m.hasMatch())
        Token = m.captured(1);
    return reply;
}

TWebReply TWebBrowser::Get(const QString& path, const QList<QPair<QString, QString>>& headers)
{
    // Each request has a new client, so Port may change between calls and the session travels only
    // in SessionId.
    return Take(ReplyOf(ClientFor(Port)->Get(path.toStdString(), ToHeaders(headers, SessionId))));
}

TWebReply TWebBrowser::Post(const QString& path, const QList<QPair<QString, QString>>& fields, bool withToken)
{
    QByteArray body;
    auto add = [&](const QString& name, const QString& value) {
        if (!body.isEmpty())
            body += '&';
        // Names and values are escaped separately, so separators inside them survive: "a b" with
        // "1&2" becomes a%20b=1%262.
        body += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    };
    for (const auto& [name, value] : fields)
        add(name, value);
    if (withToken)
        add(QStringLiteral("__qmcsrf"), Token);
    return PostBody(path, body, QStringLiteral("application/x-www-form-urlencoded"));
}

TWebReply TWebBrowser::PostBody(const QString& path, const QByteArray& body, const QString& contentType,
                                const QList<QPair<QString, QString>>& headers)
{
    return Take(ReplyOf(ClientFor(Port)->Post(path.toStdString(), ToHeaders(headers, SessionId), body.toStdString(),
                                              contentType.toStdString())));
}

bool TWebBrowser::LogIn(const QString& user, const QString& wanted)
{
    // This request comes first because it brings the cookie and the token that the post below must
    // carry.
    if (Get(QStringLiteral("/qmweb/") + wanted).Status != 200)
        return false;
    const TWebReply reply = Post(QStringLiteral("/qmweb/login"),
                                 {{QStringLiteral("user"), user}, {QStringLiteral("password"), QStringLiteral("secret")},
                                  {QStringLiteral("page"), wanted}});
    // The client does not follow redirects by default, so the 302 itself is seen here. A wrong
    // password shows the login form again instead.
    return reply.Status == 302;
}

QStringList ListItems(const QString& body, const QString& listId)
{
    // The lazy match ends at the first closing tag, and the dot must match newlines because the
    // list spans lines. A list holding a=1 and b=2 gives those two strings, still HTML-escaped as
    // on the page. A missing list gives an empty result.
    const QRegularExpression list(QStringLiteral(R"(<ul id="%1">(.*?)</ul>)").arg(QRegularExpression::escape(listId)),
                                  QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression item(QStringLiteral(R"(<li>(.*?)</li>)"));
    QStringList out;
    auto items = item.globalMatch(list.match(body).captured(1));
    while (items.hasNext())
        out.append(items.next().captured(1));
    return out;
}

QStringList ValueItems(const QString& body)
{
    return ListItems(body, QStringLiteral("values"));
}

QByteArray RawExchange(int port, const QByteArray& request, int timeoutMs)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, quint16(port));
    if (!socket.waitForConnected(5000))
        return QByteArray();
    socket.write(request);
    socket.waitForBytesWritten(timeoutMs);
    QByteArray answer;
    QElapsedTimer clock;
    clock.start();
    // Ends when the host closes the connection or the time is up. A request that leaves the
    // connection open therefore takes the whole timeout.
    while (clock.elapsed() < timeoutMs && socket.state() == QAbstractSocket::ConnectedState) {
        if (socket.waitForReadyRead(100))
            answer += socket.readAll();
    }
    // Bytes that arrived together with the close are still buffered after the loop.
    return answer + socket.readAll();
}

int RawStatus(const QByteArray& answer)
{
    static const QRegularExpression status(QStringLiteral(R"(^HTTP/1\.[01] (\d{3}))"));
    // "HTTP/1.1 404 Not Found" gives 404; an empty or malformed answer gives 0, as the capture is
    // then empty.
    return status.match(QString::fromLatin1(answer.left(64))).captured(1).toInt();
}

TNginxProxy::~TNginxProxy()
{
    if (FProcess.state() == QProcess::NotRunning)
        return;
    FProcess.terminate();
    if (!FProcess.waitForFinished(10000))
        FProcess.kill();
    FProcess.waitForFinished(5000);
}

bool TNginxProxy::Start(const QList<int>& hostPorts, QString* why)
{
    QFile example(QStringLiteral(QM_NGINX_EXAMPLE));
    if (!example.open(QIODevice::ReadOnly)) {
        *why = QStringLiteral("no example at ") + example.fileName();
        return false;
    }
    QString site = QString::fromUtf8(example.readAll());
    // The example's own hosts and port, replaced by this test's.
    static const QRegularExpression servers(QStringLiteral(R"((?:[ \t]*server 127\.0\.0\.1:\d+;\n)+)"));
    // A whole run of server lines is replaced at once, so the number of hosts need not equal the
    // example's. Ports 4001 and 4002 give two lines.
    QString upstream;
    for (int port : hostPorts)
        upstream += QStringLiteral("    server 127.0.0.1:%1;\n").arg(port);
    site.replace(servers, upstream);
    Port = FreePort();
    site.replace(QRegularExpression(QStringLiteral(R"(listen\s+80;)")), QStringLiteral("listen 127.0.0.1:%1;").arg(Port));
    const QString dir = FDir.path();
    // With the daemon off, nginx stays the process started here, so the destructor can stop it.
    // All its working paths lie in the temporary folder. Passing both arguments to one arg call
    // fills them in a single pass, leaving any percent sign in the site text alone.
    const QString conf = QStringLiteral(
                             "daemon off;\nmaster_process off;\npid %1/nginx.pid;\nerror_log %1/error.log;\n"
                             "events { worker_connections 512; }\n"
                             "http {\n  access_log off;\n  client_body_temp_path %1/body;\n  proxy_temp_path %1/proxy;\n"
                             "  fastcgi_temp_path %1/fastcgi;\n  uwsgi_temp_path %1/uwsgi;\n  scgi_temp_path %1/scgi;\n%2\n}\n")
                             .arg(dir, site);
    WriteFile(dir + QStringLiteral("/nginx.conf"), conf.toUtf8());
    FProcess.setProcessChannelMode(QProcess::MergedChannels);
    FProcess.start(QStringLiteral("/usr/sbin/nginx"),
                   {QStringLiteral("-p"), dir, QStringLiteral("-c"), dir + QStringLiteral("/nginx.conf"), QStringLiteral("-e"),
                    dir + QStringLiteral("/error.log")});
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 15000) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, quint16(Port));
        // An accepted connection is the sign that nginx is up, since it announces nothing on its
        // output.
        if (probe.waitForConnected(200))
            return true;
        if (FProcess.state() == QProcess::NotRunning)
            break;
        QThread::msleep(100);
    }
    // Startup errors may be in the log or on the process output, so both go into the reason.
    QFile log(dir + QStringLiteral("/error.log"));
    log.open(QIODevice::ReadOnly);
    *why = QStringLiteral("nginx did not start: ") + QString::fromUtf8(FProcess.readAll() + log.readAll());
    return false;
}
