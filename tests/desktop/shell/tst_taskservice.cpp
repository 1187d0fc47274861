/*
 * Puts the main window's task bracket under test: BeginTask raises TaskLevel, StepTask is called
 * from inside the work loop, and EndTask lowers the level and writes the elapsed time at the
 * outermost end. A confirmed Escape surfaces as an exception out of StepTask, so the work must
 * catch it and still call EndTask. SuspendTask and ResumeTask bracket pauses and nest in the same
 * way. Each test and data row gets a fresh program folder and window from init, while
 * TScriptedAnswers supplies the replies to message boxes and records what was asked.
 */
#include "support/ShellTestMain.h"
#include "core/shell/Abort.h"
#include "desktop/shell/Main.h"
#include "support/ScriptedAnswers.h"
#include "support/TestProgramFolder.h"

#include <QDialog>
#include <QKeyEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

class TstTaskService : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void formatElapsedPadsMilliseconds_data();
    void formatElapsedPadsMilliseconds();
    void escapeCancelsLongLoop_data();
    void escapeCancelsLongLoop();
    void refusedConfirmationLetsWorkGoOn();
    void inputOtherThanEscapeIsHeldOffWhileTaskRuns();
    void escapeInTheDialogATaskRunsInCancelsTheTask();
    void escapeWithoutTaskHasNoEffect();
    void nestedTasksReportOnceAtTheOutermostEnd();
    void nestedSuspensionsRestoreTheirOwnState();
    void suspendedTimeIsNotCounted();
    void levelNeverGoesBelowZero();
    void emptyTextsNeverWipeTheCompletionMessage();
    void disabledStatusTakesNoText();

private:
    void WriteConfig(const QByteArray& ini);
    // Declared before Main, so even without cleanup the window would be destroyed first and its
    // folder after it.
    std::unique_ptr<TTestProgramFolder> Folder;
    std::unique_ptr<TFmMain> Main;
};

void TstTaskService::init()
{
    Folder = std::make_unique<TTestProgramFolder>();
    QVERIFY(Folder->IsValid());
    Main = std::make_unique<TFmMain>();
    QVERIFY(ActivateMainWindow(*Main));
}

void TstTaskService::cleanup()
{
    // The window goes first, while the folder it was started on still exists.
    Main.reset();
    Folder.reset();
}

// Replaces Config.ini as a whole. Tests call it after init has already built the window, so they
// rely on these settings being read later than the window's construction.
void TstTaskService::WriteConfig(const QByteArray& ini)
{
    QFile config(Folder->File(QStringLiteral("Config.ini")));
    QVERIFY(config.open(QIODevice::WriteOnly));
    config.write(ini);
}

void TstTaskService::formatElapsedPadsMilliseconds_data()
{
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<QString>("text");
    // Only the milliseconds are padded: 2005 ms is 2 s and 5 ms, shown as 2.005, while hours,
    // minutes and seconds keep their plain digits.
    QTest::newRow("2.005 s") << qint64(2005) << "0:0:2.005";
    QTest::newRow("62.005 s") << qint64(62005) << "0:1:2.005";
    QTest::newRow("half a second") << qint64(500) << "0:0:0.500";
    // Hours do not roll over into days: 97,200,000 ms stays 27:0:0.000.
    QTest::newRow("1 day 3 hours") << qint64(27 * 3600000LL) << "27:0:0.000";
    QTest::newRow("2 min 3.456 s") << qint64(123456) << "0:2:3.456";
}

void TstTaskService::formatElapsedPadsMilliseconds()
{
    QFETCH(qint64, ms);
    QFETCH(QString, text);
    // The start is 1000 rather than 0, so the result has to come from the difference of the two
    // times.
    QCOMPARE(FormatElapsed(1000, 1000 + ms), text);
}

void TstTaskService::escapeCancelsLongLoop_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("shown");
    QTest::newRow("cancel hint") << QByteArray() << QStringLiteral("任务已经取消.");
    // An empty expected text means that no message box may appear at all; the other row runs on an
    // empty file and so checks the default.
    QTest::newRow("silent") << QByteArray("[Gen]\nCancelHint=0\n") << QString();
}

