/*
 * Builds the main window, brings the program's shared state up and takes it down again. The
 * constructor makes the parts, fills in the window's own command handlers, publishes the window as
 * task service, runs the registered extensions and only then starts up through FormCreate, so an
 * extension finds the parts in place but no settings read yet. Start-up registers window classes
 * before it opens the settings and defers whatever may block or show a box to the event loop. The
 * destructor goes the other way: other windows first, then timer, settings and temporary files,
 * then the global services that point at this object.
 */
#include "desktop/shell/Main.h"
#include "desktop/shell/Application.h"
#include "desktop/shell/BaseForm.h"
#include "desktop/shell/FormRegistry.h"
#include "desktop/shell/Splash.h"
#include "core/common/db/ErrorBox.h"
#include "desktop/common/ui/MsgBox.h"
#include "core/common/NotAvailable.h"
#include "core/common/settings/OptionSet.h"
#include "core/common/settings/SettingsKeyTable.h"
#include "platform/data/AliasRegistry.h"
#include "platform/base/ProgramFolder.h"
#include "platform/base/Exception.h"
#include "platform/base/ProgramFolderNotice.h"
#include "ui_Main.h"
#include "desktop/shell/Guarded.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

// Set at the start of the constructor and cleared by the destructor, so code that outlives the
// window has to allow for null.
TFmMain* FmMain = nullptr;
// While this is empty, LoadScheduledTasks reports failure and the task timer is never started by
// start-up.
std::function<bool(const QString&, QStringList&)> TFmMain::ScheduledTaskLoader;

namespace {

// The list is a local static, made on first use: a registration that runs during static
// initialization finds it constructed, whatever the order of the translation units.
QList<QPair<QString, std::function<void(TFmMain&)>>>& Extensions()
{
    static QList<QPair<QString, std::function<void(TFmMain&)>>> extensions;
    return extensions;
}

} // namespace

// A second registration under the same name replaces the setup but keeps its place, so extensions
// run in the order in which their names first appeared. The list is read once, in the constructor;
// registering later does nothing for a window already made.
void TFmMain::RegisterExtension(const QString& name, std::function<void(TFmMain&)> setup)
{
    for (auto& extension : Extensions()) {
        if (extension.first == name) {
            extension.second = std::move(setup);
            return;
        }
    }
    Extensions().append({name, std::move(setup)});
}

TFmMain::TFmMain(QWidget* parent) : QMainWindow(parent), ui(new Ui::TFmMain)
{
    // Set before anything else, so that code run by the set-up below can already reach the window
    // through the global pointer.
    FmMain = this;
    ui->setupUi(this);
    SetupComponents();
    SetupOwnHandlers();
    SetTaskService(this);
    SetLoginPrompt(&FLoginPrompt);
    SetErrorBoxHandler([](const QString& text) { ShowMsgBox(text, mbError); });
    qApp->installEventFilter(this);
    // Extensions may look up actions, menus and bars, so this must stay after SetupComponents; it
    // stays before FormCreate so that what they install is there when start-up runs.
    for (const auto& extension : std::as_const(Extensions()))
        extension.second(*this);
    FormCreate();
}

TFmMain::~TFmMain()
{
    qApp->removeEventFilter(this);
    // The focus leaves the window's controls while the widget base destroys them,
    // after this window's own members are gone: no update may run then.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    // Every other window goes before the main window's own clean-up.
    for (QWidget* form : OtherForms())
        delete form;
    // OtherForms lists top-level windows only, so the MDI windows are still here. Each is a child
    // of its frame and goes with it. subWindowList returns a copy, which the deletions do not
    // disturb.
    qDeleteAll(FMdiArea->subWindowList());
    FormDestroy();
    SetBusyCursor(false);
    // The task service is this object and the login prompt is one of its members: both are
    // withdrawn while they still exist, so nobody keeps a pointer to a destroyed window.
    SetTaskService(nullptr);
    SetLoginPrompt(nullptr);
    SetErrorBoxHandler({});
    delete ui;
    if (FmMain == this)
        FmMain = nullptr;
}

