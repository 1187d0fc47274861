// Scheduled tasks on a real task database (a SQLite file and the test PostgreSQL):
// loading the list from the repository rows, claiming a due task once among
// machines, restoring the stamp of a failing run, dropping vanished rows.
#include "core/shell/tasktimer/DuePeriods.h"
#include "core/shell/tasktimer/QueryDocumentRunner.h"
#include "core/shell/tasktimer/ScheduledTaskEntry.h"
#include "core/shell/tasktimer/ScheduledTasks.h"
#include "core/common/db/ConnectDatabase.h"
#include "core/common/constants/SharedConstants.h"
#include "platform/data/AliasRegistry.h"
#include "platform/data/Database.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/base/DateTimeNumber.h"
#include "platform/base/Exception.h"
#include "platform/base/ModalSeam.h"
#include "support/TestPg.h"
#include "support/TestProgramFolder.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace {

// Answers every login of the task databases.
class TLoginAnswers : public TModalSeam {
public:
    QString User, Password;
    bool Refuse = false;
    // Questions other than a login are answered as refused, so no dialog can wait for a user
    // during the tests.
    std::optional<TModalAnswer> Answer(const TModalQuestion& q) override
    {
        if (q.Kind != u"Login" || Refuse)
            return TModalAnswer{false, 0, {}};
        return TModalAnswer{true, 0, {{QStringLiteral("UserName"), User}, {QStringLiteral("Password"), Password}}};
    }
};

// The query engine as the tasks see it: records each run; a document named
// "失败.QRY" fails; a hook may run inside a run.
class TRecordingRunner : public TQueryDocumentRunner {
public:
    QStringList Runs;
    // Called in the middle of a run, after it has been recorded and before a failing document
    // throws. A test can use it to look at the database while a task is claimed.
    std::function<void()> During;
    void RunQueryDocumentByPath(const QString& db, const QString& path, const QString& folder, const QString& pattern,
                                const QString& params) override
    {
        // Recorded first, so a run that fails afterwards still counts.
        Runs << QStringLiteral("%1|%2|%3|%4|%5").arg(db, path, folder, pattern, params);
        if (During)
            During();
        if (path.endsWith(QStringLiteral("失败.QRY")))
            throw Exception(QStringLiteral("语句错误"));
    }
};

QByteArray TaskXml(const QString& query, const QString& first, int period, int unit)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><TSK 文件名=\"%1\" 输出目录=\"TASKDB\\盘\\输出\" "
                          "输出文件名日期格式=\"yyyymmdd\" 首次执行时间=\"%2\" 周期=\"%3\" 周期单位=\"%4\" "
                          "参数=\"地区=华东&amp;??DV表单状态\"/>")
        .arg(query, first)
        .arg(period)
        .arg(unit)
        .toUtf8();
}

} // namespace

class TstScheduledTasks : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void twoMachinesClaimEachPeriodOnce_data();
    void twoMachinesClaimEachPeriodOnce();
    // Qt Test finds a data function by the test's name plus "_data", so this forwards to the same
    // two engine rows.
    void failingRunRestoresTheStamp_data() { twoMachinesClaimEachPeriodOnce_data(); }
    void failingRunRestoresTheStamp();
    void badDocumentsAreSkippedWithReasons();
    void vanishedRowLeavesTheListInTheSameScan();
    void noDatabaseLoadsNothing();

private:
    // Two aliases ("machines") on one task database of the engine, fresh QM__ORDER.
    bool SetUpDatabase(const QString& engine);
    void AddTask(qint64 a1, const QString& name, const QByteArray& xml, quint32 stamp = 0);
    qint64 StampOf(qint64 a1);

    std::unique_ptr<TTestProgramFolder> Folder;
    TLoginAnswers Logins;
    TRecordingRunner Runner;
    QDateTime Now;
};

void TstScheduledTasks::init()
{
    Folder = std::make_unique<TTestProgramFolder>();
    QVERIFY(Folder->IsValid());
    SetModalSeam(&Logins);
    SetQueryDocumentRunner(&Runner);
    // Runner and Logins are members that live through all tests, so what an earlier test left in
    // them has to be reset here. The hook matters most: it may hold references to locals of a test
    // that has already returned.
    Runner.Runs.clear();
    Runner.During = nullptr;
    Logins.Refuse = false;
    Now = QDateTime(QDate(2024, 5, 10), QTime(8, 0));
}

// The databases are deleted before the folder, because the SQLite file lies in it. The PostgreSQL
// connections must be gone too before another test can drop and recreate the database, as the
// server refuses to drop one that is in use.
void TstScheduledTasks::cleanup()
{
    for (TDatabase* db : Session().Databases())
        delete db;
    SetQueryDocumentRunner(nullptr);
    SetModalSeam(nullptr);
    Folder.reset();
}

