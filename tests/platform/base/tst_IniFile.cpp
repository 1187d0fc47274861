/*
 * Checks TIniFile through files in one temporary directory, comparing what the object returns with
 * the bytes on disk. No test calls a save: a write is expected to be in the file when it returns,
 * and a read is expected to pick up what other objects or processes have stored. For the tests
 * with several processes the program starts itself again with --child; main then runs RunChild
 * instead of the tests, and Child hands its output back as a string.
 */
#include "platform/base/Exception.h"
#include "platform/base/IniFile.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <functional>

// TIniFile: values, order and comments, case, and two processes on one file.
class TstIniFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void missingFileReadsDefaultsAndFirstWriteCreatesIt();
    void readInteger_data();
    void readInteger();
    void readBool_data();
    void readBool();
    void readFloat_data();
    void readFloat();
    void namesCompareWithoutCase();
    void orderAndCommentsAreKept();
    void sectionsKeysAndDeletion();
    void chineseTextAndOneLineValues();
    void unwritableFileRaisesNamingIt();
    void gbkFileIsReadAndWrittenBackInUtf8();
    void damagedFileIsReadButNeverWritten_data();
    void damagedFileIsReadButNeverWritten();
    void changeOnDiskIsNoticed();
    void secondProcessReadsAtOnce();
    void concurrentWritersLoseNothing();
    void readerNeverSeesHalfAFile();

private:
    // Shared by all tests of the run, so a file name used twice means the same file. Data rows of
    // one test do this on purpose and overwrite the same key.
    QTemporaryDir Dir;
    // Only builds the path; nothing is created.
    QString NewFile(const QString& name) const { return Dir.filePath(name); }
    static QString Child(const QStringList& args);
};

QString TstIniFile::Child(const QStringList& args)
{
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--child")} + args);
    // Covers a child that does not start, one that runs over 60 seconds and one that reports an
    // error. The failure comes back as text, so the caller's comparison fails and shows the
    // child's error output.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QStringLiteral("<child failed: %1>").arg(QString::fromUtf8(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

void TstIniFile::missingFileReadsDefaultsAndFirstWriteCreatesIt()
{
    const QString path = NewFile(QStringLiteral("missing.ini"));
    TIniFile ini(path);
    QCOMPARE(ini.FileName(), path);
    QCOMPARE(ini.ReadString(QStringLiteral("Gen"), QStringLiteral("X"), QStringLiteral("d")), QStringLiteral("d"));
    QCOMPARE(ini.ReadInteger(QStringLiteral("Gen"), QStringLiteral("X"), 7), 7);
    QVERIFY(ini.ReadSections().isEmpty());
    // Reading alone must not create the file.
    QVERIFY(!QFile::exists(path));
    ini.WriteInteger(QStringLiteral("Gen"), QStringLiteral("BackLimit"), 12);
    QVERIFY(QFile::exists(path));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The exact bytes are fixed here: no byte order mark, no leading blank line, and a single line
    // feed after each line.
    QCOMPARE(f.readAll(), QByteArray("[Gen]\nBackLimit=12\n"));
}

void TstIniFile::readInteger_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("expected");
    QTest::newRow("decimal") << "12" << 12;
    // Five above the smallest 32-bit value, so the sign and nearly the full range must survive.
    QTest::newRow("negative") << "-2147483643" << -2147483643;
    // All three prefixes mean hexadecimal, with digits in either case: 1F is 16 + 15 = 31.
    QTest::newRow("hex 0x") << "0x1F" << 31;
    QTest::newRow("hex 0X") << "0X1f" << 31;
    QTest::newRow("hex $") << "$1F" << 31;
    // A prefix without digits is not a number, so the default comes back.
    QTest::newRow("0x alone") << "0x" << -1;
    QTest::newRow("letters") << "abc" << -1;
    QTest::newRow("empty") << "" << -1;
    QTest::newRow("blanks around") << "  7  " << 7;
    // Beyond the int range the default is returned; the value is neither wrapped nor cut to the
    // limit.
    QTest::newRow("too large") << "99999999999" << -1;
    // A fraction is rejected as a whole, not shortened to 1.
    QTest::newRow("float") << "1.5" << -1;
}

void TstIniFile::readInteger()
{
    QFETCH(QString, stored);
    QFETCH(int, expected);
    TIniFile ini(NewFile(QStringLiteral("int.ini")));
    ini.WriteString(QStringLiteral("S"), QStringLiteral("K"), stored);
    QCOMPARE(ini.ReadInteger(QStringLiteral("S"), QStringLiteral("K"), -1), expected);
}

