// Two qmweb-host processes serving one database, on SQLite and on PostgreSQL, and
// once more behind Debian's nginx set up as the shipped example says: a session
// lives in the database, so any host answers any request of it.
#include "WebHostTestKit.h"

#include <QFuture>
#include <QRegularExpression>
#include <QSet>
#include <optional>
#include <QTest>
#include <QtConcurrent/QtConcurrentRun>

// Runs each test once per database engine against two host processes that share one published
// site. A test first calls StartSite, which fills Site, A and B; they are null before that.
// Requests then go out through TWebBrowser objects, which take a session from one host to the
// other by a change of Port, and the answers are checked together with the number of sessions
// stored. The members outlive a test, so StartSite also takes down what the test before it left.
class TstWebHostShared : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sessionsAreSharedByTheHosts_data() { Engines(); }
    void sessionsAreSharedByTheHosts();
    void expiryWhileBothSweepEndsEachSessionOnce_data() { Engines(); }
    void expiryWhileBothSweepEndsEachSessionOnce();
    void sessionLimitCountsEveryHost_data() { Engines(); }
    void sessionLimitCountsEveryHost();
    void behindNginx_data() { Engines(); }
    void behindNginx();

private:
    void Engines();
    // The site on the row's engine, with options, and two hosts on it.
    bool StartSite(const QList<QPair<QString, QString>>& options, QString* why);

    std::unique_ptr<TPgScratchDatabase> Scratch;
    std::unique_ptr<TWebTestSite> Site;
    std::unique_ptr<TWebHost> A, B;
    std::optional<TTestPg> Pg;
};

void TstWebHostShared::Engines()
{
    QTest::addColumn<QString>("engine");
    QTest::newRow("sqlite") << "sqlite";
    QTest::newRow("postgresql") << "postgresql";
}

bool TstWebHostShared::StartSite(const QList<QPair<QString, QString>>& options, QString* why)
{
    // QFETCH reads the row that is running, so this works only when called from a test whose data
    // function is Engines().
    QFETCH(QString, engine);
    // The old hosts are released first, then their site, then its scratch database, so nothing
    // goes while something that uses it is still there.
    A.reset();
    B.reset();
    Site.reset();
    Scratch.reset();
    Site = std::make_unique<TWebTestSite>();
    if (engine == u"postgresql") {
        Pg = TTestPg::Read(why);
        if (!Pg)
            return false;
        Scratch = std::make_unique<TPgScratchDatabase>(*Pg);
        Site->UsePostgres(*Pg, Scratch->Name);
    } else {
        Site->UseSqlite();
    }
    for (const auto& [key, value] : options)
        Site->SetWebOption(key, value);
    A = std::make_unique<TWebHost>();
    B = std::make_unique<TWebHost>();
    // Options are set before publishing, and both hosts start on the same published folder. The
    // first step that fails stops the chain, so the later ones do not run.
    return Site->Publish(why) && A->Start(Site->PublishFolder(), why) && B->Start(Site->PublishFolder(), why);
}

