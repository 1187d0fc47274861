#include "desktop/common/ui/TreeHistory.h"
#include "core/common/settings/OptionSet.h"
#include "platform/base/Exception.h"
#include "support/TestProgramFolder.h"

#include <QMenu>
#include <QTest>
#include <QTreeWidget>

// The selection history every tree frame shares: the steps a walk through a tree
// leaves in the back and forward lists, changes the host refuses, nodes that go,
// and jumps to the node that is selected already.
class TstTreeHistory : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void walks_data();
    void walks();
    void refusedChangesRecordNothing();
    void nodesThatGoLeaveTheLists();
    void stoppedJumpChangesNothing();

private:
    // Runs a walk written as steps separated by blanks: a node's text selects it by
    // hand, "<" and ">" step back and forward, "b2" / "f1" choose that item of the
    // back / forward drop-down, "g0" goes back to back entry 0, "#3" sets BackLimit.
    // Gives "current | back entries | forward entries" (oldest first).
    QString Walk(const QString& steps);
    QTreeWidgetItem* Node(const QString& text) const;

    TTestProgramFolder Folder;
    std::unique_ptr<TOptionSet> Options;
    std::unique_ptr<QTreeWidget> Tree;
    std::unique_ptr<TTreeHistory> History;
};

void TstTreeHistory::initTestCase()
{
    QVERIFY(Folder.IsValid());
    Options = std::make_unique<TOptionSet>(ConfigFileName());
    OptionSet = Options.get();
}

void TstTreeHistory::init()
{
    History.reset();
    Tree = std::make_unique<QTreeWidget>();
    // Roots A..L; A has the children a1 and a2.
    for (char c = 'A'; c <= 'L'; ++c)
        Tree->addTopLevelItem(new QTreeWidgetItem(QStringList{QString(QLatin1Char(c))}));
    for (const char* child : {"a1", "a2"})
        Node(QStringLiteral("A"))->addChild(new QTreeWidgetItem(QStringList{QString::fromLatin1(child)}));
    History = std::make_unique<TTreeHistory>(Tree.get());
    OptionSet->WriteInteger(QStringLiteral("Gen"), QStringLiteral("BackLimit"), 10);
}

QTreeWidgetItem* TstTreeHistory::Node(const QString& text) const
{
    const QList<QTreeWidgetItem*> found = Tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

QString TstTreeHistory::Walk(const QString& steps)
{
    for (const QString& step : steps.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        QMenu menu;
        if (step == QLatin1String("<"))
            History->Step(TNodeHistory::Back);
        else if (step == QLatin1String(">"))
            History->Step(TNodeHistory::Forward);
        else if (step.startsWith(u'#'))
            OptionSet->WriteInteger(QStringLiteral("Gen"), QStringLiteral("BackLimit"), step.mid(1).toInt());
        else if (step.startsWith(u'g'))
            History->Go(TNodeHistory::Back, step.mid(1).toInt());
        else if (step.startsWith(u'b') || step.startsWith(u'f')) {
            const auto direction = step.startsWith(u'b') ? TNodeHistory::Back : TNodeHistory::Forward;
            History->FillMenu(&menu, direction, QIcon(), [&](int m) { History->MenuItemClick(direction, m); });
            menu.actions().at(step.mid(1).toInt())->trigger();
        } else
            Tree->setCurrentItem(Node(step));
    }
    const QTreeWidgetItem* current = Tree->currentItem();
    return QStringLiteral("%1 | %2 | %3")
        .arg(current ? current->text(0) : QString(), History->Texts(TNodeHistory::Back).join(u' '),
             History->Texts(TNodeHistory::Forward).join(u' '));
}

void TstTreeHistory::walks_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("expected");
    QTest::newRow("by hand") << "A B C" << "C | A B | ";
    QTest::newRow("back once") << "A B C <" << "B | A | C";
    QTest::newRow("back twice") << "A B C < <" << "A |  | C B";
    QTest::newRow("back twice, forward") << "A B C < < >" << "B | A | C";
    QTest::newRow("a change by hand empties forward") << "A B C < < D" << "D | A | ";
    QTest::newRow("back drop-down, oldest") << "A B C D b2" << "A |  | D C B";
    QTest::newRow("back drop-down, then forward") << "A B C D b2 >" << "B | A | D C";
    QTest::newRow("back drop-down, newest") << "A B C D b0" << "C | A B | D";
    QTest::newRow("forward drop-down") << "A B C D b2 f1" << "C | A B | D";
    QTest::newRow("child and parent") << "A a1 a2 A" << "A | A a1 a2 | ";
    QTest::newRow("limit keeps the newest") << "A B C D E F G H I J K L A B" << "B | D E F G H I J K L A | ";
    QTest::newRow("limit 1") << "#1 A B C D" << "D | C | ";
    QTest::newRow("limit 0") << "#0 A B C" << "C | B | ";
    QTest::newRow("limit lowered later") << "A B C D E #2 F" << "F | B C D E | ";
    QTest::newRow("jumps keep no limit") << "A B C D E #2 < < <" << "B | A | E D C";
    // A jump to the node that is selected already (A was left twice) only takes its
    // entry: the next change by hand goes to the back list as any other.
    QTest::newRow("jump to the selected node") << "A B A g0 C" << "C | B A | ";
}

