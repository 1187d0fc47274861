/*
 * Lets tests answer modal questions without a user: a TFormDriver installs itself as the modal
 * seam, and Answer logs message boxes and hands open forms to the test's callbacks, accepting
 * where no callback is set.
 */
#include "FormTestKit.h"
#include "forms/definedform/DefinedForm.h"

#include <QApplication>

QStringList DumpResults(const TParamList& results)
{
    QStringList lines;
    for (const TStringItem& item : results)
        lines.append(item.Text + QStringLiteral(" #") + QString::number(item.Object)
                     + (item.Secret ? QStringLiteral(" secret") : QString()));
    return lines;
}

TFormDriver::TFormDriver() : FPrevious(ModalSeam())
{
    SetModalSeam(this);
}

TFormDriver::~TFormDriver()
{
    // Puts back the seam found at construction, so nested drivers must end in reverse order.
    SetModalSeam(FPrevious);
}

std::optional<TModalAnswer> TFormDriver::Answer(const TModalQuestion& question)
{
    TModalAnswer answer;
    if (question.Kind == QLatin1String("MsgBox")) {
        Messages.append(question.Title + QStringLiteral(": ") + question.Text);
        answer.Accepted = OnMessage ? OnMessage(question.Text) : true;
        return answer;
    }
    if (question.Kind == QLatin1String("DefinedForm")) {
        ++FormQuestions;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* form = qobject_cast<TFmDefinedForm*>(w);
            if (form && !form->IsWindowMode() && form->windowTitle() == question.Title) {
                answer.Accepted = OnForm ? OnForm(*form) : true;
                return answer;
            }
        }
    }
    // Reached for unknown kinds and for a form question without a matching open form; the answer
    // keeps its defaults.
    Messages.append(QStringLiteral("unexpected: ") + question.Kind);
    return answer;
}
