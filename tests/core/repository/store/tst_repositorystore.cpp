/*
 * Works a repository through TRepositoryStore and TRepository, then checks the raw tables with SQL
 * or opens them again with a second store in the part of another program. The folder tree is one
 * GBK text in column A2 of QM__ORGAN. QM__ORDER has a row per document: identity in A1 and A2,
 * name in A3, size in A4, the folder's identity in A7 and A8, content in A9. Slots with an engine
 * column run once per engine, and init and cleanup give each run its own databases. Several checks
 * depend on order, such as opening a repository before its stored tree is replaced.
 */
#include "support/RepositoryTestKit.h"
#include "core/repository/store/DeleteItems.h"
#include "core/repository/store/FolderTreeText.h"
#include "core/repository/store/InsertItems.h"
#include "core/common/db/DocumentStore.h"
#include "core/common/db/TempFiles.h"
#include "platform/data/Database.h"
#include "platform/data/Query.h"
#include "platform/base/Exception.h"
#include "platform/base/Gbk.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

// The repository on the real engines (a SQLite file, a local table folder and the
// test PostgreSQL): the stored folder tree, documents, bad input, copies between
// databases, deletes, imports and exports, and the document store functions.
class TstRepositoryStore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void defaultDisksAreMadeOnce_data();
    void defaultDisksAreMadeOnce();
    void storedTreeKeepsItsBytes_data();
    void storedTreeKeepsItsBytes();
    void makeUniqueName_data();
    void makeUniqueName();
    void overwriteKeepsOneRow_data();
    void overwriteKeepsOneRow();
    void pathsNameWhatIsMissing_data();
    void pathsNameWhatIsMissing();
    void badInputWritesNothing_data();
    void badInputWritesNothing();
    void everyEntryRefusesTheSameNames_data();
    void everyEntryRefusesTheSameNames();
    void damagedSystemTableCreatesNoOther();
    void brokenStoredTreeStopsTheLoad();
    void emptyStoredTreeMergesNothing();
    void identityTakenMovesOn();
    void documentStoreFunctions();
    void loadsFindTheNamedRow_data();
    void loadsFindTheNamedRow();
    void documentStreamsReadOneState_data();
    void documentStreamsReadOneState();
    void devicesAreStoredInPieces_data();
    void devicesAreStoredInPieces();
    void largeDocumentOnPostgresTravelsInPieces_data();
    void largeDocumentOnPostgresTravelsInPieces();

private:
    // Owns the databases of the current run. References bound from Open end with it, so they must
    // not be kept beyond the slot.
    std::unique_ptr<TRepositoryTestDatabases> Databases;
    QString MakeDatabase(const QString& engine, const QString& alias) { return Databases->Make(engine, alias); }
};

// Called before each slot and each data row, which lets a test drop tables or damage the tree
// without harm to the next one.
void TstRepositoryStore::init()
{
    Databases = std::make_unique<TRepositoryTestDatabases>();
}

void TstRepositoryStore::cleanup()
{
    Databases.reset();
}



// Supplies the engine column that the partner slot fetches.
void TstRepositoryStore::defaultDisksAreMadeOnce_data()
{
    AddEngines();
}

void TstRepositoryStore::defaultDisksAreMadeOnce()
{
    QFETCH(QString, engine);
    const QString db = MakeDatabase(engine, QStringLiteral("DB"));
    TRepositoryStore store;
    // Opening the repository of a new database is what writes the three default disks.
    TRepository* repository = store.Repository(db);
    QVERIFY(repository);
    const QList<TFolderLine> lines = ReadFolderTreeText(StoredTree(db));
    QCOMPARE(lines.size(), 3);
    QStringList names;
    for (int i = 0; i < 3; ++i) {
        names << lines[i].Name;
        QCOMPARE(lines[i].Level, 1);
        QCOMPARE(lines[i].Rights, QString());
        // The disks get consecutive identities, one millisecond apart, so the first has no
        // predecessor to compare with.
        if (i > 0)
            QCOMPARE(lines[i - 1].Id.Moment().msecsTo(lines[i].Id.Moment()), 1);
    }
    QCOMPARE(names, (QStringList{DiskC, "虚拟磁盘(D)", "虚拟磁盘(E)"}));
    // A line without rights still has its star, and the last line is ended like the others.
    QVERIFY(StoredTree(db).endsWith("*\r\n"));
    // A second program reads them and makes none of its own.
    TRepositoryStore other;
    QCOMPARE(other.Repository(db)->Model()->Lines(), lines);
    // The tree is one row however many folders it has; a second program adding its own would make
    // two.
    QCOMPARE(Select(db, QStringLiteral("select count(*) from QM__ORGAN")), QStringList{"1"});
}

void TstRepositoryStore::storedTreeKeepsItsBytes_data()
{
    AddEngines();
}

