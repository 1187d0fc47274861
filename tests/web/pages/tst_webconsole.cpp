// The SQL console in a real qmweb-host on SQLite: who may run what, what is logged
// first, the grid with and without the mappings, messages shown as text, the cap on
// rows, and posts without the token or with a log that cannot be written.
#include "web/extension/WebAppTestKit.h"

#include <QThread>
#include <QtTest>

namespace {

// One line of the table in console(). The cases are written positionally, so a new field belongs
// at the end or every list has to change. Run reads only Sql, NoMapped and Token, which is why the
// other tests leave User empty and stop after the members they need.
struct TConsoleCase {
    const char* Name;
    QString User;           // logged in with the password user + "pw"
    QString Sql;
    bool NoMapped = false;
    bool Token = true;
    int Status = 200;
    QStringList Shows;      // fragments of the answer
    QStringList Hides;      // fragments it must not hold
    bool Logged = false;    // a "执行SQL," entry was written
    int CitiesChanged = 0;  // rows of EMP the statement changed
};

const QString Error = QStringLiteral("<img src=\"../images/errormark.gif\"> 错误");
const QString Hint = QStringLiteral("<img src=\"../images/hintmark.gif\"> 提示");

} // namespace

class TestWebConsole : public QObject {
    Q_OBJECT
    TWebAppSite Site;
    std::unique_ptr<TWebHost> Host;

    void ResetEmp()
    {
        // No seeded row has the city 'x', so after a test's update ChangedCities counts what that
        // statement wrote: 3 when it ran over the whole table, 0 when it did not run.
        Site.Exec(QStringLiteral("delete from EMP"));
        Site.Exec(QStringLiteral("insert into EMP values ('张三', '1', 'bj'), ('李四', '2', 'sh'), ('王五', '2', 'gz')"));
        Site.Exec(QStringLiteral("delete from QM__LOG"));
    }

    int ChangedCities() { return Site.Column(QStringLiteral("select count(*) from EMP where CITY = 'x'")).value(0).toInt(); }

    TWebReply Run(TWebBrowser& browser, const TConsoleCase& c)
    {
        // A box left unticked sends no field at all in a browser, so NoMapped joins the fields
        // only when it is set.
        QList<QPair<QString, QString>> fields{{QStringLiteral("SQLField"), c.Sql}, {QStringLiteral("Action"), QStringLiteral("RunSQL")}};
        if (c.NoMapped)
            fields.append({QStringLiteral("NoMapped"), QStringLiteral("1")});
        // The page is fetched first so that the browser has a token from it to post; c.Token false
        // asks for a post without one, which console() expects to end in 403.
        browser.Get(QStringLiteral("/qmweb/dbexplore"));
        return browser.Post(QStringLiteral("/qmweb/dbexplore"), fields, c.Token);
    }

    void SetOption(const QString& key, const QString& value)
    {
        // The host reads the settings again when the file's time or size changed.
        QThread::msleep(20);
        // Going from "1" to "0" leaves the file's size as it was, so its time alone can show the
        // change; the wait above keeps two quick writes from falling on the same time.
        Site.SetWebOption(key, value);
    }

private slots:
    void initTestCase()
    {
        Site.UseSqlite();
        QString why;
        QVERIFY2(Site.Prepare(&why), qPrintable(why));
        Site.Exec(QStringLiteral("create table EMP (NAME varchar(20), SEX varchar(2), CITY varchar(20))"));
        Site.Exec(QStringLiteral("create table SEXES (CODE varchar(2), TEXT varchar(4))"));
        Site.Exec(QStringLiteral("insert into SEXES values ('1', '男'), ('2', '女')"));
        // A14 of SEX is the list that turns codes into texts: with the mappings a stored '2' shows
        // as 女 under 性别, without them as 2 under SEX. CITY has no row here, which lets badInput
        // add one for it alone.
        Site.Exec(QStringLiteral("insert into QM__FIELD (A1, A2, A3, A5, A14, A15, A16) values "
                                 "('EMP', 'NAME', '姓名', 10, null, 1, 1), "
                                 "('EMP', 'SEX', '性别', 4, 'select CODE, TEXT from SEXES order by CODE', 1, 2)"));
        Host = std::make_unique<TWebHost>();
        QVERIFY2(Host->Start(Site.PublishFolder(), &why), qPrintable(why));
    }
    void cleanupTestCase() { Host.reset(); }

