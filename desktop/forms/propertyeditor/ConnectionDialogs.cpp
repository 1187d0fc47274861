/*
 * Passes the ADO and dbExpress requests on to one installed object; both functions check it first
 * and raise the not-available error while it is null, so installation must come before use.
 */
#include "desktop/forms/propertyeditor/ConnectionDialogs.h"
#include "core/common/NotAvailable.h"

namespace {
TConnectionDialogs* Dialogs = nullptr;
}

void SetConnectionDialogs(TConnectionDialogs* dialogs)
{
    Dialogs = dialogs;
}

QString ChooseAdoConnectionString(const QString& connectionString)
{
    if (!Dialogs)
        RaiseNotAvailable(QStringLiteral("ADO连接编辑器"));
    return Dialogs->EditAdoConnectionString(connectionString);
}

QString ChooseDbExpressConnection(const QString& currentName)
{
    if (!Dialogs)
        RaiseNotAvailable(QStringLiteral("dbExpress连接编辑器"));
    return Dialogs->SelectDbExpressConnection(currentName);
}
