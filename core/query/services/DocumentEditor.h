#pragma once
#include <QStringList>

// The XML document designer, installed by the repository's designer: documents
// opened for editing (and empty ones) go there. Until it is there, editing a
// document says it is not available yet.
class TDocumentEditor {
public:
    virtual ~TDocumentEditor() = default;
    virtual void EditXmlDocument(const QString& databaseName, const QStringList& lines, const QString& documentPath) = 0;
};

// Installs `editor` (not owned; nullptr removes it).
void SetDocumentEditor(TDocumentEditor* editor);

void EditXmlDocument(const QString& databaseName, const QStringList& lines, const QString& documentPath);
