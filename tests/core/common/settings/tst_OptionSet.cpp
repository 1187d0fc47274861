/*
 * Checks an options store kept in an INI file from three sides: through its own typed readers and
 * writers, from a second process, and from Python's configparser. The same executable plays both
 * parts: main turns into a plain writer when the first argument is --write-all, and one test
 * starts itself that way. Writer and readers both compute the expected text with SampleValue from
 * the key table, so nothing but the file passes between them. The test files lie in one temporary
 * directory under separate names, except that the two tests reading Config.ini there share it.
 */
#include "platform/base/Exception.h"
#include "platform/base/IniFile.h"
#include "core/common/settings/OptionSet.h"
#include "core/common/settings/SettingsKeyTable.h"
#include "support/TestProgramFolder.h"
#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// The options store and "Config.ini": defaults, text forms, the key table, and the
// file as another process and an outside INI reader see it.
class TstOptionSet : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void missingFileGivesEveryReaderItsDefault();
    void readInteger_data();
    void readInteger();
    void writeBoolReadsAsInteger();
    void namesInOtherCaseFindTheValue();
    void dateTimeRoundTripAndJunk();
    void configLivesInTheProgramFolder();
    void keyTableCoversEverySection();
    void anotherProcessWritesEveryKeyAndThisOneReadsIt();
    void configparserReadsTheFile();
    void optionsDialogGoesThroughTheInstalledRunner();
    void globalReadersFallBackToDefaults();

private:
    // Lives as long as the test object, so a file written in one slot is still there for a later
    // one; configparserReadsTheFile makes use of that.
    QTemporaryDir Dir;
};

// The value the writer process gives each key: not the default, of the key's kind.
static QString SampleValue(const TSettingsKey& row)
{
    switch (row.Kind) {
    case TSettingKind::Integer:
        // Adding 7 keeps the value apart from the default, so a read that fell back would fail the
        // comparison: 30 gives 37, and a default that is no number counts as 0 and gives 7.
        return QString::number(row.Default.toInt() + 7);
    case TSettingKind::Boolean:
        // A default of 1 gives 0, and any other default gives 1.
        return row.Default == u"1" ? QStringLiteral("0") : QStringLiteral("1");
    case TSettingKind::Text:
        // The key name inside the value shows up a text stored under a key of another name, and
        // the Chinese prefix puts the file's encoding to the test.
        return QStringLiteral("销售库-") + row.Key;
    case TSettingKind::Colour:
        return QStringLiteral("255");
    case TSettingKind::Font:
        // Holds commas, a negative number and Chinese characters, and has to come back as one
        // unsplit string.
        return QStringLiteral("宋体,9,0,1,0,0,0,134,-12,0");
    }
    // Reached only by a kind without a case above. With no default label, a compiler that checks
    // enum switches can point at a newly added kind.
    return {};
}

// Reading must leave the disk alone: the file is looked for after all the reads and before the
// first write.
void TstOptionSet::missingFileGivesEveryReaderItsDefault()
{
    const QString path = Dir.filePath(QStringLiteral("Config-missing.ini"));
    TOptionSet store(path);
    for (const TSettingsKey& row : SettingsKeyTable()) {
        QCOMPARE(store.ReadString(row.Section, row.Key, row.Default), row.Default);
        // 12345 is the caller's own fallback, so getting it back shows that the reader does not
        // consult the key table's default.
        QCOMPARE(store.ReadInteger(row.Section, row.Key, 12345), 12345);
    }
    QVERIFY(!QFile::exists(path));
    store.WriteInteger(QStringLiteral("Gen"), QStringLiteral("SampleCreated"), 1);
    // The store is still alive here, so the write has to reach the disk by itself and not wait for
    // the destructor.
    QVERIFY(QFile::exists(path));
}

// readInteger passes 600 as the fallback, so a row expecting 600 says that the stored text is not
// accepted as an integer.
void TstOptionSet::readInteger_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("expected");
    // 1 * 16 + 15 = 31.
    QTest::newRow("hex") << "0x1F" << 31;
    QTest::newRow("letters") << "abc" << 600;
    QTest::newRow("empty") << "" << 600;
    QTest::newRow("decimal") << "30" << 30;
    // Five above the smallest 32-bit integer, so it still fits; the key table has this number as a
    // colour default.
    QTest::newRow("negative colour") << "-2147483643" << -2147483643;
    // A prefix without digits is refused, not read as 0.
    QTest::newRow("0x alone") << "0x" << 600;
    QTest::newRow("dollar hex is no integer here") << "$10" << 600;
}