void TstRepositoryStore::storedTreeKeepsItsBytes()
{
    QFETCH(QString, engine);
    const QString db = MakeDatabase(engine, QStringLiteral("DB"));
    TRepositoryStore store;
    // Opened for its effect: it creates the QM__ORGAN row, without which the update below would
    // change nothing.
    store.Repository(db);
    // What another program wrote: rights with "," and "|", Chinese names, in GBK.
    const QByteArray fixture = QByteArrayLiteral(
        "1/\xD0\xE9\xC4\xE2\xB4\xC5\xC5\xCC(C)|738000/100*\r\n"
        "2/\xB1\xA8\xB1\xED|738000/200*\xCF\xFA\xCA\xDB\xB2\xBF,G2|\xBE\xAD\xC0\xED,R2\r\n"
        "3/\xC8\xD5\xB1\xA8|738000/300*\r\n"
        "1/\xD0\xE9\xC4\xE2\xB4\xC5\xC5\xCC(D)|738000/101*|R\r\n");
    Exec(db, QStringLiteral("update QM__ORGAN set A2=:1 where A1='QM__ORDER'"), fixture);
    // A new store is used because the first one has read the default disks already.
    TRepositoryStore reader;
    TRepository& repository = *reader.Repository(db);
    const TRepositoryId report = repository.Model()->FindPath({DiskC, QStringLiteral("报表")});
    QCOMPARE(repository.Model()->RightsOf(report), QStringLiteral("销售部,G2|经理,R2"));
    // A folder made and deleted again leaves the very bytes.
    repository.NewFolder(report, QStringLiteral("临时"));
    QVERIFY(StoredTree(db).contains(UnicodeToGbk(QStringLiteral("3/临时|"))));
    // The database name serves as the first part of the path.
    DeleteItems(reader, {db + QStringLiteral("\\虚拟磁盘(C)\\报表\\临时")});
    // The tree was written twice in between. Getting the same bytes back shows that names, rights,
    // order and line ends survive reading and writing, including the rights of a disk in the last
    // line.
    QCOMPARE(StoredTree(db), fixture);
    // A tree another program stored as text (not bytes) is still changed in place.
    if (engine != QLatin1String("pg")) {
        // Stores the same tree again with the type of a text. The next change has to read that
        // value and replace it in the same row.
        Exec(db, QStringLiteral("update QM__ORGAN set A2=CAST(:1 AS TEXT) where A1='QM__ORDER'"), fixture);
        repository.NewFolder(report, QStringLiteral("另一个"));
        QVERIFY(StoredTree(db).contains(UnicodeToGbk(QStringLiteral("3/另一个|"))));
    }
}

void TstRepositoryStore::makeUniqueName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    // 新建 and 新建1 are documents and 新建2 is a folder, so 3 is the first free number.
    QTest::newRow("no name") << "" << "新建3";
    QTest::newRow("free name unchanged") << "free.txt" << "free.txt";
    // REPORT.QRY blocks the name although the case differs; the result keeps the spelling that was
    // asked for.
    QTest::newRow("taken in other letter case") << "report.qry" << "report1.qry";
    QTest::newRow("split at the first dot") << "a.b.QRY" << "a1.b.QRY";
    QTest::newRow("a sub-folder's name") << "子" << "子1";
}

void TstRepositoryStore::makeUniqueName()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    auto& [store, repository, c] = Databases->Open(QStringLiteral("sqlite"));
    const QString db = repository.DatabaseName();
    for (const char* taken : {"新建", "新建1", "REPORT.QRY", "a.b.QRY"})
        repository.StoreDocument(c, QString::fromUtf8(taken), "x", false);
    // Folders beside the documents, since a unique name has to avoid both kinds.
    repository.NewFolder(c, QStringLiteral("新建2"));
    repository.NewFolder(c, QStringLiteral("子"));
    QCOMPARE(repository.MakeUniqueName(c, name), expected);
}

void TstRepositoryStore::overwriteKeepsOneRow_data()
{
    AddEngines();
}

void TstRepositoryStore::overwriteKeepsOneRow()
{
    QFETCH(QString, engine);
    auto& [store, repository, c] = Databases->Open(engine);
    const QString db = repository.DatabaseName();
    const TDocumentEntry first = repository.StoreDocument(c, QStringLiteral("REPORT.QRY"), "old", false);
    // Sets two columns that StoreDocument is not given, to show that an overwrite leaves them
    // alone.
    Exec(db, QStringLiteral("update QM__ORDER set A5=7, A6=42"));
    // Created after the first store, so the overwrite is the only one counted at the check below.
    QSignalSpy stored(&repository, &TRepository::DocumentStored);
    const TDocumentEntry second = repository.StoreDocument(c, QStringLiteral("report.qry"), "new content", false);
    // An overwrite gives the row a new, later identity, so a changed document can be told by its
    // identity.
    QVERIFY(first.Id < second.Id);
    // The spelling stored first is kept: report.qry writes into REPORT.QRY.
    QCOMPARE(second.Name, QStringLiteral("REPORT.QRY"));
    // The same single row with the new identity; 11 is the length of "new content", and 7 and 42
    // are still there.
    QCOMPARE(Select(db, QStringLiteral("select A1,A2,A3,A4,A5,A6 from QM__ORDER")),
             QStringList{QStringLiteral("%1|%2|REPORT.QRY|11|7|42").arg(second.Id.Date).arg(second.Id.Time)});
    QCOMPARE(repository.LoadDocument(c, QStringLiteral("Report.Qry"), QString()), QByteArray("new content"));
    QCOMPARE(stored.size(), 1);
    // The third argument of the signal is the identity the document had before, which lets a
    // listener find the entry it knows.
    QCOMPARE(stored[0][2].value<TRepositoryId>(), first.Id);
    // A new name never overwrites: "新建", then 新建1.
    QCOMPARE(repository.StoreDocument(c, QString(), QByteArray(), true).Name, QStringLiteral("新建"));
    // With the last argument true and no name given, the store picks the next free one instead of
    // overwriting.
    QCOMPARE(repository.StoreDocument(c, QString(), QByteArray(), true).Name, QStringLiteral("新建1"));
    QCOMPARE(DocumentCount(db), 3);
}

