#pragma once
#include <QString>
#include <QStringList>

class QWidget;

// Asks for the name of a new local file (the modal seam answers first, as kind
// "SaveFile"): the toolkit's own dialog, in the program's language whatever the
// desktop's; a file that exists is confirmed before it is chosen. The dialog starts
// in the folder chosen last. Empty when cancelled.
QString ChooseSaveFile(QWidget* parent, const QString& title, const QString& fileName, const QStringList& filters,
                       const QString& defaultSuffix = QString(), bool confirmOverwrite = true);
