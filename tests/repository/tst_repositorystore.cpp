/*
 * Works the repository store on real databases and checks each step twice, through the folder
 * model in memory and through the raw rows in the tables. Folders are kept as one text in
 * QM__ORGAN, one line per folder, while documents are rows of QM__ORDER identified by a date and a
 * time. A test makes its databases with MakeDatabase, opens them through a TRepositoryStore, and
 * often changes the tables directly with Exec to play the part of another program. What such a
 * change does is then seen through a second store, a Reload or the next write. MessageOf turns an
 * expected exception into its text for comparison.
 */
#include "RepositoryTestKit.h"
#include "repository/store/DeleteItems.h"
#include "repository/store/ExportItems.h"
#include "repository/store/FolderTreeText.h"
#include "repository/store/InsertItems.h"
#include "repository/store/RepositoryClipboard.h"
#include "repository/store/RepositoryStore.h"
#include "common/db/DocumentStore.h"
#include "common/db/TempFiles.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/ui/Exception.h"
#include "platform/ui/Gbk.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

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
    void brokenStoredTreeStopsTheLoad();
    void emptyStoredTreeMergesNothing();
    void identityTakenMovesOn();
    void copiesSubtreeToAnotherDatabase_data();
    void copiesSubtreeToAnotherDatabase();
    void copyIntoItsOwnFolderTakesTheNextName();
    void deleteTakesSubtreesAndTheirRows();
    void pasteConflicts_data();
    void pasteConflicts();
    void exportTwiceGivesZeroNames();
    void importSkipsLinksAndHiddenFolders();
    void documentStoreFunctions();

private:
    // Made new for each data row. The stores are local to the tests and so are gone before cleanup
    // removes the databases under them.
    std::unique_ptr<TRepositoryTestDatabases> Databases;
    QString MakeDatabase(const QString& engine, const QString& alias) { return Databases->Make(engine, alias); }
};

void TstRepositoryStore::init()
{
    Databases = std::make_unique<TRepositoryTestDatabases>();
}

void TstRepositoryStore::cleanup()
{
    Databases.reset();
}



void TstRepositoryStore::defaultDisksAreMadeOnce_data()
{
    // Adds one row per engine under the column name engine, which the test fetches; the same
    // helper serves the other tests that run on all engines.
    AddEngines();
}

void TstRepositoryStore::defaultDisksAreMadeOnce()
{
    QFETCH(QString, engine);
    const QString db = MakeDatabase(engine, QStringLiteral("DB"));
    TRepositoryStore store;
    // The first access to an empty database creates the three disks and stores them, so the lines
    // read next come from the table and not from memory.
    TRepository* repository = store.Repository(db);
    QVERIFY(repository);
    const QList<TFolderLine> lines = ReadFolderTreeText(StoredTree(db));
    QCOMPARE(lines.size(), 3);
    QStringList names;
    for (int i = 0; i < 3; ++i) {
        names << lines[i].Name;
        QCOMPARE(lines[i].Level, 1);
        QCOMPARE(lines[i].Rights, QString());
        // The three identities are exactly one millisecond apart. An identity is a moment in time,
        // so folders made in one go need moments of their own to stay distinct.
        if (i > 0)
            QCOMPARE(lines[i - 1].Id.Moment().msecsTo(lines[i].Id.Moment()), 1);
    }
    QCOMPARE(names, (QStringList{DiskC, "虚拟磁盘(D)", "虚拟磁盘(E)"}));
    // A line ends with the star, then the rights, then CR LF. With no rights, nothing stands
    // between the star and the line end.
    QVERIFY(StoredTree(db).endsWith("*\r\n"));
    // A second program reads them and makes none of its own.
    TRepositoryStore other;
    // A second store on the same database has to find the same lines, identities included, and the
    // table must still hold a single row.
    QCOMPARE(other.Repository(db)->Model()->Lines(), lines);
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
    // Opening the repository creates the row that the update below changes; without it, the update
    // would match nothing.
    store.Repository(db);
    // What another program wrote: rights with "," and "|", Chinese names, in GBK.
    const QByteArray fixture = QByteArrayLiteral(
        "1/\xD0\xE9\xC4\xE2\xB4\xC5\xC5\xCC(C)|738000/100*\r\n"
        "2/\xB1\xA8\xB1\xED|738000/200*\xCF\xFA\xCA\xDB\xB2\xBF,G2|\xBE\xAD\xC0\xED,R2\r\n"
        "3/\xC8\xD5\xB1\xA8|738000/300*\r\n"
        "1/\xD0\xE9\xC4\xE2\xB4\xC5\xC5\xCC(D)|738000/101*|R\r\n");
    Exec(db, QStringLiteral("update QM__ORGAN set A2=:1 where A1='QM__ORDER'"), fixture);
    // The first store has already read the old tree, so a new one is needed to load the bytes just
    // written.
    TRepositoryStore reader;
    TRepository& repository = *reader.Repository(db);
    const TRepositoryId report = repository.Model()->FindPath({DiskC, QStringLiteral("报表")});
    QCOMPARE(repository.Model()->RightsOf(report), QStringLiteral("销售部,G2|经理,R2"));
    // A folder made and deleted again leaves the very bytes.
    repository.NewFolder(report, QStringLiteral("临时"));
    QVERIFY(StoredTree(db).contains(UnicodeToGbk(QStringLiteral("3/临时|"))));
    // Making and deleting a folder writes the whole tree twice. The comparison of bytes after it
    // holds only if the lines nobody touched are written back exactly as they were read.
    DeleteItems(reader, {db + QStringLiteral("\\虚拟磁盘(C)\\报表\\临时")});
    QCOMPARE(StoredTree(db), fixture);
    // A tree another program stored as text (not bytes) is still changed in place.
    if (engine != QLatin1String("pg")) {
        // Stores the same bytes with the type TEXT, so the column hands back a text instead of a
        // binary value. The repository that is already open then has to read and change that form
        // too. PostgreSQL is left out of this part.
        Exec(db, QStringLiteral("update QM__ORGAN set A2=CAST(:1 AS TEXT) where A1='QM__ORDER'"), fixture);
        repository.NewFolder(report, QStringLiteral("另一个"));
        QVERIFY(StoredTree(db).contains(UnicodeToGbk(QStringLiteral("3/另一个|"))));
    }
}