void TstRepositoryStore::pathsNameWhatIsMissing_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("missing folder") << "DB\\虚拟磁盘(C)\\无此目录\\a.txt";
    QTest::newRow("missing document") << "DB\\虚拟磁盘(C)\\报表\\b.txt";
    // a.txt exists, but in a folder of disk C; the search must not go beyond the folder the path
    // names.
    QTest::newRow("name of another folder's document") << "DB\\虚拟磁盘(D)\\a.txt";
    QTest::newRow("a document beside the disks") << "DB\\a.txt";
    QTest::newRow("unknown database") << "无库\\虚拟磁盘(C)\\a.txt";
    QTest::newRow("no folder at all") << "a.txt";
}

void TstRepositoryStore::pathsNameWhatIsMissing()
{
    QFETCH(QString, path);
    auto& [store, repository, c] = Databases->Open(QStringLiteral("sqlite"));
    const QString db = repository.DatabaseName();
    const TRepositoryId report = repository.NewFolder(c, QStringLiteral("报表"));
    repository.StoreDocument(report, QStringLiteral("a.txt"), "a", false);
    const QString missing = QStringLiteral("[%1] 没有找到.").arg(path);
    // Filled beforehand to show that a failed load leaves the caller's bytes as they were.
    QByteArray content = "kept";
    QCOMPARE(MessageOf([&] { store.LoadDocumentStream(content, path); }), missing);
    QCOMPARE(content, QByteArray("kept"));
    // Lets through the two rows whose folder or database is missing. b.txt and the path on disk D
    // name folders that exist, so storing there would simply make the document; paths with fewer
    // than two backslashes are left out as well.
    if (path.count(QLatin1Char('\\')) > 1 && !path.contains(QStringLiteral("b.txt")) && !path.contains(QStringLiteral("(D)"))) {
        QCOMPARE(MessageOf([&] { store.StoreDocumentStream("x", path, false); }), missing);
        QCOMPARE(DocumentCount(db), 1);
    }
}

void TstRepositoryStore::badInputWritesNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("backslash") << "a\\b.txt";
    QTest::newRow("slash") << "a/b.txt";
    QTest::newRow("nul") << QStringLiteral("a") + QChar(0) + QStringLiteral("b");
    QTest::newRow("dot dot") << "..";
    // An empty name is refused here because the document is stored as a named one; a new document
    // would be given a free name.
    QTest::newRow("empty") << "";
}

void TstRepositoryStore::badInputWritesNothing()
{
    QFETCH(QString, name);
    auto& [store, repository, c] = Databases->Open(QStringLiteral("sqlite"));
    const QString db = repository.DatabaseName();
    const QByteArray tree = StoredTree(db);
    QCOMPARE(MessageOf([&] { repository.StoreDocument(c, name, "x", false); }), QStringLiteral("名称 [%1] 非法.").arg(name));
    // NewFolder picks a name itself when it gets an empty one, so that row tries "a|b" instead.
    // Just the first four characters, "名称 [", are compared, because the quoted name then differs
    // from the row's.
    QCOMPARE(MessageOf([&] { repository.NewFolder(c, name.isEmpty() ? QStringLiteral("a|b") : name); }).left(4), QStringLiteral("名称 ["));
    QCOMPARE(DocumentCount(db), 0);
    QCOMPARE(StoredTree(db), tree);

    // A file over 2 GB (sparse, so it takes no room) is refused before it is read.
    QFile big(Databases->Folder().Path(QStringLiteral("big.bin")));
    QVERIFY(big.open(QIODevice::WriteOnly));
    // 2147483648 bytes, one more than a signed 32-bit number holds. The shift is done on a qint64
    // because an int would overflow.
    QVERIFY(big.resize(qint64(1) << 31));
    big.close();
    QVERIFY(MessageOf([&] { store.StoreLocalFile(big.fileName(), db + QStringLiteral("\\虚拟磁盘(C)\\big.bin")); })
                .endsWith(QStringLiteral("超过 2 GB,不能存入资源库.")));
    // The refused file has left no row behind.
    QCOMPARE(DocumentCount(db), 0);

    // A database that lost its repository table says so.
    Exec(db, QStringLiteral("drop table QM__ORGAN"));
    // A new store has to open the database from the start. QM__ORDER is still there, and in that
    // state the lost table is reported and not made anew.
    TRepositoryStore other;
    QCOMPARE(MessageOf([&] { other.Repository(db); }),
             QStringLiteral("数据库 [DB] 中没有资源库的系统表 QM__ORGAN,不能读写资源库."));
}

void TstRepositoryStore::everyEntryRefusesTheSameNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("backslash") << "a\\b.txt";
    QTest::newRow("slash") << "a/b.txt";
    QTest::newRow("nul") << QStringLiteral("a") + QChar(0) + QStringLiteral("b");
    QTest::newRow("dot dot") << "..";
    // A line end inside a name would split its line in the stored folder tree, which is read line
    // by line.
    QTest::newRow("CR LF") << "a\r\nb.txt";
    QTest::newRow("colon") << "a:b";
}

