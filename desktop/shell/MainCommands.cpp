// The main window's own command handlers: they run when routing leaves an action
// unhandled (the main window itself is active, or the active window publishes no
// command of that name). Commands whose windows or services belong to parts not in
// this build raise the plain "not available yet" message.
#include "desktop/shell/Main.h"
#include "desktop/shell/BaseForm.h"
#include "desktop/shell/CommandTable.h"
#include "desktop/shell/FormRegistry.h"
#include "desktop/shell/NewItem.h"
#include "desktop/shell/SQLMonitor.h"
#include "core/common/NotAvailable.h"
#include "desktop/common/ui/ShellOpen.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTextEdit>

namespace {

bool Always()
{
    return true;
}

// The window's save command when it has unsaved work: its command table answers
// the save query with true.
const TCommand* PendingSave(QWidget* form)
{
    // A save command without an Enabled part counts here as nothing to save, whereas RouteUpdate
    // takes a missing Enabled as enabled. The command returned may still lack Run, so the caller
    // tests that.
    const TCommand* save = CommandTable::Find(form, QStringLiteral("SaveMethod"));
    return save && save->Enabled && save->Enabled(form) ? save : nullptr;
}

// Update may be left empty, and the action is then always enabled; Execute is called without a
// test and must be set.
struct TRegisteredCommand {
    TFmMain::TOwnExecute Execute;
    TFmMain::TOwnUpdate Update;
};

QHash<QString, TRegisteredCommand>& RegisteredCommands()
{
    static QHash<QString, TRegisteredCommand> commands;
    return commands;
}

} // namespace

// The last registration of a name wins. The table is read when the main window is constructed, so
// a later call does not change an existing window.
void TFmMain::RegisterOwnCommand(const QString& name, TOwnExecute execute, TOwnUpdate update)
{
    RegisteredCommands().insert(name, {std::move(execute), std::move(update)});
}

