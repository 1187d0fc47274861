// Stored documents by path on the served database, and a request's uploads: paths
// resolve as on the desktop and never reach another database; uploads land only
// in the temporary folder, under their base name, and are gone with the request.
#include "web/repository/RepositoryDocumentLoader.h"
#include "web/repository/WebRequestUploads.h"
#include "web/repository/RecentFileList.h"
#include "web/repository/RepositoryFileText.h"
#include "web/repository/SessionPostedFields.h"
#include "web/application/WebSettings.h"
#include "web/application/WebConnection.h"
#include "core/repository/webrelease/WebConfigTable.h"
#include "web/application/WebDatabaseLogin.h"
#include "web/application/WebSystemTables.h"
#include "web/application/WorkerDocumentStore.h"
#include "core/repository/store/RepositoryRows.h"
#include "core/common/constants/SharedConstants.h"
#include "core/common/db/TableCreation.h"
#include "support/DbTestKit.h"
#include "../extension/WebAppTestKit.h"
#include "core/common/db/TempFiles.h"
#include "platform/base/Exception.h"
#include "platform/base/DateTimeNumber.h"

#include <QDir>
#include <QLocale>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QtTest>

namespace {

// Checks document loading by path, size and time texts, the merging of posted fields, recent file
// lists and the temporary copies of uploads. initTestCase builds two SQLite databases with the
// same folder tree once, and the tests share them. Loads are compared as text, a refusal by its
// message. The recent file test also changes a setting in the shared folder, and upload tests
// watch the files before and after the owning object goes.
TWebUploadedFile Upload(const QString& name, const QByteArray& data)
{
    return {QStringLiteral("file1"), name, QStringLiteral("application/octet-stream"), data};
}

// Stores a document in a folder of the alias's repository.
void StoreDocument(const QString& alias, const TRepositoryId& folder, const QString& name, const QByteArray& content)
{
    // The folder is the pair of numbers that ends a line of the stored tree: {738000, 2500} puts
    // the document into the folder written as "3/Sub|738000/2500*".
    TDocumentRow row;
    row.Name = name;
    row.Folder = folder;
    row.Content = content;
    TRepositoryRows(alias).Insert(row);
}

// A refusal comes back as its message, so one expected column can hold either the document's text
// or the error.
QString LoadedText(const QString& path)
{
    try {
        const std::unique_ptr<QIODevice> in = LoadRepositoryFile(path);
        return QString::fromUtf8(in->readAll());
    } catch (const Exception& e) {
        return e.Message();
    }
}

// Reads the table itself, so a test can tell an empty stored row from no row at all, which the
// list functions would show alike.
QStringList Column(const QString& sql)
{
    return ColumnValues(QStringLiteral("WEBDB"), sql);
}

// Names come in QDir's default order, so two calls compare directly. A file rewritten under the
// same name would not show.
QStringList FilesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files);
}

} // namespace

