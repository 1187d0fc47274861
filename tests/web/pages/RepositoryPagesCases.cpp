#include "RepositoryPagesCases.h"
#include "core/repository/store/RepositoryRows.h"

#include <QRegularExpression>
#include <QtTest>

namespace {

const QString Alias = QStringLiteral("WEBDB");

void Store(const QString& name, const TRepositoryId& folder, const QByteArray& content, int number = 0)
{
    TDocumentRow row;
    row.Name = name;
    row.Folder = folder;
    row.Content = content;
    if (number)
        row.Number = number;
    TRepositoryRows(Alias).Insert(row);
}

// The rows of the page's file table: the names of its file links, in order.
QStringList FileLinks(const QString& body)
{
    static const QRegularExpression link(QStringLiteral(R"re(<a href="\??(?:query\?)?id1=\d+&id2=\d+">([^<]*)</a>)re"));
    QStringList names;
    for (auto it = link.globalMatch(body); it.hasNext();)
        names << it.next().captured(1);
    return names;
}

QString Section(const QString& body, const QString& from)
{
    const qsizetype at = body.indexOf(from);
    return at < 0 ? QString() : body.mid(at);
}

QString BeforeOthers(const QString& body)
{
    return body.left(body.indexOf(QStringLiteral("其它可访问文件:")));
}

} // namespace

bool TRepositorySite::Prepare(QString* why)
{
    if (!TWebAppSite::Prepare(why))
        return false;
    SetTree({QStringLiteral("1/公共盘|738000/1000*普通组"), QStringLiteral("2/报表|738000/2000*"),
             QStringLiteral("3/R&D's 季度|738000/2500*"), QStringLiteral("1/管理盘|738000/3000*|管理员"),
             QStringLiteral("2/机密|738000/3500*")});
    Store(QStringLiteral("a.txt"), {738000, 1000}, "a");
    // An older program stored names the windows refuse today.
    Store(QStringLiteral("<i>x&\"y.txt"), {738000, 1000}, "b");
    Store(QStringLiteral("page.htm"), {738000, 1000}, "<p id=\"inner\">页内</p>", 7);
    Store(QStringLiteral("Report.qry"), {738000, 2000}, "<查询/>", 12);
    Store(QStringLiteral("notes"), {738000, 2000}, "plain notes", 12);
    Store(QStringLiteral("setup.exe"), {738000, 2000}, "MZ\x90", 12);
    Store(QStringLiteral("deep.frm"), {738000, 2500}, "<表单/>");
    Store(QStringLiteral("secret.frm"), {738000, 3500}, "<表单/>", 12);
    return true;
}

QString TRepositorySite::IdQuery(const QString& name)
{
    const QStringList ids = Column(QStringLiteral("select A1 || '&id2=' || A2 from QM__ORDER where A3 = '%1'").arg(name));
    return ids.isEmpty() ? QString() : QStringLiteral("id1=") + ids.first();
}

