#include "support/RepositoryTestKit.h"
#include "core/repository/store/DeleteItems.h"
#include "core/repository/store/FolderTreeText.h"
#include "core/repository/store/RepositoryStore.h"

#include "core/repository/store/InsertItems.h"

#include <QAbstractItemModelTester>
#include <QDateTime>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

// Several programs on one repository, on every engine: another user's change
// between this one's read and save, another user's changes reaching the model, two
// and four programs making, renaming and deleting folders and storing documents at
// once, and programs killed in the middle of their stores, copies and deletes.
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
    void fourUsersForFiveSeconds_data();
    void fourUsersForFiveSeconds();
    void sameNameAtTheSameMoment_data();
    void sameNameAtTheSameMoment();
    void stepOnDocumentWhoseIdentityWasTakenAgain_data();
    void stepOnDocumentWhoseIdentityWasTakenAgain();
    void killedProgramLeavesTreeAndRowsIntact_data();
    void killedProgramLeavesTreeAndRowsIntact();
    void killedLargeStoreLeavesOldDocument_data();
    void killedLargeStoreLeavesOldDocument();
    void killedCopyOrDeleteLeavesNoUnreachableRow_data();
    void killedCopyOrDeleteLeavesNoUnreachableRow();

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

// Starts one worker per tag at once, with the arguments and the tag put after the
// database's; every line they said goes to `said`. A worker that fails fails the test.
void RunUsers(QObject* owner, const QStringList& tags, const QStringList& arguments, QStringList* said)
{
    QList<QProcess*> users;
    for (const QString& tag : tags) {
        auto* user = new QProcess(owner);
        user->start(Worker(), arguments.mid(0, 2) + QStringList{tag} + arguments.mid(2));
        users << user;
    }
    for (QProcess* user : users) {
        const QString out = user->waitForFinished(120000) ? QString::fromUtf8(user->readAllStandardOutput()) : QString();
        QVERIFY2(user->exitStatus() == QProcess::NormalExit && user->exitCode() == 0,
                 qPrintable(out + QString::fromUtf8(user->readAllStandardError())));
        *said += out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        delete user;
    }
}

// Checks that every folder and document the users said they made is there, as
// they left it: folders renamed or deleted, their documents, the shared documents
// and the free names (each once), and one row for the name all of them overwrote.
void CheckUsersWork(const QString& db, const TRepositoryId& shared, const QStringList& said)
{
    TRepositoryStore check;
    TRepository& after = *check.Repository(db);
    QStringList folders, expected;
    for (const TRepositoryId& id : after.Model()->ChildrenOf(shared))
        folders << after.Model()->NameOf(id);
    const QStringList documents = DocumentNames(after, shared);
    for (const QString& line : said) {
        const QString what = line.section(QLatin1Char(' '), 0, 0), name = line.section(QLatin1Char(' '), 1);
        if (what == QLatin1String("folder"))
            expected << name;
        else if (what == QLatin1String("renamed"))
            expected.replace(expected.indexOf(name), name + QStringLiteral("r"));
        else if (what == QLatin1String("deleted"))
            expected.removeAll(name);
        else if (what == QLatin1String("new"))
            QVERIFY2(documents.count(name) == 1, qPrintable(name + QStringLiteral(": ") + documents.join(QLatin1Char(','))));
        else if (what == QLatin1String("doc") && !name.contains(QLatin1Char('\\')))
            QVERIFY2(documents.contains(name), qPrintable(name));
    }
    folders.sort();
    expected.sort();
    QCOMPARE(folders, expected);
    for (const QString& folder : std::as_const(expected)) {
        const TRepositoryId id = after.Model()->ChildNamed(shared, folder);
        const bool renamed = folder.endsWith(QLatin1Char('r'));
        // A round refused between the folder and its document leaves it empty.
        if (said.contains(QStringLiteral("doc ") + folder.chopped(renamed ? 1 : 0) + QStringLiteral("\\doc.txt")))
            QCOMPARE(after.LoadDocument(id, QStringLiteral("doc.txt"), folder), folder.chopped(renamed ? 1 : 0).toUtf8());
    }
    QCOMPARE(documents.count(QStringLiteral("common.txt")), 1);
    QCOMPARE(QSet<QString>(documents.begin(), documents.end()).size(), documents.size());
}

