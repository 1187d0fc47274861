#include "core/schema/connections/AdoConnectionText.h"
#include "core/schema/connections/OdbcCatalog.h"
#include "core/schema/connections/OdbcConnectionParts.h"
#include "platform/data/OdbcConnectionString.h"
#include "core/schema/connections/RestoreMaskedSecrets.h"
#include <QTest>

// Connection strings as the editors read, build and mask them: a braced value or a
// masked password must come back exactly, so an edit never loses or alters a login.
class TstConnectionStrings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readsAttributes_data();
    void readsAttributes();
    void masksAndRestoresSecrets_data();
    void masksAndRestoresSecrets();
    void restoresOnlyTheMask_data();
    void restoresOnlyTheMask();
    void splitsAndBuildsParts_data();
    void splitsAndBuildsParts();
    void buildsStrings_data();
    void buildsStrings();
    void readsAdoConnectionForms_data();
    void readsAdoConnectionForms();
};

void TstConnectionStrings::readsAttributes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::newRow("plain, any case") << "DSN=a;uid=u" << "UID" << "u";
    QTest::newRow("blanks around") << " DSN = a b ; UID=u" << "dsn" << "a b";
    QTest::newRow("braced with semicolon") << "DSN=a;PWD={x;y};UID=u" << "PWD" << "x;y";
    QTest::newRow("doubled closing brace") << "PWD={a}}b};UID=u" << "PWD" << "a}b";
    QTest::newRow("after a braced value") << "PWD={x;y};UID=u" << "UID" << "u";
    QTest::newRow("equals inside a value") << "DSN=a=b;UID=u" << "DSN" << "a=b";
    QTest::newRow("junk without equals skipped") << "junk;UID=u" << "UID" << "u";
    QTest::newRow("unclosed brace runs to the end") << "PWD={x;y" << "PWD" << "x;y";
    QTest::newRow("missing") << "DSN=a" << "UID" << "";
}

void TstConnectionStrings::readsAttributes()
{
    QFETCH(QString, text);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QCOMPARE(TOdbcConnectionString(text).Value(key), value);
}

void TstConnectionStrings::masksAndRestoresSecrets_data()
{
    QTest::addColumn<QString>("original");
    QTest::newRow("pwd") << "DSN=a;UID=u;PWD=secret";
    QTest::newRow("password key, first") << "Password=s3;DSN=a";
    QTest::newRow("braced with semicolon and brace") << "DSN=a;PWD={s;e}}t};UID=u";
    QTest::newRow("two secrets") << "PWD=one;DSN=a;PASSWORD=two";
    QTest::newRow("no secret") << "DSN=a;UID=u";
}

// What the editors show and take back: the mask hides every secret and, left as it
// is, gives the original string again.
void TstConnectionStrings::masksAndRestoresSecrets()
{
    QFETCH(QString, original);
    const QString shown = MaskConnectionString(original);
    QVERIFY(!shown.contains(QStringLiteral("secret")) && !shown.contains(QStringLiteral("s;e")));
    QVERIFY(!shown.contains(QStringLiteral("one")) && !shown.contains(QStringLiteral("two")));
    QCOMPARE(RestoreMaskedSecrets(shown, original), original);
}

void TstConnectionStrings::restoresOnlyTheMask_data()
{
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("original");
    QTest::addColumn<QString>("result");
    QTest::newRow("other part edited") << "DSN=b;UID=v;PWD=********" << "DSN=a;UID=u;PWD=secret" << "DSN=b;UID=v;PWD=secret";
    QTest::newRow("new password typed") << "DSN=a;PWD=new" << "DSN=a;PWD=secret" << "DSN=a;PWD=new";
    QTest::newRow("password removed") << "DSN=a" << "DSN=a;PWD=secret" << "DSN=a";
    QTest::newRow("mask without a stored one stays") << "DSN=a;PWD=********" << "DSN=a" << "DSN=a;PWD=********";
    QTest::newRow("braced secret comes back braced") << "DSN=a;PWD=********;UID=u" << "PWD={x;y}" << "DSN=a;PWD={x;y};UID=u";
}

