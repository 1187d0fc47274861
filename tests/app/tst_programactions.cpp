#include "support/ShellTestMain.h"
#include "core/common/NotAvailable.h"
#include "desktop/shell/CommandTable.h"
#include "desktop/shell/FormRegistry.h"
#include "desktop/shell/Main.h"
#include "support/ScriptedAnswers.h"
#include "support/TestProgramFolder.h"

#include <QAction>
#include <QLabel>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

// The main window of the program as it is assembled (every start-up hook of app/
// linked in): each of its actions reaches a handler, or says plainly that what it
// needs is not there yet.
class TstProgramActions : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void everyActionIsAnswered();
    void missingPartsSaySo_data();
    void missingPartsSaySo();

private:
    std::unique_ptr<TTestProgramFolder> Folder;
    std::unique_ptr<TFmMain> Main;
};

void TstProgramActions::initTestCase()
{
    Folder = std::make_unique<TTestProgramFolder>();
    QVERIFY(Folder->IsValid());
    Main = std::make_unique<TFmMain>();
    QVERIFY(ActivateMainWindow(*Main));
}

void TstProgramActions::cleanupTestCase()
{
    Main.reset();
    Folder.reset();
}

// An action is answered by the window class its command opens, by the main window's
// own handler, by a window or frame class of the program offering its command, or,
// for a context command, by the window class of its category. The few left are
// answered by windows that are not part of the program yet; their actions stay
// disabled until one of them is open.
void TstProgramActions::everyActionIsAnswered()
{
    const QStringList awaited{
        "XMLDesignerInsertItem", "XMLDesignerDeleteMethod", "XMLDesignerClearChildren",
        "XMLDesignerCloneNode", "XMLDesignerPreview"};  // the XML designer's own commands
    const QStringList offered = CommandTable::HandledNames();
    QStringList unanswered;
    for (QAction* action : Main->Actions()) {
        const QString command = TFmMain::GetCommandName(action);
        const QString category = action->property("Category").toString();
        if (action->text() == QLatin1String("-") || !action->isVisible())
            continue;  // a separator of the context commands, or a place kept hidden
        if (IsFormClassRegistered(QStringLiteral("TFm") + command) || Main->OwnCommand(action->objectName())
            || offered.contains(command) || IsFormClassRegistered(QStringLiteral("TFm") + category))
            continue;
        unanswered << action->objectName();
    }
    for (const QString& name : std::as_const(unanswered))
        QVERIFY2(awaited.contains(name), qPrintable(name + QStringLiteral(" has no handler and no answer")));
}

void TstProgramActions::missingPartsSaySo_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("what");
    // Said for the command chosen, and for the part it waits on when that is another.
    QTest::newRow("a designer not built") << "DataChartDesigner" << QStringLiteral("[图表] 暂不可用:它所需要的 [图表设计] 尚未完成.");
}

void TstProgramActions::missingPartsSaySo()
{
    QFETCH(QString, action);
    QFETCH(QString, what);
    Main->setFocus();
    Main->UpdateActions();
    // No window of the program is missing any more: one is taken away for the test.
    const QString designer = QStringLiteral("TFmChartDesigner");
    const TFormFactory built = FindFormClass(designer);
    RegisterFormClass(designer, []() -> QWidget* { RaiseNotAvailable(QStringLiteral("图表设计")); });
    const auto restore = qScopeGuard([&] { RegisterFormClass(designer, built); });
    QAction* a = Main->Action(action);
    QVERIFY(a->isEnabled());
    TScriptedAnswers answers;
    answers.Expect(QStringLiteral("MsgBox"), TModalAnswer{true, 0, {}});
    a->trigger();
    QCOMPARE(answers.Asked.size(), 1);
    QCOMPARE(answers.Asked[0].Text, what);
    QCOMPARE(answers.Asked[0].Values.value(QStringLiteral("Icon")).toInt(), int(QMessageBox::Information));
    QCOMPARE(Main->TaskLevel, 0);
    QVERIFY(!Main->StatusPanel0->text().contains(QStringLiteral("完成")));
}

QM_SHELL_TEST_MAIN(TstProgramActions)

#include "tst_programactions.moc"