// Rows whose folder (A7, A8) no disk or folder of the stored tree is: listed nowhere.
int UnreachableRows(const QString& db)
{
    QSet<QString> reachable;
    for (const TFolderLine& line : ReadFolderTreeText(StoredTree(db)))
        reachable.insert(QStringLiteral("%1|%2").arg(line.Id.Date).arg(line.Id.Time));
    int unreachable = 0;
    for (const QString& holder : Select(db, QStringLiteral("select A7,A8 from QM__ORDER")))
        unreachable += reachable.contains(holder) ? 0 : 1;
    return unreachable;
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
    QStringList said;
    RunUsers(this, {QStringLiteral("A"), QStringLiteral("B")}, {QStringLiteral("users"), db, QString::number(rounds), sharedPath}, &said);
    if (QTest::currentTestFailed())
        return;
    // Everything both acknowledged is there, as they left it.
    CheckUsersWork(db, shared, said);
    QCOMPARE(said.filter(QStringLiteral("new ")).size(), 2 * rounds);
}

void TstRepositoryUsers::fourUsersForFiveSeconds_data()
{
    AddEngines();
}

// Four programs store, overwrite, rename and delete in one folder for five seconds:
// no step is refused with the database's own words (two of them choosing the same
// identity at once included), and all they were told is there.
void TstRepositoryUsers::fourUsersForFiveSeconds()
{
    QFETCH(QString, engine);
    auto& [store, repository, c] = Databases->Open(engine);
    const QString db = repository.DatabaseName();
    const TRepositoryId shared = repository.NewFolder(c, QStringLiteral("共享"));
    const QString sharedPath = QStringLiteral("DB\\虚拟磁盘(C)\\共享");
    CloseAllDatabases();
    QStringList lines;
    RunUsers(this, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")},
             {QStringLiteral("busy"), db, QStringLiteral("5"), sharedPath}, &lines);
    if (QTest::currentTestFailed())
        return;
    QStringList said, refused;
    for (const QString& line : std::as_const(lines))
        (line.startsWith(QLatin1String("refused ")) ? refused : said) << line;
    for (const QString& line : std::as_const(refused))
        QVERIFY2(!line.contains(QStringLiteral("SQL")) && !line.contains(QStringLiteral("返回信息")), qPrintable(line));
    QVERIFY2(said.filter(QStringLiteral("new ")).size() > 8, qPrintable(said.join(QLatin1Char('\n'))));
    CheckUsersWork(db, shared, said);
}

void TstRepositoryUsers::sameNameAtTheSameMoment_data()
{
    QTest::addColumn<QString>("engine");
    QTest::newRow("pg") << "pg";
    QTest::newRow("sqlite") << "sqlite";
}

// Four programs store the same names at the same moments into one folder, so that
// two or more of them add a name at once and a third writes over it meanwhile: each
// name is listed once. PostgreSQL's writes do not wait for each other; on a SQLite
// file a writer waits for the file's lock between reading the clock and adding its
// row, and so can add it under an identity another writer's store has just freed.
void TstRepositoryUsers::sameNameAtTheSameMoment()
{
    QFETCH(QString, engine);
    auto& [store, repository, c] = Databases->Open(engine);
    const QString db = repository.DatabaseName();
    const TRepositoryId shared = repository.NewFolder(c, QStringLiteral("共享"));
    CloseAllDatabases();
    constexpr int Names = 40;
    const qint64 start = QDateTime::currentMSecsSinceEpoch() + 3000;
    QStringList said;
    RunUsers(this, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")},
             {QStringLiteral("race"), QStringLiteral("DB\\虚拟磁盘(C)\\共享"), QString::number(start), QString::number(Names),
              QStringLiteral("60")},
             &said);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(said.count(QStringLiteral("raced")), 4);
    TRepositoryStore check;
    const QStringList documents = DocumentNames(*check.Repository(db), shared);
    QCOMPARE(QSet<QString>(documents.begin(), documents.end()).size(), documents.size());
    QCOMPARE(documents.size(), Names);
}

void TstRepositoryUsers::stepOnDocumentWhoseIdentityWasTakenAgain_data()
{
    QTest::addColumn<QString>("step");
    QTest::newRow("store over") << "store";
    QTest::newRow("rename") << "rename";
    QTest::newRow("delete") << "delete";
}

