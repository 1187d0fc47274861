/*
 * Runs whole query documents against a small SQLite database and compares everything a run leaves
 * behind: dumped rows, titles, messages, stored files and the contents of the temp folder. QtTest
 * calls init before and cleanup after each data row, so a case starts from the same four-row EMP
 * table, new services and a fixed clock. A test builds its document text with QueryDocument,
 * Column and Macro, queues the form or question answers it needs in Services, and only then starts
 * the run through TParseQuery or RunQueryDocument. The clock, SQL monitor and task service are
 * installed through global setters, so whoever sets one has to take it out again before the object
 * behind it goes.
 */
#include "QueryTestKit.h"
#include "common/UserUtil.h"
#include "common/db/SqlMonitor.h"
#include "common/db/TaskService.h"
#include "common/db/TempFiles.h"
#include "db/DbTestKit.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/ui/Exception.h"
#include "query/ParseQuery.h"
#include "query/QueryClock.h"
#include "query/QueryRunners.h"
#include <QDir>
#include <QTest>

// Query documents run end to end on a SQLite file database: simple queries and column
// documents, refresh, bad documents, the parameter form, delivery and Escape.
class TstQueryRun : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void simpleQueryToResultTable();
    // QtTest pairs a slot named with the _data ending with the slot of the same name and runs the
    // test once per newRow, so renaming one of the two means renaming both.
    void refreshRepeatsTheRun_data();
    void refreshRepeatsTheRun();
    void editableSimpleQueryIsTheLiveQuery();
    void badDocumentsFailWithTheirMessage_data();
    void badDocumentsFailWithTheirMessage();
    void failedRunLeavesTheOutputTableAsItWas_data();
    void failedRunLeavesTheOutputTableAsItWas();
    void formAnswersBecomeTheParameters();
    void secretAnswersNeverReachTheStatementText();
    void repeatingDocumentRunsOncePerOk();
    void deferredStatementsAppendTheirValues();
    void furtherDatabasesNeedTheUsersConsent();
    void delivery_data();
    void delivery();
    void laterSubsystemsSayTheyAreNotThere_data();
    void laterSubsystemsSayTheyAreNotThere();
    void mappingsWinOverColumnTitles_data();
    void mappingsWinOverColumnTitles();
    void escapeLeavesNoTemporaryTable_data();
    void escapeLeavesNoTemporaryTable();

private:
    QStringList Run(const QString& document, bool refresh = false);
    int CountRows(const QString& sql);
    // The database files live in this folder, so Folder is made first and goes last; the member
    // order gives the same sequence if the test object itself is destroyed.
    std::unique_ptr<TDbTestFolder> Folder;
    std::unique_ptr<TQueryTestServices> Services;
    std::unique_ptr<TTestDatabase> Db;
};

namespace {

// The header gives each column a name, a type number and, for text, a width. The type numbers are
// the ones Column takes: 1 for NAME and DEPT, 6 for PAY. The cell \N becomes NULL, so 赵六 has no
// pay, and several tests count on exactly one such row. Department A holds IDs 1 and 2, department
// B holds 3 and 4; changing that changes the expected row counts below.
const QString Emp = QStringLiteral("ID:3*,NAME:1:20,DEPT:1:10,PAY:6\n"
                                   "1,张三,A,100\n2,李四,A,200\n3,王五,B,300\n4,赵六,B,\\N\n");

// Builds one column item whose title is its own name, which is why a label of PAY is expected
// later where no other title applies. Only the value is escaped, so the name must be plain
// attribute text. The last arg call scans the text again, so a value must not contain a percent
// sign followed by a digit. Text columns, type 1, get width 20 and the others an empty width.
QString Column(const QString& name, int type, const QString& value, int kind = 0)
{
    return QStringLiteral("<项目 名称=\"%1\" 类型=\"%2\" 宽度=\"%3\" 值=\"%4\" 前缀后缀=\"0\" 循环=\"\" 累加=\"0\" 统计方式=\"%5\" 标题=\"%1\" 格式=\"\"/>")
        .arg(name)
        .arg(type)
        .arg(type == 1 ? QStringLiteral("20") : QString(), XmlEscaped(value))
        .arg(kind);
}

// A column document with one row per person: name, department, pay.
QString PeopleColumns()
{
    // The row source returns the IDs 1 to 4, and each column statement is run with row.ID set to
    // the current one. NAME refers to it with a colon and the other two with an ampersand, so both
    // ways of passing a value are covered; Column escapes the ampersand for the XML.
    return QStringLiteral("<列>") + Column(QStringLiteral("NAME"), 1, QStringLiteral("select NAME from EMP where ID = :row.ID"))
        + Column(QStringLiteral("DEPT"), 1, QStringLiteral("select DEPT from EMP where ID = &row.ID"))
        + Column(QStringLiteral("PAY"), 6, QStringLiteral("select PAY from EMP where ID = &row.ID"))
        + QStringLiteral("</列><行><条目 值=\"select ID from EMP order by ID\" 前缀后缀=\"0\"/></行>");
}

QString Macro(const QString& type, const QString& name, const QString& value, const QString& aux = QString())
{
    // All four texts go in with a single arg call, which does not look for place markers inside
    // the inserted texts. The library call test needs this, because its auxiliary value is itself
    // %1 and has to arrive unchanged.
    return QStringLiteral("<项目 类型=\"%1\" 名称=\"%2\" 值=\"%3\" 辅助值=\"%4\"/>").arg(type, name, XmlEscaped(value), XmlEscaped(aux));
}

QStringList TempFolderFiles()
{
    // Hidden files are listed too, so a leftover cannot escape notice by its name. QDir sorts by
    // name by default, which makes a list taken before a run directly comparable with one taken
    // after it.
    return QDir(GetTempDir()).entryList(QDir::Files | QDir::Hidden);
}

// The task service as the engine sees it: Escape arrives at step `CancelAt`.
class TEscapingTasks : public TTaskService {
public:
    // Steps are counted from 1 across all tasks of a run, so CancelAt = 2 throws on the second
    // StepTask call. The value -1 matches no step and lets the run finish.
    int CancelAt = -1;
    int Steps = 0;
    // Goes up in BeginTask and down in EndTask, so it is back at 0 only if each task that was
    // begun was also ended, including on the way out through an exception. MaxDepth stays above 0
    // as proof that tasks were begun at all.
    int Depth = 0;
    int MaxDepth = 0;
    void SetStatusText(const QString&, bool) override {}
    void BeginTask(int, const QString&) override { MaxDepth = qMax(MaxDepth, ++Depth); }
    void StepTask(int, const QString&) override
    {
        // The test is for equality, not for at least: the exception comes once, and steps reported
        // while the run cleans up after it do not throw again.
        if (++Steps == CancelAt)
            throw Exception(QStringLiteral("任务已经取消."));
    }
    void EndTask(const QString&) override { --Depth; }
};

} // namespace

