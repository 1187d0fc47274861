/*
 * Copies, deletes, exports and imports items in databases made for each test, then reads the
 * outcome back through the tree model, plain SQL and the local file system. Items are named by
 * paths of database, disk, folders and perhaps a document, or by local paths when InsertItems gets
 * false as its third argument. The databases hang on the Databases field, which init fills and
 * cleanup empties around each slot and data row. Where an operation has to be refused, MessageOf
 * returns the text of the error for comparison.
 */
#include "support/RepositoryTestKit.h"
#include "core/repository/store/DeleteItems.h"
#include "core/repository/store/ExportItems.h"
#include "core/repository/store/FolderTreeText.h"
#include "core/repository/store/InsertItems.h"
#include "core/repository/store/RepositoryClipboard.h"
#include "platform/base/Gbk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <sys/stat.h>

// Repository items on the real engines: copies within a database and to another,
// deletes of documents and subtrees, the checks before a paste, exports to and
// imports from local folders.
class TstRepositoryItems : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void copiesSubtreeToAnotherDatabase_data();
    void copiesSubtreeToAnotherDatabase();
    void copyIntoItsOwnFolderTakesTheNextName();
    void deleteTakesSubtreesAndTheirRows();
    void deleteChecksEveryPathFirst_data();
    void deleteChecksEveryPathFirst();
    void pasteConflicts_data();
    void pasteConflicts();
    void exportTwiceGivesZeroNames();
    void importSkipsLinksAndHiddenFolders();

private:
    // Owns what Open returns by reference, so the store, repository and disk identity bound in a
    // slot are good only until cleanup.
    std::unique_ptr<TRepositoryTestDatabases> Databases;
    QString MakeDatabase(const QString& engine, const QString& alias) { return Databases->Make(engine, alias); }
};

// Qt Test calls this before each slot and again before each data row, so a row does not see the
// folders or documents of another.
void TstRepositoryItems::init()
{
    Databases = std::make_unique<TRepositoryTestDatabases>();
}

// Runs after a failed check as well, because a failed QCOMPARE just returns from the slot.
void TstRepositoryItems::cleanup()
{
    Databases.reset();
}

// Source and target are different engines in both rows, so content read by one driver is written
// by another.
void TstRepositoryItems::copiesSubtreeToAnotherDatabase_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::newRow("sqlite to pg") << "sqlite" << "pg";
    QTest::newRow("local to sqlite") << "local" << "sqlite";
}

