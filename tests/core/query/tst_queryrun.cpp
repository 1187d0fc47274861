/*
 * Feeds query documents built in the test to the engine and checks what comes out: result rows,
 * error texts, parameter values and the state of the tables afterwards. A new database with the
 * same four EMP rows is made before each data row, so a case may change it without touching the
 * next. A case goes through the fixture's Run, through TParseQuery (set the lines, Execute, then
 * read the result data set), or, for Escape, through RunQueryDocument under a task service that
 * counts steps. The _data slots supply the documents for the slot of the same name.
 */
#include "support/QueryTestKit.h"
#include "core/common/UserUtil.h"
#include "core/common/db/TaskService.h"
#include "support/DbTestKit.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/base/Exception.h"
#include "core/query/ParseQuery.h"
#include "core/query/QueryRunners.h"
#include "core/query/QueryStatementError.h"
#include <QTest>

// Query documents run end to end on a SQLite file database: simple queries and
// column documents, refresh, bad documents, output tables, mappings and Escape.
class TstQueryRun : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup() { F.reset(); }
    void simpleQueryToResultTable();
    void refreshRepeatsTheRun_data();
    void refreshRepeatsTheRun();
    void editableSimpleQueryIsTheLiveQuery();
    void badDocumentsFailWithTheirMessage_data();
    void badDocumentsFailWithTheirMessage();
    void failingStatementIsShownAsJoined_data();
    void failingStatementIsShownAsJoined();
    void documentWithoutResultNeedsNoRows();
    void failedRunLeavesTheOutputTableAsItWas_data();
    void failedRunLeavesTheOutputTableAsItWas();
    void deferredStatementsAppendTheirValues();
    void mappingsWinOverColumnTitles_data();
    void mappingsWinOverColumnTitles();
    void escapeLeavesNoTemporaryTable_data();
    void escapeLeavesNoTemporaryTable();

private:
    // Lives from init to cleanup and so outlasts the TParseQuery objects, which are locals of the
    // slots and work on this database.
    std::unique_ptr<TEmpDatabase> F;
};

namespace {

// The task service as the engine sees it: Escape arrives at step `CancelAt`.
class TEscapingTasks : public TTaskService {
public:
    // Compared with the running count of StepTask calls, which begins at 1, so -1 is never met and
    // cancels nothing.
    int CancelAt = -1;
    int Steps = 0;
    // Tasks begun and not yet ended. Back at 0 after a run, it shows that the ends matched the
    // beginnings, also when an exception cut the run short.
    int Depth = 0;
    // Kept because Depth alone cannot tell a run that ended all its tasks from one that never
    // began any.
    int MaxDepth = 0;
    void SetStatusText(const QString&, bool) override {}
    void BeginTask(int, const QString&) override { MaxDepth = qMax(MaxDepth, ++Depth); }
    void StepTask(int, const QString&) override
    {
        // Equality and not >=, so the exception comes once: with CancelAt 5 the fifth call throws,
        // and a step taken while the engine cleans up counts as the sixth and passes.
        if (++Steps == CancelAt)
            throw Exception(QStringLiteral("任务已经取消."));
    }
    void EndTask(const QString&) override { --Depth; }
};

} // namespace

// Qt Test calls this before each data row, not once per slot. A failed check here keeps the slot
// from running, so the slots use F without testing it.
void TstQueryRun::init()
{
    F = std::make_unique<TEmpDatabase>();
    QVERIFY2(F->Db.IsReady(), qPrintable(F->Db.Why()));
}

void TstQueryRun::simpleQueryToResultTable()
{
    // The dump is a line of field names and then one line per row; the missing PAY of ID 4 appears
    // as \N, which keeps NULL apart from an empty text.
    QCOMPARE(F->Run(QueryDocument({{QStringLiteral("简单查询"), QStringLiteral("select ID, NAME, PAY from EMP order by ID")}})),
             QStringList({"ID,NAME,PAY", "1,张三,100", "2,李四,200", "3,王五,300", "4,赵六,\\N"}));
}