void TstRepositoryStore::makeUniqueName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    // An empty name starts from 新建. That one and 新建1 are documents and 新建2 is a folder, so the
    // first free number is 3.
    QTest::newRow("no name") << "" << "新建3";
    QTest::newRow("free name unchanged") << "free.txt" << "free.txt";
    // Names are compared without regard to letter case, so REPORT.QRY blocks it. The result keeps
    // the spelling that was asked for, with the number in front of the ending.
    QTest::newRow("taken in other letter case") << "report.qry" << "report1.qry";
    // The number goes before the first dot, not the last, so a name with two endings keeps both:
    // a1.b.QRY.
    QTest::newRow("split at the first dot") << "a.b.QRY" << "a1.b.QRY";
    QTest::newRow("a sub-folder's name") << "子" << "子1";
}

void TstRepositoryStore::makeUniqueName()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    const QString db = MakeDatabase(QStringLiteral("sqlite"), QStringLiteral("DB"));
    TRepositoryStore store;
    TRepository& repository = *store.Repository(db);
    const TRepositoryId c = repository.Model()->FindPath({DiskC});
    // Documents and folders share one set of names within a folder, so the test puts both kinds
    // in.
    for (const char* taken : {"新建", "新建1", "REPORT.QRY", "a.b.QRY"})
        repository.StoreDocument(c, QString::fromUtf8(taken), "x", false);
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
    const QString db = MakeDatabase(engine, QStringLiteral("DB"));
    TRepositoryStore store;
    TRepository& repository = *store.Repository(db);
    const TRepositoryId c = repository.Model()->FindPath({DiskC});
    const TDocumentEntry first = repository.StoreDocument(c, QStringLiteral("REPORT.QRY"), "old", false);
    // Gives two columns values that StoreDocument was never told. They have to survive the
    // overwrite, which shows that the existing row is changed and not replaced by a new one with
    // defaults.
    Exec(db, QStringLiteral("update QM__ORDER set A5=7, A6=42"));
    // Set up after the first store, so it counts only the overwrite.
    QSignalSpy stored(&repository, &TRepository::DocumentStored);
    const TDocumentEntry second = repository.StoreDocument(c, QStringLiteral("report.qry"), "new content", false);
    // An overwrite gives the document a new and later identity, so anyone holding the old one can
    // tell that the content has changed.
    QVERIFY(first.Id < second.Id);
    QCOMPARE(second.Name, QStringLiteral("REPORT.QRY"));
    // The stored name keeps its first spelling, 11 is the length of "new content", and 7 and 42
    // are the values set above.
    QCOMPARE(Select(db, QStringLiteral("select A1,A2,A3,A4,A5,A6 from QM__ORDER")),
             QStringList{QStringLiteral("%1|%2|REPORT.QRY|11|7|42").arg(second.Id.Date).arg(second.Id.Time)});
    QCOMPARE(repository.LoadDocument(c, QStringLiteral("Report.Qry"), QString()), QByteArray("new content"));
    QCOMPARE(stored.size(), 1);
    // The third argument of the signal is the identity before the overwrite. A listener needs it
    // to find the entry it has to replace, because the new entry carries another identity.
    QCOMPARE(stored[0][2].value<TRepositoryId>(), first.Id);
    // A new name never overwrites: "新建", then 新建1.
    QCOMPARE(repository.StoreDocument(c, QString(), QByteArray(), true).Name, QStringLiteral("新建"));
    QCOMPARE(repository.StoreDocument(c, QString(), QByteArray(), true).Name, QStringLiteral("新建1"));
    // REPORT.QRY counts once despite being stored twice, plus 新建 and 新建1.
    QCOMPARE(DocumentCount(db), 3);
}

