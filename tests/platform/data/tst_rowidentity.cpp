#include "platform/data/Field.h"
#include "platform/data/LocalTableFile.h"
#include "platform/data/LocalTableOrder.h"
#include "platform/data/SqliteFile.h"
#include "platform/data/Table.h"
#include "platform/base/Exception.h"
#include "support/TestProgramFolder.h"

#include <QMap>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// Rows of a local table keep who they are while other connections (standing in for
// other processes: each table object has its own connection to the file) insert,
// edit, delete and replace the file: edits find their row by key or rowid and by
// its old values, and are refused rather than written over another user's change
// or into a neighbour; positional
// inserts move no rowid; a post never fails over the dataset's own open reading.
class TstRowIdentity : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void positionalInsertsMoveNoRowid();
    void rowChangedElsewhereIsRefused_data();
    void rowChangedElsewhereIsRefused();
    void ownOpenReadingDoesNotBlockAPost();
    void jumpsNearTheEndFindTheRowsOfNow_data();
    void jumpsNearTheEndFindTheRowsOfNow();
    void replacedTableTakesTheWritesThatFollow();

private:
    TTestProgramFolder Folder;
    std::unique_ptr<QTemporaryDir> Dir;
    TTable* Open(const QString& name);
    // A table of K (text) and V (integer), with or without a primary key on K, whose
    // rows are laid down one after the other as a bulk copy leaves them.
    void MakeTable(const QString& name, bool primaryKey, int rows);
    // rowid -> "K=V" as the file holds them.
    QMap<qint64, QString> Raw(const QString& name);
    QStringList Natural(const QString& name);
};

void TstRowIdentity::init()
{
    Dir = std::make_unique<QTemporaryDir>();
}

TTable* TstRowIdentity::Open(const QString& name)
{
    auto* t = new TTable(this);
    t->SetDatabaseName(Dir->path());
    t->SetTableName(name);
    t->Open();
    return t;
}

void TstRowIdentity::MakeTable(const QString& name, bool primaryKey, int rows)
{
    TFieldDefs fields;
    fields.Add(QStringLiteral("K"), ftString, 10, primaryKey);
    fields.Add(QStringLiteral("V"), ftInteger);
    TIndexDefs indexes;
    if (primaryKey)
        indexes.Add(QString(), QStringLiteral("K"), ixPrimary);
    LocalTableFile::Create(Dir->path(), name, fields, indexes);
    TSqliteFile file = LocalTableFile::Open(Dir->path(), name);
    QSqlQuery q(file.Db());
    QVERIFY(file.Db().transaction());
    for (int i = 1; i <= rows; ++i)
        QVERIFY(q.exec(QStringLiteral("INSERT INTO %1 (K, V) VALUES ('r%2', %2)").arg(name).arg(i)));
    QVERIFY(file.Db().commit());
}

QMap<qint64, QString> TstRowIdentity::Raw(const QString& name)
{
    QMap<qint64, QString> out;
    TSqliteFile file = LocalTableFile::Open(Dir->path(), name);
    QSqlQuery q(file.Db());
    q.exec(QStringLiteral("SELECT rowid, K, V FROM %1").arg(name));
    while (q.next())
        out.insert(q.value(0).toLongLong(), q.value(1).toString() + u'=' + q.value(2).toString());
    return out;
}

QStringList TstRowIdentity::Natural(const QString& name)
{
    TTable t;
    t.SetDatabaseName(Dir->path());
    t.SetTableName(name);
    t.Open();
    QStringList out;
    for (t.First(); !t.Eof(); t.Next())
        out << t.Fields(0)->AsString();
    return out;
}

void TstRowIdentity::positionalInsertsMoveNoRowid()
{
    MakeTable(QStringLiteral("P"), false, 10);
    const QMap<qint64, QString> before = Raw(QStringLiteral("P"));
    TTable* other = Open(QStringLiteral("P"));
    QVERIFY(other->Locate(QStringLiteral("K"), {QStringLiteral("r7")}));

    // Before r5 (whose neighbours leave no room), then before each new row again,
    // then before the first row and at the end.
    TTable* t = Open(QStringLiteral("P"));
    t->SetRecNo(5);
    for (int i = 0; i < 60; ++i) {
        t->Insert();
        t->Fields(0)->SetAsString(QStringLiteral("n%1").arg(59 - i, 2, 10, QLatin1Char('0')));
        t->Post();
        QCOMPARE(t->RecNo(), 5);
    }
    t->First();
    t->Insert();
    t->Fields(0)->SetAsString(QStringLiteral("first"));
    t->Post();
    t->Append();
    t->Fields(0)->SetAsString(QStringLiteral("last"));
    t->Post();

    QStringList expected{QStringLiteral("first"), QStringLiteral("r1"), QStringLiteral("r2"), QStringLiteral("r3"), QStringLiteral("r4")};
    for (int i = 0; i < 60; ++i)
        expected << QStringLiteral("n%1").arg(i, 2, 10, QLatin1Char('0'));
    for (int i = 5; i <= 10; ++i)
        expected << QStringLiteral("r%1").arg(i);
    expected << QStringLiteral("last");
    QCOMPARE(Natural(QStringLiteral("P")), expected);

    // Every earlier row still has its rowid.
    const QMap<qint64, QString> after = Raw(QStringLiteral("P"));
    for (auto it = before.begin(); it != before.end(); ++it)
        QCOMPARE(after.value(it.key()), it.value());
    QCOMPARE(after.size(), before.size() + 62);

    // A table object opened before all that still edits its own row.
    other->Edit();
    other->Fields(1)->SetAsInteger(700);
    other->Post();
    QMap<qint64, QString> edited = before;
    edited[before.key(QStringLiteral("r7=7"))] = QStringLiteral("r7=700");
    const QMap<qint64, QString> now = Raw(QStringLiteral("P"));
    for (auto it = edited.begin(); it != edited.end(); ++it)
        QCOMPARE(now.value(it.key()), it.value());

    // The file stays an ordinary table: read by rowid alone it holds every row.
    TSqliteFile file = LocalTableFile::Open(Dir->path(), QStringLiteral("P"));
    QVERIFY(LocalTableOrder::Exists(file.Db()));
    QSqlQuery q(file.Db());
    QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM P")) && q.next());
    QCOMPARE(q.value(0).toInt(), 72);
}

