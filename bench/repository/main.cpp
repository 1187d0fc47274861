// Stores 2,000 documents of 50 KB one by one into a folder of a SQLite-file database
// through the document store (the path functions every caller uses) and loads each
// back, and times the sqlite3 shell inserting the same blobs one statement at a time
// into a table of the same columns and reading each back, both files in WAL mode.
// Then times the reload and merge of a 5,000-folder tree that another program
// changed, into a model that two views (two open windows) show. The last line is the
// ratio of our store-and-load time to the shell's.
#include "BenchProgram.h"
#include "core/repository/store/FolderTreeText.h"
#include "core/repository/store/RepositoryStore.h"
#include "platform/data/AliasRegistry.h"
#include "platform/data/Connection.h"
#include "platform/base/Exception.h"
#include "platform/base/Gbk.h"
#include "support/TestProgramFolder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSortFilterProxyModel>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <numeric>

namespace {

// Keep this a multiple of Rounds: PerRound is a whole-number division, and a remainder would never
// be stored or loaded.
constexpr int Documents = 2000;
// Must stay divisible by 4, because MakeBlobs fills whole 32-bit words: 51,200 bytes are 12,800
// words.
constexpr int Size = 50 * 1024;
constexpr int Folders = 5000;

void Say(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    // Flushed line by line, so that the results show at once even when the output goes to a pipe.
    std::fflush(stdout);
}

QList<QByteArray> MakeBlobs()
{
    // The fixed seed gives the same bytes on every run, so that runs can be compared. All blobs
    // stay in memory, about 100 MB.
    QRandomGenerator random(17);
    QList<QByteArray> blobs;
    for (int i = 0; i < Documents; ++i) {
        QByteArray blob(Size, Qt::Uninitialized);
        random.fillRange(reinterpret_cast<quint32*>(blob.data()), Size / 4);
        blobs << blob;
    }
    return blobs;
}

// The two sides take turns, a round of documents each, so that the load the other
// programs of the machine put on the disk meets both alike.
constexpr int Rounds = 10;
// 2,000 documents in 10 rounds make 200 each; round 3 covers documents 600 to 799.
constexpr int PerRound = Documents / Rounds;

// The milliseconds of each round.
struct TTimes {
    std::vector<double> Store;
    std::vector<double> Load;
    double Total() const
    {
        return std::accumulate(Store.begin(), Store.end(), 0.0) + std::accumulate(Load.begin(), Load.end(), 0.0);
    }
};

// Our side of the comparison. FStore is declared before FRepository because the reference is taken
// from it, and the alias BENCH has to be registered before an object is made. The constructor adds
// the folder bench that Path points into, outside the timing.
class TOurs {
public:
    TOurs() : FRepository(*FStore.Repository(QStringLiteral("BENCH")))
    {
        FRepository.NewFolder(FRepository.Model()->FindPath({QStringLiteral("虚拟磁盘(C)")}), QStringLiteral("bench"));
    }
    QString Path(int i) const { return QStringLiteral("BENCH\\虚拟磁盘(C)\\bench\\doc-%1.bin").arg(i); }
    void Store(const QList<QByteArray>& blobs, int from, TTimes& times)
    {
        QElapsedTimer timer;
        timer.start();
        for (int i = from; i < from + PerRound; ++i)
            FStore.StoreDocumentStream(blobs[i], Path(i), false);
        times.Store.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    void Load(const QList<QByteArray>& blobs, int from, TTimes& times)
    {
        // The documents are kept until the clock has been read and compared with the blobs only
        // then, so the check costs no measured time yet still stops the benchmark on a wrong byte.
        QList<QByteArray> loaded;
        QElapsedTimer timer;
        timer.start();
        for (int i = from; i < from + PerRound; ++i) {
            QByteArray content;
            FStore.LoadDocumentStream(content, Path(i));
            loaded << content;
        }
        times.Load.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (loaded != blobs.mid(from, PerRound))
            throw Exception(QStringLiteral("loaded documents differ from the stored ones"));
    }

private:
    TRepositoryStore FStore;
    TRepository& FRepository;
};

// The shell's side. The constructor writes each blob to a file of its own, untimed, for readfile
// to pick up in Store. WAL mode is recorded in the database file, so it holds for the later shell
// processes as well.
class TPeer {
public:
    TPeer(const QList<QByteArray>& blobs, const QString& work) : FWork(work), FDb(work + QStringLiteral("/peer.sqlite"))
    {
        for (int i = 0; i < Documents; ++i) {
            QFile f(QStringLiteral("%1/blob-%2").arg(work).arg(i));
            f.open(QIODevice::WriteOnly);
            f.write(blobs[i]);
        }
        Run("PRAGMA journal_mode=WAL;\n"
            "CREATE TABLE QM__ORDER (A1 INTEGER NOT NULL, A2 INTEGER NOT NULL, A3 VARCHAR(255) NOT NULL, A4 INTEGER,"
            " A5 INTEGER, A6 INTEGER, A7 INTEGER, A8 INTEGER, A9 BLOB, PRIMARY KEY (A1, A2));\n"
            "CREATE INDEX QM__ORINX ON QM__ORDER (A3);\n");
    }
    void Store(int from, TTimes& times)
    {
        // There is no BEGIN, so each INSERT commits on its own, as one statement at a time
        // requires. The document number doubles as A2 and keeps the key (A1, A2) unique. The
        // folder is filled in last, so that a percent sign in it is not taken for a placeholder.
        // Building the script is not timed.
        QByteArray inserts;
        for (int i = from; i < from + PerRound; ++i)
            inserts += QStringLiteral("INSERT INTO QM__ORDER VALUES (739000, %1, 'doc-%1.bin', %2, NULL, NULL, 738000, 7, readfile('%3/blob-%1'));\n")
                           .arg(i).arg(Size).arg(FWork).toUtf8();
        times.Store.push_back(Run(inserts));
    }
    void Load(int from, TTimes& times)
    {
        // The output is thrown away, so that the blobs do not pass through the pipe to this
        // process. The conditions repeat the A7, A8 and name that Store wrote, and the index on A3
        // serves the name.
        QByteArray selects = ".output /dev/null\n";
        for (int i = from; i < from + PerRound; ++i)
            selects += QStringLiteral("SELECT A9 FROM QM__ORDER WHERE A7=738000 AND A8=7 AND A3='doc-%1.bin';\n").arg(i).toUtf8();
        times.Load.push_back(Run(selects));
    }

private:
    double Run(const QByteArray& script)
    {
        // The time includes starting the shell, once for a whole round of 200 statements rather
        // than once for each document.
        QElapsedTimer timer;
        timer.start();
        QProcess shell;
        shell.start(QStringLiteral("sqlite3"), {FDb});
        shell.write(script);
        // Closing the input is what ends the shell; without it the wait below, which has no time
        // limit, would never return.
        shell.closeWriteChannel();
        if (!shell.waitForFinished(-1) || shell.exitCode() != 0)
            throw Exception(QStringLiteral("sqlite3: ") + QString::fromUtf8(shell.readAllStandardError()));
        return double(timer.nsecsElapsed()) / 1e6;
    }
    QString FWork, FDb;
};

// A stored tree of 5,000 folders, then another program's version of it: 100 folders
// renamed, 100 new, 100 gone. Times the reload that merges it.
double ReloadAndMerge()
{
    TRepositoryStore store;
    TRepository& repository = *store.Repository(QStringLiteral("BENCH"));
    const TRepositoryId disk = repository.Model()->FindPath({QStringLiteral("虚拟磁盘(D)")});
    QList<TFolderLine> lines = repository.Model()->Lines();
    // The position of the disk's line. Lines stand in tree order with a level each, so what is
    // inserted right after it becomes the disk's content.
    const int diskAt = int(std::find_if(lines.begin(), lines.end(), [&](const TFolderLine& l) { return l.Id == disk; }) - lines.begin());
    QList<TFolderLine> added;
    // The first 5,000 ids go to the stored tree, the last 100 to the folders the other program
    // adds.
    const QList<TRepositoryId> ids = NextRepositoryIds(Folders + 100);
    for (int i = 0; i < Folders; ++i)
        added.append({i % 50 == 0 ? 2 : 3, QStringLiteral("文件夹%1").arg(i, 4, 10, QLatin1Char('0')), ids[i], QStringLiteral("G%1|R").arg(i % 7)});
    lines = lines.mid(0, diskAt + 1) + added + lines.mid(diskAt + 1);
    repository.ChangeFolderTree([&](TFolderTreeEdit& edit) { edit.Load(lines); });
    // The two proxies stand for the open windows. Sorted in opposite directions, both follow the
    // model's change signals, so the timed reload also pays for keeping them up to date.
    QSortFilterProxyModel first, second;
    first.setSourceModel(repository.Model());
    second.setSourceModel(repository.Model());
    first.sort(0);
    second.sort(0, Qt::DescendingOrder);

    QList<TFolderLine> changed = repository.Model()->Lines();
    int renamed = 0, removed = 0;
    for (qsizetype i = 0; i < changed.size(); ++i) {
        // Only level 3 lines are renamed or removed; the generated ones have no children, so
        // removing one leaves no folder without its parent.
        if (changed[i].Level == 3 && i % 47 == 0 && renamed < 100) {
            changed[i].Name += QStringLiteral("改");
            ++renamed;
        } else if (changed[i].Level == 3 && i % 53 == 0 && removed < 100) {
            // Stepping back makes the loop test the line that has just moved into this index
            // instead of skipping it.
            changed.removeAt(i--);
            ++removed;
        }
    }
    for (int i = 0; i < 100; ++i)
        changed.insert(changed.size() - 1 - i, {3, QStringLiteral("新来%1").arg(i), ids[Folders + i], QString()});
    // A second store plays the other program: the changed tree is saved through it, and the first
    // repository takes it up in Reload, the only call that is timed.
    TRepositoryStore other;
    TRepository& theirs = *other.Repository(QStringLiteral("BENCH"));
    theirs.ChangeFolderTree([&](TFolderTreeEdit& edit) { edit.Load(changed); });

    QElapsedTimer timer;
    timer.start();
    repository.Reload();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (repository.Model()->Lines().size() != changed.size())
        throw Exception(QStringLiteral("the merged tree differs from the stored one"));
    return ms;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    try {
        TTestProgramFolder programFolder;
        // Both database files lie in this folder, so the two sides write to the same disk. It is
        // declared before them and therefore removed after they are destroyed.
        QTemporaryDir work;
        TConnectionParams params;
        params.Driver = QStringLiteral("SQLITE");
        params.Set(QStringLiteral("Path"), work.filePath(QStringLiteral("bench.sqlite")));
        TAliasRegistry().Add(QStringLiteral("BENCH"), params);
        const QList<QByteArray> blobs = MakeBlobs();
        TOurs ours;
        TPeer peer(blobs, work.path());
        TTimes our, their;
        for (int round = 0; round < Rounds; ++round) {
            ours.Store(blobs, round * PerRound, our);
            peer.Store(round * PerRound, their);
        }
        // Loading starts only when all documents are stored, so each round reads from full tables
        // on both sides.
        for (int round = 0; round < Rounds; ++round) {
            ours.Load(blobs, round * PerRound, our);
            peer.Load(round * PerRound, their);
        }
        // Placeholder 3 occurs twice and takes PerRound in both places. The two spreads go in with
        // a single call, so the first text is not searched for placeholders.
        const auto line = [](const QString& who, const TTimes& t) {
            Say(QStringLiteral("%1 total %2 ms; a round of %3 stores: %4; of %3 loads: %5")
                    .arg(who)
                    .arg(t.Total(), 0, 'f', 0)
                    .arg(PerRound)
                    .arg(SpreadText(SpreadOf(t.Store), Rounds), SpreadText(SpreadOf(t.Load), Rounds)));
        };
        Say(QStringLiteral("documents: %1 of %2 bytes, one by one, in %3 alternating rounds").arg(Documents).arg(Size).arg(Rounds));
        line(QStringLiteral("ours:   "), our);
        line(QStringLiteral("sqlite3:"), their);
        // Runs after both totals are complete, so the merge has no part in the ratio.
        Say(QStringLiteral("reload and merge of a %1-folder tree into two open trees: %2 ms").arg(Folders).arg(ReloadAndMerge(), 0, 'f', 1));
        // Below 1 our side was faster: 900 ms against 1,000 ms prints 0.90.
        Say(QStringLiteral("ratio: %1").arg(our.Total() / their.Total(), 0, 'f', 2));
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.Message()));
        return 1;
    }
    return 0;
}