class TestWebRepository : public QObject {
    Q_OBJECT
    std::unique_ptr<TDbTestFolder> FDb;

private slots:
    // The served database WEBDB: disk 公共盘 with Reports/Sub and a document right in
    // the disk, disk 管理盘 without Reports; a second database OTHER with the same
    // path holding other bytes.
    void initTestCase()
    {
        // The folder comes first because both database paths lie in it; it is a member so that the
        // files last through all tests.
        FDb = std::make_unique<TDbTestFolder>();
        AddSqliteAlias(QStringLiteral("WEBDB"), FDb->Path(QStringLiteral("web.sqlite")));
        AddSqliteAlias(QStringLiteral("OTHER"), FDb->Path(QStringLiteral("other.sqlite")));
        OpenWorkerConnection(QStringLiteral("WEBDB"), {});
        // These calls name no alias, unlike the ones for OTHER below, so they come after the
        // connection to WEBDB is opened.
        for (const TSystemTableEntry& table : WebSystemTables())
            CreateSystemTable(table.Name, table.Spec, table.AddDualRow);
        EnsureSystemTable(QStringLiteral("OTHER"), SOrderTable, SOrderSpec, false);
        EnsureSystemTable(QStringLiteral("OTHER"), SOrganTable, SOrganSpec, false);
        InstallWebDocumentStore();

        // The leading number is the depth, and a line belongs to the nearest line above it that is
        // one level higher. So Reports 2000 is in 公共盘 and Reports 6000 in 第三盘, while 管理盘 has only
        // Other. Reordering the lines would move folders to another disk.
        const QStringList tree{QStringLiteral("1/公共盘|738000/1000*"), QStringLiteral("2/Reports|738000/2000*"),
                               QStringLiteral("3/Sub|738000/2500*"), QStringLiteral("1/管理盘|738000/3000*"),
                               QStringLiteral("2/Other|738000/4000*"), QStringLiteral("1/第三盘|738000/5000*"),
                               QStringLiteral("2/Reports|738000/6000*")};
        SetStoredTree(QStringLiteral("WEBDB"), tree);
        SetStoredTree(QStringLiteral("OTHER"), tree);
        StoreDocument(QStringLiteral("WEBDB"), {738000, 1000}, QStringLiteral("doc.txt"), "in the disk");
        // One CR LF and one lone CR: the path test expects them unchanged, the line test expects
        // both to end a line.
        StoreDocument(QStringLiteral("WEBDB"), {738000, 2500}, QStringLiteral("Deep.qry"), "deep\r\nsecond\rthird");
        StoreDocument(QStringLiteral("WEBDB"), {738000, 6000}, QStringLiteral("r.qry"), "third disk");
        // The same path as in WEBDB with other bytes, so a load that followed the database name in
        // the path would show up by its text.
        StoreDocument(QStringLiteral("OTHER"), {738000, 1000}, QStringLiteral("doc.txt"), "other database");
    }