// Returns false when the PostgreSQL settings cannot be read, the database cannot be created or an
// alias does not connect; callers then fail the test. After true, AddTask and StampOf can rely on
// both aliases and on QM__ORDER being there.
bool TstScheduledTasks::SetUpDatabase(const QString& engine)
{
    TConnectionParams params;
    if (engine == u"sqlite") {
        params.Driver = QStringLiteral("SQLITE");
        params.Set(QStringLiteral("Path"), Folder->File(QStringLiteral("tasks.sqlite")));
        Logins.User = Logins.Password = QString();
    } else {
        QString why;
        const auto pg = TTestPg::Read(&why);
        if (!pg) {
            qWarning("%s", qPrintable(why));
            return false;
        }
        // A database of its own, so tests running beside this one never see its rows.
        {
            // The inner block ends the lifetime of the connection object and its query before
            // removeDatabase is called. Qt warns that the connection is still in use if either is
            // alive at that point.
            QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("tasktimer-admin"));
            admin.setHostName(pg->Host);
            admin.setPort(pg->Port);
            admin.setDatabaseName(pg->Database);
            admin.setUserName(pg->User);
            admin.setPassword(pg->Password);
            if (!admin.open())
                return false;
            QSqlQuery q(admin);
            // The result is not checked because a drop that failed shows in the next statement:
            // CREATE DATABASE fails when the name still exists.
            q.exec(QStringLiteral("DROP DATABASE IF EXISTS qmtasktimer"));
            if (!q.exec(QStringLiteral("CREATE DATABASE qmtasktimer")))
                return false;
        }
        QSqlDatabase::removeDatabase(QStringLiteral("tasktimer-admin"));
        params = pg->AliasParams(QStringLiteral("qmtasktimer"));
        Logins.User = pg->User;
        Logins.Password = pg->Password;
    }
    TAliasRegistry registry;
    // Both aliases get the same parameters, so they are separate connections that see the same
    // rows, like two machines sharing one task database.
    registry.Add(QStringLiteral("TASKA"), params);
    registry.Add(QStringLiteral("TASKB"), params);
    return ConnectDatabase(QStringLiteral("TASKA")) && ConnectDatabase(QStringLiteral("TASKB"));
}

// The stamp goes to A5 and the document to A9; the default stamp 0 makes a task that has not run
// yet. Values are bound, so quotes in the XML need no escaping, and the stamp is widened to 64
// bits so that large unsigned values stay positive.
void TstScheduledTasks::AddTask(qint64 a1, const QString& name, const QByteArray& xml, quint32 stamp)
{
    TQuery q;
    q.SetDatabaseName(QStringLiteral("TASKA"));
    q.SetSQL(QStringLiteral("insert into QM__ORDER (A1, A2, A3, A4, A5, A6, A7, A8, A9) values (:a1, 7, :a3, 0, :a5, 0, 0, 0, :a9)"));
    q.ParamByName(QStringLiteral("a1")).Value = a1;
    q.ParamByName(QStringLiteral("a3")).Value = name;
    q.ParamByName(QStringLiteral("a5")).Value = qint64(stamp);
    q.ParamByName(QStringLiteral("a9")).Value = xml;
    q.ExecSQL();
}

// Reads through TASKB although rows are inserted through TASKA, so a stamp written by the first
// machine is seen only if the other connection can see it too. The row must exist.
qint64 TstScheduledTasks::StampOf(qint64 a1)
{
    TQuery q;
    q.SetDatabaseName(QStringLiteral("TASKB"));
    q.SetSQL(QStringLiteral("select A5 from QM__ORDER where A1=%1").arg(a1));
    q.Open();
    return q.Fields(0)->AsInteger();
}

void TstScheduledTasks::twoMachinesClaimEachPeriodOnce_data()
{
    QTest::addColumn<QString>("engine");
    QTest::newRow("sqlite") << QStringLiteral("sqlite");
    QTest::newRow("postgresql") << QStringLiteral("postgresql");
}

