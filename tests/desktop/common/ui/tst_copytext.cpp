/*
 * Checks the exact text that the copy functions leave on the clipboard for datasets, single
 * fields, list and tree views, list boxes and grids, along with helpers for node paths, captions
 * and delimited list text. Each test starts from a new program folder, data directory and option
 * set made in init, which cleanup takes down again in reverse order. Dataset tests build a table,
 * call one copy function and compare the clipboard character by character, tabs and line ends
 * included. Settings reach the tested code through the configuration file, which a test may
 * overwrite, and through the global OptionSet.
 */
#include "desktop/common/ui/CopyText.h"
#include "desktop/common/ui/DataSetText.h"
#include "desktop/common/ui/GridText.h"
#include "desktop/common/ui/ListHelpers.h"
#include "desktop/common/ui/ListView.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/base/Exception.h"
#include "core/common/settings/OptionSet.h"
#include "support/TestProgramFolder.h"

#include <QApplication>
#include <QClipboard>
#include <QListWidget>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

// Data and controls as the text that spreadsheets and editors take from the clipboard.
class TstCopyText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void dataSetRowsAsTabText_data();
    void dataSetRowsAsTabText();
    void currentRowKeepsItsPlaceAndTabs();
    void emptyDataSetGivesHeaderAlone();
    void rawBytesWithZeroAreNoText();
    void excelTextColumnsFollowFieldKinds();
    void listViewTreeAndListBoxLines();
    void gridWithoutDataSetCopiesItsModel();
    void nodePathsResolveWithoutRegardToCase_data();
    void nodePathsResolveWithoutRegardToCase();
    void captionSuffixReplacesTheOldOne();
    void listViewTextRoundTrip();

private:
    TTable* MakeSample();
    std::unique_ptr<TTestProgramFolder> Folder;
    std::unique_ptr<QTemporaryDir> Dir;
    std::unique_ptr<TOptionSet> Options;
};

void TstCopyText::init()
{
    // The folder has to exist before ConfigFileName() is called below, so that the option set gets
    // its path with the test folder in place.
    Folder = std::make_unique<TTestProgramFolder>();
    Dir = std::make_unique<QTemporaryDir>();
    Options = std::make_unique<TOptionSet>(ConfigFileName());
    OptionSet = Options.get();
}

void TstCopyText::cleanup()
{
    // The global is a plain pointer to what Options owns, so it is cleared first; otherwise it
    // would point at a destroyed object.
    OptionSet = nullptr;
    Options.reset();
    Dir.reset();
    Folder.reset();
}

// Fields A (visible), B (invisible), C (a visible memo) and D (a picture): two rows.
TTable* TstCopyText::MakeSample()
{
    // The test object is the parent and owns the table; callers must not delete it.
    auto* t = new TTable(this);
    t->SetDatabaseName(Dir->path());
    t->SetTableName(QStringLiteral("样例"));
    t->FieldDefs().Add(QStringLiteral("A"), ftString, 20);
    t->FieldDefs().Add(QStringLiteral("B"), ftInteger);
    t->FieldDefs().Add(QStringLiteral("C"), ftMemo);
    t->FieldDefs().Add(QStringLiteral("D"), ftGraphic);
    t->CreateTable();
    t->Open();
    t->Append();
    t->Fields(0)->SetAsString(QStringLiteral("甲"));
    t->Fields(1)->SetAsString(QStringLiteral("1"));
    t->Fields(2)->SetAsString(QStringLiteral("第一行\r\n第二\t行 \"引\""));
    // The length of 6 keeps the two zero bytes at the end, which a plain C string would lose.
    // rawBytesWithZeroAreNoText relies on them.
    t->Fields(3)->SetValue(QByteArray("\x89PNG\0\0", 6));
    t->Post();
    // The second row leaves C and D unset, which shows how an empty memo and an empty picture are
    // copied.
    t->Append();
    t->Fields(0)->SetAsString(QStringLiteral("乙"));
    t->Fields(1)->SetAsString(QStringLiteral("2"));
    t->Post();
    // Label and visibility are set on the open table's field objects and do not survive closing
    // it; see emptyDataSetGivesHeaderAlone.
    t->Fields(0)->SetDisplayLabel(QStringLiteral("名称"));
    t->Fields(1)->Visible = false;
    t->First();
    return t;
}