void TstQueryRun::init()
{
    // The database is created inside the folder, so the folder has to exist before Db is made.
    Folder = std::make_unique<TDbTestFolder>();
    Services = std::make_unique<TQueryTestServices>();
    Db = std::make_unique<TTestDatabase>(QStringLiteral("sqlite"), QStringLiteral("DB"), *Folder);
    // A failed check returns from init here, so EMP is not loaded into a database that did not
    // open.
    QVERIFY2(Db->IsReady(), qPrintable(Db->Why()));
    Db->LoadCsvTable(QStringLiteral("EMP"), Emp);
    // Pins the run to 1 March 2004, 9:00. The delivery test relies on it for the file name ending
    // in 20040301.
    SetQueryClock([] { return QDateTime(QDate(2004, 3, 1), QTime(9, 0)); });
}

void TstQueryRun::cleanup()
{
    // The fixture object lives through all tests, so nothing is freed unless it is reset here.
    // Without the resets, the next init would build its new folder and services while the old ones
    // still exist, since make_unique runs before the assignment drops the old object. Db goes
    // before the folder that holds its files.
    SetQueryClock(nullptr);
    Db.reset();
    Services.reset();
    Folder.reset();
}

QStringList TstQueryRun::Run(const QString& document, bool refresh)
{
    // Each call uses a new TParseQuery, so two calls to Run share nothing but the database. The
    // result is dumped while the query object still exists.
    TParseQuery query(QStringLiteral("DB"));
    query.DocumentLines = {document};
    // Execute returns false when the run was cancelled and throws when it failed. The marker keeps
    // a cancelled run apart from a result, whose dump starts with the column names.
    if (!query.Execute())
        return {QStringLiteral("cancelled")};
    if (refresh)
        query.Refresh();
    return DumpDataSet(query.GetResultDataSet());
}

int TstQueryRun::CountRows(const QString& sql)
{
    // Reads the first field of the first row, so it serves any statement that returns a number
    // there, not only a count. It uses a query of its own and therefore sees what is stored in the
    // database, not what a result data set holds in memory.
    TQuery query;
    query.SetDatabaseName(QStringLiteral("DB"));
    query.SetSQL(sql);
    query.Open();
    return int(query.Fields(0)->AsInteger());
}

void TstQueryRun::simpleQueryToResultTable()
{
    // The dump starts with a line of column names, and a NULL shows as \N, just as it is written
    // in Emp.
    QCOMPARE(Run(QueryDocument({{QStringLiteral("简单查询"), QStringLiteral("select ID, NAME, PAY from EMP order by ID")}})),
             QStringList({"ID,NAME,PAY", "1,张三,100", "2,李四,200", "3,王五,300", "4,赵六,\\N"}));
}

void TstQueryRun::refreshRepeatsTheRun_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<int>("rows");
    // The constant column 0.0 gives the formula a numeric field to write into: HALF becomes PAY /
    // 2, for example 50 for ID 1.
    const QString simple = QStringLiteral("select ID, DEPT, PAY, 0.0 as HALF from EMP order by ID");
    const QString formula = QStringLiteral("<公式><项目 值=\"HALF = PAY / 2\"/></公式>");
    // For a simple query a limit of 0 really means no rows, so only the header line is left. The
    // column document further down reads the same 0 as no limit.
    QTest::newRow("simple, 行数 0 keeps no row")
        << QueryDocument({{QStringLiteral("简单查询"), simple}, {QStringLiteral("行数"), QStringLiteral("0")}}) << 0;
    // The limit cuts first: IDs 1 and 2 remain, both in department A, and one subtotal follows,
    // which makes 3 rows. Had the limit come last, the result would hold 2.
    QTest::newRow("simple, 行数 2 before subtotals")
        << QueryDocument({{QStringLiteral("简单查询"), simple}, {QStringLiteral("行数"), QStringLiteral("2")},
                          {QStringLiteral("统计列"), QStringLiteral("DEPT")}, {QStringLiteral("允许合计"), QStringLiteral("1")}},
                         formula)
        << 3;
    // Four people, one subtotal each for departments A and B, and one grand total make 7 rows.
    QTest::newRow("simple, subtotals and a formula")
        << QueryDocument({{QStringLiteral("简单查询"), simple}, {QStringLiteral("统计列"), QStringLiteral("DEPT")},
                          {QStringLiteral("允许合计"), QStringLiteral("1")}, {QStringLiteral("允许总计"), QStringLiteral("1")}},
                         formula)
        << 7;
    QTest::newRow("columns, 行数 0 keeps every row")
        << QueryDocument({{QStringLiteral("行数"), QStringLiteral("0")}}, PeopleColumns()) << 4;
    // In a column document the limit comes last. Four people and two department subtotals make 6
    // rows, of which the first 3 stay. Sorting by DEPT keeps each department together for its
    // subtotal.
    QTest::newRow("columns, 行数 3 after subtotals")
        << QueryDocument({{QStringLiteral("行数"), QStringLiteral("3")}, {QStringLiteral("统计列"), QStringLiteral("DEPT")},
                          {QStringLiteral("允许合计"), QStringLiteral("1")}},
                         PeopleColumns() + QStringLiteral("<排序><项目 名称=\"DEPT\" 顺序=\"1\"/></排序>"))
        << 3;
}

