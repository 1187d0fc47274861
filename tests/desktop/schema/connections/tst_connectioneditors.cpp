/*
 * Runs the dbExpress and ODBC connection editors on real configuration files in a test program
 * folder, with every modal dialog answered from a script. A test queues answers with Expect, then
 * presses a button or calls an entry function, and afterwards looks at what was asked, what the
 * file holds and what the widgets show. init() makes the folder anew, so edits to the driver and
 * connection files do not carry over. TSecretWatch records SQL monitor lines and log messages
 * while it lives, for checks that no password turns up there. Tests against PostgreSQL start with
 * QM_REQUIRE_PG, which supplies pg.
 */
#include "desktop/schema/connections/AdoEditor.h"
#include "desktop/schema/connections/ConfigValueDelegate.h"
#include "desktop/common/ui/ConnectionStringEdit.h"
#include "core/schema/connections/ConnectionTest.h"
#include "desktop/schema/connections/DBEEditor.h"
#include "core/schema/connections/DbExpressFiles.h"
#include "desktop/schema/connections/NewSQLConnection.h"
#include "desktop/schema/connections/OdbcStringEditor.h"
#include "desktop/schema/connections/SecretEdit.h"
#include "core/common/db/SqlMonitor.h"
#include "core/common/Scrambler.h"
#include "platform/data/OdbcConnectionString.h"
#include "platform/data/Routes.h"
#include "platform/base/Exception.h"
#include "platform/base/IniFile.h"
#include "support/ScriptedAnswers.h"
#include "support/TestPg.h"
#include "support/TestProgramFolder.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

namespace {

// Accepts a dialog after putting the given values into its fields; fields not named keep what the
// dialog proposed. A plain TModalAnswer{} is the opposite and cancels.
TModalAnswer Ok(const QVariantMap& values = {})
{
    TModalAnswer a;
    a.Accepted = true;
    a.Values = values;
    return a;
}

// Everything that could carry a secret away from the editors: the SQL monitor and
// the program's log messages.
class TSecretWatch : public TSqlMonitor {
public:
    TSecretWatch()
    {
        // The list is static and still holds what an earlier watch recorded.
        Lines().clear();
        SetSqlMonitor(this);
        // qInstallMessageHandler takes a plain function pointer, so the lambda cannot capture
        // this; that is why the lines are kept in a static list. While the watch lives, messages
        // are recorded and not printed.
        Previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
            Lines() << text;
        });
    }
    ~TSecretWatch() override
    {
        SetSqlMonitor(nullptr);
        // Puts the former handler back, so that later messages are printed again.
        qInstallMessageHandler(Previous);
    }
    void AppendSql(const QString& sql) override { Lines() << sql; }
    static QStringList& Lines()
    {
        // One list for the whole process, written by the message handler and by AppendSql. A
        // second watch made while one is alive would empty the list of the first.
        static QStringList lines;
        return lines;
    }
    bool Saw(const QString& secret) const { return Lines().join(u'\n').contains(secret); }

private:
    QtMessageHandler Previous = nullptr;
};

QString MessagesOf(const TScriptedAnswers& answers)
{
    // Several message boxes are joined with a line break, so an exact comparison with one text
    // also shows that there was no second box.
    QStringList texts;
    for (const TModalQuestion& q : answers.Asked)
        if (q.Kind == QLatin1String("MsgBox"))
            texts << q.Text;
    return texts.join(u'\n');
}

QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened gives an empty array, not an error.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Types text key by key as a keyboard would (also characters no key code names).
void TypeText(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        // Key code 0 with the character as the event's text: a line edit inserts by the text, so 销
        // arrives just as a Latin letter does. sendEvent returns when the widget is done with the
        // key, so the keys cannot overtake one another.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(widget, &release);
    }
}

// What a connection string says to the driver manager: its attributes in order, keys
// without regard to case, values without braces. A bare name is a data source.
QList<QPair<QString, QString>> Meaning(const QString& text)
{
    // For comparing two strings by content: uid={a} and UID=a give the same pair, but the order of
    // the attributes counts. "qm" has no attribute and becomes the single pair DSN, qm. An empty
    // or blank string gives an empty list.
    QList<QPair<QString, QString>> attributes;
    const TOdbcConnectionString parsed(text);
    for (const TOdbcConnectionString::TAttribute& a : parsed.Attributes())
        attributes.append({a.Key.toUpper(), a.Value});
    if (attributes.isEmpty() && !text.trimmed().isEmpty())
        attributes.append({QStringLiteral("DSN"), text.trimmed()});
    return attributes;
}

}  // namespace

// The dbExpress and ADO (ODBC) connection editors on the real files, the test
// PostgreSQL server and the fixture's ODBC data sources.
class TstConnectionEditors : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void dbxConnectionCreatedTestedAndPicked();
    void dbxFailedTestReportsWithoutSecretsAndKeepsFiles();
    void dbxStoredLoginTestsWithoutDialog_data();
    void dbxStoredLoginTestsWithoutDialog();
    void dbxPasswordShownMaskedAndKeptUntilRetyped();
    void secretBoxReplacesMaskOnFirstKey_data();
    void secretBoxReplacesMaskOnFirstKey();
    void dbxValueEditsReachTheFileAtOnce();
    void dbxDriverFilterAndDeleteSelection();
    void dbxPickerNeedsDriverFile();
    void newConnectionDialogChecksItsEntries_data();
    void newConnectionDialogChecksItsEntries();
    void adoEditorReadsAndReturnsBothForms_data();
    void adoEditorReadsAndReturnsBothForms();
    void adoEditorKeepsMaskedPasswordThroughEdits();
    void adoEditorRefusesEmptyChoice();
    void odbcEditorBuildsWorkingStringForTheDsn();
    void odbcEditorReportsFailedLoginWithoutSecret();
    void odbcEditorKeepsWhatTheUserWrote_data();
    void odbcEditorKeepsWhatTheUserWrote();
    void odbcEditorNotesServerBesideDataSource();
    void odbcEditorShowsUnparsableStringAsItIs();
    void connectionStringBoxMasksWhileTyping();
    void screenshots();

private:
    void WriteConnections(const QByteArray& text);
    std::unique_ptr<TTestProgramFolder> Folder;
};

void TstConnectionEditors::init()
{
    // Qt Test calls this before each test function and again before each of its data rows, so rows
    // do not see each other's files either.
    Folder = std::make_unique<TTestProgramFolder>();
    QVERIFY(Folder->IsValid());
    // The driver tests and the picker build on this file; dbxPickerNeedsDriverFile takes it away
    // on purpose.
    QVERIFY(QFile::exists(DbExpressDriverFile()));
}

