/*
 * Runs the dialog that adds a layer to a chart: the user picks a kind, a title and a data source
 * on one of four tabs. Changes in the controls lead to UpdateOkButton, which decides whether the
 * choice is complete. On OK, ResolveSource finds the dataset in the shared source list or opens it
 * and appends it there, leaving the result in FDataSet and FSourceId. Execute then builds the
 * layer from these two fields, so the source must be resolved before the dialog is accepted.
 * FChart and FSources are set by Execute and are needed by the steps that follow it.
 */
#include "desktop/charts/AddSeries.h"
#include "desktop/charts/ChartSeriesKind.h"
#include "desktop/charts/ChartSources.h"
#include "core/charts/ChartSourceList.h"
#include "desktop/common/ui/ListHelpers.h"
#include "desktop/forms/frames/RichEditor.h"
#include "desktop/forms/propertyeditor/ChooserDialogs.h"
#include "desktop/forms/treeframes/TreeViewer.h"
#include "desktop/schema/tree/DBTree.h"
#include "desktop/shell/Application.h"
#include "desktop/shell/Guarded.h"
#include "desktop/shell/dialogset/DialogSet.h"
#include "platform/base/Exception.h"
#include "platform/chart/ChartSeries.h"
#include "platform/chart/DBChart.h"
#include "platform/data/DataSet.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTextEdit>
#include <QTreeWidget>

namespace {

// Item data under this role holds the layer's pointer as a QObject*; FillLayerTree writes it and
// SelectedLayer reads it.
constexpr int LayerRole = Qt::UserRole + 1;

// The order of the calls fixes the tab indexes, and these are compared with pgSql, pgTable, pgFile
// and pgLayer elsewhere. A new or moved page must keep the two in step.
QWidget* Page(QTabWidget* pages, const QString& caption)
{
    auto* page = new QWidget(pages);
    pages->addTab(page, caption);
    return page;
}

} // namespace

