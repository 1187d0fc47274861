/*
 * Registers the main window's own commands and closes windows and databases for the "close all"
 * command. InstallMainCommands only hands over functions; they run later, when the main window
 * exists. OtherForms lists the windows, DatabasesInUse derives from it the databases that still
 * have datasets on them, and CloseUnusedDatabases closes the rest. That order matters: windows
 * have to be closed before the databases are judged.
 */
#include "desktop/shell/commands/MainCommands.h"
#include "desktop/shell/commands/DataCommands.h"
#include "desktop/shell/commands/TaskTimer.h"
#include "desktop/shell/dialogset/DialogSet.h"
#include "desktop/shell/options/OptionsDialog.h"
#include "desktop/shell/Main.h"
#include "core/common/settings/OptionSet.h"
#include "platform/data/Database.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSet>

namespace {

// The forms of the program besides the main window: its MDI windows and the
// top-level windows of the program's own kinds.
QList<QWidget*> OtherForms(TFmMain& main)
{
    QList<QWidget*> forms;
    for (QMdiSubWindow* sub : main.MDIClient()->subWindowList(QMdiArea::CreationOrder)) {
        if (sub->widget())
            forms << sub->widget();
    }
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // The class is tested by its meta-object name, which accepts derived forms too. The
        // contains test keeps a form from being listed twice.
        if (w != &main && w->inherits("TFmBaseForm") && !forms.contains(w))
            forms << w;
    }
    return forms;
}

// The databases the datasets of open windows run on.
QSet<QString> DatabasesInUse(TFmMain& main)
{
    QSet<QString> names;
    for (QWidget* form : OtherForms(main)) {
        // The search goes through the whole object tree below the form, and a dataset counts
        // whether it is open or closed. Names are put in upper case so that "Sales" and "SALES"
        // are one database.
        for (TDataSet* dataSet : form->findChildren<TDataSet*>()) {
            if (auto* query = qobject_cast<TQuery*>(dataSet))
                names.insert(query->DatabaseName().toUpper());
            else if (auto* table = qobject_cast<TTable*>(dataSet))
                names.insert(table->DatabaseName().toUpper());
        }
    }
    return names;
}

} // namespace

void CloseUnusedDatabases()
{
    // Without a main window nothing counts as in use, and every database of the session is closed.
    const QSet<QString> inUse = FmMain ? DatabasesInUse(*FmMain) : QSet<QString>();
    // A local copy of the list, so deleting a database cannot shift the entries still to be
    // visited.
    const QList<TDatabase*> databases = Session().Databases();
    for (qsizetype i = databases.size() - 1; i >= 0; --i) {
        TDatabase* database = databases[i];
        if (inUse.contains(database->DatabaseName().toUpper()))
            continue;
        // The database owns its second route; both go with it.
        database->Close();
        delete database;
    }
}

void InstallMainCommands()
{
    InstallOptionsDialog();
    InstallTaskTimer();
    // The dialog service lives as long as the main window: made when the extension runs, deleted
    // on the window's destroyed signal. Setting the pointer back to null lets the tests for
    // DialogSet elsewhere notice that it is gone.
    TFmMain::RegisterExtension(QStringLiteral("DialogSet"), [](TFmMain& main) {
        if (!DialogSet)
            DialogSet = new TDialogSet();
        QObject::connect(&main, &QObject::destroyed, [] {
            delete DialogSet;
            DialogSet = nullptr;
        });
    });
    TFmMain::RegisterOwnCommand(QStringLiteral("ToolOptionSet"), [](TFmMain&) { OptionSet->ShowOptionsDialog(-1); },
                                [](TFmMain&) { return OptionSet != nullptr; });
    TFmMain::RegisterOwnCommand(QStringLiteral("FileOpenMethod"), [](TFmMain&) { DialogSet->OpenRepositoryDocument(); },
                                [](TFmMain&) { return DialogSet != nullptr; });
    const auto hasGridData = [](TFmMain&) { return ActiveGridDataSet() != nullptr; };
    TFmMain::RegisterOwnCommand(QStringLiteral("FileSaveAsTable"), [](TFmMain&) {
        // The dataset is looked up again when the command runs, since the focus may have moved
        // after hasGridData was asked.
        if (TDataSet* source = ActiveGridDataSet())
            SaveDataSetAsTable(source);
    }, hasGridData);
    TFmMain::RegisterOwnCommand(QStringLiteral("FileSaveAsDBDFile"), [](TFmMain&) {
        if (TDataSet* source = ActiveGridDataSet())
            SaveDataSetAsSnapshot(source);
    }, hasGridData);
    TFmMain::RegisterOwnCommand(
        QStringLiteral("WindowCloseAllBuffer"),
        [](TFmMain& main) {
            for (QWidget* form : OtherForms(main)) {
                // A form inside the MDI area sits in a subwindow, and that frame is what has to be
                // closed; a top-level form is closed directly.
                if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget()))
                    sub->close();
                else
                    form->close();
            }
            CloseUnusedDatabases();
        },
        [](TFmMain& main) { return !OtherForms(main).isEmpty() || !Session().Databases().isEmpty(); });
}