void TstRepositoryItems::copiesSubtreeToAnotherDatabase()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    const QString source = MakeDatabase(from, QStringLiteral("SRC"));
    const QString target = MakeDatabase(to, QStringLiteral("DST"));
    TOpenRepository open(source);
    // Names the three members of the local object: its store, the source repository and the
    // identity of disk C.
    auto& [store, src, c] = open;
    const TRepositoryId top = src.NewFolder(c, QStringLiteral("报表"));
    const TRepositoryId inner = src.NewFolder(top, QStringLiteral("月报"));
    // An empty folder has no document that could bring it along, so it shows that the copy follows
    // the tree and not just the document rows.
    src.NewFolder(inner, QStringLiteral("空"));
    src.SetFolderRights(top, QStringLiteral("G1|R"));
    src.StoreDocument(top, QStringLiteral("a.QRY"), "aaa", false);
    src.StoreDocument(inner, QStringLiteral("b.TXT"), QByteArray(70000, 'b'), false);
    // Sets both columns on the two source rows, so that the copied rows can be seen to carry them
    // over.
    Exec(source, QStringLiteral("update QM__ORDER set A5=5, A6=6"));

    // Both databases are opened by one store, which InsertItems needs to resolve the source path.
    TRepository& dst = *store.Repository(target);
    const TRepositoryId d = dst.Model()->FindPath({QStringLiteral("虚拟磁盘(D)")});
    // Takes the name 报表 on the target disk before the copy arrives.
    dst.NewFolder(d, QStringLiteral("报表"));
    InsertItems(store, {QStringLiteral("SRC\\虚拟磁盘(C)\\报表")}, true, dst, d);
    // The copy gets the next free name beside the folder that had it.
    const TRepositoryId copied = dst.Model()->ChildNamed(d, QStringLiteral("报表1"));
    QVERIFY(copied.IsValid());
    // The subtree is listed depth first, so its last entry is the innermost folder; its path shows
    // that all three levels arrived in order.
    QCOMPARE(dst.Model()->PathOf(dst.Model()->SubtreeOf(copied).last()), QStringLiteral("虚拟磁盘(D)\\报表1\\月报\\空"));
    // Rights do not travel with a copy: the source folder has "G1|R", the new one has none.
    QCOMPARE(dst.Model()->RightsOf(copied), QString());
    const TRepositoryId copiedInner = dst.Model()->ChildNamed(copied, QStringLiteral("月报"));
    QCOMPARE(dst.LoadDocument(copied, QStringLiteral("a.QRY"), QString()), QByteArray("aaa"));
    QCOMPARE(dst.LoadDocument(copiedInner, QStringLiteral("b.TXT"), QString()), QByteArray(70000, 'b'));
    QCOMPARE(Select(target, QStringLiteral("select A3,A4,A5,A6 from QM__ORDER order by A3")),
             (QStringList{"a.QRY|3|5|6", "b.TXT|70000|5|6"}));
    // Fresh identities, pairwise apart, none of the source's.
    QSet<QString> identities;
    for (const QString& id : Select(target, QStringLiteral("select A1,A2 from QM__ORDER")) + Select(source, QStringLiteral("select A1,A2 from QM__ORDER")))
        identities.insert(id);
    // Written in the "date|time" form that Select gives, so folders and documents can be compared
    // in one set.
    for (const TRepositoryId& id : dst.Model()->SubtreeOf(copied))
        identities.insert(QStringLiteral("%1|%2").arg(id.Date).arg(id.Time));
    // Two document rows in the target, two in the source and three copied folders make seven; an
    // identity used twice would make the set smaller.
    QCOMPARE(identities.size(), 4 + 3);
    QVERIFY(!dst.Model()->Contains(top));
    // The stored tree of the target holds the copy.
    QVERIFY(GbkToUnicode(StoredTree(target)).contains(QStringLiteral("4/空|")));
}

void TstRepositoryItems::copyIntoItsOwnFolderTakesTheNextName()
{
    auto& [store, repository, c] = Databases->Open(QStringLiteral("sqlite"));
    const QString db = repository.DatabaseName();
    repository.StoreDocument(c, QStringLiteral("日报.QRY"), "q", false);
    const TRepositoryId folder = repository.NewFolder(c, QStringLiteral("甲"));
    repository.StoreDocument(folder, QStringLiteral("x.txt"), "x", false);
    const QStringList items{QStringLiteral("DB\\虚拟磁盘(C)\\日报.QRY"), QStringLiteral("DB\\虚拟磁盘(C)\\甲")};
    InsertItems(store, items, true, repository, c);
    // The second round finds the names of the first taken: 日报.QRY goes to 日报1.QRY and then to
    // 日报2.QRY, and folder 甲 likewise to 甲1 and 甲2.
    InsertItems(store, items, true, repository, c);
    QCOMPARE(DocumentNames(repository, c), (QStringList{"日报.QRY", "日报1.QRY", "日报2.QRY"}));
    QStringList folders;
    for (const TRepositoryId& id : repository.Model()->ChildrenOf(c))
        folders << repository.Model()->NameOf(id);
    QCOMPARE(folders, (QStringList{"甲", "甲1", "甲2"}));
    QCOMPARE(DocumentNames(repository, repository.Model()->ChildNamed(c, QStringLiteral("甲2"))), QStringList{"x.txt"});
    // A source that is gone stops the copy, naming it.
    QCOMPARE(MessageOf([&] { InsertItems(store, {QStringLiteral("DB\\虚拟磁盘(C)\\无.txt")}, true, repository, c); }),
             QStringLiteral("[无.txt] 没有找到."));
}

