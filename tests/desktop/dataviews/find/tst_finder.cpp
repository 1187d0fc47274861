/*
 * Runs the find and replace dialog with scripted answers and checks what it hands back: the
 * choices, the history and whether it was accepted. Most tests call ShowFindDialog directly,
 * queueing one step for each showing of the dialog; a step can inspect the live dialog before it
 * returns the answer. Message boxes are recorded apart from these steps, in Messages. The window
 * test goes the longer way, from a window command through the dialog service to the focused text
 * edit, and the last one can save pictures of both layouts.
 */
#include "desktop/dataviews/find/Finder.h"
#include "desktop/shell/BaseForm.h"
#include "desktop/shell/dialogset/DialogSet.h"
#include "support/ModalSteps.h"
#include "support/TestProgramFolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>

// The find and replace dialog: its two layouts, the checks on OK, the history of
// texts; and the window commands find, replace and find next that prompt with it.
class TstFinder : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void layoutsAndWhatComesBack_data();
    void layoutsAndWhatComesBack();
    void emptyFindTextIsRefused();
    void replaceAllIsConfirmed();
    void history_data();
    void history();
    void windowCommandsSearchTheFocusedText();
    void screenshots();

private:
    TTestProgramFolder Folder;
};

namespace {

// A window with one rich edit, focused.
class TFmEditHost : public TFmBaseForm {
    Q_OBJECT
public:
    TFmEditHost() : Edit(new QTextEdit(this))
    {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(Edit);
        // Called last, when the edit and its layout are already in place for whatever the handler
        // looks at.
        RunCreateHandler();
    }
    // Owned by the window as its Qt child; the pointer is valid as long as the window.
    QTextEdit* Edit;
};

TModalAnswer Answer(bool ok, const QVariantMap& values = {})
{
    return TModalAnswer{ok, 0, values};
}

} // namespace

void TstFinder::initTestCase()
{
    QVERIFY(Folder.IsValid());
    // Done once for the whole class; the window test relies on it, as it reaches the dialog only
    // through window commands.
    InstallFindDialog();
}

void TstFinder::layoutsAndWhatComesBack_data()
{
    QTest::addColumn<bool>("replaceMode");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("after");  // find|replace|match|all|replaceAll
    // The answer offers 新替换 in both layouts, but the find layout must ignore it, so the old
    // replace text 旧替换 comes back.
    QTest::newRow("find") << false << true << "查找" << "新|旧替换|1|0|0";
    QTest::newRow("replace") << true << true << "替换" << "新|新替换|1|0|0";
    // The values are those passed in: a cancelled dialog writes nothing to the choices, even
    // though the answer carried new ones.
    QTest::newRow("cancel") << true << false << "替换" << "旧|旧替换|0|1|0";
}

// The find layout hides the replace row and leaves the replace text and switch alone.
void TstFinder::layoutsAndWhatComesBack()
{
    QFETCH(bool, replaceMode);
    QFETCH(bool, ok);
    TFindChoices choices{QStringLiteral("旧"), false, true, QStringLiteral("旧替换"), false};
    QStringList history;
    // Starts as the opposite of what is expected, so the check below fails if the step did not
    // run.
    bool replaceRowShown = !replaceMode;
    QString offeredText;
    TModalSteps steps;
    steps.Steps << [&](const TModalQuestion& q) {
        TFmFinder* dialog = TopLevel<TFmFinder>();
        // isHidden tells whether the widget itself was hidden, whatever the state of its window;
        // isVisible would also depend on the dialog being on screen.
        replaceRowShown = !dialog->ReplaceCombo->isHidden() && !dialog->ReplaceAllCheckBox->isHidden();
        offeredText = q.Values.value(QStringLiteral("FindText")).toString();
        return Answer(ok, {{QStringLiteral("FindText"), QStringLiteral("新")}, {QStringLiteral("ReplaceText"), QStringLiteral("新替换")},
                           {QStringLiteral("MatchWhole"), true}, {QStringLiteral("SearchAll"), false}});
    };
    QCOMPARE(ShowFindDialog(choices, history, replaceMode), ok);
    QCOMPARE(replaceRowShown, replaceMode);
    QCOMPARE(offeredText, QStringLiteral("旧"));
    // QTEST compares with the named column of the current data row, so title and after need no
    // QFETCH.
    QTEST(steps.Asked.at(0).Title, "title");
    const QString after = QStringList{choices.FindText, choices.ReplaceText, QString::number(choices.MatchWhole),
                                      QString::number(choices.SearchAll), QString::number(choices.ReplaceAll)}
                              .join(u'|');
    QTEST(after, "after");
}

