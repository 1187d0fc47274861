/*
 * Runs the options dialog over a TOptionSet, carrying values from the ini file to the controls and
 * back. ShowOptionsDialog fills the database list, lets LoadDialog set the controls, and hands
 * SaveDialog to the dialog as its StoreValues step, so storing happens while the dialog is still
 * open. Only after acceptance does ApplyDialogSettings pass the new values to the timer and the
 * open windows. KeptValues links loading and saving: LoadDialog records there what a control
 * showed in place of a value it could not show, and SaveDialog skips such a control while it still
 * shows that.
 */
#include "desktop/shell/options/OptionsDialog.h"
#include "desktop/shell/options/OptionControls.h"
#include "desktop/shell/options/Optioner.h"
#include "desktop/shell/Main.h"
#include "desktop/shell/MDIChild.h"
#include "core/common/db/TaskDatabaseNames.h"
#include "core/common/settings/OptionSet.h"
#include "core/common/settings/SettingsKeyTable.h"
#include "desktop/common/ui/ListHelpers.h"
#include "desktop/common/ui/MsgBox.h"
#include "platform/base/IniFile.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>

namespace {

std::pair<QString, QString> SectionAndKey(const QWidget* control)
{
    // The split is at the first underscore, so a section name cannot hold one but a key can:
    // "TSK_StartDBName" gives "TSK" and "StartDBName", while "A_B_C" gives "A" and "B_C". The name
    // must hold an underscore.
    const QString name = control->objectName();
    const int bar = int(name.indexOf(QLatin1Char('_')));
    return {name.left(bar), name.mid(bar + 1)};
}

} // namespace

QStringList LoadDialog(TOptionSet& store, TFmOptioner& dialog)
{
    QStringList problems;
    // Entries from an earlier load would make SaveDialog skip controls that now show valid values.
    dialog.KeptValues.clear();
    TIniFile& ini = store.IniFile();
    for (const QString& section : ini.ReadSections()) {
        for (const QString& key : ini.ReadSection(section)) {
            // The file drives the loop, so a key without a control is passed over here, and a
            // control without a key is never touched.
            QWidget* control = FindOptionControl(&dialog, section + QLatin1Char('_') + key);
            if (!control)
                continue;
            const QString name = control->objectName();
            switch (OptionControlKind(control)) {
            case TOptionControlKind::IndexList: {
                auto* combo = static_cast<QComboBox*>(control);
                const int index = store.ReadInteger(section, key, 0);
                // With three entries the valid indexes are 0 to 2. A stored 3 clears the
                // selection, records -1 as the shown value and reports the range "0 到 2"; the file
                // still holds 3 after OK unless the user picks an entry.
                if (index < 0 || index >= combo->count()) {
                    combo->setCurrentIndex(-1);
                    dialog.KeptValues.insert(name, -1);
                    problems << QStringLiteral("设置 [%1] %2 的值 %3 无效, 不在 0 到 %4 之间.")
                                    .arg(section, key).arg(index).arg(combo->count() - 1);
                    break;
                }
                combo->setCurrentIndex(index);
                break;
            }
            case TOptionControlKind::TextList: {
                auto* combo = static_cast<QComboBox*>(control);
                if (combo->count() == 0)
                    break;
                const QString text = store.ReadString(section, key, QString());
                SetOptionControlValue(control, text);
                // A name the list no longer holds (an alias missing for now) stays
                // in the file unless the user picks another.
                if (!text.isEmpty() && combo->findText(text, Qt::MatchFixedString) < 0)
                    dialog.KeptValues.insert(name, OptionControlValue(control));
                break;
            }
            case TOptionControlKind::CheckBox:
                SetOptionControlValue(control, store.ReadInteger(section, key, 1) != 0);
                break;
            case TOptionControlKind::Edit:
                SetOptionControlValue(control, store.ReadString(section, key, QString()));
                break;
            case TOptionControlKind::UpDown: {
                auto* upDown = static_cast<QSpinBox*>(control);
                const int value = store.ReadInteger(section, key, 1);
                // The spin box clamps what it is given, so reading the value back reveals an
                // out-of-range number. With a range of 1 to 60, a stored 90 shows as 60; 60 is
                // recorded as the shown value and 90 goes into the message.
                upDown->setValue(value);
                if (value != upDown->value()) {
                    dialog.KeptValues.insert(name, upDown->value());
                    problems << QStringLiteral("设置 [%1] %2 的值 %3 超出范围 %4 到 %5.")
                                    .arg(section, key).arg(value).arg(upDown->minimum()).arg(upDown->maximum());
                }
                break;
            }
            case TOptionControlKind::DateTime:
                SetOptionControlValue(control, store.ReadDateTime(section, key, QDateTime::currentDateTime()));
                break;
            case TOptionControlKind::None:
                break;
            }
        }
    }
    // The hidden font and colour edits may have changed in the loop above, so their visible
    // samples are refreshed once at the end.
    dialog.UpdateValueViews();
    return problems;
}

