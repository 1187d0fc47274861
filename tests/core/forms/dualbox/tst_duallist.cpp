/*
 * Runs a dual list's moves, reorders, deletions and sorting on small written lists and compares
 * the results as text. Parse builds a list from a row, the operation changes it in place, and Dump
 * writes it back in the same notation, so order, object, selection and focus are checked in one
 * comparison. The test of big moves puts a task service in place before the move, and that service
 * throws to stop it. The reports of a reorder are gathered by a callback and compared in the order
 * they came.
 */
#include "core/forms/dualbox/DualList.h"
#include "core/common/db/TaskService.h"
#include "platform/base/Exception.h"

#include <QTest>

// The dual list's rules on plain lists, without windows. A list is written as its
// items separated by blanks: "text" or "text:object", "*" after a selected item, ">"
// before the focused one; "sorted:" in front makes a sorted list.
class TstDualList : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void moveBetweenLists_data();
    void moveBetweenLists();
    void reorder_data();
    void reorder();
    void moveSelected_data();
    void moveSelected();
    void failingReportLeavesTheReorderWhereItStood();
    void deleteSelected_data();
    void deleteSelected();
    void bigMoveIsATaskThatEscapeCancels_data();
    void bigMoveIsATaskThatEscapeCancels();
    void sortingIgnoresCase();
    void moveRulesOfSingleChoice_data();
    void moveRulesOfSingleChoice();
    void duplicatesAndScriptedTexts();
};

namespace {

// Marks come off from the outside in: ">" first, then "*", then the object behind the first colon.
// ">A:1*" becomes the text A with object 1, selected and focused, while "A*:1" would keep the star
// in its text.
TDualList Parse(QString spec)
{
    TDualList list;
    // The prefix has to go before the words are split, or "sorted:a" would read as an item
    // "sorted" with object 0. Sorting is on before Load, so the entries arrive in a sorted list.
    if (spec.startsWith(u"sorted:")) {
        list.SetSorted(true);
        spec = spec.mid(7);
    }
    QList<TDualList::TEntry> entries;
    int focused = -1;
    for (QString word : spec.split(u' ', Qt::SkipEmptyParts)) {
        if (word.startsWith(u'>')) {
            focused = int(entries.size());
            word = word.mid(1);
        }
        const bool selected = word.endsWith(u'*');
        if (selected)
            word.chop(1);
        const int colon = int(word.indexOf(u':'));
        entries.append({colon < 0 ? word : word.left(colon), colon < 0 ? 0 : word.mid(colon + 1).toInt(), selected});
    }
    list.Load(entries, focused, 0);
    return list;
}

QString Dump(const TDualList& list)
{
    QStringList words;
    for (int i = 0; i < list.Count(); ++i) {
        const TDualList::TEntry& e = list.At(i);
        words << (i == list.Focused() ? QStringLiteral(">") : QString()) + e.Text
                     + (e.Object ? u':' + QString::number(e.Object) : QString()) + (e.Selected ? QStringLiteral("*") : QString());
    }
    return words.join(u' ');
}

// Records the task the move opens and cancels it, as Escape would, at one step.
class TCancellingTasks : public TTaskService {
public:
    // Installed here and taken down in the destructor, the service cannot outlast the test, even
    // when a failed comparison returns early. The destructor sets null instead of an earlier
    // service, so two of these must not be nested.
    explicit TCancellingTasks(int cancelAt) : CancelAt(cancelAt) { SetTaskService(this); }
    ~TCancellingTasks() override { SetTaskService(nullptr); }
    void SetStatusText(const QString&, bool) override {}
    void BeginTask(int maximum, const QString& text) override
    {
        Begun << QStringLiteral("%1 %2").arg(maximum).arg(text);
        ++Level;
    }
    // The position is stored before the throw, so Steps tells where the move stopped. It is
    // compared with "at or beyond" because positions come only every few items and may jump over
    // CancelAt; 0 turns cancelling off.
    void StepTask(int position, const QString&) override
    {
        Steps = position;
        if (CancelAt > 0 && position >= CancelAt)
            throw Exception(QStringLiteral("任务已经取消."));
    }
    void EndTask(const QString&) override { --Level; }
    int CancelAt;
    QStringList Begun;
    int Steps = 0;
    int Level = 0;
};

} // namespace

