/*
 * Exercises adding, editing and deleting system records from end to end, with the record editor
 * replaced by a scripted one. A test fills Editor.Typed, calls EditSystemRecord or
 * DeleteSystemRecords, and then reads the table back with Column, so the result does not rest on
 * what the calls report. Editor also keeps what it was shown, which lets a test check that stored
 * passwords stay out of it. The databases live for the whole run: init resets the editor but not
 * the tables, so tests empty them, clean up after themselves or rely on running in declaration
 * order.
 */
#include "core/common/db/ConnectDatabase.h"
#include "core/common/db/DataSetFactory.h"
#include "support/DbTestKit.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/base/Exception.h"
#include "core/schema/systables/PasswordHash.h"
#include "core/schema/systables/SystemListing.h"
#include "core/schema/systables/SystemRecordCommands.h"
#include "core/schema/systables/UserAccounts.h"
#include "support/ScriptedAnswers.h"
#include <QFile>
#include <QTest>
#include <memory>

namespace {

// Stands in for the person at the record editor: notes what the editor was given,
// types the scripted values (by field name) and confirms, or cancels.
class TTypingEditor : public TItemPropertyEditor {
public:
    bool Edit(TDataSet* dataset, const QList<TColumnEditRule>& rules, const QString& captionSuffix,
              const TRecordPost& post) override
    {
        Rules = rules;
        Caption = captionSuffix;
        Shown.clear();
        // Taken before anything is typed, so Shown holds defaults and blanked passwords as the
        // editor got them. Names are upper-cased because PostgreSQL folds unquoted ones to lower
        // case, and the tests look up A3 on any engine.
        for (TField* f : dataset->FieldList())
            Shown.insert(f->FieldName().toUpper(), f->AsString());
        if (!Accept) {
            dataset->Cancel();
            return false;
        }
        // A new record comes in insert state, and one whose passwords were taken out may already
        // be in edit state; only a browsed one still needs Edit.
        if (dataset->State() == dsBrowse)
            dataset->Edit();
        // Fields not named in Typed are left as they came, which is how a test says that nothing
        // was typed.
        for (auto it = Typed.cbegin(); it != Typed.cend(); ++it)
            dataset->FieldByName(it.key())->SetAsString(it.value());
        for (;;) {
            try {
                post();
                return true;
            } catch (const Exception&) {
                // As the dialog does: the message, then OK again on what was typed.
                if (!Refused)
                    throw;
                // Cleared before it is called, so it serves one refusal: a second failure finds
                // Refused empty and is thrown on to the test. The fields are not typed again, so
                // the next post works on what the first failed one left behind.
                std::exchange(Refused, nullptr)();
            }
        }
    }
    // Run once after a refused post, to check the tables and remove the cause; when empty, a
    // refusal ends Edit with the exception.
    std::function<void()> Refused;
    QMap<QString, QString> Typed;
    bool Accept = true;
    QList<TColumnEditRule> Rules;
    QString Caption;
    QMap<QString, QString> Shown;
};

// The users' and the groups' tables as their definitions make them, without rows.
void EmptyUserTables(const QString& alias)
{
    // Reading a listing creates its table where it is missing, so the deletes below also work on a
    // fresh database.
    ReadSystemListing(alias, QStringLiteral("UserGroup.XML"));
    ReadSystemListing(alias, QStringLiteral("User.XML"));
    ExecWithValues(alias, QStringLiteral("delete from QM__USER"));
    ExecWithValues(alias, QStringLiteral("delete from QM__GROUP"));
}

// The key of the listed row with that caption.
TBookmark KeyOf(const QString& alias, const QString& file, const QString& caption)
{
    // The range is a member of the returned listing, which keeps the whole temporary alive during
    // the loop. The first match wins, so callers use captions that occur once.
    for (const TSystemRow& row : ReadSystemListing(alias, file).Rows)
        if (row.Caption == caption)
            return row.Key;
    return {};
}

// First column of each row as text, in the order the statement gives; a caller that needs a fixed
// order has to ask for it in SQL or sort.
QStringList Column(const QString& alias, const QString& sql)
{
    std::unique_ptr<TDataSet> ds(OpenQuery(alias, sql, nullptr, nullptr, true, false, false, false, nullptr));
    QStringList values;
    for (ds->First(); !ds->Eof(); ds->Next())
        values << ds->Fields(0)->AsString();
    return values;
}

}  // namespace

