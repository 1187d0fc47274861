// qmweb-host processes on loopback serving a site released to a SQLite database,
// with the test extension.
#include "WebHostTestKit.h"
#include "core/repository/webrelease/WebConfigTable.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFuture>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTest>
#include <QSemaphore>
#include <QtConcurrent/QtConcurrentRun>
#include <httplib.h>

// Starts real host processes on a published test site and talks to them over HTTP, checking the
// answers as well as what the extension logged and the database stored. One site and one host are
// set up before the first test and shared by the others, so the tests compare counts with a value
// taken at their start instead of fixed numbers. TWebBrowser carries the session cookie and the
// form token from one request to the next; raw sockets and httplib are used where the exact bytes,
// the timing or a partly read answer matter. Tests that need another setting get a further host
// from HostWith.
class TstWebHost : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void loginRequiredPageAnswersWithTheLoginPage_data();
    void loginRequiredPageAnswersWithTheLoginPage();
    void loginGoesToTheWantedPageByNameOnly_data();
    void loginGoesToTheWantedPageByNameOnly();
    void sessionCookieAndRenewal();
    void templateFillsTagsOnceAndRunsItsScript();
    void postsWithoutTheRightTokenAreRefusedBeforeAnyPage_data();
    void postsWithoutTheRightTokenAreRefusedBeforeAnyPage();
    void multipartPostsGiveFieldsAndFiles();
    void staticPaths_data();
    void staticPaths();
    void loopingTemplateScriptIsStopped();
    void badInputIsRefusedAndNothingIsWritten();
    void hostThatCannotStartSaysWhy_data();
    void hostThatCannotStartSaysWhy();
    void workerPoolAndKeepAliveDoWhatIsSet();
    void forwardedHeadersOnlyFromTrustedProxies_data();
    void forwardedHeadersOnlyFromTrustedProxies();
    void streamedAnswerIsSentAsTheClientTakesIt();
    void streamEndsWithTheClientAndHoldsNoWorker();
    void downloadLeavesTheHostAsSmallAsBefore();
    void cleanupTestCase();

private:
    // Declared before the hosts so that it is destroyed after them, as they are started from its
    // publishing folder.
    std::unique_ptr<TWebTestSite> Site;
    std::unique_ptr<TWebHost> Host;
    // Hosts started with other settings, on demand.
    TWebHost* HostWith(const QString& key, const QString& value);
    // Filed under "key=value" and kept until the end, so tests asking for the same setting share
    // one process, as those with PoolSize=2 do.
    std::map<QString, std::unique_ptr<TWebHost>> OtherHosts;
};

// The database is chosen before publishing, and publishing comes before the start, since the host
// is started on the folder that Publish fills. A failure here makes Qt Test skip the tests, and
// why carries the reason into the report.
void TstWebHost::initTestCase()
{
    Site = std::make_unique<TWebTestSite>();
    Site->UseSqlite();
    QString why;
    QVERIFY2(Site->Publish(&why), qPrintable(why));
    Host = std::make_unique<TWebHost>();
    QVERIFY2(Host->Start(Site->PublishFolder(), &why), qPrintable(why));
}

// The hosts end before the site whose folder and database they use.
void TstWebHost::cleanupTestCase()
{
    OtherHosts.clear();
    Host.reset();
    Site.reset();
}

// Gives the host running with one setting changed, starting it at the first request for it. The
// result is null if it could not start. The caller does not own the pointer; it stays good until
// cleanupTestCase.
TWebHost* TstWebHost::HostWith(const QString& key, const QString& value)
{
    const QString name = key + u'=' + value;
    // Looking the name up creates an empty entry, and the reference stays valid as std::map does
    // not move its elements, so the host made below lands in the map directly.
    auto& host = OtherHosts[name];
    if (!host) {
        // Settings are read when a host starts: this one starts with the key set, and
        // the site goes back to its defaults for the hosts after it.
        Site->SetWebOption(key, value);
        host = std::make_unique<TWebHost>();
        QString why;
        const bool started = host->Start(Site->PublishFolder(), &why);
        // Done before the result is looked at, so a failed start does not leave the changed
        // setting to later hosts.
        Site->SetWebOption(key, QString());
        if (!started)
            qWarning("%s", qPrintable(why));
    }
    // A host that failed stays in the map with no port, so later calls give null at once instead
    // of trying again.
    return host->Port ? host.get() : nullptr;
}

void TstWebHost::loginRequiredPageAnswersWithTheLoginPage_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("wanted");
    QTest::newRow("page") << "/qmweb/qmmain" << "qmmain";
    QTest::newRow("page in capitals") << "/QMWEB/QMMAIN" << "qmmain";
    QTest::newRow("mixed case") << "/QmWeb/Test" << "test";
    QTest::newRow("no page: the default") << "/qmweb" << "qmmain";
    QTest::newRow("no page, a slash") << "/qmweb/" << "qmmain";
    // The page comes from the path alone: a query field that is also called page, here with a
    // foreign URL, does not change where the login leads.
    QTest::newRow("with a query") << "/qmweb/test?page=http://elsewhere.example/" << "test";
}

