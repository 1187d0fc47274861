// A second program on the same repository, for the tests: another user working at
// the same time, or a program killed in the middle of its work. It reports every
// finished step on its own line, so the test knows what was acknowledged.
//
//   repository_worker users <alias> <tag> <rounds> <shared folder path>
//   repository_worker busy <alias> <tag> <seconds> <shared folder path>
//   repository_worker stores <folder path>
//   repository_worker rename <document path> <new name>
//   repository_worker delete <path>
//   repository_worker copy <repository path> <target folder path>
//   repository_worker retake <SQLite file> <document name> <milliseconds>
//   repository_worker race <folder path> <tag> <start> <count> <gap>
//   repository_worker large <document path> <megabytes>
// "busy" works as "users" for a time, saying "refused <message>" for each step
// refused and going on; "delete" and "copy" say "ready" before they begin.
// "retake" plays a program whose clock reading was taken before a pause: holding
// the file's write lock (said "ready") for the time, it stores the document anew
// under a later identity and writes "other.txt" (content "theirs") in its folder
// under the identity the document had, then says "done".
// "race" stores "race-K.txt" for K below count, each at the moment start + K * gap
// (milliseconds since the epoch), and says "raced".
// "large" stores a document of that size through the store's device entry (the
// bytes "0123456789" over and over), then says "stored".
#include "core/repository/store/DeleteItems.h"
#include "core/repository/store/InsertItems.h"
#include "core/repository/store/RepositoryStore.h"
#include "platform/base/Exception.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <cstdio>

namespace {

void Say(const QString& line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

// One round of a user: a folder of its own with a document, documents of its own
// and a shared one in the shared folder, a free name, and a rename or delete of an
// earlier folder of its own.
void UserRound(TRepositoryStore& store, TRepository& repository, const TRepositoryId& shared, const QString& sharedPath,
               const QString& tag, int i)
{
    const QString name = QStringLiteral("%1-%2").arg(tag).arg(i);
    const TRepositoryId folder = repository.NewFolder(shared, name);
    Say(QStringLiteral("folder ") + name);
    repository.StoreDocument(folder, QStringLiteral("doc.txt"), name.toUtf8(), false);
    Say(QStringLiteral("doc ") + name + QStringLiteral("\\doc.txt"));
    repository.StoreDocument(shared, name + QStringLiteral(".txt"), name.toUtf8(), false);
    Say(QStringLiteral("doc ") + name + QStringLiteral(".txt"));
    repository.StoreDocument(shared, QStringLiteral("common.txt"), name.toUtf8(), false);
    const TDocumentEntry added = repository.StoreDocument(shared, QString(), name.toUtf8(), true);
    Say(QStringLiteral("new ") + added.Name);
    if (i % 3 == 1) {
        repository.RenameFolder(folder, name + QStringLiteral("r"));
        Say(QStringLiteral("renamed ") + name);
    } else if (i % 3 == 2) {
        const QString early = QStringLiteral("%1-%2").arg(tag).arg(i - 2);
        DeleteItems(store, {sharedPath + QLatin1Char('\\') + early});
        Say(QStringLiteral("deleted ") + early);
    }
}

void Users(TRepositoryStore& store, const QString& tag, int rounds, const QString& sharedPath)
{
    const TRepositoryStore::TLocation shared = store.LocateFolder(sharedPath);
    for (int i = 0; i < rounds; ++i)
        UserRound(store, *shared.Repository, shared.Folder, sharedPath, tag, i);
}

void Busy(TRepositoryStore& store, const QString& tag, int seconds, const QString& sharedPath)
{
    const TRepositoryStore::TLocation shared = store.LocateFolder(sharedPath);
    const QDeadlineTimer deadline(seconds * 1000);
    for (int i = 0; !deadline.hasExpired(); ++i) {
        try {
            UserRound(store, *shared.Repository, shared.Folder, sharedPath, tag, i);
        } catch (const Exception& e) {
            Say(QStringLiteral("refused ") + e.Message());
        }
    }
}

// The other racers store the same name at the same moment.
void Race(TRepositoryStore& store, const QString& folderPath, qint64 start, int count, int gap)
{
    const TRepositoryStore::TLocation at = store.LocateFolder(folderPath);
    for (int k = 0; k < count; ++k) {
        const qint64 wait = start + qint64(k) * gap - QDateTime::currentMSecsSinceEpoch();
        if (wait > 0)
            QThread::msleep(ulong(wait));
        at.Repository->StoreDocument(at.Folder, QStringLiteral("race-%1.txt").arg(k), "x", false);
    }
    Say(QStringLiteral("raced"));
}

void Stores(TRepositoryStore& store, const QString& folderPath)
{
    const TRepositoryStore::TLocation at = store.LocateFolder(folderPath);
    for (int i = 0; i < 100000; ++i) {
        const QString name = QStringLiteral("k-%1.bin").arg(i);
        at.Repository->StoreDocument(at.Folder, name, QByteArray(256 * 1024, char('a' + i % 26)), false);
        Say(QStringLiteral("doc ") + name);
        if (i % 3 == 0) {
            const QString folder = QStringLiteral("kf-%1").arg(i);
            at.Repository->NewFolder(at.Folder, folder);
            Say(QStringLiteral("folder ") + folder);
        }
    }
}

void RenameDocument(TRepositoryStore& store, const QString& path, const QString& name)
{
    const qsizetype cut = path.lastIndexOf(QLatin1Char('\\'));
    const TRepositoryStore::TLocation at = store.LocateFolder(path.left(cut));
    at.Repository->RenameDocument(at.Folder, path.mid(cut + 1), name);
    Say(QStringLiteral("renamed ") + path);
}

void Run(QSqlQuery& q, const QString& sql)
{
    if (!q.exec(sql))
        throw Exception(sql + QStringLiteral(": ") + q.lastError().text());
}

void Retake(const QString& file, const QString& name, int holdMs)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("retake"));
    db.setDatabaseName(file);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    if (!db.open())
        throw Exception(db.lastError().text());
    QSqlQuery q(db);
    Run(q, QStringLiteral("begin immediate"));
    Say(QStringLiteral("ready"));
    QThread::msleep(ulong(holdMs));
    q.prepare(QStringLiteral("select A1,A2,A7,A8 from QM__ORDER where A3=?"));
    q.addBindValue(name);
    if (!q.exec() || !q.next())
        throw Exception(QStringLiteral("no ") + name);
    const QString date = q.value(0).toString(), time = q.value(1).toString();
    const QString folder = q.value(2).toString() + QLatin1Char(',') + q.value(3).toString();
    q.finish();
    Run(q, QStringLiteral("update QM__ORDER set A2=A2+1000,A9='again',A4=5 where A1=%1 and A2=%2").arg(date, time));
    Run(q, QStringLiteral("insert into QM__ORDER (A1,A2,A3,A4,A7,A8,A9) values (%1,%2,'other.txt',6,%3,'theirs')").arg(date, time, folder));
    Run(q, QStringLiteral("commit"));
    Say(QStringLiteral("done"));
}