// Adding, editing and deleting the records of a listed category, on a local
// database and on PostgreSQL: rows keep their record's key, so duplicates never
// make an edit or a delete hit the wrong record.
class TstSystemRecords : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void userAddedWithRoleAndHashedPassword_data();
    void userAddedWithRoleAndHashedPassword();
    void duplicatesEditAndDeleteTheirOwnRecord_data();
    void duplicatesEditAndDeleteTheirOwnRecord();
    void cancelledEditChangesNothing();
    void editOfAVanishedRecordIsRefused();
    void typedPasswordsAreAlwaysHashed_data();
    void typedPasswordsAreAlwaysHashed();
    void deletedUserLeavesEveryGroup_data();
    void deletedUserLeavesEveryGroup();
    void refusedWriteLeavesUsersAndGroupsAsTheyWere_data();
    void refusedWriteLeavesUsersAndGroupsAsTheyWere();
    void namesRightsCannotHoldAreRefused_data();
    void namesRightsCannotHoldAreRefused();

private:
    void AddEngines();
    void WriteXml(const QString& name, const QString& body);
    std::unique_ptr<TDbTestFolder> Folder;
    std::optional<TTestPg> Pg;
    std::unique_ptr<TPgScratchDatabase> Scratch;
    // One object for all tests: its address is registered in init, and assigning a new value there
    // keeps that address.
    TTypingEditor Editor;
};

void TstSystemRecords::initTestCase()
{
    Folder = std::make_unique<TDbTestFolder>();
    QVERIFY(Folder->Folder.IsValid());
    AddStandardAlias(QStringLiteral("LOCALSYS"), Folder->MakeFolder(QStringLiteral("local")));
    AddSqliteAlias(QStringLiteral("SQLITESYS"), Folder->Path(QStringLiteral("sys.sqlite")));
    QString why;
    Pg = TTestPg::Read(&why);
    // QFAIL returns from here, so *Pg is read below only when it holds settings. Without them the
    // run fails instead of leaving PostgreSQL out unnoticed.
    if (!Pg)
        QFAIL(qPrintable(why));
    Scratch = std::make_unique<TPgScratchDatabase>(*Pg);
    AddPgAlias(QStringLiteral("PGSYS"), *Pg, Scratch->Name);
    // Comes before ConnectDatabase, which is given the alias alone and needs the login from here.
    AddDatabaseMapping(QStringLiteral("PGSYS"), QStringLiteral("系统"), Pg->User, Pg->Password);
    // The manager connects a database (with its saved login) before it shows a category.
    QVERIFY(ConnectDatabase(QStringLiteral("PGSYS")));
    // Names repeat in the first column; the key takes the second too.
    WriteXml(QStringLiteral("Dup.XML"),
             QStringLiteral("<D><H><TableName>TDUPS</TableName><ImageIndex>5</ImageIndex>"
                            "<TableDefines>A1,A2,A3|1,1,1|20,20,20|1,1,|TDUPSPK|A1;A2|0</TableDefines></H>"
                            "<F><Caption>名</Caption><Width>10</Width></F>"
                            "<F><Caption>号</Caption><Width>10</Width></F>"
                            "<F><Caption>值</Caption><Width>10</Width></F></D>"));
}

void TstSystemRecords::cleanupTestCase()
{
    SetItemPropertyEditor(nullptr);
    Scratch.reset();
    Folder.reset();
}

void TstSystemRecords::init()
{
    // Runs before each data row too, so typed values, an Accept set to false or a pending Refused
    // never carry over.
    Editor = TTypingEditor();
    SetItemPropertyEditor(&Editor);
}

void TstSystemRecords::cleanup()
{
    SetItemPropertyEditor(nullptr);
}

void TstSystemRecords::WriteXml(const QString& name, const QString& body)
{
    QFile f(Folder->Path(QStringLiteral("XML/") + name));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") + body.toUtf8());
}

// Called from the _data functions only, where columns and rows may be added; each engine has its
// own database, so the rows do not disturb each other.
void TstSystemRecords::AddEngines()
{
    QTest::addColumn<QString>("alias");
    QTest::newRow("local") << "LOCALSYS";
    QTest::newRow("sqlite") << "SQLITESYS";
    QTest::newRow("postgresql") << "PGSYS";
}

