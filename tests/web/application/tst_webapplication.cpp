// The application module's services in the process: settings, the database login of
// the configuration, folder access, the action log's rules and stamps, login slowing
// and the temporary files of requests.
#include "web/application/FolderTreeCache.h"
#include "web/application/WebActionLog.h"
#include "web/application/WebConnection.h"
#include "web/application/WebDatabaseLogin.h"
#include "web/application/WebLogin.h"
#include "web/application/WebSessionEnd.h"
#include "web/application/WebSessionValues.h"
#include "web/application/WebSettings.h"
#include "web/application/WebSharedState.h"
#include "web/application/WebSystemTables.h"
#include "web/application/WebTempFiles.h"
#include "core/repository/webrelease/WebConfigTable.h"
#include "core/common/Scrambler.h"
#include "core/common/constants/SharedConstants.h"
#include "core/common/db/TableCreation.h"
#include "core/common/db/TempFiles.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/base/Exception.h"
#include "platform/base/Gbk.h"
#include "support/DbTestKit.h"
#include "../extension/WebAppTestKit.h"

#include <QFile>
#include <QFileInfo>
#include <QtTest>

namespace {

const QString Alias = QStringLiteral("WEBDB");

QStringList Column(const QString& sql)
{
    return ColumnValues(Alias, sql);
}

// A database with the application's tables, served as the module serves it.
void ServeDatabase(TDbTestFolder& db)
{
    // The order matters: the alias must exist before a connection is opened on it.
    // CreateSystemTable() is given no alias, so it depends on the connection opened here.
    AddSqliteAlias(Alias, db.Path(QStringLiteral("web.sqlite")));
    OpenWorkerConnection(Alias, {});
    for (const TSystemTableEntry& table : WebSystemTables())
        CreateSystemTable(table.Name, table.Spec, table.AddDualRow);
}

} // namespace

// A test with a _data() partner runs once per row. Tests that need files or a database make their
// own TDbTestFolder on each run, so the rows do not build on each other. The published folder
// tree, the refreshed settings and the log stamps belong to the process instead and outlast a
// single test.
class TestWebApplication : public QObject {
    Q_OBJECT
private slots:
    void settingsDefaults();
    void databaseLogin_data();
    void databaseLogin();
    void folderAccess_data();
    void folderAccess();
    void badTreeKeepsCache();
    void userGroups_data();
    void userGroups();
    void logActions_data();
    void logActions();
    void logRules_data();
    void logRules();
    void logStamps();
    void loginWait_data();
    void loginWait();
    void tempFileNames();
    void outsideNames_data();
    void outsideNames();
};

void TestWebApplication::settingsDefaults()
{
    TDbTestFolder db;
    QCOMPARE(ReadWebSettings(), TWebSettings());
    // Garbage in the file is the same as nothing.
    QFile file(db.Path(QStringLiteral("Config.ini")));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The text starts with the two bytes of a UTF-16 mark, leaves the section header unclosed,
    // gives a word where a number belongs, and has one line without '=' and one without a key.
    file.write("\xff\xfe[Web\nTimeOut=abc\nRecLog\n=1\n[DB]\nStyle=x\n");
    file.close();
    TDbTestFolder reread;
    QCOMPARE(ReadWebSettings(), TWebSettings());
    reread.SetOption(QStringLiteral("DB"), QStringLiteral("Style"), QStringLiteral("1"));
    reread.SetOption(QStringLiteral("Web"), QStringLiteral("RecLog"), QStringLiteral("0"));
    // The settings are read again after the options were written: Style 1 turns the mappings on
    // and RecLog 0 turns the log off.
    const TWebSettings changed = ReadWebSettings();
    QVERIFY(changed.ApplyMappings());
    QVERIFY(!changed.RecLog);
}

