#pragma once
#include <QStringList>

class TFmXMLDesigner;

// Opens a document in a new designer window (the repository's edit mode, empty
// documents and every task document come here).
TFmXMLDesigner* OpenXmlDesigner(const QString& databaseName, const QStringList& xmlLines, const QString& path);
// A new designer window with a new document of the kind ("QRY").
TFmXMLDesigner* NewXmlDocument(const QString& kind);

// Puts the designer into the program: the main window's designer commands, its
// File/New rows and the editors the query engine and the dialog service call.
void InstallXMLDesigner();
