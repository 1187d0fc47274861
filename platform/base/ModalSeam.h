#pragma once
#include <QString>
#include <QVariantMap>
#include <optional>

// Every modal question the program asks (message boxes, the login prompt, file and
// folder dialogs, pickers) is first offered to the installed seam. The desktop
// program installs none, so the real dialog is shown; tests install one that
// answers from a script, so no test ever waits for a person.
struct TModalQuestion {
    QString Kind;        // "MsgBox", "Login", "OpenFile", "SaveFile", "Folder", ...
    QString Title;
    QString Text;
    QVariantMap Values;  // what the dialog starts with (user name, file name, ...)
};

struct TModalAnswer {
    bool Accepted = false;  // OK / Yes versus Cancel / No
    int Button = 0;         // the button pressed, for questions with more than two
    QVariantMap Values;     // what the dialog hands back
};

class TModalSeam {
public:
    virtual ~TModalSeam() = default;
    // Returns the answer, or nothing to let the real dialog ask.
    virtual std::optional<TModalAnswer> Answer(const TModalQuestion& question) = 0;
};

// Installs `seam` (not owned; nullptr removes it).
void SetModalSeam(TModalSeam* seam);
TModalSeam* ModalSeam();

// Offers the question to the installed seam; nothing when there is none or it
// lets the real dialog ask.
std::optional<TModalAnswer> AnswerFromSeam(const TModalQuestion& question);
