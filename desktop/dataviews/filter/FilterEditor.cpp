/*
 * Edits a dataset's filter as condition rows or as a free expression and applies it on OK.
 * ShowFilterEditor fills the dialog from the dataset, then takes the text of the current page
 * after an OK, turns labels into field names and hands the result over. Opening the expression
 * page copies the rows into it while the document's modified flag is clear, so that flag decides
 * whether rows may replace the expression. SetDataSet has to run before SetFilterText, because the
 * label conversion works on TargetDataSet.
 */
#include "desktop/dataviews/filter/FilterEditor.h"
#include "core/common/db/FieldMappings.h"
#include "core/common/db/TaskService.h"
#include "desktop/common/ui/MsgBox.h"
#include "desktop/dataviews/filter/FilterGrid.h"
#include "platform/data/DataSet.h"
#include "platform/base/Exception.h"
#include "desktop/shell/ImageList.h"
#include "ui_FilterEditor.h"

#include <QCheckBox>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTextEdit>

TFmFilterEditor::TFmFilterEditor(QWidget* parent) : TFmDialog(parent)
{
    setObjectName(QStringLiteral("FmFilterEditor"));
    setWindowTitle(QStringLiteral("筛选"));
    Ui::TFmFilterEditor ui;
    ui.setupUi(ClientArea());
    CaseCheck = ui.CaseCheck;
    PageControl1 = ui.PageControl1;
    TabSheet1 = ui.TabSheet1;
    TabSheet2 = ui.TabSheet2;
    FilterGrid = ui.FilterGrid;
    ExpressEdit = ui.ExpressEdit;
    KeywordList = ui.KeywordList;

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    QAction* append = PopupMenu1->addAction(ImageList1Icon(147), QStringLiteral("增加表达式(&A)"));
    append->setObjectName(QStringLiteral("AppendMenu"));
    PopupMenu1->addSeparator()->setObjectName(QStringLiteral("N1"));
    QAction* remove = PopupMenu1->addAction(ImageList1Icon(14), QStringLiteral("删除表达式(&R)"));
    remove->setObjectName(QStringLiteral("DeleteMenu"));
    connect(append, &QAction::triggered, this, &TFmFilterEditor::AppendMenuClick);
    connect(remove, &QAction::triggered, this, &TFmFilterEditor::DeleteMenuClick);
    FilterGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scroll area this signal reports the point in viewport coordinates, so the viewport has
    // to map it; mapping through the grid would shift the menu by the header sizes.
    connect(FilterGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(FilterGrid->viewport()->mapToGlobal(at)); });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == 1)
            TabSheet2Show();
    });
    // The label goes in at the cursor, replacing any selection, and focus returns to the text so
    // typing can go on. The insertion counts as an edit, so the condition rows no longer overwrite
    // the expression.
    connect(KeywordList, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        ExpressEdit->insertPlainText(item->text());
        ExpressEdit->setFocus();
    });
    resize(560, 404 + 50);
    RunCreateHandler();
}

void TFmFilterEditor::SetDataSet(TDataSet* dataSet)
{
    TargetDataSet = dataSet;
    const QStringList labels = ListFieldNames(dataSet, true, true);
    FilterGrid->SetOperands(labels);
    KeywordList->clear();
    KeywordList->addItems(labels);
}

QString TFmFilterEditor::LabelsToNames(const QString& text) const
{
    return LabelsToFieldNames(TargetDataSet, text);
}

QString TFmFilterEditor::NamesToLabels(const QString& text) const
{
    return FieldNamesToLabels(TargetDataSet, text);
}

void TFmFilterEditor::SetFilterText(const QString& filter)
{
    ExpressEdit->setPlainText(NamesToLabels(filter));
    ExpressEdit->moveCursor(QTextCursor::End);
}

// The connector of the last row is dropped, as nothing follows it. Rows (a, =, 1, 并且) and (b, >,
// 2, 或者) give "a = 1 并且 b > 2".
QString TFmFilterEditor::BuildConditionText()
{
    const QList<QStringList> rows = FilterGrid->Rows();
    QString text;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // The cells go in as they are; each row's connector joins it to the next.
        text += rows[i][0] + u' ' + rows[i][1] + u' ' + rows[i][2];
        if (i + 1 < rows.size())
            text += u' ' + rows[i][3] + u' ';
    }
    return text;
}

