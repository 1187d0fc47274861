/*
 * Drives the readers of the XML definitions against a test program folder and one local database.
 * A definition goes from its file into a TSystemData, whose OpenDataSet yields the table to work
 * on; rows are then listed with SystemRowOfRecord and found again with LocateSystemRow. Tests of
 * special cases write their own T.XML or Bad.XML first and read it afterwards. Folder and database
 * last for the whole run, so rows left by one test are still there in the next, and the tests keep
 * apart by using different table names or keys.
 */
#include "core/common/db/DataSetFactory.h"
#include "core/common/db/StatementRunner.h"
#include "core/common/db/TableCreation.h"
#include "platform/data/AliasRegistry.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"
#include "platform/base/Exception.h"
#include "platform/base/ProgramFolder.h"
#include "core/schema/systables/PasswordHash.h"
#include "core/schema/systables/SystemData.h"
#include "core/schema/systables/SystemIndex.h"
#include "core/schema/systables/SystemRows.h"
#include "support/TestProgramFolder.h"
#include <QDir>
#include <QFile>
#include <QTest>
#include <memory>
#include <pugixml.hpp>

// The shipped definition files, the readers over them, and the rows of a category
// found again by their key.
class TstSysTables : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void shippedIndexListsCategories();
    void shippedUserTablesMatchTheWebExtension_data();
    void shippedUserTablesMatchTheWebExtension();
    void flagsAreExactlyOne_data();
    void flagsAreExactlyOne();
    void badDefinitionsFail_data();
    void badDefinitionsFail();
    void missingTableIsCreatedOnce();
    void defaultValueEmptyIsNone();
    void duplicateCaptionsFindTheirOwnRecord();
    void passwordsAreHashedBeforeThePost();
    void choiceRulesAddUpAndLastListWins();

private:
    void WriteXml(const QString& name, const QString& body);
    std::unique_ptr<TTestProgramFolder> Folder;
    QString Alias = QStringLiteral("SYSDB");
};

void TstSysTables::initTestCase()
{
    Folder = std::make_unique<TTestProgramFolder>();
    QVERIFY(Folder->IsValid());
    ResetProgramFolder();
    const QString db = Folder->File(QStringLiteral("sysdb"));
    QDir().mkpath(db);
    TAliasRegistry().AddStandardAlias(Alias, db);
}

void TstSysTables::cleanupTestCase()
{
    Folder.reset();
    ResetProgramFolder();
}

// Replaces any earlier definition of that name. The file is closed when f goes out of scope, so
// the text is complete on disk before the caller builds a reader on it.
void TstSysTables::WriteXml(const QString& name, const QString& body)
{
    QFile f(Folder->File(QStringLiteral("XML/") + name));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") + body.toUtf8());
}

// Walks the shipped index rather than a fixed list, so a category added to it is covered without a
// change here; only the users' and the groups' files are asked for by name.
void TstSysTables::shippedIndexListsCategories()
{
    // Declared before the reader that is given its address, so it is destroyed after it; the other
    // tests keep the same order.
    pugi::xml_document doc;
    TSystemIndex index(&doc);
    QVERIFY(index.GetCount() >= 2);
    QStringList files;
    for (int k = 0; k < index.GetCount(); ++k) {
        files << index.GetFileName(k);
        QVERIFY(!index.GetCaption(k).isEmpty());
        QVERIFY2(QFile::exists(ProgramFile(QStringLiteral("XML/") + index.GetFileName(k))),
                 qPrintable(index.GetFileName(k)));
        // Every shipped category opens on a fresh database.
        pugi::xml_document def;
        TSystemData data(&def, Alias, index.GetFileName(k));
        std::unique_ptr<TDataSet> ds(data.OpenDataSet());
        QVERIFY(ds->Active());
        if (!index.IsGrid(k))
            (void)data.GetImageIndex();
    }
    QVERIFY(files.contains(QStringLiteral("User.XML")));
    QVERIFY(files.contains(QStringLiteral("UserGroup.XML")));
}

