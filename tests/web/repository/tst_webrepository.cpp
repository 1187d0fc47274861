// A request's uploads land only in the temporary folder, under their base name, and
// are gone when the request is.
#include "web/repository/WebRequestUploads.h"
#include "core/common/db/TempFiles.h"
#include "platform/base/Exception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

namespace {

TWebUploadedFile Upload(const QString& name, const QByteArray& data)
{
    return {QStringLiteral("file1"), name, QStringLiteral("application/octet-stream"), data};
}

} // namespace

class TestWebRepository : public QObject {
    Q_OBJECT
private slots:
    // Whatever name the browser sends, the copy is a new file directly in the
    // temporary folder, named after the last segment only.
    void uploadsStayInTheTemporaryFolder_data()
    {
        QTest::addColumn<QString>("browserName");
        QTest::addColumn<QString>("savedName");
        QTest::newRow("client path") << "C:\\docs\\book.xls" << "book.xls";
        QTest::newRow("parent slashes") << "../../x" << "x";
        QTest::newRow("parent backslashes") << "..\\x" << "x";
        QTest::newRow("encoded stays text") << "%2e%2e%2fx" << "%2e%2e%2fx";
        QTest::newRow("absolute") << "/etc/passwd" << "passwd";
        QTest::newRow("nul") << QStringLiteral("a") + QChar(0) + QStringLiteral("b.txt") << "ab.txt";
        QTest::newRow("only dots") << ".." << "";
    }
    void uploadsStayInTheTemporaryFolder()
    {
        QFETCH(QString, browserName);
        QFETCH(QString, savedName);
        const QList<TWebUploadedFile> files{Upload(browserName, "abc")};
        QString path;
        {
            TWebRequestUploads uploads(files);
            const QList<UploadedFileEntry>& saved = uploads.Saved();
            QCOMPARE(saved.size(), 1);
            QCOMPARE(saved[0].BrowserFileName, browserName);
            path = saved[0].SavedPath;
            const QFileInfo info(path);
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
