#include "core/query/services/QueryMessages.h"
#include "core/common/constants/SharedConstants.h"
#include "platform/base/Format.h"
#include "platform/base/ModalSeam.h"
#include <QDebug>
#include <atomic>

namespace {

// Installed once at start-up and read by every run, on any thread (the web
// extension runs documents on its worker threads): the pointer is atomic and
// read once per call.
std::atomic<TQueryMessages*> installedMessages = nullptr;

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
    if (TQueryMessages* messages = installedMessages.load()) {
        messages->ShowMsgBox(text, kind);
        return;
    }
    static const QString titles[] = {SWordWarning, SWordError, SWordInformation};
    if (!AskSeam(titles[qBound(0, kind, 2)], text, kind))
        qWarning().noquote() << text;
}

bool ConfirmQueryAction(const QString& text)
{
    const QString question = Format(SConfirmFormat, text);
    if (TQueryMessages* messages = installedMessages.load())
        return messages->ConfirmAction(text);
    if (const auto answer = AskSeam(SWordConfirm, question, 3))
        return answer->Accepted;
    qWarning().noquote() << question;
    return false;
}
