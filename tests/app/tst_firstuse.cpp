/*
 * Drives the assembled main window as a user would and checks what its dialogs say. Qt Test runs
 * the private slots in the order they are declared, on one program folder and one main window that
 * are built up front, and cleanup closes the child windows after each test. Dialogs do not wait
 * for a person: a TScriptedAnswers in scope holds the answers, which have to be queued before the
 * click that opens the dialog, and lists in Asked what was asked. Aliases go into a shared
 * registry and outlast the test that adds them unless it deletes them.
 */
#include "support/ShellTestMain.h"
#include "core/schema/engineadmin/AliasSettings.h"
#include "desktop/schema/engineadmin/EngineAdmin.h"
#include "desktop/dataviews/dbexplore/DBExplore.h"
#include "desktop/dataviews/gridframe/GridEditor.h"
#include "desktop/schema/tree/DBTree.h"
#include "core/common/MessageText.h"
#include "core/common/NotAvailable.h"
#include "core/common/db/ConnectDatabase.h"
#include "core/common/db/TableCreation.h"
#include "desktop/common/ui/HelpWindow.h"
#include "desktop/common/ui/MsgBox.h"
#include "desktop/common/ui/ShellOpen.h"
#include "platform/data/AliasRegistry.h"
#include "platform/data/Database.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"
#include "platform/base/IniFile.h"
#include "platform/base/ProgramFolder.h"
#include "desktop/shell/FormRegistry.h"
#include "desktop/shell/MDIChild.h"
#include "support/ScriptedAnswers.h"
#include "support/TestPg.h"
#include "support/TestProgramFolder.h"

#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QScopeGuard>
#include <QSpinBox>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStyle>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTreeWidget>

// A newcomer's first steps in the assembled program: databases added in the engine's
// administrator, a table opened from the tree and edited, honest messages.
class TstFirstUse : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void administratorAddsAliasesThatOpenFromTheTree();
    void aliasNamesAreChecked_data();
    void aliasNamesAreChecked();
    void passwordsAreNeverStored();
    void localAliasesNeverAskForALogin_data();
    void localAliasesNeverAskForALogin();
    void taskDatabaseWaitsForTheMainWindow();
    void readOnlyFolderIsBrowsed();
    void newWindowsCascadeInsideTheArea();
    void longMessagesAreCutInTheMiddle();
    void notAvailableNamesTheCommandChosen();
    void odbcAdministratorStartsOrNamesItsPackage();
    void helpShowsTheProgramsOwnPages();

private:
    // Finds a control of the given class by its object name, at any depth below the window. The
    // result is null when the name or the class does not match, and the tests use it unchecked, so
    // the names given here have to follow those in the forms.
    template <class T>
    T* Control(QWidget* window, const char* name)
    {
        return window->findChild<T*>(QString::fromLatin1(name));
    }
    void EnterAlias(TFmEngineAdmin& admin, const QString& name, const QString& driver);
    TFmDBExplore* OpenFromTree(const QString& alias, const QString& table, bool byKey);
    QString CellText(TFmDBExplore* window, int row, int column);
    std::unique_ptr<TTestProgramFolder> Folder;
    std::unique_ptr<TFmMain> Main;
    // Shared by the tests that create folders for local aliases, so each of them picks subfolder
    // names of its own. The folder and its contents are removed when the test object is destroyed.
    QTemporaryDir Dir;
};

void TstFirstUse::initTestCase()
{
    Folder = std::make_unique<TTestProgramFolder>();
    QVERIFY(Folder->IsValid());
    Main = std::make_unique<TFmMain>();
    Main->resize(1000, 700);
    QVERIFY(ActivateMainWindow(*Main));
}

void TstFirstUse::cleanupTestCase()
{
    // The window goes before the folder, the reverse of the order in initTestCase, so it never
    // outlives the folder it was started with.
    Main.reset();
    Folder.reset();
}

