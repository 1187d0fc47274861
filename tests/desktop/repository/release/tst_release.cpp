// The choice of the task database and the web release: what the chooser offers and
// preselects, what its command writes and reloads; what a release writes into the
// web configuration table, how it merges the web folder into the publishing folder,
// and what it refuses or reports.
#include "support/ShellTestMain.h"
#include "desktop/repository/release/InstallRelease.h"
#include "desktop/repository/release/RefreshTask.h"
#include "desktop/repository/release/WebRelease.h"
#include "core/repository/webrelease/ReleaseWebService.h"
#include "core/repository/webrelease/WebConfigTable.h"
#include "desktop/shell/commands/MainCommands.h"
#include "core/common/Scrambler.h"
#include "core/common/constants/SharedConstants.h"
#include "core/common/db/ConnectDatabase.h"
#include "core/common/settings/OptionSet.h"
#include "platform/data/AliasRegistry.h"
#include "platform/data/Database.h"
#include "platform/data/Query.h"
#include "platform/base/Exception.h"
#include "platform/base/ProgramFolder.h"
#include "support/ScriptedAnswers.h"
#include "support/TestProgramFolder.h"

#include <QAction>
#include <QComboBox>
#include <QDirIterator>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// Creates missing parent folders and replaces old content. A failed open marks the test as failed
// but returns only from this helper.
void WriteFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// A file that can't be opened gives "<missing>", which keeps it apart from an empty one in
// comparisons.
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Every file below folder with its content, sorted.
QStringList Tree(const QString& folder)
{
    // Lines have the form "images/logo.gif=new logo", with paths relative to folder. Database
    // files are listed by name alone, since their bytes are no readable text; their records are
    // checked through ReadWebConfig and RecordCount.
    QStringList lines;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = QDir(folder).relativeFilePath(path);
        lines << (name.endsWith(QLatin1String(".db")) ? name : name + QLatin1Char('=') + QString::fromUtf8(ReadFile(path)));
    }
    // QDirIterator promises no order, so the lines are sorted to be comparable with a fixed list.
    lines.sort();
    return lines;
}

QString ProgramWeb()
{
    return ProgramFile(QStringLiteral("Web"));
}

// Counts the records of the configuration table in folder through a connection of its own, apart
// from the program's code. The result is -1 when the table can't be read, so that this differs
// from an empty table's 0.
int RecordCount(const QString& folder)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("count"));
    int n = -1;
    {
        db.setDatabaseName(folder + QStringLiteral("/qmwebcfg.db"));
        db.open();
        // The query lives in the inner block so that it is destroyed before the connection is
        // removed below.
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("select count(*) from qmwebcfg")) && q.next())
            n = q.value(0).toInt();
        db.close();
    }
    // removeDatabase needs every handle to the connection gone, including this one; the name
    // "count" is then free for the next call.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("count"));
    return n;
}

} // namespace

// Runs the task database chooser and the web release against a program folder made anew for each
// test. init builds the folder, the scripted answers, the main form and an empty publishing
// folder, and cleanup takes them down. Dialogs that the program opens are answered from a queue,
// so a test calls Expect before the action that opens one, then looks at Asked for what was shown
// and at Unexpected for dialogs nobody planned.
class TstRelease : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void chooserOffersAndPreselects_data();
    void chooserOffersAndPreselects();
    void chooserCommandReloadsAndEnablesTimer();
    void chooserCancelChangesNothing();
    void releaseWritesTheTableAndMergesTheFolder_data();
    void releaseWritesTheTableAndMergesTheFolder();
    void eachReleaseRewritesTheOneRecord();
    void startDatabaseIsSetOnlyWhenEmpty();
    void refusedReleasesWriteNothing_data();
    void refusedReleasesWriteNothing();
    void unwritableTableStopsBeforeAnyCopy();
    void failedCopiesAreReported();
    void releaseDialogTellsTheOutcome();
    void newItemOpensTheWebRelease();
    void screenshots();

