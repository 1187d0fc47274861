#pragma once
#include "platform/data/DataSet.h"
#include "desktop/shell/Frame.h"
#include <QColor>
#include <QPointer>
#include <QStringList>
#include <QVector>
#include <functional>

class QTableView;
class TDataSetModel;
class TField;
class TParamList;
class TGridCellDelegate;
class TDBGrid;
namespace Ui { class TFmGridEditor; }

// The data grid frame: one dataset shown in two grids (the main grid and, in split
// view, a second one at its left), under a caption panel. It opens statements and
// tables itself (and owns them) or shows a dataset its caller owns. Colours and fonts
// come from the options; each field's Origin gives its highlight condition (painted
// in the field's Tag colour) and its code list (a drop-down of display texts). With
// [DB] SelectDateTime set, modifiable date and time columns get a "..." button that
// opens the date-time picker. Rows pasted from the clipboard become new records.
// Rows are read as the grid scrolls, so a table of any size opens at once.
class TFmGridEditor : public TFrame {
    Q_OBJECT
public:
    explicit TFmGridEditor(QWidget* parent = nullptr);
    ~TFmGridEditor() override;

    QString DatabaseName;
    bool Editable = false;
    qint32 SelRowColor = -1;
    TDataSet* OwnedDataSet() const { return FOwnedDataSet; }
    TDataSet* DataSet() const;

    QTableView* DBGrid1() const;  // the left grid of the split view
    QTableView* DBGrid2() const;  // the main grid

    // Escape in a grid, with no cell being edited, drops the pending edit of the
    // current record (one the database refused: a row another user changed
    // meanwhile), so that the rows can be read again and the edit redone.

    // Opens a statement (isQuery) or a table on DatabaseName and owns it; the
    // rows-affected count of a statement without result set, else -1.
    int OpenDataSet(const QString& sqlOrTable, bool isQuery, const TParamList* params, bool applyMapping);
    // Shows a dataset the caller owns.
    void AttachDataSet(TDataSet* dataSet);
    void AddConditionalSql(const QString& condition, const QString& sql);
    void OpenFirstSql();
    // For the node a tree selected: opens the first statement whose condition is
    // empty or holds (as `holds` decides it) with the node's parameters; when none
    // holds, the grid keeps what it shows.
    void OpenSqlForNode(const TParamList& nodeParams, const std::function<bool(const QString& condition)>& holds);

    // The split view: the second grid beside the main one, over the same rows.
    void SetSplitView(bool on);
    bool IsSplitView() const;
    // Read-only grids take no typing into their cells.
    void SetReadOnly(bool readOnly);

    // Code-list display texts of a column; empty when the column has none.
    QStringList PickListOf(int column) const;
    // The highlight condition of a column (empty: none), checked while painting.
    QString ConditionOf(int column) const;
    QColor SelRowQColor() const;
    // Whether the cells of a column offer the date-time picker button.
    bool HasDateTimeButton(int column) const;
    // The "..." button of the grid's selected cell: picks a date, a time or both for
    // its field and leaves the record in edit mode (not posted).
    void DBGrid1EditButtonClick(QTableView* grid);

    // The clipboard's text into the dataset: one value into the selected field, or
    // a header line and rows that become new records.
    void PasteClipboardText();
    // The field of the grid's selected cell (the first field of a grid without
    // rows), with the dataset standing on its row; none for another grid.
    TField* SelectedField(QTableView* grid);

    Q_INVOKABLE void SetCaptionMethod(const QString& caption);
    Q_INVOKABLE void ApplyOptions();
    // The commands the frame offers the main window's actions (its command table).
    void RefreshMethod();
    bool GetRefreshMethodEnabled();
    void NewMethod();
    bool GetNewMethodEnabled();
    void PasteMethod();
    bool GetPasteMethodEnabled();

private:
    void Bind(TDataSet* dataSet);
    void DataSetBeforeClose(TDataSet* dataSet);
    void SetPickLists();
    void SetDateTimeButtons();
    void RestoreCurrentCell();
    // The grid's current row moved: the dataset follows; a record being edited or
    // inserted is posted first (one nothing was typed into goes again), and when
    // that fails the grid goes back to it with the reason.
    void GridRowChanged(const QModelIndex& current);
    bool LeaveEditedRecord(const QModelIndex& target);
    // Puts the grid on the record just begun.
    void ShowInsertRow();
    // The frame's grid that has the focus, else null.
    QTableView* FocusedGrid() const;
    void PasteRows(const QStringList& lines, const QString& whole, TField* selected);
    // A double-click on a large-object field opens it in its viewer window.
    void GridDoubleClicked(QTableView* grid, const QModelIndex& index);
    void ShowVisibleColumns();
    void PastePicture(TField* field);
    void ReleaseOwned();
    Ui::TFmGridEditor* ui;
    QPointer<TDataSet> FOwnedDataSet;
    QPointer<TDataSet> FShown;
    TDataSetModel* FModel = nullptr;
    QStringList ConditionList, SqlList;
    QVector<QStringList> FPickLists;
    QVector<QString> FConditions;
    QVector<bool> FDateTimeButtons;
    int FResetColumn = -1;
    int FResetRecNo = 0;  // the dataset's record when its rows were last read again
    bool FMovingGrid = false;  // the frame moves the grid itself
    QMetaObject::Connection FScrollLink;
};