void TstCopyText::dataSetRowsAsTabText_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<int>("skipColumns");
    QTest::addColumn<int>("skipRows");
    QTest::addColumn<QString>("text");
    // B is invisible and has no column. The memo is quoted, its inner quotes are doubled, its CR
    // LF becomes a bare LF and its tab a blank, so one record stays one spreadsheet row. An empty
    // memo still gives a pair of quotes, while a picture gives an empty cell.
    QTest::newRow("all") << QByteArray() << 0 << 0
                         << QStringLiteral("名称\tC\tD\r\n甲\t\"第一行\n第二 行 \"\"引\"\"\"\t\r\n乙\t\"\"\t\r\n");
    // With CopyMemo=0 the heading C stays and only the cells become empty, without quotes.
    QTest::newRow("no memo") << QByteArray("[DB]\nCopyMemo=0\n") << 0 << 0 << QStringLiteral("名称\tC\tD\r\n甲\t\t\r\n乙\t\t\r\n");
    // The header counts as the first row to skip: 1 drops the header alone, 2 drops the header and
    // 甲.
    QTest::newRow("skip header") << QByteArray() << 0 << 1
                                 << QStringLiteral("甲\t\"第一行\n第二 行 \"\"引\"\"\"\t\r\n乙\t\"\"\t\r\n");
    QTest::newRow("skip header and first row") << QByteArray() << 0 << 2 << QStringLiteral("乙\t\"\"\t\r\n");
    // Only visible columns count: skipping two drops A and C and leaves D. If the invisible B
    // counted, C would still be there.
    QTest::newRow("skip two columns") << QByteArray() << 2 << 0 << QStringLiteral("D\r\n\r\n\r\n");
}

void TstCopyText::dataSetRowsAsTabText()
{
    QFETCH(QByteArray, ini);
    QFETCH(int, skipColumns);
    QFETCH(int, skipRows);
    QFETCH(QString, text);
    // This happens after init has made Options, so the "no memo" row passes only if the setting is
    // read from the file later than that. An empty file leaves the default, which copies memos.
    QFile config(ConfigFileName());
    QVERIFY(config.open(QIODevice::WriteOnly));
    config.write(ini);
    config.close();
    TTable* t = MakeSample();
    // Starting on 乙 shows that a copy of all rows begins at the first record wherever the cursor
    // stands, and then returns to it.
    t->Next();
    CopyDataSetAsText(t, true, skipColumns, skipRows);
    QCOMPARE(QGuiApplication::clipboard()->text(), text);
    QCOMPARE(t->Fields(0)->AsString(), QStringLiteral("乙"));  // back on its row
    QVERIFY(!t->ControlsDisabled());
}

void TstCopyText::currentRowKeepsItsPlaceAndTabs()
{
    TTable* t = MakeSample();
    // A single row still gets the header but no line end after it, and the tab inside the memo
    // stays a tab, whereas the copy of all rows turns it into a blank.
    CopyDataSetAsText(t, false, 0, 0);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("名称\tC\tD\r\n甲\t\"第一行\n第二\t行 \"\"引\"\"\"\t"));
}

void TstCopyText::emptyDataSetGivesHeaderAlone()
{
    TTable* t = MakeSample();
    // Reopening makes the fields anew: the heading is A again instead of 名称, and B has to be
    // hidden a second time.
    t->EmptyTable();
    t->Close();
    t->Open();
    t->Fields(1)->Visible = false;
    CopyDataSetAsText(t, true, 0, 0);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("A\tC\tD\r\n"));
}

void TstCopyText::rawBytesWithZeroAreNoText()
{
    TTable* t = MakeSample();
    CopyFieldToClipboard(t->Fields(0));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("甲"));
    // A single field is copied as it is: no quotes around it, and its CR LF and tab untouched.
    CopyFieldToClipboard(t->Fields(2));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("第一行\r\n第二\t行 \"引\""));
    // The copy must throw for the picture's bytes; without the QFAIL, a call that simply returned
    // would pass unnoticed.
    try {
        CopyFieldToClipboard(t->Fields(3));
        QFAIL("bytes with a zero byte were copied");
    } catch (const Exception& e) {
        QCOMPARE(e.Message(), QStringLiteral("未知的数据格式."));
    }
}

void TstCopyText::excelTextColumnsFollowFieldKinds()
{
    auto* t = new TTable(this);
    t->SetDatabaseName(Dir->path());
    t->SetTableName(QStringLiteral("格式"));
    t->FieldDefs().Add(QStringLiteral("Hidden"), ftString, 5);
    t->FieldDefs().Add(QStringLiteral("Code"), ftString, 10);
    t->FieldDefs().Add(QStringLiteral("Amount"), ftFloat);
    t->FieldDefs().Add(QStringLiteral("Day"), ftDate);
    t->FieldDefs().Add(QStringLiteral("Note"), ftMemo);
    t->CreateTable();
    t->Open();
    t->Fields(0)->Visible = false;
    t->Fields(2)->Alignment = taRightJustify;
    // Positions count visible columns only. With Hidden left out, Code is 0, Amount 1, Day 2 and
    // Note 3, and just the string field Code is listed.
    QCOMPARE(DataSetTextColumns(t), QList<int>{0});
    QFile config(ConfigFileName());
    QVERIFY(config.open(QIODevice::WriteOnly));
    config.write("[DB]\nExcelFormat=0\n");
    config.close();
    // The same table gives an empty list once ExcelFormat is 0.
    QCOMPARE(DataSetTextColumns(t), QList<int>{});
}