void TstRepositoryStore::pathsNameWhatIsMissing_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("missing folder") << "DB\\虚拟磁盘(C)\\无此目录\\a.txt";
    QTest::newRow("missing document") << "DB\\虚拟磁盘(C)\\报表\\b.txt";
    QTest::newRow("name of another folder's document") << "DB\\虚拟磁盘(D)\\a.txt";
    // Only folders of level 1, the disks, stand directly under a database, so a document has no
    // place there.
    QTest::newRow("a document beside the disks") << "DB\\a.txt";
    QTest::newRow("unknown database") << "无库\\虚拟磁盘(C)\\a.txt";
    QTest::newRow("no folder at all") << "a.txt";
}

void TstRepositoryStore::pathsNameWhatIsMissing()
{
    QFETCH(QString, path);
    const QString db = MakeDatabase(QStringLiteral("sqlite"), QStringLiteral("DB"));
    TRepositoryStore store;
    TRepository& repository = *store.Repository(db);
    const TRepositoryId report = repository.NewFolder(repository.Model()->FindPath({DiskC}), QStringLiteral("报表"));
    repository.StoreDocument(report, QStringLiteral("a.txt"), "a", false);
    const QString missing = QStringLiteral("[%1] 没有找到.").arg(path);
    QByteArray content = "kept";
    // The message repeats the whole path as it was given, not just the part that could not be
    // found.
    QCOMPARE(MessageOf([&] { store.LoadDocumentStream(content, path); }), missing);
    // A failed load must leave the caller's buffer alone; it is not emptied first.
    QCOMPARE(content, QByteArray("kept"));
    // Storing has to fail only where the folder or the database is missing, which leaves the first
    // row and the unknown database. For b.txt and for disk D the folder exists, so storing would
    // rightly create the document, and the two short paths are left out by the count of
    // backslashes.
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
    // Put together from parts because a plain literal would end at the NUL and test the name a
    // instead.
    QTest::newRow("nul") << QStringLiteral("a") + QChar(0) + QStringLiteral("b");
    QTest::newRow("dot dot") << "..";
    QTest::newRow("empty") << "";
}

void TstRepositoryStore::badInputWritesNothing()
{
    QFETCH(QString, name);
    const QString db = MakeDatabase(QStringLiteral("sqlite"), QStringLiteral("DB"));
    TRepositoryStore store;
    TRepository& repository = *store.Repository(db);
    const TRepositoryId c = repository.Model()->FindPath({DiskC});
    const QByteArray tree = StoredTree(db);
    QCOMPARE(MessageOf([&] { repository.StoreDocument(c, name, "x", false); }), QStringLiteral("名称 [%1] 非法.").arg(name));
    // An empty folder name is allowed and gets a default name, so that row tries a|b instead; the
    // bar separates name and identity in the stored tree. Only the first four characters are
    // compared because the rest of the message depends on the name used.
    QCOMPARE(MessageOf([&] { repository.NewFolder(c, name.isEmpty() ? QStringLiteral("a|b") : name); }).left(4), QStringLiteral("名称 ["));
    QCOMPARE(DocumentCount(db), 0);
    // The tree is compared byte by byte, so a refused folder name must not even cause an unchanged
    // tree to be written in another form.
    QCOMPARE(StoredTree(db), tree);

    // A file over 2 GB (sparse, so it takes no room) is refused before it is read.
    QFile big(Databases->Folder().Path(QStringLiteral("big.bin")));
    QVERIFY(big.open(QIODevice::WriteOnly));
    // 2147483648 bytes, one more than a signed 32-bit number can hold. The cast comes before the
    // shift because shifting a plain int that far would overflow.
    QVERIFY(big.resize(qint64(1) << 31));
    big.close();
    QVERIFY(MessageOf([&] { store.StoreLocalFile(big.fileName(), db + QStringLiteral("\\虚拟磁盘(C)\\big.bin")); })
                .endsWith(QStringLiteral("超过 2 GB,不能存入资源库.")));
    QCOMPARE(DocumentCount(db), 0);

    // A database that lost its repository table says so.
    Exec(db, QStringLiteral("drop table QM__ORGAN"));
    // A new store is needed, as the first one has the repository open already and would not look
    // for the table again just to hand it out.
    TRepositoryStore other;
    QCOMPARE(MessageOf([&] { other.Repository(db); }),
             QStringLiteral("数据库 [DB] 中没有资源库的系统表 QM__ORGAN,不能读写资源库."));
}