void TstConnectionEditors::cleanup()
{
    Folder.reset();
}

void TstConnectionEditors::WriteConnections(const QByteArray& text)
{
    // Replaces the whole content. The file is closed on return, so the text is on disk before an
    // editor opens it.
    QFile f(DbExpressConnectionFile());
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

void TstConnectionEditors::dbxConnectionCreatedTestedAndPicked()
{
    QM_REQUIRE_PG(pg);
    TSecretWatch watch;
    TScriptedAnswers answers;
    {
        // The inner block ends the editor's life before the picker opens on the same file.
        TFmDBEEditor editor;
        QCOMPARE(editor.ConnectionListBox->count(), 0);
        QCOMPARE(editor.ConfigEditor->rowCount(), 0);
        // "[全部]" is proposed; the dialog starts on the first driver, the user picks PostgreSQL.
        answers.Expect(QStringLiteral("NewSQLConnection"),
                       Ok({{"DriverName", "PostgreSQL"}, {"ConnectionName", "测试库"}}));
        editor.NewBtnClick();
        // Asked keeps the fields as they were before the scripted answer went in: SQLite was
        // proposed, PostgreSQL is the answer.
        QCOMPARE(answers.Asked.first().Values.value("DriverName").toString(), QStringLiteral("SQLite"));
        // Accepting moves the filter to the driver of the new connection, selects the new name and
        // puts it into the caption.
        QCOMPARE(editor.DriverCombo->currentText(), QStringLiteral("PostgreSQL"));
        QCOMPARE(editor.GetSelectedConnectionName(), QStringLiteral("测试库"));
        QCOMPARE(editor.windowTitle(), QStringLiteral("dbExpress连接编辑器 - [测试库]"));

        TIniFile file(DbExpressConnectionFile());
        // Read from the file and not from the grid: a new connection is written at once, without a
        // save step.
        const TKeyValues created = SectionValues(file, QStringLiteral("测试库"));
        QCOMPARE(created.first(), (QPair<QString, QString>{"DriverName", "PostgreSQL"}));
        // These three keys describe the driver's library, not a connection, so the new section
        // must not hold them.
        for (const auto& [key, value] : created)
            QVERIFY2(key != "GetDriverFunc" && key != "LibraryName" && key != "VendorLib", qPrintable(key));
        QCOMPARE(editor.ConfigEditor->rowCount(), int(created.size()));

        for (int row = 0; row < editor.ConfigEditor->rowCount(); ++row) {
            const QString key = editor.ConfigEditor->item(row, 0)->text();
            // Any key other than these four leaves the value empty, and its row then stays as the
            // driver's defaults filled it.
            const QString value = key == "HostName" ? pg.Host
                : key == "Port"                     ? QString::number(pg.Port)
                : key == "Database"                 ? pg.Database
                : key == "User_Name"                ? pg.User
                                                    : QString();
            if (!value.isEmpty())  // as the cell editor commits
                TConfigValueDelegate::SetCellValue(editor.ConfigEditor->model(), editor.ConfigEditor->model()->index(row, 1), key, value);
        }
        QCOMPARE(file.ReadString(QStringLiteral("测试库"), QStringLiteral("Port")), QString::number(pg.Port));
        // Taken after the edits, so that the later comparison covers the test button alone.
        const QByteArray before = ReadFile(DbExpressConnectionFile());

        // No password stored: the login dialog asks, prefilled with the stored user.
        answers.Expect(QStringLiteral("Login"), Ok({{"Password", pg.Password}}));
        // Answers are used up in the order they are queued: the login dialog first, then the box
        // with the result.
        answers.Expect(QStringLiteral("MsgBox"), Ok());
        editor.TestBtnClick();
        // Index 0 is the dialog for the new connection, so the login is 1 and the result box 2.
        QCOMPARE(answers.Asked.at(1).Kind, QStringLiteral("Login"));
        QCOMPARE(answers.Asked.at(1).Values.value("UserName").toString(), pg.User);
        QCOMPARE(MessagesOf(answers), QStringLiteral("测试成功通过."));
        QCOMPARE(ReadFile(DbExpressConnectionFile()), before);  // the login is not written
    }
    // The picker starts on the current name and hands back the chosen one.
    answers.Expect(QStringLiteral("DBEEditor"), Ok());
    // Ok() changes no field, so the picker gives back the name it was opened on. Cancelled, it
    // gives an empty string.
    QCOMPARE(SelectDbExpressConnection(QStringLiteral("测试库")), QStringLiteral("测试库"));
    QCOMPARE(answers.Asked.last().Values.value("ConnectionName").toString(), QStringLiteral("测试库"));
    answers.Expect(QStringLiteral("DBEEditor"), TModalAnswer{});
    QCOMPARE(SelectDbExpressConnection(QStringLiteral("测试库")), QString());
    // A question for which no answer was queued would be listed here.
    QVERIFY(answers.Unexpected.isEmpty());
    QVERIFY(!watch.Saw(pg.Password));

    // What the mapping's route then opens.
    TSQLConnection route;
    route.ConnectionName = QStringLiteral("测试库");
    // LoadParams looks up the section by ConnectionName, so the name has to be set first. The
    // login goes to Open, since the section holds no password.
    route.LoadParams();
    route.Open(pg.User, pg.Password);
    QVERIFY(route.Connected());
}

void TstConnectionEditors::dbxFailedTestReportsWithoutSecretsAndKeepsFiles()
{
    QM_REQUIRE_PG(pg);
    const QString wrong = QStringLiteral("wrong-pw-1234");
    // User and password are both stored, so no login dialog comes up, and the one answer queued
    // below is for the message box.
    WriteConnections(QStringLiteral("[pg]\nDriverName=PostgreSQL\nHostName=%1\nPort=%2\nDatabase=%3\nUser_Name=%4\nPassword=%5\n")
                         .arg(pg.Host).arg(pg.Port).arg(pg.Database, pg.User, wrong).toUtf8());
    // Both files are compared byte by byte afterwards: a failed test must not write to either.
    const QByteArray connections = ReadFile(DbExpressConnectionFile());
    const QByteArray drivers = ReadFile(DbExpressDriverFile());
    TSecretWatch watch;
    TScriptedAnswers answers;
    answers.Expect(QStringLiteral("MsgBox"), Ok());
    TFmDBEEditor editor;
    QCOMPARE(editor.GetSelectedConnectionName(), QStringLiteral("pg"));
    editor.TestBtnClick();
    const QString message = MessagesOf(answers);
    // The text between the brackets comes from the driver and varies, so only the fixed beginning
    // and end are compared. The password is looked for in the whole message, as that middle part
    // could quote it.
    QVERIFY2(message.startsWith(QStringLiteral("不能登录到 [pg],返回信息 [")), qPrintable(message));
    QVERIFY(message.endsWith(QStringLiteral("],请确认后再试一次.")));
    QVERIFY(!message.contains(wrong));
    QVERIFY(!watch.Saw(wrong));
    QCOMPARE(ReadFile(DbExpressConnectionFile()), connections);
    QCOMPARE(ReadFile(DbExpressDriverFile()), drivers);
}

void TstConnectionEditors::dbxStoredLoginTestsWithoutDialog_data()
{
    QTest::addColumn<bool>("scrambled");
    QTest::newRow("stored form") << true;
    QTest::newRow("clear, from an older version") << false;
}

void TstConnectionEditors::dbxStoredLoginTestsWithoutDialog()
{
    QFETCH(bool, scrambled);
    QM_REQUIRE_PG(pg);
    // Either form has to give the same clear password at login: the scrambled one, made with the
    // configured key, or the password as it is.
    const QString stored = scrambled ? ScrambleToStored(pg.Password, ScramblerKeySetting()) : pg.Password;
    WriteConnections(QStringLiteral("[pg]\nDriverName=PostgreSQL\nHostName=%1\nPort=%2\nDatabase=%3\nUser_Name=%4\nPassword=%5\n")
                         .arg(pg.Host).arg(pg.Port).arg(pg.Database, pg.User, stored).toUtf8());
    TScriptedAnswers answers;
    answers.Expect(QStringLiteral("MsgBox"), Ok());
    TFmDBEEditor editor;
    editor.TestBtnClick();
    QCOMPARE(MessagesOf(answers), QStringLiteral("测试成功通过."));
    // The result box is the one question. A stored password that could not be used would have
    // brought up the login dialog first.
    QCOMPARE(answers.Asked.size(), 1);

    // The login given replaces the stored one, also an empty password.
    QVERIFY_THROWS_EXCEPTION(Exception, TestDbExpressConnection(QStringLiteral("pg"), pg.User, QString()));
}

void TstConnectionEditors::dbxPasswordShownMaskedAndKeptUntilRetyped()
{
    // The password is written in clear here, the form that must still be read. As the third key it
    // becomes row 2 of the grid.
    WriteConnections("[c]\nDriverName=SQLite\nDatabase=/tmp/x.db\nPassword=top-secret\n");
    TFmDBEEditor editor;
    QTableWidget* grid = editor.ConfigEditor;
    QCOMPARE(grid->rowCount(), 3);
    // Taken once and used to the end of the test: the edits change the value in this cell but add
    // or remove no rows.
    const QModelIndex cell = grid->model()->index(2, 1);
    QCOMPARE(grid->item(2, 0)->text(), QStringLiteral("Password"));
    // Nothing the view, a copy or a tool tip reads from the cell holds the secret.
    for (int role : {int(Qt::DisplayRole), int(Qt::EditRole), int(Qt::ToolTipRole), int(Qt::AccessibleTextRole)})
        QVERIFY(!cell.data(role).toString().contains(QStringLiteral("top-secret")));
    QCOMPARE(cell.data(Qt::DisplayRole).toString(), QStringLiteral("********"));
    // Masking goes by the key: the database path is shown as it is.
    QCOMPARE(grid->model()->index(1, 1).data().toString(), QStringLiteral("/tmp/x.db"));

    QAbstractItemDelegate* delegate = grid->itemDelegateForColumn(1);
    QStyleOptionViewItem option;
    // The delegate's calls are made in the order in which a view makes them when a cell is edited:
    // create, fill, commit.
    std::unique_ptr<QWidget> widget(delegate->createEditor(grid->viewport(), option, cell));
    auto* box = qobject_cast<QLineEdit*>(widget.get());
    QVERIFY(box);
    QCOMPARE(box->echoMode(), QLineEdit::Password);
    delegate->setEditorData(box, cell);
    QCOMPARE(box->text(), QStringLiteral("********"));  // the same width whatever the secret
    delegate->setModelData(box, grid->model(), cell);  // committed untouched
    // The box still held the mask. Committing its text as it stood would have replaced the
    // password by eight asterisks.
    QCOMPARE(ReadIniValue(DbExpressConnectionFile(), "c", "Password"), QStringLiteral("top-secret"));

    box->clear();
    box->insert(QStringLiteral("new-secret"));  // typed
    delegate->setModelData(box, grid->model(), cell);
    // The file, read as plain bytes, holds neither the new password nor the old clear
    // one; the test reads the new one back.
    const QByteArray file = ReadFile(DbExpressConnectionFile());
    QVERIFY2(!file.contains("new-secret") && !file.contains("top-secret"), file.constData());
    // The stored form begins with QMS1:, and DbExpressPassword turns it back into the clear
    // password.
    QVERIFY(file.contains("Password=QMS1:"));
    QCOMPARE(DbExpressPassword(TIniFile(DbExpressConnectionFile()), QStringLiteral("c")), QStringLiteral("new-secret"));
    QCOMPARE(cell.data(Qt::DisplayRole).toString(), QStringLiteral("********"));
    // The view does not show this role, but code can read it from the cell, so it is checked as
    // well.
    QVERIFY(!cell.data(Qt::UserRole).toString().contains(QStringLiteral("new-secret")));
}

void TstConnectionEditors::secretBoxReplacesMaskOnFirstKey_data()
{
    QTest::addColumn<bool>("selectAll");
    QTest::addColumn<QString>("keys");  // "\b" is Backspace
    QTest::addColumn<bool>("changed");
    QTest::addColumn<QString>("secret");
    // An unchanged box tells the caller to keep the stored password. The last column is not
    // compared in this row.
    QTest::newRow("untouched keeps the stored one") << false << "" << false << "";
    QTest::newRow("typed after the mask") << false << "abc" << true << "abc";
    QTest::newRow("typed over the selected mask") << true << "xy" << true << "xy";
    // One Backspace removes the whole mask, not one of its eight asterisks; the password is then
    // empty and counts as changed.
    QTest::newRow("backspace clears") << false << "\b" << true << "";
    // The result is q alone. Had Backspace taken one asterisk, seven of them would stand before
    // it.
    QTest::newRow("backspace then typed") << false << "\bq" << true << "q";
}

// The password box never adds what the user types to the mask.
void TstConnectionEditors::secretBoxReplacesMaskOnFirstKey()
{
    QFETCH(bool, selectAll);
    QFETCH(QString, keys);
    QFETCH(bool, changed);
    QFETCH(QString, secret);
    TSecretEdit box;
    // The box learns that a password is stored, not what it is, and shows the fixed mask in its
    // place.
    box.ShowStored(true);
    QCOMPARE(box.text(), QStringLiteral("********"));
    // Puts the cursor behind the mask, where typed text would be added to it in an ordinary line
    // edit.
    box.setCursorPosition(int(box.text().size()));
    if (selectAll)
        box.selectAll();
    for (const QChar c : keys) {
        // Backspace is sent by key code, everything else as text.
        if (c == u'\b')
            QTest::keyClick(&box, Qt::Key_Backspace);
        else
            QTest::keyClicks(&box, QString(c));
    }
    QCOMPARE(box.Changed(), changed);
    if (changed)
        QCOMPARE(box.text(), secret);
}

void TstConnectionEditors::dbxValueEditsReachTheFileAtOnce()
{
    // A driver file with a value list for one key.
    QFile drivers(DbExpressDriverFile());
    QVERIFY(drivers.open(QIODevice::Append));
    // A section named after a parameter lists its permitted values as keys, and the delegate then
    // offers them in a combo box.
    drivers.write("\n[IsolationLevel]\nReadCommitted=1\nRepeatableRead=1\n");
    // Closed before the editor reads it, or the new section could still be in the write buffer.
    drivers.close();
    WriteConnections("[c]\nDriverName=SQLite\nDatabase=/tmp/x.db\nIsolationLevel=ReadCommitted\n");
    TScriptedAnswers answers;
    {
        TFmDBEEditor editor;
        QTableWidget* grid = editor.ConfigEditor;
        QAbstractItemDelegate* delegate = grid->itemDelegateForColumn(1);
        QStyleOptionViewItem option;
        // IsolationLevel is the third key of the section, hence row 2; column 1 holds the values.
        const QModelIndex level = grid->model()->index(2, 1);
        std::unique_ptr<QWidget> widget(delegate->createEditor(grid->viewport(), option, level));
        auto* combo = qobject_cast<QComboBox*>(widget.get());
        QVERIFY(combo);
        QCOMPARE(combo->count(), 2);
        // Index 1 is RepeatableRead, the second key of the value list.
        combo->setCurrentIndex(1);
        delegate->setModelData(combo, grid->model(), level);
        QCOMPARE(ReadIniValue(DbExpressConnectionFile(), "c", "IsolationLevel"), QStringLiteral("RepeatableRead"));

        // No section lists values for Database, so that cell gets an ordinary text editor.
        std::unique_ptr<QWidget> plain(delegate->createEditor(grid->viewport(), option, grid->model()->index(1, 1)));
        QVERIFY(!qobject_cast<QComboBox*>(plain.get()));
        // Cancelling keeps what was written.
        answers.Expect(QStringLiteral("DBEEditor"), TModalAnswer{});
        QCOMPARE(editor.ShowModal(), int(QDialog::Rejected));
    }
    // Read again after the editor is gone: closing it must not write an older value back.
    QCOMPARE(ReadIniValue(DbExpressConnectionFile(), "c", "IsolationLevel"), QStringLiteral("RepeatableRead"));
}

void TstConnectionEditors::dbxDriverFilterAndDeleteSelection()
{
    // The names are out of order and one driver is in lower case, to show that the list is sorted
    // and that the filter ignores case.
    WriteConnections("[b]\nDriverName=PostgreSQL\n\n[a]\nDriverName=SQLite\n\n[c]\nDriverName=postgresql\n");
    TScriptedAnswers answers;
    TFmDBEEditor editor;
    QCOMPARE(editor.DriverCombo->itemText(0), QStringLiteral("[全部]"));
    QCOMPARE(editor.ConnectionListBox->count(), 3);
    QCOMPARE(editor.GetSelectedConnectionName(), QStringLiteral("a"));

    editor.DriverCombo->setCurrentText(QStringLiteral("PostgreSQL"));
    // b and c remain: c says postgresql and still counts as PostgreSQL.
    QCOMPARE(editor.ConnectionListBox->count(), 2);
    QCOMPARE(editor.GetSelectedConnectionName(), QStringLiteral("b"));

    // Deleting the last item selects the one before it.
    editor.SelectConnection(QStringLiteral("c"));
    // Queued before the click, because the confirmation is asked inside DeleteBtnClick.
    answers.ExpectYes();
    editor.DeleteBtnClick();
    QCOMPARE(answers.Asked.last().Text, QStringLiteral("确认要删除 [c] 吗?"));
    QCOMPARE(editor.GetSelectedConnectionName(), QStringLiteral("b"));
    // A new TIniFile reads the file afresh, so this checks the disk and not just the list.
    QVERIFY(!TIniFile(DbExpressConnectionFile()).SectionExists(QStringLiteral("c")));
    // A refused confirmation deletes nothing.
    answers.ExpectNo();
    editor.DeleteBtnClick();
    // b alone: c is deleted, and the filter still hides a.
    QCOMPARE(editor.ConnectionListBox->count(), 1);
    // Deleting the only item leaves list and values empty, and the caption plain.
    answers.ExpectYes();
    editor.DeleteBtnClick();
    QCOMPARE(editor.ConnectionListBox->count(), 0);
    QCOMPARE(editor.ConfigEditor->rowCount(), 0);
    QCOMPARE(editor.windowTitle(), QStringLiteral("dbExpress连接编辑器"));
    QVERIFY(!editor.DeleteBtn->isEnabled() && !editor.TestBtn->isEnabled());
    // Calling the handlers directly goes past the disabled buttons. With nothing selected they
    // have to return without a question, so the count stays the same.
    const int asked = int(answers.Asked.size());
    editor.DeleteBtnClick();
    editor.TestBtnClick();
    QCOMPARE(answers.Asked.size(), asked);
    // An empty driver name lists the connections of every driver. a was hidden by the filter
    // during the deletions and is still in the file.
    QCOMPARE(DbExpressConnectionNames(TIniFile(DbExpressConnectionFile()), QString()), QStringList{"a"});
}

void TstConnectionEditors::dbxPickerNeedsDriverFile()
{
    QVERIFY(QFile::remove(DbExpressDriverFile()));
    TScriptedAnswers answers;
    answers.Expect(QStringLiteral("MsgBox"), Ok());
    QCOMPARE(SelectDbExpressConnection(QStringLiteral("x")), QString());
    QCOMPARE(MessagesOf(answers), QStringLiteral("dbExpress配置文件未能找到."));
    // The warning is the one question: without the driver file the picker does not open at all.
    QCOMPARE(answers.Asked.size(), 1);
}

void TstConnectionEditors::newConnectionDialogChecksItsEntries_data()
{
    QTest::addColumn<QString>("proposed");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");  // empty: accepted
    QTest::addColumn<QString>("driver");
    // [全部] is the filter's entry for all drivers and no driver itself, so the dialog falls back to
    // the first one, SQLite.
    QTest::newRow("proposal not installed") << "[全部]" << "n1" << "" << "SQLite";
    // The driver comes back in the spelling of the driver list, not in that of the proposal.
    QTest::newRow("proposal in another case") << "postgresql" << "n1" << "" << "PostgreSQL";
    QTest::newRow("empty name") << "ODBC" << "" << "属性 [连接名] 不能为空." << "";
    QTest::newRow("blank name") << "ODBC" << "   " << "属性 [连接名] 不能为空." << "";
    // Written as [a]b], the section name would end at the first bracket and be read back as a.
    QTest::newRow("bracket would cut the section") << "ODBC" << "a]b" << "名称 [a]b] 非法." << "";
}

void TstConnectionEditors::newConnectionDialogChecksItsEntries()
{
    QFETCH(QString, proposed);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, driver);
    TScriptedAnswers answers;
    answers.Expect(QStringLiteral("NewSQLConnection"), Ok({{"ConnectionName", typed}}));
    answers.Expect(QStringLiteral("MsgBox"), Ok());
    // Both are passed by reference. driverName carries the proposal in and the choice out, and it
    // has to stay as it was when the dialog is cancelled.
    QString driverName = proposed, connectionName;
    const bool accepted = ShowNewSQLConnectionDialog(driverName, connectionName);
    QCOMPARE(accepted, message.isEmpty());
    if (accepted) {
        QCOMPARE(driverName, driver);
        QCOMPARE(connectionName, typed);
    } else {
        // The dialog stayed open after the warning; the next question cancelled it.
        QCOMPARE(MessagesOf(answers), message);
        QCOMPARE(answers.Unexpected.size(), 1);
        QCOMPARE(answers.Unexpected.first().Kind, QStringLiteral("NewSQLConnection"));
        QCOMPARE(driverName, proposed);
    }
}

