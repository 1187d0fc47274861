#include "platform/data/DataSetModel.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include <QTimer>
#include <utility>

TDataSetModel::TDataSetModel(TDataSet* dataSet, QObject* parent)
    : QAbstractTableModel(parent), FDataSet(dataSet)
{
    connect(dataSet, &TDataSet::DataEvent, this, [this](int event, TField*) { OnDataEvent(event); });
}

void TDataSetModel::OnDataEvent(int event)
{
    if (event == deDataSetChange) {
        beginResetModel();
        FRows = -1;
        endResetModel();
    } else if ((event == deFieldChange || event == deUpdateState) && FDataSet && FDataSet->Active() && FDataSet->RecNo() > 0) {
        const int row = FDataSet->RecNo() - 1;
        Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
    }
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
        return FRows;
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
    if (!FDataSet || !FDataSet->Active() || FRows < 0)
        return;
    const int all = FDataSet->RecordCount();
    if (all <= FRows)
        return;
    beginInsertRows(QModelIndex(), FRows, all - 1);
    FRows = all;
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
    // The record being edited shows its unsaved values.
    if ((FDataSet->State() == dsEdit || FDataSet->State() == dsInsert) && FDataSet->RecNo() == index.row() + 1)
        return role == Qt::DisplayRole ? field->DisplayText() : field->Text();
    if (!FDataSet->RecordAt(index.row(), &record))
        return QVariant();
    return FDataSet->TextOf(field, record, role == Qt::DisplayRole);
}

bool TDataSetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !FDataSet || !FDataSet->CanModify())
        return false;
    if (FDataSet->RecNo() != index.row() + 1)
        FDataSet->SetRecNo(index.row() + 1);
    FDataSet->Edit();
    FDataSet->Fields(index.column())->SetText(value.toString());
    FDataSet->Post();
    return true;
}

QVariant TDataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || !FDataSet || !FDataSet->Active())
        return QVariant();
    if (orientation == Qt::Vertical)
        return section + 1;
    return section < FDataSet->FieldCount() ? FDataSet->Fields(section)->DisplayLabel() : QVariant();
}

Qt::ItemFlags TDataSetModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && FDataSet && FDataSet->CanModify() && !FDataSet->Fields(index.column())->ReadOnly)
        f |= Qt::ItemIsEditable;
    return f;
}
