// Takes a 10,000,000-row local table (5 columns; made once and kept between runs)
// and times, side by side, our layer and the sqlite3 shell on the same file: (a) open
// and read the first 50 rows, (b) jump to the last row and read 50 rows, (c) copy
// all rows to a new table file (each copy removed after its round). Side figures
// with their own ratios: (d) the count a grid takes off its thread once it shows
// the first rows, against the shell's COUNT(*); (e) with that count in, and the
// keys it marks to jump by, a grid's jump to the middle row and 50 rows read
// there, against the shell's OFFSET.
// Ours and the shell take turns; each figure is printed with the spread of its
// runs. The last line is the worst ratio of medians. A side figure without a peer:
// edits posted one at a time to the keyed table, each row found by its key and the
// values it was read with.
#include "BenchProgram.h"
#include "BigTable.h"
#include "platform/data/BatchMove.h"
#include "platform/data/Connection.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Field.h"
#include "platform/data/LocalTableFile.h"
#include "platform/data/SqlDialect.h"
#include "platform/data/Table.h"
#include "platform/base/Exception.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {
constexpr int Rows = 10000000;
constexpr int Runs = 5;
// A copy of every row takes seconds a round.
constexpr int CopyRuns = 3;
constexpr int Posts = 2000;

// A run as a round of its own: its milliseconds; then what it left goes, untimed.
std::function<double()> Timed(std::function<void()> run, std::function<void()> after = {})
{
    return [run = std::move(run), after = std::move(after)] {
        const double ms = TimeRuns(1, run).front();
        if (after)
            after();
        return ms;
    };
}

void Shell(const QString& sqlite3, const QString& file, const QString& sql)
{
    QProcess p;
    p.start(sqlite3, {file, sql});
    if (!p.waitForFinished(600000) || p.exitCode() != 0) {
        std::fprintf(stderr, "sqlite3 failed: %s\n", p.readAllStandardError().constData());
        std::exit(1);
    }
}