void TstConnectionEditors::adoEditorReadsAndReturnsBothForms_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("useFile");
    QTest::addColumn<QString>("edit1");
    QTest::addColumn<QString>("edit2");
    QTest::addColumn<QString>("result");
    // The blanks around key and path are dropped, and the key comes back in capitals whatever its
    // case was.
    QTest::newRow("file name in mixed case") << " File name = /data/a.dsn " << true << "/data/a.dsn" << "" << "FILE NAME=/data/a.dsn";
    QTest::newRow("ordinary string") << "Provider=MSDASQL;Data Source=x" << false << "" << "Provider=MSDASQL;Data Source=x"
                                     << "Provider=MSDASQL;Data Source=x";
    // The box shows the mask, but the result has the real value, still in its braces: without them
    // the semicolon inside would end the password.
    QTest::newRow("password masked, returned whole") << "DSN=a;UID=u;PWD={p;w}" << false << "" << "DSN=a;UID=u;PWD=********"
                                                     << "DSN=a;UID=u;PWD={p;w}";
}

void TstConnectionEditors::adoEditorReadsAndReturnsBothForms()
{
    QFETCH(QString, input);
    QFETCH(bool, useFile);
    QFETCH(QString, edit1);
    QFETCH(QString, edit2);
    QFETCH(QString, result);
    {
        // Checks the widgets on an editor of their own; the dialog function further down makes
        // another one.
        TFmAdoEditor editor;
        editor.SetConnection(input);
        QCOMPARE(editor.RadioButton1->isChecked(), useFile);
        QCOMPARE(editor.Edit1->text(), edit1);
        QCOMPARE(editor.Edit2->text(), edit2);
        QCOMPARE(editor.Edit1->isEnabled(), useFile);
        QCOMPARE(editor.Button1->isEnabled(), useFile);
        QCOMPARE(editor.Edit2->isEnabled(), !useFile);
        QCOMPARE(editor.Button2->isEnabled(), !useFile);
        // The file box takes the button colour when it is not in use, so the comparison is true
        // exactly when useFile is false.
        QCOMPARE(editor.Edit1->palette().color(QPalette::Base) == editor.palette().color(QPalette::Button), !useFile);
    }
    TScriptedAnswers answers;
    answers.Expect(QStringLiteral("AdoEditor"), Ok());
    QCOMPARE(EditAdoConnectionString(input), result);
    QVERIFY(!answers.Asked.first().Values.value("ConnectionString").toString().contains(QStringLiteral("p;w")));
    // Cancelling gives an empty string and not the input, which is how a caller tells it from an
    // unchanged OK.
    answers.Expect(QStringLiteral("AdoEditor"), TModalAnswer{});
    QCOMPARE(EditAdoConnectionString(input), QString());
}

