#pragma once
#include "core/common/ParamList.h"
#include "desktop/shell/Frame.h"

class TRadioGroupBox;

// The input frame of a 单选框 control: a group box of radio buttons titled with the
// control's caption. It reports the chosen item's text, code and position.
class TFmRadioGroup : public TFrame {
    Q_OBJECT
public:
    explicit TFmRadioGroup(QWidget* parent = nullptr);

    TRadioGroupBox* RadioGroup1() const { return FGroup; }

    void SetCaptionMethod(const QString& caption);
    QString GetCheckValidString() const;
    QWidget* GetFocusControl() const;
    QString GetStatus() const;
    void SetStatus(const QString& status);
    void SetResultString(TParamList& results, const QString& prefix) const;

private:
    TRadioGroupBox* FGroup;
};
