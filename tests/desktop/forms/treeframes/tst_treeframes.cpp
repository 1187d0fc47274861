/*
 * Feeds SQL statements straight into a TFmTreeViewer, without a form document, and compares the
 * resulting tree as text. Build is the common path: it runs the statements on one SQLite file,
 * hands the rows to AddLevel and then has BuildTree make the nodes; NodeAt finds a node by its
 * path, and Dump and DumpParams turn nodes and parameters into lines. The database is made once in
 * initTestCase and shared by the tests, so a statement used here must leave its contents as they
 * are. Functions ending in _data supply the rows for the test of the same name.
 */
#include "support/FormTestKit.h"
#include "support/DbTestKit.h"
#include "desktop/forms/treeframes/TreeNode.h"
#include "desktop/forms/treeframes/TreeViewer.h"
#include "core/common/db/StatementRunner.h"
#include "platform/data/Query.h"
#include "platform/base/Exception.h"
#include "desktop/shell/Main.h"
#include "support/ShellTestMain.h"

#include <QMenu>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

// The tree frame on its own, on a SQLite database: the nodes its statements' rows
// give, the parameters of a node, what it reports, keeps and checks, and its history
// commands.
class TstTreeFrames : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void rowsBecomeNodes_data();
    void rowsBecomeNodes();
    void badStatementsAreRefused_data();
    void badStatementsAreRefused();
    void nodeParams_data();
    void nodeParams();
    void resultsNameTheNodeAndItsAncestors_data();
    void resultsNameTheNodeAndItsAncestors();
    void statusRestoresOnlyTheSameNode_data();
    void statusRestoresOnlyTheSameNode();
    void validChoice_data();
    void validChoice();
    void historyCommands();
    void dropDownsFollowTheTreeEntered();

private:
    // Builds the tree of the frame from statements; one written "v:" first is read in
    // value mode.
    void Build(TFmTreeViewer& tree, const QStringList& statements);
    // The path is the node texts joined by "/", starting at a root. Gives null as soon as one step
    // has no match.
    QTreeWidgetItem* NodeAt(TFmTreeViewer& tree, const QString& path);
    // Owns the folder with the database file, so it has to last until the final test has run.
    std::unique_ptr<TDbTestFolder> Folder;
    QString Alias = QStringLiteral("TREEDB");
};

namespace {

// One line per node in tree order: two blanks per level, the text, "=value" when it
// has one, and "@" with the index of the statement that made it.
QStringList Dump(const TFmTreeViewer& tree)
{
    QStringList lines;
    // The iterator visits a parent before its children and siblings in order, which is the order
    // the expected lists are written in.
    for (QTreeWidgetItemIterator it(tree.TreeView()); *it; ++it) {
        int level = 0;
        for (const QTreeWidgetItem* up = (*it)->parent(); up; up = up->parent())
            ++level;
        const TTreeNode* node = AsTreeNode(*it);
        // A node with value 7 made by the first statement on the second level reads "  x=7@0".
        // Value 0 is left out, so it looks the same as no value.
        lines.append(QString(level * 2, u' ') + (*it)->text(0)
                     + (node->Value ? QStringLiteral("=%1").arg(node->Value) : QString())
                     + QStringLiteral("@%1").arg(node->Query));
    }
    return lines;
}

// Relies on DumpResults giving one line per parameter in the same order, since the mark is added
// by index.
QStringList DumpParams(const TParamList& params)
{
    QStringList lines = DumpResults(params);
    for (qsizetype i = 0; i < params.size(); ++i) {
        if (params.at(i).Quoted)
            lines[i] += QStringLiteral(" quoted");
    }
    return lines;
}

} // namespace

