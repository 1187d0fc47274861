/*
 * Drives the shell's login, new-item, pick-item and SQL monitor windows through Qt Test and checks
 * what they show, return and store. Before each test function or data row, init builds a new
 * program folder and then a main window, which cleanup tears down in reverse. Modal dialogs are
 * answered by a TScriptedAnswers object: a test queues the expected dialogs in order, triggers the
 * action, then reads from Asked what came up. The monitor tests work through the global
 * FmSQLMonitor, and the login tests read settings back through the global OptionSet.
 */
#include "support/ShellTestMain.h"
#include "desktop/shell/Login.h"
#include "desktop/shell/Main.h"
#include "desktop/shell/NewItem.h"
#include "desktop/shell/SQLMonitor.h"
#include "desktop/shell/SelItem.h"
#include "core/common/db/DataSetFactory.h"
#include "core/common/db/SqlMonitor.h"
#include "platform/data/DataSet.h"
#include "platform/data/Database.h"
#include "core/common/settings/OptionSet.h"
#include "desktop/common/ui/ListView.h"
#include "desktop/common/ui/ShellOpen.h"
#include "support/ScriptedAnswers.h"
#include "support/TestProgramFolder.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

class TstShellDialogs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void loginRemembersUserOnlyWhenAsked_data();
    void loginRemembersUserOnlyWhenAsked();
    void loginDialogFocusAndPasswordMask();
    void newItemSelectionDrivesOkAndCaption();
    void newItemDoubleClickChooses();
    void newItemFromFileNewReportsMissingDesigners();
    void pickItemAcceptsOnlyListedEntries();
    void sqlMonitorNumbersStatementsWhileOpen();
    void sqlMonitorListsWhatOpenQuerySent();
    void screenshots();

private:
    void WriteConfig(const QByteArray& ini);
    QString ReadConfigKey(const QString& section, const QString& key);
    std::unique_ptr<TTestProgramFolder> Folder;
    // Declared after Folder, so even default destruction would remove the window before the
    // folder.
    std::unique_ptr<TFmMain> Main;
};

void TstShellDialogs::init()
{
    Folder = std::make_unique<TTestProgramFolder>();
    QVERIFY(Folder->IsValid());
    Main = std::make_unique<TFmMain>();
}

void TstShellDialogs::cleanup()
{
    // The window goes first, while the program folder still exists.
    Main.reset();
    Folder.reset();
}

// WriteOnly truncates, so the given bytes become the whole file. The QFile destructor flushes and
// closes it on return, so call this before creating the dialog that should see the settings. A
// failed QVERIFY here returns from this helper, not from the calling test.
void TstShellDialogs::WriteConfig(const QByteArray& ini)
{
    QFile config(Folder->File(QStringLiteral("Config.ini")));
    QVERIFY(config.open(QIODevice::WriteOnly));
    config.write(ini);
}

QString TstShellDialogs::ReadConfigKey(const QString& section, const QString& key)
{
    return OptionSet->ReadString(section, key, QStringLiteral("<none>"));
}

// startsWith is the name the dialog opens with; remembered is the stored name after 李四 is typed
// and the dialog cancelled. With SaveUser=0 the old 张三 is neither shown nor overwritten, and with
// no keys at all nothing gets written.
void TstShellDialogs::loginRemembersUserOnlyWhenAsked_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("startsWith");
    QTest::addColumn<QString>("remembered");
    QTest::newRow("save user") << QByteArray("[DB]\nSaveUser=1\nUserName=张三\n") << "张三" << "李四";
    QTest::newRow("do not save") << QByteArray("[DB]\nSaveUser=0\nUserName=张三\n") << "" << "张三";
    QTest::newRow("key absent") << QByteArray() << "" << "<none>";
}

