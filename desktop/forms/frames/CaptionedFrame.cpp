/*
 * Gives input frames a common font, a caption row that can be dropped, and the message for an
 * input left empty.
 */
#include "desktop/forms/frames/CaptionedFrame.h"
#include "desktop/forms/definedform/InputFrameProtocol.h"
#include "desktop/common/ui/ListHelpers.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>

TCaptionedFrame::TCaptionedFrame(QWidget* parent) : TFrame(parent)
{
    UseFrameFont(this);
}

void TCaptionedFrame::UseFrameFont(QWidget* frame)
{
    QFont font = frame->font();
    // Qt tries the families in order, so the inherited one serves only as the last resort.
    font.setFamilies({QStringLiteral("宋体"), QStringLiteral("WenQuanYi Micro Hei"), font.family()});
    font.setPixelSize(12);
    frame->setFont(font);
}

QString TCaptionedFrame::MissingInputMessage(const QString& caption)
{
    return QStringLiteral("属性 [%1] 不能为空.").arg(StripAccelerator(caption));
}

void TCaptionedFrame::InitCaption(QLabel* label, QFrame* bevel, QBoxLayout* layout)
{
    CaptionLabel = label;
    Bevel1 = bevel;
    FLayout = layout;
}

bool TCaptionedFrame::ApplyCaption(const QString& caption)
{
    if (!caption.isEmpty()) {
        if (CaptionLabel)
            CaptionLabel->setText(caption);
        return true;
    }
    delete CaptionLabel;
    // A null label tells MissingInput to name the control instead, and lets a second empty caption
    // pass, since deleting null does nothing.
    CaptionLabel = nullptr;
    delete Bevel1;
    Bevel1 = nullptr;
    if (FLayout)
        FLayout->setSpacing(0);
    return false;
}

QString TCaptionedFrame::MissingInput() const
{
    if (CaptionLabel)
        return MissingInputMessage(CaptionLabel->text());
    return MissingInputMessage(property(ControlNameProperty).toString());
}