void TstIniFile::readBool_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("def");
    QTest::addColumn<bool>("expected");
    // In the rows with a readable value the default is the opposite of the expected result, so
    // falling back to it would be noticed.
    QTest::newRow("1") << "1" << false << true;
    QTest::newRow("0") << "0" << true << false;
    QTest::newRow("2 is on") << "2" << false << true;
    QTest::newRow("true") << "true" << false << true;
    QTest::newRow("False") << "False" << true << false;
    // The same junk is read with both defaults, which shows that the caller's default is returned
    // and not a fixed value.
    QTest::newRow("junk gives default on") << "ja" << true << true;
    QTest::newRow("junk gives default off") << "ja" << false << false;
}

void TstIniFile::readBool()
{
    QFETCH(QString, stored);
    QFETCH(bool, def);
    QFETCH(bool, expected);
    TIniFile ini(NewFile(QStringLiteral("bool.ini")));
    ini.WriteString(QStringLiteral("S"), QStringLiteral("K"), stored);
    QCOMPARE(ini.ReadBool(QStringLiteral("S"), QStringLiteral("K"), def), expected);
}

void TstIniFile::readFloat_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<double>("expected");
    QTest::newRow("point") << "1.5" << 1.5;
    // A comma is taken as the decimal sign as well as a point.
    QTest::newRow("comma") << "1,5" << 1.5;
    QTest::newRow("exponent") << "-2e3" << -2000.0;
    QTest::newRow("junk") << "x1" << 9.0;
    QTest::newRow("empty") << "" << 9.0;
}

void TstIniFile::readFloat()
{
    QFETCH(QString, stored);
    QFETCH(double, expected);
    TIniFile ini(NewFile(QStringLiteral("float.ini")));
    ini.WriteString(QStringLiteral("S"), QStringLiteral("K"), stored);
    QCOMPARE(ini.ReadFloat(QStringLiteral("S"), QStringLiteral("K"), 9.0), expected);
    ini.WriteFloat(QStringLiteral("S"), QStringLiteral("F"), 0.1);
    // Writing uses a point and the short form 0.1 rather than the long expansion of the binary
    // value, and reading it back yields the same double.
    QCOMPARE(ini.ReadString(QStringLiteral("S"), QStringLiteral("F")), QStringLiteral("0.1"));
    QCOMPARE(ini.ReadFloat(QStringLiteral("S"), QStringLiteral("F"), 9.0), 0.1);
}

void TstIniFile::namesCompareWithoutCase()
{
    TIniFile ini(NewFile(QStringLiteral("case.ini")));
    ini.WriteInteger(QStringLiteral("DB"), QStringLiteral("Style"), 1);
    QCOMPARE(ini.ReadInteger(QStringLiteral("db"), QStringLiteral("style"), 2), 1);
    // Differs from the first write in case only, so it must update that entry. The lists below
    // still show the spelling of the first write, and no second section or key appears.
    ini.WriteInteger(QStringLiteral("db"), QStringLiteral("STYLE"), 0);
    QCOMPARE(ini.ReadSections(), QStringList{QStringLiteral("DB")});
    QCOMPARE(ini.ReadSection(QStringLiteral("Db")), QStringList{QStringLiteral("Style")});
    QCOMPARE(ini.ReadInteger(QStringLiteral("DB"), QStringLiteral("Style"), 2), 0);
}