void TestWebApplication::databaseLogin_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    // The pattern is matched against the alias, which is WEBDB here, so WEB* fits and OTHER does
    // not.
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("wantUser");
    QTest::addColumn<QString>("wantPassword");
    QTest::newRow("empty login takes the saved one") << "" << "" << "WEB*" << "saved" << "savedpw";
    QTest::newRow("no saved login matches") << "" << "" << "OTHER" << "" << "";
    // A user name in the configuration is enough to stop the search for a saved login. The
    // password stays empty although the pattern fits.
    QTest::newRow("a user without password reads nothing saved") << "u1" << "" << "WEB*" << "u1" << "";
    QTest::newRow("the configuration's own login") << "u1" << "pw" << "WEB*" << "u1" << "pw";
}

void TestWebApplication::databaseLogin()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, pattern);
    TDbTestFolder db;
    AddDatabaseMapping(pattern, QStringLiteral("Web"), QStringLiteral("saved"), QStringLiteral("savedpw"));
    // The configuration holds its password in scrambled form, and the login must come back with
    // the plain one. An empty password is passed as empty and not scrambled, so that it still
    // counts as missing.
    const TWebConfig config{Alias, user, password.isEmpty() ? QString() : ScrambleToStored(password, ScramblerKeySetting()),
                            db.Path(QString()) + u'/'};
    const TWebDatabaseLogin login = WebDatabaseLogin(config);
    QTEST(login.UserName, "wantUser");
    QTEST(login.Password, "wantPassword");
}

void TestWebApplication::folderAccess_data()
{
    // The second number of a folder's id: 2 stands for the folder written 100/2 in the tree text
    // of the test.
    QTest::addColumn<int>("time");
    QTest::addColumn<QString>("groups");
    QTest::addColumn<QString>("role");
    QTest::addColumn<bool>("granted");
    QTest::newRow("empty rights, the disk names the group") << 2 << "G1\r\n" << "用户" << true;
    // G2 is named at folder 3 only, which is a sibling of folder 2. Rights come from the folder
    // itself and from those above it.
    QTest::newRow("a sibling's group never counts") << 2 << "G2\r\n" << "用户" << false;
    QTest::newRow("the folder's own group") << 3 << "X\r\nG2\r\n" << "用户" << true;
    // The role is named at folder 4, which lies inside folder 3. Rights pass down the tree and not
    // up.
    QTest::newRow("a role only in a sub-folder") << 3 << "" << "管理员" << false;
    QTest::newRow("the role in the sub-folder itself") << 4 << "" << "管理员" << true;
    QTest::newRow("the second of two groups") << 6 << "G4\r\n" << "用户" << true;
    QTest::newRow("groups without regard to case") << 6 << "g3\r\n" << "用户" << true;
    QTest::newRow("role only: administrators") << 7 << "G3\r\n" << "管理员" << true;
    // G3 is named at folder 6, next to folder 7, and so gives nothing here; the role alone
    // decides.
    QTest::newRow("role only: nobody else") << 7 << "G3\r\n" << "用户" << false;
    // Folder 8 has a lone comma for its groups and another for its roles. Split at the comma they
    // leave empty pieces, which must not match the empty role of this user.
    QTest::newRow("empty pieces name nobody") << 8 << "" << "" << false;
    QTest::newRow("an id not in the tree") << 99 << "G1\r\n" << "管理员" << false;
}

void TestWebApplication::folderAccess()
{
    QFETCH(int, time);
    QFETCH(QString, groups);
    QFETCH(QString, role);
    // Each line holds a depth, a name, an id, the groups after the star and, after a further bar,
    // the roles. Depth and order make the tree: 盘一 holds 甲 and 乙, 乙 holds 乙一, and 盘二 holds the
    // last three. The text is converted to GBK, the encoding the reader is given.
    const QByteArray text = UnicodeToGbk(QStringLiteral("1/盘一|100/1*G1\r\n"
                                                        "2/甲|100/2*\r\n"
                                                        "2/乙|100/3*G2\r\n"
                                                        "3/乙一|100/4*|管理员\r\n"
                                                        "1/盘二|100/5*\r\n"
                                                        "2/丙|100/6*G3,G4\r\n"
                                                        "2/丁|100/7*|管理员\r\n"
                                                        "2/戊|100/8*,|,\r\n"));
    QFETCH(bool, granted);
    const auto tree = FolderTreeCache::FromText(text);
    QCOMPARE(tree->HasFolderAccess({100, time}, UserGroupList(groups), role), granted);
}