void TstFirstUse::cleanup()
{
    Main->Action(QStringLiteral("WindowCloseAll"))->trigger();
    // Closed windows may only be marked for deletion with deleteLater. No event loop runs between
    // two tests, so the pending deletions are delivered by hand; otherwise windows of one test
    // could still exist in the next.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Starts a new alias in the administrator and fills in the name and the driver, but saves nothing:
// the caller fills in the fields that the driver needs and then calls SaveBtnClick. The driver is
// looked up by the item's data and not by the text shown, so the key has to be spelled as the form
// stores it.
void TstFirstUse::EnterAlias(TFmEngineAdmin& admin, const QString& name, const QString& driver)
{
    admin.NewBtnClick();
    Control<QLineEdit>(&admin, "NameEdit")->setText(name);
    auto* drivers = Control<QComboBox>(&admin, "DriverBox");
    drivers->setCurrentIndex(drivers->findData(driver));
}

// Double-click (or Enter) on the table's node in a database tree.
TFmDBExplore* TstFirstUse::OpenFromTree(const QString& alias, const QString& table, bool byKey)
{
    // The tree lives only for this call, while the window it opens belongs to the main window's
    // MDI area and stays until it is closed there. Every failure on the way returns null, so
    // callers check the result before using it.
    TFmDBTree tree;
    tree.resize(300, 400);
    tree.show();
    if (!QTest::qWaitForWindowExposed(&tree))
        return nullptr;
    tree.SetupTree(false, false, {}, {});
    QTreeWidgetItem* db = tree.FindTableNode(alias, QString(), false);
    if (!db)
        return nullptr;
    // Children are read after the expansion, so tables that the tree adds only when a node opens
    // are found too.
    db->setExpanded(true);
    QTreeWidgetItem* node = nullptr;
    // The label needs only to contain the table's name, and the last match wins, so the name
    // passed in should not be part of another table's label.
    for (int i = 0; i < db->childCount(); ++i) {
        if (db->child(i)->text(0).contains(table))
            node = db->child(i);
    }
    if (!node)
        return nullptr;
    tree.TreeView->setCurrentItem(node);
    tree.TreeView->scrollToItem(node);
    // Lets the scrolling and the layout take effect before the node's rectangle is read for the
    // click.
    QCoreApplication::processEvents();
    const int before = int(Main->MDIClient()->subWindowList().size());
    if (byKey) {
        tree.TreeView->setFocus();
        QTest::keyClick(tree.TreeView, Qt::Key_Return);
    } else {
        // visualItemRect answers in viewport coordinates, which is why the clicks go to the
        // viewport and not to the tree widget itself.
        const QPoint at = tree.TreeView->visualItemRect(node).center();
        QTest::mouseClick(tree.TreeView->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(tree.TreeView->viewport(), Qt::LeftButton, {}, at);
    }
    // Creation order puts the newest window last. Exactly one more window has to exist: with 2
    // before, only 3 passes, so both a reused window and a second extra one count as failure.
    const QList<QMdiSubWindow*> windows = Main->MDIClient()->subWindowList(QMdiArea::CreationOrder);
    if (windows.size() != before + 1)
        return nullptr;
    return qobject_cast<TFmDBExplore*>(windows.last()->widget());
}

QString TstFirstUse::CellText(TFmDBExplore* window, int row, int column)
{
    QAbstractItemModel* model = window->FmGridEditor1->DBGrid2()->model();
    return model->data(model->index(row, column)).toString();
}

// A local folder and a PostgreSQL database added through the administrator, each
// table opened from the tree (by double-click and by Enter), a cell edited and
// posted. The PostgreSQL alias keeps its user but no password.
void TstFirstUse::administratorAddsAliasesThatOpenFromTheTree()
{
    QM_REQUIRE_PG(pg);
    const QString folder = Dir.filePath(QStringLiteral("本地数据"));
    QVERIFY(QDir().mkpath(folder));
    {
        QSqlDatabase setup = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("firstuse-setup"));
        setup.setHostName(pg.Host);
        setup.setPort(pg.Port);
        setup.setDatabaseName(pg.Database);
        QVERIFY(setup.open(pg.User, pg.Password));
        QSqlQuery q(setup);
        QVERIFY(q.exec(QStringLiteral("drop table if exists firstuse_people")));
        QVERIFY(q.exec(QStringLiteral("create table firstuse_people (id integer primary key, name varchar(20))")));
        QVERIFY(q.exec(QStringLiteral("insert into firstuse_people values (1, '甲'), (2, '乙')")));
    }
    // Stands after the inner block because setup and q have to be destroyed first: Qt warns that a
    // connection is still in use when it is removed while such objects hold it.
    QSqlDatabase::removeDatabase(QStringLiteral("firstuse-setup"));

    TFmEngineAdmin admin;
    TScriptedAnswers answers;
    answers.Expect(QStringLiteral("Folder"), TModalAnswer{true, 0, {{QStringLiteral("Folder"), folder}}});
    EnterAlias(admin, QStringLiteral("本地库"), QStringLiteral("STANDARD"));
    admin.FolderBtnClick();
    admin.SaveBtnClick();
    EnterAlias(admin, QStringLiteral("服务器库"), QStringLiteral("POSTGRESQL"));
    Control<QLineEdit>(&admin, "HostEdit")->setText(pg.Host);
    Control<QSpinBox>(&admin, "PortEdit")->setValue(pg.Port);
    Control<QLineEdit>(&admin, "DatabaseEdit")->setText(pg.Database);
    Control<QLineEdit>(&admin, "UserEdit")->setText(pg.User);
    admin.SaveBtnClick();
    // The test asks for the password and reports success.
    answers.Expect(QStringLiteral("Login"), TModalAnswer{true, 0, {{QStringLiteral("UserName"), pg.User}, {QStringLiteral("Password"), pg.Password}}});
    answers.Expect(QStringLiteral("MsgBox"), TModalAnswer{true, 0, {}});
    admin.TestBtnClick();
    QCOMPARE(answers.Asked.last().Text, QStringLiteral("测试成功通过."));

    const auto local = TAliasRegistry().Find(QStringLiteral("本地库"));
    QVERIFY(local);
    QCOMPARE(local->Params.Driver, QStringLiteral("STANDARD"));
    // Compared as QDir objects, so two spellings of the same folder, such as one with a trailing
    // slash, are equal.
    QCOMPARE(QDir(local->Params.Value(QStringLiteral("Path"))), QDir(folder));
    const auto server = TAliasRegistry().Find(QStringLiteral("服务器库"));
    QVERIFY(server);
    QCOMPARE(server->Params.Value(QStringLiteral("User Name")), pg.User);
    // Searches the whole file and not just the alias's entry, so a password written under any key
    // fails the test.
    QFile engine(ProgramFile(QStringLiteral("Engine.ini")));
    QVERIFY(engine.open(QIODevice::ReadOnly));
    QVERIFY(!QString::fromUtf8(engine.readAll()).contains(pg.Password));

    TTable create;
    create.SetDatabaseName(QStringLiteral("本地库"));
    create.SetTableName(QStringLiteral("客户"));
    CreateTableFromSpec(&create, QStringLiteral("ID,NAME|3,1|,20|1,0| |ID|0"), true);
    TQuery insert;
    insert.SetDatabaseName(QStringLiteral("本地库"));
    insert.SetSQL(QStringLiteral("insert into 客户 (ID, NAME) values (7, '丙')"));
    insert.ExecSQL();

    TFmDBExplore* first = OpenFromTree(QStringLiteral("本地库"), QStringLiteral("客户"), true);
    QVERIFY2(first, qPrintable(answers.Asked.isEmpty() ? QString() : answers.Asked.last().Text));
    QCOMPARE(first->FmGridEditor1->DBGrid2()->model()->rowCount(), 1);
    QCOMPARE(CellText(first, 0, 1), QStringLiteral("丙"));
    QVERIFY(first->FmGridEditor1->DBGrid2()->model()->setData(first->FmGridEditor1->DBGrid2()->model()->index(0, 1), QStringLiteral("丁")));
    // A separate query reads the table again, so the edit has to have reached the database and not
    // only the grid's model.
    TQuery check;
    check.SetDatabaseName(QStringLiteral("本地库"));
    check.SetSQL(QStringLiteral("select NAME from 客户"));
    check.Open();
    QCOMPARE(check.Fields(0)->AsString(), QStringLiteral("丁"));
    // Enter on the table in the browser's own tree keeps to that browser.
    const auto windowCount = Main->MDIClient()->subWindowList().size();
    first->FmDBTree1->TreeView->setFocus();
    QTest::keyClick(first->FmDBTree1->TreeView, Qt::Key_Return);
    QCOMPARE(Main->MDIClient()->subWindowList().size(), windowCount);

    // The alias keeps no password, so another login is queued for opening the table from the tree.
    answers.Expect(QStringLiteral("Login"), TModalAnswer{true, 0, {{QStringLiteral("UserName"), pg.User}, {QStringLiteral("Password"), pg.Password}}});
    TFmDBExplore* second = OpenFromTree(QStringLiteral("服务器库"), QStringLiteral("firstuse_people"), false);
    QVERIFY(second);
    QCOMPARE(second->FmGridEditor1->DBGrid2()->model()->rowCount(), 2);
    // Row 1, column 1 is the name in the second record, the one inserted as (2, '乙'). The query
    // below asks for id 2 and so also shows that the edit went to the right record.
    QVERIFY(second->FmGridEditor1->DBGrid2()->model()->setData(second->FmGridEditor1->DBGrid2()->model()->index(1, 1), QStringLiteral("戊")));
    TQuery pgCheck;
    pgCheck.SetDatabaseName(QStringLiteral("服务器库"));
    pgCheck.SetSQL(QStringLiteral("select name from firstuse_people where id = 2"));
    pgCheck.Open();
    QCOMPARE(pgCheck.Fields(0)->AsString(), QStringLiteral("戊"));
    // value(0) is used instead of an index because the list is empty when all is well, and the
    // message may be built even then; value gives a default entry where an index would be out of
    // range.
    QVERIFY2(answers.Unexpected.isEmpty(), qPrintable(answers.Unexpected.value(0).Kind + answers.Unexpected.value(0).Text));

    // Pictures are saved only when QM_SCREENSHOTS is set to something. The short wait lets the
    // window paint before it is grabbed.
    if (!qEnvironmentVariableIsEmpty("QM_SCREENSHOTS")) {
        admin.show();
        admin.ShowAlias(QStringLiteral("服务器库"));
        QTest::qWait(50);
        admin.grab().save(QStringLiteral("/tmp/qm-engineadmin.png"));
        Main->grab().save(QStringLiteral("/tmp/qm-firsttable.png"));
    }
}

// Rows for the test of the same name, which runs once for each. An empty message means that the
// name is accepted. The row with DIRURIDE relies on an alias DIRuride being in the registry
// already, and its message quotes the stored spelling and not the one typed.
void TstFirstUse::aliasNamesAreChecked_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty") << "" << QStringLiteral("别名不能为空.");
    QTest::newRow("blanks at the ends") << " 库" << QStringLiteral("别名 [ 库] 的前后不能有空格.");
    QTest::newRow("a path") << "a/b" << QStringLiteral("名称 [a/b] 非法.");
    QTest::newRow("a section header") << "库]" << QStringLiteral("别名 [库]] 不能含有字符 []].");
    QTest::newRow("taken, in other letters") << "DIRURIDE" << QStringLiteral("数据库别名 [DIRuride] 已经存在.");
    QTest::newRow("fine") << "销售库" << QString();
}