void TstRepositoryItems::deleteTakesSubtreesAndTheirRows()
{
    auto& [store, repository, c] = Databases->Open(QStringLiteral("local"));
    const QString db = repository.DatabaseName();
    const TRepositoryId top = repository.NewFolder(c, QStringLiteral("甲"));
    for (const char* sub : {"一", "二", "三"}) {
        const TRepositoryId id = repository.NewFolder(top, QString::fromUtf8(sub));
        repository.StoreDocument(id, QStringLiteral("d.txt"), "d", false);
    }
    repository.StoreDocument(c, QStringLiteral("keep.txt"), "k", false);
    repository.StoreDocument(c, QStringLiteral("drop.txt"), "k", false);
    // Created after the documents are stored, so it counts the signals of the delete alone.
    QSignalSpy removed(&repository, &TRepository::DocumentsRemoved);
    // A folder and a document in one call. The document is named in another letter case than the
    // stored drop.txt and must still be found.
    DeleteItems(store, {QStringLiteral("DB\\虚拟磁盘(C)\\甲"), QStringLiteral("DB\\虚拟磁盘(C)\\DROP.TXT")});
    QCOMPARE(Select(db, QStringLiteral("select A3 from QM__ORDER")), QStringList{"keep.txt"});
    QVERIFY(!repository.Model()->Contains(top));
    // The tree had seven lines: three disks, 甲 and its three subfolders. The disks are left.
    QCOMPARE(ReadFolderTreeText(StoredTree(db)).size(), 3);
    // One signal for the whole call, although four documents in four folders went.
    QCOMPARE(removed.size(), 1);
    // Disks are refused with a message of their own, so a path that stops at a disk cannot empty
    // it.
    QCOMPARE(MessageOf([&] { DeleteItems(store, {QStringLiteral("DB\\虚拟磁盘(C)")}); }), QStringLiteral("虚拟磁盘 [虚拟磁盘(C)] 不能删除."));
}

void TstRepositoryItems::deleteChecksEveryPathFirst_data()
{
    QTest::addColumn<QString>("missing");
    QTest::newRow("a document the folder lacks") << "DB\\虚拟磁盘(C)\\无.txt";
    QTest::newRow("a folder that is not there") << "DB\\虚拟磁盘(C)\\无此目录";
    QTest::newRow("inside a missing folder") << "DB\\虚拟磁盘(C)\\无此目录\\a.txt";
    QTest::newRow("a database that is not there") << "无库\\虚拟磁盘(C)\\a.txt";
}

// A path that names nothing stops the delete before anything goes, wherever it
// stands among the paths.
void TstRepositoryItems::deleteChecksEveryPathFirst()
{
    QFETCH(QString, missing);
    auto& [store, repository, c] = Databases->Open(QStringLiteral("sqlite"));
    const QString db = repository.DatabaseName();
    const TRepositoryId folder = repository.NewFolder(c, QStringLiteral("甲"));
    repository.StoreDocument(folder, QStringLiteral("d.txt"), "d", false);
    repository.StoreDocument(c, QStringLiteral("a.txt"), "a", false);
    // Kept as bytes, so that even a rewrite of the tree with the same folders in other bytes would
    // show.
    const QByteArray tree = StoredTree(db);
    // The missing path stands once behind a valid item and once before it. A delete working item
    // by item would already have removed 甲 and its document in the first case when it met the
    // missing path.
    for (const QStringList& paths : {QStringList{QStringLiteral("DB\\虚拟磁盘(C)\\甲"), missing},
                                     QStringList{missing, QStringLiteral("DB\\虚拟磁盘(C)\\a.txt")}}) {
        QCOMPARE(MessageOf([&] { DeleteItems(store, paths); }), QStringLiteral("[%1] 没有找到.").arg(missing));
        QCOMPARE(DocumentCount(db), 2);
        QCOMPARE(StoredTree(db), tree);
    }
}

