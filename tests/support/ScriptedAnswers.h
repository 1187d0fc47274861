#pragma once
#include "platform/base/ModalSeam.h"
#include <QList>
#include <QStringList>

// Answers the program's modal questions from a script while it lives. Each scripted
// answer is taken by the first question of its kind ("" takes any kind); a question
// nothing was scripted for is recorded in Unexpected and answered with Cancel, so a
// test never hangs on a dialog and can assert that none was asked by surprise.
class TScriptedAnswers : public TModalSeam {
public:
    TScriptedAnswers();
    ~TScriptedAnswers() override;

    void Expect(const QString& kind, const TModalAnswer& answer);
    void ExpectYes(const QString& kind = QStringLiteral("MsgBox"));
    void ExpectNo(const QString& kind = QStringLiteral("MsgBox"));

    std::optional<TModalAnswer> Answer(const TModalQuestion& question) override;

    QList<TModalQuestion> Asked;       // every question, in order
    QList<TModalQuestion> Unexpected;  // those that found no scripted answer
    int Pending() const { return Script.size(); }

private:
    QList<QPair<QString, TModalAnswer>> Script;
    TModalSeam* Previous = nullptr;
};