void TstIniFile::orderAndCommentsAreKept()
{
    const QString path = NewFile(QStringLiteral("order.ini"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("; 由安装程序写入\n"
            "\n"
            "[View]\n"
            "; 表格字体\n"
            "TableFont=宋体,9,0,0,0,0,0,134,-12,0\n"
            "WordWrap=1\n"
            "\n"
            "[Gen]\n"
            "# 历史记录\n"
            "BackLimit=10\n");
    // Flushes the text to disk before the TIniFile looks at it.
    f.close();
    TIniFile ini(path);
    // Three kinds of change: an existing key, a new key in an existing section, and a new section.
    // The first stays in its place, the second goes to the end of its section and the third to the
    // end of the file.
    ini.WriteInteger(QStringLiteral("Gen"), QStringLiteral("BackLimit"), 20);
    ini.WriteInteger(QStringLiteral("View"), QStringLiteral("Stretch"), 1);
    ini.WriteInteger(QStringLiteral("TSK"), QStringLiteral("Allow"), 0);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    // SimpleIni's layout: a blank line before a commented entry, two between sections.
    const QString expected = QStringLiteral("; 由安装程序写入\n"
                                            "\n\n"
                                            "[View]\n"
                                            "\n; 表格字体\n"
                                            "TableFont=宋体,9,0,0,0,0,0,134,-12,0\n"
                                            "WordWrap=1\n"
                                            "Stretch=1\n"
                                            "\n\n"
                                            "[Gen]\n"
                                            "\n# 历史记录\n"
                                            "BackLimit=%1\n"
                                            "\n\n"
                                            "[TSK]\n"
                                            "Allow=0\n");
    QCOMPARE(text, expected.arg(20));
    // Closed so that the same QFile can be opened again for the second comparison.
    f.close();
    // The layout is stable: writing again changes the value and nothing else.
    ini.WriteInteger(QStringLiteral("Gen"), QStringLiteral("BackLimit"), 30);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(f.readAll()), expected.arg(30));
    QCOMPARE(ini.ReadSections(), (QStringList{QStringLiteral("View"), QStringLiteral("Gen"), QStringLiteral("TSK")}));
    QCOMPARE(ini.ReadSection(QStringLiteral("View")),
             (QStringList{QStringLiteral("TableFont"), QStringLiteral("WordWrap"), QStringLiteral("Stretch")}));
}

void TstIniFile::sectionsKeysAndDeletion()
{
    TIniFile ini(NewFile(QStringLiteral("del.ini")));
    ini.WriteString(QStringLiteral("A"), QStringLiteral("k1"), QStringLiteral("v1"));
    // An empty value is still a value: the key exists, and reading it gives the empty text instead
    // of the default.
    ini.WriteString(QStringLiteral("A"), QStringLiteral("k2"), QString());
    ini.WriteString(QStringLiteral("B"), QStringLiteral("k"), QStringLiteral("v"));
    QVERIFY(ini.SectionExists(QStringLiteral("a")));
    QVERIFY(!ini.SectionExists(QStringLiteral("C")));
    QVERIFY(ini.ValueExists(QStringLiteral("A"), QStringLiteral("K2")));
    QCOMPARE(ini.ReadString(QStringLiteral("A"), QStringLiteral("k2"), QStringLiteral("d")), QString());
    QVERIFY(!ini.ValueExists(QStringLiteral("A"), QStringLiteral("k3")));
    ini.DeleteKey(QStringLiteral("A"), QStringLiteral("K1"));
    QCOMPARE(ini.ReadSection(QStringLiteral("A")), QStringList{QStringLiteral("k2")});
    // Deleting a key that is not there, like erasing an unknown section below, changes nothing and
    // raises nothing.
    ini.DeleteKey(QStringLiteral("A"), QStringLiteral("nothing"));
    ini.EraseSection(QStringLiteral("b"));
    QCOMPARE(ini.ReadSections(), QStringList{QStringLiteral("A")});
    ini.EraseSection(QStringLiteral("nothing"));
    // A second object has to load the file itself, so this shows that the deletions reached the
    // disk and not just the first object's memory.
    TIniFile other(ini.FileName());
    QCOMPARE(other.ReadSections(), QStringList{QStringLiteral("A")});
}

void TstIniFile::chineseTextAndOneLineValues()
{
    TIniFile ini(NewFile(QStringLiteral("cn.ini")));
    // The value contains an equals sign of its own; only the first one on the line separates key
    // and value.
    ini.WriteString(QStringLiteral("别名"), QStringLiteral("数据库"), QStringLiteral("销售库 = 主库"));
    QCOMPARE(ini.ReadString(QStringLiteral("别名"), QStringLiteral("数据库")), QStringLiteral("销售库 = 主库"));
    // Carriage return and line feed each become one space, hence two between a and b. A raw line
    // break would split the entry into two lines.
    ini.WriteString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("a\r\nb"));
    QCOMPARE(ini.ReadString(QStringLiteral("S"), QStringLiteral("K")), QStringLiteral("a  b"));
    QCOMPARE(ini.ReadSections(), (QStringList{QStringLiteral("别名"), QStringLiteral("S")}));
}

