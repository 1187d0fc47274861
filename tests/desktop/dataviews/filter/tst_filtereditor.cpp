/*
 * Exercises the filter dialog on one small local table with four rows. Most tests script the
 * user's answers, call ShowFilterEditor and then look at the dataset's filter text, options and
 * record count; the last two build the dialog directly to reach its grid and pages. The table file
 * is written once, but each test opens it through a new TTable, so a filter or option set by one
 * test does not reach the next. Display labels differ from the field names throughout, which makes
 * the translation between the two visible in the results.
 */
#include "desktop/dataviews/filter/FilterEditor.h"
#include "desktop/dataviews/filter/FilterGrid.h"
#include "platform/data/Field.h"
#include "platform/data/LocalTableFile.h"
#include "platform/data/Table.h"
#include "support/ScriptedAnswers.h"
#include "support/TestProgramFolder.h"
#include "support/ShellTestMain.h"

#include <QComboBox>
#include <QDir>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>

// The filter dialog over a table whose fields have display labels: condition rows
// and free expressions written with labels become filters with field names, the case
// option, refused filters that bring the dialog back, and nothing written anywhere
// but the dataset.
class TstFilterEditor : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void conditionRowsBecomeTheFilter();
    void existingFilterOpensOnTheExpressionPage();
    void refusedFilterBringsTheDialogBack();
    void conditionTextAndTheExpressionPage();
    void cellStillBeingEditedCounts();

private:
    TTestProgramFolder Folder;
    QTemporaryDir Dir;
    std::unique_ptr<TTable> Table;
};

void TstFilterEditor::initTestCase()
{
    TFieldDefs fields;
    fields.Add(QStringLiteral("ID"), ftInteger);
    fields.Add(QStringLiteral("NAME"), ftString, 20);
    fields.Add(QStringLiteral("QTY"), ftInteger);
    LocalTableFile::Create(Dir.path(), QStringLiteral("GOODS"), fields, TIndexDefs());
    TTable t;
    t.SetDatabaseName(Dir.path());
    t.SetTableName(QStringLiteral("GOODS"));
    t.Open();
    // The record counts checked below rest on these quantities: 3, 8, 9 and 12, so QTY > 5 keeps
    // three rows.
    const QList<QPair<QString, int>> rows = {{QStringLiteral("甲一"), 3}, {QStringLiteral("甲二"), 8},
                                             {QStringLiteral("乙"), 9}, {QStringLiteral("Abc"), 12}};
    for (int i = 0; i < rows.size(); ++i) {
        t.Append();
        t.Fields(0)->SetAsInteger(i + 1);
        t.Fields(1)->SetAsString(rows[i].first);
        t.Fields(2)->SetAsInteger(rows[i].second);
        t.Post();
    }
}

// Replaces the dataset before each test. Labels belong to the field objects, so they are set again
// here, after Open, on the fields of the new table.
void TstFilterEditor::init()
{
    Table = std::make_unique<TTable>();
    Table->SetDatabaseName(Dir.path());
    Table->SetTableName(QStringLiteral("GOODS"));
    Table->Open();
    Table->FieldByName(QStringLiteral("ID"))->SetDisplayLabel(QStringLiteral("编号"));
    Table->FieldByName(QStringLiteral("NAME"))->SetDisplayLabel(QStringLiteral("名称"));
    Table->FieldByName(QStringLiteral("QTY"))->SetDisplayLabel(QStringLiteral("数量"));
}