// Handlers are keyed by the full action name, category included, while routing looks up the name
// without it. The built-in ones go in first and the registered ones last, so that the latter
// replace the former.
void TFmMain::SetupOwnHandlers()
{
    // Wraps plain functions into a TCommand. The target argument is dropped because the handlers
    // reach the window through their captures, and the third part stays empty. Without an update
    // function the action is always enabled.
    const auto own = [this](const char* name, std::function<void()> execute, std::function<bool()> update = Always) {
        FOwnCommands.insert(QString::fromLatin1(name), {[execute](QObject*) { execute(); }, [update](QObject*) { return update(); }, {}});
    };
    // The action stays enabled on purpose: choosing it tells the user what is missing, where a
    // grey entry would say nothing. The exception is caught in ActionList1Execute.
    const auto missing = [own](const char* name, const char* what) {
        const QString caption = QString::fromUtf8(what);
        own(name, [caption] { RaiseNotAvailable(caption); });
    };
    // Evaluated at each update rather than now, when the MDI area is still empty.
    const auto hasChildren = [this] { return !FMdiArea->subWindowList().isEmpty(); };

    // Enabled only while no MDI window is open. A cancelled dialog, or one accepted with no row
    // selected, does nothing.
    own("FileNewMethod", [this] {
        TFmNewItem dialog(this);
        dialog.SelectItem(0);
        if (dialog.ShowModal() == QDialog::Accepted && dialog.SelectedIndex() >= 0)
            RunNewItem(dialog.SelectedIndex());
    }, [hasChildren] { return !hasChildren(); });
    own("FileSaveAll", [this] {
        BeginTask(-1, QStringLiteral("处理中..."));
        // Runs on every way out, including a save that throws: status output is switched on again
        // before the task ends. After such a failure the remaining windows are not saved, and the
        // error goes on to ActionList1Execute.
        const auto end = qScopeGuard([this] {
            StatusEnabled = true;
            EndTask(QString());
        });
        for (QWidget* form : OtherFormsInOrder()) {
            const TCommand* save = PendingSave(form);
            if (!save)
                continue;
            // Status output is on just for this loop's own line and off while the window saves, so
            // the line naming the window is not replaced by what the save reports.
            StatusEnabled = true;
            SetStatusText(QStringLiteral("正在保存 %1 ...").arg(form->windowTitle()), true);
            StatusEnabled = false;
            if (save->Run)
                save->Run(form);
        }
    }, [this] {
        // Stops at the first window with unsaved work. It runs with every update pass, so the
        // windows' Enabled queries must stay cheap and free of side effects.
        for (QWidget* form : OtherFormsInOrder()) {
            if (PendingSave(form))
                return true;
        }
        return false;
    });
    own("HelpShowHelp", [this] {
        QMdiSubWindow* sub = FMdiArea->activeSubWindow();
        auto* form = sub ? qobject_cast<TFmBaseForm*>(sub->widget()) : nullptr;
        ShowHelpTopic(form ? form->GetHelpTopic() : QStringLiteral("Main"));
    });
    missing("DataScriptEditor", "文本编辑器");
    for (const char* designer : {"DataFRMDesigner", "DataQRYDesigner", "DataANADesigner", "DataDBTDesigner", "DataTSKDesigner"})
        missing(designer, "XML文档设计器");
    missing("DataSVRDesigner", "Web发布");
    missing("DataRefreshTSKList", "计划任务");
    own("ToolSQLMonitor", [] { ShowSqlMonitor(); });
    // The record commands work on the dataset of the focused data control, which the
    // data windows provide; until they do, each says so.
    missing("EditCopyRowData", "复制当前行和列名");
    missing("EditDeleteRec", "删除记录");
    missing("EditDeleteAllRec", "删除所有记录");
    missing("EditApplyUpdates", "应用更新");
    missing("EditCancelUpdates", "取消更新");
    missing("EditEditRec", "编辑记录");
    missing("EditPostDataSet", "确认");
    missing("EditCancelDataSet", "取消");
    missing("EditInsertRec", "插入记录");
    missing("EditRecFirst", "最前");
    missing("EditRecPrior", "向前");
    missing("EditRecNext", "向后");
    missing("EditRecLast", "最后");
    missing("ViewBlobField", "查看大对象字段");
    missing("ViewSplitGrid", "拆分表格");
    missing("ToolBDE", "BDE管理器");
    missing("ToolODBC", "ODBC管理器");
    // Needs a text control with the focus, so the state follows the focus updates as well as the
    // idle pass.
    own("ViewExpressBuilder", [] { RaiseNotAvailable(QStringLiteral("表达式生成器")); }, [] {
        QWidget* w = QApplication::focusWidget();
        return qobject_cast<QLineEdit*>(w) || qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w);
    });
    own("WindowCloseAll", [this] { CloseAllForms(); }, [this] { return !OtherFormsInOrder().isEmpty(); });
    own("FileExit", [this] { close(); });
    own("WindowTileHorizontal", [this] { TileSubWindows(Qt::Horizontal); }, hasChildren);
    own("WindowTileVertical", [this] { TileSubWindows(Qt::Vertical); }, hasChildren);
    own("WindowCascade", [this] { FMdiArea->cascadeSubWindows(); }, hasChildren);
    own("WindowArrange", [this] { ArrangeIcons(); }, hasChildren);
    own("WindowMinimizeAll", [this] {
        for (QMdiSubWindow* sub : FMdiArea->subWindowList())
            sub->showMinimized();
    }, hasChildren);
    own("WindowClose", [this] {
        if (QMdiSubWindow* sub = FMdiArea->activeSubWindow())
            sub->close();
    }, [this] { return FMdiArea->activeSubWindow() != nullptr; });

    for (auto it = RegisteredCommands().cbegin(); it != RegisteredCommands().cend(); ++it) {
        // Copied into both lambdas, so a later change to the registration table cannot alter or
        // invalidate a handler already installed.
        const TRegisteredCommand command = it.value();
        FOwnCommands.insert(it.key(), {[this, command](QObject*) { command.Execute(*this); },
                                       [this, command](QObject*) { return command.Update ? command.Update(*this) : true; }, {}});
    }
}