void TstDualList::moveBetweenLists_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("fromAfter");
    QTest::addColumn<QString>("toAfter");
    // The left keeps the item now at the first moved place selected; the moved items
    // land behind the right list's last selected item, or at its end.
    QTest::newRow("appended behind the selection") << "A B* C D*" << "X Y*" << "A >C*" << "X Y >B* D*";
    QTest::newRow("nothing selected: appended") << "A B* C D*" << "X Y" << "A >C*" << "X Y >B* D*";
    QTest::newRow("inserted behind the selection") << "A B* C D*" << "X* Y" << "A >C*" << "X >B* D* Y";
    QTest::newRow("held already: not added twice") << "A B*" << "B" << ">A*" << "B";
    // The first A:1 is added and the second then counts as held, yet both leave the source. Text
    // and object together make two items the same, as the next row shows.
    QTest::newRow("offered twice: added once") << "A:1* B A:1*" << "" << ">B*" << ">A:1*";
    QTest::newRow("same text, other object") << "A:1*" << "A:2" << "" << "A:2 >A:1*";
    QTest::newRow("last item") << "A B C D*" << "" << "A B >C*" << ">D*";
    QTest::newRow("every item") << "A* B* C* D*" << "" << "" << ">A* B* C* D*";
    QTest::newRow("nothing selected selects the first") << "A B C" << "X" << ">A* B C" << "X";
    // Items sorted in do not land as a block, so the list selects by place instead. e stood at
    // place 2, and with b and d sorted in, place 2 holds c. With nothing selected the old last
    // place counts: 3, which then holds d.
    QTest::newRow("sorted: the item at the selection") << "b* d*" << "sorted:a c e* g" << "" << "a b >c* d e g";
    QTest::newRow("sorted, nothing selected") << "b* d*" << "sorted:a c e g" << "" << "a b c >d* e g";
    QTest::newRow("sorted, empty before") << "d* b*" << "sorted:" << "" << ">b* d*";
}

void TstDualList::moveBetweenLists()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    TDualList a = Parse(from);
    TDualList b = Parse(to);
    TDualList::MoveItems(a, b);
    QTEST(Dump(a), "fromAfter");
    QTEST(Dump(b), "toAfter");
}

// "two down" step by step: the focus at 1 lies before target 4, so the walk starts at the end. 3
// goes to 4, giving 0 1 2 4 3; then 1 goes to 4 - 1 = 3, giving 0 2 4 1 3.
void TstDualList::reorder_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("target");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("reports");
    // Walking down from the end when the focus lies before the target, up from the
    // start otherwise; each selected item goes to target - k (down) or target + k (up).
    QTest::newRow("dragged down lands below") << "0 >1* 2 3 4" << 3 << "0 2 3 >1* 4" << "1>3";
    QTest::newRow("dragged up lands above") << "0 1 2 >3* 4" << 1 << "0 >3* 1 2 4" << "3>1";
    QTest::newRow("two down") << "0 >1* 2 3* 4" << 4 << "0 2 4 1* >3*" << "3>4 1>3";
    QTest::newRow("two up") << "0 1 2 3* >4*" << 0 << ">3* 4* 0 1 2" << "3>0 4>1";
    QTest::newRow("onto the last item") << "0 >1* 2" << -1 << "0 2 >1*" << "1>2";
    // Selected items on the far side of the target would be sent before the first or
    // behind the last item: they stay inside the list, and every item is kept.
    QTest::newRow("below the first place") << ">0 1* 2* 3* 4* 5* 6* 7*" << 1 << "1* >3* 5 0 7 2* 4* 6*"
                                           << "7>1 6>0 5>0 4>0";
    // The reports name places at the time of each move, not items. Item 0 goes to 3, giving 1 2 3
    // 0 4. Place 1 now holds item 2, which goes to 4. Place 2 holds item 0, which is not moved
    // again. Place 3 holds item 4, whose 3 + 2 = 5 is pulled back to 4. Items 1 and 3 slipped past
    // the walk and get no report.
    QTest::newRow("behind the last place") << "0* 1* 2* 3* >4*" << 3 << "1* 3* 0 >2* 4*" << "0>3 1>4 3>4";
    QTest::newRow("a sorted list stays sorted") << "sorted:a >b* c" << 2 << "a b* >c" << "1>2";
}