void StoreLarge(TRepositoryStore& store, const QString& path, int megabytes)
{
    QByteArray bytes;
    bytes.reserve(qsizetype(megabytes) * 1024 * 1024);
    while (bytes.size() < qsizetype(megabytes) * 1024 * 1024)
        bytes += "0123456789";
    bytes.truncate(qsizetype(megabytes) * 1024 * 1024);
    QBuffer content(&bytes);
    content.open(QIODevice::ReadOnly);
    store.StoreDocumentDevice(content, path, false);
    Say(QStringLiteral("stored"));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    TRepositoryStore store;
    try {
        if (args.value(1) == QLatin1String("users")) {
            Users(store, args.value(3), args.value(4).toInt(), args.value(5));
        } else if (args.value(1) == QLatin1String("busy")) {
            Busy(store, args.value(3), args.value(4).toInt(), args.value(5));
        } else if (args.value(1) == QLatin1String("race")) {
            Race(store, args.value(2), args.value(4).toLongLong(), args.value(5).toInt(), args.value(6).toInt());
        } else if (args.value(1) == QLatin1String("rename")) {
            RenameDocument(store, args.value(2), args.value(3));
        } else if (args.value(1) == QLatin1String("delete")) {
            store.LocateItem(args.value(2));
            Say(QStringLiteral("ready"));
            DeleteItems(store, {args.value(2)});
        } else if (args.value(1) == QLatin1String("copy")) {
            const TRepositoryStore::TLocation target = store.LocateFolder(args.value(3));
            store.LocateItem(args.value(2));
            Say(QStringLiteral("ready"));
            InsertItems(store, {args.value(2)}, true, *target.Repository, target.Folder);
            Say(QStringLiteral("copied"));
        } else if (args.value(1) == QLatin1String("large")) {
            StoreLarge(store, args.value(2), args.value(3).toInt());
        } else if (args.value(1) == QLatin1String("retake")) {
            Retake(args.value(2), args.value(3), args.value(4).toInt());
        } else {
            Stores(store, args.value(2));
        }
    } catch (const Exception& e) {
        Say(QStringLiteral("error ") + e.Message());
        return 1;
    }
    return 0;
}
