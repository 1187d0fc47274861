#pragma once
#include <QByteArray>
#include <QString>

class TParamList;

// Makes the defined forms the dialog service's runner: each run creates a form,
// runs its document and frees it, unless it became a window.
void InstallDefinedFormRunner();

// Opens a stored form document: run as a form (through the dialog service) unless
// in edit mode or empty, else opened in the XML designer, which gives true.
bool OpenFormDocument(const QByteArray& content, const QString& databaseName, const QString& path, bool editMode,
                      TParamList* results);