void TestWebApplication::badTreeKeepsCache()
{
    PublishFolderTree(FolderTreeCache::FromText("1/D|100/1*G\r\n"), 1);
    // The second line has no star after its id. The whole expression has to throw, and the checks
    // below show that the tree and its generation are still those of the first call.
    QVERIFY_THROWS_EXCEPTION(Exception, PublishFolderTree(FolderTreeCache::FromText("1/D|100/1*G\r\n2/E|100/2\r\n"), 2));
    QCOMPARE(CurrentFolderTree()->Entries().size(), 1);
    QCOMPARE(CurrentFolderTreeGeneration(), 1);
    // An older generation never replaces a newer tree.
    PublishFolderTree(std::make_shared<FolderTreeCache>(), 0);
    // The tree offered with generation 0 is empty, so a size of 1 shows that it was turned away.
    QCOMPARE(CurrentFolderTree()->Entries().size(), 1);
}

void TestWebApplication::userGroups_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QStringList>("groups");
    // The first group lists its members as a;B;c. They are compared without regard to case, so b
    // and B find the same group.
    QTest::newRow("lower case b") << "b" << QStringList{"组一"};
    QTest::newRow("upper case B") << "B" << QStringList{"组一"};
    QTest::newRow("a is in both") << "a" << QStringList{"组一", "组三"};
    // Members are separated by semicolons alone, so a,b is one name. For the same reason the user
    // a of the row above is not in 组二.
    QTest::newRow("a comma is part of a name") << "a,b" << QStringList{"组二"};
    QTest::newRow("no group") << "z" << QStringList{};
}

void TestWebApplication::userGroups()
{
    QFETCH(QString, user);
    TDbTestFolder db;
    ServeDatabase(db);
    ExecWithValues(Alias, QStringLiteral("insert into QM__GROUP (A1, A2) values (:1, :2)"), {QStringLiteral("组一"), QStringLiteral("a;B;c")});
    ExecWithValues(Alias, QStringLiteral("insert into QM__GROUP (A1, A2) values (:1, :2)"), {QStringLiteral("组二"), QStringLiteral("a,b")});
    ExecWithValues(Alias, QStringLiteral("insert into QM__GROUP (A1, A2) values (:1, :2)"), {QStringLiteral("组三"), QStringLiteral("x;A")});
    const TWebUserInformation info = GetUserInformation(Alias, user, QStringLiteral("用户"));
    QTEST(info.Groups, "groups");
    // Turning the groups into text and back must lose nothing, also for a user without a group.
    QCOMPARE(UserGroupList(UserGroupsText(info.Groups)), info.Groups);
}

void TestWebApplication::logActions_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("want");
    // 300 bytes: one, 149 two-byte characters, one.
    QTest::newRow("300-byte name cut on a character") << FileRunAction(QString(u'x') + QString(149, QChar(0x6587)) + u'y')
                                                      << QStringLiteral("执行文件,") + u'x' + QString(122, QChar(0x6587));
    // The prefix takes 9 bytes in GBK, four characters of two bytes and a comma, which leaves 246
    // of 255. In the row above, x and 122 characters make 245 bytes; one more character would need
    // 247, so the cut falls before it and a byte stays unused.
    QTest::newRow("ASCII name cut at 246") << FileRunAction(QString(300, u'n')) << QStringLiteral("执行文件,") + QString(246, u'n');
    // A carriage return with its line feed becomes one blank and not two.
    QTest::newRow("statement on one line") << StatementAction(QStringLiteral("select *\r\nfrom t\nwhere a=1"))
                                           << QStringLiteral("执行SQL,select * from t where a=1");
    // This prefix is a byte shorter, 4 + 3 + 1 = 8, so 247 bytes are left for the statement.
    QTest::newRow("statement cut at 247") << StatementAction(QString(300, u's')) << QStringLiteral("执行SQL,") + QString(247, u's');
}

void TestWebApplication::logActions()
{
    QFETCH(QString, action);
    QTEST(action, "want");
    // The limit counts GBK bytes and not characters, so a Chinese character uses up two.
    QVERIFY(GbkByteLength(action) <= 255);
}

