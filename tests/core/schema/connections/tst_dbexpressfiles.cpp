#include "core/schema/connections/DbExpressFiles.h"
#include "platform/base/IniFile.h"
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The dbExpress files as the connection editor reads and writes them.
class TstDbExpressFiles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void newConnectionTakesDriverDefaultsWithoutItsLocation();
    void newConnectionOverExistingKeepsOtherKeys();
    void listsConnectionsByDriver_data();
    void listsConnectionsByDriver();
    void pickListsComeFromValueSections();

private:
    QString Write(const QString& name, const QByteArray& text);
    QTemporaryDir Dir;
    std::unique_ptr<TIniFile> Drivers;
    std::unique_ptr<TIniFile> Connections;
};

QString TstDbExpressFiles::Write(const QString& name, const QByteArray& text)
{
    QFile f(Dir.filePath(name));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(f.fileName()));
    f.write(text);
    return f.fileName();
}

void TstDbExpressFiles::init()
{
    QVERIFY(Dir.isValid());
    Drivers = std::make_unique<TIniFile>(Write(QStringLiteral("dbxdrivers.ini"),
        "[Installed Drivers]\nPostgreSQL=1\nSQLite=1\n\n"
        "[PostgreSQL]\nGetDriverFunc=QPSQL\nHostName=localhost\nLibraryName=libqsqlpsql.so\nPort=5432\n"
        "VendorLib=libpq.so.5\nDatabase=\nUser_Name=\nPassword=\nIsolationLevel=ReadCommitted\n\n"
        "[IsolationLevel]\nReadCommitted=1\nRepeatableRead=1\n"));
    Connections = std::make_unique<TIniFile>(Write(QStringLiteral("dbxconnections.ini"),
        "[beta]\nDriverName=PostgreSQL\nHostName=db1\n\n"
        "[Alpha]\nDriverName=sqlite\nDatabase=/tmp/a.db\n\n"
        "[gamma]\nDriverName=PostgreSQL\nMine=kept\nHostName=old\n"));
}

void TstDbExpressFiles::newConnectionTakesDriverDefaultsWithoutItsLocation()
{
    QCOMPARE(InstalledDbExpressDrivers(*Drivers), (QStringList{"PostgreSQL", "SQLite"}));
    CreateDbExpressConnection(*Connections, *Drivers, QStringLiteral("新连接"), QStringLiteral("PostgreSQL"));
    const TKeyValues expected{{"DriverName", "PostgreSQL"}, {"HostName", "localhost"}, {"Port", "5432"},
                              {"Database", ""}, {"User_Name", ""}, {"Password", ""},
                              {"IsolationLevel", "ReadCommitted"}};
    QCOMPARE(SectionValues(*Connections, QStringLiteral("新连接")), expected);
    // What another reader of the file sees.
    QCOMPARE(SectionValues(TIniFile(Connections->FileName()), QStringLiteral("新连接")), expected);
}

void TstDbExpressFiles::newConnectionOverExistingKeepsOtherKeys()
{
    CreateDbExpressConnection(*Connections, *Drivers, QStringLiteral("gamma"), QStringLiteral("PostgreSQL"));
    QCOMPARE(Connections->ReadString(QStringLiteral("gamma"), QStringLiteral("Mine")), QStringLiteral("kept"));
    QCOMPARE(Connections->ReadString(QStringLiteral("gamma"), QStringLiteral("HostName")), QStringLiteral("localhost"));
    QVERIFY(!Connections->ValueExists(QStringLiteral("gamma"), QStringLiteral("LibraryName")));
}

void TstDbExpressFiles::listsConnectionsByDriver_data()
{
    QTest::addColumn<QString>("driver");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("all, sorted without case") << "" << QStringList{"Alpha", "beta", "gamma"};
    QTest::newRow("one driver") << "PostgreSQL" << QStringList{"beta", "gamma"};
    QTest::newRow("driver name in another case") << "SQLite" << QStringList{"Alpha"};
    QTest::newRow("driver without connections") << "ODBC" << QStringList{};
}

void TstDbExpressFiles::listsConnectionsByDriver()
{
    QFETCH(QString, driver);
    QFETCH(QStringList, names);
    QCOMPARE(DbExpressConnectionNames(*Connections, driver), names);
}

void TstDbExpressFiles::pickListsComeFromValueSections()
{
    QCOMPARE(DbExpressPickList(*Drivers, QStringLiteral("IsolationLevel")).value_or(QStringList{}),
             (QStringList{"ReadCommitted", "RepeatableRead"}));
    QVERIFY(!DbExpressPickList(*Drivers, QStringLiteral("HostName")));
    QVERIFY(!DbExpressPickList(*Drivers, QString()));
}

QTEST_MAIN(TstDbExpressFiles)
#include "tst_dbexpressfiles.moc"
