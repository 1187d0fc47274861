/*
 * Shows a shortened error text through the first of three outlets that takes it.
 */
#include "core/common/db/ErrorBox.h"
#include "platform/base/ModalSeam.h"
#include "core/common/MessageText.h"
#include <QDebug>

namespace {
// The static is built on first use, so a handler can be set even during another file's static
// initialisation.
TErrorBoxHandler& installedHandler()
{
    static TErrorBoxHandler handler;
    return handler;
}
}

void SetErrorBoxHandler(TErrorBoxHandler handler)
{
    installedHandler() = std::move(handler);
}

void ShowErrorBox(const QString& longText)
{
    const QString text = ShortMessageText(longText);
    TModalQuestion question;
    question.Kind = QStringLiteral("MsgBox");
    question.Text = text;
    question.Values.insert(QStringLiteral("Kind"), 1);
    if (AnswerFromSeam(question))
        return;
    // An empty std::function tests false, and calling one would throw.
    if (installedHandler()) {
        installedHandler()(text);
        return;
    }
    qWarning().noquote() << text;
}
