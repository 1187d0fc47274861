// The extension qmweb on SQLite in real qmweb-host processes: the login, the first
// start of several workers at once, two hosts sharing a database, and bad input.
#include "WebAppCases.h"
#include "WebAppTestKit.h"
#include "core/repository/webrelease/WebConfigTable.h"

#include <QFile>
#include <QtConcurrent>
#include <QtTest>

class TestWebExtension : public QObject {
    Q_OBJECT
private slots:
    void loginTable();
    void twoHosts();
    void firstCreation();
    void badInput();
};

void TestWebExtension::loginTable()
{
    TWebAppSite site;
    site.UseSqlite();
    QString why;
    QVERIFY2(site.Prepare(&why), qPrintable(why));
    CheckLoginTable(site);
}

void TestWebExtension::twoHosts()
{
    TWebAppSite site;
    site.UseSqlite();
    QString why;
    QVERIFY2(site.Prepare(&why), qPrintable(why));
    CheckTwoHosts(site);
}

void TestWebExtension::firstCreation()
{
    // A database without any table: 16 first requests at once.
    TWebAppSite site;
    site.UseSqlite();
    site.RealExtension = true;
    QString why;
    QVERIFY2(site.Publish(&why), qPrintable(why));
    TWebHost host;
    QVERIFY2(host.Start(site.PublishFolder(), &why), qPrintable(why));
    QList<QFuture<int>> replies;
    for (int i = 0; i < 16; ++i)
        replies.append(QtConcurrent::run([&] { return TWebBrowser(host.Port).Get(QStringLiteral("/qmweb/qmmain")).Status; }));
    for (QFuture<int>& reply : replies)
        QCOMPARE(reply.result(), 200);
    for (const QString table : {"QM__DUAL", "QM__FIELD", "QM__GROUP", "QM__LOG", "QM__ORDER", "QM__ORGAN", "QM__USER",
                                "QM__SESSION", "QM__RECENT"})
        QVERIFY2(site.Column(QStringLiteral("select count(*) from ") + table).size() == 1, qPrintable(table));
    QCOMPARE(site.Column(QStringLiteral("select A1 from QM__DUAL")), QStringList{QStringLiteral("1")});
    host.Process.terminate();
    host.Process.waitForFinished(15000);
    const QString output = QString::fromUtf8(host.Process.readAll());
    QCOMPARE(output.count(QStringLiteral("系统表已齐备")), 1);

    // A second start on the complete database changes nothing.
    TWebHost second;
    QVERIFY2(second.Start(site.PublishFolder(), &why), qPrintable(why));
    QCOMPARE(TWebBrowser(second.Port).Get(QStringLiteral("/qmweb/qmmain")).Status, 200);
    QCOMPARE(site.Column(QStringLiteral("select A1 from QM__DUAL")), QStringList{QStringLiteral("1")});
}

void TestWebExtension::badInput()
{
    TWebAppSite site;
    site.UseSqlite();
    QString why;
    QVERIFY2(site.Prepare(&why), qPrintable(why));
    const QString config = site.ExtensionFolder() + QStringLiteral("/qmwebcfg.db");

    // A script library that is missing fails every first request until it is back;
    // nothing is half made.
    const QString utils = site.ExtensionFolder() + QStringLiteral("/utils.js");
    QVERIFY(QFile::rename(utils, utils + QStringLiteral(".away")));
    {
        TWebHost host;
        QVERIFY2(host.Start(site.PublishFolder(), &why), qPrintable(why));
        TWebBrowser browser(host.Port);
        const TWebReply failed = browser.Get(QStringLiteral("/qmweb/qmmain"));
        QCOMPARE(failed.Status, 500);
        QVERIFY2(failed.Body.contains(QStringLiteral("utils.js")), qPrintable(failed.Body));
        QVERIFY(QFile::rename(utils + QStringLiteral(".away"), utils));
        QCOMPARE(browser.Get(QStringLiteral("/qmweb/qmmain")).Status, 200);
        QCOMPARE(LogInAs(browser, QStringLiteral("admin"), QStringLiteral("adminpw")).Status, 302);
    }

    // A tree line without "*": the login is refused with a line in the host's log,
    // the visitor sees no database text.
    site.SetTree({QStringLiteral("1/坏盘|738000/1000")});
    {
        TWebHost host;
        QVERIFY2(host.Start(site.PublishFolder(), &why), qPrintable(why));
        TWebBrowser browser(host.Port);
        const TWebReply refused = LogInAs(browser, QStringLiteral("admin"), QStringLiteral("adminpw"));
        QCOMPARE(refused.Status, 200);
        QVERIFY2(refused.Body.contains(QStringLiteral("暂时不能登录")), qPrintable(refused.Body));
        host.Process.terminate();
        host.Process.waitForFinished(15000);
        QVERIFY(QString::fromUtf8(host.Process.readAll()).contains(QStringLiteral("登录出错")));
    }

    // A corrupt configuration table: the host names it and does not start.
    QFile file(config);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("not a table");
    file.close();
    QString output;
    QVERIFY(TWebHost::RunToExit({site.PublishFolder(), QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0")}, &output) != 0);
    QVERIFY2(output.contains(QStringLiteral("qmwebcfg")), qPrintable(output));
}

QTEST_MAIN(TestWebExtension)
#include "tst_webextension.moc"
