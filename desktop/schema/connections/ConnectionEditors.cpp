/*
 * Connects the connection-dialog interface to the two editors by forwarding each call to a free
 * function.
 */
#include "desktop/schema/connections/ConnectionEditors.h"
#include "desktop/schema/connections/AdoEditor.h"
#include "desktop/schema/connections/DBEEditor.h"
#include "desktop/forms/propertyeditor/ConnectionDialogs.h"

namespace {

class TConnectionEditors : public TConnectionDialogs {
public:
    QString EditAdoConnectionString(const QString& connectionString) override
    {
        // The leading :: is essential: without it the method would call itself.
        return ::EditAdoConnectionString(connectionString);
    }
    QString SelectDbExpressConnection(const QString& currentName) override
    {
        return ::SelectDbExpressConnection(currentName);
    }
};

} // namespace

void InstallConnectionEditors()
{
    // Static, because its address is handed over and must outlive this call.
    static TConnectionEditors editors;
    SetConnectionDialogs(&editors);
}