// Refresh gives exactly what the run gave: row limit, subtotals, formulas.
void TstQueryRun::refreshRepeatsTheRun()
{
    QFETCH(QString, document);
    QFETCH(int, rows);
    const QStringList run = Run(document);
    // One line of the dump is the header, so it is taken off before the rows are counted.
    QCOMPARE(run.size() - 1, rows);
    // The first dump comes from a plain run and this one from a second object that ran and was
    // then refreshed. Comparing whole dumps also catches wrong order or wrong values, not just a
    // wrong number of rows.
    QCOMPARE(Run(document, true), run);
}

void TstQueryRun::editableSimpleQueryIsTheLiveQuery()
{
    TParseQuery query(QStringLiteral("DB"));
    // Sets 允许编辑 together with a row limit and a grand total. In an editable query these two must
    // have no effect, because the user works on the table's own rows; the column title still
    // applies.
    query.DocumentLines = {QueryDocument({{QStringLiteral("简单查询"), QStringLiteral("select ID, NAME from EMP order by ID")},
                                          {QStringLiteral("允许编辑"), QStringLiteral("1")},
                                          {QStringLiteral("行数"), QStringLiteral("1")},
                                          {QStringLiteral("统计列"), QStringLiteral("NAME")},
                                          {QStringLiteral("允许总计"), QStringLiteral("1")}},
                                         QStringLiteral("<列><项目 名称=\"NAME\" 统计方式=\"0\" 标题=\"姓名\" 格式=\"\"/></列>"))};
    QVERIFY(query.Execute());
    TDataSet* live = query.GetResultDataSet();
    // The cast succeeds only if the result is the open query itself and not a result table filled
    // from it.
    QVERIFY(qobject_cast<TQuery*>(live));
    QCOMPARE(live->RecordCount(), 4);  // no row limit, no subtotal rows
    QCOMPARE(live->FieldByName(QStringLiteral("NAME"))->DisplayLabel(), QStringLiteral("姓名"));
    live->First();
    live->Edit();
    live->FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("张三丰"));
    live->Post();
    // Looks the new name up through a separate query, which proves that Post wrote to EMP and not
    // just to the data set in memory.
    QCOMPARE(CountRows(QStringLiteral("select count(*) from EMP where NAME = '张三丰'")), 1);
    query.Refresh();
    // Uses the pointer fetched before the refresh on purpose: for an editable query, Refresh has
    // to keep the same data set object, because a caller may still hold it.
    QCOMPARE(live->RecordCount(), 4);
}

void TstQueryRun::badDocumentsFailWithTheirMessage_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("message");
    const QString simple = QStringLiteral("select ID from EMP");
    QTest::newRow("empty document") << QString() << "文档没有根元素,不能执行.";
    QTest::newRow("no XML") << QStringLiteral("<QRY 标题=") << "文档不是有效的XML文档";
    // The value 10 must be refused by name and value; the delivery test uses 9, which is accepted.
    QTest::newRow("unknown 输出表模式")
        << QueryDocument({{QStringLiteral("简单查询"), simple}, {QStringLiteral("输出表模式"), QStringLiteral("10")}})
        << "属性 [输出表模式] 的值 [10] 无效";
    QTest::newRow("行数 no number") << QueryDocument({{QStringLiteral("简单查询"), simple}, {QStringLiteral("行数"), QStringLiteral("x")}})
                                  << "属性 [行数] 的值 [x] 不是一个有效的整数.";
    QTest::newRow("missing attribute") << QueryDocument({{QStringLiteral("简单查询"), simple}, {QStringLiteral("统计列"), QStringLiteral("<none>")}})
                                       << "文档元素 [QRY] 缺少属性 [统计列].";
    QTest::newRow("macro statement fails")
        << QueryDocument({{QStringLiteral("简单查询"), simple}},
                         QStringLiteral("<宏>") + Macro(QStringLiteral("1"), QStringLiteral("x"), QStringLiteral("select NOSUCH from EMP")) + QStringLiteral("</宏>"))
        << "no such column: NOSUCH";
    // A macro of type 4 is a guard: its value is a condition, and when that holds the run stops
    // with the auxiliary text as the message. Here it holds because 赵六 has no pay.
    QTest::newRow("guard fires")
        << QueryDocument({{QStringLiteral("简单查询"), simple}},
                         QStringLiteral("<宏>") + Macro(QStringLiteral("4"), QString(), QStringLiteral("exists (select 1 from EMP where PAY is null)"), QStringLiteral("有人没有工资,不能计算."))
                             + QStringLiteral("</宏>"))
        << "有人没有工资,不能计算.";
    // The auxiliary text of a type 0 macro is evaluated as a condition. An expression that breaks
    // off after the equals sign has to be reported, not taken as false.
    QTest::newRow("condition that is no condition")
        << QueryDocument({{QStringLiteral("简单查询"), simple}},
                         QStringLiteral("<宏>") + Macro(QStringLiteral("0"), QStringLiteral("x"), QStringLiteral("1"), QStringLiteral("1 = ")) + QStringLiteral("</宏>"))
        << "无效的逻辑表达式 \"1 = \".";
    // The parameter is declared as a number, type 3, but its text is not one. The run must stop at
    // the check of the value, before a statement containing it is sent.
    QTest::newRow("a number value that is no number")
        << QueryDocument({{QStringLiteral("简单查询"), QStringLiteral("select ID from EMP where ID = &dialog.x")}})
        << "参数 [dialog.x] 的值 [1; drop table EMP] 不是有效的数值";
}

