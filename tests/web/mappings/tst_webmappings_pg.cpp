// The mappings of QM__FIELD on a server, where each worker keeps the statement that
// reads them prepared: what another program changes shows on the next page, a
// column added to the table meanwhile breaks nothing, the statement is prepared
// once, and a use of the worker's query while it is held runs on a query of its own.
#include "support/DbTestKit.h"
#include "core/common/constants/SharedConstants.h"
#include "core/common/db/TableCreation.h"
#include "platform/data/Database.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"
#include "web/application/WebSettings.h"
#include "web/framework/WorkerQuery.h"
#include "web/mappings/WebFieldMappings.h"
#include "web/runners/WebStatementRunner.h"

#include <QtTest>
#include <memory>
#include <optional>

namespace {
const QString Alias = QStringLiteral("MAPPG");
}

class TestWebMappingsPg : public QObject {
    Q_OBJECT
    std::unique_ptr<TDbTestFolder> Folder;
    std::optional<TTestPg> Pg;  // the scratch database refers to it
    std::unique_ptr<TPgScratchDatabase> Scratch;
    std::unique_ptr<TDatabase> Db;

    // The label the page's select of EMP shows for NAME.
    QString NameLabel()
    {
        TQuery q;
        q.SetDatabaseName(Alias);
        RunWebQueryWithParam(&q, QStringLiteral("select * from EMP"), true, false, QString(), false);
        return q.FieldByName(QStringLiteral("name"))->DisplayLabel();
    }

    // How many statements reading QM__FIELD the connection holds prepared.
    int PreparedMappingStatements()
    {
        TQuery q;
        q.SetDatabaseName(Alias);
        q.SetSQL(QStringLiteral("select count(*) from pg_prepared_statements where statement like :1"));
        q.Params()[0].DataType = ftString;
        q.Params()[0].Value = QStringLiteral("%from QM__FIELD where%");
        q.Open();
        return q.Fields(0)->AsInteger();
    }

    void Exec(const QString& sql)
    {
        QString why;
        QVERIFY2(Scratch->Exec(sql, &why), qPrintable(why));
    }

private slots:
    void init()
    {
        QM_REQUIRE_PG(pg);
        Pg = pg;
        Folder = std::make_unique<TDbTestFolder>();
        RefreshWebSettings();
        Scratch = std::make_unique<TPgScratchDatabase>(*Pg);
        AddPgAlias(Alias, *Pg, Scratch->Name);
        Db.reset(Pg->OpenDatabase(Alias, nullptr));
        TTable fields;
        fields.SetDatabaseName(Alias);
        fields.SetTableName(SFieldTable);
        CreateTableFromSpec(&fields, SFieldSpec, false);
        Exec(QStringLiteral("create table EMP (NAME varchar(20), CITY varchar(20))"));
        Exec(QStringLiteral("insert into EMP values ('张三', 'bj')"));
        Exec(QStringLiteral("insert into QM__FIELD (A1, A2, A3, A5, A15, A16) values ('emp', 'name', '姓名', 8, 1, 0)"));
    }
    void cleanup()
    {
        Db.reset();
        CloseAllDatabases();
        Scratch.reset();
        Folder.reset();
    }

    // Another program relabels the column and adds a column to QM__FIELD between two
    // pages: the next page shows the new label, read by the statement prepared for
    // the first page.
    void anotherProgramsChangeShowsAtOnce()
    {
        QCOMPARE(NameLabel(), QStringLiteral("姓名"));
        Exec(QStringLiteral("update QM__FIELD set A3 = '名字' where A2 = 'name'"));
        QCOMPARE(NameLabel(), QStringLiteral("名字"));
        Exec(QStringLiteral("alter table QM__FIELD add column A17 varchar(10)"));
        Exec(QStringLiteral("update QM__FIELD set A3 = '员工姓名' where A2 = 'name'"));
        QCOMPARE(NameLabel(), QStringLiteral("员工姓名"));
        QCOMPARE(PreparedMappingStatements(), 1);
    }

    // A page that holds the worker's query (a mapping read on a dataset being mapped)
    // still maps: the second use runs on a query of its own and the first keeps its rows.
    void heldQueryLeavesTheNextUseItsOwn()
    {
        const TWorkerQuery held(QStringLiteral("field mappings"));
        held->SetDatabaseName(Alias);
        held->SetSQL(QStringLiteral("select CITY from EMP"));
        held->Open();
        QCOMPARE(NameLabel(), QStringLiteral("姓名"));
        QVERIFY(held->Active());
        QCOMPARE(held->Fields(0)->AsString(), QStringLiteral("bj"));
    }
};

QTEST_GUILESS_MAIN(TestWebMappingsPg)
#include "tst_webmappings_pg.moc"