void TstRowIdentity::rowChangedElsewhereIsRefused_data()
{
    QTest::addColumn<bool>("primaryKey");
    QTest::addColumn<QString>("elsewhere");  // what the other connection does to row r3
    QTest::addColumn<QString>("here");       // what this one then does to it
    QTest::addColumn<bool>("refused");
    QTest::newRow("no key: changed, then edited") << false << "edit" << "edit" << true;
    QTest::newRow("no key: changed, then deleted") << false << "edit" << "delete" << true;
    QTest::newRow("no key: deleted, then edited") << false << "delete" << "edit" << true;
    QTest::newRow("no key: deleted, then deleted") << false << "delete" << "delete" << true;
    QTest::newRow("no key: another row changed") << false << "edit-other" << "edit" << false;
    QTest::newRow("key: deleted, then edited") << true << "delete" << "edit" << true;
    QTest::newRow("key: deleted, then deleted") << true << "delete" << "delete" << true;
    QTest::newRow("key: changed, then edited") << true << "edit" << "edit" << true;
    QTest::newRow("key: changed, then deleted") << true << "edit" << "delete" << true;
    QTest::newRow("key: another row changed") << true << "edit-other" << "edit" << false;
}

void TstRowIdentity::rowChangedElsewhereIsRefused()
{
    QFETCH(bool, primaryKey);
    QFETCH(QString, elsewhere);
    QFETCH(QString, here);
    QFETCH(bool, refused);
    MakeTable(QStringLiteral("R"), primaryKey, 5);
    TTable* mine = Open(QStringLiteral("R"));
    QVERIFY(mine->Locate(QStringLiteral("K"), {QStringLiteral("r3")}));

    TTable* other = Open(QStringLiteral("R"));
    QVERIFY(other->Locate(QStringLiteral("K"), {elsewhere == u"edit-other" ? QStringLiteral("r4") : QStringLiteral("r3")}));
    if (elsewhere == u"delete") {
        other->Delete();
    } else {
        other->Edit();
        other->Fields(1)->SetAsInteger(99);
        other->Post();
    }
    const QMap<qint64, QString> before = Raw(QStringLiteral("R"));

    try {
        if (here == u"delete") {
            mine->Delete();
        } else {
            mine->Edit();
            mine->Fields(1)->SetAsInteger(42);
            mine->Post();
        }
        QVERIFY2(!refused, "written although the row changed elsewhere");
    } catch (const Exception& e) {
        QVERIFY2(refused, qPrintable(e.Message()));
        QVERIFY2(e.Message().contains(QStringLiteral("已经被另一用户删除或改动")) && e.Message().contains(u'R'), qPrintable(e.Message()));
        mine->Cancel();
        QCOMPARE(Raw(QStringLiteral("R")), before);  // nothing else was touched
        return;
    }
    QMap<qint64, QString> expected = before;
    const qint64 row = before.key(QStringLiteral("r3=3"));
    if (here == u"delete")
        expected.remove(row);
    else
        expected[row] = QStringLiteral("r3=42");
    QCOMPARE(Raw(QStringLiteral("R")), expected);
}

void TstRowIdentity::ownOpenReadingDoesNotBlockAPost()
{
    MakeTable(QStringLiteral("B"), false, 500);
    TTable* mine = Open(QStringLiteral("B"));
    mine->First();
    mine->Next();  // the reading stays open on the first page of rows
    TTable* other = Open(QStringLiteral("B"));
    other->Append();
    other->Fields(0)->SetAsString(QStringLiteral("x"));
    other->Post();
    try {
        mine->Edit();
        mine->Fields(1)->SetAsInteger(-2);
        mine->Post();
        mine->Append();
        mine->Fields(0)->SetAsString(QStringLiteral("y"));
        mine->Post();
    } catch (const Exception& e) {
        QFAIL(qPrintable(e.Message()));
    }
    const QMap<qint64, QString> raw = Raw(QStringLiteral("B"));
    QCOMPARE(raw.size(), 502);
    QCOMPARE(raw.value(2), QStringLiteral("r2=-2"));
    QCOMPARE(Natural(QStringLiteral("B")).mid(500), (QStringList{QStringLiteral("x"), QStringLiteral("y")}));
}