// The rows write the same key of the same file one after another, so each row has to write before
// it reads.
void TstOptionSet::readInteger()
{
    QFETCH(QString, stored);
    QFETCH(int, expected);
    TOptionSet store(Dir.filePath(QStringLiteral("int.ini")));
    store.WriteString(QStringLiteral("TSK"), QStringLiteral("ScanInterval"), stored);
    QCOMPARE(store.ReadInteger(QStringLiteral("TSK"), QStringLiteral("ScanInterval"), 600), expected);
}

// A boolean is stored as 1 or 0, which lets the integer and text readers see the same setting.
void TstOptionSet::writeBoolReadsAsInteger()
{
    TOptionSet store(Dir.filePath(QStringLiteral("bool.ini")));
    store.WriteBool(QStringLiteral("Gen"), QStringLiteral("ConfirmDelete"), true);
    QCOMPARE(store.ReadInteger(QStringLiteral("Gen"), QStringLiteral("ConfirmDelete"), 0), 1);
    store.WriteBool(QStringLiteral("Gen"), QStringLiteral("ConfirmDelete"), false);
    QCOMPARE(store.ReadString(QStringLiteral("Gen"), QStringLiteral("ConfirmDelete"), {}), QStringLiteral("0"));
    // The fallback is true, so a false result can only come from the stored 0.
    QVERIFY(!store.ReadBool(QStringLiteral("Gen"), QStringLiteral("ConfirmDelete"), true));
}

void TstOptionSet::namesInOtherCaseFindTheValue()
{
    TOptionSet store(Dir.filePath(QStringLiteral("case.ini")));
    store.WriteInteger(QStringLiteral("DB"), QStringLiteral("Style"), 1);
    // The fallback 2 differs from the stored 1, so a lookup that minded the case would show.
    QCOMPARE(store.ReadInteger(QStringLiteral("db"), QStringLiteral("style"), 2), 1);
}

// The text written depends on the time of day: midnight leaves just the date, while other times
// are added to it. The fallback lies in the year 2000, away from the stored dates, so it can't be
// mistaken for a value that was read.
void TstOptionSet::dateTimeRoundTripAndJunk()
{
    TOptionSet store(Dir.filePath(QStringLiteral("dt.ini")));
    const QDateTime def(QDate(2000, 1, 1), QTime(0, 0));
    const QDateTime value(QDate(2024, 3, 9), QTime(13, 5, 7));
    store.WriteDateTime(QStringLiteral("X"), QStringLiteral("When"), value);
    QCOMPARE(store.ReadString(QStringLiteral("X"), QStringLiteral("When"), {}), QStringLiteral("2024-03-09 13:05:07"));
    QCOMPARE(store.ReadDateTime(QStringLiteral("X"), QStringLiteral("When"), def), value);
    const QDateTime midnight(QDate(2024, 3, 9), QTime(0, 0));
    store.WriteDateTime(QStringLiteral("X"), QStringLiteral("When"), midnight);
    QCOMPARE(store.ReadString(QStringLiteral("X"), QStringLiteral("When"), {}), QStringLiteral("2024-03-09"));
    QCOMPARE(store.ReadDateTime(QStringLiteral("X"), QStringLiteral("When"), def), midnight);
    // Only the round trip is pinned for milliseconds, not the text; a writer that cut them off
    // would return 01:02:03 and fail.
    const QDateTime withMs(QDate(2024, 3, 9), QTime(1, 2, 3, 45));
    store.WriteDateTime(QStringLiteral("X"), QStringLiteral("When"), withMs);
    QCOMPARE(store.ReadDateTime(QStringLiteral("X"), QStringLiteral("When"), def), withMs);
    // A form the writer does not produce, as someone may type it: slashes, no leading zeros, no
    // seconds.
    store.WriteString(QStringLiteral("X"), QStringLiteral("When"), QStringLiteral("2024/3/9 8:00"));
    QCOMPARE(store.ReadDateTime(QStringLiteral("X"), QStringLiteral("When"), def), QDateTime(QDate(2024, 3, 9), QTime(8, 0)));
    // Month 13, an empty text and a time without a date give the whole fallback, never a partly
    // filled date.
    for (const char* junk : {"junk", "2024-13-40", "", "12:00"}) {
        store.WriteString(QStringLiteral("X"), QStringLiteral("When"), QString::fromLatin1(junk));
        QCOMPARE(store.ReadDateTime(QStringLiteral("X"), QStringLiteral("When"), def), def);
    }
}