void TstRepositoryStore::brokenStoredTreeStopsTheLoad()
{
    const QString db = MakeDatabase(QStringLiteral("sqlite"), QStringLiteral("DB"));
    // The first two lines are good and the third has an x where the time should be. One bad line
    // makes the whole tree unusable: the good lines before it must not be loaded on their own,
    // because the next write would then lose the rest.
    const QByteArray broken = "1/C|738000/1*\r\n2/A|738000/2*\r\n2/B|738000/x*\r\n";
    TRepositoryStore first;
    TRepository& loaded = *first.Repository(db);
    const QList<TFolderLine> before = loaded.Model()->Lines();
    Exec(db, QStringLiteral("update QM__ORGAN set A2=:1 where A1='QM__ORDER'"), broken);
    const QString message = QStringLiteral("资源库的文件夹树第 3 行格式错误: [2/B|738000/x*].");
    // A fresh program builds nothing; an open one keeps its tree and writes nothing.
    TRepositoryStore fresh;
    QCOMPARE(MessageOf([&] { fresh.Repository(db); }), message);
    // Making a folder reads the stored tree again before changing it. That is how a repository
    // opened before the damage still notices it and refuses to write over it.
    QCOMPARE(MessageOf([&] { loaded.NewFolder(before.first().Id); }), message);
    QCOMPARE(loaded.Model()->Lines(), before);
    QCOMPARE(StoredTree(db), broken);
}

void TstRepositoryStore::emptyStoredTreeMergesNothing()
{
    const QString db = MakeDatabase(QStringLiteral("sqlite"), QStringLiteral("DB"));
    TRepositoryStore store;
    TRepository& repository = *store.Repository(db);
    const TRepositoryId c = repository.Model()->FindPath({DiskC});
    const TRepositoryId folder = repository.NewFolder(c, QStringLiteral("甲"));
    // Two ways for the tree to be empty: the row exists with NULL in it, or the row is gone.
    // Neither may be read as the news that all folders were deleted.
    for (const char* blank : {"update QM__ORGAN set A2=NULL", "delete from QM__ORGAN"}) {
        Exec(db, QString::fromLatin1(blank));
        repository.Reload(folder);
        // The three disks are still at the top level of the model and 甲 is still known, although
        // the table holds nothing.
        QCOMPARE(repository.Model()->rowCount(), 3);
        QVERIFY(repository.Model()->Contains(folder));
        // The next change stores the whole tree again.
        repository.NewFolder(c, QString());
        // In the first pass three disks, 甲 and one new folder make 5 lines. The second pass, the
        // delete, still has that new folder and adds another, which makes 6. Writing must also
        // create the row again when it is missing.
        QCOMPARE(ReadFolderTreeText(StoredTree(db)).size(), 5 + (blank[0] == 'd' ? 1 : 0));
    }
}

void TstRepositoryStore::identityTakenMovesOn()
{
    // Rows another program stored ahead of this clock: every identity of the next
    // 300 milliseconds is taken.
    const QString db = MakeDatabase(QStringLiteral("sqlite"), QStringLiteral("DB"));
    TRepositoryStore store;
    TRepository& repository = *store.Repository(db);
    const TRepositoryId c = repository.Model()->FindPath({DiskC});
    // Everything up to this moment is in the past, so the rows below take the identities that come
    // right after it, from now.Time + 1 to now.Time + 300.
    const TRepositoryId now = NextRepositoryId();
    for (int i = 1; i <= 300; ++i)
        Exec(db, QStringLiteral("insert into QM__ORDER (A1,A2,A3,A7,A8) values (%1,%2,'x%3',1,1)").arg(now.Date).arg(now.Time + i).arg(i));
    const TDocumentEntry stored = repository.StoreDocument(c, QStringLiteral("a.txt"), "a", false);
    // The store has to go on until it finds a free identity. The second condition covers a run
    // across midnight, where the date goes up and the time starts again from a small number.
    QVERIFY(stored.Id.Time > now.Time + 300 || stored.Id.Date > now.Date);
    QCOMPARE(DocumentCount(db), 301);
}

void TstRepositoryStore::copiesSubtreeToAnotherDatabase_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::newRow("sqlite to pg") << "sqlite" << "pg";
    QTest::newRow("local to sqlite") << "local" << "sqlite";
}