void TstFilterEditor::conditionRowsBecomeTheFilter()
{
    // The folder's file list is taken before the dialog runs and compared afterwards, which would
    // show a file left behind by the condition rows.
    const QStringList before = QDir(Folder.File(QStringLiteral("SysData"))).entryList(QDir::Files);
    TScriptedAnswers answers;
    // A row is field, operator, value and connector, parted by tabs. The connector joins a row to
    // the one after it, so 或者 on the second and last row has no effect.
    answers.Expect(QStringLiteral("FilterEditor"),
                   TModalAnswer{true, 0, {{QStringLiteral("Rows"), QStringList{"数量\t>\t5\t并且", "名称\tlike\t'甲%'\t或者"}},
                                          {QStringLiteral("CaseSensitive"), false}}});
    ShowFilterEditor(Table.get());
    // Only the labels are translated; the connector 并且 stays in the filter as it was picked, and
    // the dataset has to understand it.
    QCOMPARE(Table->Filter(), QStringLiteral("QTY > 5 并且 NAME like '甲%'"));
    QCOMPARE(Table->FilterOptions(), int(foNoPartialCompare | foCaseInsensitive));
    QVERIFY(Table->Filtered());
    // QTY > 5 leaves 甲二, 乙 and Abc; of these only 甲二 begins with 甲.
    QCOMPARE(Table->RecordCount(), 1);
    // The dialog opened on the first page, with the labels to pick from.
    QCOMPARE(answers.Asked[0].Values.value(QStringLiteral("Page")).toInt(), 0);
    // The new dataset had no foCaseInsensitive, so the box opened checked; the answer unchecked
    // it, which set the option above.
    QCOMPARE(answers.Asked[0].Values.value(QStringLiteral("CaseSensitive")).toBool(), true);
    // The condition rows lived in the dialog only.
    QCOMPARE(QDir(Folder.File(QStringLiteral("SysData"))).entryList(QDir::Files), before);

    // No rows: an empty filter that shows every row.
    answers.Expect(QStringLiteral("FilterEditor"), TModalAnswer{true, 0, {{QStringLiteral("Rows"), QStringList()},
                                                                          {QStringLiteral("Page"), 0}}});
    ShowFilterEditor(Table.get());
    QCOMPARE(Table->Filter(), QString());
    // The filter stays switched on even when its text is empty; an empty condition lets the four
    // rows through.
    QVERIFY(Table->Filtered());
    QCOMPARE(Table->RecordCount(), 4);
}

void TstFilterEditor::existingFilterOpensOnTheExpressionPage()
{
    // Set before the dialog opens: the case box is expected to follow the dataset's options, and
    // the existing filter text decides the opening page.
    Table->SetFilterOptions(foNoPartialCompare | foCaseInsensitive);
    Table->SetFilter(QStringLiteral("QTY > 5 and NAME <> 'QTY'"));
    TScriptedAnswers answers;
    answers.ExpectYes(QStringLiteral("FilterEditor"));
    ShowFilterEditor(Table.get());
    const QVariantMap shown = answers.Asked[0].Values;
    QCOMPARE(shown.value(QStringLiteral("Page")).toInt(), 1);
    // Labels in place of names, but not inside a quoted text.
    QCOMPARE(shown.value(QStringLiteral("Expression")).toString(), QStringLiteral("数量 > 5 and 名称 <> 'QTY'"));
    QCOMPARE(shown.value(QStringLiteral("CaseSensitive")).toBool(), false);
    // OK without changes turns the labels back into the names.
    QCOMPARE(Table->Filter(), QStringLiteral("QTY > 5 and NAME <> 'QTY'"));
    // Quantities 8, 9 and 12 pass, and no row is named QTY, so the second condition removes
    // nothing.
    QCOMPARE(Table->RecordCount(), 3);

    // Cancel on the first showing leaves the dataset as it was.
    Table->SetFiltered(false);
    answers.ExpectNo(QStringLiteral("FilterEditor"));
    ShowFilterEditor(Table.get());
    QVERIFY(!Table->Filtered());
}

