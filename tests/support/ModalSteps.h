#pragma once
#include "platform/base/ModalSeam.h"

#include <QApplication>
#include <QList>
#include <QStringList>
#include <QWidget>
#include <functional>

// Answers each modal question of a dialog with the next step of a script. A step
// may work on the window that asks (TopLevel finds it) before it answers; a question
// after the last step is cancelled. Message boxes are recorded and answered from
// MsgBoxAnswers (OK when it has run out), so a step can also meet a confirmation.
class TModalSteps : public TModalSeam {
public:
    using TStep = std::function<TModalAnswer(const TModalQuestion&)>;
    TModalSteps() : Previous(ModalSeam()) { SetModalSeam(this); }
    ~TModalSteps() override { SetModalSeam(Previous); }
    TModalSteps(const TModalSteps&) = delete;
    TModalSteps& operator=(const TModalSteps&) = delete;

    std::optional<TModalAnswer> Answer(const TModalQuestion& question) override
    {
        if (question.Kind == QLatin1String("MsgBox")) {
            Messages << question.Text;
            return TModalAnswer{MsgBoxAnswers.isEmpty() || MsgBoxAnswers.takeFirst(), 0, {}};
        }
        Asked << question;
        if (Steps.isEmpty())
            return TModalAnswer{false, 0, {}};
        return Steps.takeFirst()(question);
    }

    QList<TStep> Steps;
    QList<bool> MsgBoxAnswers;
    QStringList Messages;
    QList<TModalQuestion> Asked;

private:
    TModalSeam* Previous;
};

// The one top-level window of a class, or nullptr.
template <class T>
T* TopLevel()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<T*>(w))
            return window;
    return nullptr;
}
