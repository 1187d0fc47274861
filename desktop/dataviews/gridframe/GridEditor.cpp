#include "desktop/dataviews/gridframe/GridEditor.h"
#include "core/common/constants/SharedConstants.h"
#include "core/common/UserUtil.h"
#include "core/common/db/CloseDataSets.h"
#include "core/common/db/DataSetFactory.h"
#include "desktop/common/ui/FontText.h"
#include "desktop/dataviews/gridframe/DateTimePicking.h"
#include "desktop/dataviews/gridframe/GridCellDelegate.h"
#include "desktop/dataviews/gridframe/GridOrigin.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Field.h"
#include "platform/base/Colors.h"
#include "platform/base/Exception.h"
#include "desktop/shell/CommandTable.h"
#include "desktop/shell/Guarded.h"
#include "core/common/settings/OptionSet.h"
#include "desktop/shell/Main.h"
#include "ui_GridEditor.h"
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPointer>
#include <QTableView>
#include <utility>

namespace {

QColor ColorOf(qint32 value)
{
    return QColor::fromRgb(ColorToRgb(value));
}

void SetUpGrid(QTableView* grid)
{
    grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed);
    grid->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    grid->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    grid->setWordWrap(false);
    // Row heights are one fixed value: the grid never measures rows it does not show.
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    grid->verticalHeader()->setMinimumWidth(24);
    grid->horizontalHeader()->setHighlightSections(false);
}

using G = TFmGridEditor;
[[maybe_unused]] const TCommandsOf<TFmGridEditor> GridEditorCommands{
    {"RefreshMethod", &G::RefreshMethod, &G::GetRefreshMethodEnabled},
    {"NewMethod", &G::NewMethod, &G::GetNewMethodEnabled},
    {"PasteMethod", &G::PasteMethod, &G::GetPasteMethodEnabled},
};

// Calls back once, when the widget next paints, and goes.
class TOnFirstPaint : public QObject {
public:
    TOnFirstPaint(QWidget* widget, std::function<void()> painted) : QObject(widget), FPainted(std::move(painted))
    {
        widget->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && FPainted) {
            watched->removeEventFilter(this);
            deleteLater();
            std::exchange(FPainted, nullptr)();
        }
        return false;
    }

private:
    std::function<void()> FPainted;
};
}  // namespace

TFmGridEditor::TFmGridEditor(QWidget* parent) : TFrame(parent), ui(new Ui::TFmGridEditor)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("FmGridEditor"));
    FDelegate = new TGridCellDelegate(this, this);
    for (QTableView* grid : {ui->DBGrid1, ui->DBGrid2}) {
        SetUpGrid(grid);
        grid->setItemDelegate(FDelegate);
        grid->installEventFilter(this);
    }
    ui->DBGrid1->hide();
    ui->Splitter1->setSizes({100, 220});
    setFocusProxy(ui->DBGrid2);
    for (QTableView* grid : {ui->DBGrid1, ui->DBGrid2})
        connect(grid, &QAbstractItemView::doubleClicked, this, [this, grid](const QModelIndex& index) {
            GridDoubleClicked(grid, index);
        });
}

TFmGridEditor::~TFmGridEditor()
{
    // A dataset that goes with the frame raises no close hook: its pending edit
    // is not posted (hosts that must keep it close the dataset first).
    if (FOwnedDataSet)
        FOwnedDataSet->BeforeClose = nullptr;
    if (FShown)
        FShown->BeforeClose = nullptr;
    delete ui;
}

bool TFmGridEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape || !FShown)
        return TFrame::eventFilter(watched, event);
    // A cell's own editor takes its Escape itself: the grid sees it with none open.
    auto* grid = qobject_cast<QTableView*>(watched);
    const bool pending = FShown->State() == dsEdit || FShown->State() == dsInsert;
    if (!grid || !pending)
        return TFrame::eventFilter(watched, event);
    FShown->Cancel();
    grid->viewport()->update();
    return true;
}

QTableView* TFmGridEditor::DBGrid1() const { return ui->DBGrid1; }
QTableView* TFmGridEditor::DBGrid2() const { return ui->DBGrid2; }
TDataSet* TFmGridEditor::DataSet() const { return FShown; }

