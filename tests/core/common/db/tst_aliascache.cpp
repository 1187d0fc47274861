/*
 * Counts how often Engine.ini is opened, using inotify, to show when the alias registry reads it
 * and when it answers from what it already holds. Each test writes its aliases first, then creates
 * the counter, then looks up or connects and takes the count. Creating the counter earlier would
 * add the openings made by the setup.
 */
#include "support/DbTestKit.h"
#include "core/common/db/ConnectDatabase.h"
#include "platform/data/AliasRegistry.h"
#include "platform/base/ProgramFolder.h"
#include "support/ScriptedAnswers.h"
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <sys/inotify.h>
#include <unistd.h>

// The alias registry reads Engine.ini again only when the file changed, whoever
// changed it, and connecting to an alias reads it once.
class TstAliasCache : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readOnlyWhenChanged();
    void connectingReadsOnce();
};

namespace {

// Counts the openings of one file of a folder, as the kernel reports them.
class TOpenCounter {
public:
    explicit TOpenCounter(const QString& file)
        : FName(QFileInfo(file).fileName().toUtf8()), FFd(inotify_init1(IN_NONBLOCK))
    {
        // The folder is watched, not the file: a watch on the file would stay with the old inode
        // once another file is renamed over it.
        inotify_add_watch(FFd, QFile::encodeName(QFileInfo(file).absolutePath()).constData(), IN_OPEN);
    }
    ~TOpenCounter() { ::close(FFd); }
    // Returns the openings since the previous call and empties the queue. The descriptor is
    // non-blocking, so read fails instead of waiting when no events are left, and that ends the
    // loop.
    int Take()
    {
        int count = 0;
        alignas(inotify_event) char buffer[16384];
        ssize_t got;
        while ((got = ::read(FFd, buffer, sizeof buffer)) > 0) {
            for (char* p = buffer; p < buffer + got;) {
                const auto* e = reinterpret_cast<const inotify_event*>(p);
                // An event on the folder itself has len 0 and carries no name.
                if (e->len && FName == e->name)
                    ++count;
                // Records vary in size: len is the room taken by the name with its padding, so the
                // next record starts after both.
                p += sizeof(inotify_event) + e->len;
            }
        }
        return count;
    }

private:
    QByteArray FName;
    int FFd;
};

}

void TstAliasCache::readOnlyWhenChanged()
{
    TDbTestFolder folder;
    const QString engineIni = ProgramFile(QStringLiteral("Engine.ini"));
    AddStandardAlias(QStringLiteral("ONE"), folder.MakeFolder(QStringLiteral("one")));
    TOpenCounter opens(engineIni);
    QVERIFY(TAliasRegistry().Find(QStringLiteral("one")));
    QCOMPARE(opens.Take(), 1);
    // Each look-up uses a new TAliasRegistry, so what was read must outlive the single object.
    // Names that are not found cause no reading either.
    for (int i = 0; i < 5; ++i) {
        QVERIFY(TAliasRegistry().Find(QStringLiteral("ONE")));
        QVERIFY(!TAliasRegistry().Find(QStringLiteral("TWO")));
    }
    QCOMPARE(TAliasRegistry().AliasNames(), QStringList{QStringLiteral("ONE")});
    QCOMPARE(opens.Take(), 0);

    // Another program puts a new file in place: the next look-up sees it.
    const QString other = engineIni + QStringLiteral(".other");
    {
        QFile f(other);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[ONE]\nDriver=STANDARD\nPath=/tmp\n[TWO]\nDriver=STANDARD\nPath=/tmp\n");
    }
    QVERIFY(::rename(QFile::encodeName(other).constData(), QFile::encodeName(engineIni).constData()) == 0);
    // Clears the count so that the 1 expected below belongs to the look-up alone.
    opens.Take();
    QCOMPARE(TAliasRegistry().Find(QStringLiteral("two"))->Params.Value(QStringLiteral("Path")), QStringLiteral("/tmp"));
    QCOMPARE(opens.Take(), 1);
    // And the file rewritten where it stands, to the same length.
    {
        // ReadWrite does not truncate, and SIX is as long as TWO, so size and inode stay the same
        // and neither can reveal the change. The block closes the file before the next look-up.
        QFile f(engineIni);
        QVERIFY(f.open(QIODevice::ReadWrite));
        f.write("[ONE]\nDriver=STANDARD\nPath=/tmp\n[SIX]\nDriver=STANDARD\nPath=/tmp\n");
    }
    QVERIFY(TAliasRegistry().Find(QStringLiteral("six")));
    QVERIFY(!TAliasRegistry().Find(QStringLiteral("two")));
}

void TstAliasCache::connectingReadsOnce()
{
    TDbTestFolder folder;
    TScriptedAnswers answers;
    AddStandardAlias(QStringLiteral("LOCAL"), folder.MakeFolder(QStringLiteral("local")));
    TOpenCounter opens(ProgramFile(QStringLiteral("Engine.ini")));
    QVERIFY(ConnectDatabase(QStringLiteral("LOCAL")));
    QCOMPARE(opens.Take(), 1);
    QVERIFY(answers.Asked.isEmpty());
}

QTEST_GUILESS_MAIN(TstAliasCache)
#include "tst_aliascache.moc"