void TstConnectionEditors::adoEditorKeepsMaskedPasswordThroughEdits()
{
    TScriptedAnswers answers;
    TFmAdoEditor editor;
    editor.SetConnection(QStringLiteral("DSN=a;UID=u;PWD=secret"));
    // The user changes the user name in the masked text.
    editor.Edit2->setText(QStringLiteral("DSN=a;UID=v;PWD=********"));
    // GetConnection puts the stored password where the mask stands and takes all else from the
    // box, so UID=v is kept.
    QCOMPARE(editor.GetConnection(), QStringLiteral("DSN=a;UID=v;PWD=secret"));
    // The ODBC editor behind "..." starts from the real string; cancelled, nothing changes.
    answers.Expect(QStringLiteral("OdbcStringEditor"), TModalAnswer{});
    editor.Button2->click();
    // The dialog got v, so it started from the edited text and not from the string set at the
    // beginning.
    QCOMPARE(answers.Asked.last().Values.value("User").toString(), QStringLiteral("v"));
    QCOMPARE(editor.GetConnection(), QStringLiteral("DSN=a;UID=v;PWD=secret"));
    // Accepted with another data source: the password stays.
    answers.Expect(QStringLiteral("OdbcStringEditor"), Ok({{"Dsn", "b"}}));
    editor.Button2->click();
    // The dialog's answer named the data source alone. The user comes from the string it was
    // opened on, and the box shows the result masked again.
    QCOMPARE(editor.Edit2->text(), QStringLiteral("DSN=b;UID=v;PWD=********"));
    QCOMPARE(editor.GetConnection(), QStringLiteral("DSN=b;UID=v;PWD=secret"));
    // The file prompt: cancelled keeps the file, a choice replaces it.
    editor.RadioButton1->setChecked(true);
    editor.Edit1->setText(QStringLiteral("/x/old.dsn"));
    answers.Expect(QStringLiteral("OpenFile"), TModalAnswer{});
    editor.Button1->click();
    QCOMPARE(editor.Edit1->text(), QStringLiteral("/x/old.dsn"));
    // The prompt opens in the folder of the present file: /x for /x/old.dsn.
    QCOMPARE(answers.Asked.last().Values.value("Folder").toString(), QStringLiteral("/x"));
    answers.Expect(QStringLiteral("OpenFile"), Ok({{"Files", QStringList{"/y/new.dsn"}}}));
    editor.Button1->click();
    // With the file form chosen, the string is built from Edit1; what stands in Edit2 is left out.
    QCOMPARE(editor.GetConnection(), QStringLiteral("FILE NAME=/y/new.dsn"));
    QVERIFY(answers.Unexpected.isEmpty());
}

