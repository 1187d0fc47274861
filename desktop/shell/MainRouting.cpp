// Command routing by action name: a command opens the window class registered
// under "TFm" + its name, or runs the command of that name in the command table of
// the focused frame's or the active window's class, or falls back to the main
// window's own handler of the action.
#include "desktop/shell/Main.h"
#include "desktop/shell/Application.h"
#include "desktop/shell/CommandTable.h"
#include "desktop/shell/HistoryMenus.h"
#include "desktop/shell/Frame.h"
#include "desktop/shell/FormRegistry.h"
#include "desktop/shell/MDIChild.h"
#include "desktop/shell/BaseForm.h"
#include "desktop/common/ui/ListHelpers.h"
#include "core/common/NotAvailableError.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScopeGuard>
#include <QToolBar>

// Where a routed command goes: the focused frame (Tag 0) before the active window,
// each part of the command taken from the first of the two that has it.
struct TFmMain::TRoute {
    // A null command means the target has no entry for it. Frame and OnFrame are both left null
    // when the focused frame has a Tag other than 0.
    QObject* Frame = nullptr;
    const TCommand* OnFrame = nullptr;
    QObject* Form = nullptr;
    const TCommand* OnForm = nullptr;

    bool Runs() const { return (OnFrame && OnFrame->Run) || (OnForm && OnForm->Run); }
    // Call only when Runs() is true: the second branch uses OnForm without a test.
    void Run() const
    {
        if (OnFrame && OnFrame->Run)
            OnFrame->Run(Frame);
        else
            OnForm->Run(Form);
    }
    // The part's answer, or none when neither has that part.
    std::optional<bool> Ask(std::function<bool(QObject*)> TCommand::*part) const
    {
        // Each part is looked up on its own. If the frame's entry has Run but no Enabled and the
        // window's entry has both, the frame runs the command while the window decides whether it
        // is enabled.
        if (OnFrame && OnFrame->*part)
            return (OnFrame->*part)(Frame);
        if (OnForm && OnForm->*part)
            return (OnForm->*part)(Form);
        return std::nullopt;
    }
};

// Cuts off as many characters as the category has, without comparing them: "FileOpenMethod" in
// category "File" gives "OpenMethod". The object name must therefore begin with its category. An
// empty result means the action cannot be routed.
QString TFmMain::GetCommandName(const QAction* action)
{
    return action->objectName().mid(action->property("Category").toString().size());
}

// A modal dialog comes first, since it alone takes input. Next is the window that owns the focused
// control, and last the active MDI window, which still counts when the focus is nowhere or outside
// any form.
QWidget* TFmMain::ActiveForm() const
{
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->inherits("TFmBaseForm"))
        return modal;
    if (QWidget* form = FindOwnerForm(QApplication::focusWidget()))
        return form;
    if (QMdiSubWindow* sub = FMdiArea->activeSubWindow(); sub && sub->widget() && sub->widget()->inherits("TFmBaseForm"))
        return sub->widget();
    return nullptr;
}

QWidget* TFmMain::FocusedFrame() const
{
    QWidget* form = ActiveForm();
    if (!form)
        return nullptr;
    // Climbs from the focused control, so with nested frames the innermost one is found. Reaching
    // the form without meeting a frame gives null.
    for (QWidget* w = QApplication::focusWidget(); w && w != form; w = w->parentWidget()) {
        if (qobject_cast<TFrame*>(w))
            return w;
    }
    return nullptr;
}

// Every command chosen by the user comes through here. Routing goes first, and the window's own
// handler runs only when routing declines. All exceptions end here, because none may pass back
// through Qt's signal delivery.
void TFmMain::ActionList1Execute(QAction* action)
{
    try {
        if (!RouteExecute(action))
            RunOwnExecute(action);
    } catch (const ENotAvailable& e) {
        // Said for the command the user chose, whatever part it was missing.
        ShowException(std::make_exception_ptr(ENotAvailable(StripAccelerator(action->text()).remove(QStringLiteral("...")), e.What())));
    } catch (...) {
        ShowException(std::current_exception());
    }
}

