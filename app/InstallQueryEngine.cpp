// Compiled into the program itself: the query engine, with the desktop's form runner
// (through the dialog service) and message boxes as what it asks the user through.
#include "common/ParamList.h"
#include "common/ui/MsgBox.h"
#include "query/InstallQueryEngine.h"
#include "query/services/QueryForms.h"
#include "query/services/QueryMessages.h"
#include "shell/dialogset/DialogSet.h"

#include <QCoreApplication>

namespace {

class TDesktopQueryForms : public TQueryForms {
public:
    bool RunDefinedForm(const QString& databaseName, const QStringList& form, TParamList& results) override
    {
        return DialogSet->RunDefinedForm(databaseName, form, results, nullptr);
    }
};

class TDesktopQueryMessages : public TQueryMessages {
public:
    void ShowMsgBox(const QString& text, int kind) override { ::ShowMsgBox(text, kind); }
    bool ConfirmAction(const QString& text) override { return ::ConfirmAction(text); }
};

void InstallDesktopQueryEngine()
{
    static TDesktopQueryForms forms;
    static TDesktopQueryMessages messages;
    InstallQueryEngine();
    SetQueryForms(&forms);
    SetQueryMessages(&messages);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallDesktopQueryEngine)
