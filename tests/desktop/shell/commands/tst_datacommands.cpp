// The main window's data commands on real databases: save as table from a SQLite
// alias into PostgreSQL with the overwrite question answered both ways, refused
// names and sources, save as snapshot, and closing connections only where no
// window still uses them.
#include "desktop/shell/commands/DataCommands.h"
#include "desktop/shell/commands/MainCommands.h"
#include "desktop/shell/dialogset/DialogSet.h"
#include "desktop/shell/Main.h"
#include "desktop/shell/MDIChild.h"
#include "desktop/shell/SQLMonitor.h"
#include "core/common/db/ConnectDatabase.h"
#include "core/common/db/DataSnapshotFile.h"
#include "core/common/db/DocumentStore.h"
#include "core/common/db/TableCreation.h"
#include "platform/data/AliasRegistry.h"
#include "platform/data/Database.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"
#include "platform/base/ModalSeam.h"
#include "support/RepositoryDialogStub.h"
#include "support/TestPg.h"
#include "support/TestProgramFolder.h"
#include "support/ShellTestMain.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

// Logins are answered; message boxes from a queue of answers, their texts kept.
class TAnswers : public TModalSeam {
public:
    QString User, Password;
    // One answer for each message box, taken from the front: true confirms, false declines.
    QList<bool> Boxes;
    QStringList Texts;
    std::optional<TModalAnswer> Answer(const TModalQuestion& q) override
    {
        // Logins are answered before anything is recorded, so Texts holds message boxes only and
        // its size counts them.
        if (q.Kind == u"Login")
            return TModalAnswer{true, 0, {{QStringLiteral("UserName"), User}, {QStringLiteral("Password"), Password}}};
        Texts << q.Text;
        // With no answer queued a box is declined, so a test has to queue true to let something be
        // overwritten.
        const bool yes = Boxes.isEmpty() ? false : Boxes.takeFirst();
        return TModalAnswer{yes, yes ? 1 : 2, {}};
    }
};
// Points to the object held by Seam, so that the tests can queue answers and read the texts.
TAnswers* Answers = nullptr;

// The repository dialog reduced to databases: answers database and name in turn.
QList<QPair<QString, QString>> Choices;
// Counts the dialogs shown, cancelled ones included. init sets it back to 0.
int ChoicesAsked = 0;

// ShowModal takes the next pair from Choices, and the getters then report it. An empty queue acts
// as Cancel, which also ends a command that keeps asking after a refused name.
class TChooser : public TRepositoryDialogStub {
public:
    QPair<QString, QString> Choice;
    QString NameText() const override { return Choice.second; }
    bool ShowModal() override
    {
        ++ChoicesAsked;
        if (Choices.isEmpty())
            return false;
        Choice = Choices.takeFirst();
        return true;
    }
    // A test puts either a table name or a full document path in the second part, depending on the
    // command it runs.
    QString GetChosenPath() const override { return Choice.second; }
    QString GetDatabaseName() const override { return Choice.first; }
    QString GetFolderPath() const override { return Choice.first; }
};

// Returns a new dialog on each call, so the queue and the counter are kept outside the class to
// carry over from one dialog to the next.
std::unique_ptr<TRepositoryDialog> MakeChooser()
{
    return std::make_unique<TChooser>();
}

class TCapturedStore : public TDocumentStore {
public:
    QByteArray Bytes;
    QString Path;
    // Keeps the last stream and its path in memory instead of storing a document, so a test can
    // read them back.
    void StoreDocumentStream(const QByteArray& stream, const QString& path, bool) override
    {
        Bytes = stream;
        Path = path;
    }
};

// A window that keeps a query of its own open and may refuse to close.
class TFmHolder : public TFmMDIChild {
    Q_OBJECT
public:
    bool Refuse = false;
    // Returning false keeps the window open, and with it the query it owns and the database that
    // query uses.
    bool CloseQuery() override { return !Refuse; }
};

} // namespace

class TstDataCommands : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void saveAsTableIntoPostgres();
    void saveAsTableRefusesBadNamesAndItsSource();
    void saveAsSnapshotStoresTheRows();
    void closeAllKeepsConnectionsInUse();
    void closeAllClosesWindowsAndDatabases();

private:
    void MakeSource();
    std::unique_ptr<TTestProgramFolder> Folder;
    std::unique_ptr<TFmMain> Main;
    std::unique_ptr<TAnswers> Seam;
    std::unique_ptr<TTable> Source;
};

// Commands and dialog factory are installed once for all tests; windows, answers and folder are
// made anew for each test in init.
void TstDataCommands::initTestCase()
{
    InstallMainCommands();
    SetRepositoryDialogFactory(&MakeChooser);
}

void TstDataCommands::init()
{
    Folder = std::make_unique<TTestProgramFolder>();
    Seam = std::make_unique<TAnswers>();
    Answers = Seam.get();
    // The seam is set before the main window is made, so a question asked while the window starts
    // is answered too.
    SetModalSeam(Seam.get());
    Main = std::make_unique<TFmMain>();
    QVERIFY(DialogSet);
    Choices.clear();
    ChoicesAsked = 0;
}

