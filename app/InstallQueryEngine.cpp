// Compiled into the program itself: the query engine, with the desktop's form runner
// (through the dialog service), its message boxes and its XML designer.
#include "core/common/ParamList.h"
#include "desktop/common/ui/MsgBox.h"
#include "core/query/InstallQueryEngine.h"
#include "core/query/services/DocumentEditor.h"
#include "core/query/services/QueryForms.h"
#include "core/query/services/QueryMessages.h"
#include "desktop/shell/dialogset/DialogSet.h"
#include "desktop/shell/dialogset/NeighbourDialogs.h"

#include <QCoreApplication>

namespace {

// The engine calls this when a query document needs a defined form. The form run by DialogSet
// fills the caller's own parameter list, passed on by address, and the returned bool goes back
// unchanged.
class TDesktopQueryForms : public TQueryForms {
public:
    bool RunDefinedForm(const QString& databaseName, const QStringList& form, TParamList& results) override
    {
        return DialogSet->RunDefinedForm(databaseName, form, &results);
    }
};

class TDesktopDocumentEditor : public TDocumentEditor {
public:
    void EditXmlDocument(const QString& databaseName, const QStringList& lines, const QString& documentPath) override
    {
        // The XML editor is asked for at each call and not kept here, so nothing has to be ready
        // when this object is made.
        XmlDocumentEditor().EditXmlDocument(databaseName, lines, documentPath);
    }
};

class TDesktopQueryMessages : public TQueryMessages {
public:
    // The leading :: picks the free functions. Without it the names would find these members
    // again, and each call would recurse without end.
    void ShowMsgBox(const QString& text, int kind) override { ::ShowMsgBox(text, kind); }
    bool ConfirmAction(const QString& text) override { return ::ConfirmAction(text); }
};

void InstallDesktopQueryEngine()
{
    // The setters below take bare addresses. Static objects stay alive after this start-up
    // function returns, where plain locals would leave those pointers dangling.
    static TDesktopQueryForms forms;
    static TDesktopQueryMessages messages;
    static TDesktopDocumentEditor editor;
    InstallQueryEngine();
    SetQueryForms(&forms);
    SetQueryMessages(&messages);
    SetDocumentEditor(&editor);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallDesktopQueryEngine)
