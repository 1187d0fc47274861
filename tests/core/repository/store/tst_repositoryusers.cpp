#include "support/RepositoryTestKit.h"
#include "core/repository/store/DeleteItems.h"
#include "core/repository/store/FolderTreeText.h"
#include "core/repository/store/RepositoryStore.h"

#include <QAbstractItemModelTester>
#include <QProcess>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

// Several programs on one repository, on every engine: another user's change
// between this one's read and save, another user's changes reaching the model, two
// programs making, renaming and deleting folders and storing documents at once, and a
// program killed in the middle of its stores.
class TstRepositoryUsers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void anotherWriterBetweenReadAndSave_data();
    void anotherWriterBetweenReadAndSave();
    void otherUsersReachTheModel();
    void twoUsersAtOnce_data();
    void twoUsersAtOnce();
    void killedProgramLeavesTreeAndRowsIntact_data();
    void killedProgramLeavesTreeAndRowsIntact();

private:
    std::unique_ptr<TRepositoryTestDatabases> Databases;
    QString MakeDatabase(const QString& engine, const QString& alias) { return Databases->Make(engine, alias); }
};

namespace {

// The other program (RepositoryWorker.cpp).
QString Worker()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/repository_worker");
}

} // namespace

void TstRepositoryUsers::init()
{
    Databases = std::make_unique<TRepositoryTestDatabases>();
}

void TstRepositoryUsers::cleanup()
{
    Databases.reset();
}

void TstRepositoryUsers::anotherWriterBetweenReadAndSave_data()
{
    AddEngines();
}

void TstRepositoryUsers::anotherWriterBetweenReadAndSave()
{
    QFETCH(QString, engine);
    const QString db = MakeDatabase(engine, QStringLiteral("DB"));
    TRepositoryStore mine, theirs;
    TRepository& repository = *mine.Repository(db);
    TRepository& other = *theirs.Repository(db);
    const TRepositoryId c = repository.Model()->FindPath({DiskC});
    // The other user's folder is stored after this change read the tree and before
    // it saves: the save must not win over it.
    int runs = 0;
    repository.ChangeFolderTree([&](TFolderTreeEdit& edit) {
        if (++runs == 1)
            other.NewFolder(c, QStringLiteral("他的"));
        edit.Add(c, QStringLiteral("我的"), edit.FreeId());
    }, c);
    QCOMPARE(runs, 2);
    QStringList names;
    for (const TFolderLine& line : ReadFolderTreeText(StoredTree(db)))
        names << line.Name;
    QVERIFY(names.contains(QStringLiteral("他的")));
    QVERIFY(names.contains(QStringLiteral("我的")));
    QCOMPARE(repository.Model()->ChildrenOf(c).size(), 2);
}

void TstRepositoryUsers::otherUsersReachTheModel()
{
    const QString db = MakeDatabase(QStringLiteral("sqlite"), QStringLiteral("DB"));
    TRepositoryStore mine, theirs;
    TRepository& repository = *mine.Repository(db);
    TRepository& other = *theirs.Repository(db);
    TRepositoryTreeModel& model = *repository.Model();
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    const TRepositoryId c = model.FindPath({DiskC});
    const TRepositoryId gone = repository.NewFolder(c, QStringLiteral("将删除"));
    other.Reload();
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    const TRepositoryId theirsNew = other.NewFolder(c, QStringLiteral("新的"));
    DeleteItems(theirs, {QStringLiteral("DB\\虚拟磁盘(C)\\将删除")});
    // The next store in the deleted folder merges first and stops, naming it.
    QCOMPARE(MessageOf([&] { repository.StoreDocument(gone, QStringLiteral("a.txt"), "a", false); }),
             QStringLiteral("[将删除] 已经被另一用户删除或改名."));
    QCOMPARE(DocumentCount(db), 0);
    QCOMPARE(inserted.size(), 1);
    QCOMPARE(removed.size(), 1);
    QCOMPARE(model.NameOf(theirsNew), QStringLiteral("新的"));
    QVERIFY(!model.Contains(gone));
}

void TstRepositoryUsers::twoUsersAtOnce_data()
{
    AddEngines();
}

