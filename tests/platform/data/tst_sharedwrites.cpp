#include "platform/data/Database.h"
#include "platform/data/Field.h"
#include "platform/data/LocalTableFile.h"
#include "platform/data/Table.h"
#include "platform/base/Exception.h"
#include "core/schema/designer/TableRestructure.h"
#include "platform/data/AliasRegistry.h"
#include "support/DbTestKit.h"
#include "support/TestPg.h"
#include "support/TestProgramFolder.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

// Processes writing one table: posts while a local table is restructured, two
// processes inserting (also between rows) and editing at once, and two processes
// each reading a counter, adding 1 and posting it, on every engine. Every post a
// process was told succeeded is in the table, no edit lands on another row or over
// another process's edit, and a refused post is told.
class TstSharedWrites : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void postsSurviveRestructures();
    void twoProcessesInsertAndEdit_data();
    void twoProcessesInsertAndEdit();
    void anotherProgramLeavesOurConnectionsWhole();
    void counterLosesNoIncrement_data();
    void counterLosesNoIncrement();
    void rowsFoundWhileAnotherProcessInserts_data();
    void rowsFoundWhileAnotherProcessInserts();

private:
    TTestProgramFolder Folder;
};

namespace {

void MakeTable(const QString& folder, bool primaryKey)
{
    TTable t;
    t.SetDatabaseName(folder);
    t.SetTableName(QStringLiteral("S"));
    t.FieldDefs().Add(QStringLiteral("K"), ftString, 20, primaryKey);
    t.FieldDefs().Add(QStringLiteral("V"), ftInteger);
    if (primaryKey)
        t.IndexDefs().Add(QString(), QStringLiteral("K"), ixPrimary);
    t.CreateTable();
}

void Say(const QString& line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

// Writes rows for `seconds`, or until the folder holds a file "stop": appends,
// inserts before a random row and edits one of its own rows; says each write that
// succeeded ("ins K", "edit K V") and each one refused ("refused ...").
int Writer(const QString& folder, const QString& tag, int seconds, bool edits)
{
    TTable t;
    t.SetDatabaseName(folder);
    t.SetTableName(QStringLiteral("S"));
    t.Open();
    QMap<QString, int> mine;
    QRandomGenerator random(quint32(qHash(tag)));
    const QDeadlineTimer deadline(seconds * 1000);
    const QString stop = QDir(folder).filePath(QStringLiteral("stop"));
    for (int n = 0; !deadline.hasExpired() && !QFileInfo::exists(stop); ++n) {
        const int dice = int(random.bounded(10));
        try {
            if (!edits || dice < 6 || mine.isEmpty()) {
                const QString key = QStringLiteral("%1-%2").arg(tag).arg(n);
                if (edits && dice >= 3 && t.RecordCount() > 0) {
                    t.SetRecNo(1 + int(random.bounded(t.RecordCount())));
                    t.Insert();
                } else {
                    t.Append();
                }
                t.Fields(0)->SetAsString(key);
                t.Fields(1)->SetAsInteger(0);
                t.Post();
                mine.insert(key, 0);
                Say(QStringLiteral("ins ") + key);
            } else {
                const QString key = mine.keys().at(int(random.bounded(mine.size())));
                if (!t.Locate(QStringLiteral("K"), {key}))
                    return Say(QStringLiteral("lost ") + key), 3;
                t.Edit();
                t.Fields(1)->SetAsInteger(mine[key] + 1);
                t.Post();
                mine[key] += 1;
                Say(QStringLiteral("edit %1 %2").arg(key).arg(mine[key]));
            }
        } catch (const Exception& e) {
            t.Cancel();
            Say(QStringLiteral("refused ") + e.Message());
            // The table was rebuilt with other fields: open it again.
            if (e.Message().contains(QStringLiteral("请重新打开"))) {
                t.Close();
                t.Open();
            }
        }
    }
    return 0;
}

// Reads the counter row afresh, adds 1 and posts it, for `seconds`; says "ok" for
// each post that succeeded and "refused <message>" for each that was refused.
int Counter(const QString& database, int seconds)
{
    TTable t;
    t.SetDatabaseName(database);
    t.SetTableName(QStringLiteral("C"));
    t.Open();
    const QDeadlineTimer deadline(seconds * 1000);
    while (!deadline.hasExpired()) {
        try {
            t.Refresh();
            t.First();
            const int n = t.FieldByName(QStringLiteral("N"))->AsInteger();
            t.Edit();
            t.FieldByName(QStringLiteral("N"))->SetAsInteger(n + 1);
            t.Post();
            Say(QStringLiteral("ok"));
        } catch (const Exception& e) {
            t.Cancel();
            Say(QStringLiteral("refused ") + e.Message());
        }
    }
    return 0;
}

// Inserts rows ("a-<n>") before every other row of table S for `seconds`, as fast
// as it can: each shifts every row after it by one place. Says "ready" first.
int FrontInserter(const QString& database, int seconds)
{
    TTable t;
    t.SetDatabaseName(database);
    t.SetTableName(QStringLiteral("S"));
    t.Open();
    Say(QStringLiteral("ready"));
    const QDeadlineTimer deadline(seconds * 1000);
    for (int n = 0; !deadline.hasExpired(); ++n) {
        try {
            t.First();
            t.Insert();
            t.Fields(0)->SetAsString(QStringLiteral("a-%1").arg(999999 - n, 6, 10, QLatin1Char('0')));
            t.Fields(1)->SetAsInteger(0);
            t.Post();
        } catch (const Exception&) {
            t.Cancel();
        }
    }
    return 0;
}

// Appends its own rows ("m-<n>", after every row of the front inserter), then for
// `seconds` either locates one of them and edits it ("locate"), or walks the whole
// table editing each of its own rows on the way ("walk") or only reading them
// ("read"). A row of its own that
// cannot be found, or that a walk meets other than once, ends it with "lost K"
// (exit 3) or "walk met K n times" (exit 4); else it says "done <rounds>".
int Seeker(const QString& database, int seconds, const QString& how)
{
    TTable t;
    t.SetDatabaseName(database);
    t.SetTableName(QStringLiteral("S"));
    t.Open();
    constexpr int Own = 150;
    for (int i = 0; i < Own; ++i) {
        t.Append();
        t.Fields(0)->SetAsString(QStringLiteral("m-%1").arg(i, 3, 10, QLatin1Char('0')));
        t.Fields(1)->SetAsInteger(0);
        t.Post();
    }
    QRandomGenerator random(7);
    const QDeadlineTimer deadline(seconds * 1000);
    int rounds = 0;
    for (; !deadline.hasExpired(); ++rounds) {
        // The count, as a grid would ask it, is out of date a moment later.
        t.RecordCount();
        if (how == u"locate") {
            const QString key = QStringLiteral("m-%1").arg(int(random.bounded(Own)), 3, 10, QLatin1Char('0'));
            if (!t.Locate(QStringLiteral("K"), {key}))
                return Say(QStringLiteral("lost ") + key), 3;
            t.Edit();
            t.Fields(1)->SetAsInteger(t.Fields(1)->AsInteger() + 1);
            t.Post();
            continue;
        }
        QMap<QString, int> met;
        for (t.First(); !t.Eof(); t.Next()) {
            const QString key = t.Fields(0)->AsString();
            if (!key.startsWith(u"m-"))
                continue;
            met[key] += 1;
            if (how == u"read")
                continue;
            t.Edit();
            t.Fields(1)->SetAsInteger(t.Fields(1)->AsInteger() + 1);
            t.Post();
        }
        for (int i = 0; i < Own; ++i) {
            const QString key = QStringLiteral("m-%1").arg(i, 3, 10, QLatin1Char('0'));
            if (met.value(key) != 1)
                return Say(QStringLiteral("walk met %1 %2 times").arg(key).arg(met.value(key))), 4;
        }
    }
    Say(QStringLiteral("done %1").arg(rounds));
    return 0;
}

// Connects the database of the alias as the program would, with the test server's
// login where it takes one.
void ConnectAlias(const QString& alias)
{
    if (!TAliasRegistry().Exists(alias)) {
        Session().OpenDatabase(alias);
        return;
    }
    auto* db = new TDatabase(qApp);
    db->SetDatabaseName(alias);
    if (const std::optional<TTestPg> pg = TTestPg::Read(); pg && TAliasRegistry().DriverName(alias) == u"POSTGRESQL") {
        db->SetParamValue(QStringLiteral("user name"), pg->User);
        db->SetParamValue(QStringLiteral("Password"), pg->Password);
    }
    db->Open();
}

// The database a case runs on, connected: the folder (a local table), or an alias
// `name` on a SQLite file in it or on a scratch database of the test server. Gives
// why it cannot, or nothing.
QString OpenEngine(const QString& engine, const QTemporaryDir& dir, const QString& name,
                   std::optional<TPgScratchDatabase>& scratch, QString* database)
{
    *database = dir.path();
    if (engine == u"sqlite") {
        *database = name;
        AddSqliteAlias(name, dir.filePath(name + QStringLiteral(".sqlite")));
    } else if (engine == u"pg") {
        QString why;
        const std::optional<TTestPg> pg = TTestPg::Read(&why);
        if (!pg)
            return why;
        scratch.emplace(*pg);
        *database = QStringLiteral("PG") + name;
        AddPgAlias(*database, *pg, scratch->Name);
    }
    ConnectAlias(*database);
    return QString();
}

QProcess* StartWriter(QObject* owner, const QString& folder, const QString& tag, int seconds, bool edits)
{
    auto* p = new QProcess(owner);
    p->start(QCoreApplication::applicationFilePath(),
             {QStringLiteral("--child"), folder, tag, QString::number(seconds), edits ? QStringLiteral("1") : QStringLiteral("0")});
    return p;
}

QStringList Lines(QProcess* p)
{
    p->waitForFinished(60000);
    return QString::fromUtf8(p->readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

QMap<QString, int> TableRows(const QString& folder, int* duplicates)
{
    TTable t;
    t.SetDatabaseName(folder);
    t.SetTableName(QStringLiteral("S"));
    t.Open();
    QMap<QString, int> rows;
    *duplicates = 0;
    for (t.First(); !t.Eof(); t.Next()) {
        const QString k = t.Fields(0)->AsString();
        *duplicates += rows.contains(k) ? 1 : 0;
        rows.insert(k, t.Fields(1)->AsInteger());
    }
    return rows;
}

} // namespace

void TstSharedWrites::postsSurviveRestructures()
{
    QTemporaryDir dir;
    MakeTable(dir.path(), true);
    QProcess* poster = StartWriter(this, dir.path(), QStringLiteral("p"), 60, false);
    QVERIFY(poster->waitForReadyRead(10000));
    // The table is rebuilt again and again under the poster: with its fields as
    // they are, then with a field more and back.
    TRestructureRequest r;
    r.DatabaseName = dir.path();
    r.SourceTable = QStringLiteral("S");
    r.TargetTable = QStringLiteral("S");
    int rebuilt = 0;
    for (int i = 0; i < 8; ++i) {
        const bool extra = i % 4 == 1;
        r.Parts = QStringList{extra ? QStringLiteral("K,V,X") : QStringLiteral("K,V"), extra ? QStringLiteral("1,3,3") : QStringLiteral("1,3"),
                              extra ? QStringLiteral("20,,") : QStringLiteral("20,"), extra ? QStringLiteral("1,0,0") : QStringLiteral("1,0"),
                              QStringLiteral(" "), QStringLiteral("K"), QStringLiteral("0")};
        r.Origins = extra ? QList<int>{1, 2, 0} : QList<int>{1, 2};
        try {
            RestructureTable(r);
            ++rebuilt;
        } catch (const Exception& e) {
            QVERIFY2(e.Message().contains(QStringLiteral("正被另一用户使用")), qPrintable(e.Message()));
        }
        QTest::qWait(50);
    }
    QVERIFY(poster->state() == QProcess::Running);
    QFile(dir.filePath(QStringLiteral("stop"))).open(QIODevice::WriteOnly);
    const QStringList lines = Lines(poster);
    QVERIFY(rebuilt >= 4);
    QCOMPARE(poster->exitCode(), 0);
    int duplicates = 0;
    const QMap<QString, int> rows = TableRows(dir.path(), &duplicates);
    int acknowledged = 0;
    for (const QString& line : lines)
        if (line.startsWith(QStringLiteral("ins "))) {
            ++acknowledged;
            QVERIFY2(rows.contains(line.mid(4)), qPrintable(line + QStringLiteral(" is lost")));
        }
    QVERIFY(acknowledged > 20);
    QCOMPARE(duplicates, 0);
}

void TstSharedWrites::twoProcessesInsertAndEdit_data()
{
    QTest::addColumn<bool>("primaryKey");
    QTest::newRow("rows known by rowid and values") << false;
    QTest::newRow("rows known by key") << true;
}

void TstSharedWrites::twoProcessesInsertAndEdit()
{
    QFETCH(bool, primaryKey);
    QTemporaryDir dir;
    MakeTable(dir.path(), primaryKey);
    QProcess* a = StartWriter(this, dir.path(), QStringLiteral("a"), 3, true);
    QProcess* b = StartWriter(this, dir.path(), QStringLiteral("b"), 3, true);
    const QStringList lines = Lines(a) + Lines(b);
    QCOMPARE(a->exitCode(), 0);
    QCOMPARE(b->exitCode(), 0);
    int duplicates = 0;
    const QMap<QString, int> rows = TableRows(dir.path(), &duplicates);
    QMap<QString, int> expected;
    int posts = 0, refused = 0;
    for (const QString& line : lines) {
        const QStringList w = line.split(u' ');
        if (w[0] == u"ins")
            expected.insert(w[1], 0);
        else if (w[0] == u"edit")
            expected.insert(w[1], w[2].toInt());
        else
            ++refused;
        ++posts;
    }
    QCOMPARE(duplicates, 0);
    // Every acknowledged insert is there, and every row holds its own last edit.
    QCOMPARE(rows, expected);
    QVERIFY2(posts > 100, qPrintable(QString::number(posts)));
    QVERIFY2(refused * 100 < posts, qPrintable(QStringLiteral("%1 of %2 refused").arg(refused).arg(posts)));
}

// Opening a table this process has open already looks at its file again; another
// program that then opens and closes the table must still find it in use, and
// leave this process's connections and their writes whole.
void TstSharedWrites::anotherProgramLeavesOurConnectionsWhole()
{
    QTemporaryDir dir;
    MakeTable(dir.path(), true);
    TTable mine;
    mine.SetDatabaseName(dir.path());
    mine.SetTableName(QStringLiteral("S"));
    mine.Open();
    for (int i = 0; i < 3; ++i) {
        TTable again;
        again.SetDatabaseName(dir.path());
        again.SetTableName(QStringLiteral("S"));
        again.Open();
        QProcess* other = StartWriter(this, dir.path(), QStringLiteral("o%1").arg(i), 0, false);
        Lines(other);
        QCOMPARE(other->exitCode(), 0);
        mine.Append();
        mine.Fields(0)->SetAsString(QStringLiteral("m%1").arg(i));
        mine.Fields(1)->SetAsInteger(i);
        mine.Post();
    }
    mine.Close();
    int duplicates = 0;
    QCOMPARE(TableRows(dir.path(), &duplicates).keys(), (QList<QString>{"m0", "m1", "m2"}));
}

void TstSharedWrites::counterLosesNoIncrement_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<bool>("primaryKey");
    QTest::newRow("local table with a key") << "local" << true;
    QTest::newRow("local table without a key") << "local" << false;
    QTest::newRow("SQLite file") << "sqlite" << true;
    QTest::newRow("PostgreSQL") << "pg" << true;
}

void TstSharedWrites::counterLosesNoIncrement()
{
    QFETCH(QString, engine);
    QFETCH(bool, primaryKey);
    QTemporaryDir dir;
    std::optional<TPgScratchDatabase> scratch;
    QString database;
    const QString why = OpenEngine(engine, dir, QStringLiteral("COUNTERS"), scratch, &database);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    {
        TTable t;
        t.SetDatabaseName(database);
        t.SetTableName(QStringLiteral("C"));
        t.FieldDefs().Add(QStringLiteral("K"), ftInteger, 0, primaryKey);
        t.FieldDefs().Add(QStringLiteral("N"), ftInteger);
        if (primaryKey)
            t.IndexDefs().Add(QString(), QStringLiteral("K"), ixPrimary);
        t.CreateTable();
        t.Open();
        t.Append();
        t.FieldByName(QStringLiteral("K"))->SetAsInteger(1);
        t.FieldByName(QStringLiteral("N"))->SetAsInteger(0);
        t.Post();
    }
    QList<QProcess*> counters;
    for (int i = 0; i < 2; ++i) {
        auto* p = new QProcess(this);
        p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--counter"), database, QStringLiteral("3")});
        counters << p;
    }
    int acknowledged = 0, refused = 0;
    for (QProcess* p : std::as_const(counters)) {
        const QStringList lines = Lines(p);
        QVERIFY2(p->exitCode() == 0, p->readAllStandardError().constData());
        for (const QString& line : lines) {
            if (line == u"ok") {
                ++acknowledged;
                continue;
            }
            // Refused in words the user reads: another user came first, or held the table.
            QVERIFY2(line.startsWith(QStringLiteral("refused ")) && line.contains(QStringLiteral("另一用户")), qPrintable(line));
            ++refused;
        }
    }
    TTable t;
    t.SetDatabaseName(database);
    t.SetTableName(QStringLiteral("C"));
    t.Open();
    QCOMPARE(t.RecordCount(), 1);
    QCOMPARE(t.FieldByName(QStringLiteral("N"))->AsInteger(), acknowledged);
    QVERIFY2(acknowledged > 50, qPrintable(QStringLiteral("%1 posts, %2 refused").arg(acknowledged).arg(refused)));
    t.Close();
    CloseAllDatabases();
}

void TstSharedWrites::rowsFoundWhileAnotherProcessInserts_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<bool>("primaryKey");
    QTest::addColumn<QString>("how");
    for (const char* how : {"locate", "walk"}) {
        QTest::addRow("%s, local table with a key", how) << "local" << true << how;
        QTest::addRow("%s, local table without a key", how) << "local" << false << how;
        QTest::addRow("%s, SQLite file", how) << "sqlite" << true << how;
        QTest::addRow("%s, PostgreSQL", how) << "pg" << true << how;
    }
    // A server gives a long result in chunks, each its own statement.
    QTest::newRow("read, PostgreSQL") << "pg" << true << "read";
}

// One process inserts rows in front of all others as fast as it can, while another
// finds its own rows again and again, by key or by walking the table and editing
// them on the way: each of its rows is found, and a walk meets each once.
void TstSharedWrites::rowsFoundWhileAnotherProcessInserts()
{
    QFETCH(QString, engine);
    QFETCH(bool, primaryKey);
    QFETCH(QString, how);
    QTemporaryDir dir;
    std::optional<TPgScratchDatabase> scratch;
    QString database;
    const QString why = OpenEngine(engine, dir, QStringLiteral("SEEKING_") + how.toUpper(), scratch, &database);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    MakeTable(database, primaryKey);
    auto* inserter = new QProcess(this);
    inserter->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--front"), database, QStringLiteral("4")});
    QVERIFY(inserter->waitForReadyRead(20000));
    auto* seeker = new QProcess(this);
    seeker->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--seek"), database, QStringLiteral("3"), how});
    const QStringList said = Lines(seeker);
    Lines(inserter);
    QVERIFY2(seeker->exitCode() == 0, qPrintable(said.join(u' ') + QString::fromUtf8(seeker->readAllStandardError())));
    QCOMPARE(inserter->exitCode(), 0);
    QVERIFY2(said.value(0).startsWith(u"done "), qPrintable(said.join(u' ')));
    CloseAllDatabases();
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    // The child works in the program folder of the test that started it.
    if (args.value(0) == u"--counter") {
        try {
            ConnectAlias(args.value(1));
            return Counter(args.value(1), args.value(2).toInt());
        } catch (const Exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
    }
    if (args.value(0) == u"--front" || args.value(0) == u"--seek") {
        try {
            ConnectAlias(args.value(1));
            if (args.value(0) == u"--front")
                return FrontInserter(args.value(1), args.value(2).toInt());
            return Seeker(args.value(1), args.value(2).toInt(), args.value(3));
        } catch (const Exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
    }
    if (args.value(0) == u"--child") {
        try {
            Session().OpenDatabase(args.value(1));
            return Writer(args.value(1), args.value(2), args.value(3).toInt(), args.value(4) == u"1");
        } catch (const Exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
    }
    TstSharedWrites test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_sharedwrites.moc"