void TstScheduledTasks::twoMachinesClaimEachPeriodOnce()
{
    QFETCH(QString, engine);
    QVERIFY(SetUpDatabase(engine));
    // Every 5 minutes from 08:00; a second task every 10 minutes, not yet begun.
    AddTask(1, QStringLiteral("五分钟.TSK"), TaskXml(QStringLiteral("TASKDB\\盘\\五分钟.QRY"), QStringLiteral("2024-05-10 08:00:00"), 5, 1));
    AddTask(2, QStringLiteral("十分钟.tsk"), TaskXml(QStringLiteral("TASKDB\\盘\\十分钟.QRY"), QStringLiteral("2024-05-10 08:10:00"), 10, 1));
    // A row whose name does not end in .TSK is passed over and not reported as a problem: the list
    // below has two entries and problems stays empty. The lower-case .tsk above does count.
    AddTask(3, QStringLiteral("说明.TXT"), QByteArray("no task"));

    QStringList a, b, problems;
    QVERIFY(LoadScheduledTasks(QStringLiteral("TASKA"), a, problems));
    QVERIFY(LoadScheduledTasks(QStringLiteral("TASKB"), b, problems));
    QCOMPARE(a.size(), 2);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
    // Reads Now at each call, so the test moves time by assigning the member and needs no new
    // clock.
    const TTaskClock clock = [this] { return Now; };

    int fives = 0, tens = 0;
    // The steps are five minutes apart, from 08:00:07 to 12:05:07, so each one opens a new period
    // of the first task.
    for (int step = 0; step < 50; ++step) {
        // Both machines tick in the same period, in either order, some twice.
        Now = QDateTime(QDate(2024, 5, 10), QTime(8, 0)).addSecs(step * 300 + 7);
        if (step % 2 == 0) {
            RunDueTasks(a, QStringLiteral("TASKA"), clock);
            RunDueTasks(b, QStringLiteral("TASKB"), clock);
        } else {
            RunDueTasks(b, QStringLiteral("TASKB"), clock);
            RunDueTasks(a, QStringLiteral("TASKA"), clock);
        }
        // Two minutes later is still the same period, for example 08:02:07 after 08:00:07. Neither
        // machine may run anything in this second round.
        Now = Now.addSecs(120);
        RunDueTasks(a, QStringLiteral("TASKA"), clock);
        RunDueTasks(b, QStringLiteral("TASKB"), clock);
        fives += 1;
        // The second task starts at 08:10, which is step 2, and then falls due at every other
        // step: 2, 4, up to 48, 24 runs in all.
        if (step >= 2 && step % 2 == 0)
            tens += 1;
        QCOMPARE(Runner.Runs.filter(QStringLiteral("五分钟.QRY")).size(), fives);
        QCOMPARE(Runner.Runs.filter(QStringLiteral("十分钟.QRY")).size(), tens);
        // The stamp is that of the first tick in the step. A second claim two minutes later would
        // have changed it.
        QCOMPARE(StampOf(1), qint64(DateTimeToFileDate(QDateTime(QDate(2024, 5, 10), QTime(8, 0)).addSecs(step * 300 + 7))));
    }
    // What the engine is given: the task database, the document's paths, and the
    // parameter text before the form state.
    QCOMPARE(Runner.Runs.first(), QStringLiteral("TASKA|TASKDB\\盘\\五分钟.QRY|TASKDB\\盘\\输出|yyyymmdd|地区=华东"));
    // Both machines end with the last run in their lists.
    QCOMPARE(TScheduledTaskEntry::FromText(a[0]).LastRun.date(), QDate(2024, 5, 10));
    // (the other one as the row's stamp holds it, to two seconds).
    QVERIFY(qAbs(TScheduledTaskEntry::FromText(b[0]).LastRun.secsTo(TScheduledTaskEntry::FromText(a[0]).LastRun)) < 2);
}

void TstScheduledTasks::failingRunRestoresTheStamp()
{
    QFETCH(QString, engine);
    QVERIFY(SetUpDatabase(engine));
    // The last run was on 9 May at 08:00 and Now is 10 May at 08:00, so the daily task is due
    // exactly at its next anchor.
    const quint32 before = DateTimeToFileDate(QDateTime(QDate(2024, 5, 9), QTime(8, 0)));
    AddTask(1, QStringLiteral("失败.TSK"), TaskXml(QStringLiteral("TASKDB\\盘\\失败.QRY"), QStringLiteral("2024-05-01 08:00:00"), 1, 3), before);
    QStringList a, b, problems;
    QVERIFY(LoadScheduledTasks(QStringLiteral("TASKA"), a, problems));
    QVERIFY(LoadScheduledTasks(QStringLiteral("TASKB"), b, problems));
    const TTaskClock clock = [this] { return Now; };

    // While the run goes on the row carries the claim: the other machine leaves it.
    Runner.During = [&] {
        QCOMPARE(StampOf(1), qint64(DateTimeToFileDate(Now)));
        // Works on a copy because RunDueTasks updates the list it is given. B's own list must keep
        // the loaded state for its attempt further down.
        QStringList other = b;
        RunDueTasks(other, QStringLiteral("TASKB"), clock);
    };
    // The exception of the run reaches the caller of RunDueTasks, but only after the stamp has
    // been put back, as the checks below show.
    QVERIFY_THROWS_EXCEPTION(Exception, RunDueTasks(a, QStringLiteral("TASKA"), clock));
    // One recorded run proves that B, ticking inside the hook, did not start the task a second
    // time.
    QCOMPARE(Runner.Runs.size(), 1);
    QCOMPARE(StampOf(1), qint64(before));
    // The list entry goes back together with the row. If it kept the failed claim, this machine
    // would take the period as done.
    QCOMPARE(TScheduledTaskEntry::FromText(a[0]).LastRun, FileDateToDateTime(before).value());
    // Still due for every machine: the other one tries it at its next tick.
    Runner.During = nullptr;
    QVERIFY_THROWS_EXCEPTION(Exception, RunDueTasks(b, QStringLiteral("TASKB"), clock));
    QCOMPARE(Runner.Runs.size(), 2);
    QCOMPARE(StampOf(1), qint64(before));
}

