// Lists a repository folder of 20,000 documents in the explorer window: the time from
// selecting the folder in the tree until the list has painted itself, against the
// sqlite3 shell selecting the same columns of the same rows from the same file. Then
// sorts that list by name and by size, as a click on the column header does. The two
// sides take turns; each figure is printed with the spread of its rounds. The last
// line is the ratio of the medians, ours over the shell's.
#include "BenchProgram.h"
#include "BigTable.h"
#include "desktop/repository/explorer/OrganEditor.h"
#include "desktop/repository/explorer/OrganListModel.h"
#include "core/repository/store/Repository.h"
#include "core/repository/store/RepositoryStore.h"
#include "desktop/repository/explorer/OrganListView.h"
#include "platform/base/Exception.h"
#include "desktop/schema/tree/DBTree.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <cstdio>

namespace {

constexpr int Documents = 20000;
constexpr int Rounds = 7;
const QString Alias = QStringLiteral("BENCH");

double Elapsed(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// The documents go in as the store writes them, in one transaction of the file.
void FillFolder(const QString& file, const TRepositoryId& folder)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fill"));
        db.setDatabaseName(file);
        db.open();
        db.transaction();
        QSqlQuery insert(db);
        insert.prepare(QStringLiteral("insert into QM__ORDER (A1,A2,A3,A4,A7,A8,A9) values (?,?,?,?,?,?,?)"));
        const char* kinds[] = {"QRY", "TXT", "xls", "FRM", "bin"};
        for (int i = 0; i < Documents; ++i) {
            insert.addBindValue(folder.Date - i / 1000);
            insert.addBindValue(i % 1000 * 1000);
            insert.addBindValue(QStringLiteral("文档%1.%2").arg((i * 7919) % Documents, 5, 10, QLatin1Char('0')).arg(QLatin1String(kinds[i % 5])));
            insert.addBindValue((i * 104729) % 300000);
            insert.addBindValue(folder.Date);
            insert.addBindValue(folder.Time);
            insert.addBindValue(QByteArray());
            insert.exec();
        }
        db.commit();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fill"));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    InstallQuietMessages();
    const QString sqlite3 = Sqlite3Shell();
    if (sqlite3.isEmpty())
        return 1;
    try {
        TBenchProgram program;
        const QString file = program.AddSqliteDatabase(Alias, QStringLiteral("bench.sqlite"), {});
        InstallRepositoryStore();
        InstallDBTree();
        TRepository& repository = *RepositoryStore().Repository(Alias);
        const TRepositoryId disk = repository.Model()->FindPath({QStringLiteral("虚拟磁盘(C)")});
        const TRepositoryId folder = repository.NewFolder(disk, QStringLiteral("bench"));
        FillFolder(file, folder);
        const QString diskPath = Alias + QStringLiteral("\\虚拟磁盘(C)");
        const QString folderPath = diskPath + QStringLiteral("\\bench");
        const QString shellSql = QStringLiteral("select A1,A2,A3,A4 from QM__ORDER where A7=%1 and A8=%2").arg(folder.Date).arg(folder.Time);

        TFmOrganEditor explorer;
        explorer.resize(900, 700);
        explorer.show();
        explorer.GotoPath(diskPath, true);
        QApplication::processEvents();
        std::vector<double> ours, shell, byName, bySize;
        for (int round = 0; round < Rounds; ++round) {
            explorer.GotoPath(diskPath, true);
            QApplication::processEvents();
            QElapsedTimer timer;
            timer.start();
            explorer.GotoPath(folderPath, true);
            explorer.OrganList->repaint();
            ours.push_back(Elapsed(timer));
            if (explorer.ListModel()->rowCount() != Documents) {
                std::fprintf(stderr, "the list holds %d rows\n", explorer.ListModel()->rowCount());
                return 2;
            }

            timer.restart();
            QProcess p;
            p.setStandardOutputFile(QProcess::nullDevice());
            p.start(sqlite3, {file, shellSql});
            if (!p.waitForFinished(600000) || p.exitCode() != 0)
                return 3;
            shell.push_back(Elapsed(timer));

            // A click on a column header sorts the list by that column.
            QHeaderView* header = explorer.OrganList->header();
            for (auto [column, times] : {std::pair{1, &bySize}, std::pair{0, &byName}}) {
                timer.restart();
                emit header->sectionClicked(column);
                explorer.OrganList->repaint();
                times->push_back(Elapsed(timer));
            }
        }

        std::printf("documents: %d\n", Documents);
        PrintSpread("explorer, folder listed and painted", ours);
        PrintSpread("sqlite3 shell, same columns", shell);
        PrintSpread("sort by size", bySize);
        PrintSpread("sort by name", byName);
        std::printf("ratio: %.3f\n", SpreadOf(ours).Median / SpreadOf(shell).Median);
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.Message()));
        return 1;
    }
    return 0;
}