// The web extension creates the same tables from these specifications; both
// deliverables must agree column by column.
void TstSysTables::shippedUserTablesMatchTheWebExtension_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("spec");
    // The text is compared whole, so the empty places count as much as the values: 1,,1, holds
    // four places, one for each of A1 to A4.
    QTest::newRow("users") << "User.XML" << "QM__USER"
                           << "A1,A2,A3,A4|1,1,1,1|255,255,255,255|1,,1,|QM__USERPK|A1|0";
    QTest::newRow("groups") << "UserGroup.XML" << "QM__GROUP" << "A1,A2,A3|1,16,1|255,,255|1,,|QM__GROUPPK|A1|0";
}

void TstSysTables::shippedUserTablesMatchTheWebExtension()
{
    QFETCH(QString, file);
    QFETCH(QString, table);
    QFETCH(QString, spec);
    pugi::xml_document doc;
    TSystemData data(&doc, Alias, file);
    QCOMPARE(data.GetTableName(), table);
    QCOMPARE(data.GetTableDefines(), spec);
    QVERIFY(data.GetSQL().isEmpty());
    TTable t;
    t.SetDatabaseName(Alias);
    t.SetTableName(table);
    QVERIFY(t.Exists());
    // The key refuses a second row of the same name.
    std::unique_ptr<TDataSet> ds(data.OpenDataSet());
    // The first pass posts the row, the second must fail on A1. The posted 甲 stays in the
    // database, so passwordsAreHashedBeforeThePost, which adds to the same QM__USER, uses another
    // name.
    for (int n = 0; n < 2; ++n) {
        ds->Append();
        ds->Fields(0)->SetAsString(QStringLiteral("甲"));
        ds->Fields(2)->SetAsString(QStringLiteral("管理员"));
        if (n == 0)
            ds->Post();
        else
            QVERIFY_THROWS_EXCEPTION(std::exception, ds->Post());
    }
    if (file == QLatin1String("User.XML")) {
        // Split first, so the role must be a whole entry of the list and not part of a longer one.
        QCOMPARE(data.GetPickList(2).split(QLatin1Char(',')).contains(QStringLiteral("管理员")), true);
        QVERIFY(data.IsPassword(1));
        QVERIFY(!data.IsPassword(0));
    }
}

void TstSysTables::flagsAreExactlyOne_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("on");
    // Only the exact text counts. Reading the flag as a number would also accept " 1" and "01",
    // both of which must stay off.
    QTest::newRow("1") << "1" << true;
    QTest::newRow("blank around") << " 1" << false;
    QTest::newRow("leading zero") << "01" << false;
    QTest::newRow("word") << "True" << false;
    QTest::newRow("empty") << "" << false;
}

void TstSysTables::flagsAreExactlyOne()
{
    QFETCH(QString, text);
    QFETCH(bool, on);
    WriteXml(QStringLiteral("Index.XML"),
             QStringLiteral("<I><C><Caption>甲</Caption><FileName>T.XML</FileName><Grid>%1</Grid></C></I>").arg(text));
    // arg() replaces every %1, so Password and Required both get the row's text from the one
    // argument.
    WriteXml(QStringLiteral("T.XML"), QStringLiteral("<D><H><TableName>TFLAG</TableName>"
                                                     "<TableDefines>A1|1|20|||| </TableDefines></H>"
                                                     "<F><Caption>名</Caption><Width>5</Width>"
                                                     "<Password>%1</Password><Required>%1</Required></F></D>")
                                          .arg(text));
    pugi::xml_document idoc;
    TSystemIndex index(&idoc);
    QCOMPARE(index.IsGrid(0), on);
    pugi::xml_document ddoc;
    TSystemData data(&ddoc, Alias, QStringLiteral("T.XML"));
    QCOMPARE(data.IsPassword(0), on);
    QCOMPARE(data.IsRequired(0), on);
    QCOMPARE(data.IsLived(), false);
}