void TstFirstUse::aliasNamesAreChecked()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    // Stays empty when nothing is thrown, which is what the accepted name expects, so one
    // comparison serves both the refused and the accepted rows.
    QString thrown;
    try {
        CheckAliasName(name, TAliasRegistry().AliasNames());
    } catch (const Exception& e) {
        thrown = e.Message();
    }
    QCOMPARE(thrown, message);
    // Renaming an alias to its own name in other letters is no clash.
    CheckAliasName(QStringLiteral("DIRURIDE"), {QStringLiteral("DIRuride")}, QStringLiteral("DIRuride"));
}

void TstFirstUse::passwordsAreNeverStored()
{
    TConnectionParams odbc;
    odbc.Driver = QStringLiteral("ODBC");
    // The braces make the semicolon part of the password, so the value runs to the closing brace
    // and not to the first semicolon. The UID before it and the Timeout after it have to survive
    // the removal.
    odbc.Set(QStringLiteral("ConnectionString"), QStringLiteral("DSN=销售;UID=王;PWD={秘;密};Timeout=5"));
    // A second password under a key of its own: both places have to be emptied, the key and the
    // connection string.
    odbc.Set(QStringLiteral("Password"), QStringLiteral("另一个"));
    bool dropped = false;
    const TConnectionParams stored = StorableAliasParams(odbc, &dropped);
    QVERIFY(dropped);
    QVERIFY(!stored.Keys.contains(QStringLiteral("PASSWORD")));
    const QString text = stored.Value(QStringLiteral("ConnectionString"));
    QVERIFY2(!text.contains(QStringLiteral("秘")) && text.contains(QStringLiteral("UID=王")) && text.contains(QStringLiteral("Timeout=5")),
             qPrintable(text));

    // Through the window: the connection string is saved without it, and said so.
    TFmEngineAdmin admin;
    EnterAlias(admin, QStringLiteral("ODBC库"), QStringLiteral("ODBC"));
    Control<QLineEdit>(&admin, "StringEdit")->setText(QStringLiteral("DSN=销售;PWD=秘密"));
    TScriptedAnswers answers;
    // Saving has to succeed and still tell the user that the password was left out, so exactly one
    // message is expected.
    answers.ExpectYes();
    admin.SaveBtnClick();
    QCOMPARE(answers.Asked.size(), 1);
    QVERIFY(answers.Asked[0].Text.contains(QStringLiteral("密码没有保存")));
    QVERIFY(!TAliasRegistry().Find(QStringLiteral("ODBC库"))->Params.Value(QStringLiteral("ConnectionString")).contains(QStringLiteral("秘密")));
    // A yes is queued for the question about deleting. Removing the alias through the window also
    // keeps it from staying in the registry for later tests.
    answers.ExpectYes();
    admin.DeleteBtnClick();
    QVERIFY(!TAliasRegistry().Exists(QStringLiteral("ODBC库")));
}

