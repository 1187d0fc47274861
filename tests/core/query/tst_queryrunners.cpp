/*
 * Runs batch, query, task and analysis documents on a small SQLite table and checks what they
 * leave behind: rows, messages, stored files and windows. QtTest calls init before each test or
 * data row and cleanup after it, so a case starts with the same three EMP rows and its own
 * Services object. A test puts documents into Services->Store, queues form answers in
 * Services->Forms, calls a runner and reads the traces back from Services or, through Pay, from
 * the table. Batch switches, query clock, document runner and document editor live outside the
 * fixture, so they must be back in their resting state before the next case.
 */
#include "support/QueryTestKit.h"
#include "core/common/UserUtil.h"
#include "core/common/db/DataSnapshotFile.h"
#include "support/DbTestKit.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/base/Exception.h"
#include "core/query/BatchSwitches.h"
#include "core/query/InstallQueryEngine.h"
#include "core/query/ParseAna.h"
#include "core/query/ParseQuery.h"
#include "core/query/QueryClock.h"
#include "core/query/QueryRunners.h"
#include "core/query/services/DocumentEditor.h"
#include "core/shell/Abort.h"
#include "core/shell/tasktimer/QueryDocumentRunner.h"
#include "core/shell/tasktimer/ScheduledTasks.h"
#include <QTest>

// The runners: batches and their switches, scheduled tasks filing snapshots through
// the task timer, chart data sources, analyses, and documents opened for editing.
class TstQueryRunners : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void batchSharesOneAnswerAndResetsItsSwitches();
    void batchStopsAtACancelledDocument();
    // QtTest pairs a slot ending in _data with the slot of the same name without the suffix, and
    // runs the latter once for each row. Renaming one without the other breaks the pair.
    void batchEchoModes_data();
    void batchEchoModes();
    void completionMessages_data();
    void completionMessages();
    void scheduledTaskFilesItsResult();
    void chartSourceRunsOnThePathsDatabase();
    void analysisGoesToItsWindowAndRefreshes();
    void correlationNeedsTwoRows_data();
    void correlationNeedsTwoRows();
    void correlationThreshold_data();
    void correlationThreshold();
    void documentsOpenForEditingInTheDesigner();

private:
    // The folder 文档 matches the one Batch writes into its entries. Both must change together, or
    // the batches no longer find their documents.
    void PutQuery(const QString& name, const QString& document) { Services->Store.Put(QStringLiteral("DB\\文档\\") + name, document); }
    int Pay(int id);
    // Db is built on *Folder, so the folder must outlive it. Declared in this order, the members
    // would also be destroyed with Db first if cleanup had not already released them.
    std::unique_ptr<TDbTestFolder> Folder;
    std::unique_ptr<TQueryTestServices> Services;
    std::unique_ptr<TTestDatabase> Db;
};

namespace {

// The entries name the library 任意库, yet the documents are stored under DB: a batch run on DB reads
// DB\文档\一.QRY for 任意库\文档\一.QRY. The attributes go in unescaped, so callers pass text that is
// already valid XML.
QString Batch(const QString& attributes, const QStringList& documents)
{
    QString text = QStringLiteral("<DBT %1>").arg(attributes);
    for (const QString& d : documents)
        text += QStringLiteral("<项目 文件名=\"任意库\\文档\\%1\"/>").arg(d);
    return text + QStringLiteral("</DBT>");
}

// The source is escaped because a statement such as "ID < 0" would otherwise put a bare < into an
// attribute. It must hold no place marker like %1, since the second arg call would put the
// threshold there.
QString Analysis(const QString& source, const QString& target, int threshold)
{
    return QStringLiteral("<ANA 标题=\"分析\" 数据源=\"%1\" 分析类型=\"1\" 分析字段名称=\"%2\" 阈值=\"%3\" 允许映射=\"0\" 列名宽度=\"30\"/>")
        .arg(XmlEscaped(source), target)
        .arg(threshold);
}

} // namespace

