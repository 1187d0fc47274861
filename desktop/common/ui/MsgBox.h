#pragma once
#include <QString>

// The kinds of ShowMsgBox: title, icon and buttons follow from the kind.
enum TMsgBoxKind { mbWarning = 0, mbError = 1, mbInformation = 2, mbConfirm = 3 };

// Button codes the boxes return.
enum TMsgBoxResult { idNone = 0, idOk = 1, idCancel = 2, idYes = 6, idNo = 7 };

// Every message, warning and question of the program goes through these, so titles,
// icons and buttons are the same everywhere. Each first offers its question to the
// modal seam (kind "MsgBox"); the real box is shown only when nothing answers.
int ShowMsgBox(const QString& text, int kind);
bool ConfirmAction(const QString& text, bool okCancelStyle = false, bool rawText = false);
bool ConfirmDelete(const QString& name, bool okCancelStyle = false);
int AskYesNoCancel(const QString& text);