void TstOptionSet::configLivesInTheProgramFolder()
{
    TTestProgramFolder folder;
    QVERIFY(folder.IsValid());
    QCOMPARE(ConfigFileName(), folder.File(QStringLiteral("Config.ini")));
    TOptionSet store(ConfigFileName());
    store.WriteInteger(QStringLiteral("Gen"), QStringLiteral("SampleCreated"), 1);
    QVERIFY(QFile::exists(folder.File(QStringLiteral("Config.ini"))));
}

// Pins the order of the sections, the number of rows and the lookup. A key added to the table
// needs the count here changed as well.
void TstOptionSet::keyTableCoversEverySection()
{
    QStringList sections;
    for (const TSettingsKey& row : SettingsKeyTable()) {
        if (!sections.contains(row.Section))
            sections << row.Section;
        // Compares addresses, not contents: the lookup has to return the table's own row, so the
        // table must stay in place between calls. Two rows differing only by case would fail too,
        // as one lookup can't return both.
        QVERIFY2(FindSettingsKey(row.Section.toLower(), row.Key.toUpper()) == &row, qPrintable(row.Key));
    }
    QCOMPARE(sections, (QStringList{QStringLiteral("Gen"), QStringLiteral("DB"), QStringLiteral("View"),
                                    QStringLiteral("TSK"), QStringLiteral("Web")}));
    QCOMPARE(SettingsKeyTable().size(), 9 + 13 + 10 + 6 + 16);
    // An unknown key gives a null pointer, so callers have to test the result before using it.
    QVERIFY(!FindSettingsKey(QStringLiteral("Gen"), QStringLiteral("Nothing")));
    QCOMPARE(FindSettingsKey(QStringLiteral("View"), QStringLiteral("TableColor"))->Default, QStringLiteral("-2147483643"));
    QCOMPARE(FindSettingsKey(QStringLiteral("DB"), QStringLiteral("ScrambleKey"))->Default.size(), 59);
}

// The parent reads only after the child has ended, so the values can come from nowhere but the
// file.
void TstOptionSet::anotherProcessWritesEveryKeyAndThisOneReadsIt()
{
    const QString path = Dir.filePath(QStringLiteral("Config.ini"));
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--write-all"), path});
    // Also false when the child could not be started or takes longer than 60 seconds.
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitCode(), 0);
    TOptionSet store(path);
    for (const TSettingsKey& row : SettingsKeyTable()) {
        const QString expected = SampleValue(row);
        // No sample value equals this marker, so a missing key is told apart from a wrong value.
        QCOMPARE(store.ReadString(row.Section, row.Key, QStringLiteral("<absent>")), expected);
        // The kinds stored as numbers are read a second time through the integer reader, with -999
        // as a fallback that no sample has.
        if (row.Kind == TSettingKind::Integer || row.Kind == TSettingKind::Boolean || row.Kind == TSettingKind::Colour)
            QCOMPARE(store.ReadInteger(row.Section, row.Key, -999), expected.toInt());
    }
    // The child writes in table order, so the file has to keep its sections in the order they were
    // first written.
    QCOMPARE(store.IniFile().ReadSections(), (QStringList{QStringLiteral("Gen"), QStringLiteral("DB"),
                                                          QStringLiteral("View"), QStringLiteral("TSK"),
                                                          QStringLiteral("Web")}));
}