void TstSystemRecords::userAddedWithRoleAndHashedPassword_data()
{
    AddEngines();
}

void TstSystemRecords::userAddedWithRoleAndHashedPassword()
{
    QFETCH(QString, alias);
    // The shipped definitions create both tables on first use.
    const TSystemListing groups = ReadSystemListing(alias, QStringLiteral("UserGroup.XML"));
    // Holds because this test is the first to use these tables in each database: Qt Test runs the
    // slots in declaration order.
    QCOMPARE(groups.Rows.size(), 0);
    const TSystemListing empty = ReadSystemListing(alias, QStringLiteral("User.XML"));
    QCOMPARE(empty.Columns.size(), 4);
    QCOMPARE(empty.Columns.at(0).Caption, QStringLiteral("用户名"));
    QCOMPARE(empty.Columns.at(0).DisplayWidth, 20);

    Editor.Typed = {{QStringLiteral("A1"), QStringLiteral("张三")}, {QStringLiteral("A2"), QStringLiteral("s3cret")},
                    {QStringLiteral("A3"), QStringLiteral("管理员")}};
    // A null key asks for a new record; a key opens the record it names.
    const auto added = EditSystemRecord(alias, QStringLiteral("User.XML"), nullptr, QStringLiteral("新建"));
    QVERIFY(added);
    QCOMPARE(Editor.Caption, QStringLiteral("新建"));
    // A new user starts as a guest, the role chosen from the pick list.
    QCOMPARE(Editor.Shown.value(QStringLiteral("A3")), QStringLiteral("来宾"));
    QVERIFY(Editor.Rules.at(2).Choices.contains(QStringLiteral("管理员")));
    QCOMPARE(Editor.Rules.at(2).Flags & (cefChoice | cefRequired), cefChoice | cefRequired);
    QVERIFY(Editor.Rules.at(1).Flags & cefPassword);
    QCOMPARE(added->Row.Caption, QStringLiteral("张三"));
    // Columns starts after the caption: 0 is A2, 1 is A3, 2 is A4. The mask must not depend on the
    // password, so x serves to make the expected one.
    QCOMPARE(added->Row.Columns.at(0), PasswordMask(QStringLiteral("x")));
    QCOMPARE(added->ImageIndex, 3);

    const QStringList stored = Column(alias, QStringLiteral("select A2 from QM__USER where A1 = '张三'"));
    QCOMPARE(stored.size(), 1);
    QVERIFY(VerifyPassword(stored.first(), QStringLiteral("s3cret")));
    QCOMPARE(Column(alias, QStringLiteral("select A3 from QM__USER")), QStringList({QStringLiteral("管理员")}));

    // Editing the remark keeps the password as it was, and the editor never sees it.
    Editor.Typed = {{QStringLiteral("A4"), QStringLiteral("值班")}};
    const auto edited = EditSystemRecord(alias, QStringLiteral("User.XML"), &added->Row.Key, QStringLiteral("张三"));
    QVERIFY(edited);
    // The hash must be the very same text. Hashing s3cret again would still verify but would carry
    // a new salt.
    QCOMPARE(Column(alias, QStringLiteral("select A2 from QM__USER")), stored);
    QCOMPARE(edited->Row.Columns.at(2), QStringLiteral("值班"));

    const TSystemListing listing = ReadSystemListing(alias, QStringLiteral("User.XML"));
    QCOMPARE(listing.Rows.size(), 1);
    QVERIFY(!listing.Rows.first().Columns.join(QString()).contains(stored.first()));

    // Returns the number of records deleted. It also leaves the users' table empty for the next
    // tests.
    QCOMPARE(DeleteSystemRecords(alias, QStringLiteral("User.XML"), {listing.Rows.first().Key}), 1);
    QVERIFY(Column(alias, QStringLiteral("select A1 from QM__USER")).isEmpty());
}

void TstSystemRecords::duplicatesEditAndDeleteTheirOwnRecord_data()
{
    AddEngines();
}