void TstQueryRunners::init()
{
    Folder = std::make_unique<TDbTestFolder>();
    Services = std::make_unique<TQueryTestServices>();
    Db = std::make_unique<TTestDatabase>(QStringLiteral("sqlite"), QStringLiteral("DB"), *Folder);
    // A failed check returns from init at once, and QtTest then skips the test function, so no
    // test runs on a database that did not open.
    QVERIFY2(Db->IsReady(), qPrintable(Db->Why()));
    // PAY rises in step with ID, which gives the analysis tests an exact correlation of 100. DEPT
    // holds two different texts and NAME three, so a threshold of 2 separates them.
    Db->LoadCsvTable(QStringLiteral("EMP"), QStringLiteral("ID:3*,NAME:1:20,DEPT:1:10,PAY:6\n1,张三,A,100\n2,李四,A,200\n3,王五,B,300\n"));
    // An empty root is enough here, because the values a form would return come from
    // Services->Forms.Answers.
    Services->Store.Put(QStringLiteral("DB\\表单\\加薪.FRM"), QStringLiteral("<FRM/>"));
    SetQueryClock([] { return QDateTime(QDate(2004, 3, 1), QTime(9, 0)); });
}

// The clock and the document runner are set through free functions and would outlast the fixture,
// so they are taken back here. Db goes before Folder because it was built on it.
void TstQueryRunners::cleanup()
{
    SetQueryClock(nullptr);
    SetQueryDocumentRunner(nullptr);
    Db.reset();
    Services.reset();
    Folder.reset();
}

// Reads the table with a plain TQuery instead of a query document, so the check doesn't depend on
// the runners under test. The id must exist. PAY is a float column, but the amounts used are whole
// numbers, so the cast loses nothing.
int TstQueryRunners::Pay(int id)
{
    TQuery query;
    query.SetDatabaseName(QStringLiteral("DB"));
    query.SetSQL(QStringLiteral("select PAY from EMP where ID = %1").arg(id));
    query.Open();
    return int(query.Fields(0)->AsInteger());
}

namespace {

// An update of one person's pay by the amount a form asks for.
QString Raise(int id, const QString& form = QStringLiteral("DB\\表单\\加薪.FRM"))
{
    // 数据集 is 0 because an update delivers no rows. The parameter :dialog.add.value has to match
    // the name Add gives its entry, and the title with the id shows up in completion messages, as
    // in [加薪1].
    return QueryDocument({{QStringLiteral("标题"), QStringLiteral("加薪%1").arg(id)},
                          {QStringLiteral("数据集"), QStringLiteral("0")},
                          {QStringLiteral("对话框文件"), form},
                          {QStringLiteral("简单查询"), QStringLiteral("update EMP set PAY = PAY + :dialog.add.value where ID = %1").arg(id)}});
}

TParamList Add(int amount)
{
    // One form answer with a single integer entry (type 3). It is queued in Forms.Answers, where
    // std::nullopt in its place means the user cancelled.
    TParamList list;
    list.Add(QStringLiteral("dialog.add.value"), QString::number(amount), 3);
    return list;
}

} // namespace

// Both documents name the same form and the batch shares dialogs, so one answer must serve both,
// and nothing of that sharing may reach a later run.
void TstQueryRunners::batchSharesOneAnswerAndResetsItsSwitches()
{
    PutQuery(QStringLiteral("一.QRY"), Raise(1));
    PutQuery(QStringLiteral("二.QRY"), Raise(2));
    // Two answers are queued, but the batch may use just the first: 100 + 10 = 110 and 200 + 10 =
    // 210. Had the form run again, the second pay would be 220. The unused 20 serves the single
    // run below, giving 110 + 20 = 130.
    Services->Forms.Answers = {Add(10), Add(20)};
    RunBatchDocument(QStringLiteral("DB"), {Batch(QStringLiteral("共享对话框=\"1\" 共享Excel模板=\"0\" 回显模式=\"1\""), {"一.QRY", "二.QRY"})},
                     QStringLiteral("DB\\文档\\调薪.DBT"));
    QCOMPARE(Services->Forms.Runs, 1);
    QCOMPARE(Pay(1), 110);
    QCOMPARE(Pay(2), 210);
    QCOMPARE(Services->Messages(), QStringList{QStringLiteral("批处理 [调薪.DBT] 已经执行完成.")});
    // The switches are shared state that single runs see too. An answer left in ParamListCache
    // could be reused by the next document, which would then not ask.
    QVERIFY(!BatchSwitches().SharedDialog);
    QCOMPARE(BatchSwitches().EchoMode, 0);
    QCOMPARE(BatchSwitches().ParamListCache.Size(), 0);
    // A later single run asks again.
    QVERIFY(RunQueryDocument(QStringLiteral("DB"), {Raise(1)}, QString(), QString(), QString(), QString()));
    QCOMPARE(Services->Forms.Runs, 2);
    QCOMPARE(Pay(1), 130);
}