// Every entry that writes a name refuses those the rules refuse, before it writes:
// names typed in, and names another program stored in a database copied from.
void TstRepositoryStore::everyEntryRefusesTheSameNames()
{
    QFETCH(QString, name);
    auto& [store, repository, c] = Databases->Open(QStringLiteral("sqlite"));
    const QString db = repository.DatabaseName();
    const TRepositoryId folder = repository.NewFolder(c, QStringLiteral("甲"));
    repository.StoreDocument(c, QStringLiteral("ok.txt"), "ok", false);
    const QString source = MakeDatabase(QStringLiteral("local"), QStringLiteral("DB2"));
    TRepository& other = *store.Repository(source);
    // This folder has a good name; the bad one will be that of the document in it.
    const TRepositoryId theirs = other.NewFolder(other.Model()->FindPath({DiskC}), QStringLiteral("他的"));
    {
        // Another program's row.
        TQuery insert;
        // Written by SQL because the repository's own methods would refuse the name. The name is
        // bound as a parameter, so a NUL or a backslash does not have to be written into the
        // statement.
        insert.SetDatabaseName(source);
        insert.SetSQL(QStringLiteral("insert into QM__ORDER (A1,A2,A3,A4,A7,A8) values (738000,5,:1,0,%1,%2)").arg(theirs.Date).arg(theirs.Time));
        insert.Params()[0].DataType = ftString;
        insert.Params()[0].Value = name;
        insert.ExecSQL();
    }
    const QByteArray tree = StoredTree(db);
    // Taken after the setup and before the attempts; A7 and A8 are included so that a document
    // moved to another folder would show too.
    const QStringList rows = Select(db, QStringLiteral("select A1,A2,A3,A7,A8 from QM__ORDER order by A3"));
    const QString refused = QStringLiteral("名称 [%1] 非法.").arg(name);

    TDocumentRow row;
    row.Name = name;
    row.Content = "x";
    // One call for each way a name can get in. The label is what a failure prints, since the seven
    // calls share one check.
    const QList<std::pair<const char*, std::function<void()>>> entries{
        {"store", [&] { repository.StoreDocument(c, name, "x", false); }},
        {"new folder", [&] { repository.NewFolder(c, name); }},
        {"rename folder", [&] { repository.RenameFolder(folder, name); }},
        {"rename document", [&] { repository.RenameDocument(c, QStringLiteral("ok.txt"), name); }},
        {"copy of a row", [&] { repository.AddDocumentCopy(row, c, false); }},
        {"copy of a row under a free name", [&] { repository.AddDocumentCopy(row, c, true); }},
        {"copy of a folder holding it", [&] { InsertItems(store, {source + QStringLiteral("\\虚拟磁盘(C)\\他的")}, true, repository, c); }},
    };
    // MessageOf runs the call and returns its error text. The text has to be the same for all
    // entries, also when the name comes from inside a copied folder.
    for (const auto& [entry, write] : entries)
        QVERIFY2(MessageOf(write) == refused, entry);
    // Comparing after the whole loop covers all seven entries at once, folder 甲 and ok.txt
    // included.
    QCOMPARE(StoredTree(db), tree);
    QCOMPARE(Select(db, QStringLiteral("select A1,A2,A3,A7,A8 from QM__ORDER order by A3")), rows);
}

// A table file of the repository that is damaged stops the connection before any
// system table is made: nothing is left half made.
void TstRepositoryStore::damagedSystemTableCreatesNoOther()
{
    const QString db = MakeDatabase(QStringLiteral("local"), QStringLiteral("DB"));
    const QString folder = Databases->Folder().Path(QStringLiteral("DB"));
    // Placed before the store first connects, so the repository meets it while it is looking for
    // its system tables.
    QFile organ(folder + QStringLiteral("/QM__ORGAN.db"));
    QVERIFY(organ.open(QIODevice::WriteOnly));
    // Long enough not to pass for an empty file, but with no valid table content.
    organ.write(QByteArray(4096, 'x'));
    organ.close();
    TRepositoryStore store;
    QCOMPARE(MessageOf([&] { store.Repository(db); }),
             QStringLiteral("表文件 [%1] 不是有效的表文件.").arg(QDir::toNativeSeparators(organ.fileName())));
    // The damaged file is still alone: the tables already there are checked before a missing one
    // is created.
    QCOMPARE(QDir(folder).entryList({QStringLiteral("*.db")}, QDir::Files), QStringList{"QM__ORGAN.db"});
}

void TstRepositoryStore::brokenStoredTreeStopsTheLoad()
{
    const QString db = MakeDatabase(QStringLiteral("sqlite"), QStringLiteral("DB"));
    const QByteArray broken = "1/C|738000/1*\r\n2/A|738000/2*\r\n2/B|738000/x*\r\n";
    TRepositoryStore first;
    // Loaded while the stored tree is still good; the broken text is written afterwards.
    TRepository& loaded = *first.Repository(db);
    const QList<TFolderLine> before = loaded.Model()->Lines();
    Exec(db, QStringLiteral("update QM__ORGAN set A2=:1 where A1='QM__ORDER'"), broken);
    const QString message = QStringLiteral("资源库的文件夹树第 3 行格式错误: [2/B|738000/x*].");
    // A fresh program builds nothing; an open one keeps its tree and writes nothing.
    TRepositoryStore fresh;
    QCOMPARE(MessageOf([&] { fresh.Repository(db); }), message);
    // An open repository reads the stored tree again before it changes a folder, so it meets the
    // broken text here and stops before writing.
    QCOMPARE(MessageOf([&] { loaded.NewFolder(before.first().Id); }), message);
    QCOMPARE(loaded.Model()->Lines(), before);
    // The broken text stays as it was and is not replaced by the tree still held in memory.
    QCOMPARE(StoredTree(db), broken);
}