    void console()
    {
        const QString admin = QStringLiteral("admin");
        const QString select = QStringLiteral("select * from EMP order by NAME");
        const QString update = QStringLiteral("update EMP set CITY = 'x'");
        // The order matters: the first case runs with NoRunSQL at 1, and the second, found by its
        // name in the loop, switches it to 0 for itself and all after it. The syntax error expects
        // a log entry although nothing ran, since the entry is written before the statement is
        // tried.
        const QList<TConsoleCase> cases{
            {"NoRunSQL on", admin, update, false, true, 200, {Error, QStringLiteral("对不起,此项功能目前禁用.")}, {}, false, 0},
            {"not an administrator", QStringLiteral("old"), update, true, true, 200,
             {Error, QStringLiteral("对不起,您不是管理员,无权进行此项操作."), QStringLiteral(">update EMP set CITY = 'x'</textarea>"),
              QStringLiteral("value=\"1\" checked>")},
             {},
             false,
             0},
            {"an update of 3 rows", admin, update, false, true, 200, {Hint, QStringLiteral("SQL已经成功执行,其中 3 条记录受影响.")}, {},
             true, 3},
            {"a select with the mappings", admin, select, false, true, 200,
             {QStringLiteral(">姓名</td>"), QStringLiteral(">性别</td>"), QStringLiteral("<td>女</td>")},
             {QStringLiteral(">NAME</td>"), QStringLiteral("<td>2</td>")},
             true,
             0},
            {"a select without them", admin, select, true, true, 200,
             {QStringLiteral(">NAME</td>"), QStringLiteral(">SEX</td>"), QStringLiteral("<td>2</td>")},
             {QStringLiteral(">姓名</td>"), QStringLiteral("<td>女</td>")},
             true,
             0},
            {"a syntax error", admin, QStringLiteral("selec * from EMP"), false, true, 200, {Error, QStringLiteral("selec")}, {},
             true, 0},
            {"a quote in the message", admin, QStringLiteral("select * from \"no'such\""), false, true, 200,
             {Error, QStringLiteral("no'such")}, {}, true, 0},
            {"a value holding a script", admin, QStringLiteral("select '<script>alert(1)</script>' as X"), false, true, 200,
             {QStringLiteral("<td>&lt;script&gt;alert(1)&lt;/script&gt;</td>")}, {QStringLiteral("<script>")}, true, 0},
            {"no token", admin, update, false, false, 403, {}, {}, false, 0},
        };
        SetOption(QStringLiteral("NoRunSQL"), QStringLiteral("1"));
        for (const TConsoleCase& c : cases) {
            if (QByteArray(c.Name) == "not an administrator")
                SetOption(QStringLiteral("NoRunSQL"), QStringLiteral("0"));
            ResetEmp();
            TWebBrowser browser(Host->Port);
            QCOMPARE(LogInAs(browser, c.User, c.User + QStringLiteral("pw")).Status, 302);
            const TWebReply reply = Run(browser, c);
            QVERIFY2(reply.Status == c.Status, c.Name);
            for (const QString& shown : c.Shows)
                QVERIFY2(reply.Body.contains(shown), qPrintable(QLatin1String(c.Name) + QLatin1String(": ") + reply.Body));
            for (const QString& hidden : c.Hides)
                QVERIFY2(!reply.Body.contains(hidden), qPrintable(QLatin1String(c.Name) + QLatin1String(": ") + reply.Body));
            // The log may hold entries of other kinds, so the prefix picks the console's own.
            // Comparing the whole list also catches an entry written twice or a statement logged
            // in an altered form.
            const QStringList logged = Site.Column(QStringLiteral("select A4 from QM__LOG where A4 like '执行SQL,%'"));
            QVERIFY2(logged == (c.Logged ? QStringList{QStringLiteral("执行SQL,") + c.Sql} : QStringList{}), c.Name);
            QVERIFY2(ChangedCities() == c.CitiesChanged, c.Name);
            // The console without a post shows the last statement and no result.
            const TWebReply again = browser.Get(QStringLiteral("/qmweb/dbexplore"));
            QCOMPARE(again.Status, 200);
            // A grid here would mean that the result outlived its request: the plain page carries
            // no table, even after a select that showed one.
            QVERIFY2(!again.Body.contains(QStringLiteral("<table")), c.Name);
        }
    }

