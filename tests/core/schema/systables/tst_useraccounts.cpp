/*
 * Runs LoginUser and RenameGroupMember over the same data on three database aliases, so that the
 * engines are held to the same results. The aliases are registered once, before the first test,
 * and stay open until the end. Each data row, and each alias in the unknown-user test, first
 * empties both tables, fills them, makes the call and then reads the raw columns back with SQL, so
 * a result never rests on what the tested functions report about themselves.
 */
#include "core/common/db/ConnectDatabase.h"
#include "core/common/db/TableCreation.h"
#include "support/DbTestKit.h"
#include "platform/data/Database.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/base/Exception.h"
#include "core/schema/systables/PasswordHash.h"
#include "core/schema/systables/UserAccounts.h"
#include <QTest>
#include <memory>

namespace {

// The comma lists pair up by position with the field names. A2 has to accept NULL: one login case
// stores NULL there, and memberLists inserts only A1 and A3.
const QString UserSpec = QStringLiteral("A1,A2,A3,A4|1,1,1,1|255,255,255,255|1,,1,|QM__USERPK|A1|0");
const QString GroupSpec = QStringLiteral("A1,A2,A3|1,16,1|255,,255|1,,|QM__GROUPPK|A1|0");

QStringList Column(const QString& alias, const QString& sql)
{
    TQuery q;
    q.SetDatabaseName(alias);
    q.SetSQL(sql);
    q.Open();
    QStringList values;
    // NULL becomes the mark "<null>", so that it can be told from an empty text in a plain string
    // comparison.
    for (; !q.Eof(); q.Next())
        values << (q.Fields(0)->IsNull() ? QStringLiteral("<null>") : q.Fields(0)->AsString());
    return values;
}

// Empty tables of users and groups, as the web creates them.
void FreshTables(const QString& alias)
{
    EnsureSystemTable(alias, SUserTable, UserSpec, false);
    EnsureSystemTable(alias, SGroupTable, GroupSpec, false);
    // The aliases live for the whole run, so an existing table still holds the previous row's
    // data. The tables are ensured first because a delete needs one to work on.
    ExecWithValues(alias, QStringLiteral("delete from QM__USER"));
    ExecWithValues(alias, QStringLiteral("delete from QM__GROUP"));
}

}  // namespace

// Logging in against the users' table, and keeping the groups' member lists in
// step with the users, on a SQLite file, a folder of table files and PostgreSQL.
class TstUserAccounts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void login_data();
    void login();
    void unknownUserIsRefused();
    void memberLists_data();
    void memberLists();

private:
    std::unique_ptr<TDbTestFolder> Folder;
    std::optional<TTestPg> Pg;
    std::unique_ptr<TPgScratchDatabase> Scratch;
    const QStringList Aliases = {QStringLiteral("SQLITEUSR"), QStringLiteral("LOCALUSR"), QStringLiteral("PGUSR")};
};

void TstUserAccounts::initTestCase()
{
    Folder = std::make_unique<TDbTestFolder>();
    QVERIFY(Folder->Folder.IsValid());
    AddSqliteAlias(QStringLiteral("SQLITEUSR"), Folder->Path(QStringLiteral("users.sqlite")));
    AddStandardAlias(QStringLiteral("LOCALUSR"), Folder->MakeFolder(QStringLiteral("local")));
    QString why;
    Pg = TTestPg::Read(&why);
    // QFAIL leaves initTestCase, and Qt Test then runs none of the tests, so the SQLite and folder
    // cases also need the PostgreSQL settings.
    if (!Pg)
        QFAIL(qPrintable(why));
    Scratch = std::make_unique<TPgScratchDatabase>(*Pg);
    AddPgAlias(QStringLiteral("PGUSR"), *Pg, Scratch->Name);
    AddDatabaseMapping(QStringLiteral("PGUSR"), QStringLiteral("用户库"), Pg->User, Pg->Password);
    QVERIFY(ConnectDatabase(QStringLiteral("PGUSR")));
}

