/*
 * Checks how a command name is resolved to code and what the user sees when that code throws.
 * Small window classes register command tables that run, answer or fail on demand; the tests then
 * look names up directly, or drive the main window's actions through UpdateActions() and
 * trigger(). The router works on the focused window, so init() has to show, activate and focus one
 * before an action can reach it. Message boxes are answered by a script, which also counts them.
 */
#include "support/ShellTestMain.h"
#include "desktop/shell/CommandTable.h"
#include "desktop/shell/Guarded.h"
#include "desktop/shell/MDIChild.h"
#include "desktop/shell/Main.h"
#include "platform/base/Exception.h"
#include "support/ScriptedAnswers.h"
#include "support/TestProgramFolder.h"

#include <QAction>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

// Two classes whose tables overlap: the derived one replaces some parts of its base's
// entries and adds one of its own.
class TProbeBase : public QObject {
    Q_OBJECT
};

class TProbeDerived : public TProbeBase {
    Q_OBJECT
};

// Tells which table's function ran. The lookup test sets it to "-" before each run, so an entry
// without a function leaves that mark.
static QString Ran;

// The parts of an entry are what runs, whether it is enabled and whether it is checked. Parts may
// be left out at the end or given as nullptr, as in "QueryOnly", which can be asked but not run.
const TCommandsOf<TProbeBase> ProbeBaseCommands{
    {"Both", [](TProbeBase&) { Ran = QStringLiteral("base"); }, [](TProbeBase&) { return true; }},
    {"BaseOnly", [](TProbeBase&) { Ran = QStringLiteral("base"); }, [](TProbeBase&) { return false; },
     [](TProbeBase&) { return true; }},
    {"QueryOnly", nullptr, [](TProbeBase&) { return false; }},
};

// An empty part here means "take the base's", not "remove it". "Both" supplies only the checked
// query and so still runs and enables as in the base.
const TCommandsOf<TProbeDerived> ProbeDerivedCommands{
    {"Both", nullptr, nullptr, [](TProbeDerived&) { return false; }},
    {"QueryOnly", [](TProbeDerived&) { Ran = QStringLiteral("derived"); }},
    {"DerivedOnly", [](TProbeDerived&) { Ran = QStringLiteral("derived"); }},
};

// A window whose queries and command fail on demand.
class TFmFailing : public TFmMDIChild {
    Q_OBJECT
public:
    // The create handler runs last, when the edit and the layout are in place.
    TFmFailing() : Edit(new QLineEdit(this))
    {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(Edit);
        RunCreateHandler();
    }
    QLineEdit* Edit;
    // The three switches are off at first, so the window behaves normally until a test turns one
    // on.
    bool QueryFails = false;
    bool CheckFails = false;
    bool CloseFails = false;
    // Either throws or agrees to close; it never answers no. A window that stays open in the tests
    // was therefore kept by the exception.
    bool CloseQuery() override
    {
        if (CloseFails)
            throw Exception(QStringLiteral("不能关闭"));
        return true;
    }
};

// The main window's actions put the menu in front of these names: "EditCopyMethod" reaches
// "CopyMethod" and "ViewCustomRichEditWordWrap" reaches "CustomRichEditWordWrap".
const TCommandsOf<TFmFailing> FailingCommands{
    {"CopyMethod", [](TFmFailing&) { throw Exception(QStringLiteral("复制失败")); },
     [](TFmFailing& w) {
         // Throws from the enabled query, so the failure comes up while the actions are being
         // refreshed and not when the command is run.
         if (w.QueryFails)
             throw Exception(QStringLiteral("查询失败"));
         return true;
     }},
    {"CustomRichEditWordWrap", [](TFmFailing&) {}, [](TFmFailing&) { return true; },
     [](TFmFailing& w) {
         // The same for the checked query. Its enabled query keeps answering true, so only this
         // failure can disable the action.
         if (w.CheckFails)
             throw Exception(QStringLiteral("勾选查询失败"));
         return false;
     }},
};

// A window holding a document that may have unsaved changes.
class TFmDocument : public TFmMDIChild {
    Q_OBJECT
public:
    explicit TFmDocument(bool modified) : Modified(modified) { RunCreateHandler(); }
    bool Modified;
    // Counts the saves, so a window saved twice is noticed as well as one left out.
    int Saves = 0;
};

// The enabled query is the only sign of unsaved work, and saving clears the flag behind it. That
// is what lets the save-all action disable itself afterwards.
const TCommandsOf<TFmDocument> DocumentCommands{
    {"SaveMethod",
     [](TFmDocument& w) {
         ++w.Saves;
         w.Modified = false;
     },
     [](TFmDocument& w) { return w.Modified; }},
};