private:
    void AddSqliteAlias(const QString& name);
    void AddTask(const QString& alias, int a1, const QString& name);
    QString Setting(const QString& key) const;
    TWebReleaseRequest Request(const QString& folder) const;

    // Holds the program's files and the alias databases of one test, so it is made first and
    // removed last.
    std::unique_ptr<TTestProgramFolder> Folder;
    std::unique_ptr<TFmMain> Main;
    // Must exist before a command opens a dialog.
    std::unique_ptr<TScriptedAnswers> Answers;
    // The publishing folder, empty at the start of each test.
    std::unique_ptr<QTemporaryDir> Publish;
};

// Runs once for the whole program, so the commands are installed before init builds the first main
// form.
void TstRelease::initTestCase()
{
    InstallMainCommands();
    InstallRelease();
}

void TstRelease::init()
{
    Folder = std::make_unique<TTestProgramFolder>();
    QVERIFY(Folder->IsValid());
    // Follows each change of the folder: here after it is made, and in cleanup after it is
    // removed.
    ResetProgramFolder();
    Answers = std::make_unique<TScriptedAnswers>();
    Main = std::make_unique<TFmMain>();
    Publish = std::make_unique<QTemporaryDir>();
    // What ships in the web folder besides the configuration table: the program's
    // own extension and pages give way to a few files of the test's.
    QDirIterator shipped(ProgramWeb(), QDir::Files, QDirIterator::Subdirectories);
    // The configuration table stays, because a release writes its record into it. The rest goes,
    // so that the file lists expected by the tests don't depend on what ships.
    while (shipped.hasNext())
        if (const QString file = shipped.next(); !file.endsWith(QStringLiteral("/qmweb/qmwebcfg.db")))
            QFile::remove(file);
    // One file beside the table, one in a plain subfolder and one a level deeper, so that the
    // merge has to go down through nested folders.
    WriteFile(ProgramWeb() + QStringLiteral("/qmweb/page.html"), "page");
    WriteFile(ProgramWeb() + QStringLiteral("/images/logo.gif"), "new logo");
    WriteFile(ProgramWeb() + QStringLiteral("/images/icons/disk.gif"), "disk");
}

void TstRelease::cleanup()
{
    // The main form goes first, then the databases still held by the session, and the folder with
    // their files after both.
    Main.reset();
    for (TDatabase* db : Session().Databases())
        delete db;
    Answers.reset();
    Publish.reset();
    Folder.reset();
    ResetProgramFolder();
}

// Each alias gets a database file of its own in the test's folder, for instance TaskDb.sqlite for
// "TaskDb".
void TstRelease::AddSqliteAlias(const QString& name)
{
    TConnectionParams params;
    params.Driver = QStringLiteral("SQLITE");
    params.Set(QStringLiteral("Path"), Folder->File(name + QStringLiteral(".sqlite")));
    TAliasRegistry().Add(name, params);
}

// Stores a task straight in the table QM__ORDER of the alias, as if another session had done so.
// The alias must be registered, and the caller connects it first; a1 differs between the tasks of
// a test.
void TstRelease::AddTask(const QString& alias, int a1, const QString& name)
{
    // The alias goes into both file names, so for TaskDb the query is TaskDb\盘\查询.QRY.
    const QByteArray xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><TSK 文件名=\"%1\\盘\\查询.QRY\" 输出目录=\"%1\\盘\\输出\" "
                                          "输出文件名日期格式=\"yyyymmdd\" 首次执行时间=\"2024-05-10 08:00:00\" 周期=\"5\" 周期单位=\"1\" 参数=\"\"/>")
                               .arg(alias)
                               .toUtf8();
    TQuery q;
    q.SetDatabaseName(alias);
    q.SetSQL(QStringLiteral("insert into QM__ORDER (A1, A2, A3, A4, A5, A6, A7, A8, A9) values (:a1, 7, :a3, 0, 0, 0, 0, 0, :a9)"));
    q.ParamByName(QStringLiteral("a1")).Value = a1;
    q.ParamByName(QStringLiteral("a3")).Value = name;
    q.ParamByName(QStringLiteral("a9")).Value = xml;
    q.ExecSQL();
}