// The message column is only a part of the expected text, since the test looks for it with
// contains: the SQLite row gives just the file's path. An empty driver means that no alias is
// registered at all, which makes the case of the unknown alias.
void TstFirstUse::localAliasesNeverAskForALogin_data()
{
    QTest::addColumn<QString>("driver");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing folder") << "STANDARD" << "/nonexistent/数据" << QStringLiteral("目录 [/nonexistent/数据] 不存在");
    QTest::newRow("SQLite file in a missing folder") << "SQLITE" << "/nonexistent/a.sqlite" << QStringLiteral("/nonexistent/a.sqlite");
    QTest::newRow("unknown alias") << "" << "" << QStringLiteral("数据库别名 [失踪库] 不存在.");
}

void TstFirstUse::localAliasesNeverAskForALogin()
{
    QFETCH(QString, driver);
    QFETCH(QString, path);
    QFETCH(QString, message);
    TAliasRegistry registry;
    // All rows use the same alias name, and the registry keeps it from one row to the next.
    // Without the deletion the second row would meet the first row's alias, and the row for the
    // unknown alias would find the SQLite one.
    if (registry.Exists(QStringLiteral("失踪库")))
        registry.Delete(QStringLiteral("失踪库"));
    if (!driver.isEmpty()) {
        TConnectionParams p;
        p.Driver = driver;
        p.Set(QStringLiteral("Path"), path);
        registry.Add(QStringLiteral("失踪库"), p);
    }
    TScriptedAnswers answers;
    QString thrown;
    try {
        ConnectDatabase(QStringLiteral("失踪库"));
    } catch (const Exception& e) {
        thrown = e.Message();
    }
    QVERIFY2(thrown.contains(message), qPrintable(thrown));
    // The failure has to come as an exception with its reason and without any dialog: a login
    // could not help with a missing folder, file or alias.
    QVERIFY(answers.Asked.isEmpty());
}