void TstShellDialogs::loginRemembersUserOnlyWhenAsked()
{
    QFETCH(QByteArray, ini);
    QFETCH(QString, startsWith);
    QFETCH(QString, remembered);
    WriteConfig(ini);
    {
        // The enclosing block ends this dialog and its script before the setting is read back and
        // the second script is set up.
        TFmLogin dialog;
        QCOMPARE(dialog.GetUserName(), startsWith);
        TScriptedAnswers answers;
        answers.Expect(QStringLiteral("Login"), TModalAnswer{false, 0, {{QStringLiteral("UserName"), QStringLiteral("李四")}}});
        QCOMPARE(dialog.ShowModal(), int(QDialog::Rejected));  // cancelled: still remembered
    }
    QCOMPARE(ReadConfigKey(QStringLiteral("DB"), QStringLiteral("UserName")), remembered);

    // The caller's values replace the remembered name, also when empty.
    TScriptedAnswers answers;
    answers.Expect(QStringLiteral("Login"), TModalAnswer{true, 0, {{QStringLiteral("Password"), QStringLiteral("secret")}}});
    QString user;
    QString password;
    QVERIFY(ShowLoginDialog(user, password));
    // Holds in the "save user" row too, where 李四 has just been stored: the empty string passed in
    // wins over it.
    QCOMPARE(answers.Asked[0].Values.value(QStringLiteral("UserName")).toString(), QString());
    QCOMPARE(user, QString());
    QCOMPARE(password, QStringLiteral("secret"));
    QFile config(Folder->File(QStringLiteral("Config.ini")));
    QVERIFY(config.open(QIODevice::ReadOnly));
    // Searches the raw bytes of the whole file, so the password may not appear under any key.
    QVERIFY(!config.readAll().contains("secret"));
}

void TstShellDialogs::loginDialogFocusAndPasswordMask()
{
    WriteConfig("[DB]\nSaveUser=1\nUserName=admin\n");
    TFmLogin remembered;
    remembered.show();
    QVERIFY(QTest::qWaitForWindowExposed(&remembered));
    QApplication::setActiveWindow(&remembered);
    // Window activation can arrive late, so the comparison is retried while events are processed.
    // With a name already filled in, focus belongs in the password box.
    QTRY_COMPARE(QApplication::focusWidget(), remembered.PassWordEdit);
    QCOMPARE(remembered.PassWordEdit->echoMode(), QLineEdit::Password);
    remembered.SetUserName(QString());
    // Hiding and showing again makes the dialog choose its focus anew, this time with an empty
    // user name.
    remembered.hide();
    remembered.show();
    QApplication::setActiveWindow(&remembered);
    QTRY_COMPARE(QApplication::focusWidget(), remembered.UserEdit);
}

void TstShellDialogs::newItemSelectionDrivesOkAndCaption()
{
    TFmNewItem dialog;
    dialog.SelectItem(0);
    QCOMPARE(dialog.SelectedIndex(), 0);
    QVERIFY(dialog.OkBtn->isEnabled());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("新建项目 - [查询]"));
    // Clearing the selection must undo both effects of SelectItem: the enabled OK button and the
    // bracketed item name in the caption.
    dialog.ListView1->clearSelection();
    QVERIFY(!dialog.OkBtn->isEnabled());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("新建项目"));
    QCOMPARE(dialog.ListView1->topLevelItemCount(), 7);
    QCOMPARE(dialog.ListView1->topLevelItem(6)->text(1), QStringLiteral("自动生成Web系统并进行发布"));
    QCOMPARE(dialog.HelpBtn->text(), QStringLiteral("查看示例"));
}

void TstShellDialogs::newItemDoubleClickChooses()
{
    TFmNewItem dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTreeWidgetItem* chart = dialog.ListView1->topLevelItem(2);
    // The rectangle is in viewport coordinates, which is why the mouse events go to the viewport
    // and not to the list itself.
    const QRect rect = dialog.ListView1->visualItemRect(chart);
    QTest::mouseClick(dialog.ListView1->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(dialog.ListView1->viewport(), Qt::LeftButton, {}, rect.center());
    // The dialog was opened with show(), so there is no return value from a modal call and
    // acceptance is read from result().
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.SelectedIndex(), 2);
}