// Cancelling one form ends the whole batch: what ran before stays, and what comes after doesn't
// run.
void TstQueryRunners::batchStopsAtACancelledDocument()
{
    PutQuery(QStringLiteral("一.QRY"), Raise(1));
    // A different form path is what makes the batch ask again despite the shared dialog. With the
    // same form the first answer would be reused and the cancel never reached.
    PutQuery(QStringLiteral("二.QRY"), Raise(2, QStringLiteral("DB\\表单\\另一.FRM")));
    PutQuery(QStringLiteral("三.QRY"), Raise(3));
    Services->Store.Put(QStringLiteral("DB\\表单\\另一.FRM"), QStringLiteral("<FRM/>"));
    // The first document gets 5 and the second is cancelled. So pay 1 becomes 105, pay 2 stays
    // 200, and pay 3 stays 300 although its form was already answered for the first document.
    Services->Forms.Answers = {Add(5), std::nullopt};
    RunBatchDocument(QStringLiteral("DB"),
                     {Batch(QStringLiteral("共享对话框=\"1\" 共享Excel模板=\"1\" 回显模式=\"0\""), {"一.QRY", "二.QRY", "三.QRY"})},
                     QStringLiteral("DB\\文档\\调薪.DBT"));
    QCOMPARE(Pay(1), 105);
    QCOMPARE(Pay(2), 200);
    QCOMPARE(Pay(3), 300);
    // Echo mode 0 lets the first document report, but a cancelled batch adds no completion message
    // of its own.
    QCOMPARE(Services->Messages(), QStringList{QStringLiteral("[加薪1] 已经执行完成.其中 1 条记录被处理.")});
    QVERIFY(!BatchSwitches().SharedDialog && !BatchSwitches().SharedExcelTemplate);
    QCOMPARE(BatchSwitches().ParamListCache.Size(), 0);

    // An error ends the batch too, and the switches go back all the same.
    Services->Forms.Answers = {Add(5)};
    // 没有.QRY was never stored, so the batch fails after its first document has already filled the
    // shared cache. That makes the checks below prove a real reset.
    QVERIFY_THROWS_EXCEPTION(Exception, RunBatchDocument(QStringLiteral("DB"),
                                                         {Batch(QStringLiteral("共享对话框=\"1\" 共享Excel模板=\"0\" 回显模式=\"2\""), {"一.QRY", "没有.QRY"})},
                                                         QString()));
    QVERIFY(!BatchSwitches().SharedDialog);
    QCOMPARE(BatchSwitches().ParamListCache.Size(), 0);
    // A switch must be a valid number: 是 is refused even though the batch lists no documents.
    QVERIFY_THROWS_EXCEPTION(Exception, RunBatchDocument(QStringLiteral("DB"), {Batch(QStringLiteral("共享对话框=\"是\" 共享Excel模板=\"0\" 回显模式=\"2\""), {})},
                                                         QString()));
}

// The expected messages show how the modes nest: 0 gives one per document plus the batch's, 1
// keeps the batch's alone, and 2 gives none.
void TstQueryRunners::batchEchoModes_data()
{
    QTest::addColumn<int>("echo");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("0: every message") << 0 << QStringList{"[复制一] 已经执行完成.", "[复制二] 已经执行完成.", "批处理 [b.DBT] 已经执行完成."};
    QTest::newRow("1: the batch's own") << 1 << QStringList{"批处理 [b.DBT] 已经执行完成."};
    QTest::newRow("2: none") << 2 << QStringList{};
}