void TstUserAccounts::cleanupTestCase()
{
    // Connections are closed before the scratch database and the folder go, since PostgreSQL
    // refuses to drop a database that still has sessions.
    CloseAllDatabases();
    Scratch.reset();
    Folder.reset();
}

void TstUserAccounts::login_data()
{
    QTest::addColumn<QString>("alias");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");  // empty: let in
    QTest::addColumn<bool>("upgraded");    // the stored value is now the typed password's hash
    const QString hash = HashPassword(QStringLiteral("secret"));
    struct TCase {
        const char* name;
        QVariant stored;
        QString typed;
        QString message;
        bool upgraded;
    };
    const QString wrong = QStringLiteral("密码错误.");
    // Only a clear, non-empty password that matches is replaced by its hash; empty and NULL stay
    // as they are. The text is compared whole, so "secret " with a trailing space is refused. A
    // stored value that starts like a hash is never compared as clear text: typing the very same
    // text is refused, and so is the right password against a hash cut by four characters.
    const QList<TCase> cases = {
        {"hash, right", hash, QStringLiteral("secret"), {}, false},
        {"hash, wrong", hash, QStringLiteral("secreT"), wrong, false},
        {"clear, right", QStringLiteral("secret"), QStringLiteral("secret"), {}, true},
        {"clear, wrong", QStringLiteral("secret"), QStringLiteral("secret "), wrong, false},
        {"clear, typed its hash", QStringLiteral("secret"), hash, wrong, false},
        {"empty, empty", QStringLiteral(""), QString(), {}, false},
        {"null, empty", QVariant(QMetaType(QMetaType::QString)), QString(), {}, false},
        {"empty, typed", QStringLiteral(""), QStringLiteral("x"), wrong, false},
        {"hash-shaped, itself", QStringLiteral("$argon2id$v=19$abc"), QStringLiteral("$argon2id$v=19$abc"), wrong, false},
        {"cut hash, right", hash.left(hash.size() - 4), QStringLiteral("secret"), wrong, false},
    };
    // Three aliases times ten cases give 30 rows.
    for (const QString& alias : Aliases)
        for (const TCase& c : cases)
            QTest::addRow("%s: %s", qPrintable(alias), c.name) << alias << c.stored << c.typed << c.message << c.upgraded;
}

void TstUserAccounts::login()
{
    QFETCH(QString, alias);
    QFETCH(QVariant, stored);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(bool, upgraded);
    FreshTables(alias);
    ExecWithValues(alias, QStringLiteral("insert into QM__USER (A1, A2, A3) values (:1, :2, :3)"),
         {QStringLiteral("张三"), stored, QStringLiteral("操作员")});
    // This user's clear password equals the one typed in several cases, so an upgrade that picked
    // rows by password instead of name would show up here.
    ExecWithValues(alias, QStringLiteral("insert into QM__USER (A1, A2, A3) values ('李四', 'secret', '来宾')"));
    try {
        // A refusal arrives as an exception. If a user who should get in is refused, the catch
        // compares the text with an empty message and fails too.
        const TUserAccount account = LoginUser(alias, QStringLiteral("张三"), typed);
        QVERIFY2(message.isEmpty(), "let in");
        QCOMPARE(account.Name, QStringLiteral("张三"));
        QCOMPARE(account.Role, QStringLiteral("操作员"));
    } catch (const Exception& e) {
        QCOMPARE(e.Message(), message);
    }
    const QStringList after = Column(alias, QStringLiteral("select A2 from QM__USER where A1 = '张三'"));
    QCOMPARE(after.size(), 1);
    if (upgraded) {
        QVERIFY(IsPasswordHash(after.first()));
        QVERIFY(VerifyPassword(after.first(), typed));
        // Once upgraded, the same login goes on working.
        QCOMPARE(LoginUser(alias, QStringLiteral("张三"), typed).Role, QStringLiteral("操作员"));
    } else {
        // Without an upgrade the column must come back unchanged, whether the login worked or not;
        // a NULL must not turn into an empty text.
        QCOMPARE(after.first(), stored.isNull() ? QStringLiteral("<null>") : stored.toString());
    }
    // The other user's row is never touched.
    QCOMPARE(Column(alias, QStringLiteral("select A2 from QM__USER where A1 = '李四'")), QStringList{QStringLiteral("secret")});
}