void TestWebApplication::logRules_data()
{
    QTest::addColumn<QString>("recLog");
    QTest::addColumn<QString>("guestRec");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("role");
    QTest::addColumn<bool>("written");
    QTest::newRow("RecLog 0") << "0" << "0" << "u" << "用户" << false;
    // GuestRec works against its name: 1 keeps guests out of the log and 0 lets them in. The role
    // decides, and a normal user is logged even with 1.
    QTest::newRow("guest with GuestRec 1") << "1" << "1" << "u" << "来宾" << false;
    QTest::newRow("guest with GuestRec 0") << "1" << "0" << "u" << "来宾" << true;
    QTest::newRow("a user") << "1" << "1" << "u" << "用户" << true;
    // RecLog is on and GuestRec is 0, so it is the empty user name that keeps this entry out.
    QTest::newRow("no user (never logged in)") << "1" << "0" << "" << "" << false;
}

void TestWebApplication::logRules()
{
    TDbTestFolder db;
    QFETCH(QString, recLog);
    QFETCH(QString, guestRec);
    db.SetOption(QStringLiteral("Web"), QStringLiteral("RecLog"), recLog);
    db.SetOption(QStringLiteral("Web"), QStringLiteral("GuestRec"), guestRec);
    // The options are written to the file first and then taken over by the process. Without this
    // call the rules could still work with the settings of an earlier row.
    RefreshWebSettings();
    ServeDatabase(db);
    QFETCH(QString, user);
    QFETCH(QString, role);
    // The end of a session goes through the same rules.
    SessionsServiceEndSession({{UserIDValue, user}, {UserRoleValue, role}});
    const QStringList rows = Column(QStringLiteral("select A4 from QM__LOG"));
    QFETCH(bool, written);
    // The end of a session writes a single entry with the action 退出, or none at all.
    QCOMPARE(rows, written ? QStringList{QStringLiteral("退出")} : QStringList{});
}

void TestWebApplication::logStamps()
{
    TDbTestFolder db;
    RefreshWebSettings();
    ServeDatabase(db);
    // Two entries in one millisecond are a millisecond apart.
    const QDateTime first = NextLogStamp(), second = NextLogStamp();
    QCOMPARE(first.msecsTo(second), 1);
    // Stamps another host took: each clash takes the next millisecond.
    const QDateTime base = NextLogStamp().addMSecs(1);
    // These twenty rows go straight into the table at consecutive milliseconds from base on. The
    // process has not handed out these stamps itself, so it learns that they are taken only when
    // its own insert fails.
    for (int i = 0; i < 20; ++i) {
        TQuery q;
        q.SetDatabaseName(Alias);
        q.SetSQL(QStringLiteral("insert into QM__LOG values(:1, 'other', '', 'x')"));
        q.Params()[0].DataType = ftDateTime;
        q.Params()[0].Value = base.addMSecs(i);
        q.ExecSQL();
    }
    for (int i = 0; i < 5; ++i)
        WriteWebLog(QStringLiteral("登录"), QStringLiteral("u"), QStringLiteral("用户"));
    // All five entries have to arrive; a clash may delay a stamp but must not lose an entry.
    QCOMPARE(Column(QStringLiteral("select A2 from QM__LOG where A2='u'")).size(), 5);
    // Twenty foreign stamps and five own ones make 25, so no two entries share a stamp.
    QCOMPARE(Column(QStringLiteral("select distinct A1 from QM__LOG")).size(), 25);
}