void TstQueryRun::refreshRepeatsTheRun_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<int>("rows");
    // HALF comes back as 0.0 and only gives the formula a field to write PAY / 2 into.
    const QString simple = QStringLiteral("select ID, DEPT, PAY, 0.0 as HALF from EMP order by ID");
    const QString formula = QStringLiteral("<公式><项目 值=\"HALF = PAY / 2\"/></公式>");
    QTest::newRow("simple, 行数 0 keeps no row")
        << QueryDocument({{QStringLiteral("简单查询"), simple}, {QStringLiteral("行数"), QStringLiteral("0")}}) << 0;
    // The limit cuts the query's rows before they are grouped: 2 rows of one DEPT plus their
    // subtotal make 3.
    QTest::newRow("simple, 行数 2 before subtotals")
        << QueryDocument({{QStringLiteral("简单查询"), simple}, {QStringLiteral("行数"), QStringLiteral("2")},
                          {QStringLiteral("统计列"), QStringLiteral("DEPT")}, {QStringLiteral("允许合计"), QStringLiteral("1")}},
                         formula)
        << 3;
    // 4 employees, 2 subtotals and the grand total: 4 + 2 + 1 = 7.
    QTest::newRow("simple, subtotals and a formula")
        << QueryDocument({{QStringLiteral("简单查询"), simple}, {QStringLiteral("统计列"), QStringLiteral("DEPT")},
                          {QStringLiteral("允许合计"), QStringLiteral("1")}, {QStringLiteral("允许总计"), QStringLiteral("1")}},
                         formula)
        << 7;
    // The same 0 means the opposite here: a simple query keeps no row, a column document is not
    // limited.
    QTest::newRow("columns, 行数 0 keeps every row")
        << QueryDocument({{QStringLiteral("行数"), QStringLiteral("0")}}, PeopleColumns()) << 4;
    // The limit counts the finished table, subtotal rows included, so exactly 3 rows are left
    // whatever the grouping added.
    QTest::newRow("columns, 行数 3 after subtotals")
        << QueryDocument({{QStringLiteral("行数"), QStringLiteral("3")}, {QStringLiteral("统计列"), QStringLiteral("DEPT")},
                          {QStringLiteral("允许合计"), QStringLiteral("1")}},
                         PeopleColumns() + QStringLiteral("<排序><项目 名称=\"DEPT\" 顺序=\"1\"/></排序>"))
        << 3;
}

// Refresh gives exactly what the run gave: row limit, subtotals, formulas.

// Refresh gives exactly what the run gave: row limit, subtotals, formulas.
void TstQueryRun::refreshRepeatsTheRun()
{
    QFETCH(QString, document);
    QFETCH(int, rows);
    const QStringList run = F->Run(document);
    QCOMPARE(run.size() - 1, rows);
    // Compared line by line with the first dump and not by count alone, so subtotals added a
    // second time or a formula left out after the refresh would show.
    QCOMPARE(F->Run(document, true), run);
}

void TstQueryRun::editableSimpleQueryIsTheLiveQuery()
{
    TParseQuery query(QStringLiteral("DB"));
    // The row limit, the 统计列 and the grand total are set although the checks below expect none of
    // them to act: with 允许编辑 the result is the query itself, and its rows have to stay those of
    // EMP. The column title still applies.
    query.DocumentLines = {QueryDocument({{QStringLiteral("简单查询"), QStringLiteral("select ID, NAME from EMP order by ID")},
                                          {QStringLiteral("允许编辑"), QStringLiteral("1")},
                                          {QStringLiteral("行数"), QStringLiteral("1")},
                                          {QStringLiteral("统计列"), QStringLiteral("NAME")},
                                          {QStringLiteral("允许总计"), QStringLiteral("1")}},
                                         QStringLiteral("<列><项目 名称=\"NAME\" 统计方式=\"0\" 标题=\"姓名\" 格式=\"\"/></列>"))};
    QVERIFY(query.Execute());
    TDataSet* live = query.GetResultDataSet();
    QVERIFY(qobject_cast<TQuery*>(live));
    QCOMPARE(live->RecordCount(), 4);  // no row limit, no subtotal rows
    QCOMPARE(live->FieldByName(QStringLiteral("NAME"))->DisplayLabel(), QStringLiteral("姓名"));
    live->First();
    live->Edit();
    live->FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("张三丰"));
    live->Post();
    // Counted by a separate statement, so the edit must have reached EMP and not just the data
    // set's buffer.
    QCOMPARE(F->CountRows(QStringLiteral("select count(*) from EMP where NAME = '张三丰'")), 1);
    // `live` is read again after this, so the refresh has to keep the same data set and not put
    // another in its place.
    query.Refresh();
    QCOMPARE(live->RecordCount(), 4);
}