void TstDualList::reorder()
{
    QFETCH(QString, list);
    QFETCH(int, target);
    TDualList l = Parse(list);
    QStringList reports;
    l.MoveItemsTo(target, [&reports](int from, int to) { reports << QStringLiteral("%1>%2").arg(from).arg(to); });
    QTEST(Dump(l), "after");
    QTEST(reports.join(u' '), "reports");
}

// The step counts from the edge of the selection that faces the way: with 2 and 4 selected, -1
// gives 2 - 1 = 1 and both gather at places 1 and 2; with 1 and 3 selected, 1 gives 3 + 1 = 4 and
// they gather at 3 and 4.
void TstDualList::moveSelected_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("delta");
    QTest::addColumn<bool>("moved");
    QTest::addColumn<QString>("after");
    QTest::newRow("up, gathered") << "0 1 2* 3 >4*" << -1 << true << "0 >2* 4* 1 3";
    QTest::newRow("down, gathered") << "0 >1* 2 3* 4" << 1 << true << "0 2 4 1* >3*";
    QTest::newRow("down, a block") << "0 >1* 2* 3 4" << 1 << true << "0 3 1* >2* 4";
    QTest::newRow("up from the top") << ">0* 1 2" << -1 << false << ">0* 1 2";
    QTest::newRow("down from the bottom") << "0 1 >2*" << 1 << false << "0 1 >2*";
    QTest::newRow("up, nothing selected") << "0 1 2" << -1 << false << "0 1 2";
    QTest::newRow("down, nothing selected: focus only") << "0 1 2" << 1 << true << ">0 1 2";
    QTest::newRow("no delta") << "0 1* 2" << 0 << false << "0 1* 2";
    QTest::newRow("empty") << "" << 1 << false << "";
    QTest::newRow("far up stays in the list") << "0 1 >2*" << -5 << true << ">2* 0 1";
}

void TstDualList::moveSelected()
{
    QFETCH(QString, list);
    QFETCH(int, delta);
    TDualList l = Parse(list);
    QTEST(l.MoveSelectedItems(delta), "moved");
    QTEST(Dump(l), "after");
}

// A host whose report of a move fails stops the reorder after that move; nothing is
// lost and the rest stays as it stood.
void TstDualList::failingReportLeavesTheReorderWhereItStood()
{
    // 3 goes to 4 first, and its report throws. That move is already made and is not undone, 3 has
    // lost its mark, and 1, which would have gone to 3, is untouched.
    TDualList l = Parse("0 >1* 2 3* 4");
    QVERIFY_THROWS_EXCEPTION(Exception, l.MoveItemsTo(4, [](int, int) { throw Exception(QStringLiteral("不行")); }));
    QCOMPARE(Dump(l), QStringLiteral("0 >1* 2 4 3"));
}

void TstDualList::deleteSelected_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<QString>("after");
    QTest::newRow("the item that moved up") << "0 1* 2 3* 4" << true << "0 >2* 4";
    QTest::newRow("the new last item") << "0 1 2*" << true << "0 >1*";
    QTest::newRow("everything") << "0* 1*" << true << "";
    QTest::newRow("nothing selected") << "0 1" << false << "0 1";
}

void TstDualList::deleteSelected()
{
    QFETCH(QString, list);
    TDualList l = Parse(list);
    QTEST(l.DeleteSelected(), "deleted");
    QTEST(Dump(l), "after");
}

// 1000 and 1001 lie on the two sides of the limit above which a move opens a task. Cancelling at
// 3000 of 3000 checks that neither list is left changed even by the last possible stop.
void TstDualList::bigMoveIsATaskThatEscapeCancels_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("cancelAt");  // 0: not cancelled
    QTest::addColumn<bool>("task");
    QTest::newRow("a thousand: no task") << 1000 << 0 << false;
    QTest::newRow("more: a task") << 1001 << 0 << true;
    QTest::newRow("cancelled halfway") << 3000 << 1500 << true;
    QTest::newRow("cancelled at the last item") << 3000 << 3000 << true;
}