void TstFinder::emptyFindTextIsRefused()
{
    TFindChoices choices;
    QStringList history{"甲"};
    TModalSteps steps;
    // OK with an empty find text brings the message and keeps the dialog open. The second step is
    // there to cancel it, and that cancel is why the call returns false.
    steps.Steps << [](const TModalQuestion&) { return Answer(true, {{QStringLiteral("FindText"), QString()}}); };
    steps.Steps << [](const TModalQuestion&) { return Answer(false); };
    QVERIFY(!ShowFindDialog(choices, history, false));
    QCOMPARE(steps.Messages, QStringList{"属性 [查找内容] 不能为空."});
    QCOMPARE(steps.Asked.size(), 2);  // the dialog stayed open
    QCOMPARE(history, QStringList{"甲"});
}

// "Replace all" asks first; Cancel in that box goes back to the dialog as typed.
void TstFinder::replaceAllIsConfirmed()
{
    TFindChoices choices;
    QStringList history;
    const QVariantMap typed{{QStringLiteral("FindText"), QStringLiteral("a")}, {QStringLiteral("ReplaceText"), QStringLiteral("b")},
                            {QStringLiteral("ReplaceAll"), true}};
    QVariantMap seenAgain;
    TModalSteps steps;
    // Taken in order: the first confirmation is declined, which returns to the dialog, and the
    // second is accepted, which lets it close.
    steps.MsgBoxAnswers = {false, true};
    steps.Steps << [&typed](const TModalQuestion&) { return Answer(true, typed); };
    steps.Steps << [&seenAgain](const TModalQuestion& q) {
        seenAgain = q.Values;
        // Accepts without giving values, so the result must come from what was typed at the first
        // showing.
        return Answer(true);
    };
    QVERIFY(ShowFindDialog(choices, history, true));
    // The question comes on each OK; having been declined once does not silence it.
    QCOMPARE(steps.Messages, (QStringList{"确认要全部替换吗?", "确认要全部替换吗?"}));
    QCOMPARE(seenAgain.value(QStringLiteral("FindText")).toString(), QStringLiteral("a"));
    QCOMPARE(seenAgain.value(QStringLiteral("ReplaceAll")).toBool(), true);
    QVERIFY(choices.ReplaceAll);
    QCOMPARE(choices.ReplaceText, QStringLiteral("b"));
}

void TstFinder::history_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<bool>("replaceMode");
    QTest::addColumn<QString>("find");
    QTest::addColumn<QString>("replace");
    QTest::addColumn<QStringList>("after");
    QTest::newRow("a new text goes to the top") << QStringList{"x"} << false << "y" << "" << QStringList{"y", "x"};
    // Case is ignored when a text is looked up: aBC matches Abc, so the list keeps its order and
    // also the spelling it had.
    QTest::newRow("a known text keeps its place") << QStringList{"x", "Abc"} << false << "aBC" << "" << QStringList{"x", "Abc"};
    // The find text goes in first and the replace text on top of it: x becomes y, x and then z, y,
    // x.
    QTest::newRow("replace text above the find text") << QStringList{"x"} << true << "y" << "z" << QStringList{"z", "y", "x"};
    QTest::newRow("an empty replace text is not kept") << QStringList{} << true << "y" << "" << QStringList{"y"};
    // Only a text of no length counts as empty; two blanks are accepted and kept untrimmed.
    QTest::newRow("blanks are a text") << QStringList{} << false << "  " << "" << QStringList{"  "};
}

void TstFinder::history()
{
    QFETCH(QStringList, before);
    QFETCH(bool, replaceMode);
    QFETCH(QString, find);
    QFETCH(QString, replace);
    TFindChoices choices;
    QStringList history = before;
    QStringList offered;
    TModalSteps steps;
    steps.Steps << [&](const TModalQuestion&) {
        // Read while the dialog is open and before the answer is given, so it is the history as
        // offered, without the new text.
        QComboBox* combo = TopLevel<TFmFinder>()->FindTextCombo;
        for (int i = 0; i < combo->count(); ++i)
            offered << combo->itemText(i);
        return Answer(true, {{QStringLiteral("FindText"), find}, {QStringLiteral("ReplaceText"), replace}});
    };
    QVERIFY(ShowFindDialog(choices, history, replaceMode));
    QCOMPARE(offered, before);
    QTEST(history, "after");
}

