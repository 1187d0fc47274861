#pragma once
#include <QString>

// The database login prompt. The shell installs its login dialog (ShowLoginDialog);
// where none is installed the question goes to the modal seam as Kind "Login" with
// the values "UserName" and "Password", so tests and headless callers answer it.
class TLoginPrompt {
public:
    virtual ~TLoginPrompt() = default;
    // Shows the prompt with captionSuffix after its caption and the boxes prefilled
    // from user and password; on OK writes the boxes back and returns true.
    virtual bool ShowLoginDialog(const QString& captionSuffix, QString& user, QString& password) = 0;
};

// Installs `prompt` (not owned; nullptr removes it).
void SetLoginPrompt(TLoginPrompt* prompt);

// Whether a prompt is installed or the modal seam may answer a login question.
bool CanAskForLogin();

// Asks for a login through the installed prompt, else the modal seam. Throws
// Exception when neither can ask, so a connection never waits on nobody.
bool AskForLogin(const QString& captionSuffix, QString& user, QString& password);
