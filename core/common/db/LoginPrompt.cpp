/*
 * Routes a login question to the installed prompt or, without one, to the modal seam; both hand
 * the result back through user and password.
 */
#include "core/common/db/LoginPrompt.h"
#include "platform/base/Exception.h"
#include "platform/base/ModalSeam.h"

namespace {
TLoginPrompt* installedPrompt = nullptr;
}

void SetLoginPrompt(TLoginPrompt* prompt)
{
    installedPrompt = prompt;
}

bool CanAskForLogin()
{
    return installedPrompt || ModalSeam();
}

bool AskForLogin(const QString& captionSuffix, QString& user, QString& password)
{
    // An installed prompt takes precedence even when the seam could answer too.
    if (installedPrompt)
        return installedPrompt->ShowLoginDialog(captionSuffix, user, password);
    TModalQuestion question;
    question.Kind = QStringLiteral("Login");
    question.Title = captionSuffix;
    question.Values.insert(QStringLiteral("UserName"), user);
    question.Values.insert(QStringLiteral("Password"), password);
    const auto answer = AnswerFromSeam(question);
    if (!answer)
        throw Exception(QStringLiteral("没有可用的登录对话框,不能登录到 [%1].").arg(captionSuffix));
    if (!answer->Accepted)
        return false;
    // A value the answer leaves out keeps what the caller passed in; a declined login changes
    // neither.
    user = answer->Values.value(QStringLiteral("UserName"), user).toString();
    password = answer->Values.value(QStringLiteral("Password"), password).toString();
    return true;
}