void TstRepositoryStore::emptyStoredTreeMergesNothing()
{
    auto& [store, repository, c] = Databases->Open(QStringLiteral("sqlite"));
    const QString db = repository.DatabaseName();
    const TRepositoryId folder = repository.NewFolder(c, QStringLiteral("甲"));
    // No tree in the row, and then no row at all. Either could be mistaken for a tree without
    // folders.
    for (const char* blank : {"update QM__ORGAN set A2=NULL", "delete from QM__ORGAN"}) {
        Exec(db, QString::fromLatin1(blank));
        // Passes 甲 as the standing folder, which has to survive the reload together with the three
        // disks.
        repository.Reload(folder);
        QCOMPARE(repository.Model()->rowCount(), 3);
        QVERIFY(repository.Model()->Contains(folder));
        // The next change stores the whole tree again.
        repository.NewFolder(c, QString());
        // Three disks, 甲 and the folder just made are five. The second round, recognised by the d
        // of "delete", adds one more to the same model and so expects six; there the change also
        // has to create the row again.
        QCOMPARE(ReadFolderTreeText(StoredTree(db)).size(), 5 + (blank[0] == 'd' ? 1 : 0));
    }
}

void TstRepositoryStore::identityTakenMovesOn()
{
    // Rows another program stored ahead of this clock: every identity of the next
    // 300 milliseconds is taken.
    auto& [store, repository, c] = Databases->Open(QStringLiteral("sqlite"));
    const QString db = repository.DatabaseName();
    // The starting point of the taken run: the loop fills the 300 milliseconds right after it.
    const TRepositoryId now = NextRepositoryId();
    for (int i = 1; i <= 300; ++i)
        Exec(db, QStringLiteral("insert into QM__ORDER (A1,A2,A3,A7,A8) values (%1,%2,'x%3',1,1)").arg(now.Date).arg(now.Time + i).arg(i));
    const TDocumentEntry stored = repository.StoreDocument(c, QStringLiteral("a.txt"), "a", false);
    // The store has to go on until it finds a free identity. Just before midnight that one may
    // belong to the next day with a small time, hence the second condition.
    QVERIFY(stored.Id.Time > now.Time + 300 || stored.Id.Date > now.Date);
    // The 300 rows of the other program and the new document; none was overwritten.
    QCOMPARE(DocumentCount(db), 301);
}

void TstRepositoryStore::documentStoreFunctions()
{
    const QString db = MakeDatabase(QStringLiteral("sqlite"), QStringLiteral("DB"));
    AddDatabaseMapping(QStringLiteral("DB"), QStringLiteral("业务库"), QString(), QString());
    TRepositoryStore store;
    // The free functions used from here on are given no store, so they need this one to be set
    // first.
    SetDocumentStore(&store);
    // The display name serves as well as the alias.
    StoreDocumentStream(QByteArray("第一行\r\n第二行\rthird\n"), QStringLiteral("业务库\\虚拟磁盘(C)\\说明.TXT"), false);
    QStringList lines;
    // CR LF, CR alone and LF alone each end a line, and the line end at the close of the text adds
    // no empty line. The path is also written in another letter case than when storing.
    LoadDocumentLines(lines, QStringLiteral("DB\\虚拟磁盘(c)\\说明.txt"));
    QCOMPARE(lines, (QStringList{"第一行", "第二行", "third"}));
    StoreDocumentStream(UnicodeToGbk(QStringLiteral("旧文档")), QStringLiteral("DB\\虚拟磁盘(C)\\旧.TXT"), false);
    // These bytes are GBK where the first document was UTF-8, and both come out as readable text.
    // The list still held three lines and is replaced, not added to.
    LoadDocumentLines(lines, QStringLiteral("DB\\虚拟磁盘(C)\\旧.TXT"));
    QCOMPARE(lines, QStringList{"旧文档"});
    // A display name is turned back into the alias.
    QCOMPARE(DatabaseOfPath(QStringLiteral("业务库\\虚拟磁盘(C)")), QStringLiteral("DB"));

    const QString file = Databases->Folder().Path(QStringLiteral("local.bin"));
    QFile local(file);
    QVERIFY(local.open(QIODevice::WriteOnly));
    // Zero bytes, which would be lost wherever content were treated as a terminated string.
    local.write(QByteArray(1000, '\0'));
    local.close();
    StoreLocalFile(file, QStringLiteral("DB\\虚拟磁盘(C)\\local.bin"));
    const QString copy = ExtractToTempFile(QStringLiteral("DB\\虚拟磁盘(C)\\LOCAL.BIN"));
    // The document's name, or with a number while an earlier copy is there.
    QVERIFY2(QRegularExpression(QStringLiteral("^LOCAL\\d*\\.BIN$")).match(QFileInfo(copy).fileName()).hasMatch(), qPrintable(copy));
    QVERIFY(TempFileList().contains(copy));
    // The copy may be open to its owner alone. Qt reports the owner's rights a second time as
    // those of the current user, so both groups are taken out before comparing with none.
    QCOMPARE(QFileInfo(copy).permissions() & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
             QFile::Permissions());
    QFile extracted(copy);
    QVERIFY(extracted.open(QIODevice::ReadOnly));
    QCOMPARE(extracted.readAll(), QByteArray(1000, '\0'));
    // LoadDocumentStream adds to the bytes already there, in contrast to LoadDocumentLines, which
    // starts afresh.
    QByteArray appended = "head";
    LoadDocumentStream(appended, QStringLiteral("DB\\虚拟磁盘(C)\\旧.TXT"));
    QCOMPARE(appended, QByteArray("head") + UnicodeToGbk(QStringLiteral("旧文档")));
    // Deletes the files in the temp file list, among them the copy made above.
    PurgeTempFiles();
    QVERIFY(!QFileInfo::exists(copy));
}