// Command tables merged along the class tree, and what the router does when a
// command or its queries fail: shown where they ran, told once, never thrown on
// through Qt's code. The program's application object is not used here, so nothing
// would catch what escaped.
class TstCommandRouting : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void entriesMergeAlongTheClassTree_data();
    void entriesMergeAlongTheClassTree();
    void failingCommandIsShownWhereItRuns();
    void failingQueryIsToldOnceUntilItAnswersAgain_data();
    void failingQueryIsToldOnceUntilItAnswersAgain();
    void guardedHandlerShowsWhatItThrows();
    void saveAllSavesTheWindowsWithUnsavedWork();
    void failingCloseQuestionKeepsTheWindowOpen();

private:
    std::unique_ptr<TTestProgramFolder> Folder;
    std::unique_ptr<TFmMain> Main;
    TFmFailing* Window = nullptr;
};

// Activation and focus have to settle before a test starts, hence the events processed at the end.
void TstCommandRouting::init()
{
    Folder = std::make_unique<TTestProgramFolder>();
    QVERIFY(Folder->IsValid());
    Main = std::make_unique<TFmMain>();
    QVERIFY(ActivateMainWindow(*Main));
    Window = new TFmFailing;
    Window->show();
    Main->MDIClient()->setActiveSubWindow(Window->SubWindow());
    Window->Edit->setFocus();
    QCoreApplication::processEvents();
}

void TstCommandRouting::cleanup()
{
    // Window is a plain pointer that is not deleted here; init() gives it a new value before the
    // next test uses it.
    Main.reset();
    Folder.reset();
}

// Each row expects "run/enabled/checked", with 1 or 0 for an answer. "base/1/0" means the base's
// function ran, the command is enabled and not checked.
void TstCommandRouting::entriesMergeAlongTheClassTree_data()
{
    QTest::addColumn<bool>("derived");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");  // runs / enabled / checked, "-" for a part left empty
    QTest::newRow("base entry") << false << "Both" << "base/1/-";
    QTest::newRow("checked replaced, the rest inherited") << true << "Both" << "base/1/0";
    QTest::newRow("inherited whole") << true << "BaseOnly" << "base/0/1";
    QTest::newRow("query only in the base") << false << "QueryOnly" << "-/0/-";
    QTest::newRow("run added to an inherited query") << true << "QueryOnly" << "derived/0/-";
    QTest::newRow("own entry") << true << "DerivedOnly" << "derived/-/-";
    QTest::newRow("not in the base") << false << "DerivedOnly" << "none";
    QTest::newRow("in neither") << true << "Unknown" << "none";
}

// Looks the name up for an object of the chosen class and turns the entry found into the text of
// the data row. No entry at all gives "none", which differs from an entry with empty parts.
void TstCommandRouting::entriesMergeAlongTheClassTree()
{
    QFETCH(bool, derived);
    QFETCH(QString, name);
    QFETCH(QString, expected);
    TProbeBase base;
    TProbeDerived child;
    QObject* object = derived ? static_cast<QObject*>(&child) : &base;
    const TCommand* command = CommandTable::Find(object, name);
    QString dump = QStringLiteral("none");
    if (command) {
        Ran = QStringLiteral("-");
        if (command->Run)
            command->Run(object);
        // Calls a query only if there is one, since calling an empty std::function would throw.
        const auto part = [object](const std::function<bool(QObject*)>& query) {
            return query ? QString::number(query(object)) : QStringLiteral("-");
        };
        dump = Ran + u'/' + part(command->Enabled) + u'/' + part(command->Checked);
    }
    QCOMPARE(dump, expected);
}

void TstCommandRouting::failingCommandIsShownWhereItRuns()
{
    // The action must be refreshed first: triggering a disabled QAction does nothing, and the test
    // would see no message.
    Main->UpdateActions();
    QAction* copy = Main->Action(QStringLiteral("EditCopyMethod"));
    QVERIFY(copy->isEnabled());
    TScriptedAnswers answers;
    answers.Expect(QStringLiteral("MsgBox"), TModalAnswer{true, 0, {}});
    copy->trigger();
    QCOMPARE(answers.Asked.size(), 1);
    QCOMPARE(answers.Asked[0].Title, QStringLiteral("错误"));
    QCOMPARE(answers.Asked[0].Text, QStringLiteral("复制失败"));
}

void TstCommandRouting::failingQueryIsToldOnceUntilItAnswersAgain_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("checkedQuery");
    QTest::addColumn<QString>("message");
    QTest::newRow("enabled query") << "EditCopyMethod" << false << QStringLiteral("查询失败");
    QTest::newRow("checked query") << "ViewCustomRichEditWordWrap" << true << QStringLiteral("勾选查询失败");
}