int ReadRows(TTable& t, int n, bool backwards)
{
    int read = 0;
    QString sink;
    for (int i = 0; i < n && !(backwards ? t.Bof() : t.Eof()); ++i) {
        for (TField* f : t.FieldList())
            sink += f->AsString().left(1);
        ++read;
        backwards ? t.Prior() : t.Next();
    }
    return sink.isEmpty() ? 0 : read;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString sqlite3 = Sqlite3Shell();
    if (sqlite3.isEmpty())
        return 1;
    try {
        QTemporaryDir dir;
        const QString folder = dir.path();
        PutBigTable(folder, Rows);
        const QString file = LocalTableFile::PathOf(folder, QStringLiteral("BIG"));
        // The peer's copy declares the columns as the table holds them.
        TFieldDefs fields;
        {
            TTable shape;
            shape.SetDatabaseName(folder);
            shape.SetTableName(QStringLiteral("BIG"));
            shape.Open();
            fields = shape.FieldDefs();
        }
        int counter = 0;

        const TRounds a = AlternateRounds(Runs, Timed([&] {
            TTable t;
            t.SetDatabaseName(folder);
            t.SetTableName(QStringLiteral("BIG"));
            t.Open();
            if (ReadRows(t, 50, false) != 50) std::exit(2);
        }), Timed([&] { Shell(sqlite3, file, QStringLiteral("SELECT * FROM BIG LIMIT 50")); }));

        const TRounds b = AlternateRounds(Runs, Timed([&] {
            TTable t;
            t.SetDatabaseName(folder);
            t.SetTableName(QStringLiteral("BIG"));
            t.Open();
            t.Last();
            if (ReadRows(t, 50, true) != 50) std::exit(2);
        }), Timed([&] { Shell(sqlite3, file, QStringLiteral("SELECT * FROM BIG ORDER BY rowid DESC LIMIT 50")); }));

        QStringList decl;
        for (const TFieldDef& f : fields)
            decl << QStringLiteral("\"%1\" %2").arg(f.Name, SqlDialect::SqliteDeclType(f.DataType, f.Size));
        const TRounds c = AlternateRounds(CopyRuns, Timed([&] {
            TTable src, dst;
            src.SetDatabaseName(folder);
            src.SetTableName(QStringLiteral("BIG"));
            dst.SetDatabaseName(folder);
            dst.SetTableName(QStringLiteral("OURS"));
            TBatchMove move;
            move.Source = &src;
            move.Destination = &dst;
            move.Mode = batCopy;
            move.Execute();
            if (move.MovedCount() != Rows) std::exit(2);
        }, [&] { LocalTableFile::Delete(folder, QStringLiteral("OURS")); }), Timed([&] {
            const QString target = QDir(folder).filePath(QStringLiteral("PEER.db"));
            Shell(sqlite3, file, QStringLiteral("ATTACH '%1' AS c; CREATE TABLE c.PEER (%2, PRIMARY KEY (\"ID\")); "
                                                "INSERT INTO c.PEER SELECT * FROM BIG ORDER BY rowid;")
                                     .arg(target, decl.join(QStringLiteral(", "))));
        }, [&] { QFile::remove(QDir(folder).filePath(QStringLiteral("PEER.db"))); }));

        // The grid's model counts the rows off this thread while the event loop runs;
        // the jump is then timed alone, as the window would spend it.
        std::vector<double> jumps;
        const TRounds d = AlternateRounds(Runs, Timed([&] {
            TTable t;
            t.SetDatabaseName(folder);
            t.SetTableName(QStringLiteral("BIG"));
            t.Open();
            TDataSetModel model(&t);
            model.SetCountLater(true);
            QEventLoop loop;
            QObject::connect(&model, &QAbstractItemModel::rowsInserted, &loop, &QEventLoop::quit);
            if (model.rowCount() >= Rows)
                std::exit(2);
            loop.exec();
            if (model.rowCount() != Rows)
                std::exit(2);
            // The keys to jump by are marked after the count, on its connection.
            while (QSqlDatabase::connectionNames().join(u' ').contains(QLatin1String("count")))
                loop.processEvents(QEventLoop::AllEvents, 10);
            loop.processEvents();
            jumps.push_back(TimeRuns(1, [&] {
                QString sink;
                for (int r = Rows / 2; r < Rows / 2 + 50; ++r)
                    for (int c = 0; c < model.columnCount(); ++c)
                        sink += model.data(model.index(r, c)).toString().left(1);
                if (sink.isEmpty())
                    std::exit(2);
            }).front());
        }), Timed([&] { Shell(sqlite3, file, QStringLiteral("SELECT COUNT(*) FROM BIG")); }));
        const std::vector<double> shellJumps = TimeRuns(Runs, [&] {
            Shell(sqlite3, file, QStringLiteral("SELECT * FROM BIG LIMIT 50 OFFSET %1").arg(Rows / 2));
        });

        const std::vector<double> posts = TimeRuns(CopyRuns, [&] {
            TTable t;
            t.SetDatabaseName(folder);
            t.SetTableName(QStringLiteral("BIG"));
            t.Open();
            for (int i = 0; i < Posts; ++i) {
                t.Edit();
                t.FieldByName(QStringLiteral("AMOUNT"))->SetAsFloat(t.FieldByName(QStringLiteral("AMOUNT"))->AsFloat() + 1);
                t.FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("改 %1").arg(counter++));
                t.Post();
                t.Next();
            }
        });

        const auto print = [](const char* what, const TRounds& r) {
            std::printf("%s: ratio %.2f\n", what, r.Ratio());
            PrintSpread("  ours", r.Ours);
            PrintSpread("  sqlite3", r.Peer);
        };
        print("open + first 50 rows", a);
        print("last row + 50 rows", b);
        print(qPrintable(QStringLiteral("copy %1 rows to a new table file").arg(Rows)), c);
        print("count in a grid, off its thread (side figure)", d);
        const auto median = [](std::vector<double> v) {
            std::sort(v.begin(), v.end());
            return v[v.size() / 2];
        };
        std::printf("jump to the middle + 50 rows in a grid (side figure): ratio %.2f\n", median(jumps) / median(shellJumps));
        PrintSpread("  ours", jumps);
        PrintSpread("  sqlite3", shellJumps);
        std::printf("post %d edits one at a time (side figure, no peer):\n", Posts);
        PrintSpread("  ours", posts);
        std::printf("peak resident: %ld kB\n", PeakRssKb());
        std::printf("ratio: %.2f\n", std::max({a.Ratio(), b.Ratio(), c.Ratio()}));
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