void TFmMain::SetupComponents()
{
    FMdiArea = ui->MDIClient;
    FMdiArea->setBackground(palette().brush(QPalette::Dark));
    ToolBar1 = ui->ToolBar1;
    ToolBar2 = ui->ToolBar2;
    StatusBar1 = ui->StatusBar1;
    MainMenuRelative = ui->RelativeMenu;
    WindowMenu = ui->WindowMenu;

    // The group serves as one common signal for every command. Its exclusion policy has to be
    // None: with an exclusive group, checking one command would uncheck another.
    ActionList1 = new QActionGroup(this);
    ActionList1->setObjectName(QStringLiteral("ActionList1"));
    ActionList1->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
    // A valid Category property is what makes an action a command. Actions without one stay out of
    // the group, so they are neither routed nor updated by the idle pass.
    for (QAction* action : findChildren<QAction*>(Qt::FindDirectChildrenOnly)) {
        if (!action->property("Category").isValid())
            continue;
        ActionList1->addAction(action);
        if (action->property("Tag").toInt() == 1)
            action->setCheckable(true);
    }
    connect(ActionList1, &QActionGroup::triggered, this, &TFmMain::ActionList1Execute);

    // The result of Action is used without a test, so every name listed below must remain an
    // action directly under the window; renaming one in the form means renaming it here.
    const auto icon = [this](const char* name, QStyle::StandardPixmap pixmap) {
        Action(QString::fromLatin1(name))->setIcon(style()->standardIcon(pixmap));
    };
    icon("FileNewMethod", QStyle::SP_FileIcon);
    icon("FileOpenMethod", QStyle::SP_DialogOpenButton);
    icon("FileSaveMethod", QStyle::SP_DialogSaveButton);
    icon("FileSaveAll", QStyle::SP_DriveFDIcon);
    icon("FileToExcel", QStyle::SP_FileDialogContentsView);
    icon("ViewPropertyMethod", QStyle::SP_FileDialogInfoView);
    icon("ViewRefreshMethod", QStyle::SP_BrowserReload);
    icon("ViewExpressBuilder", QStyle::SP_FileDialogDetailedView);
    icon("ViewPriorLevelMethod", QStyle::SP_FileDialogToParent);
    icon("ViewPriorMethod", QStyle::SP_ArrowBack);
    icon("ViewNextMethod", QStyle::SP_ArrowForward);
    icon("HelpShowHelp", QStyle::SP_DialogHelpButton);
    icon("EditCopyMethod", QStyle::SP_FileLinkIcon);
    icon("FileExit", QStyle::SP_DialogCloseButton);
    // Without an icon text of its own, an action derives it from its text, less the accelerator
    // mark and the dots, which reads better in a tooltip. This needs the group to be filled
    // already.
    for (QAction* action : Actions()) {
        if (action->toolTip() == action->text())
            action->setToolTip(action->iconText());
    }

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    // With MenuButtonPopup a click on the button still runs the action, and only the arrow opens
    // the menu. An action that has no button on ToolBar2 is passed over. The menus stay empty
    // until BindHistoryMenus connects a tree.
    const auto dropDown = [this](const char* name, QMenu* menu) {
        if (auto* button = qobject_cast<QToolButton*>(ToolBar2->widgetForAction(Action(QString::fromLatin1(name))))) {
            button->setMenu(menu);
            button->setPopupMode(QToolButton::MenuButtonPopup);
        }
    };
    dropDown("ViewPriorMethod", PopupMenu1);
    dropDown("ViewNextMethod", PopupMenu2);
    if (QWidget* help = ToolBar1->widgetForAction(Action(QStringLiteral("HelpShowHelp"))))
        help->setObjectName(QStringLiteral("ToolButton1"));

    EditPopupMenu = new QMenu(this);
    EditPopupMenu->setObjectName(QStringLiteral("EditPopupMenu"));
    // Takes names separated by single spaces, with "-" for a separator. The menu gets the same
    // action objects as the main menu, so their enabled state needs no separate upkeep.
    const auto add = [this](QMenu* menu, const char* names) {
        for (const QString& name : QString::fromLatin1(names).split(QLatin1Char(' '))) {
            if (name == QLatin1String("-"))
                menu->addSeparator();
            else
                menu->addAction(Action(name));
        }
    };
    add(EditPopupMenu, "EditCutMethod EditCopyMethod EditCopyAllMethod EditPasteMethod EditDeleteMethod "
                       "EditSelectAllMethod - ToolFindMethod ToolReplaceMethod ToolFindNextMethod "
                       "ToolFilterMethod ToolOrderMethod -");
    QMenu* records = EditPopupMenu->addMenu(QStringLiteral("记录"));
    add(records, "EditEditRec EditPostDataSet EditCancelDataSet EditInsertRec EditDeleteRec "
                 "EditDeleteAllRec - EditApplyUpdates EditCancelUpdates");

    StatusPanel0 = new QLabel(StatusBar1);
    StatusPanel0->setObjectName(QStringLiteral("StatusPanel0"));
    StatusPanel0->setMinimumWidth(100);
    StatusBar1->addWidget(StatusPanel0, 1);
    // The bar sits in a panel of fixed width, so hiding it does not shift the rest of the status
    // bar. The width is the bar plus its margins: 2 + 100 + 2 = 104 here, and 3 + 32 + 3 = 38 for
    // the second panel.
    auto* panel1 = new QWidget(StatusBar1);
    panel1->setFixedWidth(104);
    ProgressBar = new QProgressBar(panel1);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setGeometry(2, 3, 100, 16);
    ProgressBar->setTextVisible(false);
    ProgressBar->hide();
    StatusBar1->addPermanentWidget(panel1);
    auto* panel2 = new QWidget(StatusBar1);
    panel2->setFixedWidth(38);
    AnimateBar = new QProgressBar(panel2);
    AnimateBar->setObjectName(QStringLiteral("AnimateBar"));
    AnimateBar->setGeometry(3, 3, 32, 16);
    AnimateBar->setTextVisible(false);
    // A range of 0 to 0 would turn the bar into Qt's moving busy indicator; 0 to 1 keeps it still.
    AnimateBar->setRange(0, 1);
    AnimateBar->hide();
    StatusBar1->addPermanentWidget(panel2);

    // Only created and connected here: the interval comes from the settings in InitMainForm, and
    // the start waits until the tasks are loaded.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    connect(Timer1, &QTimer::timeout, this, &TFmMain::Timer1Timer);

    // The signal also comes with null when no window is active any more. The method is looked up
    // by name first, so a widget in the MDI area that does not publish FormActivate is simply
    // passed over.
    connect(FMdiArea, &QMdiArea::subWindowActivated, this, Guarded([](QMdiSubWindow* sub) {
        if (sub && sub->widget() && sub->widget()->metaObject()->indexOfMethod("FormActivate()") >= 0)
            QMetaObject::invokeMethod(sub->widget(), "FormActivate");
    }));
    connect(WindowMenu, &QMenu::aboutToShow, this, Guarded([this] { BuildWindowMenu(WindowMenu); }));
    // Covers the menus below the menu bar. The pop-up menus made above are children of the window
    // instead, so their actions rely on the focus and idle updates.
    for (QMenu* menu : menuBar()->findChildren<QMenu*>())
        connect(menu, &QMenu::aboutToShow, this, &TFmMain::UpdateActions);
    connect(qApp, &QApplication::focusChanged, this, &TFmMain::UpdateActions);
    FIdleTimer = new QTimer(this);
    FIdleTimer->setInterval(250);
    // Four passes a second keep the states current when neither focus nor menu changes. During a
    // task the pass is skipped, so the windows' queries do not run in the middle of the work.
    connect(FIdleTimer, &QTimer::timeout, this, [this] {
        if (TaskLevel <= 0)
            UpdateActions();
    });
    FIdleTimer->start();
}