void TstConnectionEditors::adoEditorRefusesEmptyChoice()
{
    TScriptedAnswers answers;
    // The first answer accepts the dialog with nothing entered, the second closes the warning that
    // follows.
    answers.Expect(QStringLiteral("AdoEditor"), Ok());
    answers.Expect(QStringLiteral("MsgBox"), Ok());
    QCOMPARE(EditAdoConnectionString(QString()), QString());
    QCOMPARE(MessagesOf(answers), QStringLiteral("属性 [连接名] 不能为空."));
    QCOMPARE(answers.Unexpected.size(), 1);  // the dialog asked again and was cancelled
    // A file choice with an empty file is refused too.
    TScriptedAnswers again;
    // UseFile switches to the file form, whose box is empty because the input was DSN=a. The valid
    // string in the other box does not help.
    again.Expect(QStringLiteral("AdoEditor"), Ok({{"UseFile", true}}));
    again.Expect(QStringLiteral("MsgBox"), Ok());
    QCOMPARE(EditAdoConnectionString(QStringLiteral("DSN=a")), QString());
    QCOMPARE(MessagesOf(again), QStringLiteral("属性 [连接名] 不能为空."));
}

void TstConnectionEditors::odbcEditorBuildsWorkingStringForTheDsn()
{
    QM_REQUIRE_PG(pg);
    TSecretWatch watch;
    TScriptedAnswers answers;
    TFmOdbcStringEditor editor;
    // The data source and the driver both have to be known to the ODBC installation, since the
    // steps below choose them from these lists.
    QVERIFY(editor.DsnCombo->findText(pg.OdbcPgDsn) >= 0);
    QVERIFY(editor.DriverCombo->findText(QStringLiteral("PostgreSQL Unicode")) >= 0);
    editor.DsnCombo->setCurrentIndex(editor.DsnCombo->findText(pg.OdbcPgDsn));
    editor.UserEdit->setText(pg.User);
    editor.PasswordEdit->setFocus();
    // Typed as keys so that the input runs through the key handling of the password box.
    QTest::keyClicks(editor.PasswordEdit, pg.Password);
    const QString built = editor.ConnectionString();
    QCOMPARE(built, QStringLiteral("DSN=%1;UID=%2;PWD=%3").arg(pg.OdbcPgDsn, pg.User, pg.Password));
    // The same string as the one returned, attribute for attribute, with the mask in place of the
    // password.
    QCOMPARE(editor.StringEdit->text(), QStringLiteral("DSN=%1;UID=%2;PWD=********").arg(pg.OdbcPgDsn, pg.User));
    QVERIFY(editor.NoteLabel->text().isEmpty());

    answers.Expect(QStringLiteral("MsgBox"), Ok());
    // Uses the button and not the handler, so its connection is tested as well.
    editor.TestBtn->click();
    QCOMPARE(MessagesOf(answers), QStringLiteral("测试成功通过."));

    // The ADO editor takes it over, shows it masked and hands back the real string,
    // which the ADO route opens.
    TFmAdoEditor ado;
    answers.Expect(QStringLiteral("OdbcStringEditor"),
                   Ok({{"Dsn", pg.OdbcPgDsn}, {"User", pg.User}, {"Password", pg.Password}}));
    ado.Button2->click();
    QVERIFY(!ado.Edit2->text().contains(pg.Password));
    QCOMPARE(ado.GetConnection(), built);
    TADOConnection route;
    route.ConnectionString = ado.GetConnection();
    // Opened with an empty user and password: the login inside the connection string has to be
    // enough.
    route.Open(QString(), QString());
    QVERIFY(route.Connected());

    // A driver with server, port and database works as well.
    editor.DriverRadio->setChecked(true);
    editor.DriverCombo->setCurrentText(QStringLiteral("PostgreSQL Unicode"));
    editor.ServerEdit->setText(pg.Host);
    editor.PortEdit->setText(QString::number(pg.Port));
    editor.DatabaseEdit->setText(pg.Database);
    QVERIFY(!editor.DsnCombo->isEnabled());
    // Only the beginning is compared; the driver now stands where the data source stood, and the
    // server follows.
    QVERIFY(editor.ConnectionString().startsWith(QStringLiteral("DRIVER={PostgreSQL Unicode};SERVER=")));
    TestAdoConnection(editor.ConnectionString());
    QVERIFY(!watch.Saw(pg.Password));
}

