#include "platform/data/DataSetModel.h"
#include "platform/data/BackgroundCount.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include <QTimer>
#include <utility>

TDataSetModel::TDataSetModel(TDataSet* dataSet, QObject* parent)
    : QAbstractTableModel(parent), FDataSet(dataSet)
{
    connect(dataSet, &TDataSet::DataEvent, this, [this](int event, TField*) { OnDataEvent(event); });
}

TDataSetModel::~TDataSetModel() = default;

// A count under way is for rows read before: the rows read again are counted anew.
void TDataSetModel::StopCount()
{
    FCounting.reset();
    FCountPending = false;
}

void TDataSetModel::OnDataEvent(int event)
{
    if (event == deDataSetChange) {
        StopCount();
        beginResetModel();
        FRows = -1;
        FInsertRow = -1;
        endResetModel();
        // Posting resets the rows; a record still being inserted keeps its row.
        FollowState();
        return;
    }
    if (event == deUpdateState)
        FollowState();
    if (event == deFieldChange || event == deUpdateState) {
        const int row = EditingRow();
        if (row >= 0)
            Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
    }
}

void TDataSetModel::FollowState()
{
    const bool inserting = FDataSet && FDataSet->Active() && FDataSet->State() == dsInsert;
    if (inserting == (FInsertRow >= 0))
        return;
    if (!inserting) {
        // Posted or given up: the rows are read again (as after any post), and views
        // put their current row back on the dataset's record.
        StopCount();
        beginResetModel();
        FInsertRow = -1;
        FRows = -1;
        endResetModel();
        return;
    }
    const int base = rowCount();
    const int row = FDataSet->InsertPosition();
    // A record appended to a big dataset goes after its last row: the rows not
    // counted yet come first.
    if (row > base) {
        beginInsertRows(QModelIndex(), base, row - 1);
        FRows = row;
        endInsertRows();
    }
    const int at = qBound(0, row, FRows);
    beginInsertRows(QModelIndex(), at, at);
    FInsertRow = at;
    endInsertRows();
}

int TDataSetModel::EditingRow() const
{
    if (!FDataSet || !FDataSet->Active())
        return -1;
    if (FInsertRow >= 0)
        return FInsertRow;
    return FDataSet->State() == dsEdit ? FDataSet->RecNo() - 1 : -1;
}

namespace {
// Rows enough for any screen, shown before a big dataset has been counted.
constexpr int FirstRows = 256;
}

int TDataSetModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !FDataSet || !FDataSet->Active())
        return 0;
    if (FRows >= 0)
        return FRows + (FInsertRow >= 0 ? 1 : 0);
    if (const std::optional<int> known = FDataSet->KnownRecordCount()) {
        FRows = *known;
        return FRows;
    }
    TRecord probe;
    if (!FCountLater || !FDataSet->RecordAt(FirstRows, &probe)) {
        FRows = FDataSet->RecordCount();
        return FRows;
    }
    FRows = FirstRows;
    if (FCountHeld)
        FCountWaiting = true;
    else
        QTimer::singleShot(0, const_cast<TDataSetModel*>(this), &TDataSetModel::CountRows);
    return FRows;
}

void TDataSetModel::ReleaseCount()
{
    FCountHeld = false;
    if (std::exchange(FCountWaiting, false))
        QTimer::singleShot(0, this, &TDataSetModel::CountRows);
}

void TDataSetModel::CountRows()
{
    if (!FDataSet || !FDataSet->Active() || FRows < 0 || FCountPending)
        return;
    FCounting.reset();
    FCounting = FDataSet->CountAside();
    if (!FCounting) {
        AddCounted(FDataSet->RecordCount());
        return;
    }
    FCountPending = true;
    connect(FCounting.get(), &TBackgroundCount::Counted, this, [this](qint64 all) {
        FCountPending = false;
        // Where milestones follow, the count stays until they are there.
        if (FCounting->Stride() <= 0)
            FCounting.release()->deleteLater();
        if (!FDataSet || !FDataSet->Active())
            return;
        FDataSet->TakeCount(all);
        AddCounted(int(all));
    });
    connect(FCounting.get(), &TBackgroundCount::Marked, this, [this] {
        TBackgroundCount* done = FCounting.release();
        done->deleteLater();
        if (FDataSet && FDataSet->Active())
            FDataSet->TakeMilestones(*done);
    });
    // Counted where the statement runs, as before.
    connect(FCounting.get(), &TBackgroundCount::Failed, this, [this] {
        FCountPending = false;
        FCounting.release()->deleteLater();
        if (FDataSet && FDataSet->Active())
            AddCounted(FDataSet->RecordCount());
    });
}