// Releases things in order of use: the table before its database, the databases before the folder
// with their SQLite files, and the seam is unhooked before it is destroyed.
void TstDataCommands::cleanup()
{
    Source.reset();
    Main.reset();
    for (TDatabase* db : Session().Databases())
        delete db;
    SetModalSeam(nullptr);
    Seam.reset();
    Folder.reset();
}

// Leaves the database SRC connected and Source open on a table STAFF with three rows. The third
// field is hidden, which lets the tests tell what each command does with fields that are not
// visible.
void TstDataCommands::MakeSource()
{
    TConnectionParams params;
    params.Driver = QStringLiteral("SQLITE");
    params.Set(QStringLiteral("Path"), Folder->File(QStringLiteral("source.sqlite")));
    TAliasRegistry().Add(QStringLiteral("SRC"), params);
    QVERIFY(ConnectDatabase(QStringLiteral("SRC")));
    Source = std::make_unique<TTable>();
    Source->SetDatabaseName(QStringLiteral("SRC"));
    Source->SetTableName(QStringLiteral("STAFF"));
    CreateTableFromSpec(Source.get(), QStringLiteral("ID,NAME,NOTE|3,1,1|,20,40|1,0,0||||"), false);
    // Creating the table may leave it open already, so it is opened only when it is not.
    if (!Source->Active())
        Source->Open();
    const QStringList names = {QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("王五")};
    for (int i = 0; i < names.size(); ++i) {
        Source->Append();
        Source->Fields(0)->SetValue(i + 1);
        Source->Fields(1)->SetValue(names[i]);
        Source->Fields(2)->SetValue(QStringLiteral("hidden %1").arg(i));
        Source->Post();
    }
    Source->Fields(2)->Visible = false;  // only visible fields are saved
}

void TstDataCommands::saveAsTableIntoPostgres()
{
    QM_REQUIRE_PG(pg);
    MakeSource();
    TAliasRegistry().Add(QStringLiteral("PGT"), pg.AliasParams());
    // Connecting to the server asks for a login, so user and password have to be set before
    // ConnectDatabase.
    Answers->User = pg.User;
    Answers->Password = pg.Password;
    QVERIFY(ConnectDatabase(QStringLiteral("PGT")));
    {
        // The server keeps its tables between runs. A staff_copy left by an earlier run would
        // bring up the overwrite question in the first save, which expects none.
        TQuery drop;
        drop.SetDatabaseName(QStringLiteral("PGT"));
        drop.SetSQL(QStringLiteral("drop table if exists staff_copy"));
        drop.ExecSQL();
    }

    Choices = {{QStringLiteral("PGT"), QStringLiteral("staff_copy")}};
    SaveDataSetAsTable(Source.get());
    // Reads the saved table back as one "id:name" text for each row, followed by the number of
    // fields. The closing "2" in the expected lists shows that the hidden NOTE was not saved.
    const auto rows = [] {
        TQuery q;
        q.SetDatabaseName(QStringLiteral("PGT"));
        q.SetSQL(QStringLiteral("select * from staff_copy order by 1"));
        q.Open();
        QStringList out;
        for (q.First(); !q.Eof(); q.Next())
            out << q.Fields(0)->AsString() + QLatin1Char(':') + q.Fields(1)->AsString();
        out << QString::number(q.FieldCount());
        return out;
    };
    QCOMPARE(rows(), QStringList({"1:张三", "2:李四", "3:王五", "2"}));

    // Onto the existing table: Cancel brings the choice back, OK overwrites.
    Source->First();
    Source->Edit();
    Source->Fields(1)->SetValue(QStringLiteral("赵六"));
    Source->Post();
    // The first choice meets Cancel and the chooser comes back; the second meets OK. With the
    // first save that makes 1 + 2 = 3 choosers and two questions.
    Choices = {{QStringLiteral("PGT"), QStringLiteral("staff_copy")}, {QStringLiteral("PGT"), QStringLiteral("staff_copy")}};
    Answers->Boxes = {false, true};
    SaveDataSetAsTable(Source.get());
    QCOMPARE(ChoicesAsked, 3);
    QCOMPARE(Answers->Texts.size(), 2);
    QCOMPARE(Answers->Texts[0], QStringLiteral("[staff_copy] 已经存在,要覆盖吗?"));
    QCOMPARE(rows(), QStringList({"1:赵六", "2:李四", "3:王五", "2"}));

    // Cancel again and then cancel the chooser: the table stays as it was.
    Choices = {{QStringLiteral("PGT"), QStringLiteral("staff_copy")}};
    // After the declined question the chooser comes back, finds no choice left and so cancels the
    // command.
    Answers->Boxes = {false};
    SaveDataSetAsTable(Source.get());
    QCOMPARE(rows(), QStringList({"1:赵六", "2:李四", "3:王五", "2"}));
}