void TstQueryRun::badDocumentsFailWithTheirMessage()
{
    QFETCH(QString, document);
    QFETCH(QString, message);
    TParseQuery query(QStringLiteral("DB"));
    query.DocumentLines = {document};
    // Set for all rows, though only the last document refers to dialog.x. The name ends at the
    // first colon and the rest is the value.
    query.RunParams = EncodeOneLineList({{QStringLiteral("dialog.x:1; drop table EMP"), 3}});
    try {
        query.Execute();
        // QFAIL returns from the test, so a run that does not throw cannot reach the checks below.
        QFAIL("the run went through");
    } catch (const Exception& e) {
        // Looks for the expected text anywhere in the message, since the database or the XML
        // reader may put its own words around it.
        QVERIFY2(e.Message().contains(message), qPrintable(e.Message()));
    }
    // No matter which step failed, EMP must still hold its four people.
    QCOMPARE(CountRows(QStringLiteral("select count(*) from EMP")), 4);
}

void TstQueryRun::failedRunLeavesTheOutputTableAsItWas_data()
{
    QTest::addColumn<QString>("document");
    const QString formula = QStringLiteral("<公式><项目 值=\"PAY = NOSUCH + 1\"/></公式>");
    // The formula reads a column NOSUCH that does not exist. It can fail only once there are rows
    // to calculate, so this row checks that OUT is not replaced before the formulas have
    // succeeded.
    QTest::newRow("formula fails, simple")
        << QueryDocument({{QStringLiteral("简单查询"), QStringLiteral("select ID, PAY from EMP")},
                          {QStringLiteral("输出表名"), QStringLiteral("OUT")}, {QStringLiteral("输出表模式"), QStringLiteral("4")}},
                         formula);
    // The same failure in a column document. Selecting :row.ID from QM__DUAL hands the row's own
    // ID back as a column value.
    QTest::newRow("formula fails, columns")
        << QueryDocument({{QStringLiteral("输出表名"), QStringLiteral("OUT")}, {QStringLiteral("输出表模式"), QStringLiteral("0")}},
                         QStringLiteral("<列>") + Column(QStringLiteral("ID"), 3, QStringLiteral("select :row.ID from QM__DUAL"))
                             + Column(QStringLiteral("PAY"), 6, QStringLiteral("select PAY from EMP where ID = &row.ID"))
                             + QStringLiteral("</列><行><条目 值=\"select ID from EMP\" 前缀后缀=\"0\"/></行>") + formula);
    // The last row has no key: the rows before it must not stay either.
    const QString lastWithoutKey = QStringLiteral("select case when ID = 1 then NULL else ID + 10 end as ID, PAY from EMP order by ID desc");
    // Sorted by ID descending, the rows arrive as 14, 13, 12 and then NULL for ID 1. Three rows
    // could be added before the fourth fails on the key column, so the test passes only if those
    // three are taken back.
    QTest::newRow("append") << QueryDocument({{QStringLiteral("简单查询"), lastWithoutKey}, {QStringLiteral("输出表名"), QStringLiteral("OUT")},
                                              {QStringLiteral("输出表模式"), QStringLiteral("0")}});
    // The keys 12 to 14 match neither row of OUT, so in this mode too the rows before the failing
    // one are additions that have to disappear again.
    QTest::newRow("append or update") << QueryDocument({{QStringLiteral("简单查询"), lastWithoutKey}, {QStringLiteral("输出表名"), QStringLiteral("OUT")},
                                                        {QStringLiteral("输出表模式"), QStringLiteral("2")}});
}

// Nothing is half-written: the output table keeps its rows when a run fails.
void TstQueryRun::failedRunLeavesTheOutputTableAsItWas()
{
    QFETCH(QString, document);
    // OUT is loaded again for each data row, with ID as its key column. The values 7 and 8 differ
    // from all pay values in EMP, so a row that was overwritten would show.
    Db->LoadCsvTable(QStringLiteral("OUT"), QStringLiteral("ID:3*,PAY:6\n1,7\n2,8\n"));
    TParseQuery query(QStringLiteral("DB"));
    query.DocumentLines = {document};
    QVERIFY_THROWS_EXCEPTION(Exception, query.Execute());
    QCOMPARE(Db->DumpTable(QStringLiteral("OUT"), false), QStringList({"ID,PAY", "1,7", "2,8"}));
}