QString TstRelease::Setting(const QString& key) const
{
    return TOptionSet(ConfigFileName()).ReadString(QStringLiteral("TSK"), key, QStringLiteral("<none>"));
}

// A request that is valid when folder is; tests change single fields of it. The Chinese characters
// and the blank make the stored values more than plain Latin letters.
TWebReleaseRequest TstRelease::Request(const QString& folder) const
{
    return {QStringLiteral("WebDb"), QStringLiteral("张三"), QStringLiteral("秘密 pass"), folder};
}

void TstRelease::chooserOffersAndPreselects_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("selected");
    QTest::newRow("none set") << "" << "";
    // The setting is matched without regard to case, and the alias's own spelling is what gets
    // selected.
    QTest::newRow("other letter case") << "BETA" << "Beta";
    // A name that matches no alias leaves the choice empty instead of falling back to the first
    // entry.
    QTest::newRow("no longer an alias") << "Gone" << "";
}

void TstRelease::chooserOffersAndPreselects()
{
    QFETCH(QString, start);
    QFETCH(QString, selected);
    // Added neither in order nor in one case: comparing by character code would put "Beta" and
    // "Gamma" before "alpha", so the order checked below needs a sort that ignores case.
    for (const char* name : {"Gamma", "alpha", "Beta"})
        AddSqliteAlias(QString::fromLatin1(name));
    // Must be set before the dialog is built, since the selection is checked right after
    // construction.
    OptionSet->WriteString(QStringLiteral("TSK"), QStringLiteral("StartDBName"), start);
    TFmRefreshTask dialog(Main.get());
    QStringList items;
    for (int i = 0; i < dialog.ComboBox1->count(); ++i)
        items << dialog.ComboBox1->itemText(i);
    QVERIFY(items.indexOf(QStringLiteral("alpha")) < items.indexOf(QStringLiteral("Beta")));
    QVERIFY(items.indexOf(QStringLiteral("Beta")) < items.indexOf(QStringLiteral("Gamma")));
    QVERIFY(!dialog.ComboBox1->isEditable());
    QCOMPARE(dialog.SelectedDatabase(), selected);
    // OK only with a database chosen.
    QCOMPARE(dialog.OkBtn->isEnabled(), !selected.isEmpty());
    // Choosing by hand enables OK also in the rows that started without a selection.
    dialog.ComboBox1->setCurrentIndex(items.indexOf(QStringLiteral("Gamma")));
    QVERIFY(dialog.OkBtn->isEnabled());
}

void TstRelease::chooserCommandReloadsAndEnablesTimer()
{
    AddSqliteAlias(QStringLiteral("TaskDb"));
    // Connecting comes before AddTask, which inserts into a table of this database.
    QVERIFY(ConnectDatabase(QStringLiteral("TaskDb")));
    AddTask(QStringLiteral("TaskDb"), 1, QStringLiteral("日报.TSK"));
    // Stored in lower case on purpose: the dialog must still preselect "TaskDb", and the command
    // must store that spelling afterwards.
    OptionSet->WriteString(QStringLiteral("TSK"), QStringLiteral("StartDBName"), QStringLiteral("taskdb"));
    OptionSet->WriteInteger(QStringLiteral("TSK"), QStringLiteral("Allow"), 0);
    // With the timer stopped and Allow at 0, the checks below can hold only if the command itself
    // turns both on.
    Main->Timer1->stop();
    Answers->Expect(QStringLiteral("RefreshTask"), TModalAnswer{true, 0, {{QStringLiteral("Database"), QStringLiteral("TaskDb")}}});
    RefreshTaskListExecute(*Main);
    // Asked holds what the dialog showed when it opened, so this is the preselection and not the
    // scripted answer.
    QCOMPARE(Answers->Asked.first().Values.value(QStringLiteral("Database")).toString(), QStringLiteral("TaskDb"));
    QCOMPARE(Setting(QStringLiteral("StartDBName")), QStringLiteral("TaskDb"));
    QCOMPARE(Setting(QStringLiteral("Allow")), QStringLiteral("1"));
    QCOMPARE(Main->ScheduledTasks.size(), 1);
    QVERIFY(Main->Timer1->isActive());

    // The same database again: tasks stored since join the list.
    AddTask(QStringLiteral("TaskDb"), 2, QStringLiteral("周报.TSK"));
    // Stopped again, so that the second check of the timer proves something about the second run.
    Main->Timer1->stop();
    Answers->Expect(QStringLiteral("RefreshTask"), TModalAnswer{true, 0, {{QStringLiteral("Database"), QStringLiteral("TaskDb")}}});
    RefreshTaskListExecute(*Main);
    QCOMPARE(Main->ScheduledTasks.size(), 2);
    QVERIFY(Main->Timer1->isActive());
    QCOMPARE(Answers->Unexpected.size(), 0);
}