void TstScheduledTasks::badDocumentsAreSkippedWithReasons()
{
    QVERIFY(SetUpDatabase(QStringLiteral("sqlite")));
    AddTask(1, QStringLiteral("坏.TSK"), QByteArray("<TSK 文件名="));
    AddTask(2, QStringLiteral("零周期.TSK"), TaskXml(QStringLiteral("q.QRY"), QStringLiteral("2024-05-01 08:00:00"), 0, 3));
    AddTask(3, QStringLiteral("好.TSK"), TaskXml(QStringLiteral("q.QRY"), QStringLiteral("2024-05-01 08:00:00"), 1, 3));
    AddTask(4, QStringLiteral("缺.TSK"), QByteArray("<TSK 周期=\"1\"/>"));
    // The list starts with an old entry to show that a successful load replaces the content and
    // does not append to it.
    QStringList tasks{QStringLiteral("old")}, problems;
    QVERIFY(LoadScheduledTasks(QStringLiteral("TASKA"), tasks, problems));
    QCOMPARE(tasks.size(), 1);
    QCOMPARE(TScheduledTaskEntry::FromText(tasks[0]).A1, 3);
    // One reason per bad document: broken XML, a period of zero and missing attributes. They come
    // in the order of the rows, and the good task between them is still loaded.
    QCOMPARE(problems.size(), 3);
    QVERIFY(problems[0].contains(QStringLiteral("[坏.TSK]")));
    QVERIFY(problems[1].contains(QStringLiteral("[零周期.TSK]")));
    QVERIFY(problems[2].contains(QStringLiteral("[缺.TSK]")));
}

void TstScheduledTasks::vanishedRowLeavesTheListInTheSameScan()
{
    QVERIFY(SetUpDatabase(QStringLiteral("sqlite")));
    AddTask(1, QStringLiteral("甲.TSK"), TaskXml(QStringLiteral("甲.QRY"), QStringLiteral("2024-05-01 08:00:00"), 1, 3));
    AddTask(2, QStringLiteral("乙.TSK"), TaskXml(QStringLiteral("乙.QRY"), QStringLiteral("2024-05-01 08:00:00"), 1, 3));
    QStringList tasks, problems;
    QVERIFY(LoadScheduledTasks(QStringLiteral("TASKA"), tasks, problems));
    // The row is deleted after loading, so the list still holds a task that the database no longer
    // knows.
    TQuery q;
    q.SetDatabaseName(QStringLiteral("TASKA"));
    q.SetSQL(QStringLiteral("delete from QM__ORDER where A1=1"));
    q.ExecSQL();
    RunDueTasks(tasks, QStringLiteral("TASKA"), [this] { return Now; });
    QCOMPARE(tasks.size(), 1);
    // Removing the first entry moves the second to its index. A scan that stepped on regardless
    // would skip it and record no run at all.
    QCOMPARE(Runner.Runs.size(), 1);
    QVERIFY(Runner.Runs[0].contains(QStringLiteral("乙.QRY")));
}

void TstScheduledTasks::noDatabaseLoadsNothing()
{
    Logins.Refuse = true;  // a login the user cancels
    QStringList tasks{QStringLiteral("kept")}, problems;
    // Neither an empty name nor an unknown alias may load anything. Both return false without an
    // exception and, unlike a successful load, leave the caller's list as it was.
    QVERIFY(!LoadScheduledTasks(QString(), tasks, problems));
    QVERIFY(!LoadScheduledTasks(QStringLiteral("NOSUCHDB"), tasks, problems));
    QCOMPARE(tasks, QStringList{QStringLiteral("kept")});
}

QTEST_GUILESS_MAIN(TstScheduledTasks)
#include "tst_scheduledtasks.moc"