void TstTreeFrames::initTestCase()
{
    Folder = std::make_unique<TDbTestFolder>();
    const QString file = Folder->Path(QStringLiteral("tree.sqlite"));
    // The column types matter: nodeParams expects numbers, texts and dates to be reported
    // differently. In VAL the second row's V is no number, so reading it as a value fails after
    // one good row.
    for (const char* sql : {"create table AREA (REGION varchar(20), CITY varchar(20), ID integer)",
                            "insert into AREA values ('华北', '北京', 7), ('华北', '天津', 8), ('华东', '上海', 9)",
                            "create table NUM (CODE integer, NAME varchar(10), WHEN_ date)",
                            "insert into NUM values (12, 'x', '2024-05-01')",
                            "create table VAL (NAME varchar(10), V varchar(10))",
                            "insert into VAL values ('A', '1'), ('B', 'two')"})
        QVERIFY(ExecSqlite(file, QString::fromUtf8(sql)));
    AddSqliteAlias(Alias, file);
}

void TstTreeFrames::cleanupTestCase()
{
    Folder.reset();
}

// Throws what AddLevel throws, in which case BuildTree is not reached. An empty list of statements
// only rebuilds.
void TstTreeFrames::Build(TFmTreeViewer& tree, const QStringList& statements)
{
    // One query serves all the statements and is gone when Build returns. AddLevel therefore has
    // to take what it needs, rows as well as column names and types, before the next statement
    // runs.
    TQuery query;
    query.SetDatabaseName(Alias);
    for (const QString& statement : statements) {
        const bool valueMode = statement.startsWith(QLatin1String("v:"));
        // Cuts off the two characters of "v:", which are a mark for this helper and not SQL.
        RunQueryWithParam(&query, valueMode ? statement.mid(2) : statement, false, false, QString(), false);
        tree.AddLevel(&query, valueMode);
    }
    tree.BuildTree();
}

// Looks only at direct children on each step, so an x under A and an x under B stay distinct. An
// empty path would look for a root with empty text, which is why callers test for it first.
QTreeWidgetItem* TstTreeFrames::NodeAt(TFmTreeViewer& tree, const QString& path)
{
    QTreeWidgetItem* node = nullptr;
    for (const QString& text : path.split(u'/')) {
        // Without a node yet, the search is among the roots.
        const int count = node ? node->childCount() : tree.TreeView()->topLevelItemCount();
        QTreeWidgetItem* found = nullptr;
        for (int i = 0; i < count && !found; ++i) {
            QTreeWidgetItem* n = node ? node->child(i) : tree.TreeView()->topLevelItem(i);
            if (n->text(0) == text)
                found = n;
        }
        node = found;
        if (!node)
            return nullptr;
    }
    return node;
}

