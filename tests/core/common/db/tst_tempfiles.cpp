#include "core/common/db/TempFiles.h"
#include "platform/base/Exception.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// Temporary files live in a folder of the process's own inside the user's own and are
// taken exclusively, so a name chosen by the program cannot be planted or redirected
// by someone else; what a process that ended without clearing up left is removed.
class TstTempFiles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void tempFolderIsPrivate();
    void foldersOfEndedProcessesAreRemoved();
    void tempFolderClosesAnOpenFolder();
    void tempFolderRefusesALink();
    void namesFollowTheTemplate();
    void takenNamesAreSkippedAndNeverFollowed();
    void registrationAndPurge();

private:
    QTemporaryDir Base;
    QByteArray OldTmp;
    QString privateFolder() const
    {
        return Base.path() + QStringLiteral("/quillmere-") + QString::number(::getuid());
    }
};

void TstTempFiles::init()
{
    OldTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(Base.path()));
}

void TstTempFiles::cleanup()
{
    qputenv("TMPDIR", OldTmp);
    QDir(privateFolder()).removeRecursively();
    QFile::remove(privateFolder());
}

void TstTempFiles::tempFolderIsPrivate()
{
    // The process's own folder inside the user's, both closed to everyone else.
    const QString own = GetTempDir();
    QVERIFY2(own.startsWith(privateFolder() + QStringLiteral("/s-")) && own.endsWith(QLatin1Char('/')), qPrintable(own));
    QCOMPARE(GetTempDir(), own);
    for (const QString& folder : {privateFolder(), own}) {
        struct stat st {};
        QCOMPARE(::lstat(QFile::encodeName(folder).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), 0700);
    }
    // Removed from outside, it is made again.
    QVERIFY(QDir(own).removeRecursively());
    const QString again = GetTempDir();
    QVERIFY(again != own && QFileInfo(again).isDir());
}

