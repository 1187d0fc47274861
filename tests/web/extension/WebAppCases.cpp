/*
 * Drives real hosts over HTTP and checks the outcome both in the pages a browser receives and in
 * the rows left in the site's database. The login case walks one browser through refused, legacy
 * and administrator logins, so its checks of QM__LOG build on the logins before them and cannot be
 * reordered. The other case starts two hosts on one publish folder and carries a session from one
 * to the other. Both need a site that Prepare has filled, and a failed check returns from the
 * case, not from its caller.
 */
#include "WebAppCases.h"
#include "WebAppTestKit.h"
#include "core/schema/systables/PasswordHash.h"

#include <QtTest>

void CheckLoginTable(TWebAppSite& site)
{
    TWebHost host;
    QString why;
    QVERIFY2(host.Start(site.PublishFolder(), &why), qPrintable(why));
    TWebBrowser browser(host.Port);

    const TWebReply form = browser.Get(QStringLiteral("/qmweb/qmmain"));
    QCOMPARE(form.Status, 200);
    QVERIFY(form.Body.contains(QStringLiteral("用户名称：")));
    QVERIFY(form.Body.contains(QStringLiteral("type=\"password\" id=\"Password\" name=\"Password\"")));

    const TWebReply unknown = LogInAs(browser, QStringLiteral("nobody"), QStringLiteral("adminpw"));
    const TWebReply wrong = LogInAs(browser, QStringLiteral("admin"), QStringLiteral("wrong"));
    QCOMPARE(unknown.Status, 200);
    QVERIFY(unknown.Body.contains(QStringLiteral("用户名或密码错误.")));
    // The token is cut from both pages, so what is compared is the message and the form alone.
    QCOMPARE(WithoutToken(wrong.Body), WithoutToken(unknown.Body));
    // Read without a filter: refused logins must leave no row of any kind, which can only be asked
    // before the first good login.
    QCOMPARE(site.Column(QStringLiteral("select A2 from QM__LOG")), QStringList());

    // A password kept in the clear is upgraded at its login; the session gets a new id.
    const QString anonymous = browser.SessionId;
    const TWebReply in = LogInAs(browser, QStringLiteral("old"), QStringLiteral("oldpw"));
    QCOMPARE(in.Status, 302);
    QVERIFY(browser.SessionId != anonymous);
    // Prepare stored oldpw as plain text, so only the login can have put a hash here.
    QVERIFY(IsPasswordHash(site.StoredPassword(QStringLiteral("old"))));
    QVERIFY(VerifyPassword(site.StoredPassword(QStringLiteral("old")), QStringLiteral("oldpw")));
    QCOMPARE(site.Column(QStringLiteral("select A2 from QM__LOG where A4 = '登录'")), QStringList{QStringLiteral("old")});
    TWebReply main = browser.Get(QStringLiteral("/qmweb/qmmain"));
    QCOMPARE(main.Status, 200);
    QVERIFY(main.Body.contains(QStringLiteral("<td id=\"groups\">普通组</td>")));
    // old is in 普通组. 报表 lies at level 2 and is no disk, and 管理盘 asks for 管理员.
    QCOMPARE(DiskItems(main.Body), QStringList{QStringLiteral("公共盘")});
    QVERIFY(!main.Body.contains(QStringLiteral("oldpw")));

    // A second login in the same session replaces role and groups.
    QCOMPARE(LogInAs(browser, QStringLiteral("admin"), QStringLiteral("adminpw")).Status, 302);
    main = browser.Get(QStringLiteral("/qmweb/qmmain"));
    QVERIFY(main.Body.contains(QStringLiteral("<td id=\"role\">管理员</td>")));
    QVERIFY(main.Body.contains(QStringLiteral("<td id=\"groups\">管理组</td>")));
    // 公共盘 must be gone; if it stayed, the groups of the first login would have been kept.
    QCOMPARE(DiskItems(main.Body), QStringList{QStringLiteral("管理盘")});

    // A guest is not logged while GuestRec is on.
    TWebBrowser guest(host.Port);
    QCOMPARE(LogInAs(guest, QStringLiteral("guest"), QStringLiteral("guestpw")).Status, 302);
    QCOMPARE(site.Column(QStringLiteral("select A2 from QM__LOG where A4 = '登录' order by A1")),
             (QStringList{QStringLiteral("old"), QStringLiteral("admin")}));
}

void CheckTwoHosts(TWebAppSite& site)
{
    TWebHost a, b;
    QString why;
    QVERIFY2(a.Start(site.PublishFolder(), &why), qPrintable(why));
    QVERIFY2(b.Start(site.PublishFolder(), &why), qPrintable(why));

    TWebBrowser onB(b.Port);
    QCOMPARE(LogInAs(onB, QStringLiteral("old"), QStringLiteral("oldpw")).Status, 302);
    QCOMPARE(DiskItems(onB.Get(QStringLiteral("/qmweb/qmmain")).Body), QStringList{QStringLiteral("公共盘")});

    // A disk made in the desktop program: seen on B once someone logged in on A.
    site.SetTree({QStringLiteral("1/公共盘|738000/1000*普通组"), QStringLiteral("2/报表|738000/2000*"),
                  QStringLiteral("1/管理盘|738000/3000*|管理员"), QStringLiteral("1/新盘|738000/4000*普通组")});
    // B still shows the old list: writing the tree alone does not reach a running host.
    QCOMPARE(DiskItems(onB.Get(QStringLiteral("/qmweb/qmmain")).Body), QStringList{QStringLiteral("公共盘")});
    TWebBrowser onA(a.Port);
    QCOMPARE(LogInAs(onA, QStringLiteral("admin"), QStringLiteral("adminpw")).Status, 302);
    QCOMPARE(DiskItems(onB.Get(QStringLiteral("/qmweb/qmmain")).Body),
             (QStringList{QStringLiteral("公共盘"), QStringLiteral("新盘")}));

    // The administrator's role changes: host B, which never read that row, ends the
    // session at once and logs its end.
    site.Exec(QStringLiteral("update QM__USER set A3 = '用户' where A1 = 'admin'"));
    // The browser keeps its session id and only changes hosts, so B has to take up a session that
    // A began.
    onA.Port = b.Port;
    const TWebReply ended = onA.Get(QStringLiteral("/qmweb/qmmain"));
    QCOMPARE(ended.Status, 302);
    QVERIFY(ended.Header("Location").endsWith(QStringLiteral("/qmweb/login")));
    QCOMPARE(site.Column(QStringLiteral("select A2 from QM__LOG where A4 = '退出'")), QStringList{QStringLiteral("admin")});
    // A second request gets the form itself, so the session is really over and not just redirected
    // once.
    const TWebReply again = onA.Get(QStringLiteral("/qmweb/qmmain"));
    QVERIFY(again.Body.contains(QStringLiteral("用户名称：")));
}