// A task database that cannot be reached is tried once the main window is up.
void TstFirstUse::taskDatabaseWaitsForTheMainWindow()
{
    QFile config(ProgramFile(QStringLiteral("Config.ini")));
    // Appended, so the settings already in the file stay. The text starts with a line break in
    // case the last line has none, and the file is closed before the new window is built so that
    // the section is on disk by then.
    QVERIFY(config.open(QIODevice::Append));
    config.write("\n[TSK]\nStartDBName=失踪库\n");
    config.close();
    TScriptedAnswers answers;
    // The old window is destroyed first. Assigning the new one directly would build it while the
    // old one still existed, and two main windows would be alive at once.
    Main.reset();
    Main = std::make_unique<TFmMain>();
    // Checked between building the window and showing it: a start database tried in the
    // constructor would already have asked something here.
    QVERIFY(answers.Asked.isEmpty());
    Main->resize(1000, 700);
    QVERIFY(ActivateMainWindow(*Main));
    // Takes the section out again, so a main window built later does not try this database.
    TIniFile(ProgramFile(QStringLiteral("Config.ini"))).EraseSection(QStringLiteral("TSK"));
}

// A folder the user cannot write to opens read-only: the system tables it lacks are
// reported once, and its tables are browsed. (Root writes everywhere, so there the
// case cannot be made and is skipped.)
void TstFirstUse::readOnlyFolderIsBrowsed()
{
    const QString writable = Dir.filePath(QStringLiteral("可写"));
    const QString readOnly = Dir.filePath(QStringLiteral("只读"));
    QVERIFY(QDir().mkpath(writable) && QDir().mkpath(readOnly));
    TAliasRegistry().AddStandardAlias(QStringLiteral("可写库"), writable);
    TTable create;
    create.SetDatabaseName(QStringLiteral("可写库"));
    create.SetTableName(QStringLiteral("档案"));
    CreateTableFromSpec(&create, QStringLiteral("ID,NAME|3,1|,20|1,0| |ID|0"), true);
    TQuery insert;
    insert.SetDatabaseName(QStringLiteral("可写库"));
    insert.SetSQL(QStringLiteral("insert into 档案 (ID, NAME) values (1, '旧')"));
    insert.ExecSQL();
    // The table is closed before its database object is deleted below. Only the .db file is
    // copied, so rows still waiting in a log beside it would be missing from the copy.
    create.Close();
    // Closed, the file holds every row itself (no log beside it).
    delete Session().FindDatabase(QStringLiteral("可写库"));
    QVERIFY(!QFile::exists(QDir(writable).filePath(QStringLiteral("档案.db-wal"))));
    QVERIFY(QFile::copy(QDir(writable).filePath(QStringLiteral("档案.db")), QDir(readOnly).filePath(QStringLiteral("档案.db"))));
    // Done after the copy, which needs to write into the folder. Read and execute let the owner
    // list and enter it but create nothing there.
    QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // Gives the write permission back on every way out, including the skip and a failed check,
    // because the temporary folder cannot delete files from a folder that is not writable. It is
    // therefore set up before the check that may skip.
    const auto restore = qScopeGuard([readOnly] {
        QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    });
    if (QFileInfo(readOnly).isWritable())
        QSKIP("this user writes to any folder");
    TAliasRegistry().AddStandardAlias(QStringLiteral("只读库"), readOnly);
    TScriptedAnswers answers;
    answers.ExpectYes();
    QVERIFY(ConnectDatabase(QStringLiteral("只读库")));
    // The second connection has to succeed without another message, so the count below is 1 and
    // not 2. The count is checked once more after the query, as browsing must not repeat the
    // report either.
    QVERIFY(ConnectDatabase(QStringLiteral("只读库")));
    QCOMPARE(answers.Asked.size(), 1);
    QVERIFY2(answers.Asked[0].Text.contains(QStringLiteral("只读")), qPrintable(answers.Asked[0].Text));
    TQuery rows;
    rows.SetDatabaseName(QStringLiteral("只读库"));
    rows.SetSQL(QStringLiteral("select NAME from 档案"));
    rows.Open();
    QCOMPARE(rows.Fields(0)->AsString(), QStringLiteral("旧"));
    QCOMPARE(answers.Asked.size(), 1);
}