void TstDataCommands::saveAsTableRefusesBadNamesAndItsSource()
{
    MakeSource();
    // The first name is refused as invalid. The second is the source table itself, recognised
    // although its case differs from STAFF. After each refusal the chooser comes back, and the
    // third name, in Chinese characters, is accepted.
    Choices = {{QStringLiteral("SRC"), QStringLiteral("1; drop table STAFF")},
               {QStringLiteral("SRC"), QStringLiteral("staff")},
               {QStringLiteral("SRC"), QStringLiteral("员工备份")}};
    SaveDataSetAsTable(Source.get());
    // Two messages for three choices: the valid name is saved without a question, since no such
    // table exists yet.
    QCOMPARE(Answers->Texts.size(), 2);
    QVERIFY(Answers->Texts[0].contains(QStringLiteral("无效")));
    QVERIFY(Answers->Texts[1].contains(QStringLiteral("来源表")));
    QCOMPARE(Source->RecordCount(), 3);  // the source's rows are all there
    TTable copy;
    copy.SetDatabaseName(QStringLiteral("SRC"));
    copy.SetTableName(QStringLiteral("员工备份"));
    copy.Open();
    QCOMPARE(copy.RecordCount(), 3);
}

void TstDataCommands::saveAsSnapshotStoresTheRows()
{
    MakeSource();
    Source->Fields(1)->SetDisplayLabel(QStringLiteral("姓名"));
    TCapturedStore store;
    SetDocumentStore(&store);
    // The store is a local object, so it has to be unset on every way out, including the early
    // return of a failed check. The guard is declared after the store and therefore runs before
    // the store is destroyed.
    const auto unset = qScopeGuard([] { SetDocumentStore(nullptr); });
    Choices = {{QStringLiteral("SRC"), QStringLiteral("SRC\\盘\\员工.DBD")}};
    SaveDataSetAsSnapshot(Source.get());
    // The chosen path reaches the store unchanged.
    QCOMPARE(store.Path, QStringLiteral("SRC\\盘\\员工.DBD"));
    const TDataSnapshot snapshot = ReadDataSnapshotFile(store.Bytes);
    // Unlike saving as a table, a snapshot keeps the hidden field and records that it is not
    // visible. The display label goes along as well.
    QCOMPARE(snapshot.Fields.size(), 3);
    QCOMPARE(snapshot.Fields[1].Label, QStringLiteral("姓名"));
    QVERIFY(!snapshot.Fields[2].Visible);
    QVERIFY(!snapshot.Table.isEmpty());
}

void TstDataCommands::closeAllKeepsConnectionsInUse()
{
    MakeSource();
    TConnectionParams params;
    params.Driver = QStringLiteral("SQLITE");
    params.Set(QStringLiteral("Path"), Folder->File(QStringLiteral("other.sqlite")));
    TAliasRegistry().Add(QStringLiteral("OTHER"), params);
    // A second connection that no window uses, to set against SRC, which the refusing window
    // holds.
    QVERIFY(ConnectDatabase(QStringLiteral("OTHER")));
    auto* holder = new TFmHolder();
    holder->Refuse = true;
    // The query belongs to the window and goes with it, so it is not touched after the window has
    // been allowed to close.
    auto* query = new TQuery(holder);
    query->SetDatabaseName(QStringLiteral("SRC"));
    query->SetSQL(QStringLiteral("select * from STAFF"));
    query->Open();
    holder->show();
    // Releases the fixture's own table, so that the query in the window is the only user of SRC.
    Source.reset();

    QAction* command = Main->Action(QStringLiteral("WindowCloseAllBuffer"));
    // Brings the enabled state of the commands up to date with the open windows and connections
    // before it is checked.
    Main->UpdateActions();
    QVERIFY(command->isEnabled());
    command->trigger();
    // The refusing window keeps its database and its rows; the other one is closed.
    QVERIFY(Session().FindDatabase(QStringLiteral("SRC")));
    QVERIFY(!Session().FindDatabase(QStringLiteral("OTHER")));
    QCOMPARE(query->RecordCount(), 3);

    // Now the window lets go, so the same command closes it and SRC too. With nothing left to
    // close the command is disabled.
    holder->Refuse = false;
    command->trigger();
    QVERIFY(Session().Databases().isEmpty());
    Main->UpdateActions();
    QVERIFY(!command->isEnabled());
}

// With nothing refusing, every window and every database connection goes.
void TstDataCommands::closeAllClosesWindowsAndDatabases()
{
    // Opens a real window of the program, whose global pointer shows at the end whether the window
    // was destroyed.
    Main->Action(QStringLiteral("ToolSQLMonitor"))->trigger();
    QVERIFY(FmSQLMonitor);
    MakeSource();
    // The table goes but its connection stays, as the next check shows, so the command still has a
    // database to close.
    Source.reset();
    QVERIFY(!Session().Databases().isEmpty());

    QAction* command = Main->Action(QStringLiteral("WindowCloseAllBuffer"));
    Main->UpdateActions();
    command->trigger();
    // Objects released with deleteLater are destroyed only by the event loop, which does not run
    // inside this test. Delivering those events by hand lets the closed windows go before the
    // pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(Session().Databases().isEmpty());
    QCOMPARE(FmSQLMonitor, nullptr);
    Main->UpdateActions();
    QVERIFY(!command->isEnabled());
}

QM_SHELL_TEST_MAIN(TstDataCommands)
#include "tst_datacommands.moc"