void TstTreeFrames::rowsBecomeNodes_data()
{
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<QStringList>("dump");
    // Makes rows without a table; the number of values in a bracket sets the number of levels,
    // plus one for the value in value mode.
    const auto rows = [](const char* values) {
        return QStringLiteral("select * from (values %1)").arg(QString::fromUtf8(values));
    };
    QTest::newRow("shared parents") << QStringList{rows("('A','x'), ('A','y'), ('B','x')")}
                                    << QStringList{"A@0", "  x@0", "  y@0", "B@0", "  x@0"};
    // ('A','') makes A alone and ('A','y') adds y to it. ('','x') makes nothing but ends the path,
    // so the A of the null row is a new root, and z goes under that one.
    QTest::newRow("an empty value ends the row's path")
        << QStringList{rows("('A',''), ('A','y'), ('','x'), ('A', null), ('A','z')")}
        << QStringList{"A@0", "  y@0", "A@0", "  z@0"};
    // p in the first row is dropped because the level above it is empty; the second row reuses A
    // and adds x and p.
    QTest::newRow("deeper levels after an empty one come back")
        << QStringList{rows("('A','','p'), ('A','x','p')")} << QStringList{"A@0", "  x@0", "    p@0"};
    // A row is compared with the path of the row before it, not with the whole tree, so A after B
    // starts a second root.
    QTest::newRow("unsorted rows are not merged") << QStringList{rows("('A','x'), ('B','y'), ('A','z')")}
                                                  << QStringList{"A@0", "  x@0", "B@0", "  y@0", "A@0", "  z@0"};
    QTest::newRow("equal rows share one path") << QStringList{rows("('A','x'), ('A','x')")}
                                               << QStringList{"A@0", "  x@0"};
    // The last column is the value. A takes 7 from the row that creates it and keeps it when y
    // arrives with 8; the row with 9 repeats an existing path and changes nothing.
    QTest::newRow("value mode: a parent keeps its first row's value")
        << QStringList{"v:" + rows("('A','x',7), ('A','y',8), ('A','y',9)")}
        << QStringList{"A=7@0", "  x=7@0", "  y=8@0"};
    // The second A is not merged with the first although it follows it directly: paths are not
    // shared across statements.
    QTest::newRow("a second statement starts new roots")
        << QStringList{rows("('A','x')"), rows("('A','y','1')")}
        << QStringList{"A@0", "  x@0", "A@1", "  y@1", "    1@1"};
    // The empty statement still counts, so B carries index 1.
    QTest::newRow("a statement without rows makes no node")
        << QStringList{"select REGION, CITY from AREA where 0 = 1", "v:" + rows("('B','z',5)")}
        << QStringList{"B=5@1", "  z=5@1"};
    // Value mode is set per statement: A has 3, while B and y from the second statement have no
    // value.
    QTest::newRow("values belong to their own statement")
        << QStringList{"v:" + rows("('A',3)"), rows("('B','y')")} << QStringList{"A=3@0", "B@1", "  y@1"};
    // Texts are not trimmed. In " A" the blank belongs to the text, as a root has no indent; the
    // second line has two blanks of indent and then the tab.
    QTest::newRow("blanks, tabs and line breaks stay") << QStringList{rows("(' A', char(9) || 'x' || char(10) || 'y')")}
                                                       << QStringList{" A@0", "  \tx\ny@0"};
    QTest::newRow("table rows") << QStringList{"select REGION, CITY from AREA order by ID"}
                                << QStringList{"华北@0", "  北京@0", "  天津@0", "华东@0", "  上海@0"};
}

void TstTreeFrames::rowsBecomeNodes()
{
    QFETCH(QStringList, statements);
    QFETCH(QStringList, dump);
    TFmTreeViewer tree;
    Build(tree, statements);
    QCOMPARE(Dump(tree), dump);
    // Line j of the pending tree is node j of the walk.
    const QList<TTreeLine>& lines = tree.Levels().TreeLines();
    QCOMPARE(lines.size(), dump.size());
    // Only the beginning is compared, because Dump adds the value and the statement index after
    // the text.
    for (qsizetype j = 0; j < lines.size(); ++j)
        QVERIFY(dump.at(j).startsWith(QString(lines.at(j).Level * 2, u' ') + lines.at(j).Text));
}

void TstTreeFrames::badStatementsAreRefused_data()
{
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("dump");  // the tree made from the lines read before
    // Writes back the same values, so the other tests still find AREA as it was filled.
    QTest::newRow("no result set") << QStringList{"update AREA set ID = ID"} << "树的语句没有返回结果集." << QStringList{};
    // The only column is taken as the value, which leaves no column for a level.
    QTest::newRow("value mode without a level column")
        << QStringList{"v:select ID from AREA"} << "树的语句只有 1 列, 附加值之外没有层次列." << QStringList{};
    // The order by makes sure that A with its good value is read before 'two' fails.
    QTest::newRow("a value that is no whole number")
        << QStringList{"v:select NAME, V from VAL order by NAME"} << "'two' 不是有效的整数值."
        << QStringList{"A=1@0"};
}

void TstTreeFrames::badStatementsAreRefused()
{
    QFETCH(QStringList, statements);
    QFETCH(QString, message);
    QFETCH(QStringList, dump);
    TFmTreeViewer tree;
    try {
        Build(tree, statements);
        QFAIL("no error");
    } catch (const Exception& e) {
        QCOMPARE(e.Message(), message);
    }
    // Build threw before its own BuildTree, so this makes the nodes from the lines collected up to
    // the error: A=1 in the last data row, nothing in the others.
    tree.BuildTree();
    QCOMPARE(Dump(tree), dump);
}