void TstSysTables::badDefinitionsFail_data()
{
    QTest::addColumn<QString>("body");
    // H is never closed, so this is not well-formed XML; the other bodies are, and fail on what
    // they say.
    QTest::newRow("malformed") << "<D><H><TableName>TB</TableName></D>";
    QTest::newRow("no table name") << "<D><H><TableDefines>A1|1|20||||</TableDefines></H></D>";
    QTest::newRow("width not a number")
        << "<D><H><TableName>TB2</TableName><TableDefines>A1|1|20||||</TableDefines></H>"
           "<F><Caption>名</Caption><Width>wide</Width></F></D>";
    QTest::newRow("more fields than definitions")
        << "<D><H><TableName>TB3</TableName><TableDefines>A1,A2|1,1|20,20||||</TableDefines></H>"
           "<F><Caption>名</Caption><Width>5</Width></F></D>";
    QTest::newRow("bad statement")
        << "<D><H><SQL>select nothing from nowhere</SQL><TableName>TB4</TableName>"
           "<TableDefines>A1|1|20||||</TableDefines></H><F><Caption>名</Caption><Width>5</Width></F></D>";
}

void TstSysTables::badDefinitionsFail()
{
    QFETCH(QString, body);
    WriteXml(QStringLiteral("Bad.XML"), body);
    bool failed = false;
    // Building the reader and opening the dataset share one try, because a bad definition may be
    // noticed at either step; which one is left open.
    try {
        pugi::xml_document doc;
        TSystemData data(&doc, Alias, QStringLiteral("Bad.XML"));
        std::unique_ptr<TDataSet> ds(data.OpenDataSet());
    } catch (const std::exception& e) {
        failed = true;
        QVERIFY(!QString::fromUtf8(e.what()).isEmpty());
    }
    QVERIFY(failed);
}

// The first reader and dataset are closed at the end of the inner block, so the second pair starts
// from the files alone. Finding exactly one record shows that the existing table was neither made
// anew nor emptied.
void TstSysTables::missingTableIsCreatedOnce()
{
    WriteXml(QStringLiteral("T.XML"), QStringLiteral("<D><H><TableName>TONCE</TableName>"
                                                     "<TableDefines>A1|1|20||||</TableDefines></H>"
                                                     "<F><Caption>名</Caption><Width>5</Width></F></D>"));
    {
        pugi::xml_document doc;
        TSystemData data(&doc, Alias, QStringLiteral("T.XML"));
        std::unique_ptr<TDataSet> ds(data.OpenDataSet());
        ds->Append();
        ds->Fields(0)->SetAsString(QStringLiteral("留下"));
        ds->Post();
    }
    pugi::xml_document doc;
    TSystemData data(&doc, Alias, QStringLiteral("T.XML"));
    std::unique_ptr<TDataSet> ds(data.OpenDataSet());
    QCOMPARE(ds->RecordCount(), 1);
    QCOMPARE(ds->Fields(0)->DisplayLabel(), QStringLiteral("名"));
    QCOMPARE(ds->Fields(0)->DisplayWidth(), 5);
}

// Tells an empty default from the text 0: the first must give an invalid QVariant, the second a
// valid string, although both could pass for nothing.
void TstSysTables::defaultValueEmptyIsNone()
{
    WriteXml(QStringLiteral("T.XML"),
             QStringLiteral("<D><H><TableName>TDEF</TableName><TableDefines>A1,A2|1,1|20,20||||</TableDefines></H>"
                            "<F><Caption>甲</Caption><Width>5</Width><DefaultValue></DefaultValue></F>"
                            "<F><Caption>乙</Caption><Width>5</Width><DefaultValue>0</DefaultValue></F></D>"));
    pugi::xml_document doc;
    TSystemData data(&doc, Alias, QStringLiteral("T.XML"));
    QVERIFY(!data.GetDefaultValue(0).isValid());
    QCOMPARE(data.GetDefaultValue(1), QVariant(QStringLiteral("0")));
}

