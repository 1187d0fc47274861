#include "desktop/schema/engineadmin/EngineAdmin.h"
#include "platform/data/AliasRegistry.h"
#include "support/ScriptedAnswers.h"
#include "support/TestProgramFolder.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

// The engine's administrator: its connection-string box keeps a password off the
// screen, as the other secret boxes do, and never stores it.
class TstEngineAdmin : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void connectionStringBoxMasksPasswords();
    void storedPasswordOfAnOlderFileShowsMasked();

private:
    std::unique_ptr<TTestProgramFolder> Folder;
};

void TstEngineAdmin::init()
{
    Folder = std::make_unique<TTestProgramFolder>();
    QVERIFY(Folder->IsValid());
}

void TstEngineAdmin::cleanup()
{
    Folder.reset();
}

void TstEngineAdmin::connectionStringBoxMasksPasswords()
{
    TScriptedAnswers answers;
    TFmEngineAdmin admin;
    admin.show();
    QVERIFY(QTest::qWaitForWindowExposed(&admin));
    admin.NewBtnClick();
    admin.findChild<QLineEdit*>(QStringLiteral("NameEdit"))->setText(QStringLiteral("ODBC库"));
    auto* drivers = admin.findChild<QComboBox*>(QStringLiteral("DriverBox"));
    drivers->setCurrentIndex(drivers->findData(QStringLiteral("ODBC")));
    auto* box = admin.findChild<QLineEdit*>(QStringLiteral("StringEdit"));
    QVERIFY(box && box->isVisible());
    box->setFocus();
    QTest::keyClicks(box, QStringLiteral("DSN=sales;UID=wang;PWD=pw-Secret9"));
    QCOMPARE(box->text(), QStringLiteral("DSN=sales;UID=wang;PWD=********"));
    QCOMPARE(box->displayText(), box->text());
    QTest::keyClicks(box, QStringLiteral(";Timeout=5"));
    QCOMPARE(box->text(), QStringLiteral("DSN=sales;UID=wang;PWD=********;Timeout=5"));
    // What the screen shows.
    if (const QString dir = qEnvironmentVariable("QM_SCREENSHOT_DIR"); !dir.isEmpty())
        QVERIFY(admin.grab().save(dir + QStringLiteral("/engineadmin-odbc.png")));
    // The test and the save still work on the real string.
    QCOMPARE(admin.EditedParams().Value(QStringLiteral("ConnectionString")),
             QStringLiteral("DSN=sales;UID=wang;PWD=pw-Secret9;Timeout=5"));
    answers.ExpectYes();
    admin.SaveBtnClick();
    QCOMPARE(answers.Asked.last().Text, QStringLiteral("连接字符串中的密码没有保存,连接时再输入."));
    QCOMPARE(TAliasRegistry().Find(QStringLiteral("ODBC库"))->Params.Value(QStringLiteral("ConnectionString")),
             QStringLiteral("DSN=sales;UID=wang;Timeout=5"));
    QCOMPARE(box->text(), QStringLiteral("DSN=sales;UID=wang;Timeout=5"));
}

// An alias saved by an older version with a password in its connection string: the
// box shows the mask, and the password is still there for a test connection.
void TstEngineAdmin::storedPasswordOfAnOlderFileShowsMasked()
{
    TConnectionParams params;
    params.Driver = QStringLiteral("ODBC");
    params.Set(QStringLiteral("ConnectionString"), QStringLiteral("DSN=sales;PWD={a;b}"));
    TAliasRegistry().Add(QStringLiteral("旧库"), params);
    TFmEngineAdmin admin;
    admin.ShowAlias(QStringLiteral("旧库"));
    QCOMPARE(admin.findChild<QLineEdit*>(QStringLiteral("StringEdit"))->text(), QStringLiteral("DSN=sales;PWD=********"));
    QCOMPARE(admin.EditedParams().Value(QStringLiteral("ConnectionString")), QStringLiteral("DSN=sales;PWD={a;b}"));
}

QTEST_MAIN(TstEngineAdmin)
#include "tst_engineadmin.moc"