void TstIniFile::unwritableFileRaisesNamingIt()
{
    // Two ways to fail: a file in a folder that does not exist, and a path that is itself a
    // directory.
    const QString paths[] = {QStringLiteral("/nonexistent/qm/Config.ini"), Dir.path()};
    for (const QString& path : paths) {
        TIniFile ini(path);
        // Reading such a path does not raise; it behaves like a missing file and gives the
        // default.
        QCOMPARE(ini.ReadInteger(QStringLiteral("Gen"), QStringLiteral("X"), 3), 3);
        try {
            ini.WriteInteger(QStringLiteral("Gen"), QStringLiteral("X"), 1);
            QFAIL("writing an unwritable file did not raise");
        } catch (const Exception& e) {
            QVERIFY2(e.Message().contains(QStringLiteral("不能写入配置文件 [%1]").arg(path)), qPrintable(e.Message()));
        }
        // The failed write must not pretend to be there.
        QCOMPARE(ini.ReadInteger(QStringLiteral("Gen"), QStringLiteral("X"), 3), 3);
    }
}

void TstIniFile::gbkFileIsReadAndWrittenBackInUtf8()
{
    const QString path = NewFile(QStringLiteral("gbk.ini"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // "[View]\nTableFont=宋体,9,0,0,0,0,0,134,-12,0\n" in code page 936.
    f.write("[View]\r\nTableFont=\xCB\xCE\xCC\xE5,9,0,0,0,0,0,134,-12,0\r\n");
    f.close();
    TIniFile ini(path);
    // These bytes are not valid UTF-8, so getting the font name right means that the text was
    // decoded as code page 936.
    QCOMPARE(ini.ReadString(QStringLiteral("View"), QStringLiteral("TableFont")),
             QStringLiteral("宋体,9,0,0,0,0,0,134,-12,0"));
    ini.WriteInteger(QStringLiteral("View"), QStringLiteral("Stretch"), 1);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The write touched only Stretch, yet the font line is now UTF-8 too: the file is converted as
    // a whole, not line by line.
    QVERIFY(f.readAll().contains("TableFont=宋体,9"));
}

// A file that does not read completely keeps its bytes whatever is written, says
// once which file and line, and gives what it could read.
void TstIniFile::damagedFileIsReadButNeverWritten_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("line");
    QTest::addColumn<QStringList>("sections");
    QTest::addColumn<QString>("readable");  // "section/key=value" still read
    QTest::addColumn<QString>("lost");      // "section/key" no longer read
    QTest::newRow("NUL byte") << QByteArray("[Gen]\nA=1\nB=2\0rest of the line\nC=3\n", 35) << 3
                              << QStringList{QStringLiteral("Gen")} << "Gen/C=3" << "Gen/B";
    QByteArray binary;
    // Since 37 is odd, 256 steps run through every byte value once, so the 512 bytes hold each
    // value twice and are the same in every run.
    for (int i = 0; i < 512; ++i)
        binary.append(char((i * 37 + 11) % 256));
    QTest::newRow("binary file") << binary << 1 << QStringList() << "" << "";
    QTest::newRow("section without ]") << QByteArray("[DIRuride]\r\nDriver=STANDARD\r\n[Broken\r\nPath=/x\r\n[SQL]\r\nDriver=SQLITE\r\n")
                                       << 3 << QStringList{QStringLiteral("DIRuride"), QStringLiteral("SQL")} << "SQL/Driver=SQLITE"
                                       << "DIRuride/Path";
}

void TstIniFile::damagedFileIsReadButNeverWritten()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, line);
    QFETCH(QStringList, sections);
    QFETCH(QString, readable);
    QFETCH(QString, lost);
    // The row's name goes into the file name, so every row starts with a file of its own.
    const QString path = NewFile(QStringLiteral("damaged-%1.ini").arg(QTest::currentDataTag()));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    QStringList warnings;
    SetIniWarning([&warnings](const QString& m) { warnings << m; });
    // The handler is global and refers to the local list. The guard removes it on every way out,
    // including the early return of a failed check, and runs before the list is destroyed.
    const auto unset = qScopeGuard([] { SetIniWarning(nullptr); });

    TIniFile ini(path);
    QCOMPARE(ini.ReadSections(), sections);
    if (!readable.isEmpty()) {
        // Takes the description apart: "Gen/C=3" gives section Gen, key C and, in the comparison
        // below, the value 3.
        const QString section = readable.section(u'/', 0, 0), key = readable.section(u'/', 1).section(u'=', 0, 0);
        QCOMPARE(ini.ReadString(section, key), readable.section(u'=', 1));
    }
    if (!lost.isEmpty())
        QVERIFY(!ini.ValueExists(lost.section(u'/', 0, 0), lost.section(u'/', 1)));
    // Every write says that it was not made, naming the file.
    TIniFile again(path);
    // Goes through the different ways to change a file, the last one by a second object on the
    // same path, so the refusal cannot depend on one method or one object.
    const QList<std::function<void()>> writes{
        [&] { ini.WriteString(QStringLiteral("Gen"), QStringLiteral("A"), QStringLiteral("changed")); },
        [&] { ini.WriteSection(QStringLiteral("New"), {{QStringLiteral("Driver"), QStringLiteral("STANDARD")}}); },
        [&] { ini.EraseSection(QStringLiteral("Gen")); },
        [&] { ini.DeleteKey(QStringLiteral("Gen"), QStringLiteral("A")); },
        [&] { again.WriteInteger(QStringLiteral("Gen"), QStringLiteral("Z"), 1); },
    };
    for (const auto& write : writes) {
        try {
            write();
            // Reached only when the write returned normally; silence would make the caller believe
            // that the value was stored.
            QFAIL("a write to a damaged file said nothing");
        } catch (const Exception& e) {
            QVERIFY2(e.Message().contains(path) && e.Message().contains(QStringLiteral("不会保存")), qPrintable(e.Message()));
        }
    }

    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), bytes);
    // Two objects and five refused writes still add up to a single warning, so it is tied to the
    // file and not to the object or the attempt.
    QCOMPARE(warnings.size(), 1);
    QVERIFY2(warnings[0].contains(path) && warnings[0].contains(QStringLiteral("第 %1 行").arg(line)), qPrintable(warnings[0]));
}