void TstTaskService::escapeCancelsLongLoop()
{
    QFETCH(QByteArray, ini);
    QFETCH(QString, shown);
    WriteConfig(ini);
    TScriptedAnswers answers;
    // Prepared for both rows. The silent row leaves this answer unused, which the count of Asked
    // confirms.
    answers.Expect(QStringLiteral("MsgBox"), TModalAnswer{true, 0, {}});
    int rows = 0;
    // The loop runs as a command would, inside the event loop, so whatever escapes
    // it stops at the application's boundary.
    QTimer::singleShot(0, Main.get(), [this, &rows] {
        Main->BeginTask(20000, QStringLiteral("处理中..."));
        try {
            for (rows = 0; rows < 20000; ++rows) {
                // The key is posted, not sent, so it waits in the queue until the loop lets events
                // through. The checks below therefore accept any stop from row 5000 up to, but not
                // including, 20000.
                if (rows == 5000)
                    QCoreApplication::postEvent(Main.get(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
                Main->StepTask(rows, rows % 1000 == 0 ? QStringLiteral("已处理记录 %1 千条...").arg(rows / 1000) : QString());
            }
        } catch (...) {
            // The level must return to 0 on the exception path too, or the wait below would run
            // into its timeout. The exception then travels on to the application.
            Main->EndTask(QString());
            throw;
        }
        Main->EndTask(QString());
    });
    // TaskLevel is also 0 before the timer has fired, so rows > 0 is what tells a finished loop
    // from one not yet started.
    QTRY_VERIFY(rows > 0 && Main->TaskLevel == 0);
    QCoreApplication::processEvents();
    QVERIFY2(rows < 20000, "the loop ran to its end");
    QVERIFY(rows >= 5000);
    QCOMPARE(Main->TaskLevel, 0);
    if (shown.isEmpty()) {
        QCOMPARE(answers.Asked.size(), 0);
    } else {
        QCOMPARE(answers.Asked.size(), 1);
        QCOMPARE(answers.Asked[0].Text, shown);
    }
    // A cancelled task ends with the same completion message, since EndTask is reached on both
    // paths.
    QVERIFY(Main->StatusText().startsWith(QStringLiteral("任务已经完成,耗时 ")));
    QVERIFY(!Main->findChild<QProgressBar*>(QStringLiteral("ProgressBar"))->isVisible());
}

void TstTaskService::refusedConfirmationLetsWorkGoOn()
{
    WriteConfig("[Gen]\nConfirmCancel=1\n");
    TScriptedAnswers answers;
    answers.ExpectNo();
    Main->BeginTask(-1, QStringLiteral("处理中..."));
    QCoreApplication::postEvent(Main.get(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    // Three steps follow a single Escape: the question must come once, not once per step, and the
    // refusal leaves the level at 1.
    for (int i = 0; i < 3; ++i)
        Main->StepTask(-1, QString());
    QCOMPARE(answers.Asked.size(), 1);
    QCOMPARE(answers.Asked[0].Text, QStringLiteral("确认要取消正在执行的任务吗?"));
    QCOMPARE(Main->TaskLevel, 1);
    answers.ExpectYes();
    QCoreApplication::postEvent(Main.get(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    // Delivers the key outside StepTask. The exception is still expected from the next StepTask,
    // because one thrown during this wait would miss the try block.
    QTest::qWait(50);
    bool cancelled = false;
    try {
        Main->StepTask(-1, QString());
    } catch (const Exception& e) {
        cancelled = e.Message() == QStringLiteral("任务已经取消.");
    }
    Main->EndTask(QString());
    QVERIFY(cancelled);
}

void TstTaskService::inputOtherThanEscapeIsHeldOffWhileTaskRuns()
{
    QPushButton button(QStringLiteral("按钮"), Main.get());
    button.show();
    int clicks = 0;
    connect(&button, &QPushButton::clicked, [&clicks] { ++clicks; });
    Main->BeginTask(-1, QString());
    QTest::mouseClick(&button, Qt::LeftButton);
    QTest::keyClick(&button, Qt::Key_Space);
    Main->StepTask(-1, QString());
    QCOMPARE(clicks, 0);
    Main->EndTask(QString());
    // A count of 1 instead of 3 shows that the click and the space made during the task have not
    // been delivered by now.
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(clicks, 1);
}

// Work started from a modal dialog (a long move in a list dialog) is cancelled by
// Escape like any other; the press never reaches the dialog, which stays open.
void TstTaskService::escapeInTheDialogATaskRunsInCancelsTheTask()
{
    TScriptedAnswers answers;
    answers.Expect(QStringLiteral("MsgBox"), TModalAnswer{true, 0, {}});
    QDialog dialog(Main.get());
    bool cancelled = false;
    bool openAfterwards = false;
    // Fires once dialog.exec() is running, so the work happens inside the dialog's own modal loop.
    QTimer::singleShot(0, &dialog, [&] {
        Main->BeginTask(-1, QStringLiteral("处理中..."));
        try {
            for (int i = 0; i < 100000; ++i) {
                if (i == 10)
                    QCoreApplication::postEvent(&dialog, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
                Main->StepTask(-1, QString());
            }
        } catch (const Exception&) {
            cancelled = true;
        }
        Main->EndTask(QString());
        // Has to be read before accept(), which hides the dialog.
        openAfterwards = dialog.isVisible();
        dialog.accept();
    });
    // Accepted can only come from the accept() above; an Escape that reached the dialog would have
    // closed it as Rejected.
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QVERIFY(cancelled);
    QVERIFY(openAfterwards);
}

void TstTaskService::escapeWithoutTaskHasNoEffect()
{
    QTest::keyClick(Main.get(), Qt::Key_Escape);
    Main->BeginTask(-1, QString());
    Main->StepTask(-1, QString());  // the earlier press does not cancel this task
    Main->EndTask(QString());
    QCOMPARE(Main->TaskLevel, 0);
}

void TstTaskService::nestedTasksReportOnceAtTheOutermostEnd()
{
    auto* gauge = Main->findChild<QProgressBar*>(QStringLiteral("ProgressBar"));
    Main->BeginTask(100, QStringLiteral("外层"));
    QVERIFY(gauge->isVisible());
    Main->BeginTask(-1, QStringLiteral("内层"));
    // An inner end with empty text writes no completion message and leaves both the inner text and
    // the outer task's gauge in place.
    Main->EndTask(QString());
    QCOMPARE(Main->StatusText(), QStringLiteral("内层"));
    QVERIFY(gauge->isVisible());
    Main->EndTask(QStringLiteral("完成"));
    QVERIFY(Main->StatusText().startsWith(QStringLiteral("任务已经完成,耗时 0:0:")));
    QVERIFY(Main->StatusText().endsWith(QStringLiteral(". 完成")));
    QVERIFY(!gauge->isVisible());
}

void TstTaskService::nestedSuspensionsRestoreTheirOwnState()
{
    Main->BeginTask(-1, QStringLiteral("工作中"));
    Main->BeginTask(-1, QStringLiteral("工作中"));
    // Each suspension keeps the level it found: the first stores 2, the second stores 0. Resuming
    // in reverse order gives back 0 and then 2.
    Main->SuspendTask();
    QCOMPARE(Main->TaskLevel, 0);
    Main->SuspendTask();  // a dialog opened from the dialog
    QCOMPARE(Main->TaskLevel, 0);
    Main->ResumeTask();
    QCOMPARE(Main->TaskLevel, 0);
    Main->ResumeTask();
    QCOMPARE(Main->TaskLevel, 2);
    QCOMPARE(Main->StatusText(), QStringLiteral("工作中"));
    Main->EndTask(QString());
    Main->EndTask(QString());
    QCOMPARE(Main->TaskLevel, 0);
    QVERIFY(Main->StatusText().startsWith(QStringLiteral("任务已经完成")));
}

void TstTaskService::suspendedTimeIsNotCounted()
{
    Main->BeginTask(-1, QString());
    Main->SuspendTask();
    QTest::qWait(1200);
    Main->ResumeTask();
    Main->EndTask(QString());
    // Had the 1200 ms pause been counted, the text would read 0:0:1. and the prefix would not
    // match.
    QVERIFY2(Main->StatusText().startsWith(QStringLiteral("任务已经完成,耗时 0:0:0.")), qPrintable(Main->StatusText()));
}

void TstTaskService::levelNeverGoesBelowZero()
{
    // Unmatched ends stop at 0. If they counted down to -2, the next BeginTask would give -1
    // instead of 1.
    Main->EndTask(QString());
    Main->EndTask(QString());
    QCOMPARE(Main->TaskLevel, 0);
    Main->BeginTask(-1, QString());
    QCOMPARE(Main->TaskLevel, 1);
    Main->EndTask(QStringLiteral("x"));
    QVERIFY(Main->StatusText().startsWith(QStringLiteral("任务已经完成")));
    // No wait cursor may be left over after the unmatched and matched ends.
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void TstTaskService::emptyTextsNeverWipeTheCompletionMessage()
{
    Main->BeginTask(-1, QString());
    Main->EndTask(QString());
    const QString done = Main->StatusText();
    Main->SetStatusText(QString(), true);
    Main->ApplicationEvents1Hint(QString());
    QCOMPARE(Main->StatusText(), done);
    // Of a hint in two parts, the part after the bar is shown. From here on the status holds a
    // hint, so the next empty hint clears it, unlike the completion message before.
    Main->ApplicationEvents1Hint(QStringLiteral("编辑|编辑所选定的对象"));
    QCOMPARE(Main->StatusText(), QStringLiteral("编辑所选定的对象"));
    Main->ApplicationEvents1Hint(QString());
    QCOMPARE(Main->StatusText(), QString());
}

void TstTaskService::disabledStatusTakesNoText()
{
    Main->SetStatusText(QStringLiteral("甲"), false);
    Main->StatusEnabled = false;
    Main->SetStatusText(QStringLiteral("乙"), false);
    // Texts given through BeginTask and StepTask are dropped just like direct ones while the
    // status is disabled.
    Main->BeginTask(-1, QStringLiteral("丙"));
    Main->StepTask(-1, QStringLiteral("丁"));
    QCOMPARE(Main->StatusText(), QStringLiteral("甲"));
    Main->StatusEnabled = true;
    Main->EndTask(QString());
}

QM_SHELL_TEST_MAIN(TstTaskService)
#include "tst_taskservice.moc"