// A visitor who is not logged in gets the login form with status 200 at the address asked for, not
// a redirect. The form keeps the wanted page in a hidden field, by its lower-case name.
void TstWebHost::loginRequiredPageAnswersWithTheLoginPage()
{
    QFETCH(QString, path);
    QFETCH(QString, wanted);
    TWebBrowser browser(Host->Port);
    const int stored = Site->StoredSessions();
    const TWebReply reply = browser.Get(path);
    QCOMPARE(reply.Status, 200);
    QVERIFY(reply.Body.contains(QStringLiteral("<h1>登录</h1>")));
    QVERIFY2(reply.Body.contains(QStringLiteral("name=\"page\" value=\"%1\"").arg(wanted)), qPrintable(reply.Body));
    QVERIFY(!browser.Token.isEmpty());
    // Anonymous visitors store nothing.
    QCOMPARE(Site->StoredSessions(), stored);
    // A page that does not exist is told as such before any login is asked for.
    QCOMPARE(browser.Get(QStringLiteral("/qmweb/nosuchpage")).Status, 404);
}

void TstWebHost::loginGoesToTheWantedPageByNameOnly_data()
{
    QTest::addColumn<QString>("wanted");
    QTest::addColumn<QString>("location");
    QTest::newRow("a page") << "test" << "/qmweb/test";
    QTest::newRow("a page in capitals") << "TEST" << "/qmweb/test";
    // From here on the wanted value is not the name of a page to go to, and the login falls back
    // to the default page. The login page is left out as well, since going there would show the
    // form again after a successful login.
    QTest::newRow("a URL") << "http://elsewhere.example/x" << "/qmweb/qmmain";
    QTest::newRow("a path") << "//elsewhere.example" << "/qmweb/qmmain";
    QTest::newRow("header injection") << "test\r\nSet-Cookie: taken=1" << "/qmweb/qmmain";
    QTest::newRow("the login page itself") << "login" << "/qmweb/qmmain";
    QTest::newRow("nothing") << "" << "/qmweb/qmmain";
}

void TstWebHost::loginGoesToTheWantedPageByNameOnly()
{
    QFETCH(QString, wanted);
    QFETCH(QString, location);
    TWebBrowser browser(Host->Port);
    // The form is fetched first because the post needs the session cookie and the token that come
    // with it.
    browser.Get(QStringLiteral("/qmweb/login"));
    const TWebReply reply = browser.Post(QStringLiteral("/qmweb/login"), {{QStringLiteral("user"), QStringLiteral("王小明")},
                                                                          {QStringLiteral("password"), QStringLiteral("secret")},
                                                                          {QStringLiteral("page"), wanted}});
    QCOMPARE(reply.Status, 302);
    QCOMPARE(reply.Header("Location"), location);
    // Had the line break in the wanted value reached the Location header, its second line would
    // arrive as a cookie of another name.
    for (const QString& cookie : reply.HeaderValues("Set-Cookie"))
        QVERIFY(cookie.startsWith(u"QMSESSION="));
    // One page, whatever the case of its path.
    const TWebReply lower = browser.Get(QStringLiteral("/qmweb/qmmain"));
    const TWebReply upper = browser.Get(QStringLiteral("/QMWEB/QMMAIN"));
    QCOMPARE(lower.Status, 200);
    QVERIFY(lower.Body.contains(QStringLiteral("<p id=\"user\">王小明</p>")));
    QCOMPARE(upper.Body, lower.Body);
}

// Follows one visitor from the first anonymous request through two logins to the logout, comparing
// the identifier and the number of stored sessions at each stage.
void TstWebHost::sessionCookieAndRenewal()
{
    TWebBrowser browser(Host->Port);
    const int stored = Site->StoredSessions();
    const TWebReply first = browser.Get(QStringLiteral("/qmweb/qmmain"));
    const QStringList cookies = first.HeaderValues("Set-Cookie");
    QCOMPARE(cookies.size(), 1);
    // The match runs from end to end, so further attributes would fail it: there is no expiry,
    // which makes it a cookie for the browser's session, and no Secure, as the request came over
    // plain HTTP.
    QVERIFY2(QRegularExpression(QStringLiteral("^QMSESSION=[0-9a-f]{32}; Path=/; HttpOnly; SameSite=Lax$"))
                 .match(cookies.first())
                 .hasMatch(),
             qPrintable(cookies.first()));
    const QString anonymous = browser.SessionId;
    // The same visitor again: the identifier stays, nothing is stored.
    QVERIFY(browser.Get(QStringLiteral("/qmweb/qmmain")).HeaderValues("Set-Cookie").isEmpty());
    QCOMPARE(Site->StoredSessions(), stored);

    QVERIFY(browser.LogIn(QStringLiteral("li")));
    const QString loggedIn = browser.SessionId;
    QVERIFY(loggedIn != anonymous);
    QCOMPARE(Site->StoredSessions(), stored + 1);
    // The token depends on the identifier, which the login has just changed. Loading the page
    // gives the browser the new token for the post that follows.
    browser.Get(QStringLiteral("/qmweb/test"));
    QCOMPARE(browser.Post(QStringLiteral("/qmweb/test"), {{QStringLiteral("set.color"), QStringLiteral("红")}}).Status, 200);

    // A second login renews the identifier and keeps the values.
    QVERIFY(browser.LogIn(QStringLiteral("li"), QStringLiteral("test")));
    QVERIFY(browser.SessionId != loggedIn);
    const TWebReply page = browser.Get(QStringLiteral("/qmweb/test"));
    QCOMPARE(ValueItems(page.Body), (QStringList{QStringLiteral("UserID=li"), QStringLiteral("color=红")}));
    // Still one row more than at the start: the second login carried the session over to the new
    // identifier and did not add another.
    QCOMPARE(Site->StoredSessions(), stored + 1);

    // The identifiers known before a login are worth nothing after it.
    for (const QString& old : {anonymous, loggedIn}) {
        // A separate browser with nothing but the old identifier, so neither the new cookie nor a
        // token can help it. It must get the login page.
        TWebBrowser thief(Host->Port);
        thief.SessionId = old;
        QVERIFY(thief.Get(QStringLiteral("/qmweb/test")).Body.contains(QStringLiteral("<h1>登录</h1>")));
    }

    // Logging out ends the session: its end hook runs once and the row goes.
    const int ended = Site->EndedLines().size();
    browser.Post(QStringLiteral("/qmweb/logout"), {});
    QCOMPARE(Site->EndedLines().size(), ended + 1);
    QCOMPARE(Site->EndedLines().last(), QStringLiteral("ended li"));
    QCOMPARE(Site->StoredSessions(), stored);
    QVERIFY(browser.Get(QStringLiteral("/qmweb/test")).Body.contains(QStringLiteral("<h1>登录</h1>")));
}

