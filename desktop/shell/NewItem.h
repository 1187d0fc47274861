#pragma once
#include "desktop/shell/Dialog.h"

class TListView;

// The dialog of File/New: seven kinds of thing to start, each with a description;
// the chosen row's index is the result. "查看示例" opens the examples instead.
class TFmNewItem : public TFmDialog {
    Q_OBJECT
public:
    explicit TFmNewItem(QWidget* parent = nullptr);

    TListView* ListView1;

    void SelectItem(int index);
    // The selected row, or -1.
    int SelectedIndex() const;

    Q_INVOKABLE void ListView1SelectItem();
    Q_INVOKABLE void ListView1DblClick();
    Q_INVOKABLE void HelpBtnClick();

protected:
    QString ModalKind() const override { return QStringLiteral("NewItem"); }
    QVariantMap ModalValues() const override;
    void TakeModalValues(const QVariantMap& values) override;
};
