/*
 * Reads a scheduled task from XML lines, writes it back into the same lines and checks what
 * survives, then checks the errors for broken documents. The parameter text is tested on its own
 * as well: it packs dialog results and saved state into one attribute, parted by a divider. The
 * tests share only the constant sample document.
 */
#include "core/repository/designercore/TaskDocument.h"
#include "platform/base/Exception.h"

#include <QTest>

class TestTaskDocument : public QObject {
    Q_OBJECT
private slots:
    void readsAndWritesTheSevenAttributes();
    void refusesBrokenDocuments_data();
    void refusesBrokenDocuments();
    void paramsTextParts_data();
    void paramsTextParts();
};

namespace {
// 备注 and 说明 have no counterpart among the fields checked below; they are here to show that writing
// leaves them alone.
const QStringList Lines{
    QStringLiteral("<?xml version=\"1.0\" encoding=\"GBK\"?>"),
    QStringLiteral("<计划任务 备注=\"x\" 文件名=\"DB\\盘\\q.QRY\" 输出目录=\"DB\\盘\\out\\\" 输出文件名日期格式=\"yyyymmdd\" "
                   "首次执行时间=\"2026-12-17 08:00:00\" 周期=\"1\" 周期单位=\"3\" 参数=\"\">"),
    QStringLiteral("  <说明/>"),
    QStringLiteral("</计划任务>")};
}

void TestTaskDocument::readsAndWritesTheSevenAttributes()
{
    TTaskDocument task = TTaskDocument::Read(Lines);
    QCOMPARE(task.QueryPath, QStringLiteral("DB\\盘\\q.QRY"));
    QCOMPARE(task.OutputFolder, QStringLiteral("DB\\盘\\out\\"));
    QCOMPARE(task.DatePattern, QStringLiteral("yyyymmdd"));
    QCOMPARE(task.FirstRun, QStringLiteral("2026-12-17 08:00:00"));
    QCOMPARE(task.Period, QStringLiteral("1"));
    QCOMPARE(task.PeriodUnit, QStringLiteral("3"));
    QCOMPARE(task.Params, QString());

    // Writing keeps the unknown attribute first, the order and the child as they were.
    task.Params = TaskParamsText::Encode({TStringItem{QStringLiteral("dialog.编辑框1.值:5"), 3}}, {});
    task.Period = QStringLiteral("2");
    // Write takes the original lines as well as the fields, because the unknown attribute, the
    // order and the child exist only there.
    const QStringList written = task.Write(Lines);
    QCOMPARE(written.size(), Lines.size());
    QCOMPARE(written[0], Lines[0]);
    QVERIFY(written[1].startsWith(QStringLiteral("<计划任务 备注=\"x\" 文件名=")));
    QVERIFY(written[1].contains(QStringLiteral("周期=\"2\" 周期单位=\"3\" 参数=\"dialog.编辑框1.值:5&amp;??OB3&amp;??DV\">")));
    QCOMPARE(written.mid(2), Lines.mid(2));
    const TTaskDocument again = TTaskDocument::Read(written);
    QCOMPARE(again.Params, task.Params);
    QCOMPARE(TaskParamsText::ResultsPart(again.Params), QStringLiteral("dialog.编辑框1.值:5&??OB3"));
}

void TestTaskDocument::refusesBrokenDocuments_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("message");
    QTest::newRow("not xml") << QStringList{QStringLiteral("周期=1")} << QStringLiteral("文档没有根元素.");
    // The expected text is only the beginning of the message, which is why the test compares with
    // startsWith.
    QTest::newRow("cut") << QStringList{QStringLiteral("<任务 周期=\"1\"")} << QStringLiteral("文档不是有效的XML");
    QTest::newRow("empty") << QStringList{} << QStringLiteral("文档没有根元素.");
    QTest::newRow("missing") << QStringList{QStringLiteral("<任务 文件名=\"a.QRY\"/>")} << QStringLiteral("计划任务缺少属性 [输出目录].");
}

void TestTaskDocument::refusesBrokenDocuments()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, message);
    try {
        TTaskDocument::Read(lines);
        QFAIL("no error");
    } catch (const Exception& e) {
        QVERIFY2(e.Message().startsWith(message), qPrintable(e.Message()));
    }
}

void TestTaskDocument::paramsTextParts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("results");
    QTest::addColumn<QStringList>("state");
    // Without a divider the text counts as neither part: the results come back empty, not as the
    // whole text.
    QTest::newRow("no divider") << QStringLiteral("a:1&??OB3") << QString() << QStringList{};
    QTest::newRow("empty state") << QStringLiteral("a:1&??OB3&??DV") << QStringLiteral("a:1&??OB3") << QStringList{};
    QTest::newRow("both") << QStringLiteral("a:1&??OB3&??ET b:'x'&??OB1&??DVp=1&??OB0&??ETq=2&??OB0")
                          << QStringLiteral("a:1&??OB3&??ET b:'x'&??OB1") << QStringList{QStringLiteral("p=1"), QStringLiteral("q=2")};
    // Only the first divider splits the text.
    QTest::newRow("second divider stays in state") << QStringLiteral("&??DVs&??DV") << QString() << QStringList{QStringLiteral("s&??DV")};
}

void TestTaskDocument::paramsTextParts()
{
    QFETCH(QString, text);
    QFETCH(QString, results);
    QFETCH(QStringList, state);
    QCOMPARE(TaskParamsText::ResultsPart(text), results);
    QCOMPARE(TaskParamsText::StatePart(text), state);
    // Encoding the state without results and reading it again must give the same list. Only the
    // last case gets this far: the first two have no state, and the results of "both" contain a
    // space.
    if (text.contains(TaskParamsText::Divider) && !state.isEmpty() && !results.contains(QLatin1Char(' '))) {
        QCOMPARE(TaskParamsText::StatePart(TaskParamsText::Encode({}, state)), state);
    }
}

QTEST_GUILESS_MAIN(TestTaskDocument)
#include "tst_taskdocument.moc"