// Opens a registered class in one of two ways. An MDI window is shown and left to free itself when
// closed; anything else is run modally and freed on return. The task around it covers the making
// of the window, which may be slow.
void TFmMain::OpenRegisteredForm(QAction* action, const QString& className)
{
    BeginTask(-1, QStringLiteral("正在打开 %1 ...").arg(StripAccelerator(action->text())));
    const auto end = qScopeGuard([this] { EndTask(QString()); });
    QWidget* form = FindFormClass(className)();
    if (qobject_cast<TFmMDIChild*>(form)) {
        form->show();
        return;
    }
    // Order matters: the guards unwind in reverse, so the task is resumed first, then the dialog
    // is freed, and the task ends last. A factory that returned null passes through harmlessly.
    const std::unique_ptr<QWidget> owned(form);
    // The dialog belongs to the user, not to the work of opening it, so the task pauses while it
    // is open.
    SuspendTask();
    const auto resume = qScopeGuard([this] { ResumeTask(); });
    if (auto* modal = qobject_cast<TFmBaseForm*>(form))
        modal->ShowModal();
    else if (auto* dialog = qobject_cast<QDialog*>(form))
        dialog->exec();
}

// Collects the candidates for a command without running anything. An empty route, which is what
// comes back when no window is active, makes both RouteExecute and RouteUpdate decline.
TFmMain::TRoute TFmMain::FindRoute(const QString& command)
{
    TRoute route;
    QWidget* form = ActiveForm();
    if (!form || form == this)
        return route;
    route.Form = form;
    route.OnForm = CommandTable::Find(form, command);
    QWidget* frame = FocusedFrame();
    // A frame with another Tag takes no part in routing, and the command then goes to the window
    // alone. It is still checked for unlisted commands below.
    if (frame && frame->property("Tag").toInt() == 0) {
        route.Frame = frame;
        route.OnFrame = CommandTable::Find(frame, command);
    }
    WarnUnlistedCommands(form);
    if (frame)
        WarnUnlistedCommands(frame);
    return route;
}

void TFmMain::WarnUnlistedCommands(const QObject* target)
{
    // Commands are found in the tables only: a window that publishes a method under
    // a command's name without an entry would never see it run. Told once per class.
    const QMetaObject* cls = target->metaObject();
    // Routes are looked up for every action at each idle pass, so without this set the whole
    // action list would be gone through again for each of them.
    if (FAuditedClasses.contains(cls))
        return;
    FAuditedClasses.insert(cls);
    for (QAction* action : Actions()) {
        const QString command = GetCommandName(action);
        // Only a method without parameters matches, since the signature searched for is the
        // command name followed by "()".
        if (command.isEmpty() || cls->indexOfMethod(QByteArray(command.toLatin1() + "()").constData()) < 0)
            continue;
        const TCommand* entry = CommandTable::Find(target, command);
        if (!entry || !entry->Run)
            qWarning("%s publishes %s() but has no entry for it in its command table; the command does not reach it.",
                     cls->className(), qPrintable(command));
    }
}

// A registered window class takes precedence over the command tables: the command "DBExplore"
// opens "TFmDBExplore" whatever window is active. False leaves the action to the main window's own
// handler.
bool TFmMain::RouteExecute(QAction* action)
{
    const QString command = GetCommandName(action);
    if (command.isEmpty())
        return false;
    const QString className = QStringLiteral("TFm") + command;
    if (IsFormClassRegistered(className)) {
        OpenRegisteredForm(action, className);
        return true;
    }
    const TRoute route = FindRoute(command);
    if (!route.Runs())
        return false;
    route.Run();
    return true;
}

// Has to test the same things in the same order as RouteExecute; otherwise an action could be
// enabled by one target and run by another. True means the state has been set here and
// UpdateOwnAction must not touch it.
bool TFmMain::RouteUpdate(QAction* action)
{
    const QString command = GetCommandName(action);
    if (command.isEmpty())
        return false;
    // Enabled without asking, which includes the placeholders from RegisterFormClasses: they must
    // be open to a click to say what is missing.
    if (IsFormClassRegistered(QStringLiteral("TFm") + command)) {
        action->setEnabled(true);
        return true;
    }
    const TRoute route = FindRoute(command);
    if (!route.Runs())
        return false;
    // A target that gives no Enabled part in either table is taken to be ready at all times.
    const bool enabled = route.Ask(&TCommand::Enabled).value_or(true);
    action->setEnabled(enabled);
    // The check is asked for only when the command is enabled; a disabled action keeps the check
    // it last showed.
    if (enabled) {
        // An action shows a check only once it is checkable, whatever its Tag says.
        if (const std::optional<bool> checked = route.Ask(&TCommand::Checked)) {
            action->setCheckable(true);
            action->setChecked(*checked);
        }
    }
    return true;
}