void TstWebHost::templateFillsTagsOnceAndRunsItsScript()
{
    TWebBrowser browser(Host->Port);
    // The user name is markup on purpose, to show below whether the template's script escapes what
    // it writes.
    QVERIFY(browser.LogIn(QStringLiteral("<b>张</b>")));
    const TWebReply test = browser.Get(QStringLiteral("/qmweb/test"));
    QCOMPARE(test.Status, 200);
    QVERIFY(test.Body.contains(QStringLiteral("<h1 id=\"title\">测试</h1>")));
    // The body is made once, however many tags ask for it.
    const QRegularExpression call(QStringLiteral(R"(<p class="call">(\d+)</p>)"));
    QStringList calls;
    for (auto it = call.globalMatch(test.Body); it.hasNext();)
        calls.append(it.next().captured(1));
    // The template holds two body tags. Each copy shows the number of the call that made it, so
    // equal numbers mean one call.
    QCOMPARE(calls.size(), 2);
    QCOMPARE(calls[0], calls[1]);
    // Script output is escaped; the tag's text is the page's own.
    QVERIFY(test.Body.contains(QStringLiteral("<p id=\"user\">&lt;b&gt;张&lt;/b&gt;</p>")));

    const TWebReply main = browser.Get(QStringLiteral("/qmweb/qmmain"));
    QVERIFY(main.Body.contains(QStringLiteral("<title>Quillmere 测试扩展 - 首页</title>")));
    // The published pages, under their captions.
    static const QRegularExpression link(QStringLiteral(R"re(<a href="([^"]+)">([^<]+)</a>)re"));
    QStringList links;
    for (auto it = link.globalMatch(main.Body); it.hasNext();) {
        const auto m = it.next();
        links.append(m.captured(1) + u' ' + m.captured(2));
    }
    // The list is compared whole and in order. Pages the host also answers, such as login and
    // loop, are therefore not among the links.
    QCOMPARE(links, (QStringList{QStringLiteral("/qmweb/qmmain 首页"), QStringLiteral("/qmweb/test 测试"),
                                 QStringLiteral("/qmweb/echo 回显")}));
    // Every post form of ours carries the token, once.
    QCOMPARE(main.Body.count(QStringLiteral("name=\"__qmcsrf\"")), 1);
}

void TstWebHost::postsWithoutTheRightTokenAreRefusedBeforeAnyPage_data()
{
    QTest::addColumn<QString>("token");
    QTest::addColumn<int>("status");
    QTest::newRow("none") << "<none>" << 403;
    QTest::newRow("empty") << "" << 403;
    QTest::newRow("wrong") << "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA" << 403;
    // A properly made token, but for another session: its form alone must not be enough.
    QTest::newRow("another visitor's") << "<other>" << 403;
    QTest::newRow("its own") << "<own>" << 200;
}

// The words in angle brackets are instructions to the test, other values are sent as the token
// itself. Both the status and the extension's log are checked, since a refusal that comes after
// the page has run would be too late.
void TstWebHost::postsWithoutTheRightTokenAreRefusedBeforeAnyPage()
{
    QFETCH(QString, token);
    QFETCH(int, status);
    TWebBrowser browser(Host->Port);
    browser.Get(QStringLiteral("/qmweb/echo"));
    TWebBrowser other(Host->Port);
    other.Get(QStringLiteral("/qmweb/echo"));
    QVERIFY(!browser.Token.isEmpty() && browser.Token != other.Token);
    if (token == u"<other>")
        browser.Token = other.Token;
    else if (token != u"<own>" && token != u"<none>")
        browser.Token = token;
    // The count before the post. A refused one must add no line, the accepted one exactly one.
    const int handled = Site->HandledLines().size();
    const TWebReply reply = browser.Post(QStringLiteral("/qmweb/echo"), {{QStringLiteral("a"), QStringLiteral("1")}}, token != u"<none>");
    QCOMPARE(reply.Status, status);
    QCOMPARE(Site->HandledLines().size(), handled + (status == 200 ? 1 : 0));
    if (status == 200) {
        QVERIFY(reply.Body.contains(QStringLiteral("<li>a=1</li>")));
        // The token is used up by the check and does not reach the page as a field.
        QVERIFY(!reply.Body.contains(QStringLiteral("__qmcsrf=")));
    }
}

void TstWebHost::multipartPostsGiveFieldsAndFiles()
{
    // Content in place of a page goes as it is: no token is put into it.
    const TWebReply text = TWebBrowser(Host->Port).Get(QStringLiteral("/qmweb/echo?as=text&x=%E4%B8%AD"));
    QCOMPARE(text.Header("Content-Type"), QStringLiteral("text/plain; charset=utf-8"));
    QCOMPARE(text.Body, QStringLiteral("as=text\nx=中\n<form method=\"post\"></form>\n"));

    TWebBrowser browser(Host->Port);
    browser.Get(QStringLiteral("/qmweb/echo"));
    // The body is written by hand, so the token has to be put in as a part of its own. The file
    // name arrives with a drive and folders separated by doubled backslashes, and only 月报.xls may
    // be left of it.
    const QByteArray body = "--XyZ\r\nContent-Disposition: form-data; name=\"__qmcsrf\"\r\n\r\n" + browser.Token.toLatin1()
                          + "\r\n--XyZ\r\nContent-Disposition: form-data; name=\"title\"\r\n\r\n报表\r\n"
                            "--XyZ\r\nContent-Disposition: form-data; name=\"file\"; filename=\"C:\\\\docs\\\\月报.xls\"\r\n"
                            "Content-Type: application/octet-stream\r\n\r\n"
                          + QByteArray(3000, 'x') + "\r\n--XyZ--\r\n";
    const TWebReply reply = browser.PostBody(QStringLiteral("/qmweb/echo"), body, QStringLiteral("multipart/form-data; boundary=XyZ"));
    QCOMPARE(reply.Status, 200);
    QVERIFY2(reply.Body.contains(QStringLiteral("<li>title=报表</li>")), qPrintable(reply.Body));
    QVERIFY(reply.Body.contains(QStringLiteral("<li>file:月报.xls:3000</li>")));
    QVERIFY(!reply.Body.contains(QStringLiteral("__qmcsrf=")));
}

void TstWebHost::staticPaths_data()
{
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("a file") << QByteArray("/index.html") << 200 << QByteArray("<p>home</p>");
    QTest::newRow("the folder") << QByteArray("/") << 200 << QByteArray("<p>home</p>");
    QTest::newRow("mixed case of an existing file") << QByteArray("/docs/readme.txt") << 200 << QByteArray("readme");
    QTest::newRow("capitals") << QByteArray("/DOCS/README.TXT") << 200 << QByteArray("readme");
    // A link is judged by where it leads: this one stays inside the publishing folder and is
    // served, those that lead out of it are refused further down.
    QTest::newRow("a link inside") << QByteArray("/inside-link.html") << 200 << QByteArray("<p>home</p>");
    QTest::newRow("missing") << QByteArray("/nothing.html") << 404 << QByteArray();
    QTest::newRow("dot dot") << QByteArray("/../etc/passwd") << 403 << QByteArray();
    // The path would end at a file that may be served, yet it is refused: a ".." is not resolved
    // but rejected wherever it stands.
    QTest::newRow("dot dot inside") << QByteArray("/Docs/../index.html") << 403 << QByteArray();
    QTest::newRow("encoded dots") << QByteArray("/%2e%2e/etc/passwd") << 403 << QByteArray();
    QTest::newRow("encoded dots in capitals") << QByteArray("/Docs/%2E%2E/index.html") << 403 << QByteArray();
    // Once decoded this would name an existing file. An encoded separator is refused all the same,
    // so it cannot hide a folder from checks made on the parts of the path.
    QTest::newRow("encoded slash") << QByteArray("/Docs%2fReadMe.TXT") << 403 << QByteArray();
    QTest::newRow("backslash") << QByteArray("/Docs\\ReadMe.TXT") << 403 << QByteArray();
    QTest::newRow("dot") << QByteArray("/./index.html") << 403 << QByteArray();
    QTest::newRow("absolute path") << QByteArray("//etc/passwd") << 403 << QByteArray();
    // Read as a whole the name ends in .txt, while a C file call would stop at the NUL and open
    // index.html. The two readings must not come apart, so the request is refused.
    QTest::newRow("NUL") << QByteArray("/index.html%00.txt") << 403 << QByteArray();
    QTest::newRow("hidden file") << QByteArray("/.hidden") << 403 << QByteArray();
    QTest::newRow("a .db file") << QByteArray("/data.db") << 403 << QByteArray();
    QTest::newRow("a .DB file") << QByteArray("/DATA.DB") << 403 << QByteArray();
    // The link is called .html but its target is a database, and the target's name decides.
    QTest::newRow("a link to a .db file") << QByteArray("/data-link.html") << 403 << QByteArray();
    QTest::newRow("Config.ini") << QByteArray("/Config.ini") << 403 << QByteArray();
    QTest::newRow("config.INI") << QByteArray("/config.INI") << 403 << QByteArray();
    QTest::newRow("a link to a folder out") << QByteArray("/link-out/secret.txt") << 403 << QByteArray();
    QTest::newRow("a link to a file out") << QByteArray("/outfile.txt") << 403 << QByteArray();
    // Paths under /qmweb name pages, not files. There is no page called qmwebcfg.db, so the answer
    // is the same 404 as for any unknown page and does not tell that the file exists.
    QTest::newRow("the extension's folder") << QByteArray("/qmweb/qmwebcfg.db") << 404 << QByteArray();
    QTest::newRow("the extension's library") << QByteArray("/QMWEB/qmweb.so") << 404 << QByteArray();
    // Here the ".." is met first, hence 403 and not the 404 of the direct path.
    QTest::newRow("the extension's folder by a detour") << QByteArray("/Docs/../qmweb/qmwebcfg.db") << 403 << QByteArray();
    QTest::newRow("the extension's template") << QByteArray("/qmweb/MainPage.html") << 404 << QByteArray();
}

void TstWebHost::staticPaths()
{
    QFETCH(QByteArray, target);
    QFETCH(int, status);
    QFETCH(QByteArray, content);
    // Written to the socket as it stands, so no client tidies the path first.
    const QByteArray answer = RawExchange(Host->Port, "GET " + target + " HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n\r\n");
    QCOMPARE(RawStatus(answer), status);
    const QByteArray body = answer.mid(answer.indexOf("\r\n\r\n") + 4);
    if (status == 200)
        QCOMPARE(body, content);
    // Checked for refused requests as well, as an error text could carry content too. The words
    // would come from a file outside the folder, from the head of a SQLite database and from a
    // template whose tags were not filled.
    for (const char* secret : {"secret", "SQLite format", "<#"})
        QVERIFY2(!body.contains(secret), body.constData());
}

void TstWebHost::loopingTemplateScriptIsStopped()
{
    TWebBrowser browser(Host->Port);
    QElapsedTimer clock;
    clock.start();
    // The host applies its own limit to a template's script, which the expected message gives as 5
    // seconds. The bound of 15 seconds below allows for a slow start and still tells a stopped
    // script from a hanging one.
    const TWebReply reply = browser.Get(QStringLiteral("/qmweb/loop"));
    QCOMPARE(reply.Status, 500);
    QVERIFY2(reply.Body.contains(QStringLiteral("页面 [loop] 的脚本运行超过 5 秒,已被终止.")), qPrintable(reply.Body));
    QVERIFY(clock.elapsed() < 15000);
    // The worker that ran it serves on, its engine included.
    for (int i = 0; i < 30; ++i)
        QCOMPARE(browser.Get(QStringLiteral("/qmweb/login")).Status, 200);
}

void TstWebHost::badInputIsRefusedAndNothingIsWritten()
{
    TWebBrowser browser(Host->Port);
    browser.Get(QStringLiteral("/qmweb/echo"));
    // Both counts are taken before the bad requests and compared after the last of them, so a
    // single one that reached a page or stored a session would show.
    const int handled = Site->HandledLines().size();
    const int stored = Site->StoredSessions();

    // 100 MB with its length stated.
    const QByteArray huge(100 * 1024 * 1024, 'a');
    QCOMPARE(browser.PostBody(QStringLiteral("/qmweb/echo"), "a=" + huge, QStringLiteral("application/x-www-form-urlencoded")).Status, 413);
    // A form past its cap, below the host's.
    QCOMPARE(browser.Post(QStringLiteral("/qmweb/echo"), {{QStringLiteral("a"), QString(2 * 1024 * 1024, u'b')}}).Status, 413);
    // 100 MB in chunks, which state no length: refused at the cap, the rest unread.
    {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, quint16(Host->Port));
        QVERIFY(socket.waitForConnected(5000));
        socket.write("POST /qmweb/echo HTTP/1.1\r\nHost: localhost\r\nTransfer-Encoding: chunked\r\n"
                     "Content-Type: application/x-www-form-urlencoded\r\n\r\n");
        // A chunk is its length in hexadecimal, a line break, the data and another line break. For
        // one megabyte, 1048576 bytes, the length line reads 100000.
        const QByteArray chunk = QByteArray::number(1024 * 1024, 16) + "\r\n" + QByteArray(1024 * 1024, 'c') + "\r\n";
        QByteArray answer;
        // Sends until the host answers or closes. The final chunk of length zero is not sent, so
        // the answer has to come without the end of the body.
        for (int i = 0; i < 100 && socket.state() == QAbstractSocket::ConnectedState && answer.isEmpty(); ++i) {
            socket.write(chunk);
            socket.waitForBytesWritten(5000);
            // Waits one millisecond only: a short look for an early answer between two chunks,
            // without slowing the upload.
            if (socket.waitForReadyRead(1))
                answer += socket.readAll();
        }
        // The answer may still be on its way when the loop ends, or may have come in part; this
        // reads on to the end of its headers, which is enough for the status.
        while (answer.indexOf("\r\n\r\n") < 0 && socket.waitForReadyRead(5000))
            answer += socket.readAll();
        QCOMPARE(RawStatus(answer), 413);
    }
    // A malformed multipart body.
    const QByteArray broken = "--B\r\nContent-Disposition: form-data; name=\"__qmcsrf\"\r\n\r\n" + browser.Token.toLatin1()
                            + "\r\n--B\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\nno end";
    // The body carries the right token, so it is its missing end that gets it refused, with 400
    // and not 403. The next request states no boundary at all.
    QCOMPARE(browser.PostBody(QStringLiteral("/qmweb/echo"), broken, QStringLiteral("multipart/form-data; boundary=B")).Status, 400);
    QCOMPARE(browser.PostBody(QStringLiteral("/qmweb/echo"), "x", QStringLiteral("multipart/form-data")).Status, 400);
    // Forged cookies: well formed, or not at all.
    for (const QString& forged : {QStringLiteral("0123456789abcdef0123456789abcdef"), QStringLiteral("../../etc/passwd"),
                                  QString(5000, u'f')}) {
        TWebBrowser forger(Host->Port);
        // The first value has the right form but belongs to no session. It is treated like the
        // malformed ones: the sender is a new visitor and gets the login page, not an error.
        forger.SessionId = forged;
        const TWebReply reply = forger.Get(QStringLiteral("/qmweb/test"));
        QCOMPARE(reply.Status, 200);
        QVERIFY(reply.Body.contains(QStringLiteral("<h1>登录</h1>")));
    }
    // Control characters inside a header.
    QCOMPARE(RawStatus(RawExchange(Host->Port, "GET /qmweb/echo HTTP/1.1\r\nHost: localhost\r\nX-A: a\rb\r\nConnection: close\r\n\r\n")), 400);
    // Joined from three pieces because a byte array made from a plain literal would stop at the
    // NUL, and the request would be sent without its end.
    const QByteArray withNul = QByteArray("GET /qmweb/echo HTTP/1.1\r\nHost: localhost\r\nX-A: a") + '\0'
                             + QByteArray("b\r\nConnection: close\r\n\r\n");
    QCOMPARE(RawStatus(RawExchange(Host->Port, withNul)), 400);

    QCOMPARE(Site->HandledLines().size(), handled);
    QCOMPARE(Site->StoredSessions(), stored);
    // And the host serves on.
    QCOMPARE(browser.Post(QStringLiteral("/qmweb/echo"), {{QStringLiteral("a"), QStringLiteral("1")}}).Status, 200);
    // One line more than before the bad requests. The same browser and token are used, so the
    // refusals have not spoiled its session.
    QCOMPARE(Site->HandledLines().size(), handled + 1);
}

void TstWebHost::hostThatCannotStartSaysWhy_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("no extension") << "no extension" << "qmweb.so] 不存在";
    QTest::newRow("a broken extension") << "broken extension" << "不能载入";
    QTest::newRow("an extension that cannot start") << "no database" << "数据库别名 [NOWHERE] 不存在";
    QTest::newRow("port taken") << "port taken" << "端口已被占用";
    QTest::newRow("bad address") << "bad address" << "监听地址 [nowhere] 不正确";
    QTest::newRow("no publishing folder") << "no folder" << "发布文件夹";
}

// Builds a publishing folder with one thing wrong in it, runs a host on it until it exits, and
// looks for the reason in its output. The folder is a temporary one, so the shared site stays as
// it is.
void TstWebHost::hostThatCannotStartSaysWhy()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    QTemporaryDir copy;
    const QString publish = copy.path();
    QDir().mkpath(publish + QStringLiteral("/qmweb"));
    const QString library = publish + QStringLiteral("/qmweb/qmweb.so");
    // Port 0 lets the system pick a free one, so that no other reason than the intended one can
    // stop the host. The branches below replace the folder at index 0 or the address at index 2.
    QStringList arguments{publish, QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0")};
    // The kind "no extension" has no branch: the folder exists but stays without a library.
    if (kind == u"broken extension") {
        QFile f(library);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a library");
    } else if (kind == u"no database" || kind == u"port taken") {
        // Both cases need an extension that loads, with its configuration beside it, so that the
        // host gets as far as the database or the port.
        QVERIFY(QFile::copy(Site->ExtensionFolder() + QStringLiteral("/qmweb.so"), library));
        QVERIFY(QFile::copy(Site->ExtensionFolder() + QStringLiteral("/qmwebcfg.db"), publish + QStringLiteral("/qmweb/qmwebcfg.db")));
        if (kind == u"no database") {
            // Reads the copied configuration, changes only the alias and writes it back, so
            // everything else in it remains usable.
            TWebConfig config = ReadWebConfig(publish + QStringLiteral("/qmweb"));
            config.Alias = QStringLiteral("NOWHERE");
            WriteWebConfig(publish + QStringLiteral("/qmweb"), config);
        } else {
            // The shared host holds this port for the whole run, so it is sure to be taken.
            arguments[2] = QStringLiteral("127.0.0.1:%1").arg(Host->Port);
        }
    } else if (kind == u"bad address") {
        arguments[2] = QStringLiteral("nowhere");
    } else if (kind == u"no folder") {
        arguments[0] = publish + QStringLiteral("/none");
    }
    QString output;
    const int code = TWebHost::RunToExit(arguments, &output);
    QVERIFY2(code != 0, qPrintable(output));
    QVERIFY2(output.contains(message), qPrintable(output));
    // The host that was there serves on.
    QCOMPARE(TWebBrowser(Host->Port).Get(QStringLiteral("/index.html")).Status, 200);
}

void TstWebHost::workerPoolAndKeepAliveDoWhatIsSet()
{
    TWebHost* small = HostWith(QStringLiteral("PoolSize"), QStringLiteral("2"));
    QVERIFY(small);
    // Four slow requests on two workers take two rounds; a file is served meanwhile,
    // on a connection thread.
    QElapsedTimer clock;
    clock.start();
    // The requests run on threads of their own, as each blocks until its answer is there. The port
    // is copied into the lambda.
    QList<QFuture<int>> slow;
    for (int i = 0; i < 4; ++i)
        slow.append(QtConcurrent::run([port = small->Port] { return TWebBrowser(port).Get(QStringLiteral("/qmweb/sleep?ms=800")).Status; }));
    // Gives the slow requests time to reach the host and occupy both workers before the file is
    // asked for.
    QThread::msleep(200);
    QElapsedTimer fileClock;
    fileClock.start();
    QCOMPARE(TWebBrowser(small->Port).Get(QStringLiteral("/index.html")).Status, 200);
    // A file that had to wait for a worker would come after about 600 ms more, when the first
    // round of 800 ms ends.
    QVERIFY2(fileClock.elapsed() < 500, qPrintable(QString::number(fileClock.elapsed())));
    for (QFuture<int>& request : slow)
        QCOMPARE(request.result(), 200);
    // Two rounds of 800 ms make 1600. One worker alone would need 3200 and four at once 800, so
    // both bounds together show that exactly two were at work.
    QVERIFY2(clock.elapsed() >= 1500 && clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));

    // Keep-alive: many requests on one connection (cpp-httplib's own default is 5),
    // answered without delay (TCP_NODELAY), and the idle connection closed after the
    // time set.
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, quint16(Host->Port));
    QVERIFY(socket.waitForConnected(5000));
    QElapsedTimer kept;
    kept.start();
    for (int i = 0; i < 50; ++i) {
        socket.write("GET /qmweb/login HTTP/1.1\r\nHost: localhost\r\n\r\n");
        QByteArray answer;
        // The connection stays open, so its closing cannot mark the end of the answer; the last
        // tag of the page does.
        while (!answer.contains("</html>") && socket.waitForReadyRead(5000))
            answer += socket.readAll();
        QCOMPARE(RawStatus(answer), 200);
        QVERIFY(!answer.contains("Connection: close"));
    }
    // With Nagle's algorithm on, each answer waits for the delayed ACK (some 40 ms):
    // fifty take two seconds and more.
    QVERIFY2(kept.elapsed() < 1500, qPrintable(QString::number(kept.elapsed())));
    QElapsedTimer idle;
    idle.start();
    // Waiting in short steps lets the socket notice the host's close, and the loop gives up after
    // 15 seconds if none comes.
    while (socket.state() == QAbstractSocket::ConnectedState && idle.elapsed() < 15000)
        socket.waitForDisconnected(500);
    QCOMPARE(socket.state(), QAbstractSocket::UnconnectedState);
    // The lower bound shows that the connection was kept for a while after the last answer, the
    // upper one that it was given up without any action by the client.
    QVERIFY2(idle.elapsed() >= 4000 && idle.elapsed() < 10000, qPrintable(QString::number(idle.elapsed())));
}