void TstQueryRun::formAnswersBecomeTheParameters()
{
    // The form is stored under DB while the document names it under 别的库. The run has to replace
    // the database part of the path with its own database, which the check of Forms.Databases
    // confirms.
    Services->Store.Put(QStringLiteral("DB\\表单\\部门.FRM"), QStringLiteral("<FRM/>"));
    const QString document = QueryDocument(
        {{QStringLiteral("对话框文件"), QStringLiteral("别的库\\表单\\部门.FRM")},
         {QStringLiteral("标题"), QStringLiteral("部门 $$dialog.dept.string")},
         {QStringLiteral("简单查询"), QStringLiteral("select NAME from EMP where DEPT = &dialog.dept.string and ID > :dialog.min.value order by ID")}});
    TParamList answer;
    answer.Add(QStringLiteral("dialog.dept.string"), QStringLiteral("A"), 1);
    answer.Add(QStringLiteral("dialog.min.value"), QStringLiteral("1"), 3);
    // The form service gives out one entry per showing: first the answer, then nullopt, which
    // stands for the user closing the form with Cancel.
    Services->Forms.Answers = {answer, std::nullopt};

    TParseQuery query(QStringLiteral("DB"));
    query.DocumentLines = {document};
    QVERIFY(query.Execute());
    QCOMPARE(query.Title(), QStringLiteral("部门 A"));
    // Department A has IDs 1 and 2, and ID > 1 leaves 李四. The first parameter goes in with an
    // ampersand and the second with a colon.
    QCOMPARE(DumpDataSet(query.GetResultDataSet()), QStringList({"NAME", "李四"}));
    QCOMPARE(Services->Forms.Databases, QStringList{QStringLiteral("DB")});

    TParseQuery cancelled(QStringLiteral("DB"));
    cancelled.DocumentLines = {document};
    QVERIFY(!cancelled.Execute());
    // After Cancel there is still a data set to ask, only an empty one, so callers need no check
    // for null.
    QVERIFY(cancelled.GetResultDataSet()->IsEmpty());

    // Parameters handed over by the runner replace the form.
    TParseQuery handed(QStringLiteral("DB"));
    handed.DocumentLines = {document};
    handed.RunParams = EncodeOneLineList(answer);
    QVERIFY(handed.Execute());
    // Two showings: the first run and the cancelled one. The third run got its parameters through
    // RunParams and must not ask.
    QCOMPARE(Services->Forms.Runs, 2);
}

void TstQueryRun::secretAnswersNeverReachTheStatementText()
{
    // Collects the text of the statements as they are sent. It is a local object, so the guard
    // below has to take it out of the global setting before it is destroyed; since the guard is
    // declared later, it runs first.
    struct TMonitor : TSqlMonitor {
        QStringList Sent;
        void AppendSql(const QString& sql) override { Sent << sql; }
    } monitor;
    SetSqlMonitor(&monitor);
    const auto remove = qScopeGuard([] { SetSqlMonitor(nullptr); });
    Services->Store.Put(QStringLiteral("DB\\表单\\口令.FRM"), QStringLiteral("<FRM/>"));
    TParamList answer;
    // Appended as a whole entry because the third member, true, marks the answer as secret. The
    // quote inside the value checks that all three ways of using it cope with one.
    answer.append({QStringLiteral("dialog.pw.string:秘密'口令"), 1, true});
    Services->Forms.Answers = {answer};
    // Uses the secret in each form a statement allows: $$ inside a quoted text, & and a colon. All
    // three must deliver the full value in the result while the statement text holds none of it.
    const QString document = QueryDocument(
        {{QStringLiteral("对话框文件"), QStringLiteral("DB\\表单\\口令.FRM")},
         {QStringLiteral("标题"), QStringLiteral("口令 $$dialog.pw.string")},
         {QStringLiteral("简单查询"), QStringLiteral("select '$$dialog.pw.string' as A, &dialog.pw.string as B, :dialog.pw.string as C from QM__DUAL")}});
    TParseQuery query(QStringLiteral("DB"));
    query.DocumentLines = {document};
    QVERIFY(query.Execute());
    QCOMPARE(DumpDataSet(query.GetResultDataSet()), QStringList({"A,B,C", "秘密'口令,秘密'口令,秘密'口令"}));
    // Six asterisks stand in for the value wherever the title is shown; the number does not reveal
    // the length, as the value has five characters.
    QCOMPARE(query.Title(), QStringLiteral("口令 ******"));
    // Without this check the loop would also pass if the monitor had received nothing.
    QVERIFY(!monitor.Sent.isEmpty());
    for (const QString& sql : std::as_const(monitor.Sent))
        QVERIFY2(!sql.contains(QStringLiteral("秘密")), qPrintable(sql));
}

void TstQueryRun::repeatingDocumentRunsOncePerOk()
{
    Services->Store.Put(QStringLiteral("DB\\表单\\加薪.FRM"), QStringLiteral("<FRM/>"));
    // 数据集 is 0 because the statement is an update and gives no rows. With 重复执行 the form comes back
    // after each OK until it is cancelled.
    const QString document = QueryDocument(
        {{QStringLiteral("数据集"), QStringLiteral("0")},
         {QStringLiteral("重复执行"), QStringLiteral("1")},
         {QStringLiteral("对话框文件"), QStringLiteral("DB\\表单\\加薪.FRM")},
         {QStringLiteral("简单查询"), QStringLiteral("update EMP set PAY = PAY + :dialog.add.value where ID = 1")}});
    TParamList add;
    add.Add(QStringLiteral("dialog.add.value"), QStringLiteral("10"), 3);
    Services->Forms.Answers = {add, add, std::nullopt};
    // The third showing is cancelled, and that ends the repetition and makes the call return
    // false. The two updates before it stay: 100 + 10 + 10 = 120.
    QVERIFY(!RunQueryDocument(QStringLiteral("DB"), {document}, QString(), QString(), QString(), QString()));
    QCOMPARE(Services->Forms.Runs, 3);
    QCOMPARE(CountRows(QStringLiteral("select PAY from EMP where ID = 1")), 120);
    QVERIFY(Services->Messages().isEmpty());
}

