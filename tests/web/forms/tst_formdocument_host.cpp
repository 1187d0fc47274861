// A stored form document on the query page of a real qmweb-host: what a user posts
// comes back when the form is shown again, except a password box's value, which
// neither the page nor the session row ever holds; the buttons post back by the
// number the page was asked by.
#include "../extension/WebAppTestKit.h"
#include "core/repository/store/RepositoryRows.h"

#include <QtTest>

class TstFormDocumentHost : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { qputenv("LC_ALL", "zh_CN.UTF-8"); }
    void postedValuesComeBackWithoutThePassword();
};

void TstFormDocumentHost::postedValuesComeBackWithoutThePassword()
{
    TWebAppSite site;
    site.UseSqlite();
    QString why;
    QVERIFY2(site.Prepare(&why), qPrintable(why));
    site.SetTree({QStringLiteral("1/公共盘|738000/1000*普通组")});
    TDocumentRow row;
    row.Name = QStringLiteral("登录信息.frm");
    row.Folder = {738000, 1000};
    row.Number = 21;
    row.Content = QByteArray("<窗体 标题=\"登录信息\" 对话框=\"1\" 保存状态=\"1\"><页>"
                             "<编辑框 名称=\"who\" 标题=\"用户\"/><编辑框 名称=\"pw\" 标题=\"密码\" 密码=\"1\"/>"
                             "</页></窗体>");
    const TRepositoryId id = TRepositoryRows(QStringLiteral("WEBDB")).Insert(row);
    const QString page = QStringLiteral("/qmweb/query?id1=%1&id2=%2").arg(id.Date).arg(id.Time);

    TWebHost host;
    QVERIFY2(host.Start(site.PublishFolder(), &why), qPrintable(why));
    TWebBrowser old(host.Port);
    QCOMPARE(LogInAs(old, QStringLiteral("old"), QStringLiteral("oldpw")).Status, 302);
    const TWebReply first = old.Get(page);
    QVERIFY2(first.Body.contains(QStringLiteral("<input type=\"password\" name=\"pwEditA\"")), qPrintable(first.Body));
    const TWebReply posted = old.Post(page, {{QStringLiteral("whoEditA"), QStringLiteral("张三's")},
                                             {QStringLiteral("pwEditA"), QStringLiteral("s3cret-pw")}});
    QCOMPARE(posted.Status, 200);

    const TWebReply again = old.Get(page);
    QVERIFY2(again.Body.contains(QStringLiteral("form1.whoEditA.value='张三\\'s';")), qPrintable(again.Body));
    QVERIFY(!again.Body.contains(QStringLiteral("s3cret-pw")));
    const QStringList sessions = site.Column(QStringLiteral("select A3 from QM__SESSION"));
    QVERIFY(sessions.join(u'\n').contains(QStringLiteral("whoEditA=张三's")));
    QVERIFY(!sessions.join(u'\n').contains(QStringLiteral("s3cret-pw")));

    // Asked by its number, the form posts back by it.
    const TWebReply numbered = old.Get(QStringLiteral("/qmweb/query?filenum=21"));
    QVERIFY2(numbered.Body.contains(QStringLiteral("form1.action='query?filenum=21';")), qPrintable(numbered.Body));
}

QTEST_MAIN(TstFormDocumentHost)
#include "tst_formdocument_host.moc"