void TDataSetModel::AddCounted(int all)
{
    if (all <= FRows)
        return;
    // Rows counted while a record is being inserted come after it when it goes at
    // the end, and otherwise after the last row shown.
    if (FInsertRow >= 0 && FInsertRow >= FRows) {
        beginInsertRows(QModelIndex(), FRows, all - 1);
        FRows = all;
        FInsertRow = all;
        endInsertRows();
        return;
    }
    const int shown = FRows + (FInsertRow >= 0 ? 1 : 0);
    beginInsertRows(QModelIndex(), shown, shown + all - FRows - 1);
    FRows = all;
    endInsertRows();
}

bool TDataSetModel::canFetchMore(const QModelIndex& parent) const
{
    TRecord probe;
    return !parent.isValid() && FCountPending && FInsertRow < 0 && FDataSet && FDataSet->Active() &&
           FDataSet->RecordAt(FRows, &probe);
}

void TDataSetModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent))
        return;
    // The walk goes on from where it stands: the next rows are read, not counted.
    TRecord probe;
    int last = FRows;
    while (last + 1 < FRows + FirstRows && FDataSet->RecordAt(last + 1, &probe))
        ++last;
    beginInsertRows(QModelIndex(), FRows, last);
    FRows = last + 1;
    endInsertRows();
}

int TDataSetModel::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !FDataSet || !FDataSet->Active())
        return 0;
    return FDataSet->FieldCount();
}

QVariant TDataSetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !FDataSet || !FDataSet->Active())
        return QVariant();
    TField* field = FDataSet->Fields(index.column());
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignVCenter | (field->Alignment == taRightJustify ? Qt::AlignRight
                                                        : field->Alignment == taCenter ? Qt::AlignHCenter : Qt::AlignLeft));
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return QVariant();
    TRecord record;
    // The record being edited or inserted shows its unsaved values.
    if (index.row() == EditingRow())
        return role == Qt::DisplayRole ? field->DisplayText() : field->Text();
    if (!FDataSet->RecordAt(SourceRow(index.row()), &record))
        return QVariant();
    return FDataSet->TextOf(field, record, role == Qt::DisplayRole);
}

bool TDataSetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !FDataSet || !FDataSet->CanModify())
        return false;
    TField* field = FDataSet->Fields(index.column());
    // A value of the record being inserted waits in it until the record is posted.
    if (index.row() == FInsertRow) {
        field->SetText(value.toString());
        return true;
    }
    // Any other cell is written at once. A record this edit began goes back to what
    // it was when its value is refused, so that nothing half-done waits in it.
    if (FDataSet->RecNo() != index.row() + 1)
        FDataSet->SetRecNo(index.row() + 1);
    const bool began = FDataSet->State() == dsBrowse;
    FDataSet->Edit();
    try {
        field->SetText(value.toString());
        FDataSet->Post();
    } catch (...) {
        if (began)
            FDataSet->Cancel();
        throw;
    }
    return true;
}

QVariant TDataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || !FDataSet || !FDataSet->Active())
        return QVariant();
    if (orientation == Qt::Vertical)
        return section == FInsertRow ? QVariant(QStringLiteral("*")) : QVariant(SourceRow(section) + 1);
    return section < FDataSet->FieldCount() ? FDataSet->Fields(section)->DisplayLabel() : QVariant();
}

Qt::ItemFlags TDataSetModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && FDataSet && FDataSet->CanModify() && !FDataSet->Fields(index.column())->ReadOnly)
        f |= Qt::ItemIsEditable;
    return f;
}