void TFmMain::UpdateActions()
{
    for (QAction* action : Actions()) {
        // The try block is inside the loop, so one failing query disables its own action and the
        // others are still updated.
        try {
            if (!RouteUpdate(action))
                UpdateOwnAction(action);
            // An answer clears the record, so that a later failure of the same action is reported
            // again.
            FFailedUpdates.remove(action->objectName());
        } catch (...) {
            action->setEnabled(false);
            ReportFailedUpdate(action, std::current_exception());
        }
    }
}

void TFmMain::ReportFailedUpdate(QAction* action, std::exception_ptr error)
{
    // The updates run at every idle moment: a query that keeps failing is told once,
    // until it answers again. The report waits for the event loop, so no message box
    // opens inside a menu that is about to show.
    if (FFailedUpdates.contains(action->objectName()))
        return;
    FFailedUpdates.insert(action->objectName());
    // The captured exception pointer keeps the exception alive after the catch block that received
    // it has ended.
    QMetaObject::invokeMethod(this, [error] { ShowException(error); }, Qt::QueuedConnection);
}

// An entry without Run counts as none. The pointer leads into the hash and holds only until
// FOwnCommands changes, so it should not be stored.
const TCommand* TFmMain::OwnCommand(const QString& actionName) const
{
    const auto own = FOwnCommands.constFind(actionName);
    return own != FOwnCommands.cend() && own->Run ? &*own : nullptr;
}

void TFmMain::UpdateOwnAction(QAction* action)
{
    const TCommand* own = OwnCommand(action->objectName());
    // An action with neither a route nor an own handler ends up disabled; one whose handler has no
    // Enabled part is enabled.
    action->setEnabled(own && (!own->Enabled || own->Enabled(this)));
}

void TFmMain::RunOwnExecute(QAction* action)
{
    if (const TCommand* own = OwnCommand(action->objectName()))
        own->Run(this);
}

// Swaps the context commands in MainMenuRelative and ToolBar1 to suit the kind of the active
// window. With no active window the previous ones stay.
void TFmMain::RefreshContextCommands()
{
    QWidget* form = ActiveForm();
    if (!form)
        return;
    // Dropping the first three characters turns "TFmDBExplore" into "DBExplore", which is then
    // compared with the actions' Category. Changing between two windows of one class rebuilds
    // nothing.
    const QString name = QString::fromLatin1(form->metaObject()->className()).mid(3);
    if (name == ContextName)
        return;
    ContextName = name;

    for (QAction* item : std::as_const(FContextMenuItems)) {
        MainMenuRelative->removeAction(item);
        // The separators were made for this menu and belong to it, so they are deleted. The
        // commands belong to the main window and are only taken out; deleting them would remove
        // them from the whole program.
        if (item->parent() == MainMenuRelative)
            delete item;
    }
    FContextMenuItems.clear();
    for (QAction* button : std::as_const(FContextButtons)) {
        ToolBar1->removeAction(button);
        if (button->parent() == ToolBar1)
            delete button;
    }
    FContextButtons.clear();

    const QList<QAction*> actions = Actions();
    bool first = true;
    // Walks backwards because each item is inserted at the front. For commands A and B the menu
    // grows from the separator to B, separator and then A, B, separator: the original order, set
    // off from the fixed items behind.
    for (auto it = actions.crbegin(); it != actions.crend(); ++it) {
        QAction* action = *it;
        if (action->property("Category").toString() != name)
            continue;
        const auto insertItem = [this](QAction* item) {
            const QList<QAction*> items = MainMenuRelative->actions();
            MainMenuRelative->insertAction(items.isEmpty() ? nullptr : items.first(), item);
            FContextMenuItems.append(item);
        };
        const auto insertButton = [this](QAction* button) {
            const QList<QAction*> buttons = ToolBar1->actions();
            ToolBar1->insertAction(buttons.isEmpty() ? nullptr : buttons.first(), button);
            FContextButtons.append(button);
        };
        // Menu and toolbar each need a separator of their own, with that widget as parent, because
        // the clean-up above recognizes what to delete by its parent.
        const auto separator = [](QObject* owner) {
            auto* s = new QAction(owner);
            s->setSeparator(true);
            s->setProperty("Tag", 1);
            return s;
        };
        if (first) {
            insertItem(separator(MainMenuRelative));
            insertButton(separator(ToolBar1));
            first = false;
        }
        const bool isSeparator = action->text() == QLatin1String("-");
        insertItem(isSeparator ? separator(MainMenuRelative) : action);
        const int tag = action->property("Tag").toInt();
        // Bit 2 of the Tag keeps a command out of the toolbar: Tags 2 and 3 appear in the menu
        // only, 0 and 1 in both.
        if (tag & 2)
            continue;
        insertButton(isSeparator ? separator(ToolBar1) : action);
    }
}