void TstRepositoryStore::copiesSubtreeToAnotherDatabase()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    const QString source = MakeDatabase(from, QStringLiteral("SRC"));
    const QString target = MakeDatabase(to, QStringLiteral("DST"));
    TRepositoryStore store;
    TRepository& src = *store.Repository(source);
    const TRepositoryId c = src.Model()->FindPath({DiskC});
    const TRepositoryId top = src.NewFolder(c, QStringLiteral("报表"));
    const TRepositoryId inner = src.NewFolder(top, QStringLiteral("月报"));
    src.NewFolder(inner, QStringLiteral("空"));
    // Set on the source so that the copy can be seen to come without them: rights belong to the
    // database in which they were given.
    src.SetFolderRights(top, QStringLiteral("G1|R"));
    src.StoreDocument(top, QStringLiteral("a.QRY"), "aaa", false);
    // 70000 bytes do not fit in 64 KB, so this shows that longer contents come across whole
    // between two engines.
    src.StoreDocument(inner, QStringLiteral("b.TXT"), QByteArray(70000, 'b'), false);
    // Values in A5 and A6 that no default would produce; they have to arrive in the target with
    // the documents.
    Exec(source, QStringLiteral("update QM__ORDER set A5=5, A6=6"));

    TRepository& dst = *store.Repository(target);
    const TRepositoryId d = dst.Model()->FindPath({QStringLiteral("虚拟磁盘(D)")});
    dst.NewFolder(d, QStringLiteral("报表"));
    // The flag true says that the items are repository paths; with false they are files and
    // folders on disk, as in the import test.
    InsertItems(store, {QStringLiteral("SRC\\虚拟磁盘(C)\\报表")}, true, dst, d);
    // The copy gets the next free name beside the folder that had it.
    const TRepositoryId copied = dst.Model()->ChildNamed(d, QStringLiteral("报表1"));
    QVERIFY(copied.IsValid());
    // The source is a single chain of folders, so the last entry of the subtree is the deepest
    // one, and its path shows all the levels at once. 空 holds no document and must still be
    // copied.
    QCOMPARE(dst.Model()->PathOf(dst.Model()->SubtreeOf(copied).last()), QStringLiteral("虚拟磁盘(D)\\报表1\\月报\\空"));
    QCOMPARE(dst.Model()->RightsOf(copied), QString());
    const TRepositoryId copiedInner = dst.Model()->ChildNamed(copied, QStringLiteral("月报"));
    QCOMPARE(dst.LoadDocument(copied, QStringLiteral("a.QRY"), QString()), QByteArray("aaa"));
    QCOMPARE(dst.LoadDocument(copiedInner, QStringLiteral("b.TXT"), QString()), QByteArray(70000, 'b'));
    QCOMPARE(Select(target, QStringLiteral("select A3,A4,A5,A6 from QM__ORDER order by A3")),
             (QStringList{"a.QRY|3|5|6", "b.TXT|70000|5|6"}));
    // Fresh identities, pairwise apart, none of the source's.
    QSet<QString> identities;
    // Puts the identities of two source documents, two copied documents and three copied folders
    // into one set. A set drops duplicates, so the size is 7 only if all of them differ.
    for (const QString& id : Select(target, QStringLiteral("select A1,A2 from QM__ORDER")) + Select(source, QStringLiteral("select A1,A2 from QM__ORDER")))
        identities.insert(id);
    for (const TRepositoryId& id : dst.Model()->SubtreeOf(copied))
        identities.insert(QStringLiteral("%1|%2").arg(id.Date).arg(id.Time));
    QCOMPARE(identities.size(), 4 + 3);
    QVERIFY(!dst.Model()->Contains(top));
    // The stored tree of the target holds the copy.
    QVERIFY(GbkToUnicode(StoredTree(target)).contains(QStringLiteral("4/空|")));
}

void TstRepositoryStore::copyIntoItsOwnFolderTakesTheNextName()
{
    const QString db = MakeDatabase(QStringLiteral("sqlite"), QStringLiteral("DB"));
    TRepositoryStore store;
    TRepository& repository = *store.Repository(db);
    const TRepositoryId c = repository.Model()->FindPath({DiskC});
    repository.StoreDocument(c, QStringLiteral("日报.QRY"), "q", false);
    const TRepositoryId folder = repository.NewFolder(c, QStringLiteral("甲"));
    repository.StoreDocument(folder, QStringLiteral("x.txt"), "x", false);
    const QStringList items{QStringLiteral("DB\\虚拟磁盘(C)\\日报.QRY"), QStringLiteral("DB\\虚拟磁盘(C)\\甲")};
    // Copies the same two originals twice. The second round starts again from 日报 and 甲 and must
    // pass over the names of the first round, which gives the number 2 and not a number added to
    // the first copy's name.
    InsertItems(store, items, true, repository, c);
    InsertItems(store, items, true, repository, c);
    QCOMPARE(DocumentNames(repository, c), (QStringList{"日报.QRY", "日报1.QRY", "日报2.QRY"}));
    QStringList folders;
    for (const TRepositoryId& id : repository.Model()->ChildrenOf(c))
        folders << repository.Model()->NameOf(id);
    QCOMPARE(folders, (QStringList{"甲", "甲1", "甲2"}));
    // Looks into the second copy to make sure that the folder's documents came along and kept
    // their name, since nothing there was in the way.
    QCOMPARE(DocumentNames(repository, repository.Model()->ChildNamed(c, QStringLiteral("甲2"))), QStringList{"x.txt"});
    // A source that is gone stops the copy, naming it.
    QCOMPARE(MessageOf([&] { InsertItems(store, {QStringLiteral("DB\\虚拟磁盘(C)\\无.txt")}, true, repository, c); }),
             QStringLiteral("[无.txt] 没有找到."));
}