void TstQueryRun::deferredStatementsAppendTheirValues()
{
    TParseQuery query(QStringLiteral("DB"));
    // An auxiliary value of 1 on a type 1 macro puts its statement off until the result exists;
    // blanks around the 1 do not matter. The macro 无 has 2 and runs earlier, so it comes first in
    // the parameter list although it is last in the document.
    query.DocumentLines = {QueryDocument(
        {{QStringLiteral("简单查询"), QStringLiteral("select count(*) as N from EMP where PAY is null")}},
        QStringLiteral("<宏>") + Macro(QStringLiteral("1"), QStringLiteral("最高"), QStringLiteral("select max(PAY) from EMP"), QStringLiteral(" 1 "))
            + Macro(QStringLiteral("1"), QStringLiteral("补"), QStringLiteral("update EMP set PAY = 0 where PAY is null"), QStringLiteral("1"))
            + Macro(QStringLiteral("1"), QStringLiteral("无"), QStringLiteral("select PAY from EMP where ID = 99"), QStringLiteral("2"))
            + QStringLiteral("</宏>"))};
    QVERIFY(query.Execute());
    // The result was built before the deferred update.
    QCOMPARE(DumpDataSet(query.GetResultDataSet()), QStringList({"N", "1"}));
    const TQueryMacroList& params = query.Params();
    QCOMPARE(params.Size(), 3);
    QCOMPARE(params.At(0).Text, QStringLiteral("macro.无:"));
    QVERIFY(params.At(0).Null);  // no row: NULL, never an empty number
    // The largest of 100, 200 and 300; the NULL does not count.
    QCOMPARE(params.At(1).Text, QStringLiteral("macro.最高:300"));
    QCOMPARE(params.At(1).Type, int(ftFloat));
    // For an update the parameter holds the number of rows changed, here 1 for 赵六, and its type is
    // 3, not the float type of the selected pay.
    QCOMPARE(params.At(2).Text, QStringLiteral("macro.补:1"));
    QCOMPARE(params.At(2).Type, 3);
}

void TstQueryRun::furtherDatabasesNeedTheUsersConsent()
{
    TTestDatabase other(QStringLiteral("sqlite"), QStringLiteral("OTHER"), *Folder);
    other.LoadCsvTable(QStringLiteral("T"), QStringLiteral("V:3\n5\n"));
    // Loading the table opened OTHER. It has to be closed, because a database that is already open
    // is used without a question and the refusal below would never happen.
    CloseAllDatabases();
    // The prefix {OTHER} sends the statement to that database instead of DB. The second item in
    // the list has an empty name and must be passed over without a question of its own.
    const QString document = QueryDocument(
        {{QStringLiteral("简单查询"), QStringLiteral("{OTHER}select V from T")}},
        QStringLiteral("<其它数据库列表><项目 名称=\"OTHER\" 用户名称=\"sa\" 密码=\"写在文档里的密码\"/><项目 名称=\"\"/></其它数据库列表>"));

    // The answer has to be queued before the run that asks for it. Refusing raises an exception
    // instead of returning false, so the run counts as failed and not as cancelled.
    Services->Answers.ExpectNo();
    TParseQuery refused(QStringLiteral("DB"));
    refused.DocumentLines = {document};
    try {
        refused.Execute();
        QFAIL("connected without consent");
    } catch (const Exception& e) {
        QCOMPARE(e.Message(), QStringLiteral("没有连接数据库 [OTHER],查询不能继续."));
    }
    QCOMPARE(Services->Messages().last(), QStringLiteral("确认要连接文档指定的数据库 [OTHER] 吗?"));

    Services->Answers.ExpectYes();
    QCOMPARE(Run(document), QStringList({"V", "5"}));
    // Once open it is used without asking again.
    const qsizetype asked = Services->Answers.Asked.size();
    QCOMPARE(Run(document), QStringList({"V", "5"}));
    QCOMPARE(Services->Answers.Asked.size(), asked);
}