void TstRelease::chooserCancelChangesNothing()
{
    AddSqliteAlias(QStringLiteral("TaskDb"));
    OptionSet->WriteString(QStringLiteral("TSK"), QStringLiteral("StartDBName"), QStringLiteral("Other"));
    OptionSet->WriteInteger(QStringLiteral("TSK"), QStringLiteral("Allow"), 0);
    // A marker that no database contains: any reload of the list would replace it.
    Main->ScheduledTasks = {QStringLiteral("kept")};
    Main->Timer1->stop();
    // The answer names a database but is a cancel, so a command that used the value without
    // looking at the result would be caught by the checks below.
    Answers->Expect(QStringLiteral("RefreshTask"), TModalAnswer{false, 0, {{QStringLiteral("Database"), QStringLiteral("TaskDb")}}});
    RefreshTaskListExecute(*Main);
    QCOMPARE(Setting(QStringLiteral("StartDBName")), QStringLiteral("Other"));
    QCOMPARE(Setting(QStringLiteral("Allow")), QStringLiteral("0"));
    QCOMPARE(Main->ScheduledTasks, QStringList{QStringLiteral("kept")});
    QVERIFY(!Main->Timer1->isActive());
}

void TstRelease::releaseWritesTheTableAndMergesTheFolder_data()
{
    QTest::addColumn<bool>("trailingSeparator");
    // Both spellings of the folder must give the same tree and the same record.
    QTest::newRow("without separator") << false;
    QTest::newRow("with separator") << true;
}

void TstRelease::releaseWritesTheTableAndMergesTheFolder()
{
    QFETCH(bool, trailingSeparator);
    const QString target = Publish->path();
    // An older release: a file of the same name is replaced, the site's own files stay.
    WriteFile(target + QStringLiteral("/images/logo.gif"), "old logo");
    // Neither this file nor index.html has a counterpart in the web folder, so both must survive
    // the merge.
    WriteFile(target + QStringLiteral("/images/mine.gif"), "mine");
    WriteFile(target + QStringLiteral("/index.html"), "home");
    // The table starts empty, so the one record found later comes from this release.
    QCOMPARE(RecordCount(ProgramWeb() + QStringLiteral("/qmweb")), 0);

    const QStringList failures = ReleaseWeb(Request(trailingSeparator ? target + QLatin1Char('/') : target));
    // An empty list means that every copy succeeded.
    QCOMPARE(failures, QStringList());
    QCOMPARE(Tree(target), (QStringList{"images/icons/disk.gif=disk", "images/logo.gif=new logo", "images/mine.gif=mine",
                                        "index.html=home", "qmweb/page.html=page", "qmweb/qmwebcfg.db"}));
    // The record is written to the program's own table and reaches the publishing folder with the
    // copied file, so both are expected to hold the same values.
    for (const QString& folder : QStringList{target + QStringLiteral("/qmweb"), ProgramWeb() + QStringLiteral("/qmweb")}) {
        const TWebConfig config = ReadWebConfig(folder);
        QCOMPARE(config.Alias, QStringLiteral("WebDb"));
        QCOMPARE(config.UserName, QStringLiteral("张三"));
        // cleanPath takes off a trailing slash and one is added back, so the expected path ends in
        // exactly one however ProgramFolder spells it.
        QCOMPARE(config.ProgramFolder, QDir::cleanPath(ProgramFolder()) + QLatin1Char('/'));
        // Never the password in the clear; the web host's reading gives it back.
        QVERIFY(!config.Password.contains(QStringLiteral("秘密")));
        QCOMPARE(UnscrambleStored(config.Password, ScramblerKeySetting()), QStringLiteral("秘密 pass"));
        // Qt reports the owner's rights twice, as Owner and as User bits. The mask 0x0777 drops
        // the Owner bits (0x7000) and keeps User, Group and Other, so the comparison fails if
        // group or others have any right.
        QCOMPARE(QFile::permissions(folder + QStringLiteral("/qmwebcfg.db")) & 0x0777,
                 QFileDevice::ReadUser | QFileDevice::WriteUser);  // none for group and others
        QCOMPARE(RecordCount(folder), 1);
    }
}