void TstRepositoryStore::deleteTakesSubtreesAndTheirRows()
{
    const QString db = MakeDatabase(QStringLiteral("local"), QStringLiteral("DB"));
    TRepositoryStore store;
    TRepository& repository = *store.Repository(db);
    const TRepositoryId c = repository.Model()->FindPath({DiskC});
    const TRepositoryId top = repository.NewFolder(c, QStringLiteral("甲"));
    // Three sub-folders, each with a document of the same name, so a delete that went by name or
    // covered only the first folder would leave rows behind.
    for (const char* sub : {"一", "二", "三"}) {
        const TRepositoryId id = repository.NewFolder(top, QString::fromUtf8(sub));
        repository.StoreDocument(id, QStringLiteral("d.txt"), "d", false);
    }
    repository.StoreDocument(c, QStringLiteral("keep.txt"), "k", false);
    repository.StoreDocument(c, QStringLiteral("drop.txt"), "k", false);
    QSignalSpy removed(&repository, &TRepository::DocumentsRemoved);
    // One call with a folder and a document. DROP.TXT is written in another letter case than the
    // stored drop.txt and has to be found all the same.
    DeleteItems(store, {QStringLiteral("DB\\虚拟磁盘(C)\\甲"), QStringLiteral("DB\\虚拟磁盘(C)\\DROP.TXT")});
    QCOMPARE(Select(db, QStringLiteral("select A3 from QM__ORDER")), QStringList{"keep.txt"});
    QVERIFY(!repository.Model()->Contains(top));
    QCOMPARE(ReadFolderTreeText(StoredTree(db)).size(), 3);
    // Four documents went, but listeners are told once for the whole call and not once per
    // document.
    QCOMPARE(removed.size(), 1);
    // Disks are the fixed top level of a repository, and the refusal names the disk.
    QCOMPARE(MessageOf([&] { DeleteItems(store, {QStringLiteral("DB\\虚拟磁盘(C)")}); }), QStringLiteral("虚拟磁盘 [虚拟磁盘(C)] 不能删除."));
}

void TstRepositoryStore::pasteConflicts_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("cut");
    QTest::addColumn<bool>("conflict");
    // The target is DB\虚拟磁盘(C)\甲\乙.
    QTest::newRow("the target itself") << "DB\\虚拟磁盘(C)\\甲\\乙" << false << true;
    // Pasting a folder into its own subtree would have no end. The path is in lower case because
    // it has to be recognised whatever its letter case.
    QTest::newRow("a folder above it") << "db\\虚拟磁盘(c)\\甲" << false << true;
    // DB库 is the display name set in the test. It has to be translated to the alias before paths
    // are compared, or the same folder would look like another one.
    QTest::newRow("by display name") << "DB库\\虚拟磁盘(C)\\甲" << false << true;
    QTest::newRow("a copy into its own folder") << "DB\\虚拟磁盘(C)\\甲\\乙\\a.txt" << false << false;
    // A copy into its own folder simply gets the next free name, as the row before shows. A cut
    // would move the document to where it already is, so only that is a conflict.
    QTest::newRow("a cut into its own folder") << "DB\\虚拟磁盘(C)\\甲\\乙\\a.txt" << true << true;
    QTest::newRow("a sibling") << "DB\\虚拟磁盘(C)\\甲\\丙" << true << false;
    QTest::newRow("another database") << "DB2\\虚拟磁盘(C)\\甲" << false << false;
}

void TstRepositoryStore::pasteConflicts()
{
    QFETCH(QString, item);
    QFETCH(bool, cut);
    QFETCH(bool, conflict);
    MakeDatabase(QStringLiteral("sqlite"), QStringLiteral("DB"));
    AddDatabaseMapping(QStringLiteral("DB"), QStringLiteral("DB库"), QString(), QString());
    TRepositoryStore store;
    // The first item is harmless, so a conflict is found only if the check goes on to the second.
    // None of these folders is created here: the answer has to come from the paths themselves.
    const QStringList items{QStringLiteral("DB\\虚拟磁盘(D)\\x"), item};
    // The target ends with a backslash, which must not keep it from matching an item written
    // without one. The result is the item as it was given, or an empty text if there is no
    // conflict.
    QCOMPARE(FindPasteConflict(store, items, cut, QStringLiteral("DB\\虚拟磁盘(C)\\甲\\乙\\")), conflict ? item : QString());
}