void TstRepositoryStore::loadsFindTheNamedRow_data()
{
    AddEngines();
}

// A whole load takes the row of the same spelling, else one of the name in another
// letter case, whatever order the rows were stored in; a null content is empty, and a
// connection closed and opened again between loads (its statements gone with it)
// loads the same.
void TstRepositoryStore::loadsFindTheNamedRow()
{
    QFETCH(QString, engine);
    auto& [store, repository, c] = Databases->Open(engine);
    const QString db = repository.DatabaseName();
    // 307,203 bytes with a distinct ending, so that content cut off at the tail cannot pass.
    const QByteArray large = QByteArray(300 * 1024, 'L') + "end";
    repository.StoreDocument(c, QStringLiteral("空.BIN"), "x", false);
    // StoreDocument was given one byte; SQL then sets the content to null, leaving a row that has
    // a name but no content.
    Exec(db, QStringLiteral("update QM__ORDER set A9=null where A3='空.BIN'"));
    const TRepositoryId folder = repository.NewFolder(c, QStringLiteral("甲"));
    // The same name in another folder, stored before the one in C: a search by name alone would
    // find this row first.
    repository.StoreDocument(folder, QStringLiteral("B.TXT"), "another folder", false);
    const TDocumentEntry exact = repository.StoreDocument(c, QStringLiteral("B.TXT"), large, false);
    // Spellings another program stored beside ours.
    const QString other = QStringLiteral("insert into QM__ORDER (A1,A2,A3,A4,A7,A8,A9) values (1,%1,'%2',5,%3,%4,:1)");
    // The first number is the second half of the identity, so the rows become 1|2 and 1|3. Three
    // spellings of one name now stand in the same folder.
    Exec(db, other.arg(2).arg(QStringLiteral("b.txt")).arg(c.Date).arg(c.Time), QByteArray("lower"));
    Exec(db, other.arg(3).arg(QStringLiteral("B.txt")).arg(c.Date).arg(c.Time), QByteArray("later"));
    // The second round repeats the loads on the connection that was opened again at the end of the
    // first.
    for (int pass = 0; pass < 2; ++pass) {
        QCOMPARE(repository.LoadDocument(c, QStringLiteral("B.TXT"), QString()), large);
        // After a load the repository knows the identity of the row it took; here it has to be the
        // one spelled exactly B.TXT.
        QCOMPARE(repository.KnownVersion(c, QStringLiteral("B.TXT")), exact.Id);
        QCOMPARE(repository.LoadDocument(c, QStringLiteral("b.txt"), QString()), QByteArray("lower"));
        QCOMPARE(repository.LoadDocument(c, QStringLiteral("B.txt"), QString()), QByteArray("later"));
        // No row of this folder is spelled b.TXT, so the one that differs in letter case is taken.
        QCOMPARE(repository.LoadDocument(folder, QStringLiteral("b.TXT"), QString()), QByteArray("another folder"));
        QCOMPARE(repository.LoadDocument(c, QStringLiteral("空.bin"), QString()), QByteArray());
        QCOMPARE(MessageOf([&] { repository.LoadDocument(c, QStringLiteral("无.TXT"), QStringLiteral("无.TXT")); }),
                 QStringLiteral("[无.TXT] 没有找到."));
        // Closing ends the statements prepared on the connection; the next load has to prepare its
        // own again instead of using one that is gone.
        Session().OpenDatabase(db)->Close();
        Session().OpenDatabase(db)->Open();
    }
}

void TstRepositoryStore::documentStreamsReadOneState_data()
{
    AddEngines();
}