void TstQueryRun::delivery_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("keptByCaller");
    QTest::addColumn<int>("windows");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("stored");
    const QString none = QStringLiteral("select NAME from EMP where ID < 0");
    const QString some = QStringLiteral("select NAME from EMP");
    // ID < 0 matches nobody. The hint replaces both a window and a stored file, and $$dialog.d is
    // filled in with its quote exactly as given, not doubled as it would be inside a statement.
    QTest::newRow("no data: the hint only, even with an output folder")
        << QueryDocument({{QStringLiteral("简单查询"), none}, {QStringLiteral("无数据提示"), QStringLiteral("[$$dialog.d] 没有数据")}})
        << "DB\\输出" << true << 0 << QStringList{"[销售'部] 没有数据"} << QStringList{};
    QTest::newRow("output table only")
        << QueryDocument({{QStringLiteral("简单查询"), some}, {QStringLiteral("输出表名"), QStringLiteral("COPY")},
                          {QStringLiteral("输出表模式"), QStringLiteral("4")}})
        << "" << true << 0 << QStringList{"[测试] 已经执行完成."} << QStringList{};
    // The only outcome besides the next row where DeliverResult returns false: the window goes on
    // using the query object, so the caller no longer owns it.
    QTest::newRow("a window") << QueryDocument({{QStringLiteral("简单查询"), some}}) << "" << false << 1 << QStringList{} << QStringList{};
    QTest::newRow("a window and an output table")
        << QueryDocument({{QStringLiteral("简单查询"), some}, {QStringLiteral("输出表名"), QStringLiteral("COPY")},
                          {QStringLiteral("输出表模式"), QStringLiteral("9")}})
        << "" << false << 1 << QStringList{} << QStringList{};
    // The file name is the document's name without its ending, followed by the date in the given
    // pattern: 月报 and 20040301.
    QTest::newRow("a result file") << QueryDocument({{QStringLiteral("简单查询"), some}}) << "DB\\输出" << true << 0
                                   << QStringList{} << QStringList{"DB\\输出\\月报20040301"};
}

void TstQueryRun::delivery()
{
    QFETCH(QString, document);
    QFETCH(QString, folder);
    // Held by pointer because DeliverResult may pass the object on to a window.
    auto query = std::make_unique<TParseQuery>(QStringLiteral("DB"));
    query->DocumentLines = {document};
    query->DocumentPath = QStringLiteral("DB\\报表\\月报.QRY");
    query->OutputFolder = folder;
    // Here mm means the month. In Qt's own date patterns it would mean minutes and give 20040001
    // at nine o'clock.
    query->DatePattern = QStringLiteral("yyyymmdd");
    query->RunParams = EncodeOneLineList({{QStringLiteral("dialog.d:销售'部"), 1}});
    QVERIFY(query->Execute());
    const bool kept = query->DeliverResult();
    // The window has the object now; deleting it here as well would free it twice.
    if (!kept)
        query.release();
    QTEST(kept, "keptByCaller");
    QTEST(int(Services->Browsers.Queries.size()), "windows");
    QTEST(Services->Messages(), "messages");
    QStringList stored;
    // Cuts off the four characters of the ending, so the data rows name the path without it. The
    // ending itself is checked separately below.
    for (const QString& path : Services->Store.Stored)
        stored << path.chopped(4);
    QTEST(stored, "stored");
    if (!stored.isEmpty())
        QVERIFY(Services->Store.Stored.first().endsWith(QStringLiteral(".DBD")));
}

void TstQueryRun::laterSubsystemsSayTheyAreNotThere_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<bool>("ranThrough");
    QTest::addColumn<QString>("what");
    const QString simple = QStringLiteral("select NAME from EMP");
    // The only row that fails by exception during the run itself, and for that reason the test
    // looks for the words 外部函数 in the message.
    QTest::newRow("library call")
        << QueryDocument({{QStringLiteral("简单查询"), simple}},
                         QStringLiteral("<宏>") + Macro(QStringLiteral("5"), QStringLiteral("f"), QStringLiteral("libm.so|floor"), QStringLiteral("%1")) + QStringLiteral("</宏>"))
        << false << "[外部函数调用] 暂不可用";
    // Ends with a message and a false return instead of an exception, so it is the one row that
    // gets past RunQueryDocument in the test.
    QTest::newRow("parameter sheet: message, the run ends false")
        << QueryDocument({{QStringLiteral("简单查询"), simple}, {QStringLiteral("对话框文件"), QStringLiteral("DB\\参数\\表.xls")}})
        << false << "[Excel参数表和Excel输出] 暂不可用";
    // The query itself succeeds and the failure comes when the result is to be put out, by which
    // time a result table exists. The temp folder check at the end matters most for this row and
    // the next.
    QTest::newRow("spreadsheet output")
        << QueryDocument({{QStringLiteral("简单查询"), simple}},
                         QStringLiteral("<Excel文件 文件名=\"DB\\模板\\月报.XLS\" 查询起始列=\"0\" 查询起始行=\"0\" Excel起始列=\"0\" Excel起始行=\"0\" 工作簿=\"\"/>"))
        << true << "[Excel参数表和Excel输出] 暂不可用";
    QTest::newRow("result window") << QueryDocument({{QStringLiteral("简单查询"), simple}}) << true << "[数据浏览窗口] 暂不可用";
}

void TstQueryRun::laterSubsystemsSayTheyAreNotThere()
{
    QFETCH(QString, document);
    QFETCH(bool, ranThrough);
    QFETCH(QString, what);
    // Takes the window service out, so delivering to a window has nowhere to go. It has to happen
    // before the run.
    SetResultBrowsers(nullptr);
    const QStringList before = TempFolderFiles();
    try {
        const bool completed = RunQueryDocument(QStringLiteral("DB"), {document}, QString(), QString(), QString(), QString());
        QVERIFY(!completed);
        QVERIFY(!ranThrough);
        QVERIFY(Services->Messages().join(u'\n').contains(what));
    } catch (const Exception& e) {
        // An exception is right only for rows whose query ran through, or for the library call.
        // The parameter sheet must not get here.
        QVERIFY(ranThrough || e.Message().contains(QStringLiteral("外部函数")));
        QVERIFY2(e.Message().startsWith(what), qPrintable(e.Message()));
    }
    // The object went with its result table.
    QCOMPARE(TempFolderFiles(), before);
}

