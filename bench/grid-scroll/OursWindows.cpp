#include "OursWindows.h"
#include "core/common/db/TempTable.h"
#include "core/dataviews/snapshot/TableFileCopy.h"
#include "core/common/db/DocumentStore.h"
#include "core/common/settings/OptionSet.h"
#include "desktop/dataviews/browser/DataBrowser.h"
#include "desktop/dataviews/dbexplore/DBExplore.h"
#include "desktop/dataviews/gridframe/GridEditor.h"
#include "platform/data/AliasRegistry.h"
#include "platform/data/Field.h"
#include "platform/data/LocalTableFile.h"
#include "platform/data/Table.h"
#include "platform/base/ProgramFolder.h"
#include "core/repository/store/RepositoryStore.h"
#include "desktop/schema/tree/DBTree.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>
#include <cstdio>
#include <memory>

namespace {

// Not named after its table (BIG): a writer stores the file of a work table with a
// name of its own, so the reader renames the table as it does in every real snapshot.
const QString SnapshotName = QStringLiteral("SNAPSHOT.DBD");
// Where it lies: in the repository of the database BENCH, the folder itself.
const QString SnapshotPath = QStringLiteral("BENCH\\虚拟磁盘(C)\\") + SnapshotName;

void ReportGrid(QTableView* grid)
{
    const QRect cell = grid->visualRect(grid->model()->index(1, 1));
    const QPoint at = grid->viewport()->mapToGlobal(cell.center());
    const QPoint area = grid->viewport()->mapToGlobal(QPoint(0, 0));
    std::printf("CELL %d %d GRID %d %d %d %d\n", at.x(), at.y(), area.x(), area.y(), grid->viewport()->width(),
                grid->viewport()->height());
    std::fflush(stdout);
}

int ShowFrame(QApplication& app, const QString& folder)
{
    TTable table;
    table.SetDatabaseName(folder);
    table.SetTableName(QStringLiteral("BIG"));
    table.Open();
    TFmGridEditor frame;
    frame.SetCaptionMethod(QStringLiteral("BIG"));
    frame.ApplyOptions();
    frame.AttachDataSet(&table);
    frame.setGeometry(0, 0, 1000, 700);
    frame.show();
    QTimer::singleShot(0, &frame, [&frame] { ReportGrid(frame.DBGrid2()); });
    return app.exec();
}

}  // namespace

void UseProgramFolder(const QString& folder)
{
    // The program folder the build laid out beside the benchmarks, with its SysData.
    const QString program = QDir(folder).filePath(QStringLiteral("program"));
    const QDir built(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/SysData"));
    QDir().mkpath(program + QStringLiteral("/SysData"));
    for (const QString& file : built.entryList(QDir::Files))
        QFile::copy(built.filePath(file), program + QStringLiteral("/SysData/") + file);
    qputenv("QM_PROGRAM_DIR", QFile::encodeName(program));
    ResetProgramFolder();
    if (!TAliasRegistry().Exists(QStringLiteral("BENCH")))
        TAliasRegistry().AddStandardAlias(QStringLiteral("BENCH"), folder);
}

namespace {

// The browser as the program opens it, on a program folder of its own whose engine
// knows the folder as the database BENCH.
int ShowDBExplore(QApplication& app, const QString& folder)
{
    UseProgramFolder(folder);
    TOptionSet options(ConfigFileName());
    OptionSet = &options;
    TFmDBExplore window;
    window.setGeometry(0, 0, 1000, 700);
    window.show();
    QTreeWidgetItem* database = window.FmDBTree1->FindTableNode(QStringLiteral("BENCH"), QString(), false);
    database->setExpanded(true);
    window.FmDBTree1->TreeView->setCurrentItem(window.FmDBTree1->FindTableNode(QStringLiteral("BENCH"), QStringLiteral("BIG.db"), false));
    QTimer::singleShot(0, &window, [&window] { ReportGrid(window.FmGridEditor1->DBGrid2()); });
    return app.exec();
}

int ShowSnapshot(QApplication& app, const QString& folder)
{
    // The snapshot document opened from the repository of BENCH as the program's
    // opener of data snapshots does it.
    UseProgramFolder(folder);
    InstallRepositoryStore();
    ShowDataSnapshotBrowser(*OpenDocumentStream(SnapshotPath), SnapshotName);
    TFmDataBrowser* window = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* browser = qobject_cast<TFmDataBrowser*>(w))
            window = browser;
    window->setGeometry(0, 0, 1000, 700);
    QTimer::singleShot(0, window, [window] { ReportGrid(window->FmGridEditor1->DBGrid2()); });
    const int result = app.exec();
    delete window;
    return result;
}

}  // namespace

int ShowOurs(QApplication& app, const QString& folder, const QString& mode)
{
    if (mode == u"dbexplore")
        return ShowDBExplore(app, folder);
    if (mode == u"snapshot")
        return ShowSnapshot(app, folder);
    return ShowFrame(app, folder);
}

int SaveSnapshot(const QString& folder)
{
    UseProgramFolder(folder);
    TRepositoryStore store;
    SetDocumentStore(&store);
    // The big table as a query result holds it: a work table of its own.
    std::unique_ptr<TTempTable> table(OpenTableFileCopy(LocalTableFile::PathOf(folder, QStringLiteral("BIG")), nullptr));
    for (TField* field : table->FieldList())
        field->SetDisplayLabel(field->FieldName().toLower());
    // The peak counts from here ("5" resets it): what the save itself holds.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
    clear.close();
    QElapsedTimer timer;
    timer.start();
    table->SaveAsDataFile(SnapshotPath);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    QFile status(QStringLiteral("/proc/self/status"));
    qint64 peak = -1;
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                peak = line.mid(6).simplified().split(' ').value(0).toLongLong();
    std::printf("SAVED %.1f %lld\n", ms, peak);
    SetDocumentStore(nullptr);
    return 0;
}