void CheckOrganPage(TRepositorySite& site)
{
    TWebHost host;
    QString why;
    QVERIFY2(host.Start(site.PublishFolder(), &why), qPrintable(why));
    TWebBrowser old(host.Port);
    const TWebReply in = LogInAs(old, QStringLiteral("old"), QStringLiteral("oldpw"));
    QVERIFY2(in.Status == 302, qPrintable(in.Body));

    // The first visit: the disks, the start alone, every file the user may open below.
    TWebReply page = old.Get(QStringLiteral("/qmweb/organ"));
    QCOMPARE(page.Status, 200);
    QVERIFY(page.Body.contains(QStringLiteral("<li>位置: <a class=\"white\" href=\"organ?id1=0&id2=0\">开始</a></td>")));
    QVERIFY(page.Body.contains(QStringLiteral("<a href=\"organ?id1=738000&id2=1000\">公共盘</a></td><td>&nbsp;</td><td>虚拟磁盘</td>")));
    QVERIFY(page.Body.contains(QStringLiteral(">管理盘</a>")));
    QCOMPARE(FileLinks(BeforeOthers(page.Body)), QStringList());
    QCOMPARE(FileLinks(Section(page.Body, QStringLiteral("其它可访问文件:"))),
             (QStringList{QStringLiteral("&lt;i&gt;x&amp;&quot;y.txt"), QStringLiteral("Report.qry"),
                          QStringLiteral("a.txt"), QStringLiteral("deep.frm"),
                          QStringLiteral("notes"), QStringLiteral("page.htm"), QStringLiteral("setup.exe")}));

    // A folder: its path, its sub-folder (escaped), its files above the others.
    page = old.Get(QStringLiteral("/qmweb/organ?id1=738000&id2=2000"));
    QVERIFY(page.Body.contains(QStringLiteral("开始</a>-><a class=\"white\" href=\"organ?id1=738000&id2=1000\">公共盘</a>-><a class=\"white\" href=\"organ?id1=738000&id2=2000\">报表</a>")));
    QVERIFY(page.Body.contains(QStringLiteral(">R&amp;D's 季度</a></td><td>&nbsp;</td><td>文件夹</td>")));
    QCOMPARE(FileLinks(BeforeOthers(page.Body)),
             (QStringList{QStringLiteral("Report.qry"), QStringLiteral("notes"), QStringLiteral("setup.exe")}));
    // Only id1: the place the session keeps.
    const TWebReply kept = old.Get(QStringLiteral("/qmweb/organ?id1=738000"));
    QCOMPARE(FileLinks(BeforeOthers(kept.Body)), FileLinks(BeforeOthers(page.Body)));

    // A stale place and ids of letters: the disks and the start alone.
    for (const QString query : {QStringLiteral("id1=1&id2=1"), QStringLiteral("id1=abc&id2=x")}) {
        page = old.Get(QStringLiteral("/qmweb/organ?") + query);
        QVERIFY(page.Body.contains(QStringLiteral("<li>位置: <a class=\"white\" href=\"organ?id1=0&id2=0\">开始</a></td>")));
        QVERIFY(page.Body.contains(QStringLiteral(">公共盘</a>")));
        QVERIFY(!page.Body.contains(QStringLiteral("x</a>")));
    }

    // A denied folder is listed, its files are not.
    page = old.Get(QStringLiteral("/qmweb/organ?id1=738000&id2=3000"));
    QVERIFY(page.Body.contains(QStringLiteral(">机密</a>")));
    page = old.Get(QStringLiteral("/qmweb/organ?id1=738000&id2=3500"));
    QVERIFY(!page.Body.contains(QStringLiteral("secret.frm")));
    TWebBrowser admin(host.Port);
    QCOMPARE(LogInAs(admin, QStringLiteral("admin"), QStringLiteral("adminpw")).Status, 302);
    page = admin.Get(QStringLiteral("/qmweb/organ?id1=738000&id2=3500"));
    QCOMPARE(FileLinks(BeforeOthers(page.Body)), QStringList{QStringLiteral("secret.frm")});
    QCOMPARE(FileLinks(Section(page.Body, QStringLiteral("其它可访问文件:"))), QStringList());

    // Without a login the login page answers.
    TWebBrowser nobody(host.Port);
    QVERIFY(!nobody.Get(QStringLiteral("/qmweb/organ")).Body.contains(QStringLiteral("公共盘")));
}