void TstQueryRunners::batchEchoModes()
{
    QFETCH(int, echo);
    // Each document copies the three ids into a table of its own, COPY一 and COPY二. Checking the
    // second table in each mode shows that a silent batch still ran to its end.
    for (const QString& n : {QStringLiteral("一"), QStringLiteral("二")})
        PutQuery(n + QStringLiteral(".QRY"), QueryDocument({{QStringLiteral("标题"), QStringLiteral("复制") + n},
                                                            {QStringLiteral("简单查询"), QStringLiteral("select ID from EMP")},
                                                            {QStringLiteral("输出表名"), QStringLiteral("COPY") + n},
                                                            {QStringLiteral("输出表模式"), QStringLiteral("4")}}));
    RunBatchDocument(QStringLiteral("DB"), {Batch(QStringLiteral("共享对话框=\"0\" 共享Excel模板=\"0\" 回显模式=\"%1\"").arg(echo), {"一.QRY", "二.QRY"})},
                     QStringLiteral("DB\\b.DBT"));
    QTEST(Services->Messages(), "messages");
    QCOMPARE(Db->DumpTable(QStringLiteral("COPY二"), false), QStringList({"ID", "1", "2", "3"}));
}

void TstQueryRunners::completionMessages_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("message");
    const auto plain = [](const QString& sql, const QString& hint = QStringLiteral("<none>")) {
        return QueryDocument({{QStringLiteral("标题"), QStringLiteral("调整")},
                              {QStringLiteral("数据集"), QStringLiteral("0")},
                              {QStringLiteral("简单查询"), sql},
                              {QStringLiteral("无数据提示"), hint}});
    };
    // The count is of rows the statement matched, not of values that differ: PAY = PAY changes no
    // amount, yet both rows of department A are reported.
    QTest::newRow("rows changed") << plain(QStringLiteral("update EMP set PAY = PAY where DEPT = 'A'"))
                                  << "[调整] 已经执行完成.其中 2 条记录被处理.";
    QTest::newRow("nothing changed") << plain(QStringLiteral("update EMP set PAY = 0 where ID < 0")) << "[调整] 已经执行完成,但无任何影响.";
    // The hint replaces the standard text, and its macro is expanded for display, so the quote in
    // D'1 is not doubled as it would be in a statement.
    QTest::newRow("nothing changed, with a hint") << plain(QStringLiteral("update EMP set PAY = 0 where ID < 0"), QStringLiteral("没有 $$dialog.x 的记录"))
                                                  << "没有 D'1 的记录";
    // The query under 行 supplies the ID that the update under 列 refers to as :row.ID. The message
    // for such a document carries no row count.
    QTest::newRow("a column document without data set")
        << QueryDocument({{QStringLiteral("标题"), QStringLiteral("逐行")}, {QStringLiteral("数据集"), QStringLiteral("0")}},
                         QStringLiteral("<列><项目 名称=\"X\" 值=\"update EMP set PAY = PAY + 1 where ID = :row.ID\" 前缀后缀=\"0\" 循环=\"\" 累加=\"0\"/></列>"
                                        "<行><条目 值=\"select ID from EMP\" 前缀后缀=\"0\"/></行>"))
        << "[逐行] 已经执行完成.";
}

void TstQueryRunners::completionMessages()
{
    QFETCH(QString, document);
    // Each row is given dialog.x as a string (type 1) in the form name:value, though just the hint
    // row uses it.
    QVERIFY(RunQueryDocument(QStringLiteral("DB"), {document}, QString(), EncodeOneLineList({{QStringLiteral("dialog.x:D'1"), 1}}), QString(),
                             QString()));
    QFETCH(QString, message);
    QCOMPARE(Services->Messages(), QStringList{message});
}

