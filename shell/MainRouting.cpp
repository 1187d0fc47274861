// Command routing by action name: a command opens the window class registered
// under "TFm" + its name, or runs the published method of that name on the focused
// frame or the active window, or falls back to the action's own handler.
#include "shell/Main.h"
#include "shell/Application.h"
#include "shell/DatabaseTreeFrame.h"
#include "shell/Frame.h"
#include "shell/FormRegistry.h"
#include "shell/MDIChild.h"
#include "shell/BaseForm.h"
#include "common/ui/ListHelpers.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScopeGuard>
#include <QToolBar>

namespace {

// The lookup needs the full signature, parentheses included, and also finds inherited methods, so
// the generic commands of TFmBaseForm count as published by every window derived from it.
bool Publishes(const QObject* object, const QByteArray& signature)
{
    return object && object->metaObject()->indexOfMethod(signature.constData()) >= 0;
}

QByteArray Signature(const QString& method)
{
    return method.toLatin1() + "()";
}

// The direct connection runs the query before invokeMethod returns, so the result is ready to
// read; a failed call leaves it false.
bool Query(QObject* object, const QString& method)
{
    bool result = false;
    QMetaObject::invokeMethod(object, method.toLatin1().constData(), Qt::DirectConnection, Q_RETURN_ARG(bool, result));
    return result;
}

} // namespace

// The category is cut off by length alone: category "Edit" and object name "EditCopyMethod" give
// "CopyMethod". Without a category the whole object name is the command.
QString TFmMain::GetCommandName(const QAction* action)
{
    return action->objectName().mid(action->property("Category").toString().size());
}

// A modal form wins over the form that owns the focus, and that one over the active MDI window,
// which serves when the focus is in no form.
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
    // The walk goes outwards from the focused widget, so the innermost of nested frames is found;
    // the form itself is left out.
    for (QWidget* w = QApplication::focusWidget(); w && w != form; w = w->parentWidget()) {
        if (qobject_cast<TFrame*>(w))
            return w;
    }
    return nullptr;
}

void TFmMain::ActionList1Execute(QAction* action)
{
    if (!RouteExecute(action))
        RunOwnExecute(action);
}

void TFmMain::OpenRegisteredForm(QAction* action, const QString& className)
{
    BeginTask(-1, QStringLiteral("正在打开 %1 ...").arg(StripAccelerator(action->text())));
    // Ends the task on each way out, including an exception from the form's constructor or its
    // modal run.
    const auto end = qScopeGuard([this] { EndTask(QString()); });
    QWidget* form = FindFormClass(className)();
    // An MDI child is shown without waiting and must outlive this call, so it is not taken into
    // the owning pointer below.
    if (qobject_cast<TFmMDIChild*>(form)) {
        form->show();
        return;
    }
    // Locals unwind in reverse order: the task resumes, the form is deleted, and only then does
    // the task end.
    const std::unique_ptr<QWidget> owned(form);
    SuspendTask();
    const auto resume = qScopeGuard([this] { ResumeTask(); });
    // This test has to come before the QDialog one: a TFmBaseForm is a QDialog too, and exec()
    // would bypass the modal seam that ShowModal asks first.
    if (auto* modal = qobject_cast<TFmBaseForm*>(form))
        modal->ShowModal();
    else if (auto* dialog = qobject_cast<QDialog*>(form))
        dialog->exec();
}

// Returns false when nothing took the command, which makes ActionList1Execute try the action's own
// handler. A registered form class goes first, even if the active window publishes a method of the
// same name.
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
    QWidget* form = ActiveForm();
    if (!form || form == this)
        return false;
    const QByteArray signature = Signature(command);
    QObject* target = nullptr;
    QWidget* frame = FocusedFrame();
    // A frame takes part only with Tag 0, which is also what an unset property gives; with another
    // Tag the command passes to the window.
    if (frame && frame->property("Tag").toInt() == 0 && Publishes(frame, signature))
        target = frame;
    else if (Publishes(form, signature))
        target = form;
    if (!target)
        return false;
    QMetaObject::invokeMethod(target, command.toLatin1().constData(), Qt::DirectConnection);
    return true;
}

// Mirrors the target choice of RouteExecute. Keep the two in step, or an action's state will
// describe another target than the one it runs on.
bool TFmMain::RouteUpdate(QAction* action)
{
    const QString command = GetCommandName(action);
    if (command.isEmpty())
        return false;
    if (IsFormClassRegistered(QStringLiteral("TFm") + command)) {
        action->setEnabled(true);
        return true;
    }
    QWidget* form = ActiveForm();
    if (!form || form == this)
        return false;
    const QByteArray signature = Signature(command);
    QWidget* frame = FocusedFrame();
    const bool frameRoutes = frame && frame->property("Tag").toInt() == 0;
    if (!Publishes(form, signature) && !(frameRoutes && Publishes(frame, signature)))
        return false;

    // Each query is looked up by itself, so a frame that publishes a command but not its enabled
    // query gets the window's answer. When neither publishes it, the preset answer stays.
    const auto ask = [&](const QString& query, bool& answer) {
        const QByteArray sig = Signature(query);
        if (frameRoutes && Publishes(frame, sig)) {
            answer = Query(frame, query);
            return true;
        }
        if (Publishes(form, sig)) {
            answer = Query(form, query);
            return true;
        }
        return false;
    };
    // A command without an enabled query counts as enabled: for CopyMethod the query is
    // GetCopyMethodEnabled.
    bool enabled = true;
    ask(QStringLiteral("Get%1Enabled").arg(command), enabled);
    action->setEnabled(enabled);
    if (enabled) {
        bool checked = false;
        // The check mark is touched only when a checked query exists, so other actions keep their
        // state.
        if (ask(QStringLiteral("Get%1Checked").arg(command), checked))
            action->setChecked(checked);
    }
    return true;
}