// A refresh happens over and over, so a query that keeps failing must not bring up a box each
// time. It counts as told until it has answered once without failing.
void TstCommandRouting::failingQueryIsToldOnceUntilItAnswersAgain()
{
    QFETCH(QString, action);
    QFETCH(bool, checkedQuery);
    QFETCH(QString, message);
    QAction* a = Main->Action(action);
    // A reference to the switch on the window, so that setting fails below reaches the query at
    // once.
    bool& fails = checkedQuery ? Window->CheckFails : Window->QueryFails;
    TScriptedAnswers answers;
    answers.Expect(QStringLiteral("MsgBox"), TModalAnswer{true, 0, {}});
    answers.Expect(QStringLiteral("MsgBox"), TModalAnswer{true, 0, {}});

    fails = true;
    // Five refreshes, one message. Events are processed within each round so that a message queued
    // for later would be counted too.
    for (int tick = 0; tick < 5; ++tick) {
        Main->UpdateActions();
        QCoreApplication::processEvents();
    }
    // A failing query disables the action, even when it is the checked query and the enabled one
    // says true.
    QVERIFY(!a->isEnabled());
    QCOMPARE(answers.Asked.size(), 1);
    QCOMPARE(answers.Asked[0].Text, message);

    // One refresh that succeeds ends the silence, so the next failure is told again and makes the
    // second message.
    fails = false;
    Main->UpdateActions();
    QVERIFY(a->isEnabled());
    fails = true;
    Main->UpdateActions();
    QCoreApplication::processEvents();
    QCOMPARE(answers.Asked.size(), 2);
    QCOMPARE(answers.Unexpected.size(), 0);
}

// Two handlers hang on the same signal; the second throws. The exception has to end in a message
// inside the wrapper, because setText() calls the handlers directly and it would otherwise pass
// through Qt's signal code.
void TstCommandRouting::guardedHandlerShowsWhatItThrows()
{
    TScriptedAnswers answers;
    answers.Expect(QStringLiteral("MsgBox"), TModalAnswer{true, 0, {}});
    QLineEdit edit;
    QString seen;
    // The handler takes fewer arguments than the signal offers.
    connect(&edit, &QLineEdit::textChanged, &edit, Guarded([&seen] { seen = QStringLiteral("called"); }));
    connect(&edit, &QLineEdit::textChanged, &edit,
            Guarded([](const QString& text) { throw Exception(QStringLiteral("不能接受 ") + text); }));
    edit.setText(QStringLiteral("甲"));
    QCOMPARE(seen, QStringLiteral("called"));
    QCOMPARE(answers.Asked.size(), 1);
    QCOMPARE(answers.Asked[0].Text, QStringLiteral("不能接受 甲"));
}

void TstCommandRouting::saveAllSavesTheWindowsWithUnsavedWork()
{
    QAction* saveAll = Main->Action(QStringLiteral("FileSaveAll"));
    Main->UpdateActions();
    // The only window so far has no save command, so there is nothing to save.
    QVERIFY(!saveAll->isEnabled());
    auto* saved = new TFmDocument(false);
    auto* first = new TFmDocument(true);
    auto* second = new TFmDocument(true);
    for (TFmDocument* w : {saved, first, second})
        w->show();
    Main->UpdateActions();
    QVERIFY(saveAll->isEnabled());
    saveAll->trigger();
    // A window without changes is skipped, not saved again.
    QCOMPARE(saved->Saves, 0);
    QCOMPARE(first->Saves, 1);
    QCOMPARE(second->Saves, 1);
    QVERIFY(Main->StatusText().startsWith(QStringLiteral("任务已经完成")));
    Main->UpdateActions();
    // Both flags were cleared by the saves, so the refresh finds no work left.
    QVERIFY(!saveAll->isEnabled());
}

void TstCommandRouting::failingCloseQuestionKeepsTheWindowOpen()
{
    TScriptedAnswers answers;
    answers.Expect(QStringLiteral("MsgBox"), TModalAnswer{true, 0, {}});
    answers.Expect(QStringLiteral("MsgBox"), TModalAnswer{true, 0, {}});
    Window->CloseFails = true;
    // Becomes null if the window is deleted, so the check below does not touch a dead object.
    QPointer<TFmFailing> window(Window);
    QVERIFY(!Window->SubWindow()->close());
    // Closing the main window asks its windows too, and a question that failed counts as a
    // refusal. With the attempt above that makes two messages.
    QVERIFY(!Main->close());
    QCoreApplication::processEvents();
    QVERIFY(window);
    QCOMPARE(answers.Asked.size(), 2);
    QCOMPARE(answers.Asked[0].Text, QStringLiteral("不能关闭"));
    // Shows that the earlier failure left nothing blocked: once the question can be answered, the
    // window closes.
    Window->CloseFails = false;
    QVERIFY(Window->SubWindow()->close());
}

QTEST_MAIN(TstCommandRouting)
#include "tst_commandrouting.moc"