void TstIniFile::changeOnDiskIsNoticed()
{
    const QString path = NewFile(QStringLiteral("change.ini"));
    // Both objects exist before the file does, so b has to notice its creation as well as the
    // later changes.
    TIniFile a(path);
    TIniFile b(path);
    a.WriteInteger(QStringLiteral("S"), QStringLiteral("K"), 1);
    QCOMPARE(b.ReadInteger(QStringLiteral("S"), QStringLiteral("K"), 0), 1);
    a.WriteInteger(QStringLiteral("S"), QStringLiteral("K"), 2);
    QCOMPARE(b.ReadInteger(QStringLiteral("S"), QStringLiteral("K"), 0), 2);
    // An edit in place, same size: the reader still sees it.
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    const QByteArray text = f.readAll();
    // readAll left the position at the end; without going back, the new text would be appended
    // instead of written over the old.
    QVERIFY(f.seek(0));
    f.write(QByteArray(text).replace("K=2", "K=3"));
    f.close();
    QCOMPARE(b.ReadInteger(QStringLiteral("S"), QStringLiteral("K"), 0), 3);
    QCOMPARE(a.ReadInteger(QStringLiteral("S"), QStringLiteral("K"), 0), 3);
    QFile::remove(path);
    // With the file gone the default comes back, so values loaded earlier must not outlive it.
    QCOMPARE(a.ReadInteger(QStringLiteral("S"), QStringLiteral("K"), 0), 0);
}

void TstIniFile::secondProcessReadsAtOnce()
{
    const QString path = NewFile(QStringLiteral("two.ini"));
    TIniFile ini(path);
    ini.WriteString(QStringLiteral("Web"), QStringLiteral("TimeOut"), QStringLiteral("30"));
    QCOMPARE(Child({QStringLiteral("read"), path, QStringLiteral("web"), QStringLiteral("timeout")}), QStringLiteral("30"));
    // A successful write prints nothing, hence the empty text; an error would come back as the
    // child failed message.
    QCOMPARE(Child({QStringLiteral("write"), path, QStringLiteral("Web"), QStringLiteral("TimeOut"), QStringLiteral("45")}),
             QString());
    QCOMPARE(ini.ReadInteger(QStringLiteral("Web"), QStringLiteral("TimeOut"), 20), 45);
    // Repeated without pauses, so each child must find the value stored just before it started,
    // even when writes follow each other closely.
    for (int i = 0; i < 5; ++i) {
        ini.WriteInteger(QStringLiteral("Web"), QStringLiteral("TimeOut"), i);
        QCOMPARE(Child({QStringLiteral("read"), path, QStringLiteral("Web"), QStringLiteral("TimeOut")}), QString::number(i));
    }
}

