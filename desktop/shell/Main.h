#pragma once
#include "core/common/UserUtil.h"
#include "core/common/db/TaskService.h"
#include "desktop/shell/CommandTable.h"
#include "desktop/shell/Login.h"

#include <QElapsedTimer>
#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <functional>
#include <optional>

class QAction;
class QActionGroup;
class QLabel;
class QMdiArea;
class QMenu;
class QProgressBar;
class QTimer;
class QToolBar;
class TDatabaseTreeFrame;
class THistoryMenus;
class QStatusBar;
namespace Ui { class TFmMain; }

// The MDI main window, the hub of the program: every other window lives inside it
// or is created after it and refers to its parts by name (the image list, the edit
// pop-up menu, the back and forward drop-down menus, the actions of ActionList1).
// It routes every command by action name, keeps the task and status service every
// long piece of work reports through, and the scheduled-task timer.
class TFmMain : public QMainWindow, public TTaskService {
    Q_OBJECT
public:
    explicit TFmMain(QWidget* parent = nullptr);
    ~TFmMain() override;

    QMdiArea* MDIClient() const { return FMdiArea; }
    // An action of ActionList1 by name, or none.
    QAction* Action(const QString& name) const;
    QList<QAction*> Actions() const;

    QActionGroup* ActionList1 = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QToolBar* ToolBar2 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QLabel* StatusPanel0 = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QProgressBar* AnimateBar = nullptr;
    QMenu* MainMenuRelative = nullptr;  // "相关(&U)"
    QMenu* WindowMenu = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QMenu* PopupMenu2 = nullptr;
    QMenu* EditPopupMenu = nullptr;
    QTimer* Timer1 = nullptr;

    // State the main window holds for the whole program.
    QString ContextName;
    bool StatusEnabled = false;
    int TaskLevel = 0;
    qint64 TaskStart = 0;
    QStringList CodeListScratch;
    QStringList TempFiles;
    QStringList ScheduledTasks;
    TListCache ListCache;
    bool SharedDialog = false;
    bool SharedExcelTemplate = false;
    bool SharedExcelCreated = false;
    int EchoMode = 0;

    // Task and status service.
    void BeginTask(int maximum, const QString& text) override;
    void StepTask(int position, const QString& text) override;
    void EndTask(const QString& text) override;
    void SuspendTask();
    void ResumeTask();
    void SetStatusText(const QString& text, bool refresh) override;
    QString StatusText() const;
    void ApplicationEvents1Hint(const QString& hint);

    // Command routing.
    static QString GetCommandName(const QAction* action);
    void ActionList1Execute(QAction* action);
    // Routes the action to a registered window class or to the command table of the
    // focused frame or the active window; false when the action keeps its own
    // handler.
    bool RouteExecute(QAction* action);
    bool RouteUpdate(QAction* action);
    // Enabled and checked states of every action, as at an idle moment.
    void UpdateActions();
    // The main window's own handler of an action (by action name), or none.
    const TCommand* OwnCommand(const QString& actionName) const;
    void RefreshContextCommands();
    void BuildWindowMenu(QMenu* menu);
    // Binds the back and forward drop-down menus to a database tree frame.
    void BindHistoryMenus(THistoryMenus* tree);
    // The window that holds the focused control (an MDI window or a dialog), or none
    // when the main window itself is active.
    QWidget* ActiveForm() const;
    QWidget* FocusedFrame() const;

    // Start-up.
    void FormCreate();
    void RegisterFormClasses();
    void InitMainForm();
    // Loads the scheduled tasks of a database; false when they cannot be loaded.
    bool LoadScheduledTasks(const QString& databaseName);

    // Loader of scheduled tasks, installed by the task subsystem.
    static std::function<bool(const QString& databaseName, QStringList& tasks)> ScheduledTaskLoader;

    // Parts of the shell built beside the main window hook in before it is made: an
    // own command replaces the built-in handler of that action name; an extension
    // runs once the main window has its parts, before its start-up.
    using TOwnExecute = std::function<void(TFmMain& main)>;
    using TOwnUpdate = std::function<bool(TFmMain& main)>;
    static void RegisterOwnCommand(const QString& name, TOwnExecute execute, TOwnUpdate update);
    static void RegisterExtension(const QString& name, std::function<void(TFmMain& main)> setup);

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetupComponents();
    void SetupOwnHandlers();
    void FormDestroy();
    void Timer1Timer();
    void SetBusyCursor(bool busy);
    struct TRoute;
    TRoute FindRoute(const QString& command);
    void WarnUnlistedCommands(const QObject* target);
    void RunOwnExecute(QAction* action);
    void UpdateOwnAction(QAction* action);
    void ReportFailedUpdate(QAction* action, std::exception_ptr error);
    void OpenRegisteredForm(QAction* action, const QString& className);
    QList<QWidget*> OtherForms() const;
    QList<QWidget*> OtherFormsInOrder() const;
    void CloseAllForms();
    void TileSubWindows(Qt::Orientation orientation);
    void ArrangeIcons();
    void RunNewItem(int index);

    Ui::TFmMain* ui;
    QMdiArea* FMdiArea = nullptr;
    // The main window's own handlers, by action name.
    QHash<QString, TCommand> FOwnCommands;
    QSet<const QMetaObject*> FAuditedClasses;
    QSet<QString> FFailedUpdates;
    QList<QAction*> FContextMenuItems;
    QList<QAction*> FContextButtons;
    QTimer* FIdleTimer = nullptr;
    bool FCursorBusy = false;
    bool FCancelPending = false;
    // The modal dialog the outermost task runs in, if any: its input is held off like
    // any other; only dialogs the work itself shows take input.
    QPointer<QWidget> FTaskDialog;
    QElapsedTimer FLastPoll;
    int FStepsSincePoll = 0;
    struct TSuspension {
        int Level = 0;
        bool StatusEnabled = true;
        QString StatusText;
        qint64 PauseStart = 0;
    };
    QList<TSuspension> FSuspensions;
    TLoginDialogPrompt FLoginPrompt;
};

extern TFmMain* FmMain;

// The elapsed-time text "h:m:s.mmm" (no leading zeros but for the milliseconds).
QString FormatElapsed(qint64 startMs, qint64 finishMs);
// Milliseconds of a steady clock, the task service's time base.
qint64 TaskClock();