void TstQueryRun::badDocumentsFailWithTheirMessage_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("message");
    const QString simple = QStringLiteral("select ID from EMP");
    QTest::newRow("empty document") << QString() << "文档没有根元素,不能执行.";
    QTest::newRow("no XML") << QStringLiteral("<QRY 标题=") << "文档不是有效的XML文档";
    QTest::newRow("unknown 输出表模式")
        << QueryDocument({{QStringLiteral("简单查询"), simple}, {QStringLiteral("输出表模式"), QStringLiteral("10")}})
        << "属性 [输出表模式] 的值 [10] 无效";
    QTest::newRow("行数 no number") << QueryDocument({{QStringLiteral("简单查询"), simple}, {QStringLiteral("行数"), QStringLiteral("x")}})
                                  << "属性 [行数] 的值 [x] 不是一个有效的整数.";
    QTest::newRow("missing attribute") << QueryDocument({{QStringLiteral("简单查询"), simple}, {QStringLiteral("统计列"), QStringLiteral("<none>")}})
                                       << "文档元素 [QRY] 缺少属性 [统计列].";
    QTest::newRow("macro statement fails")
        << QueryDocument({{QStringLiteral("简单查询"), simple}},
                         QStringLiteral("<宏>") + MacroItem(QStringLiteral("1"), QStringLiteral("x"), QStringLiteral("select NOSUCH from EMP")) + QStringLiteral("</宏>"))
        << "no such column: NOSUCH";
    // ID 4 has no PAY, so the condition holds, and this kind of macro then stops the run with its
    // own message.
    QTest::newRow("guard fires")
        << QueryDocument({{QStringLiteral("简单查询"), simple}},
                         QStringLiteral("<宏>") + MacroItem(QStringLiteral("4"), QString(), QStringLiteral("exists (select 1 from EMP where PAY is null)"), QStringLiteral("有人没有工资,不能计算."))
                             + QStringLiteral("</宏>"))
        << "有人没有工资,不能计算.";
    // Half a comparison must stop the run; it may not count as false and silently skip the macro.
    QTest::newRow("condition that is no condition")
        << QueryDocument({{QStringLiteral("简单查询"), simple}},
                         QStringLiteral("<宏>") + MacroItem(QStringLiteral("0"), QStringLiteral("x"), QStringLiteral("1"), QStringLiteral("1 = ")) + QStringLiteral("</宏>"))
        << "无效的逻辑表达式 \"1 = \".";
    const QString noRows = QStringLiteral("查询 [测试] 的 [行] 下没有条目, 结果不会有任何一行.");
    // The prefix would be a whole statement by itself, but prefix and suffix only wrap a 条目, so
    // without one there is nothing to run.
    QTest::newRow("columns, 行 without items")
        << QueryDocument({}, QStringLiteral("<列>") + ColumnItem(QStringLiteral("ID"), 3, QStringLiteral("select :row.ID from QM__DUAL"))
                                 + QStringLiteral("</列><行 SQL前缀=\"select ID from EMP\" SQL后缀=\"\"/>"))
        << noRows;
    QTest::newRow("data set, no 列 and no 行") << QueryDocument({}) << noRows;
    // The parameter is declared as type 3 and must be a number as a whole: `1; drop table EMP`
    // begins with one and is still refused.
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
    // Passed to all the documents, though only the last one refers to dialog.x.
    query.RunParams = EncodeOneLineList({{QStringLiteral("dialog.x:1; drop table EMP"), 3}});
    try {
        query.Execute();
        // Without this line a document that runs to its end would reach the row count below and
        // pass.
        QFAIL("the run went through");
    } catch (const Exception& e) {
        QVERIFY2(e.Message().contains(message), qPrintable(e.Message()));
    }
    // Still four rows: neither a failing macro nor the text in the parameter has touched EMP.
    QCOMPARE(F->CountRows(QStringLiteral("select count(*) from EMP")), 4);
}

