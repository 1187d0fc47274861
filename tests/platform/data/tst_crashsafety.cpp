/*
 * Kills table operations in a child process and checks what is left on disk. The program has two
 * roles: main starts the QtTest run, or, when given --child, carries out one operation through
 * RunChild and exits. The test first lets an operation finish while its step names are logged,
 * then repeats it once per logged step on a new copy of the fixture, naming the step at which the
 * child must die. After each kill it reopens the folder and compares the table list, the rows and
 * the leftover files with the old and new forms.
 */
#include "platform/data/BatchMove.h"
#include "platform/data/Database.h"
#include "platform/data/Field.h"
#include "platform/data/LocalTableFile.h"
#include "platform/data/Table.h"
#include "platform/base/Exception.h"
#include "core/schema/designer/TableRestructure.h"
#include "core/schema/tablecommands/PasteTable.h"
#include "support/TestProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

// A file operation on a table killed at each of its file steps (a child process
// dies there) leaves every table under its own name in its old or its new form
// with every row, and, once the folder is opened again, nothing else: no work file,
// no half table, nothing extra listed.
class TstCrashSafety : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void killedAtEveryStepLeavesOldOrNew_data();
    void killedAtEveryStepLeavesOldOrNew();

private:
    TTestProgramFolder Folder;
};

namespace {

constexpr int Rows = 3000;

// Builds the table T that each run starts from, with IDs 1 to 3000 and a name that can be worked
// out from the ID, so that a damaged row shows.
void MakeFixture(const QString& folder)
{
    TFieldDefs fields;
    fields.Add(QStringLiteral("ID"), ftInteger, 0, true);
    fields.Add(QStringLiteral("NAME"), ftString, 20);
    TIndexDefs indexes;
    indexes.Add(QString(), QStringLiteral("ID"), ixPrimary);
    LocalTableFile::Create(folder, QStringLiteral("T"), fields, indexes);
    TSqliteFile file = LocalTableFile::Open(folder, QStringLiteral("T"));
    // One transaction for all inserts; without it SQLite would commit each of the 3000 rows
    // separately.
    file.Db().transaction();
    QSqlQuery q(file.Db());
    q.prepare(QStringLiteral("INSERT INTO T (ID, NAME) VALUES (?, ?)"));
    for (int i = 1; i <= Rows; ++i) {
        q.bindValue(0, i);
        q.bindValue(1, QStringLiteral("行%1").arg(i));
        q.exec();
    }
    file.Db().commit();
}

// The rows a table holds, as "count:sum:fields".
QString Summary(const QString& folder, const QString& table)
{
    TTable t;
    t.SetDatabaseName(folder);
    t.SetTableName(table);
    t.Open();
    qint64 sum = 0;
    int count = 0;
    for (t.First(); !t.Eof(); t.Next()) {
        // The name must match the ID. A mismatch returns a text that equals no expected summary,
        // so the caller's comparison fails and prints it.
        if (t.Fields(1)->AsString() != QStringLiteral("行%1").arg(t.Fields(0)->AsInteger()))
            return QStringLiteral("row %1 is damaged").arg(t.Fields(0)->AsInteger());
        // Count and sum together show lost or doubled rows. The untouched fixture gives
        // "3000:4501500:ID,NAME".
        sum += t.Fields(0)->AsInteger();
        ++count;
    }
    return QStringLiteral("%1:%2:%3").arg(count).arg(sum).arg(t.FieldNames().join(u','));
}

// The child's side: args holds the operation and the folder. An exception ends it normally with
// its message on stderr, which the parent can tell from a kill by the exit status.
int RunChild(const QStringList& args)
{
    const QString op = args.value(0), folder = args.value(1);
    try {
        Session().OpenDatabase(folder);
        if (op == u"restructure") {
            TRestructureRequest r;
            r.DatabaseName = folder;
            r.SourceTable = QStringLiteral("T");
            // Source and target are the same table, so the new form replaces the old one under its
            // own name.
            r.TargetTable = QStringLiteral("T");
            r.Parts = QStringList{QStringLiteral("ID,NAME,EXTRA"), QStringLiteral("3,1,1"), QStringLiteral(",20,10"),
                                  QStringLiteral("1,0,0"), QStringLiteral(" "), QStringLiteral("ID"), QStringLiteral("0")};
            // One entry per new field: ID and NAME come from the first and second old fields, and
            // 0 marks EXTRA, which has no old field to take values from.
            r.Origins = {1, 2, 0};
            RestructureTable(r);
        } else if (op == u"rename") {
            LocalTableFile::Rename(folder, QStringLiteral("T"), QStringLiteral("U"));
        } else if (op == u"copy") {
            LocalTableFile::Copy(folder, QStringLiteral("T"), folder, QStringLiteral("C"));
        } else if (op == u"batch copy") {
            TTable source, target;
            source.SetDatabaseName(folder);
            source.SetTableName(QStringLiteral("T"));
            target.SetDatabaseName(folder);
            target.SetTableName(QStringLiteral("B"));
            TBatchMove move;
            move.Source = &source;
            move.Destination = &target;
            move.Mode = batCopy;
            move.Execute();
        } else if (op == u"paste") {
            // The target is the folder T is already in, so the pasted table has to take another
            // name; the test expects T1.
            PasteTable({folder, QStringLiteral("T.db")}, folder, true);
        } else {
            return 2;
        }
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}

} // namespace

void TstCrashSafety::killedAtEveryStepLeavesOldOrNew_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<QStringList>("oldTables");
    // Compared as whole lists, so the order counts: C.db stands before T.db.
    QTest::addColumn<QStringList>("newTables");
    QTest::addColumn<QString>("oldFields");
    QTest::addColumn<QString>("newFields");
    const QStringList t{QStringLiteral("T.db")};
    // The table list is the same before and after, so the field names alone tell the old form from
    // the new.
    QTest::newRow("restructure") << "restructure" << t << t << "ID,NAME" << "ID,NAME,EXTRA";
    QTest::newRow("rename") << "rename" << t << QStringList{QStringLiteral("U.db")} << "ID,NAME" << "ID,NAME";
    QTest::newRow("copy") << "copy" << t << QStringList{QStringLiteral("C.db"), QStringLiteral("T.db")} << "ID,NAME" << "ID,NAME";
    QTest::newRow("batch copy") << "batch copy" << t << QStringList{QStringLiteral("B.db"), QStringLiteral("T.db")} << "ID,NAME" << "ID,NAME";
    QTest::newRow("paste with rows") << "paste" << t << QStringList{QStringLiteral("T.db"), QStringLiteral("T1.db")} << "ID,NAME" << "ID,NAME";
}

