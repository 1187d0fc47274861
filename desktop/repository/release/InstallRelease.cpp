#include "desktop/repository/release/InstallRelease.h"
#include "desktop/repository/release/RefreshTask.h"
#include "desktop/repository/release/WebRelease.h"
#include "desktop/shell/Main.h"
#include "core/common/settings/OptionSet.h"
#include "core/common/settings/SettingsKeyTable.h"

#include <QTimer>

void RefreshTaskListExecute(TFmMain& main)
{
    QString name;
    {
        TFmRefreshTask dialog(&main);
        if (dialog.ShowModal() != QDialog::Accepted)
            return;
        name = dialog.SelectedDatabase();
    }
    if (name.isEmpty())
        return;
    OptionSet->WriteString(Settings::TSK, QStringLiteral("StartDBName"), name);
    OptionSet->WriteInteger(Settings::TSK, QStringLiteral("Allow"), 1);
    // A failed load (the login refused or cancelled) keeps the former list, with the
    // timer off; an error while reading raises before the timer is touched.
    if (main.LoadScheduledTasks(name))
        main.Timer1->start();
    else
        main.Timer1->stop();
}

void WebReleaseExecute(TFmMain& main)
{
    TFmWebRelease dialog(&main);
    dialog.ShowModal();
}

void InstallRelease()
{
    const auto hasOptions = [](TFmMain&) { return OptionSet != nullptr; };
    TFmMain::RegisterOwnCommand(QStringLiteral("DataRefreshTSKList"), &RefreshTaskListExecute, hasOptions);
    TFmMain::RegisterOwnCommand(QStringLiteral("DataSVRDesigner"), &WebReleaseExecute, hasOptions);
}