void TstRelease::eachReleaseRewritesTheOneRecord()
{
    QTemporaryDir second;
    ReleaseWeb(Request(Publish->path()));
    // A different folder, database and empty credentials: the second record must clear the old
    // user name and password, not keep them where the new ones are empty.
    TWebReleaseRequest other = Request(second.path());
    other.UserName.clear();
    other.Password.clear();
    other.Database = QStringLiteral("OtherDb");
    ReleaseWeb(other);
    const TWebConfig first = ReadWebConfig(Publish->path() + QStringLiteral("/qmweb"));
    const TWebConfig last = ReadWebConfig(second.path() + QStringLiteral("/qmweb"));
    // The first folder keeps the record it was published with; a later release elsewhere doesn't
    // reach back to it.
    QCOMPARE(first.Alias, QStringLiteral("WebDb"));
    QCOMPARE(last, (TWebConfig{QStringLiteral("OtherDb"), QString(), QString(), first.ProgramFolder}));
    QCOMPARE(ReadWebConfig(ProgramWeb() + QStringLiteral("/qmweb")), last);
    // Still one record after two releases: it is rewritten, not added to.
    QCOMPARE(RecordCount(ProgramWeb() + QStringLiteral("/qmweb")), 1);
}

void TstRelease::startDatabaseIsSetOnlyWhenEmpty()
{
    // An empty value counts as not set, so the first release fills in its own database.
    OptionSet->WriteString(QStringLiteral("TSK"), QStringLiteral("StartDBName"), QString());
    ReleaseWeb(Request(Publish->path()));
    QCOMPARE(Setting(QStringLiteral("StartDBName")), QStringLiteral("WebDb"));
    TWebReleaseRequest other = Request(Publish->path());
    other.Database = QStringLiteral("OtherDb");
    ReleaseWeb(other);
    // The second release publishes OtherDb but finds the setting filled and leaves it alone.
    QCOMPARE(Setting(QStringLiteral("StartDBName")), QStringLiteral("WebDb"));
}

void TstRelease::refusedReleasesWriteNothing_data()
{
    QTest::addColumn<QString>("folder");  // "<publish>" and "<web>" stand for those folders
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty folder name") << "" << "WebDb" << "发布目录不存在.";
    QTest::newRow("missing folder") << "<publish>/没有" << "WebDb" << "发布目录不存在.";
    QTest::newRow("a file") << "<publish>/file.txt" << "WebDb" << "发布目录不存在.";
    // On Linux /proc exists, but no files can be created in it, not even by root, so this row
    // doesn't depend on who runs the tests.
    QTest::newRow("not writable") << "/proc" << "WebDb" << "发布目录 [/proc] 不能写入.";
    QTest::newRow("the web folder") << "<web>" << "WebDb" << "发布目录不能是程序的Web目录或其中的目录.";
    // A subfolder with a trailing slash, so comparing the path with the web folder's for equality
    // would not be enough. Publishing there would copy the folder into itself.
    QTest::newRow("inside the web folder") << "<web>/images/" << "WebDb" << "发布目录不能是程序的Web目录或其中的目录.";
    QTest::newRow("no database") << "<publish>" << "" << "请选择要发布的数据库.";
}

