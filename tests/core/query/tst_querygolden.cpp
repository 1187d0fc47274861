#include "support/QueryTestKit.h"
#include "core/common/UserUtil.h"
#include "core/common/db/TempFiles.h"
#include "support/DbTestKit.h"
#include "platform/base/Exception.h"
#include "platform/data/Database.h"
#include "core/query/ParseAna.h"
#include "core/query/ParseQuery.h"
#include "core/query/QueryClock.h"
#include "core/query/QueryRunners.h"
#include <QDir>
#include <QFile>
#include <QTest>

// Golden fixtures: each folder under golden/ holds a document (run.QRY, run.DBT or
// run.ANA) with its input tables (tables/*.csv) and the expected result (expected.csv)
// and tables (expected-<TABLE>.csv); each runs on a SQLite file, a local table folder
// and the test PostgreSQL, and the results are compared cell by cell.
// Optional files: params.txt (the run's parameters, one "name:value|type" a line),
// clock.txt (the time of the run), further documents (stored in the repository
// under GOLD\文档\) and engines.txt (the engines the case runs on). A query document
// runs a second time with its result kept in memory, as the web keeps it: the same
// cells, and no file in the temporary folder.
class TstQueryGolden : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void goldenFixtures_data();
    void goldenFixtures();
};

namespace {

QString FixtureRoot()
{
    return QStringLiteral(QM_QUERY_FIXTURES);
}

QString RunParams(const QString& folder)
{
    TStringItems items;
    for (const QString& line : FixtureLines(FixtureText(folder + QStringLiteral("/params.txt")))) {
        const qsizetype bar = line.lastIndexOf(QLatin1Char('|'));
        items.append({line.left(bar), line.mid(bar + 1).toInt()});
    }
    return items.isEmpty() ? QString() : EncodeOneLineList(items);
}

// The first lines where two dumps differ, for the failure message.
QString Difference(const QStringList& actual, const QStringList& expected)
{
    for (qsizetype i = 0; i < qMax(actual.size(), expected.size()); ++i) {
        if (actual.value(i) != expected.value(i))
            return QStringLiteral("line %1:\n  actual:   %2\n  expected: %3").arg(i + 1).arg(actual.value(i), expected.value(i));
    }
    return QString();
}

} // namespace

Q_DECLARE_METATYPE(TResultPlace)

void TstQueryGolden::goldenFixtures_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("engine");
    QTest::addColumn<TResultPlace>("place");
    const QDir root(FixtureRoot());
    for (const QString& name : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString folder = root.filePath(name);
        QStringList engines = FixtureLines(FixtureText(folder + QStringLiteral("/engines.txt")));
        if (engines.isEmpty())
            engines = {QStringLiteral("sqlite"), QStringLiteral("local"), QStringLiteral("pg")};
        for (const QString& engine : engines) {
            QTest::newRow(qPrintable(name + QLatin1Char('/') + engine)) << folder << engine << TResultPlace::TempFolder;
            if (QFile::exists(folder + QStringLiteral("/run.QRY")))
                QTest::newRow(qPrintable(name + QLatin1Char('/') + engine + QStringLiteral("/memory")))
                    << folder << engine << TResultPlace::Memory;
        }
    }
}

void TstQueryGolden::goldenFixtures()
{
    QFETCH(QString, folder);
    QFETCH(QString, engine);
    QFETCH(TResultPlace, place);
    TDbTestFolder programFolder;
    TQueryTestServices services;
    TTestDatabase db(engine, QStringLiteral("GOLD"), programFolder);
    QVERIFY2(db.IsReady(), qPrintable(db.Why()));
    const QDir dir(folder);
    for (const QString& csv : QDir(dir.filePath(QStringLiteral("tables"))).entryList({QStringLiteral("*.csv")}, QDir::Files))
        db.LoadCsvTable(csv.chopped(4), FixtureText(dir.filePath(QStringLiteral("tables/") + csv)));
    for (const QString& document : dir.entryList({QStringLiteral("*.QRY"), QStringLiteral("*.FRM")}, QDir::Files))
        services.Store.Put(QStringLiteral("GOLD\\文档\\") + document, FixtureText(dir.filePath(document)));
    const QString clock = FixtureText(dir.filePath(QStringLiteral("clock.txt"))).trimmed();
    const QDateTime now = clock.isEmpty() ? QDateTime(QDate(2004, 3, 1), QTime(9, 0))
                                          : QDateTime::fromString(clock, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    SetQueryClock([now] { return now; });
    const auto restoreClock = qScopeGuard([] { SetQueryClock(nullptr); });

    QStringList actual;
    try {
    if (dir.exists(QStringLiteral("run.QRY"))) {
        const QStringList tempFiles = QDir(GetTempDir()).entryList(QDir::Files);
        const qsizetype databases = Session().Databases().size();
        {
            TParseQuery query(QStringLiteral("GOLD"), place);
            query.DocumentLines = FixtureText(dir.filePath(QStringLiteral("run.QRY"))).split(QLatin1Char('\n'));
            query.RunParams = RunParams(folder);
            QVERIFY(query.Execute());
            actual = DumpDataSet(query.GetResultDataSet());
            if (place == TResultPlace::Memory)
                QCOMPARE(QDir(GetTempDir()).entryList(QDir::Files), tempFiles);
        }
        // The result's database goes with the engine.
        if (place == TResultPlace::Memory)
            QCOMPARE(Session().Databases().size(), databases);
    } else if (dir.exists(QStringLiteral("run.ANA"))) {
        TParseAna analysis(QStringLiteral("GOLD"));
        analysis.XmlLines = FixtureText(dir.filePath(QStringLiteral("run.ANA"))).split(QLatin1Char('\n'));
        analysis.Execute();
        actual = DumpDataSet(analysis.GetResultDataSet());
    } else {
        RunBatchDocument(QStringLiteral("GOLD"), FixtureText(dir.filePath(QStringLiteral("run.DBT"))).split(QLatin1Char('\n')),
                         QStringLiteral("GOLD\\文档\\run.DBT"));
    }
    } catch (const Exception& e) {
        QFAIL(qPrintable(e.Message()));
    }
    if (dir.exists(QStringLiteral("expected.csv"))) {
        const QStringList expected = FixtureLines(FixtureText(dir.filePath(QStringLiteral("expected.csv"))));
        QVERIFY2(actual == expected, qPrintable(Difference(actual, expected) + QStringLiteral("\nall:\n") + actual.join(u'\n')));
    }
    for (const QString& file : dir.entryList({QStringLiteral("expected-*.csv")}, QDir::Files)) {
        const QString table = file.mid(9).chopped(4);
        const QStringList tableRows = db.DumpTable(table, false);
        const QStringList expected = FixtureLines(FixtureText(dir.filePath(file)));
        QVERIFY2(tableRows == expected, qPrintable(table + QStringLiteral(": ") + Difference(tableRows, expected)
                                                   + QStringLiteral("\nall:\n") + tableRows.join(u'\n')));
    }
}

QTEST_GUILESS_MAIN(TstQueryGolden)
#include "tst_querygolden.moc"