void TstFirstUse::newWindowsCascadeInsideTheArea()
{
    QMdiArea* area = Main->MDIClient();
    // The height is taken from the current style, as it differs between styles, and both checks
    // below depend on it.
    const int titleBar = area->style()->pixelMetric(QStyle::PM_TitleBarHeight);
    for (int i = 0; i < 10; ++i) {
        auto* window = new TFmMDIChild;
        window->setWindowTitle(QStringLiteral("窗口 %1").arg(i + 1));
        window->SubWindow()->resize(500, 400);
        window->show();
    }
    QCoreApplication::processEvents();
    const QRect visible = area->viewport()->rect();
    // Equal corners collapse in the set, so its size is the number of distinct positions. The
    // lower limit below follows from the space: windows are 400 high, so with an area 520 high and
    // a title bar of 24 there is room for (520 - 400) / 24 + 1 = 6 positions, and with 640 the
    // formula gives 11, which is capped at the 10 windows made.
    QSet<QPoint> corners;
    for (QMdiSubWindow* sub : area->subWindowList()) {
        // Only the strip of the title bar has to lie inside the visible area, since that is where
        // a window is dragged; its lower part may reach beyond the edge.
        const QRect title(sub->geometry().topLeft(), QSize(sub->width(), titleBar));
        QVERIFY2(visible.contains(title), qPrintable(QStringLiteral("%1 at %2,%3").arg(sub->windowTitle()).arg(title.x()).arg(title.y())));
        corners.insert(sub->geometry().topLeft());
    }
    // Each one's title shows below the one before while there is room.
    QVERIFY(corners.size() >= qMin(10, (visible.height() - 400) / titleBar + 1));
}