void TstQueryRun::failingStatementIsShownAsJoined_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("statement");
    const QString column = QStringLiteral("<列>") + ColumnItem(QStringLiteral("ID"), 3, QStringLiteral("select :row.ID from QM__DUAL"))
        + QStringLiteral("</列>");
    // Pieces join exactly as written: a prefix without its trailing blank runs into
    // the item.
    QTest::newRow("row item") << QueryDocument({}, column + QStringLiteral("<行 SQL前缀=\"select ID from EMP\" SQL后缀=\" order by ID\">"
                                                                              "<条目 值=\"where DEPT = 'A'\" 前缀后缀=\"1\"/></行>"))
                              << "select ID from EMPwhere DEPT = 'A' order by ID";
    // The row item has 前缀后缀 0, stays as written and yields ID 1, so the run gets as far as the
    // column. The column item has 1 and is wrapped: `select PAY from` and `EMP` run together. The
    // reported text keeps the name :row.ID, not the value 1.
    QTest::newRow("column item") << QueryDocument({}, QStringLiteral("<列 SQL前缀=\"select PAY from\" SQL后缀=\" where ID = :row.ID\">"
                                                                      "<项目 名称=\"PAY\" 类型=\"6\" 宽度=\"\" 值=\"EMP\" 前缀后缀=\"1\" 循环=\"\" "
                                                                      "累加=\"0\" 统计方式=\"0\" 标题=\"PAY\" 格式=\"\"/></列>"
                                                                      "<行><条目 值=\"select ID from EMP where ID = 1\" 前缀后缀=\"0\"/></行>"))
                                 << "select PAY fromEMP where ID = :row.ID";
    QTest::newRow("simple query") << QueryDocument({{QStringLiteral("简单查询"), QStringLiteral("select NOSUCH from EMP")}})
                                  << "select NOSUCH from EMP";
}

// The author sees the statement the database refused as it was sent; the reason
// stands apart for hosts that show no statements.
void TstQueryRun::failingStatementIsShownAsJoined()
{
    QFETCH(QString, document);
    QFETCH(QString, statement);
    TParseQuery query(QStringLiteral("DB"));
    query.DocumentLines = {document};
    // Only EQueryStatementError is caught. Another exception leaves the slot and fails the case,
    // so the type of the error is tested along with its text.
    try {
        query.Execute();
        QFAIL("the run went through");
    } catch (const EQueryStatementError& e) {
        QCOMPARE(e.Statement(), statement);
        QVERIFY2(e.Message().endsWith(QStringLiteral("\n出错的语句: ") + statement), qPrintable(e.Message()));
        QVERIFY2(!e.Reason().contains(statement) && !e.Reason().isEmpty(), qPrintable(e.Reason()));
    }
}

// A document that only runs its macros, with no data set, no columns and no rows,
// is no column document: it runs without a word.
void TstQueryRun::documentWithoutResultNeedsNoRows()
{
    TParseQuery query(QStringLiteral("DB"));
    // 数据集 0 sets this document apart from the case with no 列 and no 行 above, which fails for want
    // of rows.
    query.DocumentLines = {QueryDocument({{QStringLiteral("数据集"), QStringLiteral("0")}},
                                         QStringLiteral("<宏>") + MacroItem(QStringLiteral("1"), QStringLiteral("n"),
                                                                            QStringLiteral("update EMP set PAY = 1 where ID = 1"))
                                             + QStringLiteral("</宏>"))};
    QVERIFY(query.Execute());
    // No employee starts with a PAY of 1, so the count proves that the macro's update was carried
    // out.
    QCOMPARE(F->CountRows(QStringLiteral("select count(*) from EMP where PAY = 1")), 1);
}