// Find, find next and replace of a window: the dialog service prompts, the focused
// rich edit is searched; find next goes on from the last match.
void TstFinder::windowCommandsSearchTheFocusedText()
{
    // Nothing passes the service to the window; it only has to exist before the commands run and
    // to outlive them.
    TDialogSet service;
    TFmEditHost host;
    host.Edit->setPlainText(QStringLiteral("甲乙丙乙丁乙"));
    host.show();
    QApplication::setActiveWindow(&host);
    // The commands act on the edit with the focus, and a widget gets keyboard focus only in the
    // active window, hence the wait before setFocus.
    QVERIFY(QTest::qWaitForWindowActive(&host));
    host.Edit->setFocus();
    QVERIFY(host.GetFindMethodEnabled());
    QVERIFY(!host.GetFindNextMethodEnabled());  // nothing to find yet

    TModalSteps steps;
    steps.Steps << [](const TModalQuestion&) {
        return Answer(true, {{QStringLiteral("FindText"), QStringLiteral("乙")}, {QStringLiteral("SearchAll"), true}});
    };
    host.FindMethod();
    // 乙 stands at positions 1, 3 and 5. The search over the whole text selects the first; find
    // next then moves on to 3.
    QCOMPARE(host.Edit->textCursor().selectionStart(), 1);
    QVERIFY(host.GetFindNextMethodEnabled());
    host.FindNextMethod();
    QCOMPARE(host.Edit->textCursor().selectionStart(), 3);
    // The answer had switched this on, but it is off again by now: a repeated search over the
    // whole text would find position 1 once more.
    QVERIFY(!service.SearchAll);

    steps.Steps << [](const TModalQuestion&) {
        return Answer(true, {{QStringLiteral("FindText"), QStringLiteral("乙")}, {QStringLiteral("ReplaceText"), QStringLiteral("戊")},
                             {QStringLiteral("SearchAll"), true}, {QStringLiteral("ReplaceAll"), true}});
    };
    host.ReplaceMethod();
    // Find next had left the selection at 3, yet the 乙 at position 1 is replaced too, because this
    // answer again asks for the whole text.
    QCOMPARE(host.Edit->toPlainText(), QStringLiteral("甲戊丙戊丁戊"));
    // 乙 was already kept by the first find, so it is not added twice; only 戊 is new and goes above
    // it.
    QCOMPARE(service.NameHistory, (QStringList{"戊", "乙"}));
    QCOMPARE(steps.Messages, QStringList{"确认要全部替换吗?"});
}

// Saves a picture of each layout to the folder named in QM_SCREENSHOT_DIR. Without that variable
// the dialogs are still opened and cancelled, but no file is written.
void TstFinder::screenshots()
{
    const QString out = qEnvironmentVariable("QM_SCREENSHOT_DIR");
    TModalSteps steps;
    for (const char* name : {"find", "replace"}) {
        // The name is captured by value because the steps run after the loop has ended; out is
        // still alive then, so a reference will do.
        steps.Steps << [&out, name](const TModalQuestion&) {
            TFmFinder* dialog = TopLevel<TFmFinder>();
            dialog->show();
            // Lets the event loop lay out and paint the dialog before it is grabbed.
            QTest::qWait(50);
            if (!out.isEmpty())
                dialog->grab().save(out + u'/' + QString::fromLatin1(name) + QStringLiteral(".png"));
            return Answer(false);
        };
    }
    TFindChoices choices{QStringLiteral("华东"), true, false, QStringLiteral("华南"), false};
    QStringList history{"华东", "华北"};
    ShowFindDialog(choices, history, false);
    // The first showing was cancelled, so this one starts with the same texts. The order of the
    // two calls must match the order of the names above, or the pictures get each other's file
    // name.
    ShowFindDialog(choices, history, true);
}

QTEST_MAIN(TstFinder)
#include "tst_finder.moc"