void TstRelease::refusedReleasesWriteNothing()
{
    QFETCH(QString, folder);
    QFETCH(QString, database);
    QFETCH(QString, message);
    WriteFile(Publish->filePath(QStringLiteral("file.txt")), "x");
    // The placeholders are filled in here because the data rows are built before init makes the
    // folders.
    folder.replace(QStringLiteral("<publish>"), Publish->path()).replace(QStringLiteral("<web>"), ProgramWeb());
    TWebReleaseRequest request = Request(folder);
    request.Database = database;
    const QStringList before = Tree(Publish->path());
    // The check returns the message as text, while ReleaseWeb refuses the same request by
    // throwing.
    QCOMPARE(CheckWebRelease(request), message);
    QVERIFY_THROWS_EXCEPTION(Exception, ReleaseWeb(request));
    // A refusal must leave all three places alone: the publishing folder, the program's table and
    // the setting, whose key isn't even created.
    QCOMPARE(Tree(Publish->path()), before);
    QCOMPARE(RecordCount(ProgramWeb() + QStringLiteral("/qmweb")), 0);
    QCOMPARE(Setting(QStringLiteral("StartDBName")), QStringLiteral("<none>"));
}

void TstRelease::unwritableTableStopsBeforeAnyCopy()
{
    // The text isn't an SQLite database, so writing the record fails. That step comes before the
    // copying, which is why the publishing folder stays empty and the start database unset.
    WriteFile(ProgramWeb() + QStringLiteral("/qmweb/qmwebcfg.db"), "no table here");
    QVERIFY_THROWS_EXCEPTION(Exception, ReleaseWeb(Request(Publish->path())));
    QCOMPARE(Tree(Publish->path()), QStringList());
    QCOMPARE(Setting(QStringLiteral("StartDBName")), QStringLiteral("<none>"));
}

void TstRelease::failedCopiesAreReported()
{
    const QString target = Publish->path();
    // A file where a folder goes, and a folder where a file goes.
    WriteFile(target + QStringLiteral("/images"), "in the way");
    // A folder named like the file to be copied, which the copy can't replace.
    QDir().mkpath(target + QStringLiteral("/qmweb/page.html"));
    const QStringList failures = ReleaseWeb(Request(target));
    // The blocked images folder counts once: the files below it, logo.gif and icons/disk.gif,
    // bring no messages of their own. The second failure is page.html.
    QCOMPARE(failures.size(), 2);
    // The order in which folders are visited isn't fixed, so the message may be in either place.
    QVERIFY2(failures.at(0).startsWith(QStringLiteral("创建目录 [") + target + QStringLiteral("/images] 失败")) ||
                 failures.at(1).startsWith(QStringLiteral("创建目录 [") + target + QStringLiteral("/images] 失败")),
             qPrintable(failures.join(QLatin1Char('\n'))));
    QVERIFY(failures.join(QLatin1Char('\n')).contains(QStringLiteral("/qmweb/page.html] 失败")));
    // The rest is copied.
    QCOMPARE(ReadWebConfig(target + QStringLiteral("/qmweb")).Alias, QStringLiteral("WebDb"));
    // The caller's text for an incomplete release is built from the folder and the list of
    // failures.
    QVERIFY(WebReleaseFailureText(target, failures).startsWith(QStringLiteral("Web服务没有完整地发布到[")));
}