void TstSystemRecords::duplicatesEditAndDeleteTheirOwnRecord()
{
    QFETCH(QString, alias);
    const QString file = QStringLiteral("Dup.XML");
    // All four share A1 and differ in A2, which the key TDUPSPK on A1;A2 allows.
    for (const char* id : {"1", "2", "3", "4"}) {
        Editor.Typed = {{QStringLiteral("A1"), QStringLiteral("同名")},
                        {QStringLiteral("A2"), QString::fromLatin1(id)},
                        {QStringLiteral("A3"), QStringLiteral("原")}};
        QVERIFY(EditSystemRecord(alias, file, nullptr, QStringLiteral("新建")));
    }
    const TSystemListing listing = ReadSystemListing(alias, file);
    QCOMPARE(listing.Rows.size(), 4);
    for (const TSystemRow& row : listing.Rows)
        QCOMPARE(row.Caption, QStringLiteral("同名"));
    QCOMPARE(listing.ImageIndex, 5);

    // Edit the third row, then delete the second and the fourth (last first, as the
    // list does): the first row's record is never touched.
    const TSystemRow third = listing.Rows.at(2);
    // The order of the listing is checked first, since the steps below pick their rows by
    // position.
    QCOMPARE(third.Columns.at(0), QStringLiteral("3"));
    Editor.Typed = {{QStringLiteral("A3"), QStringLiteral("改")}};
    const auto edited = EditSystemRecord(alias, file, &third.Key, third.Caption);
    QVERIFY(edited);
    QCOMPARE(Editor.Shown.value(QStringLiteral("A2")), QStringLiteral("3"));
    QCOMPARE(DeleteSystemRecords(alias, file, {listing.Rows.at(3).Key, listing.Rows.at(1).Key}), 2);

    // Records 2 and 4 are gone, 3 has changed and 1 is as it was: a step that followed the shared
    // caption would have hit 1.
    QCOMPARE(Column(alias, QStringLiteral("select A2 || '=' || A3 from TDUPS order by A2")),
             QStringList({QStringLiteral("1=原"), QStringLiteral("3=改")}));
    // The edited row's key still finds its record after the others went.
    Editor.Typed = {{QStringLiteral("A3"), QStringLiteral("再改")}};
    // Uses the key that the edit returned, not the one from the old listing.
    QVERIFY(EditSystemRecord(alias, file, &edited->Row.Key, edited->Row.Caption));
    QCOMPARE(Column(alias, QStringLiteral("select A2 || '=' || A3 from TDUPS order by A2")),
             QStringList({QStringLiteral("1=原"), QStringLiteral("3=再改")}));
    // Keys of records already gone are passed over.
    QCOMPARE(DeleteSystemRecords(alias, file, {listing.Rows.at(1).Key}), 0);
}

void TstSystemRecords::cancelledEditChangesNothing()
{
    const QString alias = QStringLiteral("LOCALSYS");
    // The editor cancels before it types, and EditSystemRecord then returns nothing, which callers
    // must tell from a saved row.
    Editor.Accept = false;
    Editor.Typed = {{QStringLiteral("A1"), QStringLiteral("不存")}};
    QVERIFY(!EditSystemRecord(alias, QStringLiteral("UserGroup.XML"), nullptr, QStringLiteral("新建")));
    QVERIFY(Column(alias, QStringLiteral("select A1 from QM__GROUP")).isEmpty());
}

void TstSystemRecords::editOfAVanishedRecordIsRefused()
{
    const QString alias = QStringLiteral("LOCALSYS");
    const QString file = QStringLiteral("UserGroup.XML");
    Editor.Typed = {{QStringLiteral("A1"), QStringLiteral("组甲")}};
    const auto a = EditSystemRecord(alias, file, nullptr, QStringLiteral("新建"));
    Editor.Typed = {{QStringLiteral("A1"), QStringLiteral("组乙")}};
    const auto b = EditSystemRecord(alias, file, nullptr, QStringLiteral("新建"));
    QVERIFY(a && b);
    QCOMPARE(DeleteSystemRecords(alias, file, {a->Row.Key}), 1);
    // Another window deleted it meanwhile: the edit must not fall on the other group.
    Editor.Typed = {{QStringLiteral("A3"), QStringLiteral("写错")}};
    QVERIFY_THROWS_EXCEPTION(Exception, EditSystemRecord(alias, file, &a->Row.Key, a->Row.Caption));
    // coalesce is needed because joining a null A3 would make the whole text null. Had the edit
    // fallen on the other group, this would read 组乙写错.
    QCOMPARE(Column(alias, QStringLiteral("select A1 || coalesce(A3, '') from QM__GROUP")), QStringList({QStringLiteral("组乙")}));
    QCOMPARE(DeleteSystemRecords(alias, file, {b->Row.Key}), 1);
}