int TFmGridEditor::OpenDataSet(const QString& sqlOrTable, bool isQuery, const TParamList* params, bool applyMapping)
{
    int result = -1;
    ReleaseOwned();
    TDataSet* dataSet = isQuery ? OpenQuery(DatabaseName, sqlOrTable, this, &result, false, Editable, applyMapping,
                                            true, params)
                                : OpenTable(DatabaseName, sqlOrTable, this, applyMapping, true);
    if (!dataSet)
        return result;
    FOwnedDataSet = dataSet;
    Bind(dataSet);
    return result;
}

void TFmGridEditor::AttachDataSet(TDataSet* dataSet)
{
    Bind(dataSet);
}

void TFmGridEditor::ReleaseOwned()
{
    if (!FOwnedDataSet)
        return;
    // Closing posts a pending edit; when that fails the old rows stay shown.
    FOwnedDataSet->Close();
    TDataSet* old = FOwnedDataSet;
    FOwnedDataSet = nullptr;
    Bind(nullptr);
    delete old;
}

void TFmGridEditor::Bind(TDataSet* dataSet)
{
    disconnect(FScrollLink);
    // The dataset shown until now no longer calls back into this frame: it may
    // outlive it.
    if (FShown && FShown != dataSet)
        FShown->BeforeClose = nullptr;
    FShown = dataSet;
    TDataSetModel* old = FModel;
    FModel = nullptr;
    if (dataSet) {
        dataSet->BeforeClose = [this](TDataSet* d) { DataSetBeforeClose(d); };
        FModel = new TDataSetModel(dataSet, this);
        // A big table shows its first rows before all of them are counted; a grid on
        // the screen paints them before the count takes the event loop.
        FModel->SetCountLater(true);
        if (ui->DBGrid2->isVisible()) {
            FModel->HoldCount();
            new TOnFirstPaint(ui->DBGrid2->viewport(), [model = QPointer<TDataSetModel>(FModel)] {
                if (model)
                    model->ReleaseCount();
            });
        }
        // The window's generic commands find the dataset behind a grid through it.
        FModel->setProperty("DataSet", QVariant::fromValue<QObject*>(dataSet));
    }
    ui->DBGrid2->setModel(FModel);
    ui->DBGrid1->setModel(ui->DBGrid1->isVisible() ? FModel : nullptr);
    delete old;
    if (FModel) {
        // The dataset's current record follows the grid's current row.
        connect(ui->DBGrid2->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                Guarded([this](const QModelIndex& current) {
                    TDataSet* d = FShown;
                    if (d && d->Active() && d->State() == dsBrowse && current.isValid() && d->RecNo() != current.row() + 1)
                        d->SetRecNo(current.row() + 1);
                    ui->DBGrid2->viewport()->update();
                }));
        // The dataset resets the model whenever it posts or refreshes; the grid then
        // stays on the dataset's record and the column it was in.
        // Bound to the grid, not the frame: a dataset the frame owns closes (and resets
        // the model) after the grids are gone, while the frame is being destroyed.
        connect(FModel, &QAbstractItemModel::modelAboutToBeReset, ui->DBGrid2,
                [this] { FResetColumn = ui->DBGrid2->currentIndex().column(); });
        connect(FModel, &QAbstractItemModel::modelReset, ui->DBGrid2, [this] { RestoreCurrentCell(); });
        // A move made on the dataset (a record command, a picture window's keys) takes
        // the grid along.
        FScrollLink = connect(dataSet, &TDataSet::DataEvent, ui->DBGrid2, [this](int event, TField*) {
            TDataSet* d = FShown;
            if (event != deDataSetScroll || !d || !d->Active() || !FModel)
                return;
            const int row = d->RecNo() - 1;
            const QModelIndex current = ui->DBGrid2->currentIndex();
            if (row >= 0 && row < FModel->rowCount() && current.row() != row)
                ui->DBGrid2->setCurrentIndex(FModel->index(row, qMax(0, current.column())));
        });
        for (int c = 0; c < FModel->columnCount(); ++c) {
            const TField* field = dataSet->Fields(c);
            const QFontMetrics metrics = ui->DBGrid2->fontMetrics();
            // As wide as the field's display width, and never narrower than its title.
            const int width = qMax(metrics.horizontalAdvance(QLatin1Char('0')) * qBound(4, field->DisplayWidth(), 40),
                                   metrics.horizontalAdvance(field->DisplayLabel()) + 8) + 8;
            ui->DBGrid2->setColumnWidth(c, width);
            ui->DBGrid1->setColumnWidth(c, width);
        }
    }
    ShowVisibleColumns();
    SetPickLists();
    SetDateTimeButtons();
}

