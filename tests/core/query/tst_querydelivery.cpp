#include "support/QueryTestKit.h"
#include "core/common/UserUtil.h"
#include "core/common/db/SqlMonitor.h"
#include "support/DbTestKit.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/base/Exception.h"
#include "core/query/ParseQuery.h"
#include "core/query/QueryRunners.h"
#include <QTest>

// What a query run asks and gives: its parameter form (also repeated, also with
// secret answers), the user's consent to further databases, the delivery of its
// result, and the services later subsystems will install.
class TstQueryDelivery : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before each test function and each data row, so the counts of forms, windows and
    // messages that the tests compare belong to that row alone.
    void init();
    void cleanup() { F.reset(); }
    void formAnswersBecomeTheParameters();
    void secretAnswersNeverReachTheStatementText();
    void repeatingDocumentRunsOncePerOk();
    void furtherDatabasesNeedTheUsersConsent();
    void delivery_data();
    void delivery();
    void laterSubsystemsSayTheyAreNotThere_data();
    void laterSubsystemsSayTheyAreNotThere();

private:
    std::unique_ptr<TEmpDatabase> F;
};

void TstQueryDelivery::init()
{
    F = std::make_unique<TEmpDatabase>();
    QVERIFY2(F->Db.IsReady(), qPrintable(F->Db.Why()));
}

void TstQueryDelivery::formAnswersBecomeTheParameters()
{
    // The form is stored under DB, while the document names it under 别的库. The run must still go
    // through, with the form run for DB, the query's own database.
    F->Services.Store.Put(QStringLiteral("DB\\表单\\部门.FRM"), QStringLiteral("<FRM/>"));
    const QString document = QueryDocument(
        {{QStringLiteral("对话框文件"), QStringLiteral("别的库\\表单\\部门.FRM")},
         {QStringLiteral("标题"), QStringLiteral("部门 $$dialog.dept.string")},
         {QStringLiteral("简单查询"), QStringLiteral("select NAME from EMP where DEPT = &dialog.dept.string and ID > :dialog.min.value order by ID")}});
    TParamList answer;
    answer.Add(QStringLiteral("dialog.dept.string"), QStringLiteral("A"), 1);
    answer.Add(QStringLiteral("dialog.min.value"), QStringLiteral("1"), 3);
    // The answers are used up in order, one per form shown; std::nullopt stands for a cancelled
    // form.
    F->Services.Forms.Answers = {answer, std::nullopt};

    TParseQuery query(QStringLiteral("DB"));
    query.DocumentLines = {document};
    QVERIFY(query.Execute());
    QCOMPARE(query.Title(), QStringLiteral("部门 A"));
    // The first line is the column heading. The condition takes the text A and the number 1 from
    // the form, in two notations, & and a colon.
    QCOMPARE(DumpDataSet(query.GetResultDataSet()), QStringList({"NAME", "李四"}));
    QCOMPARE(F->Services.Forms.Databases, QStringList{QStringLiteral("DB")});

    TParseQuery cancelled(QStringLiteral("DB"));
    cancelled.DocumentLines = {document};
    // Cancelling is no error: Execute() gives false without an exception, and the result is empty.
    QVERIFY(!cancelled.Execute());
    QVERIFY(cancelled.GetResultDataSet()->IsEmpty());

    // Parameters handed over by the runner replace the form.
    TParseQuery handed(QStringLiteral("DB"));
    handed.DocumentLines = {document};
    handed.RunParams = EncodeOneLineList(answer);
    QVERIFY(handed.Execute());
    // The two runs are the answered and the cancelled one; the third query took its answers from
    // RunParams and showed no form.
    QCOMPARE(F->Services.Forms.Runs, 2);
}

