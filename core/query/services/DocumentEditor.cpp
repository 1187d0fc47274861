#include "core/query/services/DocumentEditor.h"
#include "core/common/NotAvailable.h"

#include <atomic>

namespace {
// Installed once at start-up and read by every run, on any thread (the web
// extension runs documents on its worker threads): the pointer is atomic and
// read once per call.
std::atomic<TDocumentEditor*> installedEditor = nullptr;
}

void SetDocumentEditor(TDocumentEditor* editor)
{
    installedEditor = editor;
}

void EditXmlDocument(const QString& databaseName, const QStringList& lines, const QString& documentPath)
{
    TDocumentEditor* editor = installedEditor.load();
    if (!editor)
        RaiseNotAvailable(QStringLiteral("XML文档设计器"));
    editor->EditXmlDocument(databaseName, lines, documentPath);
}