// Between this program's look-up of a document and its step on it, another program
// stores the document anew (a later identity) and, its clock reading taken before a
// pause, writes a document of its own under the identity this one had. The other
// program holds the file's write lock meanwhile, so the step waits for it with the
// identity it looked up: the step never reaches the other program's document.
void TstRepositoryUsers::stepOnDocumentWhoseIdentityWasTakenAgain()
{
    QFETCH(QString, step);
    const QString db = MakeDatabase(QStringLiteral("sqlite"), QStringLiteral("DB"));
    TRepositoryStore store;
    TRepository& repository = *store.Repository(db);
    const TRepositoryId c = repository.Model()->FindPath({DiskC});
    repository.StoreDocument(c, QStringLiteral("common.txt"), "first", false);
    QProcess other;
    other.start(Worker(), {QStringLiteral("retake"), Databases->Folder().Path(QStringLiteral("DB.sqlite")),
                           QStringLiteral("common.txt"), QStringLiteral("800")});
    QVERIFY(other.waitForReadyRead(60000));
    QCOMPARE(other.readLine().trimmed(), QByteArray("ready"));
    const QString said = MessageOf([&] {
        if (step == u"store")
            repository.StoreDocument(c, QStringLiteral("common.txt"), "mine", false);
        else if (step == u"rename")
            repository.RenameDocument(c, QStringLiteral("common.txt"), QStringLiteral("renamed.txt"));
        else
            repository.DeleteDocument(c, QStringLiteral("common.txt"));
    });
    QVERIFY(other.waitForFinished(60000));
    QVERIFY2(other.exitCode() == 0, other.readAllStandardOutput().constData());
    QCOMPARE(DocumentNames(repository, c), QStringList({QStringLiteral("common.txt"), QStringLiteral("other.txt")}));
    QCOMPARE(repository.LoadDocument(c, QStringLiteral("other.txt"), QStringLiteral("other.txt")), QByteArray("theirs"));
    const QByteArray common = repository.LoadDocument(c, QStringLiteral("common.txt"), QStringLiteral("common.txt"));
    if (step == u"store") {
        // The store looks again and is acknowledged only once written over the newer one.
        QCOMPARE(said, QStringLiteral("<no error>"));
        QCOMPARE(common, QByteArray("mine"));
    } else {
        // As when the other program had only stored the document anew: the document
        // this user saw is gone, and the newer one stays as its writer left it.
        QCOMPARE(said, step == u"rename" ? QStringLiteral("[common.txt] 已经被另一用户删除或改名.") : QStringLiteral("<no error>"));
        QCOMPARE(common, QByteArray("again"));
    }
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

void TstRepositoryUsers::killedLargeStoreLeavesOldDocument_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<bool>("over");
    for (const char* engine : {"sqlite", "local", "pg", "odbc-pg"}) {
        QTest::addRow("over a document, %s", engine) << QString::fromLatin1(engine) << true;
        QTest::addRow("new document, %s", engine) << QString::fromLatin1(engine) << false;
    }
}

// A program that dies while a large document goes into its row piece by piece
// leaves the document as it was (or none), and nothing half written; the same
// store run to its end writes the whole document.
void TstRepositoryUsers::killedLargeStoreLeavesOldDocument()
{
    QFETCH(QString, engine);
    QFETCH(bool, over);
    const QString db = MakeDatabase(engine, QStringLiteral("DB"));
    TRepositoryId c;
    {
        TRepositoryStore store;
        TRepository& repository = *store.Repository(db);
        c = repository.Model()->FindPath({DiskC});
        if (over)
            repository.StoreDocument(c, QStringLiteral("大.bin"), QByteArray("old"), false);
    }
    CloseAllDatabases();
    const QString path = QStringLiteral("DB\\虚拟磁盘(C)\\大.bin");
    const auto store = [&](bool kill) {
        QProcess worker;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (kill)
            env.insert(QStringLiteral("QM_FAULT_STEP"), QStringLiteral("bytes-piece-written"));
        worker.setProcessEnvironment(env);
        worker.start(Worker(), {QStringLiteral("large"), path, QStringLiteral("6")});
        worker.waitForFinished(60000);
        return worker.exitStatus() == QProcess::CrashExit ? QStringLiteral("killed")
                                                          : QString::fromUtf8(worker.readAllStandardOutput()).trimmed();
    };
    QCOMPARE(store(true), QStringLiteral("killed"));
    {
        TRepositoryStore check;
        TRepository& after = *check.Repository(db);
        if (over)
            QCOMPARE(after.LoadDocument(c, QStringLiteral("大.bin"), path), QByteArray("old"));
        QCOMPARE(DocumentCount(db), over ? 1 : 0);
    }
    if (engine.endsWith(u"pg"))
        QCOMPARE(Select(db, QStringLiteral("select count(*) from pg_largeobject_metadata")), QStringList{"0"});
    CloseAllDatabases();

    QCOMPARE(store(false), QStringLiteral("stored"));
    TRepositoryStore check;
    TRepository& after = *check.Repository(db);
    const QByteArray stored = after.LoadDocument(c, QStringLiteral("大.bin"), path);
    QCOMPARE(stored.size(), 6 * 1024 * 1024);
    for (qsizetype i = 0; i < stored.size(); i += 999983)
        QCOMPARE(stored[i], char('0' + i % 10));
    QCOMPARE(stored.back(), char('0' + (stored.size() - 1) % 10));
    QCOMPARE(DocumentCount(db), 1);
    QCOMPARE(Select(db, QStringLiteral("select count(*) from QM__ORDER where A4 <> length(A9)")), QStringList{"0"});
    if (engine.endsWith(u"pg"))
        QCOMPARE(Select(db, QStringLiteral("select count(*) from pg_largeobject_metadata")), QStringList{"0"});
}

