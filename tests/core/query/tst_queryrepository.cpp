/*
 * Takes one scheduled query from a stored task row to a filed snapshot, once for each engine row.
 * The opened store and the query engine are registered as process-wide hooks first. Folders, a
 * table, the query document and the task row are written next, and only then does the timer load
 * and run what is due. The result is read back through the same document store, so every step
 * works on one repository.
 */
#include "support/QueryTestKit.h"
#include "core/common/UserUtil.h"
#include "core/common/db/DataSnapshotFile.h"
#include "core/common/db/DocumentStore.h"
#include "platform/data/Query.h"
#include "core/query/InstallQueryEngine.h"
#include "core/query/QueryClock.h"
#include "core/query/QueryRunners.h"
#include "support/RepositoryTestKit.h"
#include "core/shell/tasktimer/QueryDocumentRunner.h"
#include "core/shell/tasktimer/ScheduledTasks.h"
#include <QTest>

// Scheduled runs end to end on the real repository of each engine: the task timer
// claims the due task, the engine runs its query document from the repository and
// files the result as a data snapshot in the task's output folder, where the
// repository lists it.
class TstQueryRepository : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void scheduledRunFilesASnapshot_data() { AddEngines(); }
    void scheduledRunFilesASnapshot();
};

void TstQueryRepository::scheduledRunFilesASnapshot()
{
    QFETCH(QString, engine);
    TRepositoryTestDatabases databases;
    auto& [store, repository, c] = databases.Open(engine);
    SetDocumentStore(&store);
    InstallQueryEngine();
    // Declared after `databases`, so it runs first on the way out: the global store pointer is
    // cleared before `databases` is destroyed.
    const auto restore = qScopeGuard([] {
        SetQueryDocumentRunner(nullptr);
        SetDocumentStore(nullptr);
        SetQueryClock(nullptr);
    });
    repository.NewFolder(c, QStringLiteral("报表"));
    repository.NewFolder(c, QStringLiteral("输出"));
    Exec(QStringLiteral("DB"), QStringLiteral("create table SALES (REGION varchar(10), AMOUNT float)"));
    Exec(QStringLiteral("DB"), QStringLiteral("insert into SALES values ('华东', 10), ('华东', 5), ('华北', 7)"));
    const QString disk = QStringLiteral("\\") + DiskC + QStringLiteral("\\");
    StoreDocumentStream(QueryDocument({{QStringLiteral("简单查询"),
                                        QStringLiteral("select REGION, sum(AMOUNT) as TOTAL from SALES where REGION = :dialog.r.string group by REGION")},
                                       {QStringLiteral("对话框文件"), QStringLiteral("任意\\") + DiskC + QStringLiteral("\\报表\\参数.FRM")}})
                            .toUtf8(),
                        QStringLiteral("DB") + disk + QStringLiteral("报表\\月报.QRY"), false);
    // An entry is name:value with its type beside it; this is how 华东 reaches the :dialog.r.string
    // placeholder.
    const QString params = EncodeOneLineList({{QStringLiteral("dialog.r.string:华东"), 1}});
    // Both paths begin with 任意 although the document lies under DB, so the case passes only if
    // that first part is not taken literally. The parameter list sits inside an XML attribute and
    // has to be escaped for it.
    Exec(QStringLiteral("DB"),
         QStringLiteral("insert into QM__ORDER (A1, A2, A3, A4, A5, A6, A7, A8, A9) values (1, 7, '月报.TSK', 0, 0, 0, 0, 0, :1)"),
         QStringLiteral("<TSK 文件名=\"任意%1报表\\月报.QRY\" 输出目录=\"任意%1输出\" 输出文件名日期格式=\"yyyymmdd\" "
                        "首次执行时间=\"2004-03-01 08:00:00\" 周期=\"1\" 周期单位=\"3\" 参数=\"%2&amp;??DV\"/>")
             .arg(disk, XmlEscaped(params))
             .toUtf8());
    // The first run is set for 08:00 and the clock stands at 09:00 the same day, so the task is
    // due. The date also forms the output name: 月报 with yyyymmdd gives 月报20040301.DBD.
    SetQueryClock([] { return QDateTime(QDate(2004, 3, 1), QTime(9, 0)); });

    QStringList tasks, problems;
    QVERIFY(LoadScheduledTasks(QStringLiteral("DB"), tasks, problems));
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    RunDueTasks(tasks, QStringLiteral("DB"), [] { return QDateTime(QDate(2004, 3, 1), QTime(9, 0)); });

    QByteArray bytes;
    LoadDocumentStream(bytes, QStringLiteral("DB") + disk + QStringLiteral("输出\\月报20040301.DBD"));
    const TDataSnapshot snapshot = ReadDataSnapshotFile(bytes);
    QCOMPARE(snapshot.Fields.size(), 2);
    QVERIFY(!snapshot.Table.isEmpty());
}

QTEST_GUILESS_MAIN(TstQueryRepository)
#include "tst_queryrepository.moc"