// The search stops at direct children, so an object of the same name deeper in the window is not
// picked up. An unknown name gives null.
QAction* TFmMain::Action(const QString& name) const
{
    return findChild<QAction*>(name, Qt::FindDirectChildrenOnly);
}

QList<QAction*> TFmMain::Actions() const
{
    return ActionList1->actions();
}

// Classes are registered outside the try block and before the settings are read, so commands can
// be routed even if the rest of start-up fails. Such a failure is shown and goes no further: this
// runs inside the constructor, and an exception leaving it would mean no main window at all.
void TFmMain::FormCreate()
{
    RegisterFormClasses();
    try {
        InitMainForm();
    } catch (...) {
        ShowException(std::current_exception());
    }
}

void TFmMain::RegisterFormClasses()
{
    // Windows of subsystems not part of this build are registered all the same, so
    // their commands stay routed by name and say plainly that they are missing.
    const auto pending = [](const char* className, const char* what) {
        // A class that a subsystem has already registered is kept; the placeholder only fills a
        // gap. Real classes must therefore be registered before the main window is made.
        if (!IsFormClassRegistered(QString::fromLatin1(className))) {
            const QString caption = QString::fromUtf8(what);
            RegisterFormClass(QString::fromLatin1(className), [caption]() -> QWidget* { RaiseNotAvailable(caption); });
        }
    };
    pending("TFmDBExplore", "数据库浏览");
    pending("TFmChartDesigner", "图表设计");
    pending("TFmMapMng", "映射编辑器");
    pending("TFmOrganEditor", "资源管理器");
    pending("TFmSystemMng", "系统表管理");
    RegisterFormClass(QStringLiteral("TFmSplash"), []() -> QWidget* { return new TFmSplash(); });
}