void TstRepositoryUsers::killedCopyOrDeleteLeavesNoUnreachableRow_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<bool>("copy");
    for (const char* engine : {"sqlite", "local", "pg"}) {
        QTest::addRow("copy to another database, %s", engine) << QString::fromLatin1(engine) << true;
        QTest::addRow("folder delete, %s", engine) << QString::fromLatin1(engine) << false;
    }
}

// A program killed at a random moment of a copy of a subtree into another database,
// or of a folder delete: once the database's repository is opened again, no document
// row is left that no folder reaches, and a copied folder is listed only whole.
// QM_KILL_RUNS sets the number of runs (outside the suite: 200).
void TstRepositoryUsers::killedCopyOrDeleteLeavesNoUnreachableRow()
{
    QFETCH(QString, engine);
    QFETCH(bool, copy);
    const int runs = qEnvironmentVariableIsSet("QM_KILL_RUNS") ? qEnvironmentVariableIntValue("QM_KILL_RUNS") : 8;
    const QString source = MakeDatabase(engine, QStringLiteral("SRC"));
    const QString target = copy ? MakeDatabase(engine, QStringLiteral("DST")) : source;
    constexpr int Documents = 6;
    {
        TRepositoryStore store;
        TRepository& repository = *store.Repository(source);
        const TRepositoryId top = repository.NewFolder(repository.Model()->FindPath({DiskC}), QStringLiteral("源"));
        for (const char* sub : {"一", "二", "三"}) {
            const TRepositoryId folder = repository.NewFolder(top, QString::fromUtf8(sub));
            for (int i = 0; i < Documents; ++i)
                repository.StoreDocument(folder, QStringLiteral("d%1.bin").arg(i), QByteArray(32 * 1024, char('a' + i)), false);
        }
        store.Repository(target);
    }
    CloseAllDatabases();
    const QString sourcePath = QStringLiteral("SRC\\虚拟磁盘(C)\\源");
    const QString targetDisk = target + QStringLiteral("\\虚拟磁盘(C)");
    // Each run works on a folder of its own: a copy of the source, or a folder made to
    // be deleted.
    const auto run = [&](int killAfterMs) {
        QString path = sourcePath;
        if (!copy) {
            TRepositoryStore store;
            TRepository& repository = *store.Repository(source);
            InsertItems(store, {sourcePath}, true, repository, repository.Model()->FindPath({DiskC}));
            const QList<TRepositoryId> children = repository.Model()->ChildrenOf(repository.Model()->FindPath({DiskC}));
            path = TRepositoryStore::PathOf(repository, children.last());
            CloseAllDatabases();
        }
        QProcess worker;
        worker.start(Worker(), copy ? QStringList{QStringLiteral("copy"), path, targetDisk} : QStringList{QStringLiteral("delete"), path});
        while (!worker.canReadLine() && worker.waitForReadyRead(60000)) {
        }
        QElapsedTimer took;
        took.start();
        if (killAfterMs >= 0) {
            QTest::qSleep(killAfterMs);
            worker.kill();
        }
        worker.waitForFinished(60000);
        return took.elapsed();
    };
    // One whole run tells how long the work takes; the kills fall within that time.
    const qint64 whole = run(-1);
    QRandomGenerator random(20240601);
    for (int i = 0; i < runs; ++i) {
        run(int(random.bounded(qint64(whole) + 1)));
        // The server lets go of a killed program's session (and its lock) once it
        // notices; until then an opening leaves the rows for the next one. A lock
        // file is let go of with the process.
        int unreachable = -1;
        for (int wait = 0; unreachable != 0 && wait < (engine == u"pg" ? 50 : 1); ++wait) {
            if (wait > 0)
                QTest::qWait(100);
            TRepositoryStore reopen;
            reopen.Repository(target);
            unreachable = UnreachableRows(target);
            CloseAllDatabases();
        }
        QCOMPARE(unreachable, 0);
        TRepositoryStore check;
        TRepository& opened = *check.Repository(target);
        // A copied folder is there only with all its documents.
        for (const TRepositoryId& folder : opened.Model()->SubtreeOf(opened.Model()->FindPath({DiskC}))) {
            if (opened.Model()->LevelOf(folder) == 3)
                QCOMPARE(opened.Rows().Count(folder), Documents);
        }
        CloseAllDatabases();
    }
}

QTEST_GUILESS_MAIN(TstRepositoryUsers)
#include "tst_repositoryusers.moc"