void TstConnectionEditors::odbcEditorReportsFailedLoginWithoutSecret()
{
    QM_REQUIRE_PG(pg);
    const QString wrong = QStringLiteral("wrong-pw-5678");
    TSecretWatch watch;
    TScriptedAnswers answers;
    TFmOdbcStringEditor editor;
    editor.SetConnectionString(QStringLiteral("DSN=%1;UID=%2;PWD=%3").arg(pg.OdbcPgDsn, pg.User, wrong));
    QCOMPARE(editor.PasswordEdit->text(), QStringLiteral("********"));  // fixed width, not the secret
    // The box shows the mask, yet the real password is returned, because nothing was typed into
    // the box.
    QCOMPARE(editor.ConnectionString(), QStringLiteral("DSN=%1;UID=%2;PWD=%3").arg(pg.OdbcPgDsn, pg.User, wrong));
    answers.Expect(QStringLiteral("MsgBox"), Ok());
    editor.TestBtnClick();
    const QString message = MessagesOf(answers);
    // There is no connection name here as in the dbExpress editor, so the message names the data
    // source.
    QVERIFY2(message.startsWith(QStringLiteral("不能登录到 [%1],返回信息 [").arg(pg.OdbcPgDsn)), qPrintable(message));
    QVERIFY(!message.contains(wrong));
    QVERIFY(!watch.Saw(wrong));
    // Without a data source nothing is tried.
    editor.DsnCombo->setCurrentText(QString());
    answers.Expect(QStringLiteral("MsgBox"), Ok());
    editor.TestBtnClick();
    // The text speaks of the empty field and not of a login, so the check comes before any attempt
    // to connect.
    QCOMPARE(answers.Asked.last().Text, QStringLiteral("属性 [数据源名] 不能为空."));
}