// Follows a task from its row in QM__ORDER through loading and running to the snapshot file, with
// nobody there to answer a form or read a message.
void TstQueryRunners::scheduledTaskFilesItsResult()
{
    InstallQueryEngine();
    Services->Store.Put(QStringLiteral("DB\\报表\\月报.QRY"),
                        QueryDocument({{QStringLiteral("简单查询"), QStringLiteral("select ID, NAME from EMP where DEPT = :dialog.dept.string order by ID")},
                                       {QStringLiteral("对话框文件"), QStringLiteral("DB\\表单\\加薪.FRM")}}));
    // The task's parameters take the place of the form.
    const QString params = EncodeOneLineList({{QStringLiteral("dialog.dept.string:A"), 1}});
    // The XML is bound as a parameter in UTF-8 bytes, so its quotes need no escaping in the insert
    // statement. The parameter text inside it is escaped separately because it sits in an
    // attribute.
    TQuery row;
    row.SetDatabaseName(QStringLiteral("DB"));
    row.SetSQL(QStringLiteral("insert into QM__ORDER (A1, A2, A3, A4, A5, A6, A7, A8, A9) values (1, 7, '月报.TSK', 0, 0, 0, 0, 0, :xml)"));
    row.ParamByName(QStringLiteral("xml")).Value =
        QStringLiteral("<TSK 文件名=\"任务库\\报表\\月报.QRY\" 输出目录=\"任务库\\输出\" 输出文件名日期格式=\"yyyymmdd\" "
                       "首次执行时间=\"2004-03-01 08:00:00\" 周期=\"1\" 周期单位=\"3\" 参数=\"%1&amp;??DV\"/>")
            .arg(XmlEscaped(params))
            .toUtf8();
    row.ExecSQL();

    QStringList tasks, problems;
    QVERIFY(LoadScheduledTasks(QStringLiteral("DB"), tasks, problems));
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    // The first run was set for 08:00 and the clock passed here says 09:00, so the task is due.
    // This clock is separate from the query clock set in init.
    RunDueTasks(tasks, QStringLiteral("DB"), [] { return QDateTime(QDate(2004, 3, 1), QTime(9, 0)); });
    // The query names a form, but the task's parameters already supply dialog.dept.string, so no
    // form may open.
    QCOMPARE(Services->Forms.Runs, 0);
    // 任务库 in the output folder has become DB, and the pattern yyyymmdd turns 1 March 2004 into the
    // 20040301 of the file name.
    QCOMPARE(Services->Store.Stored, QStringList{QStringLiteral("DB\\输出\\月报20040301.DBD")});
    const TDataSnapshot snapshot = ReadDataSnapshotFile(Services->Store.Get(QStringLiteral("DB\\输出\\月报20040301.DBD")));
    QCOMPARE(snapshot.Fields.size(), 2);
    QVERIFY(!snapshot.Table.isEmpty());
    QVERIFY(Services->Messages().isEmpty());
}

// The second database has its own EMP table with one row, so the dumped name 别处 shows which
// database was read. DB would have given three names.
void TstQueryRunners::chartSourceRunsOnThePathsDatabase()
{
    TTestDatabase other(QStringLiteral("sqlite"), QStringLiteral("OTHER"), *Folder);
    other.LoadCsvTable(QStringLiteral("EMP"), QStringLiteral("ID:3,NAME:1:20\n9,别处\n"));
    const QString source = QueryDocument({{QStringLiteral("标题"), QStringLiteral("来源")}, {QStringLiteral("简单查询"), QStringLiteral("select NAME from EMP")}});
    Services->Store.Put(QStringLiteral("OTHER\\图表\\源.QRY"), source);
    std::unique_ptr<TParseQuery> query = OpenQueryDataSource(QStringLiteral("OTHER\\图表\\源.QRY"));
    QCOMPARE(query->DatabaseName(), QStringLiteral("OTHER"));
    QCOMPARE(DumpDataSet(query->GetResultDataSet()), QStringList({"NAME", "别处"}));

    Services->Store.Put(QStringLiteral("OTHER\\图表\\无.QRY"),
                        QueryDocument({{QStringLiteral("标题"), QStringLiteral("无 $$dialog.x")}, {QStringLiteral("数据集"), QStringLiteral("0")},
                                       {QStringLiteral("简单查询"), QStringLiteral("select 1 from QM__DUAL")}}));
    // QFAIL returns from the test if no exception comes. The expected message keeps $$dialog.x as
    // written, so the title is not expanded in this error.
    try {
        OpenQueryDataSource(QStringLiteral("OTHER\\图表\\无.QRY"));
        QFAIL("a document without data set served as a source");
    } catch (const Exception& e) {
        QCOMPARE(e.Message(), QStringLiteral("[无 $$dialog.x] 无可用数据."));
    }
    // The path leads to a document that asks through a form, while no answer is queued. Opening it
    // as a source must end in EAbort.
    Services->Store.Put(QStringLiteral("OTHER\\图表\\问.QRY"), Raise(1, QStringLiteral("OTHER\\表单\\加薪.FRM")));
    Services->Store.Put(QStringLiteral("OTHER\\表单\\加薪.FRM"), QStringLiteral("<FRM/>"));
    QVERIFY_THROWS_EXCEPTION(EAbort, OpenQueryDataSource(QStringLiteral("OTHER\\图表\\问.QRY")));
}