void TstSystemRecords::typedPasswordsAreAlwaysHashed_data()
{
    QTest::addColumn<QString>("alias");
    QTest::addColumn<QString>("stored");  // as another program left it
    QTest::addColumn<QString>("typed");   // empty: nothing typed
    const QString hash = HashPassword(QStringLiteral("secret"));
    const QString shaped = QStringLiteral("$argon2id$v=19$abc");
    for (const char* alias : {"LOCALSYS", "SQLITESYS"}) {
        // With nothing typed the stored value stays as it is, clear text included; an edit of the
        // remark is no occasion to hash it.
        QTest::addRow("%s: clear, nothing typed", alias) << alias << "secret" << "";
        // Typing the same clear text again is still typing: it must end as a hash.
        QTest::addRow("%s: clear, same typed", alias) << alias << "secret" << "secret";
        QTest::addRow("%s: clear, other typed", alias) << alias << "secret" << "neu";
        QTest::addRow("%s: hash, nothing typed", alias) << alias << hash << "";
        QTest::addRow("%s: hash, same typed", alias) << alias << hash << "secret";
        // A typed hash is only text, so it is hashed in turn and verifies as that text.
        QTest::addRow("%s: hash, the hash typed", alias) << alias << hash << hash;
        QTest::addRow("%s: empty, nothing typed", alias) << alias << "" << "";
        QTest::addRow("%s: empty, typed", alias) << alias << "" << "neu";
        QTest::addRow("%s: hash-shaped typed", alias) << alias << "secret" << shaped;
    }
}

void TstSystemRecords::typedPasswordsAreAlwaysHashed()
{
    QFETCH(QString, alias);
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    const QString file = QStringLiteral("User.XML");
    EmptyUserTables(alias);
    // Written past the record commands, since those would hash the value and could not leave clear
    // text behind.
    ExecWithValues(alias, QStringLiteral("insert into QM__USER (A1, A2, A3) values ('王五', :1, '来宾')"), {stored});
    // The remark is always changed, so there is a record to save even when no password is typed.
    Editor.Typed = {{QStringLiteral("A4"), QStringLiteral("改过")}};
    if (!typed.isEmpty())
        Editor.Typed.insert(QStringLiteral("A2"), typed);
    const TBookmark key = KeyOf(alias, file, QStringLiteral("王五"));
    QVERIFY(EditSystemRecord(alias, file, &key, QStringLiteral("王五")));
    // The editor is never shown what is stored.
    QCOMPARE(Editor.Shown.value(QStringLiteral("A2")), QString());
    const QString after = Column(alias, QStringLiteral("select A2 from QM__USER")).value(0);
    if (typed.isEmpty()) {
        QCOMPARE(after, stored);
    } else {
        // A typed hash stored as it stands would pass this check; the two below catch it.
        QVERIFY(IsPasswordHash(after));
        QVERIFY(VerifyPassword(after, typed));
        QVERIFY(after != typed);
    }
    QCOMPARE(Column(alias, QStringLiteral("select A4 from QM__USER")), QStringList{QStringLiteral("改过")});
}

void TstSystemRecords::deletedUserLeavesEveryGroup_data()
{
    AddEngines();
}

