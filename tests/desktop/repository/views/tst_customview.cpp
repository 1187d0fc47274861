/*
 * Drives the list frame through column clicks, sort suspension, text edits and image lists, and
 * checks rows and header data after each step. Fill puts labels and rows into the frame's
 * QTreeWidget and Captions reads column 0 back from top to bottom, so a sort result is compared as
 * a plain list of names. The suspend tests insert rows or drop columns between SuspendSorting and
 * ResumeSorting. Work that the tree puts off is awaited by running the event loop or by polling.
 * The status bar test puts a recording task service in place for its duration.
 */
#include "desktop/repository/views/CustomView.h"
#include "desktop/repository/views/ImageList.h"
#include "core/common/db/TaskService.h"
#include "desktop/common/ui/ListView.h"
#include "desktop/shell/BaseForm.h"

#include <QHeaderView>
#include <QTest>
#include <QTreeWidget>

// The list frame: the column sort in file-list mode, the arrow in the header, sorting
// switched off and on in one window or all windows of a kind, the selection count in
// the status bar and the image lists.
class TStatusProbe : public TTaskService {
public:
    // Texts in order of arrival, so that last() is the newest one; the flag that comes with a text
    // is dropped.
    QStringList Texts;
    void SetStatusText(const QString& text, bool) override { Texts << text; }
    void BeginTask(int, const QString&) override {}
    void StepTask(int, const QString&) override {}
    void EndTask(const QString&) override {}
};

// Adds no behaviour. Q_OBJECT gives it a class name of its own in the meta-object, and that is
// what makes it a host of another kind for suspendAllPeersOfKindOnly.
class TFmOtherHost : public TFmBaseForm {
    Q_OBJECT
public:
    using TFmBaseForm::TFmBaseForm;
};

class TstCustomView : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void columnClicksSortFilesAndFolders_data();
    void columnClicksSortFilesAndFolders();
    void arrowFollowsSortColumn();
    void resumeFallsBackWhenColumnIsGone();
    void suspendAllPeersOfKindOnly();
    void changedCaptionFindsItsPlace();
    void selectionCountInStatusBar();
    void imageLists();
    void screenshot();

private:
    // A repository-like list: name, size (right-aligned), type.
    static void Fill(TFmCustomView& view, const QList<QStringList>& rows);
    static QStringList Captions(const TFmCustomView& view);
};

void TstCustomView::Fill(TFmCustomView& view, const QList<QStringList>& rows)
{
    QTreeWidget* list = view.ListView;
    list->setHeaderLabels({QStringLiteral("名称"), QStringLiteral("大小"), QStringLiteral("类型")});
    list->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    for (const QStringList& cells : rows)
        new QTreeWidgetItem(list, cells);
}

QStringList TstCustomView::Captions(const TFmCustomView& view)
{
    // QTreeWidget keeps the items themselves in sorted order, with no proxy model in between, so
    // the index order is the order on screen.
    QStringList captions;
    for (int i = 0; i < view.ListView->topLevelItemCount(); ++i)
        captions << view.ListView->topLevelItem(i)->text(0);
    return captions;
}

void TstCustomView::columnClicksSortFilesAndFolders_data()
{
    // Columns clicked in turn, beginning from the initial state: {1, 0} leaves the name column and
    // comes back, which starts it ascending again, while {0} hits the current column and flips it.
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<QStringList>("order");
    // Folders first, each group without regard to ASCII case; descending turns it all.
    // The list starts sorted by name ascending, so a click on the name reverses it.
    QTest::newRow("name ascending") << QList<int>{1, 0} << QStringList{"b目录", "Z目录", "a.qry", "B.txt", "c.qry"};
    // By character code B (66) comes before a (97), which would give c.qry, a.qry, B.txt here;
    // ignoring case puts B.txt between the two.
    QTest::newRow("name descending") << QList<int>{0} << QStringList{"c.qry", "B.txt", "a.qry", "Z目录", "b目录"};
    // Empty sizes (folders) first, then kilobyte numbers, not text order.
    QTest::newRow("size ascending") << QList<int>{1} << QStringList{"Z目录", "b目录", "c.qry", "a.qry", "B.txt"};
    // The folders tie on their empty size and stay Z目录 before b目录 in both directions, so
    // descending is not a plain reversal of the ascending row. The files compare as 1954, 1024 and
    // 2; as text, "2 KB" would be the largest.
    QTest::newRow("size descending") << QList<int>{1, 1} << QStringList{"B.txt", "a.qry", "c.qry", "Z目录", "b目录"};
    // The order is the one the size click left: the two 查询 rows tie on the type and come out as
    // c.qry, a.qry, not by name.
    QTest::newRow("type after size") << QList<int>{1, 2} << QStringList{"Z目录", "b目录", "c.qry", "a.qry", "B.txt"};
}