TFmAddSeries::TFmAddSeries(QWidget* parent) : TFmDialog(parent)
{
    setObjectName(QStringLiteral("FmAddSeries"));
    setWindowTitle(QStringLiteral("增加图层"));
    resize(560, 440);
    auto* grid = new QGridLayout(ClientArea());
    grid->setContentsMargins(10, 10, 10, 6);

    auto* kindLabel = new QLabel(QStringLiteral("类型(&G):"), ClientArea());
    ComboBox1 = new QComboBox(ClientArea());
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setIconSize(QSize(16, 16));
    const QList<TChartSeriesKind>& kinds = ChartSeriesKinds();
    // The position in the combo box equals the index in ChartSeriesKinds(). Execute passes it on
    // as the kind, so the items must not be sorted or filtered.
    for (qsizetype i = 0; i < kinds.size(); ++i) {
        ComboBox1->addItem(ChartSeriesKindIcon(int(i)), kinds[i].Caption);
        ComboBox1->setItemData(int(i), QSize(0, 20), Qt::SizeHintRole);
    }
    kindLabel->setBuddy(ComboBox1);
    auto* titleLabel = new QLabel(QStringLiteral("标题(&T):"), ClientArea());
    Edit1 = new QLineEdit(ClientArea());
    Edit1->setObjectName(QStringLiteral("Edit1"));
    titleLabel->setBuddy(Edit1);
    grid->addWidget(kindLabel, 0, 0);
    grid->addWidget(ComboBox1, 0, 1);
    grid->addWidget(titleLabel, 0, 2);
    grid->addWidget(Edit1, 0, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    auto* sourceLabel = new QLabel(QStringLiteral("数据源:"), ClientArea());
    PageControl1 = new QTabWidget(ClientArea());
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    grid->addWidget(sourceLabel, 1, 0, 1, 4);
    grid->addWidget(PageControl1, 2, 0, 1, 4);
    grid->setRowStretch(2, 1);

    // SQL: a database and the statement.
    QWidget* sqlPage = Page(PageControl1, QStringLiteral("SQL"));
    auto* sqlGrid = new QGridLayout(sqlPage);
    auto* databaseLabel = new QLabel(QStringLiteral("数据库(&R):"), sqlPage);
    SQLDBTree = new TFmDBTree(sqlPage);
    SQLDBTree->setObjectName(QStringLiteral("SQLDBTree"));
    databaseLabel->setBuddy(SQLDBTree->TreeView);
    FmRichEditor1 = new TFmRichEditor(sqlPage);
    FmRichEditor1->setObjectName(QStringLiteral("FmRichEditor1"));
    FmRichEditor1->SetMultiLine(true);
    FmRichEditor1->SetCaptionMethod(QStringLiteral("SQL(&S):"));
    BuilderBtn = new QPushButton(QStringLiteral("生成器(&D)..."), sqlPage);
    BuilderBtn->setObjectName(QStringLiteral("BuilderBtn"));
    sqlGrid->addWidget(databaseLabel, 0, 0);
    sqlGrid->addWidget(SQLDBTree, 1, 0, 2, 1);
    sqlGrid->addWidget(FmRichEditor1, 0, 1, 2, 2);
    sqlGrid->addWidget(BuilderBtn, 2, 2);
    sqlGrid->setColumnStretch(0, 2);
    sqlGrid->setColumnStretch(1, 3);
    sqlGrid->setRowStretch(1, 1);

    // 表: a table of a database.
    QWidget* tablePage = Page(PageControl1, QStringLiteral("表"));
    auto* tableBox = new QVBoxLayout(tablePage);
    TableDBTree = new TFmDBTree(tablePage);
    TableDBTree->setObjectName(QStringLiteral("TableDBTree"));
    // A double click chooses the table here; it opens no table window.
    TableDBTree->OpensTables = false;
    tableBox->addWidget(TableDBTree);

    // 文件: a query document of the repository.
    QWidget* filePage = Page(PageControl1, QStringLiteral("文件"));
    auto* fileGrid = new QGridLayout(filePage);
    auto* fileLabel = new QLabel(QStringLiteral("文件名(&N):"), filePage);
    FileNameEdit = new QLineEdit(filePage);
    FileNameEdit->setObjectName(QStringLiteral("FileNameEdit"));
    fileLabel->setBuddy(FileNameEdit);
    BrowseFileBtn = new QPushButton(QStringLiteral("浏览(&B)..."), filePage);
    BrowseFileBtn->setObjectName(QStringLiteral("BrowseFileBtn"));
    fileGrid->addWidget(fileLabel, 0, 0);
    fileGrid->addWidget(FileNameEdit, 1, 0);
    fileGrid->addWidget(BrowseFileBtn, 1, 1);
    fileGrid->setRowStretch(2, 1);
    fileGrid->setColumnStretch(0, 1);

    // 图层: the data of a layer the chart has.
    QWidget* layerPage = Page(PageControl1, QStringLiteral("图层"));
    auto* layerBox = new QVBoxLayout(layerPage);
    FmTreeViewer1 = new TFmTreeViewer(layerPage);
    FmTreeViewer1->setObjectName(QStringLiteral("FmTreeViewer1"));
    FmTreeViewer1->SetCaptionMethod(QString());
    FmTreeViewer1->TreeView()->setHeaderHidden(true);
    layerBox->addWidget(FmTreeViewer1);

    // Connected only after the controls are filled, so that adding the kinds above does not reach
    // the handlers.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, Guarded([this] { ComboBox1Change(); }));
    connect(Edit1, &QLineEdit::textChanged, this, Guarded([this] { Edit1Change(Edit1); }));
    connect(FmRichEditor1->RichEdit1(), &QTextEdit::textChanged, this, Guarded([this] { Edit1Change(FmRichEditor1->RichEdit1()); }));
    connect(FileNameEdit, &QLineEdit::textChanged, this, Guarded([this] { Edit1Change(FileNameEdit); }));
    connect(PageControl1, &QTabWidget::currentChanged, this, Guarded([this] { PageControl1Change(); }));
    connect(BuilderBtn, &QPushButton::clicked, this, Guarded([this] { BuilderBtnClick(); }));
    connect(BrowseFileBtn, &QPushButton::clicked, this, Guarded([this] { BrowseFileBtnClick(); }));
    // The table tree and the layer tree share one double-click handler, because in both it means
    // "take this and press OK".
    connect(TableDBTree->TreeView, &QTreeWidget::itemDoubleClicked, this, Guarded([this] { TableDBTreeTreeViewDblClick(); }));
    connect(FmTreeViewer1->TreeView(), &QTreeWidget::itemDoubleClicked, this,
            Guarded([this] { TableDBTreeTreeViewDblClick(); }));
    FmTreeViewer1->OnChange = [this](QTreeWidgetItem*) { RunGuarded([this] { PageControl1Change(); }); };
    RunCreateHandler();
}

void TFmAddSeries::FormCreate()
{
    TFmDialog::FormCreate();
    // Setting up the trees and restoring the last path can report changes while the form is half
    // prepared. UpdateOkButton does nothing until FReady is set, and is then called once for the
    // final state.
    FReady = false;
    const auto changed = [this](QTreeWidget*, QTreeWidgetItem*) { RunGuarded([this] { TreeViewChange(); }); };
    SQLDBTree->SetupTree(false, false, changed, nullptr);
    TableDBTree->SetupTree(false, false, changed, nullptr);
    SQLDBTree->DeleteNonRootNodes();
    TableDBTree->RestoreLastPath();
    FReady = true;
    UpdateOkButton();
}

// Returns the layer added to the chart, or null when the dialog is cancelled. The chart and the
// source list are kept as pointers, so both must live at least as long as the dialog uses them.
TChartSeries* TFmAddSeries::Execute(TDBChart& chart, TChartSourceList& sources)
{
    FChart = &chart;
    FSources = &sources;
    // The layer tree comes first, since the caption and the OK state worked out next may depend on
    // its selected layer.
    FillLayerTree();
    PageControl1Change();
    if (ShowModal() != QDialog::Accepted)
        return nullptr;
    // FDataSet and FSourceId are already set here: CanAccept runs ResolveSource through
    // OkBtnClick. The unique_ptr frees the layer if anything throws before it is released to the
    // chart.
    std::unique_ptr<TChartSeries> layer = CreateSeriesOfKind(ComboBox1->currentIndex(), chart);
    if (!layer)
        throw Exception(QStringLiteral("图层类型 [%1] 无效.").arg(ComboBox1->currentText()));
    layer->SetTitle(Edit1->text());
    layer->SourceId = FSourceId;
    TChartSeries* added = layer.release();
    chart.AddSeries(added);
    added->SetDataSource(FDataSet);
    return added;
}

void TFmAddSeries::FillLayerTree()
{
    QTreeWidget* tree = FmTreeViewer1->TreeView();
    // Clearing and selecting would otherwise send the tree's signals while it is being rebuilt. As
    // they are blocked, Execute brings the caption and the OK button up to date itself.
    const QSignalBlocker quiet(tree);
    tree->clear();
    for (TChartSeries* layer : FChart->SeriesList()) {
        auto* node = new QTreeWidgetItem(tree, {layer->Title()});
        // Stored as QObject* so that the value read back has exactly the type asked for in
        // SelectedLayer, which then casts it to TChartSeries.
        node->setData(0, LayerRole, QVariant::fromValue<QObject*>(layer));
        const int kind = ChartSeriesKindOfClass(QString::fromLatin1(layer->metaObject()->className()));
        // A layer whose class is not among the known kinds is still listed, only without an icon.
        if (kind >= 0)
            node->setIcon(0, ChartSeriesKindIcon(kind));
    }
    if (tree->topLevelItemCount() > 0)
        tree->setCurrentItem(tree->topLevelItem(0));
}

// Null when no node is current; callers use this to tell that there is nothing to take over.
TChartSeries* TFmAddSeries::SelectedLayer() const
{
    const QTreeWidgetItem* node = FmTreeViewer1->TreeView()->currentItem();
    return node ? qobject_cast<TChartSeries*>(node->data(0, LayerRole).value<QObject*>()) : nullptr;
}

QString TFmAddSeries::SqlText() const
{
    return FmRichEditor1->RichEdit1()->toPlainText();
}

// The title follows the kind until the user types one; from then on FTitleTyped stops the kind
// from overwriting it.
void TFmAddSeries::ComboBox1Change()
{
    if (FTitleTyped)
        return;
    // The kind's caption is no typing of the user's.
    FSettingTitle = true;
    // setText sends textChanged at once, so Edit1Change runs inside this call and sees
    // FSettingTitle. The guard clears the flag even if something throws, or later typing would be
    // ignored.
    const auto done = qScopeGuard([this] { FSettingTitle = false; });
    Edit1->setText(ComboBox1->currentText());
}

// Shared by the title, the SQL text and the file name. The sender matters because only a change in
// Edit1 counts as a title typed by the user.
void TFmAddSeries::Edit1Change(QObject* sender)
{
    if (FSettingTitle)
        return;
    if (sender == Edit1)
        FTitleTyped = true;
    UpdateOkButton();
}

void TFmAddSeries::TreeViewChange()
{
    UpdateOkButton();
}

// Also runs when the layer selection changes, not just on a new tab, because the caption may name
// the selected layer.
void TFmAddSeries::PageControl1Change()
{
    QString suffix;
    switch (PageControl1->currentIndex()) {
    case pgSql:
        if (QTreeWidgetItem* node = SQLDBTree->TreeView->currentItem())
            suffix = node->text(0);
        break;
    case pgTable:
        if (QTreeWidgetItem* node = TableDBTree->TreeView->currentItem())
            suffix = node->text(0);
        break;
    case pgFile:
        suffix = PageControl1->tabText(pgFile);
        break;
    default: {
        const TChartSeries* layer = SelectedLayer();
        suffix = layer ? layer->Title() : PageControl1->tabText(pgLayer);
        break;
    }
    }
    // The plain title is put back first, so the suffix is applied to the same text at each change.
    setWindowTitle(QStringLiteral("增加图层"));
    SetCaptionSuffix(this, suffix);
    UpdateOkButton();
}

// OK needs a title and a complete choice on the visible page; what was entered on the other pages
// does not count. For example, a file name typed earlier does not help while the SQL page is open
// with no statement.
void TFmAddSeries::UpdateOkButton()
{
    if (!FReady)
        return;
    bool valid = false;
    switch (PageControl1->currentIndex()) {
    case pgSql: valid = SQLDBTree->IsDatabaseSelected() && !SqlText().trimmed().isEmpty(); break;
    case pgTable: valid = TableDBTree->IsDataSetSelected(); break;
    case pgFile: valid = !FileNameEdit->text().trimmed().isEmpty(); break;
    default: valid = SelectedLayer() != nullptr; break;
    }
    // The title is tested untrimmed, so a single blank is enough here, while the SQL text and the
    // file name must hold more than blanks.
    OkBtn->setEnabled(!Edit1->text().isEmpty() && valid);
}

void TFmAddSeries::BuilderBtnClick()
{
    QString text = SqlText();
    // The text goes back to the editor only when the builder returns true. Setting it sends
    // textChanged, which updates the OK button.
    if (EditExpressionText(text, QString()))
        FmRichEditor1->RichEdit1()->setPlainText(text);
}

void TFmAddSeries::BrowseFileBtnClick()
{
    if (!DialogSet)
        throw Exception(QStringLiteral("对话框服务还没有建立."));
    // Without a name yet, the dialog offers the query documents.
    const QString typed = FileNameEdit->text().trimmed();
    // A typed name is passed on in trimmed form. An empty answer leaves the edit as it was.
    const QString path = DialogSet->ChooseRepositoryPath(typed.isEmpty() ? QStringLiteral(".QRY") : typed, false);
    if (!path.isEmpty())
        FileNameEdit->setText(path);
}

void TFmAddSeries::TableDBTreeTreeViewDblClick()
{
    // A double click on a node that is no complete choice finds the button disabled and does
    // nothing.
    if (OkBtn->isEnabled())
        OkBtn->click();
}

// Null when there is no source list or no entry with this text. Callers cast the object to the
// type they need, so an entry of another type counts as not found and a new source is opened.
QObject* TFmAddSeries::FindCachedSource(const QString& text) const
{
    const int index = FSources ? FSources->FindText(text) : -1;
    return index < 0 ? nullptr : FSources->Entries[index].Object;
}

// An opened source must outlive the dialog, since the layer goes on using its dataset after
// Execute returns. It is therefore owned on the chart's side.
QObject* TFmAddSeries::SourceOwner() const
{
    // The chart's window keeps the sources; a chart without one keeps them itself.
    return FChart->parent() ? FChart->parent() : static_cast<QObject*>(FChart);
}

// Turns the choice on the current page into FDataSet and FSourceId. False means that nothing was
// chosen or opened; an error while opening comes out as an exception, which OkBtnClick shows.
bool TFmAddSeries::ResolveSource()
{
    // Cleared first, so a failed attempt does not leave the result of an earlier one. FSourceId
    // stays 0 unless the source is taken from a layer.
    FDataSet = nullptr;
    FSourceId = 0;
    const int page = PageControl1->currentIndex();
    TChartSourceKey key;
    key.Kind = page;
    switch (page) {
    case pgSql: {
        key.Text = SqlText().trimmed();
        if (auto* cached = qobject_cast<TDataSet*>(FindCachedSource(key.Text))) {
            FDataSet = cached;
            return true;
        }
        TDataSet* data = OpenSqlSource(SQLDBTree->GetSelectedDatabaseName(), key.Text, SourceOwner());
        if (!data)
            return false;
        // Appended only after the source is open, so a failure adds no entry. The next layer with
        // the same text then finds this dataset instead of opening it again.
        FSources->Append(key, data, data);
        FDataSet = data;
        return true;
    }
    case pgTable: {
        key.Text = TableDBTree->GetSelectedTableName();
        if (auto* cached = qobject_cast<TDataSet*>(FindCachedSource(key.Text))) {
            FDataSet = cached;
        } else {
            TDataSet* data = TableDBTree->OpenSelectedDataSet(SourceOwner());
            if (!data)
                return false;
            FSources->Append(key, data, data);
            FDataSet = data;
        }
        // The path is remembered for a cached table as well as for a newly opened one, but not
        // when opening fails.
        TableDBTree->SaveLastPath();
        return true;
    }
    case pgFile: {
        key.Text = FileNameEdit->text().trimmed();
        if (auto* cached = qobject_cast<TQueryDocumentSource*>(FindCachedSource(key.Text))) {
            FDataSet = cached->DataSet();
            return true;
        }
        TQueryDocumentSource* source = OpenQueryDocumentSource(key.Text, SourceOwner());
        // The entry's object is the document source and not its dataset, because the cached lookup
        // above casts to TQueryDocumentSource and asks it for the dataset.
        FSources->Append(key, source, source->DataSet());
        FDataSet = source->DataSet();
        return true;
    }
    default: {
        const TChartSeries* layer = SelectedLayer();
        if (!layer)
            return false;
        // The new layer shares the dataset of the chosen one and takes over its SourceId, so
        // nothing is opened or appended to the list.
        FDataSet = layer->DataSource();
        FSourceId = layer->SourceId;
        return true;
    }
    }
}

bool TFmAddSeries::OkBtnClick()
{
    // CanAccept calls this directly, without a click on the button, so the button's state has to
    // be tested here too.
    if (!OkBtn->isEnabled())
        return false;
    try {
        return ResolveSource();
    } catch (...) {
        // The dialog stays open with what the user typed; the source list is as it
        // was (nothing is appended before a source is open).
        ShowException(std::current_exception());
        return false;
    }
}

bool TFmAddSeries::CanAccept()
{
    return OkBtnClick();
}

// Reports the state of the dialog by name. "OkEnabled" and "Caption" are results only and are not
// read by TakeModalValues, which in turn accepts "Database", "Table" and "Layer" that are not
// reported here.
QVariantMap TFmAddSeries::ModalValues() const
{
    return {{QStringLiteral("Kind"), ComboBox1->currentIndex()},
            {QStringLiteral("Title"), Edit1->text()},
            {QStringLiteral("Page"), PageControl1->currentIndex()},
            {QStringLiteral("Sql"), SqlText()},
            {QStringLiteral("FileName"), FileNameEdit->text()},
            {QStringLiteral("OkEnabled"), OkBtn->isEnabled()},
            {QStringLiteral("Caption"), windowTitle()}};
}

void TFmAddSeries::TakeModalValues(const QVariantMap& values)
{
    // Each value goes in as the user would give it, through its control.
    if (values.contains(QStringLiteral("Kind")))
        ComboBox1->setCurrentIndex(values.value(QStringLiteral("Kind")).toInt());
    // The title follows the kind on purpose: choosing a kind may write its caption into the edit,
    // and the given title then replaces it. A change made here counts as typed.
    if (values.contains(QStringLiteral("Title")))
        Edit1->setText(values.value(QStringLiteral("Title")).toString());
    if (values.contains(QStringLiteral("Page")))
        PageControl1->setCurrentIndex(values.value(QStringLiteral("Page")).toInt());
    if (values.contains(QStringLiteral("Database"))) {
        // A name without a node leaves the current selection alone.
        if (QTreeWidgetItem* node = SQLDBTree->FindTableNode(values.value(QStringLiteral("Database")).toString(), QString(), false))
            SQLDBTree->TreeView->setCurrentItem(node);
    }
    if (values.contains(QStringLiteral("Sql")))
        FmRichEditor1->RichEdit1()->setPlainText(values.value(QStringLiteral("Sql")).toString());
    if (values.contains(QStringLiteral("Table"))) {
        // "database|table": the database opens, then the table is chosen.
        const QStringList parts = values.value(QStringLiteral("Table")).toString().split(QLatin1Char('|'));
        // "sales|orders" gives "sales" and "orders". Without a bar the second part is empty, as
        // value() returns an empty string past the end.
        if (QTreeWidgetItem* database = TableDBTree->FindTableNode(parts.value(0), QString(), false)) {
            database->setExpanded(true);
            if (QTreeWidgetItem* table = TableDBTree->FindTableNode(parts.value(0), parts.value(1), false))
                TableDBTree->TreeView->setCurrentItem(table);
        }
    }
    if (values.contains(QStringLiteral("FileName")))
        FileNameEdit->setText(values.value(QStringLiteral("FileName")).toString());
    if (values.contains(QStringLiteral("Layer"))) {
        QTreeWidget* tree = FmTreeViewer1->TreeView();
        // An index outside the list gives null and keeps the current layer, while a value that is
        // no number reads as 0 and picks the first one.
        if (QTreeWidgetItem* node = tree->topLevelItem(values.value(QStringLiteral("Layer")).toInt()))
            tree->setCurrentItem(node);
    }
}