void TstSystemRecords::deletedUserLeavesEveryGroup()
{
    QFETCH(QString, alias);
    const QString users = QStringLiteral("User.XML");
    const QString groups = QStringLiteral("UserGroup.XML");
    EmptyUserTables(alias);
    for (const char* user : {"甲", "乙", "丙"}) {
        Editor.Typed = {{QStringLiteral("A1"), QString::fromUtf8(user)}, {QStringLiteral("A3"), QStringLiteral("来宾")}};
        QVERIFY(EditSystemRecord(alias, users, nullptr, QStringLiteral("新建")));
    }
    // Members are parted by semicolons. The deleted 甲 stands first, last and not at all, so both
    // ends of a list are tried.
    const QList<QPair<QString, QString>> lists = {{"财务", "甲;乙"}, {"销售", "乙;丙;甲"}, {"值班", "丙"}};
    for (const auto& [group, members] : lists) {
        Editor.Typed = {{QStringLiteral("A1"), group}, {QStringLiteral("A2"), members}};
        QVERIFY(EditSystemRecord(alias, groups, nullptr, QStringLiteral("新建")));
    }
    const auto listed = [&] {
        QStringList rows = Column(alias, QStringLiteral("select A1 || '=' || coalesce(A2, '') from QM__GROUP"));
        // The query sets no order, so the rows are sorted by character code: 值 (503C) before 财
        // (8D22) before 销 (9500).
        rows.sort();
        return rows;
    };

    QCOMPARE(DeleteSystemRecords(alias, users, {KeyOf(alias, users, QStringLiteral("甲"))}), 1);
    // The separator goes with the name: 甲;乙 becomes 乙 and 乙;丙;甲 becomes 乙;丙, with no semicolon
    // left at either end.
    QCOMPARE(listed(), QStringList({"值班=丙", "财务=乙", "销售=乙;丙"}));
    // Created again under that name, it is a new user: member of nothing.
    Editor.Typed = {{QStringLiteral("A1"), QStringLiteral("甲")}, {QStringLiteral("A3"), QStringLiteral("来宾")}};
    QVERIFY(EditSystemRecord(alias, users, nullptr, QStringLiteral("新建")));
    for (const QString& row : Column(alias, QStringLiteral("select coalesce(A2, '') from QM__GROUP")))
        QVERIFY2(!MemberListNames(row, QStringLiteral("甲")), qPrintable(row));

    // Renamed, a user keeps its groups under the new name.
    Editor.Typed = {{QStringLiteral("A1"), QStringLiteral("丁")}};
    const TBookmark yi = KeyOf(alias, users, QStringLiteral("乙"));
    QVERIFY(EditSystemRecord(alias, users, &yi, QStringLiteral("乙")));
    // The new name takes the old one's place in the list: 乙;丙 becomes 丁;丙, not 丙;丁.
    QCOMPARE(listed(), QStringList({"值班=丙", "财务=丁", "销售=丁;丙"}));
}

void TstSystemRecords::refusedWriteLeavesUsersAndGroupsAsTheyWere_data()
{
    QTest::addColumn<QString>("alias");
    QTest::addColumn<QString>("refuse");  // the statement a trigger refuses
    QTest::newRow("sqlite: delete") << "SQLITESYS" << "delete";
    QTest::newRow("sqlite: rename") << "SQLITESYS" << "rename";
    QTest::newRow("postgresql: delete") << "PGSYS" << "delete";
    QTest::newRow("postgresql: rename") << "PGSYS" << "rename";
}

