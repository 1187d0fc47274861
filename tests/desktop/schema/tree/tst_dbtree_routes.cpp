/*
 * Checks TFmDBTree::ReConnect on a PostgreSQL database that has two connections, its own and a
 * route. Each test registers the alias PG and its mapping, connects, sets up a tree, selects the
 * database node and calls ReConnect. Whether a connection was really renewed is seen from the
 * server side, by comparing the process ids BackendPid reads before and after. The second test
 * spoils the route first, so that only the database's own connection is left to answer queries.
 */
#include "desktop/schema/tree/DBTree.h"
#include "support/DbTestKit.h"
#include "core/common/db/ConnectDatabase.h"
#include "core/common/db/DataSetFactory.h"
#include "platform/data/DataSet.h"
#include "platform/data/Database.h"
#include "platform/data/Field.h"
#include "platform/data/Routes.h"
#include "support/ScriptedAnswers.h"

#include <QTest>
#include <QTreeWidget>
#include <memory>

// Reconnecting a server database from the tree renews its ADO or dbExpress route as
// well as its own connection; a route that cannot be opened again is reported and
// dropped, and the database goes on over its own connection.
class TstDBTreeRoutes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void reconnectRenewsBothConnections_data();
    void reconnectRenewsBothConnections();
    void routeThatCannotReopenIsDropped();
};

namespace {

// The server process behind a connection: over the route, or the database's own.
int BackendPid(bool ownConnection)
{
    int rows = 0;
    std::unique_ptr<TDataSet> q(OpenQuery(QStringLiteral("PG"), QStringLiteral("select pg_backend_pid() as p"), nullptr,
                                          &rows, ownConnection, false, false, false, nullptr));
    return q ? int(q->Fields(0)->AsInteger()) : -1;
}

// ReConnect works on the selected database, so the node has to be current before the call.
void SelectDatabase(TFmDBTree& tree)
{
    tree.SetupTree(false, false, {}, {});
    tree.TreeView->setCurrentItem(tree.FindTableNode(QStringLiteral("PG"), QString(), false));
}

}

void TstDBTreeRoutes::reconnectRenewsBothConnections_data()
{
    QTest::addColumn<int>("engine");
    QTest::newRow("ADO over ODBC") << 1;
    QTest::newRow("dbExpress") << 2;
}

void TstDBTreeRoutes::reconnectRenewsBothConnections()
{
    QFETCH(int, engine);
    QM_REQUIRE_PG(pg);
    TDbTestFolder folder;
    folder.SetOption(QStringLiteral("DB"), QStringLiteral("Style"), QStringLiteral("0"));
    TScriptedAnswers answers;
    WriteDbExpressFiles(folder, pg);
    // Alias and mapping have to be in place before ConnectDatabase, since the mapping supplies the
    // login, the engine and the data source of the route.
    AddPgAlias(QStringLiteral("PG"), pg, pg.Database);
    AddDatabaseMapping(QStringLiteral("PG"), QStringLiteral("服务器"), pg.User, pg.Password, engine,
                       QStringLiteral("PGDBX"), QStringLiteral("DSN=") + pg.OdbcPgDsn);
    TDatabase* db = ConnectDatabase(QStringLiteral("PG"));
    QVERIFY(db && db->Route());
    // Kept to check later that reconnecting opens this same object again and does not put another
    // in its place.
    TCustomConnection* route = db->Route();
    const int routeBefore = BackendPid(false), ownBefore = BackendPid(true);
    // Different process ids prove that route and database really hold separate connections;
    // otherwise the checks below could pass with only one of them renewed.
    QVERIFY(routeBefore > 0 && ownBefore > 0 && routeBefore != ownBefore);

    TFmDBTree tree;
    SelectDatabase(tree);
    QVERIFY(tree.GetReConnectEnabled());
    tree.ReConnect();
    // Reconnecting must ask and report nothing. If it does, the failure shows the text of the
    // first message.
    QVERIFY2(answers.Asked.isEmpty(), qPrintable(answers.Asked.value(0).Text));
    QCOMPARE(db->Route(), route);
    QVERIFY(route->Connected() && db->Connected());
    const int routeAfter = BackendPid(false), ownAfter = BackendPid(true);
    QVERIFY(routeAfter > 0 && ownAfter > 0);
    QVERIFY(routeAfter != routeBefore);
    QVERIFY(ownAfter != ownBefore);
}

void TstDBTreeRoutes::routeThatCannotReopenIsDropped()
{
    QM_REQUIRE_PG(pg);
    TDbTestFolder folder;
    folder.SetOption(QStringLiteral("DB"), QStringLiteral("Style"), QStringLiteral("0"));
    TScriptedAnswers answers;
    AddPgAlias(QStringLiteral("PG"), pg, pg.Database);
    AddDatabaseMapping(QStringLiteral("PG"), QStringLiteral("服务器"), pg.User, pg.Password, 1, QString(),
                       QStringLiteral("DSN=") + pg.OdbcPgDsn);
    TDatabase* db = ConnectDatabase(QStringLiteral("PG"));
    QVERIFY(db && AdoConnectionOf(db));
    // The data source went away since the database connected.
    static_cast<TADOConnection*>(db->Route())->ConnectionString = QStringLiteral("DSN=qmtest_no_such_source");
    // Answers the message about the failed route, which comes up inside ReConnect.
    answers.ExpectYes();
    TFmDBTree tree;
    SelectDatabase(tree);
    tree.ReConnect();
    QCOMPARE(answers.Asked.size(), 1);
    // The text between the brackets comes from the driver and can differ between systems, so only
    // the fixed start and end are compared.
    QVERIFY2(answers.Asked.at(0).Text.startsWith(QStringLiteral("使用ADO连接时出错,返回信息 [")), qPrintable(answers.Asked.at(0).Text));
    QVERIFY(answers.Asked.at(0).Text.endsWith(QStringLiteral("],ADO使用被取消.")));
    QCOMPARE(db->Route(), nullptr);
    QVERIFY(db->Connected());
    int rows = 0;
    // The query does not ask for the database's own connection, yet it has to run there because
    // the route is gone.
    std::unique_ptr<TDataSet> q(OpenQuery(QStringLiteral("PG"), QStringLiteral("select 5 as x"), nullptr, &rows, false,
                                          false, false, false, nullptr));
    QVERIFY(q && q->Connection() == db);
    QCOMPARE(q->Fields(0)->AsInteger(), 5);
    QVERIFY(tree.FindTableNode(QStringLiteral("PG"), QString(), false));  // the tree was rebuilt
}

QTEST_MAIN(TstDBTreeRoutes)
#include "tst_dbtree_routes.moc"