// A node gives one parameter per column of its own statement: its ancestors' texts and its own
// fill their columns, and deeper levels are empty.
void TstTreeFrames::nodeParams_data()
{
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<QString>("node");
    QTest::addColumn<QStringList>("params");
    const QString area = QStringLiteral("select REGION, CITY, ID from AREA order by ID");
    QTest::newRow("value mode, leaf") << QStringList{"v:" + area} << "华北/北京"
                                      << QStringList{"REGION:华北 #1 quoted", "CITY:北京 #1 quoted", "ID:7 #3"};
    // 华东 is above the CITY level, so CITY is there but empty. ID is 9, the value of the row that
    // created the root.
    QTest::newRow("value mode, root") << QStringList{"v:" + area} << "华东"
                                      << QStringList{"REGION:华东 #1 quoted", "CITY: #1 quoted", "ID:9 #3"};
    QTest::newRow("without value mode, root") << QStringList{"select REGION, CITY from AREA"} << "华北"
                                              << QStringList{"REGION:华北 #1 quoted", "CITY: #1 quoted"};
    // CODE is 12 and goes in unquoted as a number; NAME and WHEN_ lie below the selected root and
    // are empty.
    QTest::newRow("a numeric column's number goes plain, its empty value quoted")
        << QStringList{"select CODE, NAME, WHEN_ from NUM"} << "12"
        << QStringList{"CODE:12 #3", "NAME: #1 quoted", "WHEN_: #9 quoted"};
    // REGION belongs to the first statement and is missing here. CODE keeps its number type, but
    // as it is empty it is quoted.
    QTest::newRow("the second statement's own columns")
        << QStringList{"select REGION from AREA", "select NAME, CODE from NUM"} << "x"
        << QStringList{"NAME:x #1 quoted", "CODE: #3 quoted"};
    // The whole expression is one column name, so its commas must not split it into several
    // parameters.
    QTest::newRow("a column name with commas")
        << QStringList{"select substr(REGION, 1, 1) from AREA where ID = 9"} << "华"
        << QStringList{"substr(REGION, 1, 1):华 #16 quoted"};
}

void TstTreeFrames::nodeParams()
{
    QFETCH(QStringList, statements);
    QFETCH(QString, node);
    QFETCH(QStringList, params);
    TFmTreeViewer tree;
    Build(tree, statements);
    QTreeWidgetItem* found = NodeAt(tree, node);
    QVERIFY(found);
    // Asked for in two ways, directly for a node and then through the selection; both must give
    // the same list.
    tree.BuildNodeParams(found);
    QCOMPARE(DumpParams(tree.NodeParams), params);
    tree.TreeView()->setCurrentItem(found);
    QCOMPARE(DumpParams(*tree.SelectedNodeParams()), params);
}

// Ancestors come first, from the nearest up to the root, with their level as suffix; the node
// itself follows without one. For 华北/北京/7 that is 1 for 北京, 0 for 华北 and no suffix for 7.
void TstTreeFrames::resultsNameTheNodeAndItsAncestors_data()
{
    QTest::addColumn<QString>("node");
    QTest::addColumn<QStringList>("results");
    QTest::newRow("nothing selected") << "" << QStringList{};
    QTest::newRow("a root") << "华北" << QStringList{"dialog.t.string:华北 #1", "dialog.t.value:7 #3"};
    QTest::newRow("level 2") << "华北/北京/7"
                             << QStringList{"dialog.t.string1:北京 #1", "dialog.t.value1:7 #3", "dialog.t.string0:华北 #1",
                                            "dialog.t.value0:7 #3", "dialog.t.string:7 #1", "dialog.t.value:7 #3"};
}