void TstFirstUse::longMessagesAreCutInTheMiddle()
{
    // The value carries a marker at each end and over ten million characters between them, so the
    // checks can tell that both ends survive and only the middle is lost.
    const QString value = QStringLiteral("开头") + QString(10 * 1024 * 1024, QLatin1Char('x')) + QStringLiteral("结尾");
    TScriptedAnswers answers;
    answers.ExpectYes();
    QElapsedTimer clock;
    clock.start();
    ShowMsgBox(QStringLiteral("数据库 [%1] 的目录不存在.").arg(value), mbError);
    const QString shown = answers.Asked.value(0).Text;
    QVERIFY(shown.size() < 2100);
    QVERIFY(shown.startsWith(QStringLiteral("数据库 [开头")));
    QVERIFY(shown.endsWith(QStringLiteral("结尾] 的目录不存在.")));
    // U+2026 is the ellipsis, which shows the reader where text was left out.
    QVERIFY(shown.contains(QChar(0x2026)));
    // Many lines keep their first and last ones; a short text stays as it is.
    QStringList lines;
    for (int i = 1; i <= 100; ++i)
        lines << QStringLiteral("第%1行").arg(i);
    const QStringList cut = ShortMessageText(lines.join(QLatin1Char('\n'))).split(QLatin1Char('\n'));
    QCOMPARE(cut.size(), 40);
    QCOMPARE(cut.first(), QStringLiteral("第1行"));
    QCOMPARE(cut.last(), QStringLiteral("第100行"));
    QCOMPARE(ShortMessageText(QStringLiteral("短\n消息")), QStringLiteral("短\n消息"));
}

// An answer of a part not built yet is information naming the command chosen, and
// the status bar claims no completed task.
void TstFirstUse::notAvailableNamesTheCommandChosen()
{
    // Every window of the program is built now: the chart designer is taken away
    // here as a part missing from a build would be.
    const QString designer = QStringLiteral("TFmChartDesigner");
    // The real factory is fetched before it is replaced, and the guard registers it again on every
    // way out, so later tests get the working designer. The replacement has no return statement
    // and relies on RaiseNotAvailable throwing.
    const TFormFactory built = FindFormClass(designer);
    RegisterFormClass(designer, []() -> QWidget* { RaiseNotAvailable(QStringLiteral("图表设计")); });
    const auto restore = qScopeGuard([&] { RegisterFormClass(designer, built); });
    QAction* chart = Main->Action(QStringLiteral("DataChartDesigner"));
    Main->setFocus();
    // Refreshes the state of the actions for the window that now has the focus. Triggering a
    // disabled action does nothing, and then no message would be recorded.
    Main->UpdateActions();
    TScriptedAnswers answers;
    answers.ExpectYes();
    chart->trigger();
    QCOMPARE(answers.Asked.size(), 1);
    QCOMPARE(answers.Asked[0].Text, QStringLiteral("[图表] 暂不可用:它所需要的 [图表设计] 尚未完成."));
    // The message counts as information and not as an error, as nothing has failed from the user's
    // point of view.
    QCOMPARE(answers.Asked[0].Values.value(QStringLiteral("Icon")).toInt(), int(QMessageBox::Information));
    QVERIFY(!Main->StatusPanel0->text().contains(QStringLiteral("完成")));
    if (!qEnvironmentVariableIsEmpty("QM_SCREENSHOTS")) {
        // The scripted answer takes the place of the message box, so the picture needs a real one,
        // built from the recorded title and text. It is shown without exec, which would block the
        // test.
        QMessageBox box(QMessageBox::Information, answers.Asked[0].Title, answers.Asked[0].Text, QMessageBox::Ok, Main.get());
        box.show();
        QTest::qWait(50);
        box.grab().save(QStringLiteral("/tmp/qm-notavailable.png"));
    }
}