void TstConnectionStrings::restoresOnlyTheMask()
{
    QFETCH(QString, shown);
    QFETCH(QString, original);
    QFETCH(QString, result);
    QCOMPARE(RestoreMaskedSecrets(shown, original), result);
}

void TstConnectionStrings::splitsAndBuildsParts_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("dsn and login") << "DSN=qmtest_pg;UID=qmtest;PWD=p";
    QTest::newRow("driver with server") << "DRIVER={PostgreSQL Unicode};SERVER=127.0.0.1;PORT=5432;DATABASE=qm;UID=u;PWD=p";
    QTest::newRow("password with semicolon") << "DSN=a;PWD={p;q}";
    QTest::newRow("other attributes kept") << "DSN=a;UID=u;SSLmode=require;Timeout={1;2}";
}

// Reading a string into the editor's boxes and building it again changes nothing.
void TstConnectionStrings::splitsAndBuildsParts()
{
    QFETCH(QString, text);
    QCOMPARE(BuildOdbcConnectionString(SplitOdbcConnectionString(text)), text);
}

void TstConnectionStrings::buildsStrings_data()
{
    QTest::addColumn<QString>("dsn");
    QTest::addColumn<QString>("driver");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("extra");
    QTest::addColumn<QString>("result");
    QTest::newRow("dsn wins over driver and server")
        << "d" << "PostgreSQL Unicode" << "" << "" << "DSN=d;DATABASE=db;UID=u";
    QTest::newRow("driver braced") << "" << "SQLite3" << "" << "" << "DRIVER={SQLite3};SERVER=h;PORT=1;DATABASE=db;UID=u";
    QTest::newRow("password blanks and braces kept") << "d" << "" << " a}b " << ""
                                                     << "DSN=d;DATABASE=db;UID=u;PWD={ a}}b }";
    QTest::newRow("extra appended without trailing semicolon") << "d" << "" << "" << "X=1;" << "DSN=d;DATABASE=db;UID=u;X=1";
}

void TstConnectionStrings::buildsStrings()
{
    QFETCH(QString, dsn);
    QFETCH(QString, driver);
    QFETCH(QString, password);
    QFETCH(QString, extra);
    QFETCH(QString, result);
    TOdbcConnectionParts parts;
    parts.Dsn = dsn;
    parts.Driver = driver;
    parts.Server = QStringLiteral("h");
    parts.Port = QStringLiteral("1");
    parts.Database = QStringLiteral("db");
    parts.User = QStringLiteral("u");
    parts.Password = password;
    parts.Extra = extra;
    const QString built = BuildOdbcConnectionString(parts);
    QCOMPARE(built, result);
    QCOMPARE(SplitOdbcConnectionString(built).Password, password);
}

void TstConnectionStrings::readsAdoConnectionForms_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("useFile");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("stored");
    QTest::newRow("file name, mixed case and blanks") << " file Name = /data/a.udl " << true << "/data/a.udl" << "FILE NAME=/data/a.udl";
    QTest::newRow("connection string unchanged") << "Provider=MSDASQL;Data Source=x" << false << "" << "Provider=MSDASQL;Data Source=x";
    QTest::newRow("file name key later is a string") << "DSN=a;FILE NAME=b" << false << "" << "DSN=a;FILE NAME=b";
    QTest::newRow("empty") << "" << false << "" << "";
    QTest::newRow("no equals") << "FILE NAME" << false << "" << "FILE NAME";
}

void TstConnectionStrings::readsAdoConnectionForms()
{
    QFETCH(QString, text);
    QFETCH(bool, useFile);
    QFETCH(QString, fileName);
    QFETCH(QString, stored);
    const TAdoConnectionText split = SplitAdoConnection(text);
    QCOMPARE(split.UseFile, useFile);
    QCOMPARE(split.FileName, fileName);
    QCOMPARE(JoinAdoConnection(split), stored);
}

QTEST_MAIN(TstConnectionStrings)
#include "tst_connectionstrings.moc"
