/*
 * Opens form documents that contain a tree-list selector, drives the widgets from a callback and
 * compares what the selector offers, reports and stores. A test sets Bed->Driver().OnForm before
 * it calls Run(); the callback looks up the selector, selects a tree node where one is needed, and
 * returns true to accept the form or false to cancel it. What the callback sees is kept in
 * captured locals and compared once Run() has returned. The helper functions turn item lists into
 * short strings such as "西单:2,滨海:3", so one comparison covers text, value and order.
 */
#include "support/FormTestKit.h"
#include "desktop/forms/definedform/DefinedForm.h"
#include "desktop/forms/definedform/DefinedFormRunner.h"
#include "desktop/forms/dualbox/DualBox.h"
#include "desktop/forms/dualbox/DualListBox.h"
#include "desktop/forms/frames/CheckListBox.h"
#include "desktop/forms/frames/InputFrames.h"
#include "desktop/forms/treeframes/TreeFrames.h"
#include "desktop/forms/treeframes/TreeListSelector.h"
#include "desktop/forms/treeframes/TreeViewer.h"
#include "support/ShellTestMain.h"

#include <QListWidget>
#include <QTreeWidget>

// The tree-list selector in form documents run through the dialog service on a
// SQLite database: the items its nodes offer in both presentations, what it reports
// and checks, and its state read back, also from states of stored tasks.
class TstTreeListSelector : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    // Qt Test pairs a slot ending in _data with the slot of the same name without it, and runs the
    // latter once for each row the former adds.
    void checkListOffersTheLeavesItems_data();
    void checkListOffersTheLeavesItems();
    void dualListKeepsTheChoiceAcrossNodes();
    void secondStatementsNodesUseTheSecondList();
    void emptyChoiceIsRefused_data();
    void emptyChoiceIsRefused();
    void stateReadsBack_data();
    void stateReadsBack();
    void othersFollowTheSelectorsTree();
    void screenshot();

private:
    // Gives the answer of the form run: true after an accepted form, false after a cancelled or
    // refused one. results may be null where a test does not read them. A store passed to two runs
    // carries the selector's state from the first to the second.
    bool Run(const QString& document, TParamList* results, std::shared_ptr<QStringList> store = nullptr);
    // Made anew by init() and dropped by cleanup(), so inserted rows, driver callbacks and
    // collected messages do not pass from one data row to the next.
    std::unique_ptr<TFormTestBed> Bed;
};

