/*
 * Checks which files and addresses are handed to the desktop, how extracted files are saved and
 * what a new workbook contains. init puts a recording function in place of the desktop opener, so
 * a test sees in Opened what would have been opened and nothing is started. Files are made in a
 * temporary directory that lasts for one test or data row.
 */
#include "desktop/common/ui/ShellOpen.h"
#include "platform/base/Exception.h"
#include "platform/base/ProgramFolder.h"
#include "platform/xlsx/XlsxWriter.h"
#include "support/TestProgramFolder.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

// Files taken out of databases are opened, never run; help pages come from the
// program folder; new workbooks hold what a paste would.
class TstShellOpen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void runnableFilesAreRefused_data();
    void runnableFilesAreRefused();
    void extractedFilesAreNotExecutable();
    void addressesAndHelpTopicsGoToTheDesktop();
    void workbookHoldsPastedCells();

private:
    QList<QUrl> Opened;
    std::unique_ptr<QTemporaryDir> Dir;
};

void TstShellOpen::init()
{
    Opened.clear();
    Dir = std::make_unique<QTemporaryDir>();
    // The function holds a pointer to this test object, so cleanup has to take it out again.
    // Returning true reports the address as opened.
    SetDesktopOpener([this](const QUrl& url) {
        Opened.append(url);
        return true;
    });
}

void TstShellOpen::cleanup()
{
    SetDesktopOpener({});
    Dir.reset();
}

void TstShellOpen::runnableFilesAreRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("executable");
    QTest::addColumn<bool>("refused");
    QTest::newRow("text") << "说明.txt" << QByteArray("hello") << false << false;
    // Content and suffix are as harmless as in the row above; the permission bit alone causes the
    // refusal.
    QTest::newRow("executable bit") << "report.txt" << QByteArray("hello") << true << true;
    QTest::newRow("launcher") << "a.desktop" << QByteArray("[Desktop Entry]\nExec=rm -rf ~\n") << false << true;
    QTest::newRow("script without suffix") << "run" << QByteArray("#!/bin/sh\necho\n") << false << true;
    // The literal is split after \x7f because the E of ELF would otherwise be read as another hex
    // digit. The suffix tells nothing here, so the content has to decide.
    QTest::newRow("elf") << "tool.dat" << QByteArray("\x7f" "ELF\x02\x01\x01", 7) << false << true;
    QTest::newRow("windows program") << "setup.exe" << QByteArray("MZ") << false << true;
}

void TstShellOpen::runnableFilesAreRefused()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(bool, executable);
    QFETCH(bool, refused);
    const QString path = Dir->filePath(name);
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();
    if (executable)
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    // A flag is kept, not just an expected exception, because both outcomes occur in the data and
    // the message must also name the file.
    bool threw = false;
    try {
        ShellOpen(path);
    } catch (const Exception& e) {
        threw = true;
        QVERIFY(e.Message().contains(name));
    }
    QCOMPARE(threw, refused);
    // A refused file must not reach the opener at all, not even before the exception.
    QCOMPARE(Opened.size(), refused ? 0 : 1);
}

void TstShellOpen::extractedFilesAreNotExecutable()
{
    const QString path = Dir->filePath(QStringLiteral("从库中取出.txt"));
    QFile::remove(path);
    SaveExtractedFile(path, QByteArray("内容"));
    // No execute bit may be set for anyone, and other users may neither read nor write the file.
    // Group access for reading is not tested.
    const QFileDevice::Permissions p = QFile::permissions(path);
    QVERIFY(!(p & (QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther)));
    QVERIFY(!(p & (QFileDevice::ReadOther | QFileDevice::WriteOther)));
    ShellOpen(path);
    QCOMPARE(Opened.value(0), QUrl::fromLocalFile(path));
}

void TstShellOpen::addressesAndHelpTopicsGoToTheDesktop()
{
    TTestProgramFolder folder;
    ShellOpen(QStringLiteral("mailto:support@quillmere.example"));
    ShellOpen(QStringLiteral("https://quillmere.example"));
    // The topic name becomes a page under Help/HTML in the program folder, DBExplore giving
    // DBExplore.htm, opened as a local file.
    ShowHelpTopic(QStringLiteral("DBExplore"));
    QCOMPARE(Opened.size(), 3);
    QCOMPARE(Opened[0].scheme(), QStringLiteral("mailto"));
    QCOMPARE(Opened[1].host(), QStringLiteral("quillmere.example"));
    QCOMPARE(Opened[2], QUrl::fromLocalFile(folder.File(QStringLiteral("Help/HTML/DBExplore.htm"))));
}

void TstShellOpen::workbookHoldsPastedCells()
{
    // Reads text in the form the clipboard copy writes: a quoted cell may contain a line break and
    // doubled quotes and is still one cell. The line end after the last row does not start a
    // fourth row.
    TXlsxSheetText sheet = TXlsxSheetText::FromTabText(
        QStringLiteral("编号\t名称\t说明\r\n007\t甲\t\"多\n行 \"\"引\"\"\"\r\n008\t乙\t12.5\r\n"));
    QCOMPARE(sheet.Rows.size(), 3);
    QCOMPARE(sheet.Rows[1], (QStringList{QStringLiteral("007"), QStringLiteral("甲"), QStringLiteral("多\n行 \"引\"")}));
    QCOMPARE(sheet.Rows[2], (QStringList{QStringLiteral("008"), QStringLiteral("乙"), QStringLiteral("12.5")}));
    // Column 0 is marked as text, which keeps the zeros of 007. The third column is not marked, so
    // 12.5 can be stored as a number.
    sheet.TextColumns = {0};
    const QString path = Dir->filePath(QStringLiteral("导出.xlsx"));
    WriteXlsxWorkbook(path, sheet);
    // The workbook is a zip whose sheet keeps "007" as text and 12.5 as a number.
    QProcess unzip;
    // Python's zipfile unpacks the sheet for the checks below, so python3 must be on the path; if
    // it cannot start, the wait returns false and the test fails.
    unzip.start(QStringLiteral("python3"), {QStringLiteral("-c"),
        QStringLiteral("import zipfile,sys;z=zipfile.ZipFile(sys.argv[1]);print(z.read('xl/worksheets/sheet1.xml').decode())"), path});
    QVERIFY(unzip.waitForFinished());
    const QString xml = QString::fromUtf8(unzip.readAllStandardOutput());
    QVERIFY2(xml.contains(QStringLiteral("t=\"inlineStr\"><is><t>007</t>")), qPrintable(xml));
    QVERIFY2(xml.contains(QStringLiteral("<v>12.5</v>")), qPrintable(xml));
    // XML allows a quote in element text to stand bare or as an entity, so both spellings pass.
    QVERIFY(xml.contains(QStringLiteral("多\n行 \"引\"")) || xml.contains(QStringLiteral("多\n行 &quot;引&quot;")));
}

QTEST_MAIN(TstShellOpen)
#include "tst_shellopen.moc"