void TstCopyText::listViewTreeAndListBoxLines()
{
    TListView view;
    view.setColumnCount(3);
    new QTreeWidgetItem(&view, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    // This item has one text in a view of three columns; its line is expected to end after a
    // single tab, not to be filled up to three cells.
    auto* lone = new QTreeWidgetItem(&view, {QStringLiteral("a")});
    CopyListViewAsText(&view, true);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("a\tb\tc\r\na\t\r\n"));
    lone->setSelected(true);
    // False limits the copy to the selected items, here the second one.
    CopyListViewAsText(&view, false);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("a\t\r\n"));

    QTreeWidget tree;
    auto* root = new QTreeWidgetItem(&tree, {QStringLiteral("R")});
    auto* child = new QTreeWidgetItem(root, {QStringLiteral("X")});
    new QTreeWidgetItem(child, {QStringLiteral("Y")});
    // Each level adds one leading tab: R has none, X one and Y two.
    CopyTreeViewAsText(&tree, true);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("R\r\n\tX\r\n\t\tY\r\n"));
    tree.setCurrentItem(child);
    // False copies the current node's text alone, without indent, children or line end.
    CopyTreeViewAsText(&tree, false);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("X"));

    QListWidget box;
    // Rows 0 and 2 have to be selected together; 二 between them must not appear in the text.
    box.setSelectionMode(QAbstractItemView::MultiSelection);
    box.addItems({QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三")});
    box.item(0)->setSelected(true);
    box.item(2)->setSelected(true);
    CopyListBoxSelection(&box);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("一\r\n三\r\n"));
}

void TstCopyText::gridWithoutDataSetCopiesItsModel()
{
    QStandardItemModel model(2, 3);
    model.setHorizontalHeaderLabels({QStringLiteral("编号"), QStringLiteral("内部"), QStringLiteral("名称")});
    // A cell's text is its row followed by its column, so "12" is row 1, column 2, and a wrong
    // cell shows at once.
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            model.setItem(r, c, new QStandardItem(QStringLiteral("%1%2").arg(r).arg(c)));
    QTableView grid;
    grid.setModel(&model);
    grid.setColumnHidden(1, true);
    // The hidden column 1 is missing from the header and from both rows.
    CopyGridRows(&grid);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("编号\t名称\r\n00\t02\r\n10\t12\r\n"));
    grid.setCurrentIndex(model.index(1, 2));
    CopyGridField(&grid);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("12"));
}

void TstCopyText::nodePathsResolveWithoutRegardToCase_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("found");
    QTest::newRow("table") << "库1\\表1" << "库1\\表1";
    // The lookup ignores case, but the path that comes back is spelled as in the tree: KU\tab
    // gives ku\TAB.
    QTest::newRow("other case") << "KU\\tab" << "ku\\TAB";
    QTest::newRow("trailing delimiter") << "库1\\表1\\" << "库1\\表1";
    // When the last part is missing, the result is no node at all, not the parent 库1.
    QTest::newRow("missing table") << "库1\\表9" << "";
    QTest::newRow("blank") << "  " << "";
}

void TstCopyText::nodePathsResolveWithoutRegardToCase()
{
    QFETCH(QString, path);
    QFETCH(QString, found);
    QTreeWidget tree;
    auto* db = new QTreeWidgetItem(&tree, {QStringLiteral("库1")});
    new QTreeWidgetItem(db, {QStringLiteral("表1")});
    auto* ku = new QTreeWidgetItem(&tree, {QStringLiteral("ku")});
    new QTreeWidgetItem(ku, {QStringLiteral("TAB")});
    bool expand = false;
    QTreeWidgetItem* node = FindNodeByPath(&tree, path, expand);
    QCOMPARE(node ? NodePath(node) : QString(), found);
}

void TstCopyText::captionSuffixReplacesTheOldOne()
{
    QWidget w;
    w.setWindowTitle(QStringLiteral("数据浏览 - [表1]"));
    SetCaptionSuffix(&w, QStringLiteral("表2"));
    QCOMPARE(w.windowTitle(), QStringLiteral("数据浏览 - [表2]"));
    // An empty suffix leaves the caption as it was, so [表2] stays.
    SetCaptionSuffix(&w, QString());
    QCOMPARE(w.windowTitle(), QStringLiteral("数据浏览 - [表2]"));
    QCOMPARE(StripAccelerator(QStringLiteral("打开(&O)...")), QStringLiteral("打开"));
}

void TstCopyText::listViewTextRoundTrip()
{
    TListView view;
    view.setColumnCount(2);
    TextToListView(&view, QStringLiteral("a,1;b,2;c"), QStringLiteral(";"), QStringLiteral(","));
    QCOMPARE(view.topLevelItemCount(), 3);
    QCOMPARE(GetListItemColumn(view.topLevelItem(1), 1), QStringLiteral("2"));
    // The third row, "c", has no second column yet, and the conversion throws instead of writing a
    // short row. Once the cell is filled, the same call succeeds.
    QVERIFY_THROWS_EXCEPTION(Exception, ListViewToText(&view, QStringLiteral(";"), QStringLiteral(",")));
    SetListItemColumn(view.topLevelItem(2), QStringLiteral("3"), 3);
    QCOMPARE(ListViewToText(&view, QStringLiteral(";"), QStringLiteral(",")), QStringLiteral("a,1;b,2;c,3"));
}

// Creates the QApplication that widgets and clipboard need, then runs the slots. The moc output is
// included below because the class is declared in a source file.
QTEST_MAIN(TstCopyText)
#include "tst_copytext.moc"