void TFmMain::BuildWindowMenu(QMenu* menu)
{
    for (QAction* item : menu->actions()) {
        // A positive Tag marks the entries added by an earlier call; the menu's fixed entries must
        // not carry one, or they would be deleted here.
        if (item->property("Tag").toInt() > 0) {
            menu->removeAction(item);
            delete item;
        }
    }
    QList<QWidget*> forms;
    const QList<QMdiSubWindow*> history = FMdiArea->subWindowList(QMdiArea::ActivationHistoryOrder);
    // The history has the latest activated window at its end, so reading it backwards lists the
    // most recent first. Top-level windows follow.
    for (auto it = history.crbegin(); it != history.crend(); ++it) {
        if ((*it)->widget())
            forms.append((*it)->widget());
    }
    forms.append(OtherForms());
    bool first = true;
    for (QWidget* form : forms) {
        if (first) {
            QAction* separator = menu->addSeparator();
            separator->setParent(menu);
            separator->setProperty("Tag", 1);
            first = false;
        }
        QAction* item = new QAction(form->windowTitle(), menu);
        item->setProperty("Tag", 1);
        item->setIcon(form->windowIcon().isNull() ? style()->standardIcon(QStyle::SP_TitleBarNormalButton) : form->windowIcon());
        // The entry remains until the menu is built again, and its window may be gone by then; the
        // guarded pointer turns the click into nothing.
        QPointer<QWidget> target(form);
        connect(item, &QAction::triggered, this, [this, target] {
            if (!target)
                return;
            auto* sub = qobject_cast<QMdiSubWindow*>(target->parentWidget());
            // For an MDI window the frame carries the minimized state and the place in the stack,
            // so the calls go to the frame and not to the widget inside it.
            QWidget* window = sub ? sub : target.data();
            if (window->isMinimized())
                window->showNormal();
            else
                window->show();
            if (sub)
                FMdiArea->setActiveSubWindow(sub);
            else
                window->activateWindow();
        });
        menu->addAction(item);
    }
}

// Hands both drop-down menus to one tree, which must not be null. Each menu is filled by the tree
// just before it opens, so it shows the history as it stands then.
void TFmMain::BindHistoryMenus(THistoryMenus* tree)
{
    // Drops every earlier receiver of the signal, so the latest bound tree alone fills the menus.
    // Anything else connected to aboutToShow of these two menus would be lost as well.
    disconnect(PopupMenu1, &QMenu::aboutToShow, nullptr, nullptr);
    disconnect(PopupMenu2, &QMenu::aboutToShow, nullptr, nullptr);
    // The tree may go with its window while the binding stays: the guard on its
    // widget tells.
    QPointer<QWidget> frame(tree->HistoryWidget());
    connect(PopupMenu1, &QMenu::aboutToShow, this, [this, frame, tree] {
        if (frame)
            tree->BackMenuPopup(PopupMenu1);
    });
    connect(PopupMenu2, &QMenu::aboutToShow, this, [this, frame, tree] {
        if (frame)
            tree->ForwardMenuPopup(PopupMenu2);
    });
}