void TstTreeFrames::resultsNameTheNodeAndItsAncestors()
{
    QFETCH(QString, node);
    QFETCH(QStringList, results);
    TFmTreeViewer tree;
    // ID is selected twice on purpose: the first one gives the texts of the third level, the last
    // one the values.
    Build(tree, {"v:select REGION, CITY, ID, ID from AREA order by ID"});
    if (!node.isEmpty())
        tree.TreeView()->setCurrentItem(NodeAt(tree, node));
    TParamList list;
    tree.SetResultString(list, QStringLiteral("dialog.t"));
    QCOMPARE(DumpResults(list), results);
}

// A status is the node's index in a walk from the top, a bar and its text. The walk gives 华北 0, 北京
// 1, 天津 2, 华东 3, 上海 4, so "3|上海" meets 华东 and is turned down, and 5 is past the end. Text runs
// from the first bar to the end, so "华北|x" does not match 华北.
void TstTreeFrames::statusRestoresOnlyTheSameNode_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("selected");  // "" for none
    QTest::newRow("the first node") << "0|华北" << "华北";
    QTest::newRow("the third node") << "2|天津" << "天津";
    QTest::newRow("another text at that place") << "3|上海" << "";
    QTest::newRow("past the last node") << "5|上海" << "";
    QTest::newRow("text after the first bar") << "0|华北|x" << "";
    QTest::newRow("no bar") << "0" << "";
    QTest::newRow("damaged") << "x|华北" << "";
    QTest::newRow("negative") << "-1|华北" << "";
}

void TstTreeFrames::statusRestoresOnlyTheSameNode()
{
    QFETCH(QString, status);
    QFETCH(QString, selected);
    TFmTreeViewer tree;
    Build(tree, {"select REGION, CITY from AREA order by ID"});
    tree.SetStatus(status);
    QTreeWidgetItem* node = tree.TreeView()->currentItem();
    // The null string for no node compares equal to the empty string in the data.
    QCOMPARE(node ? node->text(0) : QString(), selected);
    if (!node)
        return;
    // A status that was accepted must come out unchanged, and the restored node is expanded as
    // well, even the leaf 天津.
    QCOMPARE(tree.GetStatus(), status);
    QVERIFY(node->isExpanded());
}

// With SelectChildNodes only a node without children is accepted; without it any node will do, but
// there must be one. The message uses the caption without its "(&R)", and an empty caption simply
// leaves the place blank.
void TstTreeFrames::validChoice_data()
{
    QTest::addColumn<bool>("selectChildNodes");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("node");
    QTest::addColumn<QString>("message");
    QTest::newRow("any node") << false << "地区(&R)" << "华北" << "";
    QTest::newRow("a leaf") << true << "地区(&R)" << "华北/北京" << "";
    QTest::newRow("an inner node") << true << "地区(&R)" << "华北" << "请选择一个有效的地区.";
    QTest::newRow("nothing selected") << false << "地区(&R)" << "" << "请选择一个有效的地区.";
    QTest::newRow("no caption") << true << "" << "华北" << "请选择一个有效的.";
}

void TstTreeFrames::validChoice()
{
    QFETCH(bool, selectChildNodes);
    QFETCH(QString, caption);
    QFETCH(QString, node);
    QFETCH(QString, message);
    TFmTreeViewer tree;
    tree.SetCaptionMethod(caption);
    tree.SelectChildNodes = selectChildNodes;
    Build(tree, {"select REGION, CITY from AREA order by ID"});
    if (!node.isEmpty())
        tree.TreeView()->setCurrentItem(NodeAt(tree, node));
    QCOMPARE(tree.GetCheckValidString(), message);
}

