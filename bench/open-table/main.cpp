// Makes a 1,000,000-row local table (5 columns) and times, side by side, our layer
// and the sqlite3 shell on the same file: (a) open and read the first 50 rows,
// (b) jump to the last row and read 50 rows, (c) copy all rows to a new table file.
// Each figure is the median of several runs. The last line is the worst ratio. A side
// figure without a peer: edits posted one at a time to the keyed table, each row
// found by its key and the values it was read with.
#include "BigTable.h"
#include "platform/data/BatchMove.h"
#include "platform/data/Connection.h"
#include "platform/data/Field.h"
#include "platform/data/LocalTableFile.h"
#include "platform/data/SqlDialect.h"
#include "platform/data/Table.h"
#include "platform/base/Exception.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {
constexpr int Rows = 1000000;
constexpr int Runs = 5;
constexpr int Posts = 2000;

void Shell(const QString& sqlite3, const QString& file, const QString& sql)
{
    QProcess p;
    p.start(sqlite3, {file, sql});
    if (!p.waitForFinished(600000) || p.exitCode() != 0) {
        std::fprintf(stderr, "sqlite3 failed: %s\n", p.readAllStandardError().constData());
        std::exit(1);
    }
}

QString PeakResident()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return QString::fromLatin1(line.mid(6).simplified());
    return QStringLiteral("?");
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
        MakeBigTable(folder, Rows);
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

        const double oursA = MedianMs(Runs, [&] {
            TTable t;
            t.SetDatabaseName(folder);
            t.SetTableName(QStringLiteral("BIG"));
            t.Open();
            if (ReadRows(t, 50, false) != 50) std::exit(2);
        });
        const double peerA = MedianMs(Runs, [&] { Shell(sqlite3, file, QStringLiteral("SELECT * FROM BIG LIMIT 50")); });

        const double oursB = MedianMs(Runs, [&] {
            TTable t;
            t.SetDatabaseName(folder);
            t.SetTableName(QStringLiteral("BIG"));
            t.Open();
            t.Last();
            if (ReadRows(t, 50, true) != 50) std::exit(2);
        });
        const double peerB = MedianMs(Runs, [&] { Shell(sqlite3, file, QStringLiteral("SELECT * FROM BIG ORDER BY rowid DESC LIMIT 50")); });

        const double oursC = MedianMs(Runs, [&] {
            TTable src, dst;
            src.SetDatabaseName(folder);
            src.SetTableName(QStringLiteral("BIG"));
            dst.SetDatabaseName(folder);
            dst.SetTableName(QStringLiteral("OURS%1").arg(counter++));
            TBatchMove move;
            move.Source = &src;
            move.Destination = &dst;
            move.Mode = batCopy;
            move.Execute();
            if (move.MovedCount() != Rows) std::exit(2);
        });
        QStringList decl;
        for (const TFieldDef& f : fields)
            decl << QStringLiteral("\"%1\" %2").arg(f.Name, SqlDialect::SqliteDeclType(f.DataType, f.Size));
        const double peerC = MedianMs(Runs, [&] {
            const QString target = QDir(folder).filePath(QStringLiteral("PEER%1.db").arg(counter++));
            Shell(sqlite3, file, QStringLiteral("ATTACH '%1' AS c; CREATE TABLE c.PEER (%2, PRIMARY KEY (\"ID\")); "
                                                "INSERT INTO c.PEER SELECT * FROM BIG ORDER BY rowid;")
                                     .arg(target, decl.join(QStringLiteral(", "))));
        });

        const double oursPost = MedianMs(Runs, [&] {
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

        const double ra = oursA / peerA, rb = oursB / peerB, rc = oursC / peerC;
        std::printf("open + first 50 rows: ours %.1f ms, sqlite3 %.1f ms, ratio %.2f\n", oursA, peerA, ra);
        std::printf("last row + 50 rows: ours %.1f ms, sqlite3 %.1f ms, ratio %.2f\n", oursB, peerB, rb);
        std::printf("copy %d rows to a new table file: ours %.1f ms, sqlite3 %.1f ms, ratio %.2f\n", Rows, oursC, peerC, rc);
        std::printf("post %d edits one at a time (side figure): ours %.1f ms, %.1f us a post\n", Posts, oursPost,
                    oursPost * 1000 / Posts);
        std::printf("peak resident: %s\n", qPrintable(PeakResident()));
        std::printf("ratio: %.2f\n", std::max({ra, rb, rc}));
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
