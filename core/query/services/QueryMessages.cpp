#include "core/query/services/QueryMessages.h"
#include "core/common/constants/SharedConstants.h"
#include "platform/base/Format.h"
#include "platform/base/ModalSeam.h"
#include <QDebug>

namespace {

TQueryMessages* installedMessages = nullptr;

std::optional<TModalAnswer> AskSeam(const QString& title, const QString& text, int kind)
{
    TModalQuestion question{QStringLiteral("MsgBox"), title, text, {}};
    question.Values.insert(QStringLiteral("Kind"), kind);
    return AnswerFromSeam(question);
}

} // namespace

void SetQueryMessages(TQueryMessages* messages)
{
    installedMessages = messages;
}

void ShowQueryMessage(const QString& text, int kind)
{
    if (installedMessages) {
        installedMessages->ShowMsgBox(text, kind);
        return;
    }
    static const QString titles[] = {SWordWarning, SWordError, SWordInformation};
    if (!AskSeam(titles[qBound(0, kind, 2)], text, kind))
        qWarning().noquote() << text;
}

bool ConfirmQueryAction(const QString& text)
{
    const QString question = Format(SConfirmFormat, text);
    if (installedMessages)
        return installedMessages->ConfirmAction(text);
    if (const auto answer = AskSeam(SWordConfirm, question, 3))
        return answer->Accepted;
    qWarning().noquote() << question;
    return false;
}
