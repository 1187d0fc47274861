/*
 * Turns a message and its kind into a box with fixed title, icon and buttons, and the button
 * pressed into a result code. The public functions describe the box in a TBoxLook and pass it to
 * Ask, which shortens the text, offers the question to the modal seam and, without an answer, runs
 * a real box. Both ways end in the same codes, so a caller cannot tell which of them answered.
 */
#include "desktop/common/ui/MsgBox.h"
#include "platform/base/ModalSeam.h"
#include "core/common/settings/OptionSet.h"
#include "core/common/MessageText.h"

#include <QApplication>
#include <QMessageBox>

namespace {

struct TBoxLook {
    QString Title;
    QMessageBox::Icon Icon;
    QMessageBox::StandardButtons Buttons;
};

int CodeOf(QMessageBox::StandardButton button)
{
    // A button without a case of its own counts as cancel.
    switch (button) {
    case QMessageBox::Ok: return idOk;
    case QMessageBox::Yes: return idYes;
    case QMessageBox::No: return idNo;
    default: return idCancel;
    }
}

// The seam's answer as a button code: an explicit button wins, else agreement is
// the box's first button and refusal its last.
int CodeOfAnswer(const TModalAnswer& answer, QMessageBox::StandardButtons buttons)
{
    // Zero means that the answer names no button, and Accepted decides below.
    if (answer.Button != 0)
        return answer.Button;
    if (buttons == QMessageBox::Ok)
        return idOk;
    // Accepted gives idYes. A refusal gives idCancel when the box has Yes, No and Cancel, but idNo
    // when it has only Yes and No.
    if (buttons & QMessageBox::Yes)
        return answer.Accepted ? idYes : (buttons & QMessageBox::Cancel ? idCancel : idNo);
    return answer.Accepted ? idOk : idCancel;
}

int Ask(const TBoxLook& look, const QString& longText)
{
    const QString text = ShortMessageText(longText);
    TModalQuestion q{QStringLiteral("MsgBox"), look.Title, text, {}};
    q.Values.insert(QStringLiteral("Icon"), int(look.Icon));
    q.Values.insert(QStringLiteral("Buttons"), int(look.Buttons));
    if (const auto answer = AnswerFromSeam(q))
        return CodeOfAnswer(*answer, look.Buttons);

    QMessageBox box(look.Icon, look.Title, text, look.Buttons, QApplication::activeWindow());
    // Escape stands for the mildest button the box has: Cancel, else No, else Ok.
    box.setEscapeButton(look.Buttons & QMessageBox::Cancel ? QMessageBox::Cancel
                        : look.Buttons & QMessageBox::No    ? QMessageBox::No
                                                            : QMessageBox::Ok);
    const int pressed = box.exec();
    return CodeOf(QMessageBox::StandardButton(pressed));
}

} // namespace

int ShowMsgBox(const QString& text, int kind)
{
    switch (kind) {
    case mbWarning:
        return Ask({QStringLiteral("警告"), QMessageBox::Warning, QMessageBox::Ok}, text);
    case mbError:
        return Ask({QStringLiteral("错误"), QMessageBox::Critical, QMessageBox::Ok}, text);
    case mbInformation:
        return Ask({QStringLiteral("信息"), QMessageBox::Information, QMessageBox::Ok}, text);
    case mbConfirm:
        return Ask({QStringLiteral("确认"), QMessageBox::Question, QMessageBox::Ok | QMessageBox::Cancel}, text);
    // An unknown kind shows no box at all.
    default:
        return idNone;
    }
}

bool ConfirmAction(const QString& text, bool okCancelStyle, bool rawText)
{
    // Without rawText the text is an action that is put into the question: "删除 [A] " becomes
    // "确认要删除 [A] 吗?".
    const QString question = rawText ? text : QStringLiteral("确认要%1吗?").arg(text);
    if (okCancelStyle)
        return ShowMsgBox(question, mbConfirm) == idOk;
    return Ask({QStringLiteral("确认"), QMessageBox::Information, QMessageBox::Yes | QMessageBox::No}, question) == idYes;
}

bool ConfirmDelete(const QString& name, bool okCancelStyle)
{
    // The value 0 skips the question and counts as consent.
    if (ReadOptionInteger(QStringLiteral("Gen"), QStringLiteral("ConfirmDelete"), 1) == 0)
        return true;
    return ConfirmAction(QStringLiteral("删除 [%1] ").arg(name), okCancelStyle, false);
}

int AskYesNoCancel(const QString& text)
{
    return Ask({QStringLiteral("确认"), QMessageBox::Question,
                QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel}, text);
}