void TstShellDialogs::newItemFromFileNewReportsMissingDesigners()
{
    TScriptedAnswers answers;
    answers.Expect(QStringLiteral("NewItem"), TModalAnswer{true, 0, {{QStringLiteral("Index"), 0}}});
    answers.Expect(QStringLiteral("MsgBox"), TModalAnswer{true, 0, {}});
    // Queued on the event loop, so the action fires while QTRY_COMPARE below processes events, and
    // the test keeps control to poll for both dialogs.
    QTimer::singleShot(0, Main->Action(QStringLiteral("FileNewMethod")), &QAction::trigger);
    QTRY_COMPARE(answers.Asked.size(), 2);
    QCOMPARE(answers.Asked[0].Values.value(QStringLiteral("Index")).toInt(), 0);
    QVERIFY(answers.Asked[1].Text.contains(QStringLiteral("XML文档设计器")));
    QCOMPARE(answers.Unexpected.size(), 0);
}

void TstShellDialogs::pickItemAcceptsOnlyListedEntries()
{
    TFmSelItem dialog;
    dialog.ComboBox1->addItems({QStringLiteral("甲表"), QStringLiteral("乙表")});
    TScriptedAnswers answers;
    // 丙表 is not in the list, so the sequence is dialog, warning, dialog again. The second answer,
    // 乙表, matches entry 1 and ends the loop with Accepted.
    answers.Expect(QStringLiteral("SelItem"), TModalAnswer{true, 0, {{QStringLiteral("Text"), QStringLiteral("丙表")}}});
    answers.Expect(QStringLiteral("MsgBox"), TModalAnswer{true, 0, {}});
    answers.Expect(QStringLiteral("SelItem"), TModalAnswer{true, 0, {{QStringLiteral("Text"), QStringLiteral("乙表")}}});
    QCOMPARE(dialog.ShowModal(), int(QDialog::Accepted));
    QCOMPARE(answers.Asked[1].Text, QStringLiteral("名称 [丙表] 无效,请在列表中选取一个."));
    QCOMPARE(answers.Asked[1].Title, QStringLiteral("警告"));
    QCOMPARE(dialog.ComboBox1->currentIndex(), 1);

    TFmSelItem empty;
    TScriptedAnswers second;
    second.Expect(QStringLiteral("SelItem"), TModalAnswer{true, 0, {}});
    second.Expect(QStringLiteral("MsgBox"), TModalAnswer{true, 0, {}});
    // With no entries no answer can be valid, so after one warning the dialog ends as Rejected
    // instead of asking again.
    QCOMPARE(empty.ShowModal(), int(QDialog::Rejected));
    QCOMPARE(second.Asked[1].Text, QStringLiteral("名称 [] 无效,请在列表中选取一个."));

    TFmSelItem icons;
    icons.ComboBox1->addItems({QStringLiteral("甲"), QStringLiteral("乙")});
    // Giving image indexes, here one per entry, turns the box into a fixed list with icons; an
    // empty list makes it editable again.
    icons.SetImageIndexes({1, 2});
    QVERIFY(!icons.ComboBox1->isEditable());
    QVERIFY(!icons.ComboBox1->itemIcon(1).isNull());
    icons.SetImageIndexes({});
    QVERIFY(icons.ComboBox1->isEditable());
}