void TstQueryRunners::analysisGoesToItsWindowAndRefreshes()
{
    RunAnalysisDocument(QStringLiteral("DB"), {Analysis(QStringLiteral("select ID, PAY, NAME from EMP"), QStringLiteral("PAY"), 5)});
    QCOMPARE(Services->Browsers.Analyses.size(), size_t(1));
    TParseAna* analysis = Services->Browsers.Analyses.front().get();
    // The pointer is read again after Refresh, so this test also requires Refresh to refill the
    // same data set instead of replacing it.
    TDataSet* result = analysis->GetResultDataSet();
    QCOMPARE(result->Fields(0)->DisplayLabel(), QStringLiteral("列名"));
    QCOMPARE(result->Fields(1)->DisplayLabel(), QStringLiteral("相关性"));
    QCOMPARE(result->Fields(0)->DisplayWidth(), 30);
    // NAME's three texts take codes 0 1 2, in step with PAY like ID; its value shows
    // as an absolute one.
    QCOMPARE(DumpDataSet(result), QStringList({"A1,A2", "ID,100", "NAME,100"}));
    TQuery change;
    change.SetDatabaseName(QStringLiteral("DB"));
    // Turns the pays 100, 200, 300 into 300, 200, 100. ID now runs against PAY and gets -100,
    // while NAME stays at 100 as an absolute value. The rows come highest first by signed value,
    // so NAME moves ahead.
    change.SetSQL(QStringLiteral("update EMP set PAY = 400 - PAY"));
    change.ExecSQL();
    analysis->Refresh();
    QCOMPARE(DumpDataSet(result), QStringList({"A1,A2", "NAME,100", "ID,-100"}));
    QCOMPARE(result->Fields(0)->DisplayWidth(), 30);
}

void TstQueryRunners::correlationNeedsTwoRows_data()
{
    QTest::addColumn<QString>("sql");
    QTest::newRow("no row") << "select ID, PAY from EMP where ID < 0";
    QTest::newRow("one row") << "select ID, PAY from EMP where ID = 1";
}

// Too few rows must raise an error, and the result data set must still exist and be empty, so that
// a caller can read it after the failure.
void TstQueryRunners::correlationNeedsTwoRows()
{
    QFETCH(QString, sql);
    TParseAna analysis(QStringLiteral("DB"));
    analysis.XmlLines = {Analysis(sql, QStringLiteral("PAY"), 5)};
    try {
        analysis.Execute();
        QFAIL("computed over fewer than two rows");
    } catch (const Exception& e) {
        QVERIFY2(e.Message().contains(QStringLiteral("至少需要两条记录")), qPrintable(e.Message()));
    }
    QVERIFY(analysis.GetResultDataSet()->IsEmpty());
}