namespace {

// A region/city tree; the cities offer shops. 北京 and 天津 both offer 王府井 (1), so
// 华北 offers it twice.
QString Selector(const QString& attributes)
{
    // The attributes take the place of %1, so they must be written as XML text, quotes included.
    // The second 层 adds a root node of its own, 其他, whose list statement asks for shops without a
    // city; "CITY = :CITY" could not find those, as null equals nothing in SQL.
    return QStringLiteral(R"X(<选择 标题="门店" 宽="560" 高="300">
 <页 标题="门店">
  <树列表 名称="门店" 标题="门店(&amp;S)" 排序="0" %1>
   <层 树="select REGION, CITY from AREA order by REGION, CITY" 列表="select NAME, CODE from SHOP where CITY = :CITY order by CODE"/>
   <层 树="select '其他'" 列表="select NAME, CODE from SHOP where CITY is null order by CODE"/>
  </树列表>
 </页>
</选择>)X")
        .arg(attributes);
}

// Searches all levels of the tree for the exact text and takes the first hit. An unknown text
// gives null, which as current item means that no node is selected.
QTreeWidgetItem* Node(TFmTreeListSelector* selector, const QString& text)
{
    const QList<QTreeWidgetItem*> found =
        selector->FmTreeViewer1()->TreeView()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// Goes through the tree's current item, as a user's click would, so the selector refreshes its
// lists by its own handlers.
void Select(TFmTreeListSelector* selector, const QString& text)
{
    selector->FmTreeViewer1()->TreeView()->setCurrentItem(Node(selector, text));
}

// Joins the items as text:value pairs. The value is needed because two shops may share a name: 王府井
// is 1 in 北京 and 4 in 上海.
QString Texts(const TStringItems& items)
{
    QStringList texts;
    for (const TStringItem& item : items)
        texts << item.Text + u':' + QString::number(item.Object);
    return texts.join(u',');
}

// The check list's items, a "-" before the unchecked ones.
QString Marks(const TFmTreeListSelector* selector)
{
    QStringList texts;
    for (const TCheckListLine& line : selector->CheckListBox1()->Lines())
        texts << (line.Checked ? QString() : QStringLiteral("-")) + line.Text + u':' + QString::number(line.Code);
    return texts.join(u',');
}

// The left side of the dual list, what can still be chosen; Chosen() reads the right side.
QString Offered(const TFmTreeListSelector* selector)
{
    return Texts(selector->FmDualBox1()->Items(selector->FmDualBox1()->SrcList));
}

QString Chosen(const TFmTreeListSelector* selector)
{
    return Texts(selector->FmDualBox1()->Items(selector->FmDualBox1()->DstList));
}

} // namespace

// Runs once, ahead of init() and the first form, so the installed runner and frames are in place
// for all the tests.
void TstTreeListSelector::initTestCase()
{
    InstallDefinedFormRunner();
    InstallInputFrames();
    InstallTreeFrames();
}

void TstTreeListSelector::init()
{
    // The shop 网店 gets a null city for the 其他 node. O''Neil is SQL's way to write O'Neil; its
    // quote lets a test check how results are quoted.
    Bed = std::make_unique<TFormTestBed>(QStringLiteral("PICKDB"), QStringList{
        "create table AREA (REGION varchar(20), CITY varchar(20))",
        "insert into AREA values ('华北', '北京'), ('华北', '天津'), ('华东', '上海')",
        "create table SHOP (CITY varchar(20), NAME varchar(20), CODE integer)",
        "insert into SHOP values ('北京', '王府井', 1), ('北京', '西单', 2), ('天津', '王府井', 1),"
        " ('天津', '滨海', 3), ('上海', '王府井', 4), ('上海', 'O''Neil', 5), (null, '网店', 9)"});
    QVERIFY(Bed->IsValid());
}

void TstTreeListSelector::cleanup()
{
    // Releases the old bed here. Left to the assignment in init(), it would still be alive while
    // the next one is being built.
    Bed.reset();
}

bool TstTreeListSelector::Run(const QString& document, TParamList* results, std::shared_ptr<QStringList> store)
{
    return Bed->Run(document, results, std::move(store));
}

void TstTreeListSelector::checkListOffersTheLeavesItems_data()
{
    QTest::addColumn<QString>("single");
    QTest::addColumn<QString>("offered");  // for 华北: its leaves 北京 and 天津
    QTest::addColumn<QString>("clicked");  // after a click on the last item's box
    QTest::addColumn<QStringList>("results");
    // 王府井 (1) came from both leaves: the one left stands where the last one was.
    QTest::newRow("several") << "0" << "西单:2,王府井:1,滨海:3" << "西单:2,王府井:1,-滨海:3"
                             << QStringList{"dialog.门店.string:'西单','王府井' #1", "dialog.门店.value:2,1 #3"};
    // With a single choice just the first item starts checked, and checking the last one must
    // clear it.
    QTest::newRow("single choice") << "1" << "西单:2,-王府井:1,-滨海:3" << "-西单:2,-王府井:1,滨海:3"
                                   << QStringList{"dialog.门店.string:'滨海' #1", "dialog.门店.value:3 #3"};
}

void TstTreeListSelector::checkListOffersTheLeavesItems()
{
    QFETCH(QString, single);
    QFETCH(QString, offered);
    QFETCH(QString, clicked);
    QFETCH(QStringList, results);
    QStringList seen;
    Bed->Driver().OnForm = [&](TFmDefinedForm& form) {
        auto* selector = form.findChild<TFmTreeListSelector*>();
        Select(selector, QStringLiteral("华北"));
        seen << Marks(selector);
        QListWidget* list = selector->CheckListBox1()->CheckListBox1();
        QListWidgetItem* last = list->item(list->count() - 1);
        // A click on the box makes the item current as well as changing its mark, so both are
        // done, in that order.
        list->setCurrentItem(last);
        last->setCheckState(last->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        seen << Marks(selector);
        return true;
    };
    TParamList list;
    QVERIFY(Run(Selector(QStringLiteral("复选样式=\"1\" 只允许单选=\"%1\"").arg(single)), &list));
    // Checks the marks before and after the click first; the results are then known to come from
    // the expected marks.
    QCOMPARE(seen, (QStringList{offered, clicked}));
    QCOMPARE(DumpResults(list), results);
}

// The right side belongs to the selector and not to the node, so it must survive each change of
// node while the left side is filled again without the items already chosen.
void TstTreeListSelector::dualListKeepsTheChoiceAcrossNodes()
{
    QStringList seen;
    Bed->Driver().OnForm = [&](TFmDefinedForm& form) {
        auto* selector = form.findChild<TFmTreeListSelector*>();
        TFmDualBox* dual = selector->FmDualBox1();
        Select(selector, QStringLiteral("北京"));
        dual->SrcList->setCurrentRow(0);  // 王府井 (1) goes right
        dual->MoveRightExecute();
        seen << Offered(selector) << Chosen(selector);
        // 华北 offers 王府井 (1) from 天津 too: not again, as it is chosen; the rest all.
        Select(selector, QStringLiteral("华北"));
        seen << Offered(selector) << Chosen(selector);
        // The same text with another value is another item.
        Select(selector, QStringLiteral("上海"));
        seen << Offered(selector) << Chosen(selector);
        // Row 1 is O'Neil:5 in the list 王府井:4,O'Neil:5. Its city is not that of the first choice,
        // so the results join items from two nodes.
        dual->SrcList->setCurrentRow(1);
        dual->MoveRightExecute();
        return true;
    };
    TParamList list;
    QVERIFY(Run(Selector(QString()), &list));
    QCOMPARE(seen, QStringList({"西单:2", "王府井:1", "西单:2,滨海:3", "王府井:1", "王府井:4,O'Neil:5", "王府井:1"}));
    // Results keep the order of choosing. The text comes back as SQL literals with the inner quote
    // doubled, and the values stand in the same order: 1 for 王府井, 5 for O'Neil.
    QCOMPARE(DumpResults(list),
             QStringList({"dialog.门店.string:'王府井','O''Neil' #1", "dialog.门店.value:1,5 #3"}));
}

// 其他 comes from the second 层, so its items must come from that element's own list statement. The
// form is cancelled, hence no results are asked for.
void TstTreeListSelector::secondStatementsNodesUseTheSecondList()
{
    QString offered;
    Bed->Driver().OnForm = [&](TFmDefinedForm& form) {
        auto* selector = form.findChild<TFmTreeListSelector*>();
        Select(selector, QStringLiteral("其他"));
        offered = Offered(selector);
        return false;
    };
    QVERIFY(!Run(Selector(QString()), nullptr));
    QCOMPARE(offered, QStringLiteral("网店:9"));
}

void TstTreeListSelector::emptyChoiceIsRefused_data()
{
    QTest::addColumn<QString>("attributes");
    QTest::addColumn<QString>("message");
    QTest::newRow("dual list") << "" << "警告: 属性 [门店] 不能为空.";
    QTest::newRow("check list") << "复选样式=\"1\"" << "警告: 属性 [门店] 不能为空.";
}

// Accepting an empty choice must give one warning and show the form again. The callback accepts
// the first time and cancels the second, which ends the run.
void TstTreeListSelector::emptyChoiceIsRefused()
{
    QFETCH(QString, attributes);
    QFETCH(QString, message);
    Bed->Driver().OnForm = [this](TFmDefinedForm& form) {
        auto* selector = form.findChild<TFmTreeListSelector*>();
        // Without this way out the callback would accept the same empty choice again and again.
        if (Bed->Driver().FormQuestions > 1)
            return false;
        // The first root is selected; its items are all checked in the check list.
        selector->CheckListBox1()->ToggleMenuClick();
        return true;
    };
    QVERIFY(!Run(Selector(attributes), nullptr));
    QCOMPARE(Bed->Driver().Messages, QStringList{message});
}

void TstTreeListSelector::stateReadsBack_data()
{
    QTest::addColumn<QString>("attributes");
    QTest::addColumn<QString>("saved");      // the stored status; "*" for the one the first run left
    QTest::addColumn<QString>("selected");   // the node shown on the next run ("" none)
    QTest::addColumn<QString>("items");      // the check list's marks, or the dual list's offered | chosen
    // A first run leaves 西单 unchecked on 北京 (check list), or 西单 chosen (dual list).
    QTest::newRow("check list, as left") << "复选样式=\"1\"" << "*" << "北京" << "王府井:1,-西单:2";
    QTest::newRow("dual list, as left") << "" << "*" << "北京" << "王府井:1 | 西单:2";
    // States written by stored tasks: the path counted in GBK bytes (华北 CR 天津: 9).
    QTest::newRow("stored check list") << "复选样式=\"1\"" << "19|华北\r天津0|1|王府井\r1|3|滨海" << "天津"
                                       << "-王府井:1,滨海:3";
    // 旧店 is in no table, yet it stays chosen: the right side is restored from the state, not from
    // the database. 滨海 is chosen and therefore missing on the left.
    QTest::newRow("stored dual list") << "" << "09|华北\r天津3|滨海\r7|旧店" << "天津" << "王府井:1 | 滨海:3,旧店:7";
    QTest::newRow("a path of no node selects none") << "" << "03|ABC" << "" << " | ";
    QTest::newRow("a path no longer there keeps the chosen") << "" << "09|华北\r重庆2|西单" << "" << " | 西单:2";
    QTest::newRow("marks without their path") << "复选样式=\"1\"" << "19|华北\r重庆0|4|王府井" << "" << "";
    // The path has length 0, so the items begin right after the bar. Two are stored, and the first
    // is kept.
    QTest::newRow("single choice restores one") << "只允许单选=\"1\"" << "00|1|王府井\r2|西单" << "" << " | 王府井:1";
    // A state that does not fit is passed over whole; the tree then waits for a choice.
    QTest::newRow("dual state on a check list") << "复选样式=\"1\"" << "09|华北\r天津3|滨海" << "" << "";
    QTest::newRow("check state on a dual list") << "" << "19|华北\r天津1|3|滨海" << "" << " | ";
    // The length is x and not a number, so there is no telling where the path ends.
    QTest::newRow("damaged") << "" << "0x|华北" << "" << " | ";
}

void TstTreeListSelector::stateReadsBack()
{
    QFETCH(QString, attributes);
    QFETCH(QString, saved);
    QFETCH(QString, selected);
    QFETCH(QString, items);
    const QString document = Selector(attributes);
    // The store holds lines of key=state; the key is the frame's class name followed by the 名称 of
    // the element.
    const QString key = QStringLiteral("TFmTreeListSelector门店");
    auto store = std::make_shared<QStringList>();
    if (saved == QLatin1String("*")) {
        Bed->Driver().OnForm = [](TFmDefinedForm& form) {
            auto* selector = form.findChild<TFmTreeListSelector*>();
            Select(selector, QStringLiteral("北京"));
            if (selector->CheckStyle()) {
                // Items are ordered by CODE, so index 1 is 西单 under 北京 in both presentations.
                selector->CheckListBox1()->CheckListBox1()->item(1)->setCheckState(Qt::Unchecked);
            } else {
                selector->FmDualBox1()->SrcList->setCurrentRow(1);
                selector->FmDualBox1()->MoveRightExecute();
            }
            return false;
        };
        // The form is cancelled, and the next run still finds the state: it is stored whatever the
        // answer.
        QVERIFY(!Run(document, nullptr, store));
    } else {
        store->append(key + u'=' + saved);
    }
    QString shown, marks;
    Bed->Driver().OnForm = [&](TFmDefinedForm& form) {
        auto* selector = form.findChild<TFmTreeListSelector*>();
        // Read before anything is selected, so the node is the one the state brought back; a null
        // item means none and is shown as an empty string.
        const QTreeWidgetItem* node = selector->FmTreeViewer1()->TreeView()->currentItem();
        shown = node ? node->text(0) : QString();
        marks = selector->CheckStyle() ? Marks(selector) : Offered(selector) + QStringLiteral(" | ") + Chosen(selector);
        return false;
    };
    QVERIFY(!Run(document, nullptr, store));
    QCOMPARE(shown, selected);
    QCOMPARE(marks, items);
}

// The check box frame names the selector as its 参数源, so $$CITY in its statement takes the city of
// the selected node. Its descending order tells its lines from the selector's own list.
void TstTreeListSelector::othersFollowTheSelectorsTree()
{
    const QString document = QStringLiteral(R"X(<f><p>
  <树列表 名称="选" 排序="0"><层 树="select REGION, CITY from AREA order by REGION, CITY" 列表="select NAME, CODE from SHOP where CITY = :CITY"/></树列表>
  <复选框 名称="店" 参数源="选" 排序="0"><x 值="select NAME, CODE from SHOP where CITY = '$$CITY' order by CODE desc"/></复选框>
 </p></f>)X");
    QStringList seen;
    Bed->Driver().OnForm = [&](TFmDefinedForm& form) {
        auto* selector = form.findChild<TFmTreeListSelector*>();
        Select(selector, QStringLiteral("天津"));
        seen << Offered(selector);
        for (const TCheckListLine& line : form.findChild<TFmCheckListBox*>(QStringLiteral("FmCheckListBox1"))->Lines())
            seen << line.Text;
        return false;
    };
    QVERIFY(!Run(document, nullptr));
    // The first entry is the selector's whole list in one string, the others are single lines of
    // the check box frame.
    QCOMPARE(seen, QStringList({"王府井:1,滨海:3", "滨海", "王府井"}));
}

// Leaves a picture of the form for viewing; the image is not compared. One item is moved first so
// that the right list is not empty.
void TstTreeListSelector::screenshot()
{
    Bed->Driver().OnForm = [](TFmDefinedForm& form) {
        auto* selector = form.findChild<TFmTreeListSelector*>();
        Select(selector, QStringLiteral("华北"));
        selector->FmDualBox1()->SrcList->setCurrentRow(0);
        selector->FmDualBox1()->MoveRightExecute();
        // The form is shown before it is grabbed, so that it is laid out at its real size.
        form.show();
        form.grab().save(QStringLiteral("/tmp/qm-tree-list.png"));
        return false;
    };
    QVERIFY(!Run(Selector(QStringLiteral("排列=\"5\"")), nullptr));
}

// The class uses Q_OBJECT inside a .cpp file, so its generated moc code has to be included below
// it.
QM_SHELL_TEST_MAIN(TstTreeListSelector)
#include "tst_treelistselector.moc"