void TstQueryRun::failedRunLeavesTheOutputTableAsItWas_data()
{
    QTest::addColumn<QString>("document");
    const QString formula = QStringLiteral("<公式><项目 值=\"PAY = NOSUCH + 1\"/></公式>");
    // NOSUCH is no field of the result, so the failure comes when the rows are already there; OUT
    // must not have been changed by then.
    QTest::newRow("formula fails, simple")
        << QueryDocument({{QStringLiteral("简单查询"), QStringLiteral("select ID, PAY from EMP")},
                          {QStringLiteral("输出表名"), QStringLiteral("OUT")}, {QStringLiteral("输出表模式"), QStringLiteral("4")}},
                         formula);
    QTest::newRow("formula fails, columns")
        << QueryDocument({{QStringLiteral("输出表名"), QStringLiteral("OUT")}, {QStringLiteral("输出表模式"), QStringLiteral("0")}},
                         QStringLiteral("<列>") + ColumnItem(QStringLiteral("ID"), 3, QStringLiteral("select :row.ID from QM__DUAL"))
                             + ColumnItem(QStringLiteral("PAY"), 6, QStringLiteral("select PAY from EMP where ID = &row.ID"))
                             + QStringLiteral("</列><行><条目 值=\"select ID from EMP\" 前缀后缀=\"0\"/></行>") + formula);
    // The last row has no key: the rows before it must not stay either.
    const QString lastWithoutKey = QStringLiteral("select case when ID = 1 then NULL else ID + 10 end as ID, PAY from EMP order by ID desc");
    // In descending order the IDs arrive as 14, 13, 12 and then NULL. Three rows with new keys
    // could be stored beside 1 and 2 before the fourth is refused, so a run that does not undo
    // them would leave OUT with five rows.
    QTest::newRow("append") << QueryDocument({{QStringLiteral("简单查询"), lastWithoutKey}, {QStringLiteral("输出表名"), QStringLiteral("OUT")},
                                              {QStringLiteral("输出表模式"), QStringLiteral("0")}});
    QTest::newRow("append or update") << QueryDocument({{QStringLiteral("简单查询"), lastWithoutKey}, {QStringLiteral("输出表名"), QStringLiteral("OUT")},
                                                        {QStringLiteral("输出表模式"), QStringLiteral("2")}});
}

// Nothing is half-written: the output table keeps its rows when a run fails.

// Nothing is half-written: the output table keeps its rows when a run fails.
void TstQueryRun::failedRunLeavesTheOutputTableAsItWas()
{
    QFETCH(QString, document);
    // The star makes ID the key, which is why a row with NULL in ID cannot be stored.
    F->Db.LoadCsvTable(QStringLiteral("OUT"), QStringLiteral("ID:3*,PAY:6\n1,7\n2,8\n"));
    TParseQuery query(QStringLiteral("DB"));
    query.DocumentLines = {document};
    QVERIFY_THROWS_EXCEPTION(Exception, query.Execute());
    // Compares the values and not just a count, so an updated row or a table emptied and filled
    // again would be noticed too.
    QCOMPARE(F->Db.DumpTable(QStringLiteral("OUT"), false), QStringList({"ID,PAY", "1,7", "2,8"}));
}

void TstQueryRun::deferredStatementsAppendTheirValues()
{
    TParseQuery query(QStringLiteral("DB"));
    // For these statements the last argument decides when they run: 1, even with blanks around it,
    // puts them off until the result is built, while 2 runs them before. Deferred statements keep
    // their order, so 最高 is read before 补 changes PAY.
    query.DocumentLines = {QueryDocument(
        {{QStringLiteral("简单查询"), QStringLiteral("select count(*) as N from EMP where PAY is null")}},
        QStringLiteral("<宏>") + MacroItem(QStringLiteral("1"), QStringLiteral("最高"), QStringLiteral("select max(PAY) from EMP"), QStringLiteral(" 1 "))
            + MacroItem(QStringLiteral("1"), QStringLiteral("补"), QStringLiteral("update EMP set PAY = 0 where PAY is null"), QStringLiteral("1"))
            + MacroItem(QStringLiteral("1"), QStringLiteral("无"), QStringLiteral("select PAY from EMP where ID = 99"), QStringLiteral("2"))
            + QStringLiteral("</宏>"))};
    QVERIFY(query.Execute());
    // The result was built before the deferred update.
    QCOMPARE(DumpDataSet(query.GetResultDataSet()), QStringList({"N", "1"}));
    const TQueryMacroList& params = query.Params();
    // The list follows the order of running, not of the document: 无 is last in the document but
    // first here, because it was not put off.
    QCOMPARE(params.Size(), 3);
    QCOMPARE(params.At(0).Text, QStringLiteral("macro.无:"));
    QVERIFY(params.At(0).Null);  // no row: NULL, never an empty number
    QCOMPARE(params.At(1).Text, QStringLiteral("macro.最高:300"));
    QCOMPARE(params.At(1).Type, int(ftFloat));
    // A select leaves the value it read, an update the number of rows it changed: 1, as only ID 4
    // had no PAY.
    QCOMPARE(params.At(2).Text, QStringLiteral("macro.补:1"));
    QCOMPARE(params.At(2).Type, 3);
}

