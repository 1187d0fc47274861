/*
 * Exercises listing, creating, editing and deleting connections in dbExpress ini files, with most
 * weight on how passwords are stored. Before a test function or data row runs, init() writes a
 * driver file and a connection file into the temporary folder and opens both, so edits made by one
 * test do not reach the next. The tests call the library functions on these two ini objects and
 * compare the result with the ini values. Where saving matters they also look at the bytes on disk
 * or open the same path with a second reader.
 */
#include "core/schema/connections/DbExpressFiles.h"
#include "core/common/Scrambler.h"
#include "platform/base/Exception.h"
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
    void passwordIsStoredOnlyScrambled();
    void olderClearPasswordsAreRewrittenAtTheNextSave_data();
    void olderClearPasswordsAreRewrittenAtTheNextSave();
    void passwordOfAnotherKeyIsRefused();

private:
    // The name is relative to Dir, and a file already there under that name is replaced. The
    // result is the full path, ready to hand to a TIniFile.
    QString Write(const QString& name, const QByteArray& text);
    // One folder serves the whole run, so a file from an earlier test is still there unless it is
    // written again under the same name.
    QTemporaryDir Dir;
    std::unique_ptr<TIniFile> Drivers;
    std::unique_ptr<TIniFile> Connections;
};

QString TstDbExpressFiles::Write(const QString& name, const QByteArray& text)
{
    QFile f(Dir.filePath(name));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(f.fileName()));
    // The text may still be buffered here. f closes when it goes out of scope on return, so the
    // caller opens a complete file.
    f.write(text);
    return f.fileName();
}

void TstDbExpressFiles::init()
{
    QVERIFY(Dir.isValid());
    // The [PostgreSQL] section mixes library locations, defaults with a value and defaults left
    // empty. [IsolationLevel] is not an installed driver but the list of choices for the key of
    // that name.
    Drivers = std::make_unique<TIniFile>(Write(QStringLiteral("dbxdrivers.ini"),
        "[Installed Drivers]\nPostgreSQL=1\nSQLite=1\n\n"
        "[PostgreSQL]\nGetDriverFunc=QPSQL\nHostName=localhost\nLibraryName=libqsqlpsql.so\nPort=5432\n"
        "VendorLib=libpq.so.5\nDatabase=\nUser_Name=\nPassword=\nIsolationLevel=ReadCommitted\n\n"
        "[IsolationLevel]\nReadCommitted=1\nRepeatableRead=1\n"));
    // The tests depend on details here: the sections are not in sorted order, Alpha spells its
    // driver in lower case, and gamma has a key, Mine, that the driver defaults do not contain.
    Connections = std::make_unique<TIniFile>(Write(QStringLiteral("dbxconnections.ini"),
        "[beta]\nDriverName=PostgreSQL\nHostName=db1\n\n"
        "[Alpha]\nDriverName=sqlite\nDatabase=/tmp/a.db\n\n"
        "[gamma]\nDriverName=PostgreSQL\nMine=kept\nHostName=old\n"));
}

void TstDbExpressFiles::newConnectionTakesDriverDefaultsWithoutItsLocation()
{
    QCOMPARE(InstalledDbExpressDrivers(*Drivers), (QStringList{"PostgreSQL", "SQLite"}));
    CreateDbExpressConnection(*Connections, *Drivers, QStringLiteral("新连接"), QStringLiteral("PostgreSQL"));
    // GetDriverFunc, LibraryName and VendorLib must not be carried over from the driver section,
    // DriverName is added, and empty defaults such as Database arrive as empty keys instead of
    // being left out.
    const TKeyValues expected{{"DriverName", "PostgreSQL"}, {"HostName", "localhost"}, {"Port", "5432"},
                              {"Database", ""}, {"User_Name", ""}, {"Password", ""},
                              {"IsolationLevel", "ReadCommitted"}};
    QCOMPARE(SectionValues(*Connections, QStringLiteral("新连接")), expected);
    // What another reader of the file sees.
    QCOMPARE(SectionValues(TIniFile(Connections->FileName()), QStringLiteral("新连接")), expected);
}

void TstDbExpressFiles::newConnectionOverExistingKeepsOtherKeys()
{
    // gamma starts with HostName=old and Mine=kept. Creating over it replaces old with the
    // driver's localhost and leaves Mine alone.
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
    // Alpha holds sqlite in the file, so this row passes only if driver names are compared without
    // regard to case.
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
    // The choices are the keys of the section, not their values: ReadCommitted=1 gives
    // ReadCommitted. If no list is found, value_or supplies an empty one, so the comparison fails
    // with a message instead of reading an empty optional.
    QCOMPARE(DbExpressPickList(*Drivers, QStringLiteral("IsolationLevel")).value_or(QStringList{}),
             (QStringList{"ReadCommitted", "RepeatableRead"}));
    // HostName is a key of [PostgreSQL] but has no section of its own, so the result is no list at
    // all, which differs from an empty list.
    QVERIFY(!DbExpressPickList(*Drivers, QStringLiteral("HostName")));
    QVERIFY(!DbExpressPickList(*Drivers, QString()));
}

