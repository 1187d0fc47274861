#pragma once
#include <QAbstractTableModel>
#include <QPointer>
#include <memory>

class TBackgroundCount;
class TDataSet;

// A table model over a dataset for grid views: the row count comes from the
// dataset's count, rows are read in windows as the view asks for them, and edits
// go through the dataset (edit, field text, post). A record being inserted is a row
// of its own at the place it will take, shown from the moment it is begun; its
// values wait in it until the record is posted.
class TDataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TDataSetModel(TDataSet* dataSet, QObject* parent = nullptr);
    ~TDataSetModel() override;
    TDataSet* DataSet() const { return FDataSet; }
    // With counting later, a dataset whose count is not known yet shows its first
    // rows at once; the rest of its rows are counted on a connection and a thread of
    // their own (where the engine allows, else when the event loop is next free) and
    // added when the count arrives. Meanwhile a view that scrolls to the last row
    // shown gets the next rows of the walk.
    void SetCountLater(bool later) { FCountLater = later; }
    // A view about to paint holds that count back until it has painted the first
    // rows: counting a big table and adding its rows to the view take the event
    // loop for a while, and the first rows come first.
    void HoldCount() { FCountHeld = true; }
    void ReleaseCount();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    // The row of the record being inserted; -1 while none is.
    int InsertRow() const { return FInsertRow; }
    // The row of the record being edited or inserted; -1 in browse state.
    int EditingRow() const;

private:
    // The dataset's row shown in a row of the model.
    int SourceRow(int row) const { return FInsertRow >= 0 && row > FInsertRow ? row - 1 : row; }
    void FollowState();
    void OnDataEvent(int event);
    // The whole count of a big dataset, taken once its first rows are shown.
    void CountRows();
    void AddCounted(int all);
    void StopCount();
    QPointer<TDataSet> FDataSet;
    mutable int FRows = -1;
    bool FCountLater = false;
    bool FCountHeld = false;
    mutable bool FCountWaiting = false;
    int FInsertRow = -1;
    std::unique_ptr<TBackgroundCount> FCounting;
    bool FCountPending = false;  // the count has not arrived yet
};
