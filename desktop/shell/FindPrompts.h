#pragma once
#include <QString>

// What find, replace and find next search with: the texts and switches the dialog
// service remembers and asks the user for. The service installs itself here when it
// is made; the window base's find commands read it.
struct TFindRequest {
    QString FindText;
    QString ReplaceText;
    bool MatchWhole = false;
    bool SearchAll = false;
    bool ReplaceAll = false;
    bool LastWasReplace = false;  // whether the last prompt was the replace prompt
};

class TFindPrompts {
public:
    virtual ~TFindPrompts() = default;
    // Ask for the find (or replace) choices; false when the user cancels.
    virtual bool PromptFind() = 0;
    virtual bool PromptReplace() = 0;
    virtual TFindRequest FindRequest() const = 0;
    // Find next goes on from where the last search stopped, never from the start.
    virtual void ClearSearchAll() = 0;
};

// Installs `prompts` (not owned; nullptr removes them).
void SetFindPrompts(TFindPrompts* prompts);
TFindPrompts* FindPrompts();