// Two records with the same first field: each list row carries its own key, so
// editing or deleting the second never touches the first.
void TstSysTables::duplicateCaptionsFindTheirOwnRecord()
{
    WriteXml(QStringLiteral("T.XML"),
             QStringLiteral("<D><H><TableName>TDUP</TableName><TableDefines>A1,A2|1,1|20,20||||</TableDefines></H>"
                            "<F><Caption>名</Caption><Width>5</Width></F>"
                            "<F><Caption>值</Caption><Width>5</Width></F></D>"));
    // Outlives the dataset it is filled from: the keys are used below on a second dataset opened
    // afresh, so they may not depend on the first one being open.
    QList<TSystemRow> rows;
    {
        pugi::xml_document doc;
        TSystemData data(&doc, Alias, QStringLiteral("T.XML"));
        std::unique_ptr<TDataSet> ds(data.OpenDataSet());
        for (const char* v : {"first", "second", "third"}) {
            ds->Append();
            ds->Fields(0)->SetAsString(QStringLiteral("同名"));
            ds->Fields(1)->SetAsString(QString::fromLatin1(v));
            ds->Post();
        }
        for (ds->First(); !ds->Eof(); ds->Next())
            rows << SystemRowOfRecord(ds.get(), data);
    }
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[1].Caption, rows[0].Caption);
    pugi::xml_document doc;
    TSystemData data(&doc, Alias, QStringLiteral("T.XML"));
    std::unique_ptr<TDataSet> ds(data.OpenDataSet());
    // Delete the first, then edit the third: positions shift, keys do not.
    QVERIFY(LocateSystemRow(ds.get(), rows[0].Key));
    QCOMPARE(ds->Fields(1)->AsString(), QStringLiteral("first"));
    ds->Delete();
    QVERIFY(LocateSystemRow(ds.get(), rows[2].Key));
    QCOMPARE(ds->Fields(1)->AsString(), QStringLiteral("third"));
    ds->Edit();
    ds->Fields(1)->SetAsString(QStringLiteral("changed"));
    ds->Post();
    // The key of the deleted record finds nothing; it must not settle on the neighbour that moved
    // into its place.
    QVERIFY(!LocateSystemRow(ds.get(), rows[0].Key));
    QStringList left;
    for (ds->First(); !ds->Eof(); ds->Next())
        left << ds->Fields(1)->AsString();
    QCOMPARE(left, QStringList({QStringLiteral("second"), QStringLiteral("changed")}));
}