// A document read in pieces: the same bytes as a whole load, wherever it is read
// from; the document found by its spelling first; and one state of it to the last
// byte while another writer replaces it, which is not held up.
void TstRepositoryStore::documentStreamsReadOneState()
{
    QFETCH(QString, engine);
    auto& [store, repository, c] = Databases->Open(engine);
    const QString db = repository.DatabaseName();
    // 3 MB and 17 bytes, so the last piece is not a full one. The memory is left unset because the
    // loop fills it.
    QByteArray old(3 * 1024 * 1024 + 17, Qt::Uninitialized);
    // i * 7 alone would repeat every 256 bytes; the slow second term shifts the pattern every 4093
    // bytes, so bytes read from a wrong position differ.
    for (qsizetype i = 0; i < old.size(); ++i)
        old[i] = char(i * 7 + i / 4093);
    repository.StoreDocument(c, QStringLiteral("大.BIN"), old, false);
    repository.StoreDocument(c, QStringLiteral("空.BIN"), "x", false);
    Exec(db, QStringLiteral("update QM__ORDER set A9=null where A3='空.BIN'"));
    // A second spelling of the name, as another program may have stored it.
    Exec(db, QStringLiteral("insert into QM__ORDER (A1,A2,A3,A4,A7,A8,A9) values (1,2,'大.bin',5,%1,%2,:1)").arg(c.Date).arg(c.Time),
         QByteArray("small"));
    const QString path = QStringLiteral("DB\\虚拟磁盘(C)\\大.BIN");

    // Asks for the second spelling and must get its five bytes, not the large document.
    std::unique_ptr<QIODevice> other = store.OpenDocumentStream(QStringLiteral("DB\\虚拟磁盘(C)\\大.bin"));
    QCOMPARE(other->readAll(), QByteArray("small"));
    std::unique_ptr<QIODevice> empty = store.OpenDocumentStream(QStringLiteral("DB\\虚拟磁盘(C)\\空.BIN"));
    // A null content opens as a stream of size 0 and is not an error.
    QCOMPARE(empty->size(), 0);
    QCOMPARE(MessageOf([&] { store.OpenDocumentStream(QStringLiteral("DB\\虚拟磁盘(C)\\无.BIN")); }),
             QStringLiteral("[DB\\虚拟磁盘(C)\\无.BIN] 没有找到."));

    std::unique_ptr<QIODevice> stream = store.OpenDocumentStream(path);
    QCOMPARE(stream->size(), old.size());
    QByteArray read = stream->read(1000);
    // Jumps to the last 10 bytes and asks for 100: the read has to stop at the end and return 10.
    QVERIFY(stream->seek(old.size() - 10));
    QCOMPARE(stream->read(100), old.right(10));
    // Back to where the first read stopped, so that the pieces added to read join without a gap.
    QVERIFY(stream->seek(1000));
    // 1,049,576 bytes are read by now; the other 2,096,169 are left for after the replacement.
    read += stream->read(1024 * 1024);
    // Another writer replaces the document meanwhile.
    const QByteArray replaced(200, 'n');
    // Has a store of its own, so the write does not come through the one that is reading. It has
    // to finish while the stream is still open.
    TOpenRepository writer(db);
    writer.Repository.StoreDocument(writer.C, QStringLiteral("大.BIN"), replaced, false);
    // The rest has to come from the old content, although the row already holds the 200 new bytes.
    read += stream->readAll();
    QCOMPARE(read.size(), old.size());
    // Compared with QVERIFY so that a failure does not print megabytes; the sizes were compared
    // just before.
    QVERIFY(read == old);
    stream.reset();
    // A stream opened now sees the new content; the old state belonged to the earlier stream.
    QCOMPARE(store.OpenDocumentStream(path)->readAll(), replaced);

    // A copy into a file comes from the stream in pieces, and matches.
    repository.StoreDocument(c, QStringLiteral("大.BIN"), old, false);
    QFile copy(store.ExtractToTempFile(path));
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QVERIFY(copy.readAll() == old);
    // Removed by hand, as this slot does not call PurgeTempFiles.
    copy.remove();
}