// A listener notes the changes of node in order. Moving through the history reports like a
// selection, while PriorLevelMethod on a root changes nothing and reports nothing.
void TstTreeFrames::historyCommands()
{
    TFmTreeViewer tree;
    Build(tree, {"select REGION, CITY from AREA order by ID"});
    QStringList told;
    tree.AddChangeListener([&] { told << tree.TreeView()->currentItem()->text(0); });
    tree.SelectFirstNode();
    QVERIFY(!tree.GetPriorLevelMethodEnabled());  // a root
    tree.PriorLevelMethod();
    QCOMPARE(tree.TreeView()->currentItem()->text(0), QStringLiteral("华北"));
    // One node visited so far, so there is nothing to go back to.
    QVERIFY(!tree.GetPriorMethodEnabled());
    tree.TreeView()->setCurrentItem(NodeAt(tree, QStringLiteral("华北/天津")));
    QVERIFY(tree.GetPriorLevelMethodEnabled());
    tree.PriorLevelMethod();  // up: an ordinary change
    QCOMPARE(tree.TreeView()->currentItem()->text(0), QStringLiteral("华北"));
    // The step up was recorded as a visit of its own, so going back leads to 天津 and not to the
    // node before it.
    tree.PriorMethod();
    QCOMPARE(tree.TreeView()->currentItem()->text(0), QStringLiteral("天津"));
    QVERIFY(tree.GetNextMethodEnabled());
    tree.NextMethod();
    // In order: SelectFirstNode, the selection of 天津, the step up, back, and forward again.
    QCOMPARE(told, (QStringList{"华北", "天津", "华北", "天津", "华北"}));
    QVERIFY(!tree.GetNextMethodEnabled());
    // Rebuilding the tree forgets the way through the old nodes.
    Build(tree, {});
    QVERIFY(!tree.GetPriorMethodEnabled());
}

// Both trees use the same two menus of the main window, and the tree entered last decides what
// they show. PopupMenu1 lists nodes visited before the current one, nearest first; PopupMenu2
// lists those after it.
void TstTreeFrames::dropDownsFollowTheTreeEntered()
{
    TFmMain main;
    // Declared after main, so it is destroyed first and takes the trees, its children, with it
    // while main still exists.
    QWidget window;
    auto* first = new TFmTreeViewer(&window);
    auto* second = new TFmTreeViewer(&window);
    Build(*first, {"select REGION, CITY from AREA order by ID"});
    Build(*second, {"select CITY from AREA order by ID"});
    first->TreeView()->setCurrentItem(NodeAt(*first, QStringLiteral("华北")));
    first->TreeView()->setCurrentItem(NodeAt(*first, QStringLiteral("华东")));
    second->TreeView()->setCurrentItem(NodeAt(*second, QStringLiteral("北京")));
    second->TreeView()->setCurrentItem(NodeAt(*second, QStringLiteral("天津")));
    second->TreeView()->setCurrentItem(NodeAt(*second, QStringLiteral("上海")));
    // Emits the signal by hand, so the menu fills itself as it would on opening, without a popup
    // on the screen. The items are only as fresh as the last call.
    const auto shown = [&main](QMenu* menu) {
        emit menu->aboutToShow();
        QStringList texts;
        for (QAction* item : menu->actions())
            texts << item->text();
        return texts;
    };
    // Called directly in place of moving the focus. This tree visited 华北 and then 华东, so only 华北
    // lies behind it.
    first->TreeViewEnter();
    QCOMPARE(shown(main.PopupMenu1), QStringList{"华北"});
    second->TreeViewEnter();
    QCOMPARE(shown(main.PopupMenu1), (QStringList{"天津", "北京"}));
    // Choosing an item jumps in the tree entered last.
    main.PopupMenu1->actions().at(1)->trigger();
    QCOMPARE(second->TreeView()->currentItem()->text(0), QStringLiteral("北京"));
    // After jumping back two places to 北京, the nodes passed over are ahead: 天津 first, then 上海.
    QCOMPARE(shown(main.PopupMenu2), (QStringList{"天津", "上海"}));
    // The first tree is still at the end of its own history, so its list of later nodes is empty
    // whatever the second tree did.
    first->TreeViewEnter();
    QCOMPARE(shown(main.PopupMenu2), QStringList{});
}

QM_SHELL_TEST_MAIN(TstTreeFrames)
#include "tst_treeframes.moc"