void TstWebHostShared::sessionsAreSharedByTheHosts()
{
    QString why;
    QVERIFY2(StartSite({}, &why), qPrintable(why));
    TWebBrowser browser(A->Port);
    QVERIFY(browser.LogIn(QStringLiteral("陈")));
    // Only the port changes; the browser keeps its session, so B is asked for one that began on A.
    // The value then posted through B must show on A, which may not answer from what it remembers.
    browser.Port = B->Port;
    TWebReply page = browser.Get(QStringLiteral("/qmweb/test"));
    QCOMPARE(ValueItems(page.Body), QStringList{QStringLiteral("UserID=陈")});
    QCOMPARE(browser.Post(QStringLiteral("/qmweb/test"), {{QStringLiteral("set.fruit"), QStringLiteral("苹果")}}).Status, 200);
    browser.Port = A->Port;
    page = browser.Get(QStringLiteral("/qmweb/test"));
    QCOMPARE(ValueItems(page.Body), (QStringList{QStringLiteral("UserID=陈"), QStringLiteral("fruit=苹果")}));

    // Posts of one session through both hosts at once: every value lands.
    constexpr int posts = 15;
    // Each thread has its own browser, and the shared one is only read while they run. Successes
    // are counted here and compared on the test's thread, because a failing QCOMPARE returns
    // without a value and would not fit a lambda that returns int.
    auto poster = [&](int port, QString prefix) {
        TWebBrowser tab(port);
        tab.SessionId = browser.SessionId;
        tab.Token = browser.Token;
        int ok = 0;
        // The number is padded in the key but not in the value: prefix a with i = 7 posts set.a07
        // as 7, listed later as a07=7.
        for (int i = 0; i < posts; ++i)
            ok += tab.Post(QStringLiteral("/qmweb/test"), {{QStringLiteral("set.%1%2").arg(prefix).arg(i, 2, 10, QLatin1Char('0')), QString::number(i)}}).Status == 200;
        return ok;
    };
    QFuture<int> onA = QtConcurrent::run(poster, A->Port, QStringLiteral("a"));
    QFuture<int> onB = QtConcurrent::run(poster, B->Port, QStringLiteral("b"));
    QCOMPARE(onA.result(), posts);
    QCOMPARE(onB.result(), posts);
    const QStringList values = ValueItems(browser.Get(QStringLiteral("/qmweb/test")).Body);
    // UserID and fruit plus 15 values from each host make 32. A host that wrote back its whole
    // older copy would lose values of the other.
    QCOMPARE(values.size(), 2 + 2 * posts);
    for (int i = 0; i < posts; ++i) {
        QVERIFY(values.contains(QStringLiteral("a%1=%2").arg(i, 2, 10, QLatin1Char('0')).arg(i)));
        QVERIFY(values.contains(QStringLiteral("b%1=%2").arg(i, 2, 10, QLatin1Char('0')).arg(i)));
    }
    QCOMPARE(Site->StoredSessions(), 1);
}

void TstWebHostShared::expiryWhileBothSweepEndsEachSessionOnce()
{
    QString why;
    QVERIFY2(StartSite({}, &why), qPrintable(why));
    QList<TWebBrowser> browsers;
    for (int i = 0; i < 3; ++i) {
        browsers.append(TWebBrowser(i % 2 ? B->Port : A->Port));
        QVERIFY(browsers.last().LogIn(QStringLiteral("user%1").arg(i)));
    }
    QCOMPARE(Site->StoredSessions(), 3);
    // Their time-out passes (the database's clock is what every host compares).
    Site->Exec(QStringLiteral("update QM__SESSION set A5=0 where A1<>'*key'"));

    QList<QFuture<int>> requests;
    for (int i = 0; i < 6; ++i) {
        for (int port : {A->Port, B->Port})
            requests.append(QtConcurrent::run([port] { return TWebBrowser(port).Get(QStringLiteral("/qmweb/sweep")).Status; }));
    }
    // The lambdas hold references into the list, so it must not change until all results are in;
    // each browser is used by one thread.
    for (TWebBrowser& browser : browsers)
        requests.append(QtConcurrent::run([&browser] { return browser.Get(QStringLiteral("/qmweb/test")).Status; }));
    // result() waits, so the ended lines are read only after every request is done. A request for
    // an expired session is no error and also answers 200.
    for (QFuture<int>& request : requests)
        QCOMPARE(request.result(), 200);

    QStringList ended = Site->EndedLines();
    // Which host ends which session is chance, so the order is dropped; a session ended twice
    // would still show as an extra line.
    ended.sort();
    QCOMPARE(ended, (QStringList{QStringLiteral("ended user0"), QStringLiteral("ended user1"), QStringLiteral("ended user2")}));
    QCOMPARE(Site->StoredSessions(), 0);
    for (TWebBrowser& browser : browsers)
        QVERIFY(browser.Get(QStringLiteral("/qmweb/test")).Body.contains(QStringLiteral("<h1>登录</h1>")));
}

