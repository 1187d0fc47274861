#pragma once
#include <QStringList>
#include <QTableView>

class QStandardItemModel;

// The condition table of the filter editor: rows of an operand, a comparison
// operator, a second operand and the connector to the next row, held in memory for
// the one dialog. Each cell offers its pick list and takes any typed text.
class TFilterGrid : public QTableView {
    Q_OBJECT
public:
    explicit TFilterGrid(QWidget* parent = nullptr);

    // The operands' pick list: the target dataset's field labels.
    void SetOperands(const QStringList& labels);
    QStringList PickListOf(int column) const;
    void AppendRow();
    // Deletes the current row; the table keeps one row to type into.
    void DeleteRow();
    // The rows as their four cell texts; rows the user never touched are left out.
    QList<QStringList> Rows();
    void SetRows(const QList<QStringList>& rows);
    // Ends a cell edit that is still open, keeping what was typed.
    void CommitOpenEditor();

private:
    QStandardItemModel* FModel;
    QStringList FOperands;
};