void CheckQueryPage(TRepositorySite& site)
{
    TWebHost host;
    QString why;
    QVERIFY2(host.Start(site.PublishFolder(), &why), qPrintable(why));
    TWebBrowser old(host.Port);
    QCOMPARE(LogInAs(old, QStringLiteral("old"), QStringLiteral("oldpw")).Status, 302);
    const QString notFound = QStringLiteral("您所访问的文件不存在或此文件已经被更改");
    const QString report = site.IdQuery(QStringLiteral("Report.qry"));

    struct TCase {
        QString Query;
        QString Has;
        QString HasNot;
    };
    const QList<TCase> cases = {
        {QString(), QStringLiteral("没有指定要运行的文件"), notFound},
        {QStringLiteral("filenum="), QStringLiteral("没有指定要运行的文件"), notFound},
        {QStringLiteral("filenum=abc"), notFound, QStringLiteral("<table")},
        {QStringLiteral("id1=738000"), notFound, QStringLiteral("<table")},
        {QStringLiteral("id1=1&id2=2"), notFound, QString()},
        {QStringLiteral("filenum=99&") + report, notFound, QStringLiteral("暂不可用")},
        {QStringLiteral("filenum=12"), QStringLiteral("<th>名称</th>"), QStringLiteral("secret.frm")},
        {site.IdQuery(QStringLiteral("secret.frm")), QStringLiteral("对不起,您无权访问此文件."), QStringLiteral("<表单")},
        {site.IdQuery(QStringLiteral("page.htm")), QStringLiteral("<p id=\"inner\">页内</p>"), QString()},
        {QStringLiteral("filenum=7"), QStringLiteral("<p id=\"inner\">页内</p>"), QString()},
        {site.IdQuery(QStringLiteral("deep.frm")), QStringLiteral("[Web表单] 暂不可用"), QString()},
        // The retry link repeats the checked fields only.
        {report + QStringLiteral("&seek=3&x=\"><script>"), QStringLiteral("<a href=\"query?") + report
             + QStringLiteral("&seek=3\">重试</a>"), QStringLiteral("<script>")},
    };
    for (const TCase& c : cases) {
        const TWebReply reply = old.Get(QStringLiteral("/qmweb/query?") + c.Query);
        QVERIFY2(reply.Status == 200, qPrintable(c.Query));
        QVERIFY2(reply.Body.contains(c.Has), qPrintable(c.Query + QStringLiteral(": ") + reply.Body));
        if (!c.HasNot.isEmpty())
            QVERIFY2(!reply.Body.contains(c.HasNot), qPrintable(c.Query));
    }
    QCOMPARE(FileLinks(old.Get(QStringLiteral("/qmweb/query?filenum=12")).Body),
             (QStringList{QStringLiteral("Report.qry"), QStringLiteral("notes"), QStringLiteral("setup.exe")}));

    // Downloads go as attachments under a name that cannot break the header.
    for (const QString name : {QStringLiteral("notes"), QStringLiteral("setup.exe")}) {
        const TWebReply file = old.Get(QStringLiteral("/qmweb/query?") + site.IdQuery(name));
        QCOMPARE(file.Status, 200);
        QCOMPARE(file.Header("Content-Type"), QStringLiteral("application/octet-stream"));
        QCOMPARE(file.Header("Content-Disposition"),
                 QStringLiteral("attachment; filename=\"%1\"; filename*=UTF-8''%1").arg(name));
        QCOMPARE(file.Header("X-Content-Type-Options"), QStringLiteral("nosniff"));
    }
    QCOMPARE(old.Get(QStringLiteral("/qmweb/query?") + site.IdQuery(QStringLiteral("notes"))).Body,
             QStringLiteral("plain notes"));

    // What was opened is logged; a refusal and a list are not.
    QCOMPARE(site.Column(QStringLiteral("select A4 from QM__LOG where A4 like '执行文件,%' order by A1")),
             (QStringList{QStringLiteral("执行文件,page.htm"), QStringLiteral("执行文件,page.htm"),
                          QStringLiteral("执行文件,deep.frm"), QStringLiteral("执行文件,Report.qry"),
                          QStringLiteral("执行文件,notes"), QStringLiteral("执行文件,setup.exe"),
                          QStringLiteral("执行文件,notes")}));

    // An empty upload to a query is refused before any run; nothing stays behind.
    old.Get(QStringLiteral("/qmweb/login"));  // the token of the logged-in session
    const QByteArray body = "------qmtest\r\nContent-Disposition: form-data; name=\"__qmcsrf\"\r\n\r\n" + old.Token.toLatin1()
                            + "\r\n------qmtest\r\nContent-Disposition: form-data; name=\"f\"; filename=\"../../e.xls\"\r\n"
                              "Content-Type: application/octet-stream\r\n\r\nab\r\n------qmtest--\r\n";
    const TWebReply upload = old.PostBody(QStringLiteral("/qmweb/query?") + report, body,
                                          QStringLiteral("multipart/form-data; boundary=----qmtest"));
    QVERIFY2(upload.Body.contains(QStringLiteral("文件 [e.xls] 不能为空.")), qPrintable(upload.Body));
}

void CheckRecentFiles(TRepositorySite& site)
{
    site.SetWebOption(QStringLiteral("HistoryFileCount"), QStringLiteral("3"));
    TWebHost a, b;
    QString why;
    QVERIFY2(a.Start(site.PublishFolder(), &why), qPrintable(why));
    QVERIFY2(b.Start(site.PublishFolder(), &why), qPrintable(why));
    TWebBrowser old(a.Port);
    QCOMPARE(LogInAs(old, QStringLiteral("old"), QStringLiteral("oldpw")).Status, 302);
    for (const QString name : {QStringLiteral("notes"), QStringLiteral("setup.exe"), QStringLiteral("a.txt"),
                               QStringLiteral("page.htm"), QStringLiteral("setup.exe")})
        old.Get(QStringLiteral("/qmweb/query?") + site.IdQuery(name));
    const auto recent = [](const QString& body) {
        static const QRegularExpression item(QStringLiteral(R"re(<a class="normal" href="query\?id1=\d+&amp;id2=\d+">([^<]*)</a>)re"));
        QStringList names;
        for (auto it = item.globalMatch(body); it.hasNext();)
            names << it.next().captured(1);
        return names;
    };
    const QStringList expected{QStringLiteral("setup.exe"), QStringLiteral("page.htm"), QStringLiteral("a.txt")};
    QCOMPARE(recent(old.Get(QStringLiteral("/qmweb/organ")).Body), expected);
    // The same list on the other host; a file gone leaves it when asked for.
    old.Port = b.Port;
    QCOMPARE(recent(old.Get(QStringLiteral("/qmweb/organ")).Body), expected);
    const QString gone = site.IdQuery(QStringLiteral("a.txt"));
    site.Exec(QStringLiteral("delete from QM__ORDER where A3 = 'a.txt'"));
    old.Get(QStringLiteral("/qmweb/query?") + gone);
    old.Port = a.Port;
    QCOMPARE(recent(old.Get(QStringLiteral("/qmweb/organ")).Body),
             (QStringList{QStringLiteral("setup.exe"), QStringLiteral("page.htm")}));
}
