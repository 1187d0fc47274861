#include "core/query/services/DocumentEditor.h"
#include "core/common/NotAvailable.h"

namespace {
TDocumentEditor* installedEditor = nullptr;
}

void SetDocumentEditor(TDocumentEditor* editor)
{
    installedEditor = editor;
}

void EditXmlDocument(const QString& databaseName, const QStringList& lines, const QString& documentPath)
{
    if (!installedEditor)
        RaiseNotAvailable(QStringLiteral("XML文档设计器"));
    installedEditor->EditXmlDocument(databaseName, lines, documentPath);
}
