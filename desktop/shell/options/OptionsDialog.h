#pragma once
#include <QStringList>

class TOptionSet;
class TFmOptioner;

// The steps of the options dialog over the options store; they work on the store's
// Dialog while ShowOptionsDialog runs.

// Runs the dialog: page -1 opens the page shown when it was last confirmed. Only OK
// stores the controls (a store that fails is shown and keeps the dialog open) and
// makes the task timer and every open MDI window take up the new values.
void ShowOptionsDialog(TOptionSet& store, int page);
// Fills the controls of the keys the file holds, by kind; others keep their initial
// states. Returns the messages about values a control cannot show.
QStringList LoadDialog(TOptionSet& store, TFmOptioner& dialog);
// Writes every control named section + "_" + key, by kind.
void SaveDialog(TOptionSet& store, TFmOptioner& dialog);
// The main window's task timer follows TSK_Allow and TSK_ScanInterval; every MDI
// window, in screen order, re-reads its options and those of its frames.
void ApplyDialogSettings(TFmOptioner& dialog);

// Makes ShowOptionsDialog the store's options dialog.
void InstallOptionsDialog();