void TestWebApplication::loginWait_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<qint64>("sinceLast");
    QTest::addColumn<qint64>("wait");
    QTest::newRow("few failures") << FreeLoginFailures - 1 << qint64(0) << qint64(0);
    QTest::newRow("first wait") << FreeLoginFailures << qint64(0) << qint64(1000);
    // The wait doubles with each further failure: 1000 ms at FreeLoginFailures, 2000 at one more,
    // 4000 at two more. The time since the last failure is taken off, which leaves 4000 - 1000 =
    // 3000.
    QTest::newRow("doubled") << FreeLoginFailures + 2 << qint64(1000) << qint64(3000);
    // Forty doublings of 1000 ms would go far beyond a usable wait, so the result has to stop at
    // the upper limit.
    QTest::newRow("at most") << FreeLoginFailures + 40 << qint64(0) << MostLoginWaitMs;
    // 2000 ms were due and 5000 have passed; the result is 0 and not a negative number.
    QTest::newRow("waited out") << FreeLoginFailures + 1 << qint64(5000) << qint64(0);
    // The time passed equals the window exactly, so the end of the window already counts as past,
    // however many failures there were.
    QTest::newRow("past the window") << FreeLoginFailures + 40 << LoginFailureWindowMs << qint64(0);
}

void TestWebApplication::loginWait()
{
    // A fixed time stands in for the clock, so the results are exact and the test does not have to
    // wait.
    const qint64 now = 10'000'000'000;
    QFETCH(int, count);
    QFETCH(qint64, sinceLast);
    QFETCH(qint64, wait);
    QCOMPARE(LoginWaitMs({count, now - sinceLast}, now), wait);
}

void TestWebApplication::tempFileNames()
{
    TDbTestFolder db;
    const QString temp = GetTempDir();
    // A hint with two dots whose name is taken: the counter before the first dot.
    const QString first = MakeUniqueTempFileName(QStringLiteral("报表.2024.xls"));
    QCOMPARE(first, temp + QStringLiteral("报表.2024.xls"));
    // The test creates no file itself, so the first call must already have claimed its name;
    // otherwise this one would return the same. The counter starts at 0.
    QCOMPARE(MakeUniqueTempFileName(QStringLiteral("报表.2024.xls")), temp + QStringLiteral("报表0.2024.xls"));
    QCOMPARE(MakeUniqueTempFileName(QStringLiteral("报表.2024.xls")), temp + QStringLiteral("报表1.2024.xls"));
    // A hint with a folder keeps it.
    const QString folder = db.MakeFolder(QStringLiteral("out"));
    const QString inFolder = MakeUniqueTempFileName(folder + QStringLiteral("/a.txt"));
    QCOMPARE(inFolder, folder + QStringLiteral("/a.txt"));
    // No hint: "QM" and the time, in the temporary folder.
    const QString plain = MakeUniqueTempFileName(QString());
    QVERIFY2(plain.startsWith(temp + QStringLiteral("QM")), qPrintable(plain));
    // A request's file is gone when it is done, also on a failure.
    QString kept;
    // TTempFile removes its file in the destructor, which runs as the exception leaves the block.
    // The path is copied to kept first, because the object is gone by the time it is checked.
    try {
        const TTempFile file(UploadTempFileName(QStringLiteral("../../etc/passwd")));
        kept = file.Path();
        QVERIFY(QFileInfo::exists(kept));
        throw Exception(QStringLiteral("失败"));
    } catch (const Exception&) {
    }
    // Just the last part of the climbing name is used, and the file lands in the temporary folder.
    QCOMPARE(kept, temp + QStringLiteral("passwd"));
    QVERIFY(!QFileInfo::exists(kept));
}

void TestWebApplication::outsideNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("base");
    // A backslash separates folders here as well as a slash, although on Linux it may be part of a
    // file name.
    QTest::newRow("a path") << "C:\\Users\\a\\报表.xls" << "报表.xls";
    QTest::newRow("a climb") << "../../x/../y.txt" << "y.txt";
    // The dots in front are cut off, so the result cannot be a step to the parent folder.
    QTest::newRow("leading dots") << "..hidden" << "hidden";
    // The line feed and the control byte are dropped, with nothing put in their place.
    QTest::newRow("control characters") << QStringLiteral("a\nb\x01.txt") << "ab.txt";
    // The last part consists of dots alone, so the result is empty and a caller has to be ready
    // for that.
    QTest::newRow("nothing left") << "dir/.." << "";
}

void TestWebApplication::outsideNames()
{
    QFETCH(QString, name);
    QTEST(OutsideBaseName(name), "base");
}

QTEST_MAIN(TestWebApplication)
#include "tst_webapplication.moc"