void TstQueryRunners::correlationThreshold_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("threshold");
    QTest::addColumn<QStringList>("rows");
    // DEPT A A B: codes 0 0 1; NAME has three texts.
    QTest::newRow("threshold 0: numbers only") << "PAY" << 0 << QStringList{"A1,A2", "ID,100"};
    // DEPT has two different texts, which the threshold of 2 still admits; NAME has three and is
    // left out. ID 1 2 3 against codes 0 0 1 gives 1 / sqrt(2 * 2/3) = 0.866, shown as 86.6.
    QTest::newRow("exactly the threshold takes part") << "PAY" << 2 << QStringList{"A1,A2", "ID,100", "DEPT,86.6"};
    QTest::newRow("a text target: absolute values") << "DEPT" << 2 << QStringList{"A1,A2", "ID,86.6", "PAY,86.6"};
    // The target NAME has three texts against a threshold of 2. That is no error: the other
    // columns are still listed, each with 0.
    QTest::newRow("a text target past the threshold: all 0") << "NAME" << 2 << QStringList{"A1,A2", "ID,0", "PAY,0", "DEPT,0"};
}

void TstQueryRunners::correlationThreshold()
{
    QFETCH(QString, target);
    QFETCH(int, threshold);
    TParseAna analysis(QStringLiteral("DB"));
    analysis.XmlLines = {Analysis(QStringLiteral("select ID, PAY, DEPT, NAME from EMP order by ID"), target, threshold)};
    analysis.Execute();
    QTEST(DumpDataSet(analysis.GetResultDataSet()), "rows");
}

void TstQueryRunners::documentsOpenForEditingInTheDesigner()
{
    // Records each call as database|path|text, so one string comparison checks all three
    // arguments.
    struct TEditor : TDocumentEditor {
        QStringList Opened;
        void EditXmlDocument(const QString& db, const QStringList& lines, const QString& path) override
        {
            Opened << db + QLatin1Char('|') + path + QLatin1Char('|') + lines.join(QString());
        }
    } editor;
    SetDocumentEditor(&editor);
    // The editor is a local object, and a failed check returns early. The guard clears the pointer
    // on each way out, so it never outlives the editor.
    const auto remove = qScopeGuard([] { SetDocumentEditor(nullptr); });
    const QByteArray query = QueryDocument({{QStringLiteral("简单查询"), QStringLiteral("select 1 as X from QM__DUAL")}}).toUtf8();
    OpenQueryDocument(query, QStringLiteral("DB"), QStringLiteral("DB\\q.QRY"), true);
    // Blank content opens in the editor although the last argument asks for no editing; the batch
    // below does the same with an empty array.
    OpenQueryDocument(QByteArray(" \r\n"), QStringLiteral("DB"), QStringLiteral("DB\\empty.QRY"), false);
    OpenBatchDocument(QByteArray(), QStringLiteral("DB"), QStringLiteral("DB\\b.DBT"), false);
    OpenAnalysisDocument(QByteArray("<ANA/>"), QStringLiteral("DB"), QStringLiteral("DB\\a.ANA"), true);
    OpenTaskDocument(QByteArray("<TSK/>"), QStringLiteral("DB"), QStringLiteral("DB\\t.TSK"));
    QCOMPARE(editor.Opened.size(), 5);
    QVERIFY(editor.Opened.at(1).startsWith(QStringLiteral("DB|DB\\empty.QRY|")));
    QCOMPARE(editor.Opened.at(4), QStringLiteral("DB|DB\\t.TSK|<TSK/>"));
    // Run mode runs it: a data set goes to a window.
    OpenQueryDocument(query, QStringLiteral("DB"), QStringLiteral("DB\\q.QRY"), false);
    QCOMPARE(Services->Browsers.Queries.size(), size_t(1));
    // Without an editor, opening a task document must raise an error instead of doing nothing. The
    // guard's later reset then changes nothing.
    SetDocumentEditor(nullptr);
    QVERIFY_THROWS_EXCEPTION(Exception, OpenTaskDocument(QByteArray("<TSK/>"), QStringLiteral("DB"), QStringLiteral("DB\\t.TSK")));
}

QTEST_GUILESS_MAIN(TstQueryRunners)
#include "tst_queryrunners.moc"