// Only the current page counts: on the first page an edited expression is ignored, and on the
// second the rows are.
QString TFmFilterEditor::GetFilterText()
{
    const QString text = PageControl1->currentWidget() == TabSheet1 ? BuildConditionText() : ExpressEdit->toPlainText();
    return LabelsToNames(text);
}

void TFmFilterEditor::TabSheet2Show()
{
    // An expression the user has edited is never overwritten.
    const QString conditions = BuildConditionText();
    // Without any filled row the expression stays too, so a filter loaded into it survives opening
    // this page.
    if (!ExpressEdit->document()->isModified() && !conditions.isEmpty()) {
        ExpressEdit->setPlainText(conditions);
        ExpressEdit->moveCursor(QTextCursor::End);
        // Cleared so that rows changed later are copied again on the next visit, until the user
        // edits the expression.
        ExpressEdit->document()->setModified(false);
    }
}

void TFmFilterEditor::AppendMenuClick()
{
    FilterGrid->AppendRow();
}

void TFmFilterEditor::DeleteMenuClick()
{
    FilterGrid->DeleteRow();
}

void TFmFilterEditor::done(int result)
{
    // A cell still being edited counts with what was typed into it.
    FilterGrid->CommitOpenEditor();
    TFmDialog::done(result);
}

QVariantMap TFmFilterEditor::ModalValues() const
{
    QStringList rows;
    // Tabs separate the four cells of a row here, and TakeModalValues splits at the same
    // character. Rows() also closes a cell editor that is still open.
    for (const QStringList& row : FilterGrid->Rows())
        rows << row.join(u'\t');
    return {{QStringLiteral("Page"), PageControl1->currentIndex()},
            {QStringLiteral("Rows"), rows},
            {QStringLiteral("Expression"), ExpressEdit->toPlainText()},
            {QStringLiteral("CaseSensitive"), CaseCheck->isChecked()}};
}

// A key that is absent leaves its control as it is. The page switch may copy the rows into the
// expression, so Expression comes after Rows and Page and has the last word.
void TFmFilterEditor::TakeModalValues(const QVariantMap& values)
{
    if (values.contains(QStringLiteral("Rows"))) {
        QList<QStringList> rows;
        for (const QString& row : values.value(QStringLiteral("Rows")).toStringList())
            rows << row.split(u'\t');
        FilterGrid->SetRows(rows);
    }
    if (values.contains(QStringLiteral("Page")))
        PageControl1->setCurrentIndex(values.value(QStringLiteral("Page")).toInt());
    if (values.contains(QStringLiteral("Expression"))) {
        ExpressEdit->setPlainText(values.value(QStringLiteral("Expression")).toString());
        // Marked as edited so that a later switch to the expression page does not replace this
        // text with the rows.
        ExpressEdit->document()->setModified(true);
    }
    if (values.contains(QStringLiteral("CaseSensitive")))
        CaseCheck->setChecked(values.value(QStringLiteral("CaseSensitive")).toBool());
}

void ShowFilterEditor(TDataSet* dataSet)
{
    TFmFilterEditor dialog;
    dialog.SetDataSet(dataSet);
    dialog.SetFilterText(dataSet->Filter());
    // The loaded filter does not count as an edit, so rows the user fills in may still replace it.
    dialog.ExpressEdit->document()->setModified(false);
    dialog.CaseCheck->setChecked(!(dataSet->FilterOptions() & foCaseInsensitive));
    // This switch runs TabSheet2Show, but the new grid has only an untouched row, so the loaded
    // filter stays.
    if (!dataSet->Filter().isEmpty())
        dialog.PageControl1->setCurrentWidget(dialog.TabSheet2);
    while (dialog.ShowModal() == QDialog::Accepted) {
        try {
            BeginTask(-1, QStringLiteral("处理中..."));
            // The guard ends the task on return and on an exception alike; in the latter case it
            // runs before the handler shows its message.
            const auto end = qScopeGuard([] { EndTask(QString()); });
            // The filter is off while its options and text change, and goes on again once both are
            // set.
            dataSet->SetFiltered(false);
            dataSet->SetFilterOptions(foNoPartialCompare | (dialog.CaseCheck->isChecked() ? 0 : foCaseInsensitive));
            dataSet->SetFilter(dialog.GetFilterText());
            dataSet->SetFiltered(true);
            return;
        } catch (const Exception& e) {
            // The dialog shows again with the pages as the user left them.
            ShowMsgBox(e.Message(), mbError);
        }
    }
}
