// Who reaches which stored file, through every route that shows one: the repository
// page of a folder, the query page by identity, by a number of one file and by a
// number of several, and the recent files (opened now, and kept from earlier). One
// real qmweb-host serves them all.
#include "../extension/WebAppTestKit.h"
#include "core/repository/store/RepositoryRows.h"

#include <QRegularExpression>
#include <QtTest>
#include <memory>

namespace {

const QString Alias = QStringLiteral("WEBDB");

// The folders of the site, each with a page of its own (found by its own number)
// and a listed file (all of them share the number 30).
struct TFolder {
    const char* Key;
    QString Line;  // the folder tree's line
    int Time;      // the folder's identity is 738000/Time
    QString Page;
    int Number;
    QString Listed;
};

const QList<TFolder>& Folders()
{
    static const QList<TFolder> folders = {
        // The disk: administrators only.
        {"disk", QStringLiteral("1/资料盘|738000/1000*|管理员"), 1000, QStringLiteral("盘.htm"), 21, QStringLiteral("列盘.txt")},
        // A folder of its own rights: one group and one role.
        {"granted", QStringLiteral("2/甲夹|738000/2000*甲组|审计员"), 2000, QStringLiteral("甲.htm"), 22, QStringLiteral("列甲.txt")},
        // Its sub-folder names nobody: it follows its parent.
        {"inherited", QStringLiteral("3/甲子|738000/2100*"), 2100, QStringLiteral("甲子.htm"), 23, QStringLiteral("列甲子.txt")},
        // A sibling naming nobody: only the disk's rights reach it.
        {"sibling", QStringLiteral("2/乙夹|738000/3000*"), 3000, QStringLiteral("乙.htm"), 24, QStringLiteral("列乙.txt")},
    };
    return folders;
}

struct TUser {
    const char* Key;
    QString Name;      // empty: nobody logged in
    QString Password;
    QList<bool> Grants;  // per folder, in the order above
};

const QList<TUser>& Users()
{
    static const QList<TUser> users = {
        {"administrator", QStringLiteral("admin"), QStringLiteral("adminpw"), {true, true, true, true}},
        {"group member", QStringLiteral("grp"), QStringLiteral("grppw"), {false, true, true, false}},
        {"by role", QStringLiteral("auditor"), QStringLiteral("auditorpw"), {false, true, true, false}},
        {"no rights", QStringLiteral("guest"), QStringLiteral("guestpw"), {false, false, false, false}},
        {"not logged in", QString(), QString(), {false, false, false, false}},
    };
    return users;
}

enum TRoute { OrganFolder, QueryById, QueryByNumber, QueryNumberList, RecentList, RecentKept };

QString PageContent(const TFolder& folder)
{
    return QStringLiteral("<p id=\"own\">") + folder.Key + QStringLiteral("页内</p>");
}

void Store(const QString& name, int folderTime, const QByteArray& content, int number)
{
    TDocumentRow row;
    row.Name = name;
    row.Folder = {738000, folderTime};
    row.Content = content;
    row.Number = number;
    TRepositoryRows(Alias).Insert(row);
}

// The names of the file links of a page (the repository page and the list of a number).
QStringList FileLinks(const QString& body)
{
    static const QRegularExpression link(QStringLiteral(R"re(<a href="\??(?:query\?)?id1=\d+&id2=\d+">([^<]*)</a>)re"));
    QStringList names;
    for (auto it = link.globalMatch(body); it.hasNext();)
        names << it.next().captured(1);
    return names;
}

QStringList RecentNames(const QString& body)
{
    static const QRegularExpression item(QStringLiteral(R"re(<a class="normal" href="query\?id1=\d+&amp;id2=\d+">([^<]*)</a>)re"));
    QStringList names;
    for (auto it = item.globalMatch(body); it.hasNext();)
        names << it.next().captured(1);
    return names;
}

} // namespace

class TestRepositoryRights : public QObject {
    Q_OBJECT
    TWebAppSite FSite;
    std::unique_ptr<TWebHost> FHost;
    QMap<QString, std::shared_ptr<TWebBrowser>> FBrowsers;

    QString IdQuery(const QString& name)
    {
        const QStringList ids
            = FSite.Column(QStringLiteral("select A1 || '&id2=' || A2 from QM__ORDER where A3 = '%1'").arg(name));
        return ids.isEmpty() ? QString() : QStringLiteral("id1=") + ids.first();
    }

private slots:
    void initTestCase()
    {
        qputenv("LC_ALL", "zh_CN.UTF-8");
        FSite.UseSqlite();
        FSite.SetWebOption(QStringLiteral("HistoryFileCount"), QStringLiteral("10"));
        QString why;
        QVERIFY2(FSite.Prepare(&why), qPrintable(why));
        QStringList tree;
        for (const TFolder& folder : Folders())
            tree << folder.Line;
        FSite.SetTree(tree);
        // grp is in 甲组 with the role of a plain user; auditor is in no group and has
        // the role the folder names; guest (来宾) is named nowhere.
        FSite.Exec(QStringLiteral("insert into QM__USER (A1, A2, A3) values ('grp', 'grppw', '用户')"));
        FSite.Exec(QStringLiteral("insert into QM__USER (A1, A2, A3) values ('auditor', 'auditorpw', '审计员')"));
        FSite.Exec(QStringLiteral("insert into QM__GROUP (A1, A2) values ('甲组', 'x;GRP')"));
        for (const TFolder& folder : Folders()) {
            Store(folder.Page, folder.Time, PageContent(folder).toUtf8(), folder.Number);
            Store(folder.Listed, folder.Time, "listed", 30);
        }
        FHost = std::make_unique<TWebHost>();
        QVERIFY2(FHost->Start(FSite.PublishFolder(), &why), qPrintable(why));
        for (const TUser& user : Users()) {
            auto browser = std::make_shared<TWebBrowser>(FHost->Port);
            if (!user.Name.isEmpty())
                QCOMPARE(LogInAs(*browser, user.Name, user.Password).Status, 302);
            FBrowsers.insert(QLatin1String(user.Key), browser);
        }
    }

