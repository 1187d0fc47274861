#pragma once
#include <QString>

// The message boxes and questions of a query run. The desktop installs its message
// boxes here; without them (the web extension, tests) a question goes to the modal
// seam, and what nothing answers is written to the log: messages count as read and
// questions as refused.
class TQueryMessages {
public:
    virtual ~TQueryMessages() = default;
    // kind: 0 warning, 1 error, 2 information.
    virtual void ShowMsgBox(const QString& text, int kind) = 0;
    // "确认要%s吗?" around text; true on Yes.
    virtual bool ConfirmAction(const QString& text) = 0;
};

// Installs `messages` (not owned; nullptr removes them).
void SetQueryMessages(TQueryMessages* messages);

void ShowQueryMessage(const QString& text, int kind);
bool ConfirmQueryAction(const QString& text);
