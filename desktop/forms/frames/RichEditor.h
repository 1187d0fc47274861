#pragma once
#include "desktop/forms/frames/CaptionedFrame.h"
#include "core/common/ParamList.h"

class QLineEdit;
class QTextEdit;
class TDBRichEdit;
namespace Ui { class TFmRichEditor; }

// The captioned text frame: a multi-line plain-text editor, a one-line edit (also a
// password entry) and an editor bound to a memo field. A defined form keeps the
// multi-line or the one-line presentation for an 编辑框 control; other hosts (the
// text editor window) keep all three and show the one they need. Its editors take
// the word wrap and memo font of the options, and the caret position shows in the
// status line.
class TFmRichEditor : public TCaptionedFrame {
    Q_OBJECT
public:
    explicit TFmRichEditor(QWidget* parent = nullptr);
    ~TFmRichEditor() override;

    bool AllowEmpty = false;
    bool MultiLine() const { return FMultiLine; }
    bool PasswordMode() const { return FPasswordMode; }
    // The editors; an editor the presentation does not keep is none.
    QTextEdit* RichEdit1() const { return FRichEdit1; }
    TDBRichEdit* DBRichEdit1() const { return FDBRichEdit1; }
    QLineEdit* Edit1() const { return FEdit1; }

    // A password entry shows "*" for every character, keeps no state and hands its
    // text on as a secret.
    void SetPasswordMode(bool on);
    // Keeps the multi-line editor, or the one-line edit with the frame as high as
    // it; once, for good.
    void SetMultiLine(bool on);
    // Stores the bound editor's text into its memo field when the user changed it
    // and it differs from the field's text (lines joined by CR LF, no line break
    // after the last); the dataset is left in edit state for its owner to post.
    void WriteBackToField();

    void SetCaptionMethod(const QString& caption);
    QString GetCheckValidString() const;
    QWidget* GetFocusControl() const;
    QString GetStatus() const;
    void SetStatus(const QString& status);
    void SetResultString(TParamList& results, const QString& prefix) const;
    Q_INVOKABLE void ApplyOptions();
    void RichEditSelectionChange(QObject* sender);

private:
    // The text as it is handed on: the multi-line editor's lines joined by CR LF, or
    // the one-line edit's text.
    QString Text() const;

    Ui::TFmRichEditor* ui;
    QTextEdit* FRichEdit1;
    TDBRichEdit* FDBRichEdit1;
    QLineEdit* FEdit1;
    bool FMultiLine = false;
    bool FPasswordMode = false;
};
