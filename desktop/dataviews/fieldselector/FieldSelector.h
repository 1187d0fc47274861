#pragma once
#include "desktop/shell/Dialog.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QTreeWidgetItem;
class TFmDBTree;
class TFmDualBox;
class TTable;
struct TFieldSelection;

// The dialog "表字段选择器": table or column names of a database as ready-made pieces
// of SQL text. The user browses databases and tables in the tree, picks how names
// are shown (and, for columns, an aggregate function and a quoted label) and moves
// the wanted entries to the right list.
class TFmFieldSelector : public TFmDialog {
    Q_OBJECT
public:
    explicit TFmFieldSelector(QWidget* parent = nullptr);
    ~TFmFieldSelector() override;

    TFmDBTree* FmDBTree1;
    TFmDualBox* FmDualBox1;
    QGroupBox* RadioGroup1;
    QGroupBox* RadioGroup2;
    QButtonGroup* DisplayModes;
    QButtonGroup* Aggregates;
    QCheckBox* LabelCheck;
    quint8 DisplayMode = 255;
    TTable* Table;

    Q_INVOKABLE void FormCreate();
    void SetDisplayMode(int mode);
    void SetAggregate(int aggregate);
    void TreeChanged();
    void RebuildList();

    // Runs the dialog over the selection: the label, mode and aggregate come back
    // however it ends, the chosen entries only on OK (true).
    static bool Execute(TFieldSelection& selection, const QString& caption);

protected:
    QVariantMap ModalValues() const override;
    // "Chosen": the entries of the right list; "DisplayMode", "Aggregate", "Label".
    void TakeModalValues(const QVariantMap& values) override;
};

// Puts the dialog into the program as the dialog service's field selector.
void InstallFieldSelector();
