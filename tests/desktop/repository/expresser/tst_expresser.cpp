/*
 * Drives the expression editor's frame through its widgets and handlers without showing it, and
 * its dialog through scripted answers. The keyword test selects part of "a b", picks an entry with
 * ClickKeyword and compares the resulting text and caret. The last used tab is shared through the
 * global ExpressTabIndex: a frame reads it when built, and it holds the new tab once the frame is
 * gone, so the tests set it before building a frame and read it after the scope ends. Each test
 * makes its program folder before the frame, so the folder outlives it.
 */
#include "desktop/repository/expresser/ExpressEditor.h"
#include "desktop/repository/expresser/Expresser.h"
#include "support/ScriptedAnswers.h"
#include "support/TestProgramFolder.h"
#include "desktop/forms/propertyeditor/ChooserDialogs.h"

#include <QListWidget>
#include <QTabBar>
#include <QTest>
#include <QTextEdit>

// The expression editor: keywords go in with one blank and the caret where the
// keyword wants it, comments are listed only on request, extra words end every tab,
// and the dialog hands back the text only on OK.
class TestExpresser : public QObject {
    Q_OBJECT
private slots:
    void keywordsInsertAndPlaceTheCaret_data();
    void keywordsInsertAndPlaceTheCaret();
    void commentsAndExtraWords();
    void dialogReturnsTextOnOk();
};

namespace {

// Clicks the entry whose keyword is word on the tab that holds it.
void ClickKeyword(TFmExpresser& frame, const QString& word)
{
    // KeywordBox shows the entries of the current tab only, so each tab is made current before its
    // rows are read.
    for (int tab = 0; tab < frame.TabControl1->count(); ++tab) {
        frame.TabControl1->setCurrentIndex(tab);
        for (int i = 0; i < frame.KeywordBox->count(); ++i) {
            QListWidgetItem* item = frame.KeywordBox->item(i);
            // With comments listed an entry reads as the keyword, two blanks and a bracket, so
            // both forms count as a match.
            if (item->text() == word || item->text().startsWith(word + QStringLiteral("  ["))) {
                // Same order as a real click: the press is handled before the current item
                // changes, the click after it.
                frame.KeywordBoxMouseDown();
                frame.KeywordBox->setCurrentItem(item);
                frame.KeywordBoxClick(item);
                return;
            }
        }
    }
    // No tab holds the keyword. QFAIL leaves only this helper, so the calling test still runs on
    // to its comparisons.
    QFAIL(qPrintable(word));
}

} // namespace

void TestExpresser::keywordsInsertAndPlaceTheCaret_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<int>("selectFrom");
    QTest::addColumn<int>("selectTo");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    // Inserted at 2, before "b", with a blank added behind; the caret is 2 + 4 = 6, between the
    // parentheses.
    QTest::newRow("parentheses") << "sum()" << 2 << 2 << "a sum() b" << 6;
    // Without parentheses the caret goes behind the added blank: 2 + 3 + 1 = 6.
    QTest::newRow("plain") << "and" << 2 << 2 << "a and b" << 6;
    // The selection 0 to 3 covers all of "a b", so nothing of it is left; the caret is 0 + 6,
    // behind the opening parenthesis.
    QTest::newRow("selection replaced") << "count()" << 0 << 3 << "count() " << 6;
}

void TestExpresser::keywordsInsertAndPlaceTheCaret()
{
    QFETCH(QString, keyword);
    QFETCH(int, selectFrom);
    QFETCH(int, selectTo);
    QFETCH(QString, text);
    QFETCH(int, caret);
    TTestProgramFolder folder;
    TFmExpresser frame;
    frame.SetExpressionText(QStringLiteral("a b"));
    QTextCursor cursor = frame.ExpressEdit->textCursor();
    cursor.setPosition(selectFrom);
    cursor.setPosition(selectTo, QTextCursor::KeepAnchor);
    frame.ExpressEdit->setTextCursor(cursor);
    ClickKeyword(frame, keyword);
    QCOMPARE(frame.GetExpressionText(), text);
    QCOMPARE(frame.ExpressEdit->textCursor().position(), caret);
}

void TestExpresser::commentsAndExtraWords()
{
    TTestProgramFolder folder;
    ExpressTabIndex = 1;
    {
        TFmExpresser frame;
        QCOMPARE(frame.TabControl1->currentIndex(), 1);
        QCOMPARE(frame.KeywordBox->currentRow(), -1 + 1);  // a tab never left starts on its first entry
        QVERIFY(frame.TabControl1->count() >= 2);
        frame.SetExtraKeywords({QStringLiteral("金额")});
        QCOMPARE(frame.KeywordBox->item(frame.KeywordBox->count() - 1)->text(), QStringLiteral("金额"));
        QCOMPARE(frame.Comments.last(), QStringLiteral("金额"));
        QVERIFY(!frame.KeywordBox->item(0)->text().contains(QStringLiteral("  [")));
        // A row other than the first, so that a list refilled with comments but put back to its
        // start would be noticed.
        frame.KeywordBox->setCurrentRow(2);
        frame.HintMenu->setChecked(true);
        frame.HintMenuClick();
        QCOMPARE(frame.KeywordBox->currentRow(), 2);
        QVERIFY2(frame.KeywordBox->item(0)->text().contains(QStringLiteral("  [")), qPrintable(frame.KeywordBox->item(0)->text()));
        frame.TabControl1->setCurrentIndex(0);
    }
    QCOMPARE(ExpressTabIndex, 0);
    ExpressTabIndex = 99;  // more than the palette has: the first tab
    TFmExpresser again;
    QCOMPARE(again.TabControl1->currentIndex(), 0);
}

void TestExpresser::dialogReturnsTextOnOk()
{
    TTestProgramFolder folder;
    TScriptedAnswers answers;
    // Answers are used in the order queued: the first dialog is accepted, the second cancelled,
    // and its "lost" must not reach the caller's text.
    answers.Expect(QString(), TModalAnswer{true, 0, {{QStringLiteral("Text"), QStringLiteral("x > 1")}}});
    answers.Expect(QString(), TModalAnswer{false, 0, {{QStringLiteral("Text"), QStringLiteral("lost")}}});
    InstallExpressEditor();
    QString text = QStringLiteral("x");
    QVERIFY(EditExpressionText(text, QStringLiteral("筛选")));
    QCOMPARE(text, QStringLiteral("x > 1"));
    QCOMPARE(answers.Asked[0].Title, QStringLiteral("表达式生成器 - [筛选]"));
    // Asked keeps the values the dialog opened with, before the scripted answer was filled in.
    QCOMPARE(answers.Asked[0].Values.value(QStringLiteral("Text")).toString(), QStringLiteral("x"));
    QVERIFY(!EditExpressionText(text, QString()));
    QCOMPARE(text, QStringLiteral("x > 1"));
    QCOMPARE(answers.Asked[1].Title, QStringLiteral("表达式生成器"));
}

QTEST_MAIN(TestExpresser)
#include "tst_expresser.moc"