void TstTempFiles::foldersOfEndedProcessesAreRemoved()
{
    // Beside this process's folder-to-be: one of a process that is gone (its lock
    // free), one of a live process (its lock held, here by a descriptor of this
    // test's own), one still being made (no lock file yet), and a file of an older
    // program.
    QVERIFY(QDir().mkpath(privateFolder()));
    const auto make = [this](const QString& name, bool lockFile) {
        const QString folder = privateFolder() + QLatin1Char('/') + name;
        QDir().mkpath(folder);
        QFile(folder + QStringLiteral("/快照.DB")).open(QIODevice::WriteOnly);
        if (lockFile)
            QFile(folder + QStringLiteral(".lock")).open(QIODevice::WriteOnly);
        return folder;
    };
    const QString gone = make(QStringLiteral("s-gone01"), true);
    const QString live = make(QStringLiteral("s-live01"), true);
    const QString young = make(QStringLiteral("s-young1"), false);
    // The lock of a folder whose removal was cut short.
    QFile(privateFolder() + QStringLiteral("/s-half01.lock")).open(QIODevice::WriteOnly);
    QFile(privateFolder() + QStringLiteral("/old.xls")).open(QIODevice::WriteOnly);
    const int held = ::open(QFile::encodeName(live + QStringLiteral(".lock")).constData(), O_RDWR);
    QVERIFY(held >= 0 && ::flock(held, LOCK_EX | LOCK_NB) == 0);

    QString own = GetTempDir();
    ::close(held);
    own.chop(1);
    QStringList left = QDir(privateFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    left.replaceInStrings(QFileInfo(own).fileName(), QStringLiteral("<own>"));
    left.sort();
    QCOMPARE(left, QStringList({"<own>", "<own>.lock", "old.xls", "s-live01", "s-live01.lock", "s-young1"}));
    QVERIFY(QFileInfo::exists(live + QStringLiteral("/快照.DB")));
    QVERIFY(QDir(own).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    // This process's own folder is held: another process would leave it alone.
    const int other = ::open(QFile::encodeName(own + QStringLiteral(".lock")).constData(), O_RDWR);
    QVERIFY(other >= 0);
    QCOMPARE(::flock(other, LOCK_EX | LOCK_NB), -1);
    ::close(other);
}

void TstTempFiles::tempFolderClosesAnOpenFolder()
{
    QVERIFY(QDir().mkdir(privateFolder()));
    ::chmod(QFile::encodeName(privateFolder()).constData(), 0777);
    GetTempDir();
    struct stat st {};
    ::lstat(QFile::encodeName(privateFolder()).constData(), &st);
    QCOMPARE(int(st.st_mode & 0777), 0700);
}

void TstTempFiles::tempFolderRefusesALink()
{
    QTemporaryDir elsewhere;
    QVERIFY(QFile::link(elsewhere.path(), privateFolder()));
    QVERIFY_THROWS_EXCEPTION(Exception, GetTempDir());
    QVERIFY_THROWS_EXCEPTION(Exception, MakeUniqueFileName(QStringLiteral("a.txt"), false));
    QVERIFY(QDir(elsewhere.path()).isEmpty());
}

void TstTempFiles::namesFollowTheTemplate()
{
    const QString temp = GetTempDir();
    const QString first = MakeUniqueFileName(QStringLiteral("report.2024.xls"), false);
    QCOMPARE(first, temp + QStringLiteral("report.2024.xls"));
    QVERIFY(QFileInfo(first).isFile());
    QCOMPARE(QFileInfo(first).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
    QCOMPARE(MakeUniqueFileName(QStringLiteral("report.2024.xls"), false), temp + QStringLiteral("report0.2024.xls"));

    QTemporaryDir out;
    QCOMPARE(MakeUniqueFileName(out.path() + QStringLiteral("/月报"), false), out.path() + QStringLiteral("/月报"));

    const QString stamped = MakeUniqueFileName(QString(), false);
    QVERIFY(stamped.startsWith(temp + QStringLiteral("QM")));
    QCOMPARE(QFileInfo(stamped).fileName().size(), 2 + 13);
    QCOMPARE(QFileInfo(stamped).suffix(), QString());
}

void TstTempFiles::takenNamesAreSkippedAndNeverFollowed()
{
    const QString temp = GetTempDir();
    QFile(temp + QStringLiteral("a.txt")).open(QIODevice::WriteOnly);
    QFile(temp + QStringLiteral("a0.txt")).open(QIODevice::WriteOnly);
    QTemporaryDir victim;
    const QString target = victim.path() + QStringLiteral("/owned");
    QVERIFY(QFile::link(target, temp + QStringLiteral("a1.txt")));  // a dangling link
    QCOMPARE(MakeUniqueFileName(QStringLiteral("a.txt"), false), temp + QStringLiteral("a2.txt"));
    QVERIFY(!QFile::exists(target));
}

void TstTempFiles::registrationAndPurge()
{
    const QString a = MakeUniqueFileName(QStringLiteral("r.dat"), true);
    QCOMPARE(TempFileList(), QStringList{a});
    // A file that cannot be deleted (here a folder in its place) stays registered.
    QVERIFY(QFile::remove(a));
    QVERIFY(QDir().mkpath(a + QStringLiteral("/busy")));
    PurgeTempFiles();
    QCOMPARE(TempFileList(), QStringList{a});
    QVERIFY(QDir(a).removeRecursively());
    QVERIFY(QFile(a).open(QIODevice::WriteOnly));
    const QString b = MakeUniqueFileName(QStringLiteral("r.dat"), true);  // purges a first
    QCOMPARE(b, a);  // the purge deleted a, so its name was free again
    QCOMPARE(TempFileList(), QStringList{b});
    PurgeTempFiles();
    QVERIFY(TempFileList().isEmpty());
    QVERIFY(!QFile::exists(b));
}

QTEST_GUILESS_MAIN(TstTempFiles)
#include "tst_tempfiles.moc"