void TstQueryDelivery::secretAnswersNeverReachTheStatementText()
{
    // Records the statements passed to the SQL monitor, so that they can be searched for the
    // secret afterwards.
    struct TMonitor : TSqlMonitor {
        QStringList Sent;
        void AppendSql(const QString& sql) override { Sent << sql; }
    } monitor;
    SetSqlMonitor(&monitor);
    // Declared after the monitor and therefore run before it is destroyed. It also covers an early
    // return from a failed check, which would otherwise leave a pointer to a dead object
    // installed.
    const auto remove = qScopeGuard([] { SetSqlMonitor(nullptr); });
    F->Services.Store.Put(QStringLiteral("DB\\表单\\口令.FRM"), QStringLiteral("<FRM/>"));
    TParamList answer;
    // The third field marks the entry as secret. The quote inside the value shows that it also
    // survives where the statement puts the parameter between quotes.
    answer.append({QStringLiteral("dialog.pw.string:秘密'口令"), 1, true});
    F->Services.Forms.Answers = {answer};
    // The statement uses the secret in all three notations: as $$ text inside quotes, with & and
    // with a colon. The database must receive the real value each time, while the title shows only
    // asterisks.
    const QString document = QueryDocument(
        {{QStringLiteral("对话框文件"), QStringLiteral("DB\\表单\\口令.FRM")},
         {QStringLiteral("标题"), QStringLiteral("口令 $$dialog.pw.string")},
         {QStringLiteral("简单查询"), QStringLiteral("select '$$dialog.pw.string' as A, &dialog.pw.string as B, :dialog.pw.string as C from QM__DUAL")}});
    TParseQuery query(QStringLiteral("DB"));
    query.DocumentLines = {document};
    QVERIFY(query.Execute());
    QCOMPARE(DumpDataSet(query.GetResultDataSet()), QStringList({"A,B,C", "秘密'口令,秘密'口令,秘密'口令"}));
    QCOMPARE(query.Title(), QStringLiteral("口令 ******"));
    // Without this check the loop below would also pass if the monitor had received nothing.
    QVERIFY(!monitor.Sent.isEmpty());
    for (const QString& sql : std::as_const(monitor.Sent))
        QVERIFY2(!sql.contains(QStringLiteral("秘密")), qPrintable(sql));
}

void TstQueryDelivery::repeatingDocumentRunsOncePerOk()
{
    F->Services.Store.Put(QStringLiteral("DB\\表单\\加薪.FRM"), QStringLiteral("<FRM/>"));
    const QString document = QueryDocument(
        {{QStringLiteral("数据集"), QStringLiteral("0")},
         {QStringLiteral("重复执行"), QStringLiteral("1")},
         {QStringLiteral("对话框文件"), QStringLiteral("DB\\表单\\加薪.FRM")},
         {QStringLiteral("简单查询"), QStringLiteral("update EMP set PAY = PAY + :dialog.add.value where ID = 1")}});
    TParamList add;
    add.Add(QStringLiteral("dialog.add.value"), QStringLiteral("10"), 3);
    // Two answers and a cancel: the statement runs after each OK, and the third form ends the
    // repetition.
    F->Services.Forms.Answers = {add, add, std::nullopt};
    // The run ends by a cancelled form, so it gives false although two updates were made.
    QVERIFY(!RunQueryDocument(QStringLiteral("DB"), {document}, QString(), QString(), QString(), QString()));
    QCOMPARE(F->Services.Forms.Runs, 3);
    // The select gives the pay itself, not a number of rows. Two runs add 10 each, so 120 also
    // shows that the cancelled third form changed nothing.
    QCOMPARE(F->CountRows(QStringLiteral("select PAY from EMP where ID = 1")), 120);
    QVERIFY(F->Services.Messages().isEmpty());
}