void TFmMain::InitMainForm()
{
    StatusEnabled = true;
    CodeListScratch.clear();
    TempFiles.clear();
    ScheduledTasks.clear();
    ListCache = TListCache();

    // Asked before the option set is opened on the same path, so the answer describes the file as
    // the program found it.
    const bool firstStart = !QFile::exists(ConfigFileName());
    OptionSet = new TOptionSet(ConfigFileName());
    // A read-only program folder was replaced by the per-user one: said in a box on
    // the first start there, on the status bar after.
    if (const QString notice = ProgramFolderNotice(); !notice.isEmpty()) {
        SetStatusText(notice, false);
        // The box waits for the event loop, since the window is still under construction here.
        if (firstStart)
            QTimer::singleShot(0, this, [notice] { ShowMsgBox(notice, mbInformation); });
    }
    // The sample database: added once, on the first start that finds no such alias.
    // Settings files that cannot be written (said when they were read) leave it to
    // a later start.
    if (ReadOptionInteger(QStringLiteral("Gen"), QStringLiteral("SampleCreated"), 0) == 0) {
        TAliasRegistry engine;
        try {
            if (!engine.Exists(QStringLiteral("DIRuride"))) {
                TConnectionParams sample;
                sample.Driver = QStringLiteral("PARADOX");
                sample.Set(QStringLiteral("Path"), ProgramFile(QStringLiteral("Sample")));
                engine.Add(QStringLiteral("DIRuride"), sample);
                // Written only after the alias was added: if Add throws, the flag stays 0 and the
                // next start tries again. An alias that already exists leaves the flag alone too.
                OptionSet->WriteInteger(QStringLiteral("Gen"), QStringLiteral("SampleCreated"), 1);
            }
        } catch (const Exception& e) {
            SetStatusText(e.Message(), false);
        }
    }

    const QString tsk = QStringLiteral("TSK");
    // A hand-edited period the timer cannot keep falls back to the default.
    int scanInterval = ReadOptionInteger(tsk, QStringLiteral("ScanInterval"), Settings::DefaultScanInterval);
    if (!Settings::IsValidScanInterval(scanInterval))
        scanInterval = Settings::DefaultScanInterval;
    // The setting is in seconds and the timer takes milliseconds: 30 becomes 30000. The check
    // above has to come before this multiplication.
    Timer1->setInterval(scanInterval * 1000);
    Timer1->stop();
    // Both switches count as on when absent, so a new settings file lets the tasks load. The key
    // names must stay exactly as spelt, or stored values would no longer be found.
    if (ReadOptionInteger(tsk, QStringLiteral("Allow"), 1) != 0
        && ReadOptionInteger(tsk, QStringLiteral("AutoStarup"), 1) != 0) {
        // The task database may need a login or a server that does not answer: the
        // main window comes up first, and the tasks load once the event loop runs.
        const QString db = ReadOptionString(tsk, QStringLiteral("StartDBName"), QString());
        // Tied to this window, so the call is dropped if the window is destroyed first. The timer
        // starts only after a successful load.
        QTimer::singleShot(0, this, Guarded([this, db] {
            if (LoadScheduledTasks(db))
                Timer1->start();
        }));
    }
}