    void loadByPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("loaded");
        // The message names the last segment of the path only, which is why the rows fill in
        // "r.qry" and not the whole path.
        const QString missing = QStringLiteral("文件 [%1] 不存在.");
        QTest::newRow("in a disk") << "WEBDB\\公共盘\\doc.txt" << "in the disk";
        QTest::newRow("nested") << "WEBDB\\公共盘\\Reports\\Sub\\Deep.qry" << "deep\r\nsecond\rthird";
        QTest::newRow("any case, as on the desktop") << "webdb\\公共盘\\REPORTS\\sub\\deep.QRY" << "deep\r\nsecond\rthird";
        // The first segment does not choose the database: OTHER exists and holds this path, yet
        // the bytes come from WEBDB.
        QTest::newRow("another database named") << "OTHER\\公共盘\\doc.txt" << "in the disk";
        QTest::newRow("an unknown database named") << "NOSUCH\\公共盘\\doc.txt" << "in the disk";
        // Reports is found under the disks before and after 管理盘 but not under it, and r.qry lies
        // in the later one. The search must not slide on to that disk.
        QTest::newRow("folder only under a later disk") << "WEBDB\\管理盘\\Reports\\r.qry" << missing.arg("r.qry");
        QTest::newRow("folder under its own disk") << "WEBDB\\第三盘\\Reports\\r.qry" << "third disk";
        QTest::newRow("no such document") << "WEBDB\\公共盘\\none.txt" << missing.arg("none.txt");
        QTest::newRow("trailing backslash") << "WEBDB\\公共盘\\" << missing.arg("");
        // doc.txt does exist in 公共盘, but without a disk in the path it is not looked for there.
        QTest::newRow("database and name only") << "WEBDB\\doc.txt" << missing.arg("doc.txt");
        QTest::newRow("one segment") << "doc.txt" << missing.arg("doc.txt");
        // An empty path is refused with a message of its own, before any name could be reported as
        // missing.
        QTest::newRow("empty") << "" << "文件名不能为空.";
    }
    void loadByPath()
    {
        QFETCH(QString, path);
        QFETCH(QString, loaded);
        QCOMPARE(LoadedText(path), loaded);
    }

    void loadAsLinesAndToTemp()
    {
        QStringList lines;
        // X is no alias here, and the load still works. The CR LF gives one line break, not an
        // extra empty line.
        LoadRepositoryFileLines(lines, QStringLiteral("X\\公共盘\\Reports\\Sub\\Deep.qry"));
        QCOMPARE(lines, (QStringList{QStringLiteral("deep"), QStringLiteral("second"), QStringLiteral("third")}));

        const QString temp = LoadRepositoryFileToTemp(QStringLiteral("X\\公共盘\\doc.txt"));
        QCOMPARE(QFileInfo(temp).fileName(), QStringLiteral("doc.txt"));
        QFile in(temp);
        QVERIFY(in.open(QIODevice::ReadOnly));
        QCOMPARE(in.readAll(), QByteArray("in the disk"));
        in.close();
        // The loader leaves the temporary file to its caller. It is closed first, since Windows
        // does not delete an open file.
        QVERIFY(QFile::remove(temp));

        // A failed load leaves nothing in the temporary folder.
        const QStringList before = FilesOf(GetTempDir());
        QVERIFY_THROWS_EXCEPTION(Exception, LoadRepositoryFileToTemp(QStringLiteral("X\\公共盘\\none.txt")));
        QCOMPARE(FilesOf(GetTempDir()), before);
    }

    void sizeTexts_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        // Sizes round up to whole KB: 1024 bytes are 1 KB, 1025 are already 2. Only zero gives 0
        // KB.
        QTest::newRow("nothing") << qint64(0) << "0 KB";
        QTest::newRow("one byte") << qint64(1) << "1 KB";
        QTest::newRow("1023") << qint64(1023) << "1 KB";
        QTest::newRow("1024") << qint64(1024) << "1 KB";
        QTest::newRow("1025") << qint64(1025) << "2 KB";
        QTest::newRow("a megabyte") << qint64(1048576) << "1,024 KB";
        QTest::newRow("1536000") << qint64(1536000) << "1,500 KB";
    }
    void sizeTexts()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        // Set before the first text is asked for, as the group separator in "1,024 KB" depends on
        // the locale.
        QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
        QCOMPARE(RepositorySizeText(bytes), text);
        // A time of zero means a date alone, so no colon may appear. 3723000 ms are 3600000 +
        // 120000 + 3000, that is 1:02:03; endsWith also accepts a leading zero on the hour.
        QCOMPARE(RepositoryStampText({738000, 0}).contains(u':'), false);
        QVERIFY(RepositoryStampText({738000, 3723000}).endsWith(QStringLiteral("1:02:03")));
    }

    // Every worker writes sizes and times as its host's locale would, also where it
    // writes the digits itself; each locale on a thread of its own, as a worker
    // reads its locale once.
    void localeTexts_data()
    {
        QTest::addColumn<QString>("locale");
        for (const char* name : {"C", "zh_CN", "en_US", "de_DE", "fr_FR", "es_ES", "hi_IN", "ar_EG", "ja_JP"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void localeTexts()
    {
        QFETCH(QString, locale);
        QLocale expected(locale);
        // Qt's C locale leaves group separators out by default. Clearing the option makes grouped
        // digits the expected form there too.
        expected.setNumberOptions(expected.numberOptions() & ~QLocale::OmitGroupSeparator);
        // The long format carries the time zone as "t", which the written text does not have.
        // Removing it can leave doubled or trailing blanks, so these go as well.
        const QString timeFormat
            = expected.timeFormat(QLocale::LongFormat).remove(u't').replace(QStringLiteral("  "), QStringLiteral(" ")).trimmed();
        // Whole multiples of 1024 keep rounding out of the comparison. 999 and 1000 lie on both
        // sides of the first group, and the larger ones show locales that group differently. The
        // last product exceeds 32 bits, hence the cast.
        const QList<qint64> sizes{0, 999 * 1024, 1000 * 1024, 1234 * 1024, 12345 * 1024, qint64(1234567) * 1024, qint64(123456789) * 1024};
        // The third stamp's time is 47109999 ms, 13:05:09.999, and the last is the final
        // millisecond of a day; the fraction is not written.
        const QList<TRepositoryId> stamps{{738000, 0}, {738000, 1000}, {738001, 13 * 3600000 + 5 * 60000 + 9999}, {739000, 86399999}};
        // A default-made QLocale is a copy of the current default, kept so that it can be put back
        // below.
        const QLocale before;
        QLocale::setDefault(expected);
        QStringList written;
        std::unique_ptr<QThread> worker(QThread::create([&] {
            for (const qint64 size : sizes)
                written << RepositorySizeText(size);
            for (const TRepositoryId& id : stamps) {
                QString text;
                AppendRepositoryStampText(text, id);
                written << text;
            }
        }));
        worker->start();
        // The lambda fills the list by reference, so the list is read only after the thread has
        // ended. The default locale is put back after that too, or the worker might read the old
        // one.
        worker->wait();
        QLocale::setDefault(before);
        QStringList wanted;
        for (const qint64 size : sizes)
            wanted << expected.toString(size / 1024) + QStringLiteral(" KB");
        for (const TRepositoryId& id : stamps) {
            // TTimeStamp takes the time first and TRepositoryId the date first, so the two numbers
            // change places here.
            QString text = expected.toString(*TimeStampDate(TTimeStamp{id.Time, id.Date}), expected.dateFormat(QLocale::ShortFormat));
            if (id.Time != 0)
                text += u' ' + expected.toString(QTime::fromMSecsSinceStartOfDay(id.Time), timeFormat);
            wanted << text;
        }
        QCOMPARE(written, wanted);
    }

    void postedFieldsMerge()
    {
        QStringList lines = MergePostedFields({}, {QStringLiteral("a=1"), QStringLiteral("b=2")});
        // Posting b again drops b=2 and puts b=3 after the lines that stay, so a name moves to the
        // end when it is posted anew.
        lines = MergePostedFields(lines, {QStringLiteral("b=3"), QStringLiteral("c=4")});
        QCOMPARE(lines, (QStringList{QStringLiteral("a=1"), QStringLiteral("b=3"), QStringLiteral("c=4")}));
        // A multiple choice posts one name twice: both stay, every older line goes.
        lines = MergePostedFields(lines, {QStringLiteral("a=x=y"), QStringLiteral("a=")});
        // The name ends at the first equals sign, so "a=x=y" is a with the value "x=y". An empty
        // value is kept as a line too.
        QCOMPARE(lines, (QStringList{QStringLiteral("b=3"), QStringLiteral("c=4"), QStringLiteral("a=x=y"),
                                     QStringLiteral("a=")}));
        // A password box's value is never kept, and one kept before it was known goes.
        lines = MergePostedFields({QStringLiteral("pwEditA=old"), QStringLiteral("b=3")},
                                  {QStringLiteral("pwEditA=s3cret"), QStringLiteral("c=4")}, {QStringLiteral("pwEditA")});
        QCOMPARE(lines, (QStringList{QStringLiteral("b=3"), QStringLiteral("c=4")}));
    }

    // With three kept: B, C, D then A gives A, B, C; C then gives C, A, B; a line
    // differing only in case is the same file; one kept holds the last; none holds nothing.
    void recentFiles()
    {
        // The option is written first and the settings are refreshed after it, so that the next
        // list call works with the new count.
        const auto set = [&](int count) {
            FDb->SetOption(QStringLiteral("Web"), QStringLiteral("HistoryFileCount"), QString::number(count));
            RefreshWebSettings();
        };
        const auto names = [](const QString& user) {
            QStringList out;
            for (const QString& line : RecentFileList(user))
                out << RecentFileName(line);
            return out;
        };
        set(3);
        // The entries go in as D, C, B, A, each to the front, so D is the one pushed out. They are
        // stored for "Old" and read for "old": the case of a user's name does not matter.
        for (const auto& [time, name] : {std::pair{4, "D"}, {3, "C"}, {2, "B"}, {1, "A"}})
            UpdateRecentFiles(QStringLiteral("Old"), {1, time}, QString::fromLatin1(name), false);
        QCOMPARE(names(QStringLiteral("old")), (QStringList{"A", "B", "C"}));
        UpdateRecentFiles(QStringLiteral("OLD"), {1, 3}, QStringLiteral("c"), false);
        QCOMPARE(names(QStringLiteral("old")), (QStringList{"c", "A", "B"}));
        // A stored line holds the two numbers of the document's id, then its name after the bar,
        // in the spelling of the last update.
        QCOMPARE(RecentFileList(QStringLiteral("old")).first(), QStringLiteral("id1=1&id2=3|c"));
        // With the last argument true the entry is removed. It is found by its id, {1, 1} being A,
        // so the name may be empty.
        UpdateRecentFiles(QStringLiteral("old"), {1, 1}, QString(), true);
        QCOMPARE(names(QStringLiteral("old")), (QStringList{"c", "B"}));
        QCOMPARE(names(QStringLiteral("other")), QStringList());
        set(1);
        UpdateRecentFiles(QStringLiteral("old"), {1, 9}, QStringLiteral("Z"), false);
        QCOMPARE(names(QStringLiteral("old")), QStringList{"Z"});
        // A count of zero or less shows an empty list and stores nothing new. The stored line
        // survives: Z is back once the count is 10, and Y is not.
        for (int count : {0, -2}) {
            set(count);
            UpdateRecentFiles(QStringLiteral("old"), {1, 8}, QStringLiteral("Y"), false);
            QCOMPARE(names(QStringLiteral("old")), QStringList());
        }
        set(10);
        QCOMPARE(names(QStringLiteral("old")), QStringList{"Z"});
        // The last line out: the row goes.
        UpdateRecentFiles(QStringLiteral("old"), {1, 9}, QString(), true);
        QCOMPARE(Column(QStringLiteral("select count(*) from QM__RECENT")), QStringList{"0"});
    }

    // Whatever name the browser sends, the copy is a new file directly in the
    // temporary folder, named after the last segment only.
    void uploadsStayInTheTemporaryFolder_data()
    {
        QTest::addColumn<QString>("browserName");
        QTest::addColumn<QString>("savedName");
        QTest::newRow("client path") << "C:\\docs\\book.xls" << "book.xls";
        QTest::newRow("parent slashes") << "../../x" << "x";
        QTest::newRow("parent backslashes") << "..\\x" << "x";
        // The name is not percent-decoded, so this holds no slash to cut at and stays one segment.
        QTest::newRow("encoded stays text") << "%2e%2e%2fx" << "%2e%2e%2fx";
        QTest::newRow("absolute") << "/etc/passwd" << "passwd";
        QTest::newRow("nul") << QStringLiteral("a") + QChar(0) + QStringLiteral("b.txt") << "ab.txt";
        // An empty expected name means that the name is not checked, only the folder and the
        // content.
        QTest::newRow("only dots") << ".." << "";
    }
    void uploadsStayInTheTemporaryFolder()
    {
        QFETCH(QString, browserName);
        QFETCH(QString, savedName);
        const QList<TWebUploadedFile> files{Upload(browserName, "abc")};
        QString path;
        {
            // The block ends the life of the uploads object, which removes its copies. The path is
            // copied out because the entry goes with it.
            TWebRequestUploads uploads(files);
            const QList<UploadedFileEntry>& saved = uploads.Saved();
            QCOMPARE(saved.size(), 1);
            QCOMPARE(saved[0].BrowserFileName, browserName);
            path = saved[0].SavedPath;
            const QFileInfo info(path);
            // Both sides are made canonical, since a temporary folder reached through a link has
            // two spellings.
            QCOMPARE(QDir(info.absolutePath()).canonicalPath(), QDir(GetTempDir()).canonicalPath());
            if (!savedName.isEmpty())
                QCOMPARE(info.fileName(), savedName);
            QFile in(path);
            QVERIFY(in.open(QIODevice::ReadOnly));
            QCOMPARE(in.readAll(), QByteArray("abc"));
        }
        QVERIFY(!QFile::exists(path));
    }

    void emptyUploadRefusedAndNamesKeptApart()
    {
        // The first two differ in their client folder but share a base name. The third has two
        // bytes, which counts as empty, while three bytes are accepted.
        const QList<TWebUploadedFile> files{Upload(QStringLiteral("book.xls"), "abc"),
                                            Upload(QStringLiteral("D:\\x\\book.xls"), "defg"),
                                            Upload(QStringLiteral("D:\\x\\empty.txt"), "ab")};
        QString first;
        {
            TWebRequestUploads uploads(files);
            try {
                uploads.Saved();
                QFAIL("a 2-byte upload was saved");
            } catch (const Exception& e) {
                QCOMPARE(e.Message(), QStringLiteral("文件 [empty.txt] 不能为空."));
            }
            // The same failure again, never a half list.
            QVERIFY_THROWS_EXCEPTION(Exception, uploads.Saved());
            // The copies made before the refused one are still there after the failure, the second
            // as book0.xls. They go with the uploads object, not with the exception.
            first = GetTempDir() + QStringLiteral("book.xls");
            QVERIFY(QFile::exists(first));
            QVERIFY(QFile::exists(GetTempDir() + QStringLiteral("book0.xls")));
        }
        QVERIFY(!QFile::exists(first));
        QVERIFY(!QFile::exists(GetTempDir() + QStringLiteral("book0.xls")));
    }
};

QTEST_GUILESS_MAIN(TestWebRepository)
#include "tst_webrepository.moc"
