#pragma once
#include "desktop/shell/Dialog.h"
#include "core/common/ParamList.h"

class QToolBar;
class QToolButton;
class TFmDualBox;

// The sort-order editor: the entries of a list in one list box, put into a new order
// by the up and down buttons, drag and drop, or sorting once by text. Entries can
// neither be deleted nor leave the list, so the order that comes back holds every
// entry that went in.
class TFmOrderEditor : public TFmDialog {
    Q_OBJECT
public:
    explicit TFmOrderEditor(QWidget* parent = nullptr);

    QToolBar* ToolBar1;
    QToolButton* UpBtn;
    QToolButton* DownBtn;
    QToolButton* OrderBtn;
    TFmDualBox* FmDualBox;

    Q_INVOKABLE void FormCreate();
    void UpBtnClick();
    void DownBtnClick();
    void OrderBtnClick();

    // Shows the editor over items; on OK items take the order shown.
    static bool Execute(TStringItems& items);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    QVariantMap ModalValues() const override;
    // "Items": texts in their new order; entries not named follow in their order.
    void TakeModalValues(const QVariantMap& values) override;
};

// Puts the editor into the program as the data windows' list-order dialog.
void InstallOrderEditor();
