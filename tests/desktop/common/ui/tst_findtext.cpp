/*
 * Searches and replaces text in a rich edit and in the dataset behind a grid, and locates rows by
 * a field's text. For the grid tests MakeTable builds a table, an empty model that refers to it
 * and a view on that model. The search moves the table's cursor, and a test reads the row number
 * in the first field to see where it stopped. Message boxes are answered from a TScriptedAnswers
 * object, which also records their text and has to be set up before the call that asks.
 */
#include "desktop/common/ui/FindText.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/base/Exception.h"
#include "support/ScriptedAnswers.h"
#include "support/TestProgramFolder.h"

#include <QApplication>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

// Find and replace in rich edits and in the cells of a grid's dataset, and locating
// a row by a field's text.
class TstFindText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void richEditFindAndReplace_data();
    void richEditFindAndReplace();
    void gridFindsPatterns_data();
    void gridFindsPatterns();
    void gridReplaceAllChangesEachCellOnce();
    void gridSearchFromLastRowFindsNothing();
    void locateMovesOnlyWhenFound();

private:
    TTable* MakeTable(const QStringList& names);
    std::unique_ptr<TTestProgramFolder> Folder;
    std::unique_ptr<QTemporaryDir> Dir;
    std::unique_ptr<QStandardItemModel> Model;
    std::unique_ptr<QTableView> Grid;
};

void TstFindText::init()
{
    Folder = std::make_unique<TTestProgramFolder>();
    Dir = std::make_unique<QTemporaryDir>();
}

void TstFindText::cleanup()
{
    // The view uses the model without owning it, so the view goes first.
    Grid.reset();
    Model.reset();
    Dir.reset();
    Folder.reset();
}

// Rows of (编号, 名称), the grid's selected column 名称 on the first row.
TTable* TstFindText::MakeTable(const QStringList& names)
{
    auto* t = new TTable(this);
    t->SetDatabaseName(Dir->path());
    t->SetTableName(QStringLiteral("T%1").arg(names.size()));
    t->FieldDefs().Add(QStringLiteral("编号"), ftInteger);
    t->FieldDefs().Add(QStringLiteral("名称"), ftString, 30);
    t->CreateTable();
    t->Open();
    for (int i = 0; i < names.size(); ++i) {
        t->Append();
        // Numbers start at 1 and follow the row order, so this field tells which row the cursor is
        // on after a search.
        t->Fields(0)->SetAsString(QString::number(i + 1));
        t->Fields(1)->SetAsString(names[i]);
        t->Post();
    }
    t->First();
    Model = std::make_unique<QStandardItemModel>(int(names.size()), 2);
    // The model's cells stay empty. This property is the link from the grid to the table, which
    // holds the texts.
    Model->setProperty("DataSet", QVariant::fromValue<QObject*>(t));
    Grid = std::make_unique<QTableView>();
    Grid->setModel(Model.get());
    // Column 1 is 名称, the column the searches are expected to look in.
    Grid->setCurrentIndex(Model->index(0, 1));
    return t;
}

void TstFindText::richEditFindAndReplace_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("find");
    QTest::addColumn<bool>("whole");
    QTest::addColumn<bool>("replaceAll");
    QTest::addColumn<QString>("result");
    // The replacement is the searched text twice, so a replace that looked at its own output again
    // would find a new "a" each time. Expected is one change per original match.
    QTest::newRow("replace all a by aa") << "a b a" << "a" << false << true << "aa b aa";
    // Without the whole flag case is ignored: the capital A is the first match and becomes "aa",
    // and the later a stays.
    QTest::newRow("first only") << "A b a" << "a" << false << false << "aa b a";
    // The whole flag asks for a full word in the same case, so "ab" and "A" are both passed over.
    QTest::newRow("whole word, case") << "ab A a" << "a" << true << true << "ab A aa";
}

void TstFindText::richEditFindAndReplace()
{
    QFETCH(QString, text);
    QFETCH(QString, find);
    QFETCH(bool, whole);
    QFETCH(bool, replaceAll);
    QFETCH(QString, result);
    QTextEdit edit;
    edit.setPlainText(text);
    FindInRichEdit(&edit, find, whole, true, find + find, replaceAll, true);
    QCOMPARE(edit.toPlainText(), result);

    TScriptedAnswers answers;
    // Text that is not found leads to a message box, so its answer must be waiting before the
    // search runs.
    answers.Expect(QStringLiteral("MsgBox"), TModalAnswer{true, 0, {}});
    FindInRichEdit(&edit, QStringLiteral("无此文字"), false, true, QString(), false, false);
    QCOMPARE(answers.Asked.value(0).Text, QStringLiteral("[无此文字] 没有找到."));
}