void TstRelease::releaseDialogTellsTheOutcome()
{
    // Added in reverse, so that Alpha being preselected below shows it is first by name and not by
    // time of adding.
    AddSqliteAlias(QStringLiteral("Beta"));
    AddSqliteAlias(QStringLiteral("Alpha"));
    TFmWebRelease dialog(Main.get());
    QVERIFY(dialog.OkBtn->isHidden());
    QCOMPARE(dialog.CancelBtn->text(), QStringLiteral("关闭(&C)"));
    QCOMPARE(dialog.PassEdit->echoMode(), QLineEdit::Password);
    // Nothing set: the first database.
    QCOMPARE(dialog.ComboBox1->currentText(), QStringLiteral("Alpha"));
    QVERIFY(dialog.UserEdit->text().isEmpty() && dialog.PathEdit->text().isEmpty());

    // The path is still empty, so this click must end in the refusal and not in a release.
    Answers->Expect(QStringLiteral("MsgBox"), TModalAnswer{true, 0, {}});
    dialog.ReleaseBtn->click();
    QCOMPARE(Answers->Asked.last().Text, QStringLiteral("发布目录不存在."));
    QCOMPARE(Answers->Asked.last().Title, QStringLiteral("警告"));

    // A folder chosen through the folder dialog; cancelling it keeps the text.
    Answers->Expect(QStringLiteral("Folder"), TModalAnswer{true, 0, {{QStringLiteral("Folder"), Publish->path()}}});
    dialog.Button1->click();
    QCOMPARE(dialog.PathEdit->text(), Publish->path());
    // A cancelled folder dialog must not clear the path chosen just before.
    Answers->Expect(QStringLiteral("Folder"), TModalAnswer{false, 0, {}});
    dialog.Button1->click();
    QCOMPARE(dialog.PathEdit->text(), Publish->path());

    dialog.UserEdit->setText(QStringLiteral("web"));
    Answers->Expect(QStringLiteral("MsgBox"), TModalAnswer{true, 0, {}});
    dialog.ReleaseBtn->click();
    QCOMPARE(Answers->Asked.last().Text,
             QStringLiteral("已经成功把Web服务发布到[") + Publish->path()
                 + QStringLiteral("].服务地址[http://127.0.0.1:8080/qmweb/qmmain].可以通过链接指向该地址或直接在浏览器中访问.请确保Web服务器有执行权限."));
    // The database was never chosen by hand, so the preselected Alpha is what gets published.
    QCOMPARE(ReadWebConfig(Publish->path() + QStringLiteral("/qmweb")).Alias, QStringLiteral("Alpha"));
    QCOMPARE(Answers->Unexpected.size(), 0);
}

void TstRelease::newItemOpensTheWebRelease()
{
    Answers->Expect(QStringLiteral("NewItem"), TModalAnswer{true, 0, {{QStringLiteral("Index"), 6}}});
    Answers->Expect(QStringLiteral("WebRelease"), TModalAnswer{false, 0, {}});
    // Triggered from the event loop, so the test function is already waiting in QTRY_COMPARE when
    // the two dialogs open one after the other: the list of new items, where index 6 is picked,
    // and then the web release.
    QTimer::singleShot(0, Main->Action(QStringLiteral("FileNewMethod")), &QAction::trigger);
    QTRY_COMPARE(Answers->Asked.size(), 2);
    QCOMPARE(Answers->Asked.at(1).Title, QStringLiteral("Web服务"));
    QCOMPARE(Answers->Unexpected.size(), 0);
}

void TstRelease::screenshots()
{
    const QString dir = qEnvironmentVariable("QM_SCREENSHOT_DIR");
    // Makes pictures only on request; an ordinary run skips here.
    if (dir.isEmpty())
        QSKIP("QM_SCREENSHOT_DIR is not set");
    QDir().mkpath(dir);
    for (const char* name : {"销售库", "财务"})
        AddSqliteAlias(QString::fromUtf8(name));
    OptionSet->WriteString(QStringLiteral("TSK"), QStringLiteral("StartDBName"), QStringLiteral("dIRuride"));
    TFmRefreshTask chooser(Main.get());
    chooser.show();
    // Grabbing waits until the window is exposed, so that the picture shows it laid out.
    QVERIFY(QTest::qWaitForWindowExposed(&chooser));
    QVERIFY(chooser.grab().save(dir + QStringLiteral("/refreshtask.png")));
    TFmWebRelease release(Main.get());
    // The values only fill the picture; the release button isn't clicked, so nothing is published.
    release.UserEdit->setText(QStringLiteral("张三"));
    release.PassEdit->setText(QStringLiteral("secret"));
    release.PathEdit->setText(QStringLiteral("/srv/www/qm"));
    release.show();
    QVERIFY(QTest::qWaitForWindowExposed(&release));
    QVERIFY(release.grab().save(dir + QStringLiteral("/webrelease.png")));
}

QM_SHELL_TEST_MAIN(TstRelease)
#include "tst_release.moc"