void TstWebHost::forwardedHeadersOnlyFromTrustedProxies_data()
{
    QTest::addColumn<bool>("trusted");
    QTest::addColumn<QString>("forwardedFor");
    QTest::addColumn<QString>("proto");
    QTest::addColumn<QString>("client");
    QTest::addColumn<bool>("secure");
    QTest::newRow("untrusted peer") << false << "203.0.113.7" << "https" << "127.0.0.1 http" << false;
    QTest::newRow("trusted proxy") << true << "203.0.113.7" << "https" << "203.0.113.7 https" << true;
    QTest::newRow("trusted, plain http") << true << "203.0.113.7" << "http" << "203.0.113.7 http" << false;
    // Each proxy appends the address it saw, so the last entry is the one the trusted proxy
    // vouches for. What stands before it came with the request and could be invented.
    QTest::newRow("trusted, a chain") << true << "198.51.100.1, 203.0.113.7" << "" << "203.0.113.7 http" << false;
    // An unreadable earlier entry does not matter, as it is not the one used.
    QTest::newRow("trusted, forged first hop") << true << "garbage, 203.0.113.7" << "" << "203.0.113.7 http" << false;
    QTest::newRow("trusted, no header") << true << "" << "" << "127.0.0.1 http" << false;
}

void TstWebHost::forwardedHeadersOnlyFromTrustedProxies()
{
    QFETCH(bool, trusted);
    QFETCH(QString, forwardedFor);
    QFETCH(QString, proto);
    QFETCH(QString, client);
    QFETCH(bool, secure);
    TWebHost* host = trusted ? HostWith(QStringLiteral("TrustedProxies"), QStringLiteral("10.0.0.0/8, 127.0.0.1")) : Host.get();
    QVERIFY(host);
    TWebBrowser browser(host->Port);
    QList<QPair<QString, QString>> headers;
    // An empty column means that the header is left out, not that it is sent empty.
    if (!forwardedFor.isEmpty())
        headers.append({QStringLiteral("X-Forwarded-For"), forwardedFor});
    if (!proto.isEmpty())
        headers.append({QStringLiteral("X-Forwarded-Proto"), proto});
    const TWebReply reply = browser.Get(QStringLiteral("/qmweb/echo"), headers);
    QVERIFY2(reply.Body.contains(QStringLiteral("<p id=\"client\">%1</p>").arg(client)), qPrintable(reply.Body));
    // A new browser has no cookie yet, so this answer sets one. It is marked Secure when the
    // trusted proxy says that the visitor came over https, although the connection to the host
    // itself is plain.
    QCOMPARE(reply.Header("Set-Cookie").endsWith(u"; Secure"), secure);
}