void TstQueryRun::mappingsWinOverColumnTitles_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("payLabel");
    const QString titles = QStringLiteral("<列><项目 名称=\"NAME\" 统计方式=\"0\" 标题=\"名字\" 格式=\"\"/>"
                                          "<项目 名称=\"PAY\" 统计方式=\"0\" 标题=\"工资\" 格式=\"0.0\"/></列>");
    // The document gives titles to both columns, but the mapping knows only NAME. PAY therefore
    // keeps its document title 工资, which shows that the fallback works column by column.
    QTest::newRow("simple query")
        << QueryDocument({{QStringLiteral("简单查询"), QStringLiteral("select NAME, PAY from EMP")}, {QStringLiteral("允许映射"), QStringLiteral("1")},
                          {QStringLiteral("统计列"), QStringLiteral("NAME")}, {QStringLiteral("允许总计"), QStringLiteral("1")}},
                         titles)
        << "工资";
    // Column uses the column's name as its title, so the expected label for PAY is PAY.
    QTest::newRow("column document")
        << QueryDocument({{QStringLiteral("允许映射"), QStringLiteral("1")}},
                         QStringLiteral("<列>") + Column(QStringLiteral("NAME"), 1, QStringLiteral("select NAME from EMP where ID = :row.ID"))
                             + Column(QStringLiteral("PAY"), 6, QStringLiteral("select PAY from EMP where ID = :row.ID"))
                             + QStringLiteral("</列><行><条目 值=\"select ID from EMP\" 前缀后缀=\"0\"/></行>"))
        << "PAY";
}

// With 允许映射 the mapping's labels and formats win over the 列 items' titles, also
// after the result table was rebuilt and after a refresh.
void TstQueryRun::mappingsWinOverColumnTitles()
{
    QFETCH(QString, document);
    Folder->SetOption(QStringLiteral("DB"), QStringLiteral("Style"), QStringLiteral("1"));
    TQuery mapping;
    mapping.SetDatabaseName(QStringLiteral("DB"));
    // Maps one field, EMP.NAME, to the label 姓名 with a display width of 12. PAY gets no entry on
    // purpose.
    mapping.SetSQL(QStringLiteral("insert into QM__FIELD (A1, A2, A3, A4, A5, A13, A15, A16) values ('EMP', 'NAME', '姓名', '', 12, 0, 1, 1)"));
    mapping.ExecSQL();
    TParseQuery query(QStringLiteral("DB"));
    query.DocumentLines = {document};
    QVERIFY(query.Execute());
    QCOMPARE(query.UsedTables(), QStringList{QStringLiteral("EMP")});
    // The second pass checks what the Refresh at the end of the first one produced. The data set
    // is fetched again each time, since a refresh may have replaced it.
    for (int pass = 0; pass < 2; ++pass) {
        TDataSet* result = query.GetResultDataSet();
        QCOMPARE(result->FieldByName(QStringLiteral("NAME"))->DisplayLabel(), QStringLiteral("姓名"));
        QCOMPARE(result->FieldByName(QStringLiteral("NAME"))->DisplayWidth(), 12);
        QTEST(result->FieldByName(QStringLiteral("PAY"))->DisplayLabel(), "payLabel");
        query.Refresh();
    }
}

void TstQueryRun::escapeLeavesNoTemporaryTable_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<int>("cancelAt");
    const QString formula = QStringLiteral("<公式><项目 值=\"PAY = PAY * 2\"/></公式>");
    // The step numbers in these rows choose the phase in which Escape arrives. They depend on how
    // many steps the engine reports before that point, so a change to its progress steps, or to
    // the four rows of EMP, may move a cancel into another phase.
    QTest::newRow("column engine") << QueryDocument({{QStringLiteral("统计列"), QStringLiteral("DEPT")}, {QStringLiteral("允许合计"), QStringLiteral("1")}},
                                                    PeopleColumns() + formula)
                                   << 5;
    QTest::newRow("at the formulas") << QueryDocument({}, PeopleColumns() + formula) << 15;
    QTest::newRow("simple query") << QueryDocument({{QStringLiteral("简单查询"), QStringLiteral("select ID, PAY from EMP")}}, formula) << 2;
}

void TstQueryRun::escapeLeavesNoTemporaryTable()
{
    QFETCH(QString, document);
    QFETCH(int, cancelAt);
    TEscapingTasks tasks;
    tasks.CancelAt = cancelAt;
    SetTaskService(&tasks);
    // The guard is declared after tasks and so runs before it is destroyed, also when a check
    // returns early. Otherwise the global setting would point to a dead object.
    const auto removeTasks = qScopeGuard([] { SetTaskService(nullptr); });
    const QStringList before = TempFolderFiles();
    try {
        RunQueryDocument(QStringLiteral("DB"), {document}, QString(), QString(), QString(), QString());
        QFAIL("not cancelled");
    } catch (const Exception& e) {
        QCOMPARE(e.Message(), QStringLiteral("任务已经取消."));
    }
    QVERIFY(tasks.MaxDepth > 0);  // the run showed its progress
    QCOMPARE(tasks.Depth, 0);     // and ended every task it began
    // The exception left the run halfway, with a temporary result table begun. The same list of
    // files as before shows that it was removed along with the query object.
    QCOMPARE(TempFolderFiles(), before);
    QCOMPARE(CountRows(QStringLiteral("select count(*) from EMP")), 4);
}

// Supplies a main with a QCoreApplication, so no display is needed. The moc output is included
// below because a class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TstQueryRun)
#include "tst_queryrun.moc"
