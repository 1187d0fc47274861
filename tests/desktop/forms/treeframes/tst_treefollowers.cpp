/*
 * Builds whole forms from XML documents and checks how a check list and a grid react when the
 * current node of their tree changes. Where a form is expected, the test first puts a callback in
 * Bed->Driver().OnForm and then calls Run; the callback moves the tree and notes what the frames
 * show, and the lists are compared after Run returns. A callback that returns true accepts the
 * form and Run succeeds, one that returns false declines it. init makes a new bed with the tables
 * AREA and STORE before a test function or data row, and cleanup drops it.
 */
#include "support/FormTestKit.h"
#include "desktop/dataviews/formgrid/FormGrid.h"
#include "desktop/dataviews/gridframe/GridEditor.h"
#include "desktop/forms/definedform/DefinedForm.h"
#include "desktop/forms/definedform/DefinedFormRunner.h"
#include "desktop/forms/frames/CheckListBox.h"
#include "desktop/forms/frames/InputFrames.h"
#include "desktop/forms/treeframes/TreeFrames.h"
#include "desktop/forms/treeframes/TreeViewer.h"
#include "core/common/db/SqlMonitor.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/base/Exception.h"
#include "support/ShellTestMain.h"

#include <QListWidget>
#include <QTableView>
#include <QTreeWidget>

// Form documents whose check list and grid follow a region/city tree, run through
// the dialog service on a SQLite database: which statements run for which leaves,
// how node values reach them, what a failing statement or a bad tree statement
// leaves behind, and what the form looks like.
class TstTreeFollowers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void listAndGridFollowTheSelection();
    void failingListStatementKeepsTheList();
    void treeStatementsThatCannotBeBuilt_data();
    void treeStatementsThatCannotBeBuilt();
    void unknownSourceLinksNothing();
    void reopenedTreeRestoresItsNode();
    void screenshot();

private:
    // A store passed to two runs carries the saved state of the frames from the first to the
    // second; without one nothing is handed over.
    bool Run(const QString& document, TParamList* results, std::shared_ptr<QStringList> store = nullptr);
    std::unique_ptr<TFormTestBed> Bed;
};