void TstOptionSet::configparserReadsTheFile()
{
    const QString path = Dir.filePath(QStringLiteral("Config.ini"));
    // Run on its own, this test has no file yet and lets the other test write it.
    if (!QFile::exists(path))
        anotherProcessWritesEveryKeyAndThisOneReadsIt();
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    QVERIFY2(!python.isEmpty(), "python3 is needed as the outside INI reader");
    // The settings keep configparser from hiding differences: optionxform = str stops it lowering
    // key names, interpolation=None leaves percent signs alone, and strict=True makes a repeated
    // section or key an error. Opening the file as utf-8 also means that it may not start with a
    // byte order mark, which would spoil the first section header.
    const QString script = QStringLiteral(
        "import configparser, json, sys\n"
        "p = configparser.ConfigParser(interpolation=None, strict=True)\n"
        "p.optionxform = str\n"
        "with open(sys.argv[1], encoding='utf-8') as f:\n"
        "    p.read_file(f)\n"
        "print(json.dumps({s: dict(p[s]) for s in p.sections()}, ensure_ascii=False))\n");
    QProcess py;
    py.start(python, {QStringLiteral("-c"), script, path});
    QVERIFY(py.waitForFinished(60000));
    QVERIFY2(py.exitCode() == 0, py.readAllStandardError().constData());
    const QJsonObject read = QJsonDocument::fromJson(py.readAllStandardOutput()).object();
    QCOMPARE(read.keys().size(), 5);
    // A missing section or key reads as an empty string in JSON, which no sample value is, so
    // absence fails here too.
    for (const TSettingsKey& row : SettingsKeyTable())
        QCOMPARE(read.value(row.Section).toObject().value(row.Key).toString(), SampleValue(row));
}

// Null for the whole run; installing it takes the recording runner out again.
static void (*lastRunnerStore)(TOptionSet&, int) = nullptr;
static int runnerPage = -1;
// Notes the page twice: in a static the test can read, and in the store it was handed, which shows
// that the runner gets the very store the dialog was asked of.
static void RecordingRunner(TOptionSet& store, int page)
{
    runnerPage = page;
    store.LastPage = page;
}

// The runner is set on the class, not on one store, so the test first clears it to see the
// exception, then installs its own, and clears it again at the end.
void TstOptionSet::optionsDialogGoesThroughTheInstalledRunner()
{
    TOptionSet store(Dir.filePath(QStringLiteral("dlg.ini")));
    TOptionSet::SetOptionsDialogRunner(nullptr);
    QVERIFY_THROWS_EXCEPTION(Exception, store.ShowOptionsDialog(1));
    TOptionSet::SetOptionsDialogRunner(&RecordingRunner);
    store.ShowOptionsDialog(3);
    QCOMPARE(runnerPage, 3);
    QCOMPARE(store.LastPage, 3);
    TOptionSet::SetOptionsDialogRunner(lastRunnerStore);
}

void TstOptionSet::globalReadersFallBackToDefaults()
{
    // Needs the global pointer to be null on entry, so other tests must not leave a store in it.
    QVERIFY(OptionSet == nullptr);
    QCOMPARE(ReadOptionInteger(QStringLiteral("DB"), QStringLiteral("DeleteRemark"), 1), 1);
    TOptionSet store(Dir.filePath(QStringLiteral("global.ini")));
    store.WriteInteger(QStringLiteral("DB"), QStringLiteral("DeleteRemark"), 0);
    OptionSet = &store;
    QCOMPARE(ReadOptionInteger(QStringLiteral("DB"), QStringLiteral("DeleteRemark"), 1), 0);
    QVERIFY(!ReadOptionBool(QStringLiteral("DB"), QStringLiteral("DeleteRemark"), true));
    QCOMPARE(ReadOptionString(QStringLiteral("DB"), QStringLiteral("UserName"), QStringLiteral("x")), QStringLiteral("x"));
    // The store is a local variable, so the global pointer has to be cleared before it goes out of
    // scope.
    OptionSet = nullptr;
}

// The writer role is settled before qExec, which would otherwise take --write-all for one of its
// own options. args.value gives an empty string for a missing argument, so a plain test run needs
// no count check.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.value(1) == u"--write-all") {
        // The writer process: every key of the table, through the store.
        try {
            TOptionSet store(args.value(2));
            for (const TSettingsKey& row : SettingsKeyTable())
                store.WriteString(row.Section, row.Key, SampleValue(row));
            return 0;
        } catch (const Exception&) {
            // The parent compares the exit code with 0, so a failed write becomes a failed test
            // there.
            return 1;
        }
    }
    TstOptionSet test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_OptionSet.moc"