// Follows the order a record editor has to keep: open the record, TakePasswords, type, Post.
// TakePasswords hands out the stored values and leaves the password fields empty;
// StoreTypedPasswords, run from BeforePost, hashes what was typed or puts the stored value back
// where nothing was.
void TstSysTables::passwordsAreHashedBeforeThePost()
{
    pugi::xml_document doc;
    TSystemData data(&doc, Alias, QStringLiteral("User.XML"));
    std::unique_ptr<TDataSet> ds(data.OpenDataSet());
    QVariantList stored;
    // stored is captured by reference, so each Post sees the values of the latest TakePasswords;
    // the list must be refilled before every new edit.
    ds->BeforePost = [&](TDataSet* d) { StoreTypedPasswords(d, data, stored); };
    ds->Append();
    // Before any value is set, since the call empties the password fields and would wipe what was
    // typed.
    stored = TakePasswords(ds.get(), data);
    ds->Fields(0)->SetAsString(QStringLiteral("张三"));
    ds->Fields(1)->SetAsString(QStringLiteral("abc"));
    ds->Fields(2)->SetAsString(QStringLiteral("来宾"));
    ds->Post();
    const QString hash = ds->Fields(1)->AsString();
    QVERIFY(IsPasswordHash(hash));
    QVERIFY(VerifyPassword(hash, QStringLiteral("abc")));
    QVERIFY(!VerifyPassword(hash, QStringLiteral("abd")));
    const TSystemRow row = SystemRowOfRecord(ds.get(), data);
    // Columns leaves out the caption field, so index 0 is A2, the password.
    QCOMPARE(row.Columns.at(0), QStringLiteral("********"));
    // An edit that leaves the password alone keeps the same hash; the editor is
    // shown no password.
    stored = TakePasswords(ds.get(), data);
    // No Edit was called: TakePasswords has put the browsed record into edit state itself.
    QCOMPARE(ds->State(), dsEdit);
    QCOMPARE(ds->Fields(1)->AsString(), QString());
    ds->Fields(3)->SetAsString(QStringLiteral("备注"));
    ds->Post();
    // Equal to the old text and not merely valid for abc: hashing again would have drawn a new
    // salt.
    QCOMPARE(ds->Fields(1)->AsString(), hash);
    // The clear text never reaches the table.
    std::unique_ptr<TDataSet> raw(OpenQuery(Alias, QStringLiteral("select A2 from QM__USER where A1 = '张三'"), nullptr, nullptr, true,
                                            false, false, false, nullptr));
    // Read through a query of its own, so this is what reached the table and not the field buffer
    // of ds.
    QVERIFY(IsPasswordHash(raw->Fields(0)->AsString()));
    QCOMPARE(PasswordMask(QString()), QString());
}

// Each field gathers its rule from several elements: flags are joined with or, while a later
// choice list replaces an earlier one.
void TstSysTables::choiceRulesAddUpAndLastListWins()
{
    EnsureSystemTable(Alias, QStringLiteral("TCHOICE"), QStringLiteral("A1,A2|1,3|20,||||"), false);
    {
        TQuery q;
        q.SetDatabaseName(Alias);
        ExecSqlWithParam(&q, QStringLiteral("insert into TCHOICE (A1, A2) values ('选一', 7)"), false, QString());
    }
    WriteXml(QStringLiteral("T.XML"),
             QStringLiteral("<D><H><TableName>TRULE</TableName><TableDefines>A1,A2,A3|1,1,1|20,20,20||||</TableDefines></H>"
                            "<F><Caption>甲</Caption><Width>5</Width><Required>1</Required><PickList>x,,y</PickList>"
                            "<ListSQL>select A1 from TCHOICE</ListSQL></F>"
                            "<F><Caption>乙</Caption><Width>5</Width><ListSwapSQL>select A1, A2 from TCHOICE</ListSwapSQL></F>"
                            "<F><Caption>丙</Caption><Width>5</Width><PickList>a,b</PickList>"
                            "<ListSQL>select broken from nowhere</ListSQL></F></D>"));
    pugi::xml_document doc;
    TSystemData data(&doc, Alias, QStringLiteral("T.XML"));
    std::unique_ptr<TDataSet> ds(data.OpenDataSet());
    TQuery q;
    q.SetDatabaseName(Alias);
    const QList<TColumnEditRule> rules = SystemColumnRules(ds.get(), data, &q);
    QCOMPARE(rules.size(), 3);
    QCOMPARE(rules[0].Flags, cefRequired | cefChoice);
    // x,,y from PickList is gone: ListSQL comes after it and replaces the choices instead of
    // adding to them.
    QCOMPARE(rules[0].Choices, QStringList({QStringLiteral("选一")}));
    QCOMPARE(rules[1].Flags, cefChoice | cefCoded);
    // ListSwapSQL selects two columns; the second, 7, becomes the code of the choice.
    QCOMPARE(rules[1].Codes, QList<int>({7}));
    // A failing statement leaves no choices, unreported.
    QCOMPARE(rules[2].Flags, int(cefChoice));
    // The a,b of PickList does not come back when the statement fails.
    QVERIFY(rules[2].Choices.isEmpty());
}

QTEST_MAIN(TstSysTables)
#include "tst_systables.moc"