void TstRepositoryItems::pasteConflicts_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("cut");
    QTest::addColumn<bool>("conflict");
    // The target is DB\虚拟磁盘(C)\甲\乙.
    QTest::newRow("the target itself") << "DB\\虚拟磁盘(C)\\甲\\乙" << false << true;
    // Database and disk are written in small letters; the comparison has to ignore the case of
    // Latin letters.
    QTest::newRow("a folder above it") << "db\\虚拟磁盘(c)\\甲" << false << true;
    QTest::newRow("by display name") << "DB库\\虚拟磁盘(C)\\甲" << false << true;
    QTest::newRow("a copy into its own folder") << "DB\\虚拟磁盘(C)\\甲\\乙\\a.txt" << false << false;
    // A copy into the same folder can take a new name, but a cut would move the document to where
    // it already is.
    QTest::newRow("a cut into its own folder") << "DB\\虚拟磁盘(C)\\甲\\乙\\a.txt" << true << true;
    QTest::newRow("a sibling") << "DB\\虚拟磁盘(C)\\甲\\丙" << true << false;
    // DB2 begins with the name of the target's database, so the names have to be compared whole
    // and not as prefixes.
    QTest::newRow("another database") << "DB2\\虚拟磁盘(C)\\甲" << false << false;
}

void TstRepositoryItems::pasteConflicts()
{
    QFETCH(QString, item);
    QFETCH(bool, cut);
    QFETCH(bool, conflict);
    // The folders in the paths are not created. The answer therefore rests on the path texts and
    // the database mapping.
    MakeDatabase(QStringLiteral("sqlite"), QStringLiteral("DB"));
    AddDatabaseMapping(QStringLiteral("DB"), QStringLiteral("DB库"), QString(), QString());
    TRepositoryStore store;
    // The first item is free of conflict, so the search has to go on to the second one.
    const QStringList items{QStringLiteral("DB\\虚拟磁盘(D)\\x"), item};
    // The target ends in a backslash, which must not hide a match. The conflicting item comes back
    // as it was written, and an empty string means that there is none.
    QCOMPARE(FindPasteConflict(store, items, cut, QStringLiteral("DB\\虚拟磁盘(C)\\甲\\乙\\")), conflict ? item : QString());
}

void TstRepositoryItems::exportTwiceGivesZeroNames()
{
    auto& [store, repository, c] = Databases->Open(QStringLiteral("sqlite"));
    const QString db = repository.DatabaseName();
    const TRepositoryId top = repository.NewFolder(c, QStringLiteral("甲"));
    const TRepositoryId inner = repository.NewFolder(top, QStringLiteral("乙"));
    repository.StoreDocument(top, QStringLiteral("a.txt"), "a", false);
    // Holds no bytes and has two dots in its name: it must still be written as a file, and its
    // number has to go before the first dot.
    repository.StoreDocument(inner, QStringLiteral("b.tar.gz"), QByteArray(), false);
    repository.StoreDocument(c, QStringLiteral("c.txt"), "c", false);
    const QString out = Databases->Folder().MakeFolder(QStringLiteral("out"));
    const QStringList items{QStringLiteral("DB\\虚拟磁盘(C)\\甲"), QStringLiteral("DB\\虚拟磁盘(C)\\c.txt")};
    ExportItems(store, items, out);
    // The second export may not overwrite the first, so a.txt becomes a0.txt: the numbers of
    // exported files begin at 0. Folder 甲 is there already and is used again.
    ExportItems(store, items, out);
    QDir base(out);
    for (const char* name : {"甲/a.txt", "甲/a0.txt", "甲/乙/b.tar.gz", "甲/乙/b0.tar.gz", "c.txt", "c0.txt"}) {
        const QString relative = QString::fromUtf8(name);
        const QString file = base.filePath(relative);
        QVERIFY2(QFileInfo::exists(file), qPrintable(relative));
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(file).constData(), &st), 0);
        // With the owner's read and write bits masked out nothing may remain: 0600 gives 0, while
        // 0644 would leave 044.
        QCOMPARE(int(st.st_mode & 0777) & ~0600, 0);
    }
    QCOMPARE(QFileInfo(base.filePath(QStringLiteral("甲/乙/b0.tar.gz"))).size(), 0);
    // 甲, c.txt and c0.txt; a folder numbered on the second export would make four.
    QCOMPARE(base.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot).size(), 3);
    // A name from the database that would climb out of the folder is refused.
    Exec(db, QStringLiteral("update QM__ORDER set A3='../evil' where A3='c.txt'"));
    QCOMPARE(MessageOf([&] { ExportItems(store, {QStringLiteral("DB\\虚拟磁盘(C)")}, out); }), QStringLiteral("名称 [../evil] 非法."));
    // "../evil" seen from the out folder would land here, one level up.
    QVERIFY(!QFileInfo::exists(Databases->Folder().Path(QStringLiteral("evil"))));
    // The name is refused before the folder of the disk is made, so no part of an export is left
    // behind.
    QVERIFY(!QFileInfo::exists(base.filePath(QStringLiteral("虚拟磁盘(C)"))));
}

