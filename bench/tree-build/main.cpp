// Builds a tree of 100,000 rows over four levels (10 regions, 10 provinces each, 10
// cities each, 100 stores each: 101,110 nodes) from one SQLite statement: ours is the
// tree frame of the defined forms reading the statement through the data layer
// (AddLevel, BuildTree); against it, a plain QTreeWidget filled from the same
// statement read with QSqlQuery, its items made apart and handed to the tree at once.
// Both are timed from the statement until the tree has painted itself. The two take
// turns; each figure is the median of several rounds. The last line is ours over the
// peer's.
#include "BenchProgram.h"
#include "desktop/forms/treeframes/TreeViewer.h"
#include "core/common/db/ConnectDatabase.h"
#include "core/common/db/StatementRunner.h"
#include "platform/data/Query.h"
#include "platform/base/Exception.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <cstdio>

namespace {
constexpr int Rounds = 7;
const QString Statement = QStringLiteral("select L1, L2, L3, L4 from STORES order by ID");

int CountNodes(QTreeWidget* tree)
{
    int n = 0;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        ++n;
    return n;
}

double Ours(int* nodes)
{
    QElapsedTimer t;
    t.start();
    TFmTreeViewer frame;
    frame.resize(320, 480);
    TQuery query;
    query.SetDatabaseName(QStringLiteral("BENCH"));
    RunQueryWithParam(&query, Statement, false, false, QString(), false);
    frame.AddLevel(&query, false);
    query.Close();
    frame.BuildTree();
    frame.show();
    frame.repaint();
    const double ms = t.nsecsElapsed() / 1e6;
    *nodes = CountNodes(frame.TreeView());
    return ms;
}

double Peer(const QString& file, int* nodes)
{
    QElapsedTimer t;
    t.start();
    double ms = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("peer"));
        db.setDatabaseName(file);
        db.open();
        QTreeWidget tree;
        tree.setHeaderHidden(true);
        tree.setUniformRowHeights(true);
        tree.resize(320, 480);
        QList<QTreeWidgetItem*> roots;
        QTreeWidgetItem* last[4] = {};
        QString previous[4];
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.exec(Statement);
        while (q.next()) {
            bool changed = false;
            for (int level = 0; level < 4; ++level) {
                const QString text = q.value(level).toString();
                changed = changed || text != previous[level];
                if (!changed)
                    continue;
                auto* item = new QTreeWidgetItem(QStringList{text});
                if (level == 0)
                    roots.append(item);
                else
                    last[level - 1]->addChild(item);
                last[level] = item;
                previous[level] = text;
            }
        }
        tree.addTopLevelItems(roots);
        tree.show();
        tree.repaint();
        ms = t.nsecsElapsed() / 1e6;
        *nodes = CountNodes(&tree);
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("peer"));
    return ms;
}

} // namespace

int main(int argc, char** argv)
{
    InstallQuietMessages();
    QApplication app(argc, argv);
    try {
        TBenchProgram program;
        const QString file = program.AddSqliteDatabase(QStringLiteral("BENCH"), QStringLiteral("bench.sqlite"), {
            QStringLiteral("create table STORES (ID integer primary key, L1 varchar(20), L2 varchar(20), "
                           "L3 varchar(20), L4 varchar(20))"),
            QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 0 UNION ALL SELECT x + 1 FROM c WHERE x < 99999) "
                           "INSERT INTO STORES SELECT x, '大区 ' || (x / 10000), '省份 ' || (x / 1000), "
                           "'城市 ' || (x / 100), '门店 ' || x FROM c")});
        if (!ConnectDatabase(QStringLiteral("BENCH")))
            return 1;
        int ourNodes = 0, peerNodes = 0;
        const TRounds rounds = AlternateRounds(Rounds, [&] { return Ours(&ourNodes); }, [&] { return Peer(file, &peerNodes); });
        if (ourNodes != peerNodes) {
            std::fprintf(stderr, "the trees differ: %d nodes against %d\n", ourNodes, peerNodes);
            return 1;
        }
        std::printf("rows: 100000, nodes: %d\n", ourNodes);
        PrintRounds(rounds, "tree frame from the statement", "plain tree widget from the statement");
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