void TstSystemRecords::refusedWriteLeavesUsersAndGroupsAsTheyWere()
{
    QFETCH(QString, alias);
    QFETCH(QString, refuse);
    const QString users = QStringLiteral("User.XML");
    EmptyUserTables(alias);
    const QString hash = HashPassword(QStringLiteral("secret"));
    ExecWithValues(alias, QStringLiteral("insert into QM__USER (A1, A2, A3) values ('甲', :1, '来宾')"), {hash});
    ExecWithValues(alias, QStringLiteral("insert into QM__GROUP (A1, A2) values ('财务', '乙;甲')"));
    // The user's own row is refused when deleting; when renaming, the member list's
    // write after it is, so the user's row written first must be undone.
    const bool deleting = refuse == u"delete";
    const QString table = deleting ? QStringLiteral("QM__USER") : QStringLiteral("QM__GROUP");
    const QString event = deleting ? QStringLiteral("DELETE") : QStringLiteral("UPDATE");
    const bool pg = alias == u"PGSYS";
    if (pg) {
        QString why;
        // PostgreSQL runs a trigger through a function. Dropping the trigger later leaves the
        // function behind, so the second row has to replace it.
        QVERIFY2(Scratch->Exec(QStringLiteral("CREATE OR REPLACE FUNCTION qm_refuse() RETURNS trigger AS $$ BEGIN "
                                              "RAISE EXCEPTION 'refused'; END $$ LANGUAGE plpgsql"), &why), qPrintable(why));
        QVERIFY2(Scratch->Exec(QStringLiteral("CREATE TRIGGER qm_refuse BEFORE %1 ON %2 FOR EACH ROW EXECUTE FUNCTION qm_refuse()")
                                   .arg(event, table), &why), qPrintable(why));
    } else {
        // ABORT takes back only the statement that failed and leaves the transaction open, so an
        // earlier write disappears only if the code under test rolls it back.
        ExecWithValues(alias, QStringLiteral("CREATE TRIGGER qm_refuse BEFORE %1 ON %2 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                        .arg(event, table));
    }
    const auto unchanged = [&] {
        QCOMPARE(Column(alias, QStringLiteral("select A1 from QM__USER")), QStringList{QStringLiteral("甲")});
        QCOMPARE(Column(alias, QStringLiteral("select A2 from QM__USER")), QStringList{hash});
        QCOMPARE(Column(alias, QStringLiteral("select A2 from QM__GROUP")), QStringList{QStringLiteral("乙;甲")});
    };
    const auto allow = [&] {
        if (pg)
            QVERIFY(Scratch->Exec(QStringLiteral("DROP TRIGGER qm_refuse ON %1").arg(table)));
        else
            ExecWithValues(alias, QStringLiteral("DROP TRIGGER qm_refuse"));
    };
    const TBookmark key = KeyOf(alias, users, QStringLiteral("甲"));
    if (deleting) {
        QVERIFY_THROWS_EXCEPTION(Exception, DeleteSystemRecords(alias, users, {key}));
        // The trigger goes before the checks: left in place, it would refuse the delete in
        // EmptyUserTables for the next row.
        allow();
        unchanged();
        return;
    }
    // Refused, then OK'd again with nothing changed in the dialog: the password
    // left empty still keeps the stored one.
    Editor.Typed = {{QStringLiteral("A1"), QStringLiteral("丁")}};
    // Runs between the refused post and the second one: the tables must already be as before while
    // the editor is still open.
    Editor.Refused = [&] {
        unchanged();
        allow();
    };
    QVERIFY(EditSystemRecord(alias, users, &key, QStringLiteral("甲")));
    // The editor clears Refused only after a post has thrown, so this shows that the trigger did
    // refuse.
    QVERIFY(!Editor.Refused);
    QCOMPARE(Column(alias, QStringLiteral("select A1 from QM__USER")), QStringList{QStringLiteral("丁")});
    QCOMPARE(Column(alias, QStringLiteral("select A2 from QM__USER")), QStringList{hash});
    QCOMPARE(Column(alias, QStringLiteral("select A2 from QM__GROUP")), QStringList{QStringLiteral("乙;丁")});
}

void TstSystemRecords::namesRightsCannotHoldAreRefused_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("name");
    QTest::newRow("group with a comma") << "UserGroup.XML" << "A1" << "销售,财务";
    QTest::newRow("group with a bar") << "UserGroup.XML" << "A1" << "销售|财务";
    QTest::newRow("role with a bar") << "User.XML" << "A3" << "管理员|来宾";
    QTest::newRow("role with a comma") << "User.XML" << "A3" << "管理员,来宾";
    // A member list such as 甲;乙 is parted by semicolons, so this name would read as two users.
    QTest::newRow("user with a semicolon") << "User.XML" << "A1" << "甲;乙";
}

void TstSystemRecords::namesRightsCannotHoldAreRefused()
{
    QFETCH(QString, file);
    QFETCH(QString, column);
    QFETCH(QString, name);
    const QString alias = QStringLiteral("LOCALSYS");
    EmptyUserTables(alias);
    Editor.Typed = {{QStringLiteral("A1"), QStringLiteral("某")}, {QStringLiteral("A3"), QStringLiteral("来宾")}};
    if (file == u"UserGroup.XML")
        Editor.Typed.remove(QStringLiteral("A3"));
    // The record is valid except here: insert replaces the value already held for that column, so
    // the refusal can only come from the name.
    Editor.Typed.insert(column, name);
    // Refused is not set, so the editor throws the first failure on and it arrives here from
    // EditSystemRecord.
    try {
        EditSystemRecord(alias, file, nullptr, QStringLiteral("新建"));
        QFAIL("the name was taken");
    } catch (const Exception& e) {
        QCOMPARE(e.Message(), QStringLiteral("名称 [%1] 非法.").arg(name));
    }
    // Both tables are looked at in every row, whichever file was used; the refused name must leave
    // no record.
    QVERIFY(Column(alias, QStringLiteral("select A1 from QM__USER")).isEmpty());
    QVERIFY(Column(alias, QStringLiteral("select A1 from QM__GROUP")).isEmpty());
}

QTEST_MAIN(TstSystemRecords)
#include "tst_systemrecords.moc"