void TFmGridEditor::ShowVisibleColumns()
{
    // Fields that the mappings (or a snapshot) hide take no column.
    TDataSet* d = FShown;
    for (QTableView* grid : {ui->DBGrid1, ui->DBGrid2}) {
        for (int c = 0; FModel && d && d->Active() && c < FModel->columnCount(); ++c)
            grid->setColumnHidden(c, !d->Fields(c)->Visible);
    }
}

void TFmGridEditor::SetReadOnly(bool readOnly)
{
    for (QTableView* grid : {ui->DBGrid1, ui->DBGrid2})
        grid->setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                                       : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                             QAbstractItemView::AnyKeyPressed);
}

void TFmGridEditor::GridDoubleClicked(QTableView* grid, const QModelIndex& index)
{
    TDataSet* d = FShown;
    if (!FmMain || !d || !d->Active() || !index.isValid() || index.column() >= d->FieldCount() ||
        !d->Fields(index.column())->IsBlob())
        return;
    if (QAction* blob = FmMain->Action(QStringLiteral("ViewBlobField"))) {
        grid->setCurrentIndex(index);
        FmMain->ActionList1Execute(blob);
    }
}

void TFmGridEditor::RestoreCurrentCell()
{
    TDataSet* d = FShown;
    if (!d || !d->Active() || !FModel || FResetColumn < 0)
        return;
    const int row = d->RecNo() - 1;
    if (row < 0 || row >= FModel->rowCount() || FResetColumn >= FModel->columnCount())
        return;
    ui->DBGrid2->selectionModel()->setCurrentIndex(FModel->index(row, FResetColumn),
                                                   QItemSelectionModel::ClearAndSelect);
}

void TFmGridEditor::DataSetBeforeClose(TDataSet* dataSet)
{
    PostIfEditing(dataSet);
    CloseBlobEditors(dataSet);
}

void TFmGridEditor::SetPickLists()
{
    FPickLists.clear();
    FConditions.clear();
    TDataSet* d = FShown;
    if (!d || !d->Active())
        return;
    for (int c = 0; c < d->FieldCount(); ++c) {
        const TGridOrigin origin = ParseGridOrigin(d->Fields(c)->Origin);
        FPickLists << origin.PickList.value_or(QStringList());
        FConditions << origin.Condition;
    }
}

void TFmGridEditor::SetDateTimeButtons()
{
    FDateTimeButtons.clear();
    TDataSet* d = FShown;
    if (!d || !d->Active() || ReadOptionInteger(SOptDB, SOptSelectDateTime, 0) == 0)
        return;
    for (int c = 0; c < d->FieldCount(); ++c) {
        const TField* f = d->Fields(c);
        FDateTimeButtons << (IsDateTimeType(f->DataType()) && d->CanModify() && !f->ReadOnly);
    }
}

bool TFmGridEditor::HasDateTimeButton(int column) const
{
    return FDateTimeButtons.value(column, false);
}

QTableView* TFmGridEditor::FocusedGrid() const
{
    QWidget* focus = QApplication::focusWidget();
    if (focus == ui->DBGrid2 || focus == ui->DBGrid1)
        return static_cast<QTableView*>(focus);
    return nullptr;
}

TField* TFmGridEditor::SelectedField(QTableView* grid)
{
    TDataSet* d = FShown;
    if ((grid != ui->DBGrid1 && grid != ui->DBGrid2) || !d || !d->Active())
        return nullptr;
    const QModelIndex current = grid->currentIndex();
    // A grid without rows still has its first column selected, so that an empty
    // dataset can take a paste.
    if (!current.isValid())
        return grid->model() && grid->model()->rowCount() == 0 && d->FieldCount() > 0 ? d->Fields(0) : nullptr;
    if (current.column() >= d->FieldCount())
        return nullptr;
    // The grid may stand on another row than a record still in edit mode: that one
    // is posted first, so the change lands on the row the user sees selected.
    const int row = current.row(), column = current.column();
    if (d->State() != dsInsert && d->RecNo() != row + 1) {
        d->SetRecNo(row + 1);
        // Posting the other record reset the rows; the grid goes back to its cell.
        if (grid->currentIndex().row() != row || grid->currentIndex().column() != column)
            grid->setCurrentIndex(grid->model()->index(row, column));
    }
    return d->Fields(column);
}