void TstRepositoryItems::importSkipsLinksAndHiddenFolders()
{
    auto& [store, repository, c] = Databases->Open(QStringLiteral("sqlite"));
    const QString db = repository.DatabaseName();
    // A document takes the name first. Folders and documents share one set of names, so the
    // imported folder has to become 资料1.
    repository.StoreDocument(c, QStringLiteral("资料"), "taken", false);
    // 资料/a.txt, .hidden.txt, sub/b.txt, .secret/c.txt, loop -> 资料, link.txt -> a.txt
    const QString root = Databases->Folder().MakeFolder(QStringLiteral("资料"));
    QDir dir(root);
    QVERIFY(dir.mkpath(QStringLiteral("sub")) && dir.mkpath(QStringLiteral(".secret")));
    // Each file gets its own name as content. It is closed at the end of the round, which also
    // writes out what was buffered.
    for (const char* file : {"a.txt", ".hidden.txt", "sub/b.txt", ".secret/c.txt"}) {
        QFile f(dir.filePath(QString::fromUtf8(file)));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(file);
    }
    // Points back to the folder that holds it; an import that followed links would go round
    // without end.
    QVERIFY(QFile::link(root, dir.filePath(QStringLiteral("loop"))));
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("a.txt")), dir.filePath(QStringLiteral("link.txt"))));
    InsertItems(store, {root, dir.filePath(QStringLiteral("a.txt"))}, false, repository, c);
    const TRepositoryId imported = repository.Model()->ChildNamed(c, QStringLiteral("资料1"));
    QVERIFY(imported.IsValid());
    // sub alone: .secret is left out as a hidden folder and loop as a link.
    QCOMPARE(repository.Model()->ChildrenOf(imported).size(), 1);
    // A hidden file is taken, unlike a hidden folder, while link.txt is left out.
    QCOMPARE(DocumentNames(repository, imported), (QStringList{".hidden.txt", "a.txt"}));
    QCOMPARE(DocumentNames(repository, repository.Model()->ChildNamed(imported, QStringLiteral("sub"))), QStringList{"b.txt"});
    QCOMPARE(DocumentNames(repository, c), (QStringList{"a.txt", "资料"}));
    // A link given itself is refused; a name a repository cannot hold stops the
    // import before anything is written.
    QCOMPARE(MessageOf([&] { InsertItems(store, {dir.filePath(QStringLiteral("link.txt"))}, false, repository, c); }),
             QStringLiteral("[%1] 不是可以导入的文件或目录.").arg(dir.filePath(QStringLiteral("link.txt"))));
    // The local file system accepts a bar in a name, the repository does not. The file lies one
    // level down, so the names of the whole subtree have to be checked before the first write.
    QFile odd(dir.filePath(QStringLiteral("sub/a|b.txt")));
    QVERIFY(odd.open(QIODevice::WriteOnly));
    odd.close();
    const int before = DocumentCount(db);
    QCOMPARE(MessageOf([&] { InsertItems(store, {root}, false, repository, c); }), QStringLiteral("名称 [a|b.txt] 非法."));
    QCOMPARE(DocumentCount(db), before);
}


QTEST_GUILESS_MAIN(TstRepositoryItems)
#include "tst_repositoryitems.moc"