void TstRepositoryStore::exportTwiceGivesZeroNames()
{
    const QString db = MakeDatabase(QStringLiteral("sqlite"), QStringLiteral("DB"));
    TRepositoryStore store;
    TRepository& repository = *store.Repository(db);
    const TRepositoryId c = repository.Model()->FindPath({DiskC});
    const TRepositoryId top = repository.NewFolder(c, QStringLiteral("甲"));
    const TRepositoryId inner = repository.NewFolder(top, QStringLiteral("乙"));
    repository.StoreDocument(top, QStringLiteral("a.txt"), "a", false);
    // Two endings and no content: the name shows where the number goes, and the empty document
    // must still become a file.
    repository.StoreDocument(inner, QStringLiteral("b.tar.gz"), QByteArray(), false);
    repository.StoreDocument(c, QStringLiteral("c.txt"), "c", false);
    const QString out = Databases->Folder().MakeFolder(QStringLiteral("out"));
    const QStringList items{QStringLiteral("DB\\虚拟磁盘(C)\\甲"), QStringLiteral("DB\\虚拟磁盘(C)\\c.txt")};
    ExportItems(store, items, out);
    // The second export finds all names taken. Files get a number starting at 0 before the first
    // dot, so b.tar.gz becomes b0.tar.gz, while the folders 甲 and 乙 are used again and not
    // numbered.
    ExportItems(store, items, out);
    QDir base(out);
    for (const char* name : {"甲/a.txt", "甲/a0.txt", "甲/乙/b.tar.gz", "甲/乙/b0.tar.gz", "c.txt", "c0.txt"}) {
        const QString relative = QString::fromUtf8(name);
        const QString file = base.filePath(relative);
        QVERIFY2(QFileInfo::exists(file), qPrintable(relative));
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(file).constData(), &st), 0);
        // Takes the owner's read and write bits out and expects nothing to be left. A file with
        // mode 0644 would leave 044 and fail, so exported documents are readable by their owner
        // alone.
        QCOMPARE(int(st.st_mode & 0777) & ~0600, 0);
    }
    QCOMPARE(QFileInfo(base.filePath(QStringLiteral("甲/乙/b0.tar.gz"))).size(), 0);
    // 甲, c.txt and c0.txt; a second folder for 甲 would make it 4.
    QCOMPARE(base.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot).size(), 3);
    // A name from the database that would climb out of the folder is refused.
    Exec(db, QStringLiteral("update QM__ORDER set A3='../evil' where A3='c.txt'"));
    QCOMPARE(MessageOf([&] { ExportItems(store, {QStringLiteral("DB\\虚拟磁盘(C)")}, out); }), QStringLiteral("名称 [../evil] 非法."));
    QVERIFY(!QFileInfo::exists(Databases->Folder().Path(QStringLiteral("evil"))));
    // Not even the folder for the disk was made, so the names are checked before the export begins
    // to write.
    QVERIFY(!QFileInfo::exists(base.filePath(QStringLiteral("虚拟磁盘(C)"))));
}

void TstRepositoryStore::importSkipsLinksAndHiddenFolders()
{
    const QString db = MakeDatabase(QStringLiteral("sqlite"), QStringLiteral("DB"));
    TRepositoryStore store;
    TRepository& repository = *store.Repository(db);
    const TRepositoryId c = repository.Model()->FindPath({DiskC});
    // A document takes the name first, so the imported folder of the same name has to become 资料1.
    repository.StoreDocument(c, QStringLiteral("资料"), "taken", false);
    // 资料/a.txt, .hidden.txt, sub/b.txt, .secret/c.txt, loop -> 资料, link.txt -> a.txt
    const QString root = Databases->Folder().MakeFolder(QStringLiteral("资料"));
    QDir dir(root);
    QVERIFY(dir.mkpath(QStringLiteral("sub")) && dir.mkpath(QStringLiteral(".secret")));
    for (const char* file : {"a.txt", ".hidden.txt", "sub/b.txt", ".secret/c.txt"}) {
        QFile f(dir.filePath(QString::fromUtf8(file)));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(file);
    }
    // This link leads back to the folder that contains it. An import that followed it would go
    // round without end.
    QVERIFY(QFile::link(root, dir.filePath(QStringLiteral("loop"))));
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("a.txt")), dir.filePath(QStringLiteral("link.txt"))));
    InsertItems(store, {root, dir.filePath(QStringLiteral("a.txt"))}, false, repository, c);
    const TRepositoryId imported = repository.Model()->ChildNamed(c, QStringLiteral("资料1"));
    QVERIFY(imported.IsValid());
    // Only sub came in as a folder; .secret and loop are passed over.
    QCOMPARE(repository.Model()->ChildrenOf(imported).size(), 1);
    // Hidden files are imported although hidden folders are not, and link.txt is missing because
    // links are left out.
    QCOMPARE(DocumentNames(repository, imported), (QStringList{".hidden.txt", "a.txt"}));
    QCOMPARE(DocumentNames(repository, repository.Model()->ChildNamed(imported, QStringLiteral("sub"))), QStringList{"b.txt"});
    QCOMPARE(DocumentNames(repository, c), (QStringList{"a.txt", "资料"}));
    // A link given itself is refused; a name a repository cannot hold stops the
    // import before anything is written.
    QCOMPARE(MessageOf([&] { InsertItems(store, {dir.filePath(QStringLiteral("link.txt"))}, false, repository, c); }),
             QStringLiteral("[%1] 不是可以导入的文件或目录.").arg(dir.filePath(QStringLiteral("link.txt"))));
    // A bar is allowed in a file name on disk but not in a repository name. The file sits in the
    // sub-folder, so the whole tree has to be looked through before the first document is stored.
    QFile odd(dir.filePath(QStringLiteral("sub/a|b.txt")));
    QVERIFY(odd.open(QIODevice::WriteOnly));
    odd.close();
    const int before = DocumentCount(db);
    QCOMPARE(MessageOf([&] { InsertItems(store, {root}, false, repository, c); }), QStringLiteral("名称 [a|b.txt] 非法."));
    QCOMPARE(DocumentCount(db), before);
}