void TstConnectionEditors::odbcEditorKeepsWhatTheUserWrote_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("user");  // typed into the user box; empty: nothing changed
    QTest::addColumn<QString>("expected");
    // Adds a row in which the expected string is the input itself: opening and accepting must not
    // change its meaning.
    const auto same = [](const char* name, const QString& text) { QTest::newRow(name) << text << QString() << text; };
    same("dsn with server and port", "DSN=qm;SERVER=otherhost;PORT=5433;UID=u");
    same("driver string", "DRIVER={PostgreSQL Unicode};SERVER=127.0.0.1;PORT=5432;DATABASE=qm;UID=u;PWD={p;w}");
    // A semicolon inside braces belongs to the value and the first = ends the key, so Timeout is
    // 1;2 and X Custom is a=b.
    same("unknown attributes", "DSN=qm;SSLmode=require;Timeout={1;2};X Custom=a=b");
    // Inside braces }} stands for one }, so the user is a}b. The blanks in { x } are part of the
    // value and must survive.
    same("braces, blanks and doubled braces", "DSN={my;dsn};UID={a}}b};PWD={ x }");
    same("dsn and driver both", "DRIVER={SQLite3};DSN=qm;Database=/tmp/a.db");
    // USER ID and UID both name the user here. Both are kept, in their order, and neither is
    // folded into the other.
    same("other spellings and repeats", "Servername=h;USER ID=a;UID=b;DSN=x");
    same("bare data source", "qm");
    // The new user goes into the USER ID key that was already there; adding a UID beside it would
    // give the string two users.
    QTest::newRow("user changed, the rest kept") << "DSN=qm;SERVER=otherhost;PORT=5433;USER ID=u;Timeout={1;2}" << "v"
                                                 << "DSN=qm;SERVER=otherhost;PORT=5433;USER ID=v;Timeout={1;2}";
    // A bare name has no attributes, so it has to be written out as DSN=qm before a user can
    // follow it.
    QTest::newRow("user added to a bare data source") << "qm" << "v" << "DSN=qm;UID=v";
}

// Opened on a string and closed with OK: the same meaning comes back, every attribute
// kept, also the server beside a data source; a box changed changes only its own.
void TstConnectionEditors::odbcEditorKeepsWhatTheUserWrote()
{
    QFETCH(QString, input);
    QFETCH(QString, user);
    QFETCH(QString, expected);
    TScriptedAnswers answers;
    answers.Expect(QStringLiteral("OdbcStringEditor"), user.isEmpty() ? Ok() : Ok({{"User", user}}));
    const QString result = EditOdbcConnectionString(input);
    // Braces and the case of keys may change on the way through the editor; values and the order
    // of attributes may not.
    QCOMPARE(Meaning(result), Meaning(expected));
    QVERIFY(answers.Unexpected.isEmpty());
    QVERIFY(!answers.Asked.first().Values.value("ConnectionString").toString().contains(QStringLiteral("p;w")));
}

void TstConnectionEditors::odbcEditorNotesServerBesideDataSource()
{
    TFmOdbcStringEditor editor;
    editor.SetConnectionString(QStringLiteral("DSN=qm;SERVER=otherhost;PORT=5433;UID=u"));
    QVERIFY(editor.DsnRadio->isChecked());
    QCOMPARE(editor.ServerEdit->text(), QStringLiteral("otherhost"));
    QCOMPARE(editor.PortEdit->text(), QStringLiteral("5433"));
    // Server and port stay open for editing beside a data source, since the string's own server is
    // the one used.
    QVERIFY(editor.ServerEdit->isEnabled() && editor.PortEdit->isEnabled());
    // The editor is not shown in this test, so isVisible() would be false in any case. isVisibleTo
    // asks whether the label would appear if the editor did.
    QVERIFY(editor.NoteLabel->isVisibleTo(&editor));
    QCOMPARE(editor.NoteLabel->text(),
             QStringLiteral("同时给出了数据源 [qm] 和服务器 [otherhost]:连接时使用链接串中的服务器(和端口),数据源中设定的服务器不起作用."));
    // Without a server, or with a driver instead of a data source, there is nothing to say.
    editor.ServerEdit->clear();
    QVERIFY(!editor.NoteLabel->isVisibleTo(&editor));
    // Clearing the server box takes SERVER out of the string and nothing else; PORT has a box of
    // its own and stays.
    QCOMPARE(editor.ConnectionString(), QStringLiteral("DSN=qm;PORT=5433;UID=u"));
    editor.ServerEdit->setText(QStringLiteral("otherhost"));
    editor.DriverRadio->setChecked(true);
    editor.DriverCombo->setCurrentText(QStringLiteral("PostgreSQL Unicode"));
    QVERIFY(!editor.NoteLabel->isVisibleTo(&editor));
    // DRIVER takes the place of DSN at the front, and the attributes behind it keep their order.
    QCOMPARE(editor.ConnectionString(), QStringLiteral("DRIVER={PostgreSQL Unicode};SERVER=otherhost;PORT=5433;UID=u"));
}

// A brace never closed: the string is shown as it is (its password masked all the
// same), the note says where it breaks, nothing can be edited, and OK gives it back
// unchanged without a warning.
void TstConnectionEditors::odbcEditorShowsUnparsableStringAsItIs()
{
    // The brace is character 14, counted from 1: "DSN=a;" has 6 characters and "DRIVER=" has 7.
    const QString broken = QStringLiteral("DSN=a;DRIVER={PostgreSQL;UID=u;PWD=secret");
    {
        TFmOdbcStringEditor editor;
        editor.SetConnectionString(broken);
        // Masking must not depend on a successful parse, or the password would be readable exactly
        // when the string is broken.
        QCOMPARE(editor.StringEdit->text(), QStringLiteral("DSN=a;DRIVER={PostgreSQL;UID=u;PWD=********"));
        QVERIFY(editor.NoteLabel->isVisibleTo(&editor));
        QVERIFY2(editor.NoteLabel->text().startsWith(QStringLiteral("链接串不能解析:第 14 个字符处的 \"{\" 没有对应的 \"}\".")),
                 qPrintable(editor.NoteLabel->text()));
        // The boxes are off because there are no parsed parts to fill them with or to build a
        // string from.
        QVERIFY(!editor.DsnCombo->isEnabled() && !editor.UserEdit->isEnabled() && !editor.ExtraEdit->isEnabled());
        QVERIFY(!editor.TestBtn->isEnabled());
    }
    TScriptedAnswers answers;
    answers.Expect(QStringLiteral("OdbcStringEditor"), Ok());
    QCOMPARE(EditOdbcConnectionString(broken), broken);
    // Values put into the boxes do not reach the result either: the string cannot be taken apart,
    // so it is returned whole.
    answers.Expect(QStringLiteral("OdbcStringEditor"), Ok({{"Dsn", "b"}, {"User", "v"}}));
    QCOMPARE(EditOdbcConnectionString(broken), broken);
    // No message box was asked, so the joined text is empty.
    QCOMPARE(MessagesOf(answers), QString());
    QVERIFY(!answers.Asked.first().Values.value("ConnectionString").toString().contains(QStringLiteral("secret")));
    QVERIFY(answers.Unexpected.isEmpty());
    // The ADO editor's box hands it back as it came, too.
    TFmAdoEditor ado;
    ado.SetConnection(broken);
    QVERIFY(!ado.Edit2->text().contains(QStringLiteral("secret")));
    QCOMPARE(ado.GetConnection(), broken);
}