void TstCrashSafety::killedAtEveryStepLeavesOldOrNew()
{
    QFETCH(QString, op);
    QFETCH(QStringList, oldTables);
    QFETCH(QStringList, newTables);
    QFETCH(QString, oldFields);
    QFETCH(QString, newFields);
    QTemporaryDir master;
    MakeFixture(master.path());
    // The expected start of a summary, "3000:4501500:", to which the field names are added. The
    // cast comes before the multiplication so that a much larger Rows would not overflow int.
    const QString sum = QStringLiteral("%1:%2:").arg(Rows).arg(qint64(Rows) * (Rows + 1) / 2);

    // Copies the fixture into a folder of its own and starts this same program as the child, with
    // one extra environment variable: QM_FAULT_LOG to record steps, QM_FAULT_STEP to die at one.
    // Returns how the child ended and what it wrote to stderr.
    const auto run = [&](const QString& folder, const QByteArray& variable, const QString& value) {
        QDir().mkpath(folder);
        for (const QString& f : QDir(master.path()).entryList(QDir::Files))
            QFile::copy(QDir(master.path()).filePath(f), QDir(folder).filePath(f));
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(variable), value);
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), op, folder});
        if (!child.waitForFinished(30000))
            child.kill();
        return std::make_pair(child.exitStatus(), QString::fromUtf8(child.readAllStandardError()));
    };

    // The steps the operation passes, from a run that completes.
    QTemporaryDir work;
    const QString log = work.filePath(QStringLiteral("steps.log"));
    const auto done = run(work.filePath(QStringLiteral("whole")), "QM_FAULT_LOG", log);
    QCOMPARE(done.first, QProcess::NormalExit);
    // RunChild catches exceptions and still exits normally, so an empty stderr is needed as well
    // to know that the operation raised none.
    QVERIFY2(done.second.isEmpty(), qPrintable(done.second));
    QFile logFile(log);
    QVERIFY(logFile.open(QIODevice::ReadOnly));
    // The log has one step name per line; skipping empty parts drops the one after the last line
    // break.
    const QStringList steps = QString::fromUtf8(logFile.readAll()).split(u'\n', Qt::SkipEmptyParts);
    // A new name comes with a rename, a table that exists gets its new content in one transaction.
    QVERIFY2(steps.contains(QStringLiteral("work-file-renamed")) || steps.contains(QStringLiteral("content-committed")),
             qPrintable(steps.join(u' ')));
    QCOMPARE(LocalTableFile::List(work.filePath(QStringLiteral("whole"))), newTables);

    for (int i = 0; i < steps.size(); ++i) {
        const QString folder = work.filePath(QStringLiteral("killed%1").arg(i));
        const auto killed = run(folder, "QM_FAULT_STEP", steps[i]);
        // A child that never came to the step would finish normally, so the crash status proves
        // that the kill took place.
        QVERIFY2(killed.first == QProcess::CrashExit, qPrintable(steps[i]));
        // Opening the folder clears what the operation left.
        Session().OpenDatabase(folder);
        const QStringList listed = LocalTableFile::List(folder);
        // A mixture fails too: after a killed rename, T.db and U.db together match neither list.
        QVERIFY2(listed == oldTables || listed == newTables, qPrintable(steps[i] + u": " + listed.join(u',')));
        for (const QString& table : listed) {
            const QString s = Summary(folder, table);
            // Either set of fields is accepted, but the count and sum must be complete in both
            // cases, so a half-filled table fails.
            QVERIFY2(s == sum + oldFields || s == sum + newFields, qPrintable(steps[i] + u' ' + table + u": " + s));
        }
        // File names starting with a dot are hidden on Unix, and entryList leaves them out unless
        // Hidden is given.
        const QStringList hidden = QDir(folder).entryList({QStringLiteral(".qm-*")}, QDir::Files | QDir::Hidden);
        QVERIFY2(hidden.isEmpty(), qPrintable(steps[i] + u": " + hidden.join(u',')));
    }
}

int main(int argc, char** argv)
{
    // Needed before the role is chosen, since the arguments are read through it and the parent
    // later asks it for the program's own path.
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    // The child works in the program folder of the test that started it.
    if (args.value(0) == u"--child")
        return RunChild(args.mid(1));
    // Made after the child branch has returned, so a child never creates a TTestProgramFolder of
    // its own.
    TstCrashSafety test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_crashsafety.moc"