void TstRowIdentity::jumpsNearTheEndFindTheRowsOfNow_data()
{
    QTest::addColumn<int>("deleted");   // rows the other connection deletes at the start
    QTest::addColumn<int>("appended");  // and appends at the end
    QTest::newRow("unchanged") << 0 << 0;
    QTest::newRow("rows deleted before") << 300 << 0;
    QTest::newRow("rows appended") << 0 << 300;
    QTest::newRow("both") << 200 << 500;
}

// A jump far into a big table after its rows were counted lands on the row that
// stands at that position now, though another connection has since changed how
// many rows there are: a count remembered from before must not place the read.
void TstRowIdentity::jumpsNearTheEndFindTheRowsOfNow()
{
    QFETCH(int, deleted);
    QFETCH(int, appended);
    constexpr int Rows = 10000;
    MakeTable(QStringLiteral("E"), false, Rows);
    TTable* mine = Open(QStringLiteral("E"));
    QCOMPARE(mine->RecordCount(), Rows);
    {
        TSqliteFile file = LocalTableFile::Open(Dir->path(), QStringLiteral("E"));
        QSqlQuery q(file.Db());
        QVERIFY(q.exec(QStringLiteral("DELETE FROM E WHERE rowid <= %1").arg(deleted)));
        QVERIFY(q.exec(QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < %1) "
                                      "INSERT INTO E (K, V) SELECT 'a' || x, x FROM c WHERE x <= %1").arg(appended)));
    }
    const QStringList now = Natural(QStringLiteral("E"));
    for (const int position : {6000, 9000, 9900, Rows - 1}) {
        mine->SetRecNo(position + 1);
        if (position >= now.size()) {
            QVERIFY2(mine->IsEmpty(), qPrintable(QString::number(position)));
            continue;
        }
        QCOMPARE(mine->Fields(0)->AsString(), now.at(position));
        QCOMPARE(mine->RecNo(), position + 1);
        mine->Prior();
        QCOMPARE(mine->Fields(0)->AsString(), now.at(position - 1));
    }
}

void TstRowIdentity::replacedTableTakesTheWritesThatFollow()
{
    MakeTable(QStringLiteral("OLD"), false, 3);
    MakeTable(QStringLiteral("NEWER"), false, 2);
    TTable* mine = Open(QStringLiteral("OLD"));
    QVERIFY(mine->Locate(QStringLiteral("K"), {QStringLiteral("r3")}));
    // Another "process" gives the table other rows; a post that follows goes there.
    LocalTableFile::Copy(Dir->path(), QStringLiteral("NEWER"), Dir->path(), QStringLiteral("OLD"), true);
    mine->Append();
    mine->Fields(0)->SetAsString(QStringLiteral("kept"));
    mine->Post();
    QCOMPARE(Natural(QStringLiteral("OLD")), (QStringList{QStringLiteral("r1"), QStringLiteral("r2"), QStringLiteral("kept")}));

    // Renamed away and a new file made under the name: the next post opens that file.
    LocalTableFile::Rename(Dir->path(), QStringLiteral("OLD"), QStringLiteral("GONE"));
    LocalTableFile::Copy(Dir->path(), QStringLiteral("NEWER"), Dir->path(), QStringLiteral("OLD"));
    mine->Append();
    mine->Fields(0)->SetAsString(QStringLiteral("again"));
    mine->Post();
    QCOMPARE(Natural(QStringLiteral("OLD")), (QStringList{QStringLiteral("r1"), QStringLiteral("r2"), QStringLiteral("again")}));
    QCOMPARE(Natural(QStringLiteral("GONE")), (QStringList{QStringLiteral("r1"), QStringLiteral("r2"), QStringLiteral("kept")}));

    // Renamed away with nothing in its place, or emptied: the write is refused.
    LocalTableFile::Rename(Dir->path(), QStringLiteral("OLD"), QStringLiteral("OLD2"));
    TTable* stale = Open(QStringLiteral("NEWER"));
    QVERIFY(stale->Locate(QStringLiteral("K"), {QStringLiteral("r2")}));
    LocalTableFile::Create(Dir->path(), QStringLiteral("NEWER"), stale->FieldDefs(), {});
    for (TTable* t : {mine, stale}) {
        try {
            t->Edit();
            t->Fields(1)->SetAsInteger(5);
            t->Post();
            QFAIL("wrote into a table that is gone");
        } catch (const Exception& e) {
            QVERIFY2(e.Message().contains(t->TableName()), qPrintable(e.Message()));
        }
        t->Cancel();
    }
    QVERIFY(Raw(QStringLiteral("NEWER")).isEmpty());
    QCOMPARE(Raw(QStringLiteral("OLD2")).size(), 3);
}

QTEST_GUILESS_MAIN(TstRowIdentity)
#include "tst_rowidentity.moc"