void TstUserAccounts::unknownUserIsRefused()
{
    for (const QString& alias : Aliases) {
        FreshTables(alias);
        // The password is empty here and in the call below, so a name that matched would be let
        // in; only the name can cause the refusal.
        ExecWithValues(alias, QStringLiteral("insert into QM__USER (A1, A2, A3) values ('Admin', '', '管理员')"));
        // Names are matched exactly: another case is another user.
        for (const QString& name : {QStringLiteral("admin"), QStringLiteral("nobody"), QString()}) {
            try {
                LoginUser(alias, name, QString());
                QFAIL(qPrintable(alias + QStringLiteral(": let in ") + name));
            } catch (const Exception& e) {
                QCOMPARE(e.Message(), QStringLiteral("用户名不存在."));
            }
        }
    }
}

void TstUserAccounts::memberLists_data()
{
    QTest::addColumn<QString>("alias");
    QTest::addColumn<QStringList>("users");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("newName");  // empty: the user is deleted
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");
    const QStringList users{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    // Members are separated by semicolons and matched ignoring case. Deleting "a" turns "a;b;c"
    // into "b;c", takes both entries out of "b;a;a", and leaves NULL where "A" was the only
    // member. "a,b" is one member with a comma in its name, so it stays.
    const QStringList lists{QStringLiteral("a;b;c"), QStringLiteral("A"), QStringLiteral("b;a;a"), QStringLiteral("a,b"),
                            QStringLiteral("<null>"), QStringLiteral("c")};
    for (const QString& alias : Aliases) {
        QTest::addRow("%s: delete", qPrintable(alias))
            << alias << users << "a" << "" << lists
            << QStringList{"b;c", "<null>", "b", "a,b", "<null>", "c"};
        QTest::addRow("%s: rename", qPrintable(alias))
            << alias << users << "a" << "甲" << lists
            << QStringList{"甲;b;c", "甲", "b;甲;甲", "a,b", "<null>", "c"};
        // "A" also names the user "a": its lists stay while "A" is there.
        QTest::addRow("%s: delete, another case stays", qPrintable(alias))
            << alias << (users + QStringList{"A"}) << "a" << "" << lists << lists;
        QTest::addRow("%s: delete a user no list names", qPrintable(alias))
            << alias << users << "d" << "" << lists << lists;
    }
}

void TstUserAccounts::memberLists()
{
    QFETCH(QString, alias);
    QFETCH(QStringList, users);
    QFETCH(QString, name);
    QFETCH(QString, newName);
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    FreshTables(alias);
    // The row of "a" itself is still in the table when its membership is changed, so that row
    // alone must not keep its lists in place.
    for (const QString& user : users)
        ExecWithValues(alias, QStringLiteral("insert into QM__USER (A1, A3) values (:1, '来宾')"), {user});
    // The names G0 to G5 make "order by A1" return the lists in their original order; from G10 on,
    // text order would differ.
    for (qsizetype i = 0; i < before.size(); ++i)
        ExecWithValues(alias, QStringLiteral("insert into QM__GROUP (A1, A2) values (:1, :2)"),
             {QStringLiteral("G%1").arg(i), before.at(i) == u"<null>" ? QVariant(QMetaType(QMetaType::QString)) : QVariant(before.at(i))});
    RenameGroupMember(Session().OpenDatabase(alias), name, newName);
    QCOMPARE(Column(alias, QStringLiteral("select A2 from QM__GROUP order by A1")), after);
}

QTEST_MAIN(TstUserAccounts)
#include "tst_useraccounts.moc"