namespace {

QByteArray FileText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

// What is typed as a password, and a driver's default one, never reach the file in
// the clear; read back through the editor's functions they are the plain text.
void TstDbExpressFiles::passwordIsStoredOnlyScrambled()
{
    // A semicolon, Chinese characters and a trailing blank are things a plain ini value can lose
    // or misread; the round trip has to return them unchanged.
    const QString typed = QStringLiteral("s3cret;密码 ");
    // The function returns the text as stored: marked with QMS1: for a password, unchanged for a
    // key such as HostName.
    const QString written = WriteDbExpressValue(*Connections, QStringLiteral("beta"), QStringLiteral("Password"), typed);
    QVERIFY2(written.startsWith(QLatin1String("QMS1:")), qPrintable(written));
    QCOMPARE(WriteDbExpressValue(*Connections, QStringLiteral("beta"), QStringLiteral("HostName"), QStringLiteral("db2")),
             QStringLiteral("db2"));
    QByteArray text = FileText(Connections->FileName());
    QVERIFY(!text.contains("s3cret"));
    QVERIFY(text.contains("Password=QMS1:"));
    QVERIFY(text.contains("HostName=db2"));
    QCOMPARE(DbExpressPassword(TIniFile(Connections->FileName()), QStringLiteral("beta")), typed);  // blanks too: the stored form keeps them
    // An emptied password stays empty: nothing is stored.
    QCOMPARE(WriteDbExpressValue(*Connections, QStringLiteral("beta"), QStringLiteral("Password"), QString()), QString());
    QCOMPARE(DbExpressPassword(*Connections, QStringLiteral("beta")), QString());

    // A driver whose defaults hold a password.
    TIniFile drivers(Write(QStringLiteral("dbxdrivers2.ini"), "[Installed Drivers]\nX=1\n\n[X]\nGetDriverFunc=QPSQL\nPassword=default-pw\n"));
    // The driver's default password has to be scrambled while the section is being created, since
    // the test makes no separate write for it.
    CreateDbExpressConnection(*Connections, drivers, QStringLiteral("x1"), QStringLiteral("X"));
    text = FileText(Connections->FileName());
    QVERIFY(!text.contains("default-pw"));
    QCOMPARE(DbExpressPassword(*Connections, QStringLiteral("x1")), QStringLiteral("default-pw"));
}

void TstDbExpressFiles::olderClearPasswordsAreRewrittenAtTheNextSave_data()
{
    QTest::addColumn<QString>("save");
    QTest::newRow("a value edited") << "edit";
    QTest::newRow("a connection made") << "create";
    QTest::newRow("a connection deleted") << "delete";
}

// A file of an older version is read as before; whatever the editor saves next
// leaves no clear password in it, and every other line as it was.
void TstDbExpressFiles::olderClearPasswordsAreRewrittenAtTheNextSave()
{
    QFETCH(QString, save);
    // This replaces the file init() wrote at the same path, so the test works through its own
    // TIniFile and not through Connections. The two clear passwords stand under different keys,
    // Password and PWD, in different sections.
    const QString path = Write(QStringLiteral("dbxconnections.ini"),
        "; kept comment\n[old]\nDriverName=PostgreSQL\nUser_Name=u\nPassword=clear-one\n\n"
        "[other]\nDriverName=PostgreSQL\nPWD=clear-two\nHostName=h\n\n[gone]\nDriverName=SQLite\n");
    TIniFile file(path);
    QCOMPARE(DbExpressPassword(file, QStringLiteral("old")), QStringLiteral("clear-one"));
    QVERIFY(FileText(path).contains("clear-one"));  // reading writes nothing
    // None of the three saves touches a password: one writes User_Name, one adds a section, one
    // removes [gone]. The clear values in both [old] and [other] must be scrambled all the same.
    if (save == QLatin1String("edit"))
        WriteDbExpressValue(file, QStringLiteral("old"), QStringLiteral("User_Name"), QStringLiteral("v"));
    else if (save == QLatin1String("create"))
        CreateDbExpressConnection(file, *Drivers, QStringLiteral("new"), QStringLiteral("PostgreSQL"));
    else
        DeleteDbExpressConnection(file, QStringLiteral("gone"));
    const QByteArray text = FileText(path);
    QVERIFY2(!text.contains("clear-one") && !text.contains("clear-two"), text.constData());
    QVERIFY2(text.startsWith("; kept comment\n") && text.contains("[old]\nDriverName=PostgreSQL\n"), text.constData());
    QVERIFY(text.contains("HostName=h"));
    // A fresh reader shows that the text on disk still yields both passwords. The one under PWD is
    // fetched raw and turned back with PlainOfStoredPassword.
    TIniFile reread(path);
    QCOMPARE(DbExpressPassword(reread, QStringLiteral("old")), QStringLiteral("clear-one"));
    QCOMPARE(PlainOfStoredPassword(reread.ReadString(QStringLiteral("other"), QStringLiteral("PWD"))),
             QStringLiteral("clear-two"));
}

// A password scrambled under another key (the setting was changed since) is said to
// be unreadable rather than sent to the server as it stands, and is left alone.
void TstDbExpressFiles::passwordOfAnotherKeyIsRefused()
{
    const QString foreign = ScrambleToStored(QStringLiteral("p"), QStringLiteral("another key"));
    // WriteString goes past WriteDbExpressValue, so the foreign text is stored exactly as given.
    Connections->WriteString(QStringLiteral("beta"), QStringLiteral("Password"), foreign);
    QVERIFY_THROWS_EXCEPTION(Exception, DbExpressPassword(*Connections, QStringLiteral("beta")));
    // A save scrambles the clear passwords it finds. This one edits HostName in the same section
    // and must take the foreign text as already scrambled, not wrap it a second time.
    WriteDbExpressValue(*Connections, QStringLiteral("beta"), QStringLiteral("HostName"), QStringLiteral("h"));
    QCOMPARE(Connections->ReadString(QStringLiteral("beta"), QStringLiteral("Password")), foreign);
}

QTEST_MAIN(TstDbExpressFiles)
#include "tst_dbexpressfiles.moc"