void TstFilterEditor::refusedFilterBringsTheDialogBack()
{
    // Three prompts are scripted in the order they must appear: the editor accepted with a broken
    // expression, the message box, and the editor again, this time cancelled. The last one also
    // ends the loop, since the dialog returns after a refusal.
    TScriptedAnswers answers;
    answers.Expect(QStringLiteral("FilterEditor"), TModalAnswer{true, 0, {{QStringLiteral("Page"), 1},
                                                                          {QStringLiteral("Expression"), QStringLiteral("数量 >")}}});
    answers.ExpectYes(QStringLiteral("MsgBox"));
    answers.ExpectNo(QStringLiteral("FilterEditor"));
    ShowFilterEditor(Table.get());
    QCOMPARE(answers.Asked.size(), 3);
    // The message quotes the translated filter, QTY >, while the dialog shown again keeps the
    // user's own 数量 >.
    QCOMPARE(answers.Asked[1].Text, QStringLiteral("筛选条件 [QTY >] 无效: 条件不完整."));
    // Shown again as the user left it.
    QCOMPARE(answers.Asked[2].Values.value(QStringLiteral("Expression")).toString(), QStringLiteral("数量 >"));
    QCOMPARE(answers.Asked[2].Values.value(QStringLiteral("Page")).toInt(), 1);
    QVERIFY(!Table->Filtered());
    // Cancelling after a refusal does not restore the former filter text. The refused text stays
    // in Filter, but Filtered is off, so the four rows are still counted.
    QCOMPARE(Table->Filter(), QStringLiteral("QTY >"));
    QCOMPARE(Table->RecordCount(), 4);
}

void TstFilterEditor::conditionTextAndTheExpressionPage()
{
    TFmFilterEditor dialog;
    dialog.SetDataSet(Table.get());
    dialog.FilterGrid->SetRows({{"编号", "", "3", "或者"}, {"名称", "=", "'乙'", "并且"}});
    // Cells go in as they are; the last row's connector is not used.
    QCOMPARE(dialog.BuildConditionText(), QStringLiteral("编号  3 或者 名称 = '乙'"));
    QCOMPARE(dialog.FilterGrid->PickListOf(0), QStringList({"编号", "名称", "数量"}));
    // Changing to the expression page copies the condition text into the editor, as long as the
    // user has not modified it.
    dialog.PageControl1->setCurrentWidget(dialog.TabSheet2);
    QCOMPARE(dialog.ExpressEdit->toPlainText(), QStringLiteral("编号  3 或者 名称 = '乙'"));
    // An expression the user has edited is never overwritten.
    dialog.PageControl1->setCurrentWidget(dialog.TabSheet1);
    dialog.ExpressEdit->setPlainText(QStringLiteral("数量 < 4"));
    // setPlainText clears the modified mark, so it is set by hand to stand for typing. Without it
    // the next page change would replace the text with the new row.
    dialog.ExpressEdit->document()->setModified(true);
    dialog.FilterGrid->SetRows({{"数量", ">", "1", ""}});
    dialog.PageControl1->setCurrentWidget(dialog.TabSheet2);
    QCOMPARE(dialog.ExpressEdit->toPlainText(), QStringLiteral("数量 < 4"));
    QCOMPARE(dialog.GetFilterText(), QStringLiteral("QTY < 4"));
    dialog.PageControl1->setCurrentWidget(dialog.TabSheet1);
    // The page in front decides the source: the expression gave QTY < 4, the grid row gives QTY >
    // 1, and both are translated to field names.
    QCOMPARE(dialog.GetFilterText(), QStringLiteral("QTY > 1"));
}

// Accepts the dialog while a cell editor is still open. The text must reach the grid before the
// conditions are read, or what was typed last would be lost.
void TstFilterEditor::cellStillBeingEditedCounts()
{
    TFmFilterEditor dialog;
    dialog.SetDataSet(Table.get());
    dialog.show();
    QTableView* grid = dialog.FilterGrid;
    grid->setCurrentIndex(grid->model()->index(0, 0));
    grid->edit(grid->currentIndex());
    // An item view makes its cell editors children of the viewport, so the open combo box is found
    // there.
    auto* editor = grid->viewport()->findChild<QComboBox*>();
    QVERIFY(editor);
    editor->setEditText(QStringLiteral("数量 > 10"));
    dialog.done(QDialog::Accepted);
    // The whole text went into the first cell; the two blanks at the end join the empty operator
    // and value.
    QCOMPARE(dialog.BuildConditionText(), QStringLiteral("数量 > 10  "));
}

QM_SHELL_TEST_MAIN(TstFilterEditor)
#include "tst_filtereditor.moc"