// MDI windows come first, in the order they were created, then the top-level ones. The list is a
// snapshot and does not follow windows opened or closed afterwards.
QList<QWidget*> TFmMain::OtherFormsInOrder() const
{
    QList<QWidget*> forms;
    for (QMdiSubWindow* sub : FMdiArea->subWindowList(QMdiArea::CreationOrder)) {
        if (sub->widget())
            forms.append(sub->widget());
    }
    forms.append(OtherForms());
    return forms;
}

// An MDI window is closed through its frame, any other directly. Unlike closing the main window,
// nothing is asked beforehand: a window that refuses stays open and the loop goes on to the next.
void TFmMain::CloseAllForms()
{
    for (QWidget* form : OtherFormsInOrder()) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget()))
            sub->close();
        else
            form->close();
    }
}

// Horizontal stacks full-width rows, vertical sets full-height columns side by side; minimized and
// hidden windows are left out. Three windows in an area 900 by 601 get rows 200 high at 0, 200 and
// 400, and the pixel left over by the integer division stays free at the bottom.
void TFmMain::TileSubWindows(Qt::Orientation orientation)
{
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* sub : FMdiArea->subWindowList()) {
        if (!sub->isMinimized() && sub->isVisible())
            windows.append(sub);
    }
    if (windows.isEmpty())
        return;
    const QRect area = FMdiArea->viewport()->rect();
    const int n = int(windows.size());
    for (int i = 0; i < n; ++i) {
        // A maximized window has to return to its normal state first, or the geometry set next
        // would not be what it shows.
        windows[i]->showNormal();
        if (orientation == Qt::Horizontal) {
            const int h = area.height() / n;
            windows[i]->setGeometry(0, i * h, area.width(), h);
        } else {
            const int w = area.width() / n;
            windows[i]->setGeometry(i * w, 0, w, area.height());
        }
    }
}

// Lays the minimized windows out from the bottom left, moving up a row when one no longer fits.
// With an area of 500 by 400 and icons of 200 by 30, two go at y = 370 (399 - 30 + 1); the third
// would reach 600, so it starts a new row at y = 340.
void TFmMain::ArrangeIcons()
{
    const QRect area = FMdiArea->viewport()->rect();
    int x = 0;
    int y = area.bottom();
    for (QMdiSubWindow* sub : FMdiArea->subWindowList()) {
        if (!sub->isMinimized())
            continue;
        const QSize size = sub->size();
        // The test for x > 0 keeps an icon wider than the whole area in the current row, where it
        // would otherwise leave an empty row below it.
        if (x + size.width() > area.width() && x > 0) {
            x = 0;
            y -= size.height();
        }
        sub->move(x, y - size.height() + 1);
        x += size.width();
    }
}

void TFmMain::RunNewItem(int index)
{
    // Rows 0 to 5 open registered window classes (a query and a form in the XML
    // designer first); row 6 is the web release command.
    static const char* const classes[] = {"TFmQRYDesigner", "TFmFRMDesigner", "TFmChartDesigner", "TFmMapMng",
                                          "TFmDBExplore", "TFmSystemMng", nullptr};
    // The table's order must match the rows of TFmNewItem. Its last entry is null only to give row
    // 6 a valid index.
    if (index < 0 || index >= int(std::size(classes)))
        return;
    if (index == 6) {
        // Goes through the handler table, so an own command registered under this name is used
        // here as well.
        if (const auto release = FOwnCommands.constFind(QStringLiteral("DataSVRDesigner")); release != FOwnCommands.cend())
            release->Run(this);
        return;
    }
    // Rows 0 and 1 may have no class and then fall through to the message below. The later rows
    // need no test, because RegisterFormClasses gave each of them at least a placeholder, which
    // raises its own message.
    if (classes[index] && (index >= 2 || IsFormClassRegistered(QString::fromLatin1(classes[index])))) {
        if (QWidget* form = FindFormClass(QString::fromLatin1(classes[index]))())
            form->show();
        return;
    }
    RaiseNotAvailable(QStringLiteral("XML文档设计器"));
}