void TstWebHostShared::sessionLimitCountsEveryHost()
{
    QString why;
    QVERIFY2(StartSite({{QStringLiteral("MaxConnection"), QStringLiteral("2")}}, &why), qPrintable(why));
    TWebBrowser first(A->Port), second(B->Port), third(A->Port);
    QVERIFY(first.LogIn(QStringLiteral("一")));
    QVERIFY(second.LogIn(QStringLiteral("二")));
    // Each host has taken just one login, so a count kept per host would admit the third. Both
    // must refuse, whichever is asked.
    for (int port : {A->Port, B->Port}) {
        third.Port = port;
        third.Get(QStringLiteral("/qmweb/qmmain"));
        const TWebReply refused = third.Post(QStringLiteral("/qmweb/login"), {{QStringLiteral("user"), QStringLiteral("三")},
                                                                              {QStringLiteral("password"), QStringLiteral("secret")}});
        QCOMPARE(refused.Status, 503);
        QVERIFY(refused.Body.contains(QStringLiteral("在线会话已达上限")));
    }
    QCOMPARE(Site->StoredSessions(), 2);
    first.Get(QStringLiteral("/qmweb/test"));
    QCOMPARE(first.Post(QStringLiteral("/qmweb/logout"), {}).Status, 200);
    // The logout on A leaves one session and so frees a place on B, where the loop left the third
    // browser's port.
    QVERIFY(third.LogIn(QStringLiteral("三")));
    QCOMPARE(Site->StoredSessions(), 2);
}

void TstWebHostShared::behindNginx()
{
    QString why;
    QVERIFY2(StartSite({{QStringLiteral("TrustedProxies"), QStringLiteral("127.0.0.1")}}, &why), qPrintable(why));
    TNginxProxy nginx;
    QVERIFY2(nginx.Start({A->Port, B->Port}, &why), qPrintable(why));
    TWebBrowser browser(nginx.Port);
    QCOMPARE(browser.Get(QStringLiteral("/Docs/ReadMe.TXT")).Body, QStringLiteral("readme"));
    QVERIFY(browser.LogIn(QStringLiteral("周")));
    QCOMPARE(browser.Get(QStringLiteral("/qmweb/test")).Status, 200);
    QCOMPARE(browser.Post(QStringLiteral("/qmweb/test"), {{QStringLiteral("set.city"), QStringLiteral("杭州")}}).Status, 200);
    // nginx takes turns between the hosts: every answer knows the session.
    for (int i = 0; i < 10; ++i) {
        const QStringList values = ValueItems(browser.Get(QStringLiteral("/qmweb/test")).Body);
        // The page is read before this round's post, so it holds UserID, city and the earlier n
        // values: 2 items for i = 0, 5 for i = 3.
        QCOMPARE(values.size(), 2 + i);
        QVERIFY(values.contains(QStringLiteral("UserID=周")) && values.contains(QStringLiteral("city=杭州")));
        QCOMPARE(browser.Post(QStringLiteral("/qmweb/test"), {{QStringLiteral("set.n%1").arg(i), QString::number(i)}}).Status, 200);
    }
    QCOMPARE(ValueItems(browser.Get(QStringLiteral("/qmweb/test")).Body).size(), 12);
    // The client the hosts see is nginx's peer, told by the trusted proxy; and nginx
    // took turns.
    QSet<QString> hosts;
    for (int i = 0; i < 6; ++i) {
        const QString echo = browser.Get(QStringLiteral("/qmweb/echo")).Body;
        QVERIFY(echo.contains(QStringLiteral("<p id=\"client\">127.0.0.1 http</p>")));
        hosts.insert(QRegularExpression(QStringLiteral("<p id=\"host\">(\\d+)</p>")).match(echo).captured(1));
    }
    // The set keeps distinct host texts only; a single entry would mean that one host answered all
    // six requests.
    QCOMPARE(hosts.size(), 2);
    QCOMPARE(Site->StoredSessions(), 1);
}

QTEST_GUILESS_MAIN(TstWebHostShared)
#include "tst_webhost_shared.moc"