void TstQueryRun::mappingsWinOverColumnTitles_data()
{
    QTest::addColumn<QString>("document");
    // PAY gets no mapping, so its label shows the fallback: 工资 from the 列 item of the simple
    // query, PAY in the column document.
    QTest::addColumn<QString>("payLabel");
    const QString titles = QStringLiteral("<列><项目 名称=\"NAME\" 统计方式=\"0\" 标题=\"名字\" 格式=\"\"/>"
                                          "<项目 名称=\"PAY\" 统计方式=\"0\" 标题=\"工资\" 格式=\"0.0\"/></列>");
    // The grand total needs a row the query does not return, so the result is a table built anew,
    // and the labels have to be right on that one.
    QTest::newRow("simple query")
        << QueryDocument({{QStringLiteral("简单查询"), QStringLiteral("select NAME, PAY from EMP")}, {QStringLiteral("允许映射"), QStringLiteral("1")},
                          {QStringLiteral("统计列"), QStringLiteral("NAME")}, {QStringLiteral("允许总计"), QStringLiteral("1")}},
                         titles)
        << "工资";
    QTest::newRow("column document")
        << QueryDocument({{QStringLiteral("允许映射"), QStringLiteral("1")}},
                         QStringLiteral("<列>") + ColumnItem(QStringLiteral("NAME"), 1, QStringLiteral("select NAME from EMP where ID = :row.ID"))
                             + ColumnItem(QStringLiteral("PAY"), 6, QStringLiteral("select PAY from EMP where ID = :row.ID"))
                             + QStringLiteral("</列><行><条目 值=\"select ID from EMP\" 前缀后缀=\"0\"/></行>"))
        << "PAY";
}

// With 允许映射 the mapping's labels and formats win over the 列 items' titles, also
// after the result table was rebuilt and after a refresh.

// With 允许映射 the mapping's labels and formats win over the 列 items' titles, also
// after the result table was rebuilt and after a refresh.
void TstQueryRun::mappingsWinOverColumnTitles()
{
    QFETCH(QString, document);
    F->Folder.SetOption(QStringLiteral("DB"), QStringLiteral("Style"), QStringLiteral("1"));
    TQuery mapping;
    mapping.SetDatabaseName(QStringLiteral("DB"));
    // One field is mapped, NAME of EMP, with the label 姓名 and the width 12 that the checks below
    // expect. The row has to be there before Execute, which applies it.
    mapping.SetSQL(QStringLiteral("insert into QM__FIELD (A1, A2, A3, A4, A5, A13, A15, A16) values ('EMP', 'NAME', '姓名', '', 12, 0, 1, 1)"));
    mapping.ExecSQL();
    TParseQuery query(QStringLiteral("DB"));
    query.DocumentLines = {document};
    QVERIFY(query.Execute());
    // The mapping is stored under a table name, so the engine has to know that the result comes
    // from EMP to find it.
    QCOMPARE(query.UsedTables(), QStringList{QStringLiteral("EMP")});
    // The first pass checks the run, the second the refresh. The data set is asked for again in
    // each pass, so whichever one the refresh leaves as the result is the one checked.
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
    // The StepTask call that throws, counted from the start of the run. The numbers depend on how
    // many steps the engine takes: an added or dropped step moves the point of the cancel, and a
    // number beyond the last step ends in "not cancelled".
    QTest::addColumn<int>("cancelAt");
    const QString formula = QStringLiteral("<公式><项目 值=\"PAY = PAY * 2\"/></公式>");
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
    // The service is a local object; the guard is declared after it and so clears the global
    // pointer before the object goes.
    const auto removeTasks = qScopeGuard([] { SetTaskService(nullptr); });
    // Listed after init and right before the run, so files of the test database count on both
    // sides and only the run can make a difference.
    const QStringList before = TempFolderFiles();
    try {
        RunQueryDocument(QStringLiteral("DB"), {document}, QString(), QString(), QString(), QString());
        QFAIL("not cancelled");
    } catch (const Exception& e) {
        QCOMPARE(e.Message(), QStringLiteral("任务已经取消."));
    }
    QVERIFY(tasks.MaxDepth > 0);  // the run showed its progress
    QCOMPARE(tasks.Depth, 0);     // and ended every task it began
    QCOMPARE(TempFolderFiles(), before);
    QCOMPARE(F->CountRows(QStringLiteral("select count(*) from EMP")), 4);
}

// Starts a QCoreApplication, so the tests need no display. The .moc include that follows is needed
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TstQueryRun)
#include "tst_queryrun.moc"