void TstQueryDelivery::furtherDatabasesNeedTheUsersConsent()
{
    TTestDatabase other(QStringLiteral("sqlite"), QStringLiteral("OTHER"), F->Folder);
    other.LoadCsvTable(QStringLiteral("T"), QStringLiteral("V:3\n5\n"));
    // An open database is used without a question, so OTHER, just filled by the test, has to be
    // closed before consent can be tested.
    CloseAllDatabases();
    // The document lists OTHER with a user name and a password, but that does not replace the
    // user's consent. The item without a name must not stop the run.
    const QString document = QueryDocument(
        {{QStringLiteral("简单查询"), QStringLiteral("{OTHER}select V from T")}},
        QStringLiteral("<其它数据库列表><项目 名称=\"OTHER\" 用户名称=\"sa\" 密码=\"写在文档里的密码\"/><项目 名称=\"\"/></其它数据库列表>"));

    // The answer has to be set before the run that asks for it.
    F->Services.Answers.ExpectNo();
    TParseQuery refused(QStringLiteral("DB"));
    refused.DocumentLines = {document};
    try {
        refused.Execute();
        QFAIL("connected without consent");
    } catch (const Exception& e) {
        QCOMPARE(e.Message(), QStringLiteral("没有连接数据库 [OTHER],查询不能继续."));
    }
    QCOMPARE(F->Services.Messages().last(), QStringLiteral("确认要连接文档指定的数据库 [OTHER] 吗?"));

    F->Services.Answers.ExpectYes();
    QCOMPARE(F->Run(document), QStringList({"V", "5"}));
    // Once open it is used without asking again.
    const qsizetype asked = F->Services.Answers.Asked.size();
    QCOMPARE(F->Run(document), QStringList({"V", "5"}));
    QCOMPARE(F->Services.Answers.Asked.size(), asked);
}

void TstQueryDelivery::delivery_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("folder");
    // What DeliverResult() returns: true when the query object stays with the caller, false when
    // it now belongs to a result window. In these rows it is false exactly where a window is
    // expected.
    QTest::addColumn<bool>("keptByCaller");
    QTest::addColumn<int>("windows");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("stored");
    const QString none = QStringLiteral("select NAME from EMP where ID < 0");
    const QString some = QStringLiteral("select NAME from EMP");
    // The output folder is set, yet nothing is stored, because the hint takes the place of the
    // result. The parameter in the hint is filled in as plain text, with its quote not doubled.
    QTest::newRow("no data: the hint only, even with an output folder")
        << QueryDocument({{QStringLiteral("简单查询"), none}, {QStringLiteral("无数据提示"), QStringLiteral("[$$dialog.d] 没有数据")}})
        << "DB\\输出" << true << 0 << QStringList{"[销售'部] 没有数据"} << QStringList{};
    // The output table mode decides here: with 4 the run ends in a message, while the same
    // document with 9, two rows below, opens a window and gives no message.
    QTest::newRow("output table only")
        << QueryDocument({{QStringLiteral("简单查询"), some}, {QStringLiteral("输出表名"), QStringLiteral("COPY")},
                          {QStringLiteral("输出表模式"), QStringLiteral("4")}})
        << "" << true << 0 << QStringList{"[测试] 已经执行完成."} << QStringList{};
    QTest::newRow("a window") << QueryDocument({{QStringLiteral("简单查询"), some}}) << "" << false << 1 << QStringList{} << QStringList{};
    QTest::newRow("a window and an output table")
        << QueryDocument({{QStringLiteral("简单查询"), some}, {QStringLiteral("输出表名"), QStringLiteral("COPY")},
                          {QStringLiteral("输出表模式"), QStringLiteral("9")}})
        << "" << false << 1 << QStringList{} << QStringList{};
    // The file is named after the document, 月报, followed by the date in the form of DatePattern.
    // The extension is checked apart from the name.
    QTest::newRow("a result file") << QueryDocument({{QStringLiteral("简单查询"), some}}) << "DB\\输出" << true << 0
                                   << QStringList{} << QStringList{"DB\\输出\\月报20040301"};
}

