// A 1,000,000-row local table shown in the data grid frame is filtered with a
// two-condition filter (a number range and a like on a text, case ignored), against
// the sqlite3 shell running the same WHERE on the file. Ours: from setting the filter
// until the grid has painted its first filtered rows; the peer: the whole shell run
// printing the matching rows. The two take turns; each figure is printed with the
// spread of its rounds, the ratio of the medians last.
#include "BenchProgram.h"
#include "BigTable.h"
#include "desktop/dataviews/gridframe/GridEditor.h"
#include "platform/data/LocalTableFile.h"
#include "platform/data/Table.h"
#include "platform/base/Exception.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTableView>
#include <QTemporaryDir>
#include <cstdio>

namespace {
constexpr int Rows = 1000000;
constexpr int Runs = 5;
const QString Filter = QStringLiteral("AMOUNT > 750000 and NAME like '%7%'");
const QString Where = QStringLiteral("AMOUNT > 750000 AND NAME LIKE '%7%'");

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString sqlite3 = Sqlite3Shell();
    if (sqlite3.isEmpty())
        return 1;
    try {
        QTemporaryDir dir;
        const QString folder = dir.path();
        MakeBigTable(folder, Rows);
        const QString file = LocalTableFile::PathOf(folder, QStringLiteral("BIG"));

        TTable table;
        table.SetDatabaseName(folder);
        table.SetTableName(QStringLiteral("BIG"));
        table.Open();
        TFmGridEditor frame;
        frame.ApplyOptions();
        frame.AttachDataSet(&table);
        frame.resize(1000, 700);
        frame.show();
        frame.grab();
        int shown = 0;
        qint64 printed = 0;
        const auto ours = [&] {
            QElapsedTimer timer;
            timer.start();
            table.SetFiltered(false);
            table.SetFilterOptions(foNoPartialCompare | foCaseInsensitive);
            table.SetFilter(Filter);
            table.SetFiltered(true);
            frame.grab();  // the grid paints its first filtered rows
            shown = frame.DBGrid2()->model()->rowCount();
            return double(timer.nsecsElapsed()) / 1e6;
        };
        const auto peer = [&] {
            QElapsedTimer timer;
            timer.start();
            QProcess p;
            p.start(sqlite3, {file, QStringLiteral("SELECT * FROM BIG WHERE %1").arg(Where)});
            printed = 0;
            while (p.waitForReadyRead(600000) || p.state() == QProcess::Running)
                printed += p.readAllStandardOutput().count('\n');
            p.waitForFinished();
            printed += p.readAllStandardOutput().count('\n');
            if (p.exitCode() != 0) {
                std::fprintf(stderr, "sqlite3 failed: %s\n", p.readAllStandardError().constData());
                std::exit(1);
            }
            return double(timer.nsecsElapsed()) / 1e6;
        };
        const TRounds rounds = AlternateRounds(Runs, ours, peer);
        if (shown != printed) {
            std::fprintf(stderr, "the grid shows %d rows, the shell printed %lld\n", shown, printed);
            return 1;
        }
        std::printf("filter [%s] on %d rows: %d rows match\n", qPrintable(Filter), Rows, shown);
        PrintRounds(rounds, "ours (grid, first rows painted)", "sqlite3 shell WHERE");
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
