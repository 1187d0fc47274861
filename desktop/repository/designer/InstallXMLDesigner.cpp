#include "desktop/repository/designer/InstallXMLDesigner.h"
#include "desktop/repository/designer/XMLDesigner.h"
#include "core/query/services/DocumentEditor.h"
#include "desktop/shell/FormRegistry.h"
#include "desktop/shell/dialogset/NeighbourDialogs.h"

namespace {

// A window that could not take its document goes again before the error is shown.
template <class Load>
TFmXMLDesigner* OpenWindow(Load load)
{
    auto* window = new TFmXMLDesigner;
    try {
        load(*window);
    } catch (...) {
        window->Modified = false;
        window->close();
        throw;
    }
    window->show();
    return window;
}

class TDesignerEditors : public TDocumentEditor, public TXmlDocumentEditor {
public:
    void EditXmlDocument(const QString& databaseName, const QStringList& lines, const QString& path) override
    {
        OpenXmlDesigner(databaseName, lines, path);
    }
};

} // namespace

TFmXMLDesigner* OpenXmlDesigner(const QString& databaseName, const QStringList& xmlLines, const QString& path)
{
    return OpenWindow([&](TFmXMLDesigner& w) { w.LoadDocument(databaseName, xmlLines, path); });
}

TFmXMLDesigner* NewXmlDocument(const QString& kind)
{
    return OpenWindow([&](TFmXMLDesigner& w) { w.NewDocument(kind); });
}

void InstallXMLDesigner()
{
    static TDesignerEditors editors;
    SetDocumentEditor(&editors);
    SetXmlDocumentEditor(&editors);
    // The main window's commands DataQRYDesigner, ... open the window class
    // "TFm" + "QRYDesigner": a designer with a new document of that kind.
    for (const char* kind : {"FRM", "QRY", "ANA", "DBT", "TSK"}) {
        const QString letters = QString::fromLatin1(kind);
        RegisterFormClass(QStringLiteral("TFm") + letters + QStringLiteral("Designer"), [letters]() -> QWidget* {
            auto* window = new TFmXMLDesigner;
            try {
                window->NewDocument(letters);
            } catch (...) {
                window->close();
                throw;
            }
            return window;
        });
    }
}