void TstFindText::gridFindsPatterns_data()
{
    QTest::addColumn<QString>("find");
    QTest::addColumn<bool>("whole");
    QTest::addColumn<int>("row");
    // Row 2, abbc, does not contain abc; row 3, xxABCyy, does when case is ignored.
    QTest::newRow("inside, any case") << "abc" << false << 3;
    QTest::newRow("whole cell only") << "abc" << true << 4;
    // The question mark stands for exactly one character, which rules out abbc. The search also
    // passes xxABCyy in row 3 and stops at abc in row 4.
    QTest::newRow("question mark, not abbc") << "a?c" << false << 4;
    // Without a match the cursor stays on row 1, where it began.
    QTest::newRow("no match") << "zzz" << false << 1;
}

void TstFindText::gridFindsPatterns()
{
    QFETCH(QString, find);
    QFETCH(bool, whole);
    QFETCH(int, row);
    TTable* t = MakeTable({QStringLiteral("起点"), QStringLiteral("abbc"), QStringLiteral("xxABCyy"), QStringLiteral("abc"), QStringLiteral("aXc")});
    TScriptedAnswers answers;
    // An answer is prepared for every data row, but only the search without a match may use it, as
    // the count of asked boxes shows below.
    answers.Expect(QStringLiteral("MsgBox"), TModalAnswer{true, 0, {}});
    FindInDbGrid(Grid.get(), find, whole, false, false, QString(), false, false);
    QCOMPARE(t->Fields(0)->AsString().toInt(), row);
    QCOMPARE(answers.Asked.size(), row == 1 ? 1 : 0);
    QVERIFY(!t->ControlsDisabled());
}

void TstFindText::gridReplaceAllChangesEachCellOnce()
{
    TTable* t = MakeTable({QStringLiteral("a"), QStringLiteral("xa"), QStringLiteral("b"), QStringLiteral("a")});
    // The replacement contains the searched text, so a cell visited twice would turn from a into
    // ab and then abb. The starting row is changed as well.
    FindInDbGrid(Grid.get(), QStringLiteral("a"), false, true, true, QStringLiteral("ab"), true, true);
    QStringList names;
    for (t->First(); !t->Eof(); t->Next())
        names.append(t->Fields(1)->AsString());
    QCOMPARE(names, (QStringList{QStringLiteral("ab"), QStringLiteral("xab"), QStringLiteral("b"), QStringLiteral("ab")}));
}

void TstFindText::gridSearchFromLastRowFindsNothing()
{
    TTable* t = MakeTable({QStringLiteral("abc"), QStringLiteral("abc")});
    // Both rows hold abc, the current one included, yet nothing is found: the search begins after
    // the current row and does not wrap round to the first.
    t->Last();
    TScriptedAnswers answers;
    answers.Expect(QStringLiteral("MsgBox"), TModalAnswer{true, 0, {}});
    FindInDbGrid(Grid.get(), QStringLiteral("abc"), false, false, false, QString(), false, false);
    QCOMPARE(answers.Asked.value(0).Text, QStringLiteral("[abc] 没有找到."));
    QCOMPARE(t->Fields(0)->AsString(), QStringLiteral("2"));
}

void TstFindText::locateMovesOnlyWhenFound()
{
    TTable* t = MakeTable({QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")});
    t->Next();
    // A failed search must leave the cursor on 乙, the row it stood on before.
    QVERIFY(!LocateFieldValue(t, QStringLiteral("名称"), QStringLiteral("丁")));
    QCOMPARE(t->Fields(1)->AsString(), QStringLiteral("乙"));
    QVERIFY(LocateFieldValue(t, QStringLiteral("名称"), QStringLiteral("丙")));
    QCOMPARE(t->Fields(1)->AsString(), QStringLiteral("丙"));
    // An unknown field name throws instead of returning false, and the cursor does not move.
    QVERIFY_THROWS_EXCEPTION(Exception, LocateFieldValue(t, QStringLiteral("无此字段"), QStringLiteral("x")));
    QCOMPARE(t->Fields(1)->AsString(), QStringLiteral("丙"));
}

QTEST_MAIN(TstFindText)
#include "tst_findtext.moc"