void TstIniFile::concurrentWritersLoseNothing()
{
    const QString path = NewFile(QStringLiteral("many.ini"));
    QList<QProcess*> children;
    for (int c = 0; c < 3; ++c) {
        // Owned by the test object, so the processes are cleaned up even if a check below returns
        // early.
        auto* p = new QProcess(this);
        p->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--child"), QStringLiteral("many"), path, QStringLiteral("W%1").arg(c), QStringLiteral("40")});
        children << p;
    }
    TIniFile ini(path);
    // Runs while the three children write to sections of their own. A writer that saved its copy
    // without taking in the others' keys would drop them, so all 4 × 40 = 160 entries must be
    // there at the end.
    for (int i = 0; i < 40; ++i)
        ini.WriteInteger(QStringLiteral("Parent"), QStringLiteral("K%1").arg(i), i);
    for (QProcess* p : children) {
        QVERIFY(p->waitForFinished(60000));
        QCOMPARE(p->exitCode(), 0);
    }
    QCOMPARE(ini.ReadSection(QStringLiteral("Parent")).size(), 40);
    for (int c = 0; c < 3; ++c) {
        const QStringList keys = ini.ReadSection(QStringLiteral("W%1").arg(c));
        QCOMPARE(keys.size(), 40);
        QCOMPARE(ini.ReadInteger(QStringLiteral("W%1").arg(c), QStringLiteral("K39"), -1), 39);
    }
}

void TstIniFile::readerNeverSeesHalfAFile()
{
    const QString path = NewFile(QStringLiteral("half.ini"));
    TIniFile ini(path);
    // Stored before the writer starts, so even the first read finds a value of full length.
    ini.WriteString(QStringLiteral("S"), QStringLiteral("V"), QString(20000, QLatin1Char('a')));
    QProcess writer;
    writer.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--child"), QStringLiteral("flip"), path, QStringLiteral("200")});
    QVERIFY(writer.waitForStarted());
    int reads = 0;
    // The second condition forces at least one read even when the writer has already finished.
    while (writer.state() != QProcess::NotRunning || reads == 0) {
        const QString v = ini.ReadString(QStringLiteral("S"), QStringLiteral("V"));
        QCOMPARE(v.size(), 20000);
        // The writer alternates between values of one repeated letter. A mix of letters, like a
        // shorter text, would show that a read caught the file halfway through a write; the size
        // check before makes v.at(0) valid.
        QVERIFY(v == QString(20000, v.at(0)));
        ++reads;
        // Does not wait, but lets QProcess update its state. No event loop runs here, so the loop
        // condition might otherwise never see the end of the writer.
        writer.waitForFinished(0);
    }
    QCOMPARE(writer.exitCode(), 0);
    QVERIFY(reads > 0);
}

// The helper process: "--child read FILE SECTION KEY" prints the value,
// "--child write FILE SECTION KEY VALUE" writes it, "--child many FILE SECTION N"
// writes N keys one by one, "--child flip FILE N" rewrites a long value N times.
static int RunChild(const QStringList& args)
{
    // Positions 0 and 1 hold the program and --child. value() gives an empty string for an
    // argument left out instead of failing.
    const QString cmd = args.value(2);
    TIniFile ini(args.value(3));
    if (cmd == u"read") {
        // No line break is added, so the parent can compare the output with the value as it is.
        std::fputs(ini.ReadString(args.value(4), args.value(5)).toUtf8().constData(), stdout);
        return 0;
    }
    if (cmd == u"write") {
        ini.WriteString(args.value(4), args.value(5), args.value(6));
        return 0;
    }
    if (cmd == u"many") {
        for (int i = 0; i < args.value(5).toInt(); ++i)
            ini.WriteInteger(args.value(4), QStringLiteral("K%1").arg(i), i);
        return 0;
    }
    if (cmd == u"flip") {
        // Starts with b, so the first pass already replaces the value of a's that the test stored
        // beforehand.
        for (int i = 0; i < args.value(4).toInt(); ++i)
            ini.WriteString(QStringLiteral("S"), QStringLiteral("V"), QString(20000, QLatin1Char(i % 2 ? 'a' : 'b')));
        return 0;
    }
    // An unknown command has its own exit code, apart from the 1 that main returns for an
    // exception; Child treats both as failure.
    return 2;
}

int main(int argc, char** argv)
{
    // Needed by both roles: it supplies the arguments here and the program path from which the
    // tests start their children.
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Decided before the test runner sees the arguments, since --child and what follows it are not
    // meant for it.
    if (args.value(1) == u"--child") {
        try {
            return RunChild(args);
        } catch (const Exception& e) {
            // Sends the message to the error output, from where Child puts it into the text the
            // failing test shows.
            std::fputs(e.what(), stderr);
            return 1;
        }
    }
    TstIniFile test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_IniFile.moc"