// Typed key by key into a connection-string box: the password is masked from its
// first key on, goes on while typed after the mask, ends at ";", and a copy of the
// box holds only the mask.
void TstConnectionEditors::connectionStringBoxMasksWhileTyping()
{
    TConnectionStringEdit box;
    box.show();
    // The box is shown and exposed before it gets the focus, so that it takes keys as it would in
    // use.
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    box.setFocus();
    // The password has an asterisk of its own in the middle, which must not be taken for part of
    // the mask. Each further key has to extend the hidden value while the visible text stays at
    // eight asterisks.
    TypeText(&box, QStringLiteral("DSN=销售;PWD=秘*密"));
    QCOMPARE(box.text(), QStringLiteral("DSN=销售;PWD=********"));
    QCOMPARE(box.ConnectionString(), QStringLiteral("DSN=销售;PWD=秘*密"));
    TypeText(&box, QStringLiteral(";UID=王"));
    QCOMPARE(box.text(), QStringLiteral("DSN=销售;PWD=********;UID=王"));
    QCOMPARE(box.ConnectionString(), QStringLiteral("DSN=销售;PWD=秘*密;UID=王"));
    box.selectAll();
    box.copy();
    QCOMPARE(QGuiApplication::clipboard()->text(), box.text());

    // Backspace into the mask clears that password; what is typed then is the new one.
    box.setCursorPosition(int(QStringLiteral("DSN=销售;PWD=********").size()));
    // The cursor stands directly behind the last asterisk, before ";UID=王", so this one key
    // empties the password and leaves the user alone.
    QTest::keyClick(&box, Qt::Key_Backspace);
    QCOMPARE(box.ConnectionString(), QStringLiteral("DSN=销售;PWD=;UID=王"));
    // The cursor is now in the empty value, so the keys go there and not to the end of the string.
    TypeText(&box, QStringLiteral("new"));
    QCOMPARE(box.text(), QStringLiteral("DSN=销售;PWD=********;UID=王"));
    QCOMPARE(box.ConnectionString(), QStringLiteral("DSN=销售;PWD=new;UID=王"));
    // Pasting the masked text back over everything keeps the password.
    box.selectAll();
    box.paste();
    // The clipboard still holds the copy made before the password changed. The mask in it stands
    // for the password the box holds now, not for the one at the time of copying.
    QCOMPARE(box.ConnectionString(), QStringLiteral("DSN=销售;PWD=new;UID=王"));
    // A string set by the program shows masked at once.
    box.SetConnectionString(QStringLiteral("DRIVER={x;PWD=s;SERVER=h"));
    // The open brace does not swallow what follows: PWD is still found and masked, and its value
    // ends at the next semicolon.
    QCOMPARE(box.text(), QStringLiteral("DRIVER={x;PWD=********;SERVER=h"));
}

void TstConnectionEditors::screenshots()
{
    const QString dir = qEnvironmentVariable("QM_SCREENSHOT_DIR");
    // Saving pictures is all that this test does, so without a folder for them it is skipped and
    // not counted as passed.
    if (dir.isEmpty())
        QSKIP("QM_SCREENSHOT_DIR is not set");
    WriteConnections("[本地库]\nDriverName=SQLite\nDatabase=/data/qm.db\nUser_Name=\nPassword=\n\n"
                     "[业务库]\nDriverName=PostgreSQL\nHostName=db.example\nPort=5432\nDatabase=qm\n"
                     "User_Name=qm\nPassword=secret\n");
    TFmDBEEditor dbx;
    // The connection with values in all its fields is chosen, so that the picture shows a full
    // grid and a masked password.
    dbx.SelectConnection(QStringLiteral("业务库"));
    dbx.show();
    QVERIFY(dbx.grab().save(dir + QStringLiteral("/dbeeditor.png")));
    TFmNewSQLConnection fresh;
    fresh.show();
    QVERIFY(fresh.grab().save(dir + QStringLiteral("/newsqlconnection.png")));
    TFmAdoEditor ado;
    ado.SetConnection(QStringLiteral("DSN=qmtest_pg;UID=qm;PWD=secret"));
    ado.show();
    QVERIFY(ado.grab().save(dir + QStringLiteral("/adoeditor.png")));
    // A driver string, a server beside a data source, and a string that does not parse.
    const QList<QPair<const char*, const char*>> odbcStrings{
        {"odbcstringeditor", "DRIVER={PostgreSQL Unicode};SERVER=127.0.0.1;PORT=5432;DATABASE=qm;UID=qm;PWD=secret"},
        {"odbcstringeditor-dsnserver", "DSN=qm;SERVER=otherhost;PORT=5433;UID=u;PWD=secret;SSLmode=require"},
        {"odbcstringeditor-broken", "DSN=a;DRIVER={PostgreSQL;UID=u;PWD=secret"}};
    // A new editor for each string, so that nothing of the one before is left in its boxes; the
    // first half of the pair becomes the file name.
    for (const auto& [name, text] : odbcStrings) {
        TFmOdbcStringEditor odbc;
        odbc.SetConnectionString(QString::fromUtf8(text));
        odbc.show();
        QVERIFY(odbc.grab().save(dir + u'/' + QString::fromUtf8(name) + QStringLiteral(".png")));
    }
}

// Supplies main() with an application object for the widgets. The .moc is included behind it
// because the test class with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(TstConnectionEditors)
#include "tst_connectioneditors.moc"
