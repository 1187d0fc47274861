/*
 * Installs itself as the modal seam for its lifetime and answers questions from the list that
 * Expect fills.
 */
#include "support/ScriptedAnswers.h"

TScriptedAnswers::TScriptedAnswers() : Previous(ModalSeam())
{
    SetModalSeam(this);
}

TScriptedAnswers::~TScriptedAnswers()
{
    // Puts back the seam found at construction, so nested instances must end in reverse order.
    SetModalSeam(Previous);
}

void TScriptedAnswers::Expect(const QString& kind, const TModalAnswer& answer)
{
    Script.append({kind, answer});
}

void TScriptedAnswers::ExpectYes(const QString& kind)
{
    TModalAnswer a;
    a.Accepted = true;
    Expect(kind, a);
}

void TScriptedAnswers::ExpectNo(const QString& kind)
{
    Expect(kind, TModalAnswer{});
}

std::optional<TModalAnswer> TScriptedAnswers::Answer(const TModalQuestion& question)
{
    Asked.append(question);
    for (int i = 0; i < Script.size(); ++i) {
        // The earliest fitting entry wins and is used up, so an "" entry placed first beats a
        // later exact match.
        if (Script[i].first.isEmpty() || Script[i].first == question.Kind)
            return Script.takeAt(i).second;
    }
    Unexpected.append(question);
    return TModalAnswer{};
}