namespace {

// Registers itself as the SQL monitor for as long as it lives. The destructor sets the monitor to
// null and does not bring back an earlier one, so two of these must not be nested.
class TMonitor : public TSqlMonitor {
public:
    TMonitor() { SetSqlMonitor(this); }
    ~TMonitor() override { SetSqlMonitor(nullptr); }
    // The statements on the stores, in the order they ran.
    QStringList Stores() const { return Lines.filter(QStringLiteral("from STORE")); }
    // Holds the statements on other tables as well. Stores() filters on the text "from STORE", so
    // a select from QM__DUAL is recorded here but missing there.
    QStringList Lines;
    void AppendSql(const QString& sql) override { Lines.append(sql); }
};

// The delimiter X is needed because captions such as 地区(&amp;R) put a bracket right before a
// quotation mark, which would end a plain raw string. On a region node CITY is empty, so the
// grid's first condition holds and it lists by REGION; on a city node it falls through to the
// second statement.
const QString StoreForm = QStringLiteral(R"X(<查询 标题="门店" 宽="640" 高="420">
 <页 标题="地区">
  <树 名称="地区" 标题="地区(&amp;R)" 选择子节点="0" 宽="180" 排列="3" 分隔条="1">
   <层 树="select REGION, CITY from AREA order by REGION, CITY"/>
  </树>
  <复选框 名称="门店" 标题="门店(&amp;S)" 参数源="地区" 排序="0" 宽="200" 排列="4">
   <语句 值="select NAME, CODE from STORE where CITY = :CITY order by CODE"/>
   <语句 条件="'$$CITY' = '北京'" 值="select '首都专柜', 99 from QM__DUAL"/>
  </复选框>
  <表格 名称="明细" 标题="明细(&amp;D)" 参数源="地区" 排列="5">
   <语句 条件="'$$CITY' = ''" 值="select CITY as 城市, NAME as 门店 from STORE where REGION = :REGION order by CODE"/>
   <语句 值="select NAME as 门店, CODE as 编号 from STORE where CITY = '$$CITY' order by CODE"/>
  </表格>
 </页>
</查询>)X");

// Marks an unchecked line with " (off)", so one comparison covers both the texts and the check
// marks.
QStringList Items(const TFmCheckListBox* list)
{
    QStringList texts;
    for (const TCheckListLine& line : list->Lines())
        texts.append(line.Text + (line.Checked ? QString() : QStringLiteral(" (off)")));
    return texts;
}

// Gives the first two fields of a row as "a/b", so an open data set needs at least two columns. A
// grid without an open data set gives an empty list, the same as one without rows.
QStringList Rows(const TFmGridEditor* grid)
{
    QStringList rows;
    TDataSet* data = grid->DataSet();
    if (!data || !data->Active())
        return rows;
    // The walk moves the grid's own data set and leaves it at the end.
    for (data->First(); !data->Eof(); data->Next())
        rows.append(data->Fields(0)->AsString() + u'/' + data->Fields(1)->AsString());
    return rows;
}

// Searches below the roots too, because cities sit on the second level. Texts are unique within
// AREA, so taking the first match is enough; an unknown text gives null.
QTreeWidgetItem* Node(TFmTreeViewer* tree, const QString& text)
{
    const QList<QTreeWidgetItem*> found = tree->TreeView()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

} // namespace

void TstTreeFollowers::initTestCase()
{
    InstallDefinedFormRunner();
    InstallInputFrames();
    InstallTreeFrames();
    InstallFormGrid();
}

void TstTreeFollowers::init()
{
    // 华北 is inserted first, but the form's tree statement sorts, and SQLite's default order puts 东
    // (U+4E1C) before 北 (U+5317), so 华东 becomes the first root. The doubled quotes are SQL
    // escapes: the stored city is 奥'尼尔, which tests quoting in the macro form.
    Bed = std::make_unique<TFormTestBed>(QStringLiteral("STOREDB"), QStringList{
        "create table AREA (REGION varchar(20), CITY varchar(20))",
        "insert into AREA values ('华北', '北京'), ('华北', '天津'), ('华东', '上海'), ('华东', '南京'), ('西北', '奥''尼尔')",
        "create table STORE (REGION varchar(20), CITY varchar(20), NAME varchar(20), CODE integer)",
        "insert into STORE values ('华北', '北京', '王府井店', 11), ('华北', '北京', '西单店', 12),"
        " ('华北', '天津', '滨海店', 21), ('华东', '上海', '外滩店', 31), ('华东', '南京', '新街口店', 41),"
        " ('西北', '奥''尼尔', 'O''Neil店', 51)"});
    QVERIFY(Bed->IsValid());
}

// OnForm callbacks hold references to locals of the test that set them, so a bed must not be run
// again once that test has returned.
void TstTreeFollowers::cleanup()
{
    Bed.reset();
}

bool TstTreeFollowers::Run(const QString& document, TParamList* results, std::shared_ptr<QStringList> store)
{
    return Bed->Run(document, results, std::move(store));
}

// The check list runs its statements once per leaf below the node, leaf after leaf
// and statement after statement, for those whose condition holds; the grid opens the
// first statement whose condition holds. Node values reach both bound by name or,
// in the macro form, as literals that a quote in a city's name cannot break.
void TstTreeFollowers::listAndGridFollowTheSelection()
{
    QStringList seen;
    Bed->Driver().OnForm = [&seen](TFmDefinedForm& form) {
        auto* tree = form.findChild<TFmTreeViewer*>();
        auto* list = form.findChild<TFmCheckListBox*>();
        auto* grid = form.findChild<TFmGridEditor*>();
        // Without a saved state the first root is selected, with its leaves 上海 and 南京.
        seen << tree->TreeView()->currentItem()->text(0) << Items(list).join(u',') << Rows(grid).join(u',');
        // Three cases: a city for which the conditional list statement holds, a city with a quote
        // in its name, and a region with two leaves.
        for (const char* city : {"北京", "奥'尼尔", "华北"}) {
            // Made inside the loop so that its list starts empty for this city and holds only what
            // the next selection runs.
            TMonitor monitor;
            tree->TreeView()->setCurrentItem(Node(tree, QString::fromUtf8(city)));
            seen << QString::fromUtf8(city) << Items(list).join(u',') << Rows(grid).join(u',') << monitor.Stores();
        }
        return true;
    };
    TParamList results;
    QVERIFY(Run(StoreForm, &results));
    // For 华北 the leaves come in tree order: 北京 gives 王府井店 and 西单店, then its conditional statement
    // gives 首都专柜, and 天津 adds 滨海店. The bound list statement therefore shows up twice, once per
    // leaf, while the grid runs once. 首都专柜 has no statement line because it comes from QM__DUAL.
    QCOMPARE(seen, QStringList({
        "华东", "外滩店,新街口店", "上海/外滩店,南京/新街口店",
        "北京", "王府井店,西单店,首都专柜", "王府井店/11,西单店/12",
        "select NAME, CODE from STORE where CITY = :CITY order by CODE",
        "select NAME as 门店, CODE as 编号 from STORE where CITY = '北京' order by CODE",
        "奥'尼尔", "O'Neil店", "O'Neil店/51",
        "select NAME, CODE from STORE where CITY = :CITY order by CODE",
        "select NAME as 门店, CODE as 编号 from STORE where CITY = '奥''尼尔' order by CODE",
        "华北", "王府井店,西单店,首都专柜,滨海店", "北京/王府井店,北京/西单店,天津/滨海店",
        "select NAME, CODE from STORE where CITY = :CITY order by CODE",
        "select NAME, CODE from STORE where CITY = :CITY order by CODE",
        "select CITY as 城市, NAME as 门店 from STORE where REGION = :REGION order by CODE",
    }));
    QVERIFY(Bed->Driver().Messages.isEmpty());
    // The list reports the first column as quoted names and the second as codes, both in list
    // order, hence 99 between 12 and 21. The tree's value is 0 because this document asks for no
    // value column.
    QCOMPARE(DumpResults(results), QStringList({
        "dialog.地区.string:华北 #1", "dialog.地区.value:0 #3",
        "dialog.门店.string:'王府井店','西单店','首都专柜','滨海店' #1", "dialog.门店.value:11,12,99,21 #3",
    }));
}

// For 天津 the first list statement succeeds with 滨海店 before the second one fails. The expected list
// does not contain 滨海店, so a refresh must replace the items only after all its statements have
// run.
void TstTreeFollowers::failingListStatementKeepsTheList()
{
    QString document = StoreForm;
    // Replaces by exact text: if the statement in StoreForm is edited, this must be edited with
    // it, or the document stays unchanged and no statement fails.
    document.replace(QStringLiteral("<语句 条件=\"'$$CITY' = '北京'\" 值=\"select '首都专柜', 99 from QM__DUAL\"/>"),
                     QStringLiteral("<语句 条件=\"'$$CITY' = '天津'\" 值=\"select NAME from NOSUCH\"/>"));
    QStringList seen;
    Bed->Driver().OnForm = [&seen](TFmDefinedForm& form) {
        auto* tree = form.findChild<TFmTreeViewer*>();
        auto* list = form.findChild<TFmCheckListBox*>();
        auto* grid = form.findChild<TFmGridEditor*>();
        // 北京 comes first so that the list has items to keep; the changed condition is false there,
        // so this selection works.
        tree->TreeView()->setCurrentItem(Node(tree, QStringLiteral("北京")));
        tree->TreeView()->setCurrentItem(Node(tree, QStringLiteral("天津")));
        seen << tree->TreeView()->currentItem()->text(0) << Items(list).join(u',') << Rows(grid).join(u',');
        return false;
    };
    QVERIFY(!Run(document, nullptr));
    // The list keeps the items of 北京 whole; the grid, told after it, follows all the same.
    QCOMPARE(seen, QStringList({"天津", "王府井店,西单店", "滨海店/21"}));
    // The failure reaches the user as one message and is not thrown out of Run.
    QCOMPARE(Bed->Driver().Messages.size(), 1);
    QVERIFY2(Bed->Driver().Messages.first().startsWith(u"错误: ") && Bed->Driver().Messages.first().contains("NOSUCH"),
             qPrintable(Bed->Driver().Messages.first()));
}

// 附加值="1" takes the last column as the node's value, so a statement with one column has none left
// for a level.
void TstTreeFollowers::treeStatementsThatCannotBeBuilt_data()
{
    QTest::addColumn<QString>("level");
    QTest::addColumn<QString>("error");
    QTest::newRow("no level column besides the value") << R"(<层 树="select 1 from AREA" 附加值="1"/>)"
                                                       << "树的语句只有 1 列, 附加值之外没有层次列.";
    QTest::newRow("no result set") << R"(<层 树="delete from STORE where 1 = 0"/>)" << "树的语句没有返回结果集.";
    // CITY becomes the value column here. There is no order by, so the message names the city of
    // the first row inserted.
    QTest::newRow("a value that is no number") << R"(<层 树="select REGION, CITY from AREA" 附加值="1"/>)"
                                               << "'北京' 不是有效的整数值.";
    QTest::newRow("statement missing") << R"(<层 附加值="1"/>)" << "元素 [层] 缺少属性 [树].";
}

void TstTreeFollowers::treeStatementsThatCannotBeBuilt()
{
    QFETCH(QString, level);
    QFETCH(QString, error);
    // The elements are called f, p and x here, unlike in StoreForm; only the frame elements keep
    // their names. The missing attribute is reported under the name written in the document, [层].
    const QString document = QStringLiteral(R"(<f><p><树 名称="t">%1</树><复选框 名称="c" 参数源="t"><x 值="select 1"/></复选框></p></f>)")
                                 .arg(level);
    try {
        Run(document, nullptr);
        QFAIL("the form was built");
    } catch (const Exception& e) {
        QCOMPARE(e.Message(), error);
    }
    // The exception has to come while the form is being built, before the driver is asked about
    // any form.
    QCOMPARE(Bed->Driver().FormQuestions, 0);
}

// A 参数源 that finds no tree already built is no error: the form opens and the frame just stays
// empty. The list then fails its own validity check, which names it by c because it has no
// caption.
void TstTreeFollowers::unknownSourceLinksNothing()
{
    // The grid names the tree before it is built, the list a name no tree has.
    const QString document = QStringLiteral(R"(<f><p>
  <表格 名称="g" 参数源="t"><x 值="select NAME from STORE"/></表格>
  <树 名称="t"><x 树="select REGION, CITY from AREA order by REGION, CITY"/></树>
  <复选框 名称="c" 参数源="u"><x 值="select NAME from STORE"/></复选框>
 </p></f>)");
    QStringList seen;
    Bed->Driver().OnForm = [&seen](TFmDefinedForm& form) {
        auto* tree = form.findChild<TFmTreeViewer*>();
        tree->TreeView()->setCurrentItem(Node(tree, QStringLiteral("北京")));
        seen << QString::number(Rows(form.findChild<TFmGridEditor*>()).size())
             << QString::number(Items(form.findChild<TFmCheckListBox*>()).size())
             << form.findChild<TFmCheckListBox*>()->GetCheckValidString();
        return false;
    };
    QVERIFY(!Run(document, nullptr));
    QCOMPARE(seen, QStringList({"0", "0", "属性 [c] 不能为空."}));
}

// Saved state is kept even though both runs are declined. The tree's entry is the node's place in
// a walk from the top and its text: 华东 0, 上海 1, 南京 2, 华北 3, 北京 4, 天津 5, hence "5|天津".
void TstTreeFollowers::reopenedTreeRestoresItsNode()
{
    auto store = std::make_shared<QStringList>();
    Bed->Driver().OnForm = [](TFmDefinedForm& form) {
        auto* tree = form.findChild<TFmTreeViewer*>();
        // Must come before the unchecking, since a change of node refills the list. 天津 has one
        // store, so item 0 is 滨海店.
        tree->TreeView()->setCurrentItem(Node(tree, QStringLiteral("天津")));
        form.findChild<TFmCheckListBox*>()->CheckListBox1()->item(0)->setCheckState(Qt::Unchecked);
        return false;
    };
    QVERIFY(!Run(StoreForm, nullptr, store));
    QCOMPARE(store->filter(QStringLiteral("TFmTreeViewer")), QStringList{"TFmTreeViewer地区=5|天津"});

    // The tree's node comes back first and fills the list, whose marks come back after.
    QStringList seen;
    Bed->Driver().OnForm = [&seen](TFmDefinedForm& form) {
        seen << form.findChild<TFmTreeViewer*>()->TreeView()->currentItem()->text(0)
             << Items(form.findChild<TFmCheckListBox*>()).join(u',');
        return false;
    };
    QVERIFY(!Run(StoreForm, nullptr, store));
    QCOMPARE(seen, QStringList({"天津", "滨海店 (off)"}));
}

// Writes a picture of the form for a person to look at; the test itself only checks that the
// declined run returns false.
void TstTreeFollowers::screenshot()
{
    Bed->Driver().OnForm = [](TFmDefinedForm& form) {
        auto* tree = form.findChild<TFmTreeViewer*>();
        tree->TreeView()->setCurrentItem(Node(tree, QStringLiteral("北京")));
        form.show();
        form.grab().save(QStringLiteral("/tmp/qm-tree-form.png"));
        return false;
    };
    QVERIFY(!Run(StoreForm, nullptr));
}

// The moc include below is needed because the class with Q_OBJECT is defined in a source file and
// not in a header.
QM_SHELL_TEST_MAIN(TstTreeFollowers)
#include "tst_treefollowers.moc"
