#pragma once
#include "desktop/shell/Frame.h"

class QBoxLayout;
class QFrame;
class QLabel;

// What the simple input frames share: their own font (宋体, 12 pixels, the window
// text colour, whatever their parent uses), a caption label above a line at the
// top with the input control below, and the one validation message.
class TCaptionedFrame : public TFrame {
    Q_OBJECT
public:
    explicit TCaptionedFrame(QWidget* parent);

    // The shared message for a missing input, "属性 [%s] 不能为空.", naming the
    // caption up to its "(&" (a radio group passes its group title).
    static QString MissingInputMessage(const QString& caption);
    static void UseFrameFont(QWidget* frame);

protected:
    // After setupUi: the caption row (label and line) at the top of the frame's layout.
    void InitCaption(QLabel* label, QFrame* bevel, QBoxLayout* layout);
    // A non-empty caption goes to the label; an empty one removes the caption row and
    // gives its room to the input control (false then).
    bool ApplyCaption(const QString& caption);
    // The message naming the caption or, once the caption row is gone, the control's
    // name in the form.
    QString MissingInput() const;
    QLabel* CaptionLabel = nullptr;
    QFrame* Bevel1 = nullptr;

private:
    QBoxLayout* FLayout = nullptr;
};
