#pragma once
#include "desktop/forms/frames/CaptionedFrame.h"
#include "core/common/ParamList.h"
#include <optional>

class QComboBox;
class TChoiceItemModel;
namespace Ui { class TFmComboBox; }

// The input frame of a 组合框 control: a captioned drop-down list of items (text and
// code), pick-only or, when the document allows, open to typed text. It reports the
// text shown and the code of the item with that text.
class TFmComboBox : public TCaptionedFrame {
    Q_OBJECT
public:
    explicit TFmComboBox(QWidget* parent = nullptr);
    ~TFmComboBox() override;

    bool AllowEmpty = false;
    QComboBox* ComboBox1() const;

    // Items added later are placed by their text.
    void SetSorted(bool sorted);
    // Typed text instead of a pick-only list.
    void SetEditable(bool editable);
    bool IsEditable() const;
    // Replaces the items and chooses the one at index (0-based; out of range: none),
    // else the first item when there is one.
    void SetItems(TStringItems items, std::optional<int> index);

    void SetCaptionMethod(const QString& caption);
    QString GetCheckValidString() const;
    QWidget* GetFocusControl() const;
    QString GetStatus() const;
    void SetStatus(const QString& status);
    void SetResultString(TParamList& results, const QString& prefix) const;

private:
    Ui::TFmComboBox* ui;
    TChoiceItemModel* FItems;
    bool FSorted = false;
};
