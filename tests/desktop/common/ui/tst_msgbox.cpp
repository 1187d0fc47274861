/*
 * Checks the title, text, icon, buttons and return value of the message boxes behind ShowMsgBox,
 * ConfirmAction, ConfirmDelete and AskYesNoCancel. A TScriptedAnswers object takes the user's
 * place: a test queues answers in the order the boxes will come, makes the calls and then looks in
 * Asked at what was shown. An empty Asked list proves that no box came up.
 */
#include "desktop/common/ui/MsgBox.h"
#include "core/common/settings/OptionSet.h"
#include "support/ScriptedAnswers.h"
#include "support/TestProgramFolder.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>

// Every box goes through one place with the title, icon and buttons of its kind.
class TstMsgBox : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void kindsGiveTitleIconButtonsAndResult_data();
    void kindsGiveTitleIconButtonsAndResult();
    void confirmationsFrameTheirQuestion_data();
    void confirmationsFrameTheirQuestion();
    void confirmDeleteFollowsTheOption();
    void yesNoCancelGivesTheButton();
};

void TstMsgBox::kindsGiveTitleIconButtonsAndResult_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("result");
    QTest::newRow("warning") << 0 << true << "警告" << int(QMessageBox::Warning) << 1;
    QTest::newRow("error") << 1 << true << "错误" << int(QMessageBox::Critical) << 1;
    QTest::newRow("information") << 2 << true << "信息" << int(QMessageBox::Information) << 1;
    QTest::newRow("confirm ok") << 3 << true << "确认" << int(QMessageBox::Question) << 1;
    // Only the confirming kind is also tested with a refusal: accepting returns 1, refusing 2.
    QTest::newRow("confirm cancel") << 3 << false << "确认" << int(QMessageBox::Question) << 2;
}

void TstMsgBox::kindsGiveTitleIconButtonsAndResult()
{
    QFETCH(int, kind);
    QFETCH(bool, accepted);
    QFETCH(QString, title);
    QFETCH(int, icon);
    QFETCH(int, result);
    TScriptedAnswers answers;
    answers.Expect(QStringLiteral("MsgBox"), TModalAnswer{accepted, 0, {}});
    QCOMPARE(ShowMsgBox(QStringLiteral("内容"), kind), result);
    QCOMPARE(answers.Asked.size(), 1);
    QCOMPARE(answers.Asked[0].Title, title);
    QCOMPARE(answers.Asked[0].Text, QStringLiteral("内容"));
    QCOMPARE(answers.Asked[0].Values.value(QStringLiteral("Icon")).toInt(), icon);
}

void TstMsgBox::confirmationsFrameTheirQuestion_data()
{
    QTest::addColumn<bool>("okCancel");
    QTest::addColumn<bool>("raw");
    QTest::addColumn<QString>("question");
    QTest::addColumn<int>("buttons");
    // The action's text is put into a question, 保存 becoming 确认要保存吗?, unless raw is set, which
    // passes it on unchanged.
    QTest::newRow("yes/no") << false << false << "确认要保存吗?" << int(QMessageBox::Yes | QMessageBox::No);
    QTest::newRow("ok/cancel") << true << false << "确认要保存吗?" << int(QMessageBox::Ok | QMessageBox::Cancel);
    QTest::newRow("raw") << false << true << "保存" << int(QMessageBox::Yes | QMessageBox::No);
}

void TstMsgBox::confirmationsFrameTheirQuestion()
{
    QFETCH(bool, okCancel);
    QFETCH(bool, raw);
    QFETCH(QString, question);
    QFETCH(int, buttons);
    TScriptedAnswers answers;
    // Answers are used in the order they are queued: the first call below gets yes and returns
    // true, the second gets no and returns false.
    answers.ExpectYes();
    answers.ExpectNo();
    QVERIFY(ConfirmAction(QStringLiteral("保存"), okCancel, raw));
    QVERIFY(!ConfirmAction(QStringLiteral("保存"), okCancel, raw));
    QCOMPARE(answers.Asked[0].Text, question);
    QCOMPARE(answers.Asked[0].Title, QStringLiteral("确认"));
    QCOMPARE(answers.Asked[0].Values.value(QStringLiteral("Buttons")).toInt(), buttons);
}

void TstMsgBox::confirmDeleteFollowsTheOption()
{
    TTestProgramFolder folder;
    // The folder above comes first, so that ConfigFileName() is called with the test folder in
    // place.
    TOptionSet options(ConfigFileName());
    OptionSet = &options;
    {
        TScriptedAnswers answers;
        // Nothing has been written to the options yet, so this covers the default, which is to
        // ask.
        answers.ExpectNo();
        QVERIFY(!ConfirmDelete(QStringLiteral("表1"), true));
        QCOMPARE(answers.Asked[0].Text, QStringLiteral("确认要删除 [表1] 吗?"));
    }
    options.WriteInteger(QStringLiteral("Gen"), QStringLiteral("ConfirmDelete"), 0);
    {
        // No answer is queued here. With ConfirmDelete at 0 the call must return true without
        // showing a box.
        TScriptedAnswers answers;
        QVERIFY(ConfirmDelete(QStringLiteral("表1"), true));
        QCOMPARE(answers.Asked.size(), 0);
    }
    // The options object is local to this function, so the global must not keep its address.
    OptionSet = nullptr;
}

void TstMsgBox::yesNoCancelGivesTheButton()
{
    TScriptedAnswers answers;
    answers.ExpectYes();
    answers.ExpectNo();
    // Here the answer carries its own number, 7, and that number is what comes back; the two
    // answers before it give 6 and 2.
    answers.Expect(QStringLiteral("MsgBox"), TModalAnswer{false, 7, {}});
    QCOMPARE(AskYesNoCancel(QStringLiteral("要保存吗?")), 6);
    QCOMPARE(AskYesNoCancel(QStringLiteral("要保存吗?")), 2);
    QCOMPARE(AskYesNoCancel(QStringLiteral("要保存吗?")), 7);
    // A kind beyond 0 to 3 returns 0 and shows no box, which is why the count below stays at 3.
    QCOMPARE(ShowMsgBox(QStringLiteral("x"), 4), 0);
    QCOMPARE(answers.Asked.size(), 3);
}

QTEST_MAIN(TstMsgBox)
#include "tst_msgbox.moc"