void TstQueryDelivery::delivery()
{
    QFETCH(QString, document);
    QFETCH(QString, folder);
    auto query = std::make_unique<TParseQuery>(QStringLiteral("DB"));
    query->DocumentLines = {document};
    query->DocumentPath = QStringLiteral("DB\\报表\\月报.QRY");
    query->OutputFolder = folder;
    query->DatePattern = QStringLiteral("yyyymmdd");
    query->RunParams = EncodeOneLineList({{QStringLiteral("dialog.d:销售'部"), 1}});
    QVERIFY(query->Execute());
    const bool kept = query->DeliverResult();
    // The window goes on using the object, so the pointer gives it up without deleting it. When
    // the caller keeps it, the unique_ptr deletes it at the end of the test.
    if (!kept)
        query.release();
    QTEST(kept, "keptByCaller");
    QTEST(int(F->Services.Browsers.Queries.size()), "windows");
    QTEST(F->Services.Messages(), "messages");
    QStringList stored;
    for (const QString& path : F->Services.Store.Stored)
        stored << path.chopped(4);
    QTEST(stored, "stored");
    if (!stored.isEmpty())
        QVERIFY(F->Services.Store.Stored.first().endsWith(QStringLiteral(".DBD")));
}

void TstQueryDelivery::laterSubsystemsSayTheyAreNotThere_data()
{
    QTest::addColumn<QString>("document");
    // Despite its name, true marks the rows where the missing service must show as an exception.
    // With false the run may return false and leave a message; an exception is then accepted only
    // for the library call.
    QTest::addColumn<bool>("ranThrough");
    QTest::addColumn<QString>("what");
    const QString simple = QStringLiteral("select NAME from EMP");
    QTest::newRow("library call")
        << QueryDocument({{QStringLiteral("简单查询"), simple}},
                         QStringLiteral("<宏>") + MacroItem(QStringLiteral("5"), QStringLiteral("f"), QStringLiteral("libm.so|floor"), QStringLiteral("%1")) + QStringLiteral("</宏>"))
        << false << "[外部函数调用] 暂不可用";
    QTest::newRow("parameter sheet: message, the run ends false")
        << QueryDocument({{QStringLiteral("简单查询"), simple}, {QStringLiteral("对话框文件"), QStringLiteral("DB\\参数\\表.xls")}})
        << false << "[Excel参数表和Excel输出] 暂不可用";
    QTest::newRow("spreadsheet output")
        << QueryDocument({{QStringLiteral("简单查询"), simple}},
                         QStringLiteral("<Excel文件 文件名=\"DB\\模板\\月报.XLS\" 查询起始列=\"0\" 查询起始行=\"0\" Excel起始列=\"0\" Excel起始行=\"0\" 工作簿=\"\"/>"))
        << true << "[Excel参数表和Excel输出] 暂不可用";
    QTest::newRow("result window") << QueryDocument({{QStringLiteral("简单查询"), simple}}) << true << "[数据浏览窗口] 暂不可用";
}

void TstQueryDelivery::laterSubsystemsSayTheyAreNotThere()
{
    QFETCH(QString, document);
    QFETCH(bool, ranThrough);
    QFETCH(QString, what);
    // init() has just set up the browsers of the test kit; they are taken away here so that the
    // result window is missing as well.
    SetResultBrowsers(nullptr);
    // Taken before the run, so that the last check finds a temporary result table left behind,
    // whether the run returned or threw.
    const QStringList before = TempFolderFiles();
    try {
        const bool completed = RunQueryDocument(QStringLiteral("DB"), {document}, QString(), QString(), QString(), QString());
        QVERIFY(!completed);
        QVERIFY(!ranThrough);
        QVERIFY(F->Services.Messages().join(u'\n').contains(what));
    } catch (const Exception& e) {
        // Lets the library call row through as well, whose error is an exception although its
        // ranThrough is false.
        QVERIFY(ranThrough || e.Message().contains(QStringLiteral("外部函数")));
        QVERIFY2(e.Message().startsWith(what), qPrintable(e.Message()));
    }
    // The object went with its result table.
    QCOMPARE(TempFolderFiles(), before);
}

QTEST_GUILESS_MAIN(TstQueryDelivery)
#include "tst_querydelivery.moc"