    // At most [Web] ConsoleRows rows, the cap said above the grid.
    void rowCap()
    {
        SetOption(QStringLiteral("NoRunSQL"), QStringLiteral("0"));
        SetOption(QStringLiteral("ConsoleRows"), QStringLiteral("2"));
        ResetEmp();
        TWebBrowser browser(Host->Port);
        QCOMPARE(LogInAs(browser, QStringLiteral("admin"), QStringLiteral("adminpw")).Status, 302);
        // EMP holds 3 rows against a cap of 2, so one row is cut, the message appears and the
        // markup of a body row is counted twice.
        const TWebReply reply = Run(browser, {"cap", QString(), QStringLiteral("select NAME from EMP"), true});
        QVERIFY2(reply.Body.contains(QStringLiteral("结果超过 2 条记录,只显示前 2 条.")), qPrintable(reply.Body));
        QCOMPARE(reply.Body.count(QStringLiteral("<tr bgcolor=\"#F5FBFF\">")), 2);
        // The option lives in the site's settings and not in this test, so it is put back for the
        // tests that follow.
        SetOption(QStringLiteral("ConsoleRows"), QStringLiteral("500"));
    }

    // A log that cannot be written runs nothing and says why; a failing code list is
    // a message; a statement of 1 MB is refused or answered, and the page still answers.
    void badInput()
    {
        SetOption(QStringLiteral("NoRunSQL"), QStringLiteral("0"));
        ResetEmp();
        TWebBrowser browser(Host->Port);
        QCOMPARE(LogInAs(browser, QStringLiteral("admin"), QStringLiteral("adminpw")).Status, 302);

        Site.Exec(QStringLiteral("insert into QM__FIELD (A1, A2, A3, A5, A14, A15, A16) values "
                                 "('EMP', 'CITY', '城市', 4, 'select X from NOSUCH', 1, 3)"));
        TWebReply reply = Run(browser, {"code list", QString(), QStringLiteral("select * from EMP")});
        QVERIFY2(reply.Body.contains(Error) && reply.Body.contains(QStringLiteral("CITY")), qPrintable(reply.Body));
        Site.Exec(QStringLiteral("delete from QM__FIELD where A2 = 'CITY'"));

        // The 1,048,576 letters stand in an SQL line comment, so the statement stays a valid
        // select of 1 however long it is. Both 200 and 413 are accepted, and the GET after it
        // shows that the host still serves.
        const QString huge = QStringLiteral("select 1 as X -- ") + QString(1024 * 1024, QLatin1Char('a'));
        reply = Run(browser, {"1 MB", QString(), huge});
        QVERIFY2(reply.Status == 200 || reply.Status == 413, qPrintable(QString::number(reply.Status)));
        QCOMPARE(browser.Get(QStringLiteral("/qmweb/dbexplore")).Status, 200);

        Site.Exec(QStringLiteral("alter table QM__LOG rename to QM__LOG_AWAY"));
        reply = Run(browser, {"no log", QString(), QStringLiteral("update EMP set CITY = 'x'")});
        // The table gets its name back before any check, because a failing check returns at once
        // and would leave the database without its log.
        Site.Exec(QStringLiteral("alter table QM__LOG_AWAY rename to QM__LOG"));
        QVERIFY2(reply.Body.contains(Error), qPrintable(reply.Body));
        QCOMPARE(ChangedCities(), 0);
    }
};

// A QCoreApplication is enough, as nothing here draws; the moc include below is needed because the
// Q_OBJECT class is declared in this source and not in a header.
QTEST_GUILESS_MAIN(TestWebConsole)
#include "tst_webconsole.moc"