void TstCustomView::columnClicksSortFilesAndFolders()
{
    QFETCH(QList<int>, clicks);
    QFETCH(QStringList, order);
    TFmCustomView view;
    view.FileListMode = true;
    Fill(view, {{"c.qry", "2 KB", "查询"},
                {"Z目录", "", "文件夹"},
                {"a.qry", "1,024 KB", "查询"},
                {"b目录", "", "文件夹"},
                {"B.txt", "1,954 KB", "文本"}});
    // Calls the handler directly; the connection from the header's signal is covered by
    // arrowFollowsSortColumn.
    for (int column : clicks)
        view.ListViewColumnClick(column);
    QCOMPARE(Captions(view), order);
}

void TstCustomView::arrowFollowsSortColumn()
{
    TFmCustomView view;
    view.FileListMode = true;
    Fill(view, {{"a", "1 KB", "x"}, {"b", "2 KB", "x"}});
    // One image index per column. A role that was not set would read as 0 through toInt(), so the
    // -1 expected for a column without an arrow has to be stored by the frame.
    const auto arrows = [&view] {
        QList<int> images;
        for (int c = 0; c < view.ListView->columnCount(); ++c)
            images << view.ListView->headerItem()->data(c, TFmCustomView::ImageIndexRole).toInt();
        return images;
    };
    // Sent as the header's own signal, to test the connection too. The first click moves the sort
    // from name to size, ascending; the second turns it descending.
    view.ListView->header()->sectionClicked(1);
    view.ListView->header()->sectionClicked(1);
    QVERIFY(view.SortNumeric);
    QVERIFY(view.SortDescending);
    QCOMPARE(arrows(), (QList<int>{-1, view.DescendingIcon, -1}));
    QVERIFY(!view.ListView->headerItem()->icon(1).isNull());
    QVERIFY(view.ListView->headerItem()->icon(0).isNull());
    // Another column starts ascending and drops the numeric comparison, although the column before
    // it was descending and numeric.
    view.ListView->header()->sectionClicked(0);
    QVERIFY(!view.SortDescending);
    QVERIFY(!view.SortNumeric);
    QCOMPARE(arrows(), (QList<int>{view.AscendingIcon, -1, -1}));
}

void TstCustomView::resumeFallsBackWhenColumnIsGone()
{
    TFmCustomView view;
    Fill(view, {{"a", "1", "x"}, {"b", "2", "y"}});
    view.ListViewColumnClick(2);
    view.ListViewColumnClick(2);
    QCOMPARE(Captions(view), (QStringList{"b", "a"}));  // by type, descending
    view.SuspendSorting(false);
    // Takes away column 2, by which the list was sorted, while sorting is suspended. ResumeSorting
    // then finds its remembered column out of range and has to start over with column 0 ascending,
    // the direction included.
    view.ListView->setColumnCount(1);
    view.ResumeSorting(false);
    QCOMPARE(view.SortColumn, 0);
    QVERIFY(!view.SortDescending);
    QCOMPARE(Captions(view), (QStringList{"a", "b"}));
    QCOMPARE(view.ListView->headerItem()->data(0, TFmCustomView::ImageIndexRole).toInt(), view.AscendingIcon);
}

void TstCustomView::suspendAllPeersOfKindOnly()
{
    // The kind goes by the host form: the three frames are of one class, and c differs from a and
    // b in its host's class alone.
    TFmBaseForm one, two;
    TFmOtherHost other;
    auto* a = new TFmCustomView(&one);
    auto* b = new TFmCustomView(&two);
    auto* c = new TFmCustomView(&other);
    for (TFmCustomView* v : {a, b, c})
        Fill(*v, {});
    a->SuspendSorting(true);
    QVERIFY(a->IsSortingSuspended());
    QVERIFY(b->IsSortingSuspended());
    QVERIFY(!c->IsSortingSuspended());
    // Rows added meanwhile stay where they were added, even after the event loop ran.
    for (TFmCustomView* v : {a, b, c})
        for (const char* name : {"c", "a", "b"})
            new QTreeWidgetItem(v->ListView, QStringList{QString::fromLatin1(name), "", ""});
    // QTreeWidget puts off sorting after an insert, so a sort wrongly left on would show up once
    // the event queue has run.
    QCoreApplication::processEvents();
    QCOMPARE(Captions(*b), (QStringList{"c", "a", "b"}));
    // b ends what a began: the suspension is not tied to the frame that asked for it, and both
    // lists are sorted on the way out.
    b->ResumeSorting(true);
    QVERIFY(!a->IsSortingSuspended());
    QCOMPARE(Captions(*a), (QStringList{"a", "b", "c"}));
    QCOMPARE(Captions(*b), (QStringList{"a", "b", "c"}));
    QVERIFY(a->ListView->updatesEnabled());
}