void TstShellDialogs::sqlMonitorNumbersStatementsWhileOpen()
{
    // Logged before the monitor exists, so it must neither appear in the window nor use up a
    // number.
    LogSql(QStringLiteral("select 0 from QM__DUAL"));
    QAction* command = Main->Action(QStringLiteral("ToolSQLMonitor"));
    command->trigger();
    QVERIFY(FmSQLMonitor);
    QCOMPARE(FmSQLMonitor->RichEdit1->toPlainText(), QString());
    LogSql(QStringLiteral("select A1 from QM__DUAL"));
    LogSql(QStringLiteral("update T\nset A=1"));
    const QStringList lines = FmSQLMonitor->RichEdit1->toPlainText().split(QLatin1Char('\n'));
    // Two statements give three lines, because the line break inside the update is kept and its
    // second line carries no number.
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines[0].startsWith(QStringLiteral("1(")));
    QVERIFY(lines[0].endsWith(QStringLiteral("):\tselect A1 from QM__DUAL")));
    QVERIFY(lines[1].startsWith(QStringLiteral("2(")));
    QVERIFY(lines[1].endsWith(QStringLiteral("):\tupdate T")));
    QCOMPARE(lines[2], QStringLiteral("set A=1"));

    TFmSQLMonitor* first = FmSQLMonitor;
    // Triggering the command again must reuse the open monitor and keep its count at 2.
    command->trigger();
    QCOMPARE(FmSQLMonitor, first);
    QCOMPARE(FmSQLMonitor->Count, 2);

    first->SubWindow()->close();
    // Closing leaves the deletion pending as a posted event. Delivering it here lets the global be
    // checked for null without returning to the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(FmSQLMonitor, nullptr);
    LogSql(QStringLiteral("select 1"));
    command->trigger();
    LogSql(QStringLiteral("select 2"));
    // "select 1" was logged with no monitor open, so "select 2" is number 1 in the new window.
    QVERIFY(FmSQLMonitor->RichEdit1->toPlainText().startsWith(QStringLiteral("1(")));
    QCOMPARE(FmSQLMonitor->Count, 1);
}

void TstShellDialogs::sqlMonitorListsWhatOpenQuerySent()
{
    Main->Action(QStringLiteral("ToolSQLMonitor"))->trigger();
    QVERIFY(FmSQLMonitor);
    const QString sql = QStringLiteral("select A1 from QM__DUAL where A1 = 1");
    // The unique_ptr takes ownership of the returned data set and deletes it when the test ends.
    std::unique_ptr<TDataSet> result(OpenQuery(QStringLiteral("DIRuride"), sql, nullptr, nullptr, false, false, false, false, nullptr));
    QVERIFY(result);
    QVERIFY(result->Active());
    const QString log = FmSQLMonitor->RichEdit1->toPlainText();
    // The prefix pins the query to the start of an entry, while contains allows other statements
    // in the log. On failure the whole log is printed.
    QVERIFY2(log.contains(QStringLiteral("):\t") + sql), qPrintable(log));
}

void TstShellDialogs::screenshots()
{
    const QString dir = qEnvironmentVariable("QM_SCREENSHOT_DIR");
    // Runs on request: without the variable the test is reported as skipped. It checks that each
    // image could be saved, not what it looks like.
    if (dir.isEmpty())
        QSKIP("QM_SCREENSHOT_DIR is not set");
    QDir().mkpath(dir);
    Main->resize(1024, 700);
    Main->show();
    QVERIFY(QTest::qWaitForWindowExposed(Main.get()));
    Main->Action(QStringLiteral("ToolSQLMonitor"))->trigger();
    LogSql(QStringLiteral("select * from 部门 where 名称 = '销售'"));
    Main->SetStatusText(QStringLiteral("任务已经完成,耗时 0:0:2.005."), true);
    // Gives the event loop time to paint the new log line and status text before the window is
    // grabbed.
    QTest::qWait(50);
    QVERIFY(Main->grab().save(dir + QStringLiteral("/main.png")));
    TFmLogin login;
    login.setWindowTitle(QStringLiteral("登录 - [DIRuride]"));
    login.show();
    QVERIFY(QTest::qWaitForWindowExposed(&login));
    QVERIFY(login.grab().save(dir + QStringLiteral("/login.png")));
    TFmNewItem item;
    item.SelectItem(0);
    item.show();
    QVERIFY(QTest::qWaitForWindowExposed(&item));
    QVERIFY(item.grab().save(dir + QStringLiteral("/newitem.png")));
    TFmSelItem pick;
    pick.ComboBox1->addItems({QStringLiteral("示例数据库"), QStringLiteral("财务库")});
    pick.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pick));
    QVERIFY(pick.grab().save(dir + QStringLiteral("/selitem.png")));
}

// The moc include below is needed because the Q_OBJECT class is defined in this source file rather
// than in a header.
QM_SHELL_TEST_MAIN(TstShellDialogs)
#include "tst_shelldialogs.moc"