void TFmGridEditor::DBGrid1EditButtonClick(QTableView* grid)
{
    if (grid != ui->DBGrid1 && grid != ui->DBGrid2)
        return;
    TField* field = SelectedField(grid);
    if (!field)
        return;
    QDateTime value = field->IsNull() ? QDateTime::currentDateTime() : field->AsDateTime();
    if (!PickDateTime(value, DateTimeKindOf(field)))
        return;
    TDataSet* d = FShown;
    if (d->State() != dsEdit && d->State() != dsInsert)
        d->Edit();
    field->SetAsDateTime(value);
}

QStringList TFmGridEditor::PickListOf(int column) const
{
    return FPickLists.value(column);
}

QString TFmGridEditor::ConditionOf(int column) const
{
    return FConditions.value(column);
}

QColor TFmGridEditor::SelRowQColor() const
{
    return ColorOf(SelRowColor == -1 ? clInfoBk : SelRowColor);
}

void TFmGridEditor::AddConditionalSql(const QString& condition, const QString& sql)
{
    ConditionList << condition;
    SqlList << sql;
}

void TFmGridEditor::OpenFirstSql()
{
    if (!SqlList.isEmpty())
        OpenDataSet(SqlList.first(), true, nullptr, true);
}

void TFmGridEditor::OpenSqlForNode(const TParamList& nodeParams, const std::function<bool(const QString&)>& holds)
{
    for (qsizetype i = 0; i < SqlList.size(); ++i) {
        if (ConditionList.at(i).isEmpty() || holds(ConditionList.at(i))) {
            OpenDataSet(SqlList.at(i), true, &nodeParams, true);
            return;
        }
    }
}

void TFmGridEditor::SetSplitView(bool on)
{
    ui->DBGrid1->setVisible(on);
    ui->DBGrid1->setModel(on ? FModel : nullptr);
    if (on) {
        for (int c = 0; FModel && c < FModel->columnCount(); ++c) {
            ui->DBGrid1->setColumnWidth(c, ui->DBGrid2->columnWidth(c));
            ui->DBGrid1->setColumnHidden(c, ui->DBGrid2->isColumnHidden(c));
        }
        QList<int> sizes = ui->Splitter1->sizes();
        if (sizes.value(0) < 10)
            ui->Splitter1->setSizes({100, qMax(10, width() - 103)});
    }
}

bool TFmGridEditor::IsSplitView() const
{
    return ui->DBGrid1->isVisible() && ui->DBGrid1->width() > 9;
}

void TFmGridEditor::SetCaptionMethod(const QString& caption)
{
    if (!caption.isEmpty()) {
        // Once removed, the panel does not come back.
        if (ui->Panel1)
            ui->CaptionLabel->setText(caption);
        return;
    }
    delete ui->Panel1;
    ui->Panel1 = nullptr;
    ui->CaptionLabel = nullptr;
    ui->Bevel1 = nullptr;
}

void TFmGridEditor::ApplyOptions()
{
    SelRowColor = ReadOptionInteger(SOptView, SOptSelRowColor, clInfoBk);
    const qint32 tableColor = ReadOptionInteger(SOptView, SOptTableColor, clWindow);
    const qint32 titleColor = ReadOptionInteger(SOptView, SOptTitleColor, clBtnFace);
    for (QTableView* grid : {ui->DBGrid1, ui->DBGrid2}) {
        TFontSpec spec;
        if (StringToFont(spec, ReadOptionString(SOptView, SOptTableFont, QString())))
            grid->setFont(FontOfSpec(spec, grid->font()));
        TFontSpec title;
        if (StringToFont(title, ReadOptionString(SOptView, SOptTitleFont, QString())))
            grid->horizontalHeader()->setFont(FontOfSpec(title, grid->horizontalHeader()->font()));
        QPalette pal = grid->palette();
        pal.setColor(QPalette::Base, ColorOf(tableColor));
        grid->setPalette(pal);
        QPalette head = grid->horizontalHeader()->palette();
        head.setColor(QPalette::Button, ColorOf(titleColor));
        head.setColor(QPalette::Window, ColorOf(titleColor));
        grid->horizontalHeader()->setPalette(head);
        grid->verticalHeader()->setPalette(head);
        grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
        grid->viewport()->update();
    }
}

void TFmGridEditor::RefreshMethod()
{
    FShown->Refresh();
}

bool TFmGridEditor::GetRefreshMethodEnabled()
{
    return FShown != nullptr;
}

void TFmGridEditor::NewMethod()
{
    FShown->Append();
    if (FModel && FModel->rowCount() > 0)
        ui->DBGrid2->scrollToBottom();
}

bool TFmGridEditor::GetNewMethodEnabled()
{
    return FShown && FShown->Active() && FShown->CanModify();
}