    void grants_data()
    {
        QTest::addColumn<int>("route");
        QTest::addColumn<QString>("user");
        QTest::addColumn<int>("folder");
        QTest::addColumn<bool>("granted");
        const QList<QPair<TRoute, const char*>> routes = {{OrganFolder, "organ?id1&id2"},
                                                          {QueryById, "query?id1&id2"},
                                                          {QueryByNumber, "query?filenum (one file)"},
                                                          {QueryNumberList, "query?filenum (a list)"},
                                                          {RecentList, "recent files"},
                                                          {RecentKept, "recent files kept from earlier"}};
        for (const auto& [route, routeName] : routes)
            for (const TUser& user : Users())
                for (int f = 0; f < Folders().size(); ++f)
                    QTest::addRow("%s, %s, %s: %s", routeName, user.Key, Folders()[f].Key,
                                  user.Grants[f] ? "shown" : "refused")
                        << int(route) << QString::fromLatin1(user.Key) << f << bool(user.Grants[f]);
    }

    void grants()
    {
        QFETCH(int, route);
        QFETCH(QString, user);
        QFETCH(int, folder);
        QFETCH(bool, granted);
        const TFolder& place = Folders()[folder];
        TWebBrowser& browser = *FBrowsers.value(user);
        const bool loggedIn = user != QLatin1String("not logged in");
        const QString content = PageContent(place);
        const QString denied = QStringLiteral("对不起,您无权访问此文件.");

        switch (TRoute(route)) {
        case OrganFolder: {
            // The folder's own files above the others, or nowhere on the page.
            const QString body = browser.Get(QStringLiteral("/qmweb/organ?id1=738000&id2=%1").arg(place.Time)).Body;
            QStringList own = FileLinks(body.left(body.indexOf(QStringLiteral("其它可访问文件:"))));
            own.sort();
            QStringList expected{place.Listed, place.Page};
            expected.sort();
            if (granted)
                QCOMPARE(own, expected);
            else
                QVERIFY2(!body.contains(place.Page) && !body.contains(place.Listed), qPrintable(body));
            break;
        }
        case QueryById:
        case QueryByNumber: {
            const QString query = route == QueryById ? IdQuery(place.Page) : QStringLiteral("filenum=%1").arg(place.Number);
            const TWebReply reply = browser.Get(QStringLiteral("/qmweb/query?") + query);
            if (granted) {
                QCOMPARE(reply.Status, 200);
                QVERIFY2(reply.Body.contains(content) && !reply.Body.contains(denied), qPrintable(reply.Body));
            } else {
                QVERIFY2(!reply.Body.contains(content), qPrintable(reply.Body));
                if (loggedIn)
                    QVERIFY2(reply.Body.contains(denied), qPrintable(reply.Body));
            }
            break;
        }
        case QueryNumberList: {
            const TWebReply reply = browser.Get(QStringLiteral("/qmweb/query?filenum=30"));
            const QStringList listed = FileLinks(reply.Body);
            QCOMPARE(listed.contains(place.Listed), granted);
            if (loggedIn)
                QVERIFY2(reply.Body.contains(QStringLiteral("<th>名称</th>")), qPrintable(reply.Body));
            break;
        }
        case RecentList: {
            // Asked for again just now, the file heads the list, or never enters it.
            browser.Get(QStringLiteral("/qmweb/query?") + IdQuery(place.Page));
            const QStringList recent = RecentNames(browser.Get(QStringLiteral("/qmweb/organ")).Body);
            if (granted)
                QVERIFY2(!recent.isEmpty() && recent.first() == place.Page, qPrintable(recent.join(u',')));
            else
                QVERIFY2(!recent.contains(place.Page), qPrintable(recent.join(u',')));
            break;
        }
        case RecentKept: {
            // A list written while the rights were other (or by hand): the page lists
            // only the files the user may open now.
            FSite.Exec(QStringLiteral("delete from QM__RECENT"));
            for (const TUser& each : Users())
                if (!each.Name.isEmpty())
                    FSite.Exec(QStringLiteral("insert into QM__RECENT (A1, A2, A3) values ('%1', '%2|%3\r\n', 1)")
                                   .arg(each.Name.toLower(), IdQuery(place.Page), place.Page));
            const QStringList recent = RecentNames(browser.Get(QStringLiteral("/qmweb/organ")).Body);
            QCOMPARE(recent.contains(place.Page), granted);
            break;
        }
        }
    }

    void cleanupTestCase() { FHost.reset(); }
};

QTEST_MAIN(TestRepositoryRights)
#include "tst_repositoryrights.moc"