void SaveDialog(TOptionSet& store, TFmOptioner& dialog)
{
    for (QWidget* control : OptionControls(&dialog)) {
        // Being listed in KeptValues is not enough to skip a control: its present value must also
        // equal the recorded one. Once the user picks something else the two differ and the new
        // value is written.
        const auto kept = dialog.KeptValues.constFind(control->objectName());
        if (kept != dialog.KeptValues.cend() && *kept == OptionControlValue(control))
            continue;
        const auto [section, key] = SectionAndKey(control);
        const QVariant value = OptionControlValue(control);
        switch (OptionControlKind(control)) {
        case TOptionControlKind::IndexList:
        case TOptionControlKind::UpDown:
            store.WriteInteger(section, key, value.toInt());
            break;
        case TOptionControlKind::TextList:
        case TOptionControlKind::Edit:
            store.WriteString(section, key, value.toString());
            break;
        case TOptionControlKind::CheckBox:
            store.WriteBool(section, key, value.toBool());
            break;
        case TOptionControlKind::DateTime:
            store.WriteDateTime(section, key, value.toDateTime());
            break;
        case TOptionControlKind::None:
            break;
        }
    }
}

void ApplyDialogSettings(TFmOptioner& dialog)
{
    if (FmMain) {
        bool whole = false;
        // Text that is not a whole number, or a number IsValidScanInterval refuses, leaves the
        // timer's interval as it was. A valid " 30 " is trimmed and becomes 30000 milliseconds.
        const int seconds = dialog.findChild<QLineEdit*>(QStringLiteral("TSK_ScanInterval"))->text().trimmed().toInt(&whole);
        if (whole && Settings::IsValidScanInterval(seconds))
            FmMain->Timer1->setInterval(seconds * 1000);
        // Starting a timer that already runs restarts it, so the next tick comes a full interval
        // after this call.
        if (OptionControlValue(FindOptionControl(&dialog, QStringLiteral("TSK_Allow"))).toBool())
            FmMain->Timer1->start();
        else
            FmMain->Timer1->stop();
    }
    if (!FmMain)
        return;
    // Screen order: the window on top first.
    QList<QMdiSubWindow*> windows = FmMain->MDIClient()->subWindowList(QMdiArea::StackingOrder);
    // Qt lists the stacking order from the bottom up, with the topmost window last.
    std::reverse(windows.begin(), windows.end());
    for (QMdiSubWindow* sub : windows) {
        auto* form = qobject_cast<TFmMDIChild*>(sub->widget());
        if (!form)
            continue;
        form->ApplyFormOptions();
        ApplyOptionsToFrames(form);
    }
}

void ShowOptionsDialog(TOptionSet& store, int page)
{
    auto* dialog = new TFmOptioner();
    store.Dialog = dialog;
    // The guard covers each way out, including cancelling and an exception from loading. It clears
    // the store's pointer before deleting, so the store never points at a destroyed dialog.
    const auto free = qScopeGuard([&store, dialog] {
        store.Dialog = nullptr;
        delete dialog;
    });
    auto* databases = dialog->findChild<QComboBox*>(QStringLiteral("TSK_StartDBName"));
    // The names must be in the list before LoadDialog looks for the stored one. Filling an empty
    // combo box selects its first entry, so the selection is cleared afterwards; otherwise a file
    // without this key would seem to name the first database.
    databases->addItems(TaskDatabaseNames());
    databases->setCurrentIndex(-1);
    const QStringList problems = LoadDialog(store, *dialog);
    if (!problems.isEmpty())
        ShowMsgBox(problems.join(QLatin1Char('\n')) + QStringLiteral("\n这些设置保持原值, 除非在对话框中修改."), mbWarning);
    dialog->PageControl1->setCurrentIndex(page == -1 ? store.LastPage : page);
    // The lambda holds the store by reference and the dialog by pointer; both outlive ShowModal,
    // the only time it is needed.
    dialog->StoreValues = [&store, dialog] { SaveDialog(store, *dialog); };
    if (dialog->ShowModal() != QDialog::Accepted)
        return;
    // Reached only after OK, so a cancelled dialog does not change the page that -1 opens next
    // time.
    store.LastPage = dialog->PageControl1->currentIndex();
    ApplyDialogSettings(*dialog);
}

void InstallOptionsDialog()
{
    TOptionSet::SetOptionsDialogRunner(&ShowOptionsDialog);
}