void TstRepositoryStore::documentStoreFunctions()
{
    const QString db = MakeDatabase(QStringLiteral("sqlite"), QStringLiteral("DB"));
    AddDatabaseMapping(QStringLiteral("DB"), QStringLiteral("业务库"), QString(), QString());
    TRepositoryStore store;
    // The free functions used below work on the store registered here, so this has to come before
    // the first of them.
    SetDocumentStore(&store);
    // The display name serves as well as the alias.
    StoreDocumentStream(QByteArray("第一行\r\n第二行\rthird\n"), QStringLiteral("业务库\\虚拟磁盘(C)\\说明.TXT"), false);
    QStringList lines;
    LoadDocumentLines(lines, QStringLiteral("DB\\虚拟磁盘(c)\\说明.txt"));
    QCOMPARE(lines, (QStringList{"第一行", "第二行", "third"}));
    StoreDocumentStream(UnicodeToGbk(QStringLiteral("旧文档")), QStringLiteral("DB\\虚拟磁盘(C)\\旧.TXT"), false);
    // The document holds GBK bytes while the one before was UTF-8, and nothing marks the
    // difference, so the loader has to tell them apart by content. The list still holds three
    // lines from before and must be replaced, not extended.
    LoadDocumentLines(lines, QStringLiteral("DB\\虚拟磁盘(C)\\旧.TXT"));
    QCOMPARE(lines, QStringList{"旧文档"});
    QCOMPARE(DatabaseOfPath(QStringLiteral("业务库\\虚拟磁盘(C)")), QStringLiteral("DB"));

    const QString file = Databases->Folder().Path(QStringLiteral("local.bin"));
    QFile local(file);
    QVERIFY(local.open(QIODevice::WriteOnly));
    // A thousand zero bytes: contents have to be carried by length, since anything that treated
    // them as text would stop at the first byte.
    local.write(QByteArray(1000, '\0'));
    local.close();
    StoreLocalFile(file, QStringLiteral("DB\\虚拟磁盘(C)\\local.bin"));
    const QString copy = ExtractToTempFile(QStringLiteral("DB\\虚拟磁盘(C)\\LOCAL.BIN"));
    // The document's name, or with a number while an earlier copy is there.
    QVERIFY2(QRegularExpression(QStringLiteral("^LOCAL\\d*\\.BIN$")).match(QFileInfo(copy).fileName()).hasMatch(), qPrintable(copy));
    // Being on this list is what lets PurgeTempFiles find the copy later and delete it.
    QVERIFY(TempFileList().contains(copy));
    // Qt reports the rights of the owner and those of the current user separately, so both are
    // masked out. Anything left over would be access for the group, for others, or a right to
    // execute.
    QCOMPARE(QFileInfo(copy).permissions() & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
             QFile::Permissions());
    QFile extracted(copy);
    QVERIFY(extracted.open(QIODevice::ReadOnly));
    QCOMPARE(extracted.readAll(), QByteArray(1000, '\0'));
    // LoadDocumentStream adds to the buffer instead of replacing its content, so a caller who
    // wants only the document has to pass an empty one.
    QByteArray appended = "head";
    LoadDocumentStream(appended, QStringLiteral("DB\\虚拟磁盘(C)\\旧.TXT"));
    QCOMPARE(appended, QByteArray("head") + UnicodeToGbk(QStringLiteral("旧文档")));
    PurgeTempFiles();
    QVERIFY(!QFileInfo::exists(copy));
}

QTEST_GUILESS_MAIN(TstRepositoryStore)
#include "tst_repositorystore.moc"