void TstTreeHistory::walks()
{
    QFETCH(QString, steps);
    QFETCH(QString, expected);
    QCOMPARE(Walk(steps), expected);
}

void TstTreeHistory::refusedChangesRecordNothing()
{
    QStringList told;
    History->OnChanging = [](QTreeWidgetItem* node) { return !node || node->text(0) != QLatin1String("C"); };
    History->OnChange = [&](QTreeWidgetItem* node) { told << node->text(0); };
    QCOMPARE(Walk("A B C"), QStringLiteral("B | A | "));
    QCOMPARE(told, (QStringList{"A", "B"}));
    // A jump the host refuses keeps its entry; the next one goes.
    QCOMPARE(Walk("C D <"), QStringLiteral("B | A | D"));
    History->OnChanging = [](QTreeWidgetItem* node) { return node->text(0) != QLatin1String("A"); };
    QCOMPARE(Walk("<"), QStringLiteral("B | A | D"));
    QCOMPARE(Walk("b0"), QStringLiteral("B | A | D"));
    QCOMPARE(told, (QStringList{"A", "B", "D", "B"}));
}

void TstTreeHistory::nodesThatGoLeaveTheLists()
{
    QCOMPARE(Walk("A a1 B a2 C"), QStringLiteral("C | A a1 B a2 | "));
    delete Node(QStringLiteral("a1"));
    QCOMPARE(Walk(""), QStringLiteral("C | A B a2 | "));
    // A parent takes its children's entries with it, also when a step has to skip them.
    delete Node(QStringLiteral("A"));
    QCOMPARE(Walk("<"), QStringLiteral("B |  | C"));
    // Clearing the tree while its signals are held leaves nothing to go back to.
    QCOMPARE(Walk("D"), QStringLiteral("D | B | "));
    {
        const QSignalBlocker quiet(Tree.get());
        Tree->clear();
    }
    QCOMPARE(Walk(""), QStringLiteral(" |  | "));
}

void TstTreeHistory::stoppedJumpChangesNothing()
{
    QCOMPARE(Walk("A B C D"), QStringLiteral("D | A B C | "));
    History->OnHistoryJump = [] { throw Exception(QStringLiteral("值没有保存")); };
    QMenu menu;
    History->FillMenu(&menu, TNodeHistory::Back, QIcon(), [](int) {});
    QVERIFY_THROWS_EXCEPTION(Exception, History->MenuItemClick(TNodeHistory::Back, 1));
    QCOMPARE(Walk(""), QStringLiteral("D | A B C | "));
    History->OnHistoryJump = nullptr;
    QCOMPARE(Walk("b1"), QStringLiteral("B | A | D C"));
}

QTEST_MAIN(TstTreeHistory)
#include "tst_treehistory.moc"
