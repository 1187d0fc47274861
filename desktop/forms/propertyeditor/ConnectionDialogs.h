#pragma once
#include <QString>

// The connection editors behind the property editor's "..." buttons of ADO and
// dbExpress rows. The connection subsystem installs them at start-up; until it does,
// the buttons say plainly that the editors are not available yet.
class TConnectionDialogs {
public:
    virtual ~TConnectionDialogs() = default;
    // The edited ADO connection string, or "" when the editor was cancelled.
    virtual QString EditAdoConnectionString(const QString& connectionString) = 0;
    // The dbExpress connection chosen, or "" when none was.
    virtual QString SelectDbExpressConnection(const QString& currentName) = 0;
};

// Installs `dialogs` (not owned; nullptr removes them).
void SetConnectionDialogs(TConnectionDialogs* dialogs);

QString ChooseAdoConnectionString(const QString& connectionString);
QString ChooseDbExpressConnection(const QString& currentName);
