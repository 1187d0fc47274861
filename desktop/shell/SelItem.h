#pragma once
#include "desktop/shell/Dialog.h"

class QComboBox;
class QLabel;

// The small dialog in which the user picks one entry of a list by name. OK is
// accepted only when the text is one of the entries.
class TFmSelItem : public TFmDialog {
    Q_OBJECT
public:
    explicit TFmSelItem(QWidget* parent = nullptr);

    QLabel* Label3;
    QComboBox* ComboBox1;

    // With image indexes (one per entry, into the shared image list) the entries
    // are drawn with their icons and can no longer be typed; an empty list returns
    // to a plain editable box.
    void SetImageIndexes(const QList<int>& imageIndexes);
    // Validates the text; warns and keeps the dialog open when it is no entry.
    Q_INVOKABLE bool OkBtnClick();

protected:
    QString ModalKind() const override { return QStringLiteral("SelItem"); }
    QVariantMap ModalValues() const override;
    void TakeModalValues(const QVariantMap& values) override;
    bool CanAccept() override { return OkBtnClick(); }

private:
    QList<int> FImageIndexes;
};
