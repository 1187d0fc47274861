#include "support/DbTestKit.h"
#include "core/common/db/ConnectDatabase.h"
#include "core/common/db/LoginDecision.h"
#include "platform/data/AliasRegistry.h"
#include "platform/data/Database.h"
#include "platform/base/Exception.h"
#include "support/ScriptedAnswers.h"
#include <QTest>

// How a connection logs in is decided by one rule, whoever connects: connecting by
// alias, a database object with a login hook, and a caller nobody can be asked for.
class TstLoginDecision : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void decideLogin_data();
    void decideLogin();
    void folderAndSqliteFileAskNobody_data();
    void folderAndSqliteFileAskNobody();
    void withNobodyToAskARefusalStands();
};

Q_DECLARE_METATYPE(TLoginWay)

void TstLoginDecision::decideLogin_data()
{
    QTest::addColumn<bool>("takesLogin");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<bool>("canAsk");
    QTest::addColumn<TLoginWay>("way");
    QTest::newRow("no login on the engine") << false << "u" << "p" << false << true << TLoginWay::NoLogin;
    QTest::newRow("no login, nobody to ask") << false << "" << "" << false << false << TLoginWay::NoLogin;
    QTest::newRow("saved login") << true << "u" << "p" << false << true << TLoginWay::Saved;
    QTest::newRow("saved user, empty password") << true << "u" << "" << false << true << TLoginWay::Saved;
    QTest::newRow("saved password only") << true << "" << "p" << false << true << TLoginWay::Saved;
    QTest::newRow("nothing saved") << true << "" << "" << false << true << TLoginWay::Ask;
    QTest::newRow("saved login refused") << true << "u" << "p" << true << true << TLoginWay::Ask;
    QTest::newRow("nothing saved, nobody to ask") << true << "" << "" << false << false << TLoginWay::Saved;
    QTest::newRow("saved login, nobody to ask") << true << "u" << "p" << false << false << TLoginWay::Saved;
    QTest::newRow("refused, nobody to ask") << true << "u" << "p" << true << false << TLoginWay::Refuse;
}

void TstLoginDecision::decideLogin()
{
    QFETCH(bool, takesLogin);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(bool, refused);
    QFETCH(bool, canAsk);
    QFETCH(TLoginWay, way);
    TLoginFacts facts;
    facts.TakesLogin = takesLogin;
    facts.SavedUser = user;
    facts.SavedPassword = password;
    facts.SavedRefused = refused;
    facts.CanAsk = canAsk;
    QCOMPARE(DecideLogin(facts), way);
}

// Neither connecting by alias nor a database object's own login hook asks for a
// login where the engine takes none, even with a saved login in the mappings.
void TstLoginDecision::folderAndSqliteFileAskNobody_data()
{
    QTest::addColumn<QString>("driver");
    QTest::newRow("local folder") << "STANDARD";
    QTest::newRow("sqlite file") << "SQLITE";
}

void TstLoginDecision::folderAndSqliteFileAskNobody()
{
    QFETCH(QString, driver);
    TDbTestFolder folder;
    TScriptedAnswers answers;
    const QString data = folder.MakeFolder(QStringLiteral("data"));
    if (driver == u"STANDARD")
        AddStandardAlias(QStringLiteral("DB"), data);
    else
        AddSqliteAlias(QStringLiteral("DB"), data + QStringLiteral("/db.sqlite"));
    AddDatabaseMapping(QStringLiteral("DB"), QStringLiteral("库"), QStringLiteral("user"), QStringLiteral("secret"));
    QCOMPARE(DecideLogin(LoginFactsOf(driver, QStringLiteral("user"), QStringLiteral("secret"))), TLoginWay::NoLogin);
    TDatabase* db = ConnectDatabase(QStringLiteral("DB"));
    QVERIFY(db && db->Connected());
    QVERIFY(answers.Asked.isEmpty());
    QCOMPARE(db->ParamValue(QStringLiteral("user name")), QString());
    CloseAllDatabases();

    int hooked = 0;
    TDatabase own;
    own.SetDatabaseName(QStringLiteral("DB"));
    own.LoginPrompt = true;
    own.OnLogin = [&](TDatabase*, QStringList&) {
        ++hooked;
        return false;
    };
    own.Open();
    QVERIFY(own.Connected());
    QCOMPARE(hooked, 0);
}

// Without a prompt (a web host) a server is tried with what is saved, here nothing,
// and its refusal is the answer: no question that nobody would see.
void TstLoginDecision::withNobodyToAskARefusalStands()
{
    TDbTestFolder folder;
    TConnectionParams params;
    params.Driver = QStringLiteral("POSTGRESQL");
    params.Set(QStringLiteral("Host"), QStringLiteral("127.0.0.1"));
    params.Set(QStringLiteral("Port"), QStringLiteral("1"));  // no server listens: refused at once
    params.Set(QStringLiteral("Database"), QStringLiteral("qm"));
    TAliasRegistry().Add(QStringLiteral("SRV"), params);
    try {
        ConnectDatabase(QStringLiteral("SRV"));
        QFAIL("connected without a login");
    } catch (const Exception& e) {
        QVERIFY2(e.Message().startsWith(QStringLiteral("不能登录到 [SRV],返回信息 [")), qPrintable(e.Message()));
    }
    QCOMPARE(Session().FindDatabase(QStringLiteral("SRV")), nullptr);
}

QTEST_GUILESS_MAIN(TstLoginDecision)
#include "tst_logindecision.moc"