bool TFmMain::LoadScheduledTasks(const QString& databaseName)
{
    if (databaseName.isEmpty() || !ScheduledTaskLoader)
        return false;
    // Loaded into a local list first: a loader that fails halfway leaves the previous tasks
    // untouched.
    QStringList tasks;
    if (!ScheduledTaskLoader(databaseName, tasks))
        return false;
    ScheduledTasks = tasks;
    return true;
}

void TFmMain::Timer1Timer()
{
    // The scheduled tasks run from their own subsystem; a running task holds them off.
    if (TaskLevel > 0)
        return;
}

void TFmMain::FormDestroy()
{
    Timer1->stop();
    ListCache = TListCache();
    delete OptionSet;
    OptionSet = nullptr;
    CodeListScratch.clear();
    // Every path in TempFiles is deleted from disk, so only files the program may throw away
    // belong in the list. A file that cannot be removed is passed over.
    for (const QString& file : std::as_const(TempFiles))
        QFile::remove(file);
    TempFiles.clear();
    ScheduledTasks.clear();
}

// MDI windows are children of their frames and thus not top-level; callers that want them too must
// add them. Hidden windows are included.
QList<QWidget*> TFmMain::OtherForms() const
{
    QList<QWidget*> forms;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w != this && w->inherits("TFmBaseForm"))
            forms.append(w);
    }
    return forms;
}

void TFmMain::closeEvent(QCloseEvent* event)
{
    // Ask every MDI window first; one refusal keeps everything open.
    for (QMdiSubWindow* sub : FMdiArea->subWindowList()) {
        QWidget* w = sub->widget();
        auto* form = qobject_cast<TFmBaseForm*>(w);
        // MayClose only asks. If the third window refuses, the first two are still open, because
        // nothing has been closed yet.
        if (form && !form->MayClose()) {
            event->ignore();
            return;
        }
    }
    event->accept();
}

bool TFmMain::event(QEvent* event)
{
    // Handled here and not passed on: QMainWindow would show the tip as a temporary status bar
    // message, which hides StatusPanel0 for as long as it lasts.
    if (event->type() == QEvent::StatusTip) {
        ApplicationEvents1Hint(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

void TFmMain::ApplicationEvents1Hint(const QString& hint)
{
    // A hint may hold a short and a long text split by a bar: "Open|Opens a file" gives "Opens a
    // file". Without a bar the whole hint is shown, and an empty hint clears the text.
    const int bar = hint.indexOf(QLatin1Char('|'));
    SetStatusText(bar < 0 ? hint : hint.mid(bar + 1), false);
}