void TstRepositoryUsers::twoUsersAtOnce()
{
    QFETCH(QString, engine);
    auto& [store, repository, c] = Databases->Open(engine);
    const QString db = repository.DatabaseName();
    const TRepositoryId shared = repository.NewFolder(c, QStringLiteral("共享"));
    const QString sharedPath = QStringLiteral("DB\\虚拟磁盘(C)\\共享");
    CloseAllDatabases();
    const int rounds = 9;
    QList<QProcess*> users;
    for (const QString& tag : {QStringLiteral("A"), QStringLiteral("B")}) {
        auto* user = new QProcess(this);
        user->start(Worker(), {QStringLiteral("users"), db, tag, QString::number(rounds), sharedPath});
        users << user;
    }
    QStringList said;
    for (QProcess* user : users) {
        QVERIFY(user->waitForFinished(120000));
        const QString out = QString::fromUtf8(user->readAllStandardOutput());
        QVERIFY2(user->exitCode() == 0, qPrintable(out + QString::fromUtf8(user->readAllStandardError())));
        said += out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        delete user;
    }
    // Everything both acknowledged is there, as they left it.
    TRepositoryStore check;
    TRepository& after = *check.Repository(db);
    QStringList folders, expected;
    for (const TRepositoryId& id : after.Model()->ChildrenOf(shared))
        folders << after.Model()->NameOf(id);
    QStringList documents = DocumentNames(after, shared);
    QStringList newNames;
    for (const QString& line : std::as_const(said)) {
        const QString what = line.section(QLatin1Char(' '), 0, 0), name = line.section(QLatin1Char(' '), 1);
        if (what == QLatin1String("folder"))
            expected << name;
        else if (what == QLatin1String("renamed"))
            expected.replace(expected.indexOf(name), name + QStringLiteral("r"));
        else if (what == QLatin1String("deleted"))
            expected.removeAll(name);
        else if (what == QLatin1String("new"))
            newNames << name;
        else if (what == QLatin1String("doc") && !name.contains(QLatin1Char('\\')))
            QVERIFY2(documents.contains(name), qPrintable(name));
    }
    folders.sort();
    expected.sort();
    QCOMPARE(folders, expected);
    for (const QString& folder : std::as_const(expected)) {
        const TRepositoryId id = after.Model()->ChildNamed(shared, folder);
        QCOMPARE(after.LoadDocument(id, QStringLiteral("doc.txt"), folder), folder.chopped(folder.endsWith(QLatin1Char('r')) ? 1 : 0).toUtf8());
    }
    // One row for the name both overwrote, and no name twice.
    QCOMPARE(documents.count(QStringLiteral("common.txt")), 1);
    QCOMPARE(newNames.size(), 2 * rounds);
    for (const QString& name : std::as_const(newNames))
        QVERIFY2(documents.count(name) == 1, qPrintable(name + ": " + documents.join(",") + " // " + said.join(",")));
    QCOMPARE(QSet<QString>(documents.begin(), documents.end()).size(), documents.size());
}

void TstRepositoryUsers::killedProgramLeavesTreeAndRowsIntact_data()
{
    AddEngines();
}

void TstRepositoryUsers::killedProgramLeavesTreeAndRowsIntact()
{
    QFETCH(QString, engine);
    const QString db = MakeDatabase(engine, QStringLiteral("DB"));
    {
        TRepositoryStore store;
        store.Repository(db);
    }
    CloseAllDatabases();
    QProcess worker;
    worker.start(Worker(), {QStringLiteral("stores"), QStringLiteral("DB\\虚拟磁盘(C)")});
    QStringList said;
    while (said.size() < 25) {
        QVERIFY2(worker.waitForReadyRead(60000), qPrintable(QString::fromUtf8(worker.readAllStandardError())));
        while (worker.canReadLine())
            said << QString::fromUtf8(worker.readLine()).trimmed();
    }
    worker.kill();
    QVERIFY(worker.waitForFinished(20000));
    said += QString::fromUtf8(worker.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY2(!said.join(QLatin1Char('\n')).contains(QStringLiteral("error")), qPrintable(said.join(QLatin1Char('\n'))));

    TRepositoryStore check;
    TRepository& after = *check.Repository(db);
    const TRepositoryId c = after.Model()->FindPath({DiskC});
    for (const QString& line : std::as_const(said)) {
        const QString name = line.section(QLatin1Char(' '), 1);
        if (line.startsWith(QLatin1String("folder")))
            QVERIFY2(after.Model()->ChildNamed(c, name).IsValid(), qPrintable(name));
        else if (line.startsWith(QLatin1String("doc")))
            QCOMPARE(after.LoadDocument(c, name, name).size(), 256 * 1024);
    }
    // Every row is whole: its size is that of its content.
    QCOMPARE(Select(db, QStringLiteral("select count(*) from QM__ORDER where A4 <> length(A9)")), QStringList{"0"});
}


QTEST_GUILESS_MAIN(TstRepositoryUsers)
#include "tst_repositoryusers.moc"