void TFmMain::UpdateActions()
{
    for (QAction* action : Actions()) {
        // The try block sits inside the loop so that one failing query disables its own action and
        // the rest are still updated.
        try {
            if (RouteUpdate(action))
                continue;
            if (const auto own = FOwnUpdate.constFind(action->objectName()); own != FOwnUpdate.cend())
                action->setEnabled((*own)());
            else
                action->setEnabled(FOwnExecute.contains(action->objectName()));
        } catch (...) {
            action->setEnabled(false);
        }
    }
}

void TFmMain::RunOwnExecute(QAction* action)
{
    if (const auto own = FOwnExecute.constFind(action->objectName()); own != FOwnExecute.cend())
        (*own)();
}

void TFmMain::RefreshContextCommands()
{
    QWidget* form = ActiveForm();
    if (!form)
        return;
    // Dropping the "TFm" prefix gives the category to look for: TFmMDIChild selects the actions of
    // category "MDIChild".
    const QString name = QString::fromLatin1(form->metaObject()->className()).mid(3);
    // Windows of the same class share their commands, so moving between them rebuilds nothing.
    if (name == ContextName)
        return;
    ContextName = name;

    for (QAction* item : std::as_const(FContextMenuItems)) {
        MainMenuRelative->removeAction(item);
        // Separators made below belong to the menu and are deleted; an action with another owner
        // is only detached, since it is inserted again when its category comes back.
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
    // Each item is inserted at the front, so the list is walked backwards to keep its order: C, B,
    // A inserted in turn read A, B, C.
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
        const auto separator = [](QObject* owner) {
            auto* s = new QAction(owner);
            s->setSeparator(true);
            s->setProperty("Tag", 1);
            return s;
        };
        // Inserted before the others, this separator ends up behind the whole group and divides it
        // from the items already there.
        if (first) {
            insertItem(separator(MainMenuRelative));
            insertButton(separator(ToolBar1));
            first = false;
        }
        const bool isSeparator = action->text() == QLatin1String("-");
        // An action with the text "-" only marks a place; the menu and the toolbar each get a
        // separator of their own, deleted with the next rebuild.
        insertItem(isSeparator ? separator(MainMenuRelative) : action);
        const int tag = action->property("Tag").toInt();
        // Bit 2 of Tag keeps an action off the toolbar: Tag 2 or 3 appears in the menu only, Tag 0
        // or 1 in both.
        if (tag & 2)
            continue;
        insertButton(isSeparator ? separator(ToolBar1) : action);
    }
}

void TFmMain::BuildWindowMenu(QMenu* menu)
{
    for (QAction* item : menu->actions()) {
        // A positive Tag marks the entries added by an earlier call; the menu's fixed items have
        // none and stay.
        if (item->property("Tag").toInt() > 0) {
            menu->removeAction(item);
            delete item;
        }
    }
    QList<QWidget*> forms;
    const QList<QMdiSubWindow*> history = FMdiArea->subWindowList(QMdiArea::ActivationHistoryOrder);
    // Qt lists the windows in the order they were activated, so reading backwards puts the latest
    // one first.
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
        // The window may be destroyed while its entry is still in the menu; the guarded pointer
        // then turns null and the click does nothing.
        QPointer<QWidget> target(form);
        connect(item, &QAction::triggered, this, [this, target] {
            if (!target)
                return;
            // An MDI form sits inside a subwindow, and it is the subwindow that has to be restored
            // and activated; other forms are handled directly.
            auto* sub = qobject_cast<QMdiSubWindow*>(target->parentWidget());
            QWidget* window = sub ? sub : target.data();
            // showNormal is kept for minimized windows, because it would also undo a maximized
            // state.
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

void TFmMain::BindHistoryMenus(TDatabaseTreeFrame* treeFrame)
{
    // Removes every earlier connection to the signal, so repeated activations do not pile up and
    // only the latest tree fills the menus.
    disconnect(PopupMenu1, &QMenu::aboutToShow, nullptr, nullptr);
    disconnect(PopupMenu2, &QMenu::aboutToShow, nullptr, nullptr);
    // The frame may go with its window while the binding stays: the guard on its
    // widget tells.
    QPointer<QWidget> frame(treeFrame->Frame());
    connect(PopupMenu1, &QMenu::aboutToShow, this, [this, frame, treeFrame] {
        if (frame)
            treeFrame->BackMenuPopup(PopupMenu1);
    });
    connect(PopupMenu2, &QMenu::aboutToShow, this, [this, frame, treeFrame] {
        if (frame)
            treeFrame->ForwardMenuPopup(PopupMenu2);
    });
}