namespace {

// Reads what the extension logged about its streams, one line per entry. A log that is not there
// counts as empty, so callers can delete it first and then see the lines of their own requests.
QStringList StreamLines(const TWebTestSite& site)
{
    QFile log(site.ExtensionFolder() + QStringLiteral("/streams.log"));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

void TstWebHost::streamedAnswerIsSentAsTheClientTakesIt()
{
    // 256 MiB made as they are read: a host that gathered the body first would grow
    // by all of it.
    const qint64 pid = Host->Process.processId();
    QFile::remove(Site->ExtensionFolder() + QStringLiteral("/streams.log"));
    // The peak counts from the start of the process and would include earlier tests. It is reset
    // before the baseline is read, so the difference measured later belongs to this download.
    QVERIFY(ResetPeakResident(pid));
    const qint64 before = StatusKb("VmRSS", pid);
    httplib::Client client("127.0.0.1", Host->Port);
    client.set_read_timeout(60);
    std::string length;
    quint64 got = 0;
    bool inOrder = true;
    const httplib::Result result = client.Get(
        "/qmweb/stream?mb=256",
        [&](const httplib::Response& response) {
            // Taken from the response callback, which runs before the content arrives: the length
            // was stated up front although the body is made on the way.
            length = response.get_header_value("Content-Length");
            return true;
        },
        [&](const char* data, size_t size) {
            // The byte at offset n is n % 251, with got as the offset of this piece. As 251
            // divides no power of two, a block lost or sent twice would shift the pattern: 65536
            // bytes too many, for example, by 25.
            for (size_t i = 0; i < size; ++i)
                inOrder = inOrder && uchar(data[i]) == (got + i) % 251;
            got += size;
            return true;
        });
    QVERIFY(result);
    QCOMPARE(result->status, 200);
    QCOMPARE(result->get_header_value("Content-Type"), std::string("application/octet-stream"));
    QCOMPARE(length, std::to_string(256 << 20));
    QCOMPARE(got, quint64(256) << 20);
    QVERIFY(inOrder);
    // Peak during the download less the size before it. The allowance of 32 MB is an eighth of the
    // body, so holding the whole answer in memory would go far beyond it.
    const qint64 grownKb = StatusKb("VmHWM", pid) - before;
    QVERIFY2(grownKb < 32 * 1024, qPrintable(QString::number(grownKb)));
    // The client may have its last byte before the host has released the stream, so the log is
    // asked repeatedly for a while.
    QTRY_COMPARE(StreamLines(*Site), QStringList{QStringLiteral("released 268435456 of 268435456")});

    // A Range header gets the whole answer: a piece of a page's run is no resource.
    const httplib::Result ranged = client.Get("/qmweb/stream?mb=1", {{"Range", "bytes=100-199"}});
    QVERIFY(ranged);
    QCOMPARE(ranged->status, 200);
    QCOMPARE(ranged->body.size(), size_t(1 << 20));
}

// A download whose making filled a worker's heap (a query's rows, a workbook) gives
// that memory back once it is answered, though the worker keeps something small
// made after it.
void TstWebHost::downloadLeavesTheHostAsSmallAsBefore()
{
    // With a single worker all the requests are made in the same one, so what it keeps or gives
    // back shows in the process.
    TWebHost* one = HostWith(QStringLiteral("PoolSize"), QStringLiteral("1"));
    QVERIFY(one);
    const qint64 pid = one->Process.processId();
    httplib::Client client("127.0.0.1", one->Port);
    client.set_read_timeout(60);
    // A small download first, so that memory taken once for the first request is in the baseline
    // and not counted as growth.
    const httplib::Result warm = client.Get("/qmweb/stream?mb=1");
    QVERIFY(warm && warm->status == 200);
    const qint64 before = StatusKb("VmRSS", pid);
    // Asks for 200 MB to be used while the answer is made, though the answer itself is again one
    // megabyte.
    const httplib::Result made = client.Get("/qmweb/stream?mb=1&made=200");
    QVERIFY(made && made->status == 200);
    QCOMPARE(made->body.size(), size_t(1 << 20));
    // Without giving back the worker would keep all 200 MB of freed blocks.
    const qint64 grownKb = StatusKb("VmRSS", pid) - before;
    QVERIFY2(grownKb < 20 * 1024, qPrintable(QString::number(grownKb)));
}

void TstWebHost::streamEndsWithTheClientAndHoldsNoWorker()
{
    TWebHost* small = HostWith(QStringLiteral("PoolSize"), QStringLiteral("2"));
    QVERIFY(small);
    QFile::remove(Site->ExtensionFolder() + QStringLiteral("/streams.log"));
    // Two clients take a megabyte each and stop reading: both workers of the host
    // are free meanwhile, and each stream is freed once its client has gone.
    QSemaphore started, goOn;
    QList<QFuture<quint64>> readers;
    for (int i = 0; i < 2; ++i)
        readers.append(QtConcurrent::run([&, port = small->Port] {
            httplib::Client client("127.0.0.1", port);
            quint64 got = 0;
            // Returning true asks for more and false ends the download, which closes it from the
            // client's side.
            client.Get("/qmweb/stream?mb=256", [&](const char*, size_t size) {
                got += size;
                if (got < (1 << 20))
                    return true;
                // Tells the test that this client has its megabyte, then blocks inside the
                // callback. Nothing is read from the connection meanwhile, so the host cannot send
                // on.
                started.release();
                goOn.acquire();
                return false;
            });
            return got;
        }));
    // Goes on once both clients have stopped reading, so both streams are open and stalled when
    // the requests below are made.
    QVERIFY(started.tryAcquire(2, 10000));
    QElapsedTimer clock;
    clock.start();
    // Two streams and two workers: if a stream kept its worker, these requests would have to wait
    // until a client was let go.
    QCOMPARE(TWebBrowser(small->Port).Get(QStringLiteral("/qmweb/sleep?ms=0")).Status, 200);
    QCOMPARE(TWebBrowser(small->Port).Get(QStringLiteral("/qmweb/sleep?ms=0")).Status, 200);
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
    // One permit for each waiting client. Both callbacks then return false and the downloads break
    // off.
    goOn.release(2);
    for (QFuture<quint64>& reader : readers)
        QVERIFY(reader.result() < (quint64(256) << 20));
    // The host has to find out that the clients have gone before it frees the streams, hence the
    // longer wait for the two lines.
    QTRY_COMPARE_WITH_TIMEOUT(StreamLines(*Site).size(), 2, 15000);
    // The first number is how much of the stream was made. It must fall short of the full
    // 268435456 bytes, so the rest was not produced for clients that had left.
    for (const QString& line : StreamLines(*Site))
        QVERIFY2(line.startsWith(u"released ") && !line.startsWith(u"released 268435456 "), qPrintable(line));
    QCOMPARE(TWebBrowser(small->Port).Get(QStringLiteral("/qmweb/sleep?ms=0")).Status, 200);
}

QTEST_GUILESS_MAIN(TstWebHost)
#include "tst_webhost.moc"