void TstDualList::bigMoveIsATaskThatEscapeCancels()
{
    QFETCH(int, selected);
    QFETCH(int, cancelAt);
    QFETCH(bool, task);
    TStringItems items;
    for (int i = 0; i < selected; ++i)
        items.append({QStringLiteral("项%1").arg(i), i});
    TDualList from;
    from.Assign(items);
    from.SelectAll();
    TDualList to = Parse("X Y*");
    TCancellingTasks tasks(cancelAt);
    if (cancelAt) {
        QVERIFY_THROWS_EXCEPTION(Exception, TDualList::MoveItems(from, to));
        QCOMPARE(from.Items(), items);
        QCOMPARE(from.SelectedCount(), selected);
        QCOMPARE(Dump(to), QStringLiteral("X Y*"));
    } else {
        TDualList::MoveItems(from, to);
        QCOMPARE(to.Count(), selected + 2);
        QCOMPARE(from.Count(), 0);
    }
    QCOMPARE(tasks.Begun, task ? QStringList{QStringLiteral("%1 处理中...").arg(selected)} : QStringList());
    QCOMPARE(tasks.Level, 0);
    // The gauge moves every few items, and at the last.
    if (task && cancelAt)
        QVERIFY(tasks.Steps >= cancelAt && tasks.Steps < cancelAt + TDualList::StepEvery);
    if (task && !cancelAt)
        QCOMPARE(tasks.Steps, selected);
}

void TstDualList::sortingIgnoresCase()
{
    TDualList l = Parse("b A* c B");
    l.SetSorted(true);
    QCOMPARE(Dump(l), QStringLiteral("A* b B c"));
    // Off keeps the order; a list sorted once stays free to be reordered.
    l.SetSorted(false);
    // A already stands at place 0, so the first reorder only brings the focus there. The second
    // starts from that focus and carries c from 3 to 0, which an active sort would not let stand.
    l.SetFocused(3);
    l.MoveItemsTo(0);
    QCOMPARE(Dump(l), QStringLiteral(">A* b B c"));
    l.SetSelected(0, false);
    l.SetSelected(3, true);
    l.MoveItemsTo(0);
    QCOMPARE(Dump(l), QStringLiteral(">c* A b B"));
}

void TstDualList::moveRulesOfSingleChoice_data()
{
    QTest::addColumn<int>("sourceCount");
    QTest::addColumn<int>("sourceSelected");
    QTest::addColumn<int>("targetCount");
    QTest::addColumn<bool>("single");
    QTest::addColumn<bool>("right");
    QTest::addColumn<bool>("allRight");
    QTest::newRow("free: nothing selected is allowed") << 3 << 0 << 2 << false << true << true;
    QTest::newRow("free: empty source") << 0 << 0 << 2 << false << false << false;
    QTest::newRow("single: one of an empty choice") << 3 << 1 << 0 << true << true << false;
    QTest::newRow("single: chosen already") << 3 << 1 << 1 << true << false << false;
    QTest::newRow("single: two selected") << 3 << 2 << 0 << true << false << false;
}

void TstDualList::moveRulesOfSingleChoice()
{
    QFETCH(int, sourceCount);
    QFETCH(int, sourceSelected);
    QFETCH(int, targetCount);
    QFETCH(bool, single);
    QTEST(TDualList::MoveRightEnabled(sourceCount, sourceSelected, targetCount, single), "right");
    QTEST(TDualList::MoveAllRightEnabled(sourceCount, single), "allRight");
}

// A repeat needs text and object alike, so A:1 and A:2 pass. TakeByTexts goes by text alone and
// removes what it takes from the pool: the first "A" gets A:1, the second A:3, and "Z" finds
// nothing and is skipped.
void TstDualList::duplicatesAndScriptedTexts()
{
    QCOMPARE(TDualList::FirstDuplicate({{"A", 1}, {"A", 2}, {"B", 0}}), std::nullopt);
    QCOMPARE(TDualList::FirstDuplicate({{"A", 1}, {"B", 0}, {"A", 1}}), std::optional<QString>(QStringLiteral("A")));
    TStringItems pool{{"A", 1}, {"B", 2}, {"A", 3}};
    QCOMPARE(TDualList::TakeByTexts(pool, {"A", "Z", "A"}), (TStringItems{{"A", 1}, {"A", 3}}));
    QCOMPARE(pool, (TStringItems{{"B", 2}}));
}

QTEST_GUILESS_MAIN(TstDualList)
#include "tst_duallist.moc"