namespace {

// Bytes that differ from piece to piece, so that a piece written at the wrong
// place shows.
QByteArray Pattern(qsizetype size, int seed)
{
    // i * seed repeats every 256 bytes, and i / 65521 adds one after every 65521. With seed 7 byte
    // 0 is 0 and byte 65536 is 1, so pieces of 64 KB in the wrong order do not match.
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(i * seed + i / 65521);
    return bytes;
}

// A device of `size` bytes whose reads fail once `goodBytes` have been read (a
// file on a disk that went away).
class TFailingDevice final : public QIODevice {
public:
    // Opens itself, because a QIODevice has to be open before it is read.
    TFailingDevice(qint64 size, qint64 goodBytes) : FSize(size), FGood(goodBytes) { open(QIODevice::ReadOnly); }
    // Reports the full size, so a caller cannot tell beforehand that the bytes will end early.
    qint64 size() const override { return FSize; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        // Gives out what is left of the good bytes, even if that is less than was asked for. The
        // failure follows on the next read, when none are left.
        const qint64 n = qMin(maxSize, FGood - pos());
        if (n <= 0) {
            // Set before returning -1, since this text is expected inside the message of the
            // store.
            setErrorString(QStringLiteral("输入/输出错误"));
            return -1;
        }
        memset(data, 'f', size_t(n));
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    qint64 FSize, FGood;
};

} // namespace

void TstRepositoryStore::devicesAreStoredInPieces_data()
{
    AddEngines();
}

// A document stored from a device: its bytes from where the device stands, new or
// over the one stored, small or in many pieces, read back the same; a device that
// fails in the middle stores nothing and says why.
void TstRepositoryStore::devicesAreStoredInPieces()
{
    QFETCH(QString, engine);
    auto& [store, repository, c] = Databases->Open(engine);
    const QString db = repository.DatabaseName();
    const QString path = QStringLiteral("DB\\虚拟磁盘(C)\\大.BIN");
    struct TCase {
        qsizetype Size;
        int Seed;
    };
    // Large, then small, then large again over the same document, so that pieces left from a
    // longer content or missing from a shorter one would show. Different seeds tell the three
    // apart.
    for (const TCase& step : {TCase{3 * 1024 * 1024 + 17, 7}, TCase{5000, 3}, TCase{2 * 1024 * 1024, 11}}) {
        // Seven bytes in front that must not be stored; the device is moved past them before the
        // call.
        QByteArray bytes = "skipped" + Pattern(step.Size, step.Seed);
        QBuffer device(&bytes);
        QVERIFY(device.open(QIODevice::ReadOnly));
        QVERIFY(device.seek(7));
        store.StoreDocumentDevice(device, path, false);
        QByteArray loaded;
        store.LoadDocumentStream(loaded, path);
        QCOMPARE(loaded.size(), step.Size);
        QVERIFY(loaded == bytes.mid(7));
        QCOMPARE(repository.ListDocuments(c).value(0).Size, step.Size);
        // The first round makes the row and the next two replace its content, so there is still
        // one.
        QCOMPARE(DocumentCount(db), 1);
    }
    QByteArray fresh = Pattern(1536 * 1024, 5);
    QBuffer freshDevice(&fresh);
    QVERIFY(freshDevice.open(QIODevice::ReadOnly));
    // With true the name taken by the first document is not overwritten: the content goes to
    // 大1.BIN.
    store.StoreDocumentDevice(freshDevice, path, true);
    QCOMPARE(DocumentNames(repository, c), (QStringList{"大.BIN", "大1.BIN"}));
    QByteArray loaded;
    store.LoadDocumentStream(loaded, QStringLiteral("DB\\虚拟磁盘(C)\\大1.BIN"));
    QVERIFY(loaded == fresh);

    for (const bool over : {true, false}) {
        // Promises 4 MB and fails after 1.5 MB, when some pieces may already have been handed to
        // the database.
        TFailingDevice failing(4 * 1024 * 1024, 3 * 1024 * 1024 / 2);
        const QString target = over ? path : QStringLiteral("DB\\虚拟磁盘(C)\\新.BIN");
        QCOMPARE(MessageOf([&] { store.StoreDocumentDevice(failing, target, false); }),
                 QStringLiteral("不能读取文档 [%1] 的内容: 输入/输出错误.").arg(target));
        // Neither the overwrite nor the new document leaves a row of its own behind.
        QCOMPARE(DocumentCount(db), 2);
        QByteArray kept;
        store.LoadDocumentStream(kept, path);
        // The overwrite that failed has to leave the content of the last good round, 2 MB with
        // seed 11, and not a mixture.
        QVERIFY(kept == Pattern(2 * 1024 * 1024, 11));
    }
    // The size column has to agree with the real length in both rows, also after the failed
    // attempts.
    QCOMPARE(Select(db, QStringLiteral("select count(*) from QM__ORDER where A4 <> length(A9)")), QStringList{"0"});
}

// A large document stored from a file and read back on PostgreSQL, by its own
// driver and through ODBC, neither way held whole (each piece costs a few times its
// size on its way through the driver: about 16 MB and 5 MB); a reading goes
// on to the last byte of the document it began with while another user deletes it.
void TstRepositoryStore::largeDocumentOnPostgresTravelsInPieces_data()
{
    // The size differs by driver, and the memory limit below is derived from it.
    QTest::addColumn<QString>("engine");
    QTest::addColumn<qint64>("megabytes");
    QTest::newRow("own driver") << "pg" << qint64(50);
    QTest::newRow("through ODBC") << "odbc-pg" << qint64(20);
}

void TstRepositoryStore::largeDocumentOnPostgresTravelsInPieces()
{
    QFETCH(QString, engine);
    QFETCH(qint64, megabytes);
    auto& [store, repository, c] = Databases->Open(engine);
    const qint64 Size = megabytes * 1024 * 1024;
    constexpr qint64 Piece = 1024 * 1024;
    // The content is built on disk piece by piece, so the test itself does not hold the document
    // whole.
    QFile file(Databases->Folder().Path(QStringLiteral("large.bin")));
    QVERIFY(file.open(QIODevice::ReadWrite));
    // Piece 0 uses seed 1, piece 1 seed 3 and so on. A piece can be made again from its position
    // when it is read back, and two exchanged pieces would not match.
    for (qint64 at = 0; at < Size; at += Piece)
        file.write(Pattern(Piece, int(at / Piece) * 2 + 1));
    // A device is stored from where it stands, and writing has left this one at the end.
    QVERIFY(file.seek(0));
    const QString path = QStringLiteral("DB\\虚拟磁盘(C)\\大.BIN");

    // Has to follow the building of the file, so that the peak measured later belongs to storing
    // and reading. Without a reset the old peak would count, hence the skip.
    if (!ResetPeakResident())
        QSKIP("this system cannot reset the peak resident size");
    // The memory held now, in kB, against which the later peak is measured.
    const qint64 before = StatusKb("VmRSS");
    store.StoreDocumentDevice(file, path, false);
    std::unique_ptr<QIODevice> stream = store.OpenDocumentStream(path);
    QCOMPARE(stream->size(), Size);
    for (qint64 at = 0; at < Size; at += Piece)
        QVERIFY2(stream->read(Piece) == Pattern(Piece, int(at / Piece) * 2 + 1), qPrintable(QString::number(at)));
    QVERIFY(stream->atEnd());
    const qint64 peak = StatusKb("VmHWM");
    // The growth has to stay below half the document: 25600 kB for 50 MB and 10240 kB for 20 MB.
    // Holding the content whole even once would go over that.
    QVERIFY2(peak - before < Size / 1024 / 2, qPrintable(QStringLiteral("peak grew by %1 kB").arg(peak - before)));
    QCOMPARE(repository.ListDocuments(c).value(0).Size, Size);

    stream = store.OpenDocumentStream(path);
    // Leaves three pieces to be read after the document has been deleted.
    QVERIFY(stream->seek(Size - 3 * Piece));
    // A second store, so the delete comes from another user's side while the stream is open.
    TOpenRepository other(repository.DatabaseName());
    other.Repository.DeleteDocument(other.C, QStringLiteral("大.BIN"));
    // The row is already gone for a new query, which proves that the delete did not wait for the
    // reader.
    QCOMPARE(DocumentCount(repository.DatabaseName()), 0);
    // Checks the three remaining pieces against the seeds of their positions, the same ones as
    // when the file was written.
    for (qint64 at = Size - 3 * Piece; at < Size; at += Piece)
        QVERIFY(stream->read(Piece) == Pattern(Piece, int(at / Piece) * 2 + 1));
    QVERIFY(stream->atEnd());
}

QTEST_GUILESS_MAIN(TstRepositoryStore)
#include "tst_repositorystore.moc"
