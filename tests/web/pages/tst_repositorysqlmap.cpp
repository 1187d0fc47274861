// sqlmap against the query fields of the repository and query pages, on a logged-in
// session of a real qmweb-host on the loopback: no field may be injectable. Skipped
// when sqlmap is not installed (tools/install-deps.sh installs it).
#include "RepositoryPagesCases.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

class TestRepositorySqlmap : public QObject {
    Q_OBJECT
    TRepositorySite FSite;
    std::unique_ptr<TWebHost> FHost;
    TWebBrowser FBrowser;
    QString FSqlmap;

private slots:
    void initTestCase()
    {
        FSqlmap = QStandardPaths::findExecutable(QStringLiteral("sqlmap"));
        if (FSqlmap.isEmpty())
            QSKIP("sqlmap is not installed (Debian package sqlmap; tools/install-deps.sh installs it)");
        qputenv("LC_ALL", "zh_CN.UTF-8");
        FSite.UseSqlite();
        QString why;
        QVERIFY2(FSite.Prepare(&why), qPrintable(why));
        FHost = std::make_unique<TWebHost>();
        QVERIFY2(FHost->Start(FSite.PublishFolder(), &why), qPrintable(why));
        FBrowser.Port = FHost->Port;
        QCOMPARE(LogInAs(FBrowser, QStringLiteral("old"), QStringLiteral("oldpw")).Status, 302);
        QVERIFY(!FBrowser.SessionId.isEmpty());
    }

    void nothingInjectable_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("parameters");
        const QString report = FSite.IdQuery(QStringLiteral("Report.qry"));
        QTest::newRow("query page by identity")
            << QStringLiteral("/qmweb/query?") + report + QStringLiteral("&chart=1&seek=1&template=1")
            << QStringLiteral("id1,id2,chart,seek,template");
        QTest::newRow("query page by number") << QStringLiteral("/qmweb/query?filenum=7") << QStringLiteral("filenum");
        QTest::newRow("repository page") << QStringLiteral("/qmweb/organ?id1=738000&id2=2000&chart=1&template=1")
                                         << QStringLiteral("id1,id2,chart,template");
    }

    void nothingInjectable()
    {
        QFETCH(QString, path);
        QFETCH(QString, parameters);
        QTemporaryDir output;
        QProcess sqlmap;
        sqlmap.setProcessChannelMode(QProcess::MergedChannels);
        // Its answers and session stay in a folder of this run; it talks to the loopback only.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), output.path());
        sqlmap.setProcessEnvironment(env);
        sqlmap.start(FSqlmap, {QStringLiteral("-u"), QStringLiteral("http://127.0.0.1:%1%2").arg(FHost->Port).arg(path),
                               QStringLiteral("-p"), parameters,
                               QStringLiteral("--cookie=QMSESSION=") + FBrowser.SessionId, QStringLiteral("--drop-set-cookie"),
                               QStringLiteral("--batch"), QStringLiteral("--level=1"), QStringLiteral("--risk=1"),
                               QStringLiteral("--technique=BEUSTQ"), QStringLiteral("--time-sec=2"), QStringLiteral("--threads=2"),
                               QStringLiteral("--timeout=10"), QStringLiteral("--retries=1"), QStringLiteral("--flush-session"),
                               QStringLiteral("--disable-coloring"), QStringLiteral("--output-dir=") + output.path()});
        QVERIFY2(sqlmap.waitForStarted(), qPrintable(sqlmap.errorString()));
        if (!sqlmap.waitForFinished(150000)) {
            sqlmap.kill();
            sqlmap.waitForFinished();
            QFAIL(qPrintable(QStringLiteral("sqlmap did not finish in 150 s:\n") + QString::fromUtf8(sqlmap.readAll())));
        }
        const QString log = QString::fromUtf8(sqlmap.readAll());
        QVERIFY2(!log.contains(QStringLiteral("identified the following injection point")), qPrintable(log));
        QVERIFY2(!log.contains(QStringLiteral("is vulnerable")), qPrintable(log));
        // It tested the pages themselves, never the login page it would be sent to
        // without the session, and finished its tests.
        QVERIFY2(!log.contains(QStringLiteral("redirect")), qPrintable(log));
        QVERIFY2(log.contains(QStringLiteral("all tested parameters do not appear to be injectable")), qPrintable(log));
        // The session is still logged in.
        QVERIFY(FBrowser.Get(QStringLiteral("/qmweb/organ")).Body.contains(QStringLiteral("位置:")));
    }

    void cleanupTestCase() { FHost.reset(); }
};

QTEST_MAIN(TestRepositorySqlmap)
#include "tst_repositorysqlmap.moc"