void TstFirstUse::odbcAdministratorStartsOrNamesItsPackage()
{
    // PATH is saved and put back by the guard, since it belongs to the whole process and the tests
    // after this one use it too.
    const QByteArray path = qgetenv("PATH");
    const auto restore = qScopeGuard([path] { qputenv("PATH", path); });
    QTemporaryDir bin;
    // The new folder is empty, so no administrator can be found in it and the command has to
    // answer with a message that names the package.
    qputenv("PATH", bin.path().toLocal8Bit());
    TScriptedAnswers answers;
    answers.ExpectYes();
    Main->Action(QStringLiteral("ToolODBC"))->trigger();
    QCOMPARE(answers.Asked.size(), 1);
    QVERIFY2(answers.Asked[0].Text.contains(QStringLiteral("iodbc")), qPrintable(answers.Asked[0].Text));

    const QString marker = bin.filePath(QStringLiteral("started"));
    QFile admin(bin.filePath(QStringLiteral("ODBCManageDataSourcesQ5")));
    QVERIFY(admin.open(QIODevice::WriteOnly));
    // The script runs although PATH holds nothing else: the shell is given by its full path, and
    // echo is built into it. The marker's path is quoted in case it contains blanks.
    admin.write(QStringLiteral("#!/bin/sh\necho > '%1'\n").arg(marker).toUtf8());
    // Closed before it is started, because Linux refuses to execute a file that is still open for
    // writing. The execute permission is added for the same start.
    admin.close();
    admin.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    Main->Action(QStringLiteral("ToolODBC"))->trigger();
    // Still 1, the message from the first attempt: a successful start says nothing.
    QCOMPARE(answers.Asked.size(), 1);
    // The script runs in a process of its own and may finish later, so the check is repeated until
    // the marker appears or the time runs out.
    QTRY_VERIFY(QFile::exists(marker));
}

// Without a browser on the desktop, F1 shows the window's page, or the index of
// commands for a window without one, in the program's help window.
void TstFirstUse::helpShowsTheProgramsOwnPages()
{
    // Returning false tells the program that the desktop could not open the page, which makes it
    // fall back to its own help window. The guard sets an empty function again, so the replacement
    // ends with this test.
    SetDesktopOpener([](const QUrl&) { return false; });
    const auto restore = qScopeGuard([] { SetDesktopOpener({}); });
    QTest::keyClick(Main.get(), Qt::Key_F1);
    QTextBrowser* help = HelpWindowBrowser();
    QVERIFY(help);
    QCOMPARE(help->source().fileName(), QStringLiteral("Main.htm"));
    QVERIFY(help->toPlainText().contains(QStringLiteral("BDE管理器")));
    // A topic without a page of its own leads to the index, and the same browser shows it, so the
    // pointer fetched above is still used.
    ShowHelpTopic(QStringLiteral("NoSuchWindow"));
    QCOMPARE(help->source().fileName(), QStringLiteral("index.htm"));
    QVERIFY(help->toPlainText().contains(QStringLiteral("ODBC管理器")));
    help->close();
}

// The .moc file is included below because the class with Q_OBJECT is defined in this source file
// and not in a header; without it the class's meta-object code would be missing at link time.
QM_SHELL_TEST_MAIN(TstFirstUse)

#include "tst_firstuse.moc"