void TstCustomView::changedCaptionFindsItsPlace()
{
    TFmCustomView view;
    Fill(view, {{"a", "", ""}, {"b", "", ""}, {"c", "", ""}});
    view.ListView->topLevelItem(1)->setSelected(true);
    view.ListView->topLevelItem(0)->setText(0, QStringLiteral("d"));
    // The row whose text changed from a to d moves from first to last, possibly after control is
    // back in the event loop, so this polls instead of comparing once.
    QTRY_COMPARE(Captions(view), (QStringList{"b", "c", "d"}));
    // The selection moves with its row.
    QCOMPARE(view.ListView->selectedItems().size(), 1);
    QCOMPARE(view.ListView->selectedItems().first()->text(0), QStringLiteral("b"));
}

void TstCustomView::selectionCountInStatusBar()
{
    TStatusProbe probe;
    SetTaskService(&probe);
    TFmCustomView view;
    Fill(view, {{"a", "", ""}, {"b", "", ""}, {"c", "", ""}, {"d", "", ""}});
    for (int i = 0; i < 3; ++i)
        view.ListView->topLevelItem(i)->setSelected(true);
    QCOMPARE(probe.Texts.last(), QStringLiteral("3 项被选中"));
    view.ListView->clearSelection();
    QCOMPARE(probe.Texts.last(), QStringLiteral("0 项被选中"));
    // The service is a pointer to the local probe and must not outlive it.
    SetTaskService(nullptr);
}

void TstCustomView::imageLists()
{
    TFmCustomView view;
    QCOMPARE(view.ImageList1->Count(), 7);
    QCOMPARE(view.ImageList2->Count(), 7);
    QCOMPARE(view.ImageList1->Picture(6).size(), QSize(16, 16));
    QCOMPARE(view.ImageList2->Picture(6).size(), QSize(32, 32));
    auto* item = new QTreeWidgetItem(view.ListView);
    view.SetItemImage(item, 4);
    // The index is kept on the item beside the icon, because a QIcon does not tell which picture
    // of the list it came from.
    QCOMPARE(TFmCustomView::ItemImage(item), 4);
    QVERIFY(!item->icon(0).isNull());

    TFmCustomView files;
    files.InitSystemImages();
    const int text = TFmCustomView::IconIndexOf(QStringLiteral("a.txt"));
    // The slot goes by the extension, so two names ending in .txt share one.
    QCOMPARE(TFmCustomView::IconIndexOf(QStringLiteral("other.txt")), text);
    QVERIFY(files.FolderIcon >= 0);
    QVERIFY(files.DiskIcon >= 0);
    // The outer loop below stops after the first five, so the last two are compared with those
    // five but not with each other: an unknown extension and an empty name may share a slot.
    const QList<int> distinct{text, files.FolderIcon, files.DiskIcon, files.AscendingIcon, files.DescendingIcon,
                              TFmCustomView::IconIndexOf(QStringLiteral("a.xyz")), TFmCustomView::IconIndexOf(QString())};
    // The arrows never share a slot with a file type; folders and disks have their own.
    for (int i = 0; i < 5; ++i)
        for (int j = i + 1; j < distinct.size(); ++j)
            QVERIFY2(distinct[i] != distinct[j], qPrintable(QStringLiteral("%1 %2").arg(i).arg(j)));
    QVERIFY(!files.ImageList1->Picture(files.FolderIcon).isNull());
    QCOMPARE(files.ImageList2->Picture(text).size(), QSize(32, 32));
    // Frames that never switch keep their own pictures.
    QCOMPARE(view.ImageList1->Count(), 7);
}

void TstCustomView::screenshot()
{
    TFmBaseForm host;
    host.resize(420, 200);
    auto* view = new TFmCustomView(&host);
    view->setGeometry(0, 0, 420, 200);
    view->InitSystemImages();
    view->FileListMode = true;
    // Sets the header labels only; the rows follow one by one because each needs an image of its
    // own.
    Fill(*view, {});
    const QList<QStringList> rows{{"报表", "", "文件夹"}, {"月报.qry", "2 KB", TFmCustomView::TypeNameOf("月报.qry")},
                                  {"说明.txt", "1,954 KB", TFmCustomView::TypeNameOf("说明.txt")}};
    for (const QStringList& cells : rows) {
        auto* item = new QTreeWidgetItem(view->ListView, cells);
        view->SetItemImage(item, cells[2] == QStringLiteral("文件夹") ? view->FolderIcon : TFmCustomView::IconIndexOf(cells[0]));
    }
    view->ListViewColumnClick(1);
    view->ListView->topLevelItem(1)->setSelected(true);
    host.show();
    QTest::qWait(50);
    const QString out = qEnvironmentVariable("QM_SCREENSHOT_DIR");
    if (!out.isEmpty())
        host.grab().save(out + QStringLiteral("/customview.png"));
    // Sorted by size ascending, the folder with its empty size comes before 2 KB and 1,954 KB.
    QCOMPARE(Captions(*view).first(), QStringLiteral("报表"));
}

QTEST_MAIN(TstCustomView)
#include "tst_customview.moc"
