/*
 * Checks how the main window starts, builds its actions and menus, and passes commands on to the
 * windows inside it. Constructing a TFmMain on a program folder counts as a program start, so the
 * settings tests destroy it, change the files and construct another. The routing tests open small
 * windows defined here, move the keyboard focus, refresh the actions and read counters in the
 * window and its frame to see which got the command. Dialogs are answered from a script queued
 * beforehand. The last test follows documents from a registered opener to the size remembered for
 * their window.
 */
#include "support/ShellTestMain.h"
#include "desktop/shell/CommandTable.h"
#include "desktop/shell/Frame.h"
#include "desktop/shell/MDIChild.h"
#include "desktop/shell/Main.h"
#include "desktop/shell/DocumentWindow.h"
#include "desktop/shell/dialogset/DocumentOpeners.h"
#include "core/common/settings/SettingsKeyTable.h"
#include <QScopeGuard>
#include "core/common/settings/OptionSet.h"
#include "platform/data/AliasRegistry.h"
#include "platform/base/IniFile.h"
#include "desktop/common/ui/IniWarningBox.h"
#include "support/ScriptedAnswers.h"
#include "support/TestProgramFolder.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

// A frame that publishes its own copy command while it holds the focus.
class TCopyFrame : public TFrame {
    Q_OBJECT
public:
    explicit TCopyFrame(QWidget* parent) : TFrame(parent), Button(new QPushButton(QStringLiteral("frame"), this)) {}
    QPushButton* Button;
    int Copies = 0;
    // Read by the enabled query below at a refresh, so a test can switch the frame's copy off
    // while the window's stays on.
    bool CopyEnabled = true;
};

// Constructing this object is what publishes the commands; nothing refers to it by name. An entry
// holds the command name, what it runs and whether it is enabled. The name is that of the action
// without its category: EditCopyMethod in category Edit becomes CopyMethod.
const TCommandsOf<TCopyFrame> CopyFrameCommands{
    {"CopyMethod", [](TCopyFrame& f) { ++f.Copies; }, [](TCopyFrame& f) { return f.CopyEnabled; }},
};

// An MDI window publishing copy, a checked command and a command of its own class.
class TFmXMLDesigner : public TFmMDIChild {
    Q_OBJECT
public:
    // Button in Frame and Other beside it are the two places a test can put the focus: one inside
    // the frame, one in the window alone.
    TFmXMLDesigner() : Frame(new TCopyFrame(this)), Other(new QPushButton(QStringLiteral("other"), this))
    {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(Frame);
        layout->addWidget(Other);
        RunCreateHandler();
    }
    TCopyFrame* Frame;
    QPushButton* Other;
    int Copies = 0;
    bool WrapChecked = false;
};

// CopyMethod is published here as well as by the frame, which makes the two compete for it. The
// fourth part of an entry is the checked query; the word wrap command runs nothing, because the
// tests look only at its enabled and checked states.
const TCommandsOf<TFmXMLDesigner> XMLDesignerCommands{
    {"CopyMethod", [](TFmXMLDesigner& w) { ++w.Copies; }, [](TFmXMLDesigner&) { return true; }},
    {"CustomRichEditWordWrap", [](TFmXMLDesigner&) {}, [](TFmXMLDesigner&) { return true; },
     [](TFmXMLDesigner& w) { return w.WrapChecked; }},
};

// Publishes no commands of its own. Its class name matters: without the leading TFm it equals the
// action category DBExplore, and that match decides which commands fill the context menu and
// toolbar, as the class above does for XMLDesigner.
class TFmDBExplore : public TFmMDIChild {
    Q_OBJECT
public:
    TFmDBExplore() { RunCreateHandler(); }
};

// A window that edits a repository document.
class TFmNoteWindow : public TFmMDIChild, public TDocumentWindow {
    Q_OBJECT
public:
    TFmNoteWindow() { RunCreateHandler(); }
    // Filled in by the opener after construction. An open request finds a document that is already
    // open through EditedDocumentPath, so the path has to be set before the next request arrives.
    QString Path;
    QString EditedDocumentPath() const override { return Path; }
};

// Runs each test against its own program folder and main window. Main is a pointer so that a test
// can end one start and make the next on the same folder. Folder is declared first and therefore
// outlives Main, whose settings files are in it.
class TstMainWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void actionsHaveTheirNamesCategoriesShortcutsAndMenuPlaces_data();
    void actionsHaveTheirNamesCategoriesShortcutsAndMenuPlaces();
    void sharedComponentsExistByName();
    void firstStartAddsSampleAliasOnce();
    void existingSampleAliasIsLeftAlone();
    void damagedSettingsFilesKeepTheirBytes_data();
    void damagedSettingsFilesKeepTheirBytes();
    void scheduledTaskTimerFollowsSettings_data();
    void scheduledTaskTimerFollowsSettings();
    void shortcutReachesFocusedFrameElseWindow();
    void enabledAndCheckedFollowPublishedQueries();
    void frameWithTagOneIsNoTarget();
    void routedCommandsAreDisabledWhenMainWindowIsActive();
    void switchingWindowClassesRebuildsContextCommands();
    void windowMenuListsOpenWindowsOnce();
    void windowOfMissingSubsystemSaysSo();
    void aboutBoxIsShownModallyAndFreed();
    void documentOpensInOneWindowInFrontAtItsKindsSize();

private:
    void ActivateMain();
    QMdiSubWindow* Open(QWidget* form);
    std::unique_ptr<TTestProgramFolder> Folder;
    std::unique_ptr<TFmMain> Main;
};

void TstMainWindow::init()
{
    // The folder must exist before the main window, which reads its settings from there and writes
    // some back during a first start.
    Folder = std::make_unique<TTestProgramFolder>();
    QVERIFY(Folder->IsValid());
    Main = std::make_unique<TFmMain>();
}

void TstMainWindow::cleanup()
{
    Main.reset();
    Folder.reset();
}

// Needed by tests that move the focus or send keys, since Qt gives the focus to a widget only
// while its window is active. A failed check here ends the helper, not the calling test.
void TstMainWindow::ActivateMain()
{
    QVERIFY(ActivateMainWindow(*Main));
}

QMdiSubWindow* TstMainWindow::Open(QWidget* form)
{
    // Showing the form puts it into a sub window of the MDI area, so its parent can be cast only
    // afterwards; before that the cast would give null.
    form->show();
    auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget());
    Main->MDIClient()->setActiveSubWindow(sub);
    // Lets the pending activation and focus events arrive, so that callers see the form as the
    // active window.
    QCoreApplication::processEvents();
    return sub;
}

// One row for each of the 110 actions. An empty shortcut means none, tag 1 marks a checkable
// action, and menus names the menus of the menu bar that hold the action, separated by commas.
// Context commands have an empty list, because no child window is open when a row runs and so they
// stand in no menu yet.
void TstMainWindow::actionsHaveTheirNamesCategoriesShortcutsAndMenuPlaces_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shortcut");
    QTest::addColumn<int>("tag");
    QTest::addColumn<QString>("menus");
    QTest::newRow("DBExploreRunSQL") << "DBExploreRunSQL" << "DBExplore" << QStringLiteral("执行SQL语句(&A)") << "Ctrl+E" << 0 << "";
    QTest::newRow("DBExploreSQLPageUp") << "DBExploreSQLPageUp" << "DBExplore" << QStringLiteral("上页SQL(&B)") << "" << 0 << "";
    QTest::newRow("DBExploreSQLPageDown") << "DBExploreSQLPageDown" << "DBExplore" << QStringLiteral("下页SQL(&C)") << "" << 0 << "";
    QTest::newRow("ViewPriorLevelMethod") << "ViewPriorLevelMethod" << "View" << QStringLiteral("上一级(&U)") << "F9" << 0 << "ViewMenu";
    QTest::newRow("ViewPriorMethod") << "ViewPriorMethod" << "View" << QStringLiteral("向前(&F)") << "F6" << 0 << "ViewMenu";
    QTest::newRow("ViewNextMethod") << "ViewNextMethod" << "View" << QStringLiteral("向后(&K)") << "F7" << 0 << "ViewMenu";
    QTest::newRow("ViewListViewIcon") << "ViewListViewIcon" << "View" << QStringLiteral("大图标(&I)") << "" << 0 << "ViewMenu";
    QTest::newRow("ViewListViewSmallIcon") << "ViewListViewSmallIcon" << "View" << QStringLiteral("小图标(&M)") << "" << 0 << "ViewMenu";
    QTest::newRow("ViewListViewList") << "ViewListViewList" << "View" << QStringLiteral("列表(&L)") << "" << 0 << "ViewMenu";
    QTest::newRow("ViewListViewReport") << "ViewListViewReport" << "View" << QStringLiteral("详细资料(&D)") << "Ctrl+D" << 0 << "ViewMenu";
    QTest::newRow("ViewCustomRichEditWordWrap") << "ViewCustomRichEditWordWrap" << "View" << QStringLiteral("文本自动换行(&A)") << "" << 1 << "ViewMenu";
    QTest::newRow("ViewDBImageStretch") << "ViewDBImageStretch" << "View" << QStringLiteral("图形自动伸缩(&S)") << "" << 1 << "ViewMenu";
    QTest::newRow("ViewPropertyMethod") << "ViewPropertyMethod" << "View" << QStringLiteral("属性(&W)...") << "F4" << 0 << "ViewMenu";
    QTest::newRow("ViewExpressBuilder") << "ViewExpressBuilder" << "View" << QStringLiteral("生成器(&B)...") << "Ctrl+B" << 0 << "ViewMenu";
    QTest::newRow("ViewBlobField") << "ViewBlobField" << "View" << QStringLiteral("查看大对象字段(&O)") << "Ctrl+U" << 2 << "ViewMenu";
    QTest::newRow("ViewSplitGrid") << "ViewSplitGrid" << "View" << QStringLiteral("拆分表格(&J)") << "Ctrl+J" << 1 << "ViewMenu";
    QTest::newRow("ViewRefreshMethod") << "ViewRefreshMethod" << "View" << QStringLiteral("刷新(&R)") << "F5" << 0 << "ViewMenu";
    QTest::newRow("DataOrganEditor") << "DataOrganEditor" << "Data" << QStringLiteral("资源管理器(&X)") << "Ctrl+K" << 0 << "DataMenu";
    QTest::newRow("DataDBExplore") << "DataDBExplore" << "Data" << QStringLiteral("浏览(&E)") << "Ctrl+W" << 0 << "DataMenu";
    QTest::newRow("DataMapMng") << "DataMapMng" << "Data" << QStringLiteral("映射编辑器(&P)") << "" << 0 << "DataMenu";
    QTest::newRow("DataScriptEditor") << "DataScriptEditor" << "Data" << QStringLiteral("脚本编辑器(&S)") << "" << 0 << "DataMenu";
    QTest::newRow("DataFRMDesigner") << "DataFRMDesigner" << "Data" << QStringLiteral("窗体(&F)") << "" << 0 << "DataMenu";
    QTest::newRow("DataQRYDesigner") << "DataQRYDesigner" << "Data" << QStringLiteral("查询(&R)") << "" << 0 << "DataMenu";
    QTest::newRow("DataChartDesigner") << "DataChartDesigner" << "Data" << QStringLiteral("图表(&G)") << "" << 0 << "DataMenu";
    QTest::newRow("DataANADesigner") << "DataANADesigner" << "Data" << QStringLiteral("分析(&W)") << "" << 0 << "DataMenu";
    QTest::newRow("DataSVRDesigner") << "DataSVRDesigner" << "Data" << QStringLiteral("Web服务(&V)...") << "" << 0 << "DataMenu";
    // The actions for ALM, MON, CLC and NET are invisible, yet still members of DataMenu:
    // QWidget::actions lists hidden ones too.
    QTest::newRow("DataALMDesigner") << "DataALMDesigner" << "Data" << QStringLiteral("告警(&A)") << "" << 0 << "DataMenu";
    QTest::newRow("DataRefreshTSKList") << "DataRefreshTSKList" << "Data" << QStringLiteral("刷新计划任务(&F)...") << "" << 0 << "DataMenu";
    QTest::newRow("DataMONDesigner") << "DataMONDesigner" << "Data" << QStringLiteral("监视(&M)") << "" << 0 << "DataMenu";
    QTest::newRow("DataCLCDesigner") << "DataCLCDesigner" << "Data" << QStringLiteral("采集(&C)") << "" << 0 << "DataMenu";
    QTest::newRow("DataNETDesigner") << "DataNETDesigner" << "Data" << QStringLiteral("网络(&N)") << "" << 0 << "DataMenu";
    QTest::newRow("DataDBTDesigner") << "DataDBTDesigner" << "Data" << QStringLiteral("批处理(&B)") << "" << 0 << "DataMenu";
    QTest::newRow("DataTSKDesigner") << "DataTSKDesigner" << "Data" << QStringLiteral("计划任务(&T)") << "" << 0 << "DataMenu";
    QTest::newRow("DataSystemMng") << "DataSystemMng" << "Data" << QStringLiteral("系统(&Y)") << "" << 0 << "DataMenu";
    QTest::newRow("FileNewMethod") << "FileNewMethod" << "File" << QStringLiteral("新建(&N)...") << "Ctrl+N" << 0 << "FileMenu";
    QTest::newRow("FileOpenMethod") << "FileOpenMethod" << "File" << QStringLiteral("打开(&O)...") << "Ctrl+O" << 0 << "FileMenu";
    QTest::newRow("FileSaveMethod") << "FileSaveMethod" << "File" << QStringLiteral("保存(&S)") << "Ctrl+S" << 0 << "FileMenu";
    QTest::newRow("FileSaveAsMethod") << "FileSaveAsMethod" << "File" << QStringLiteral("另存为(&A)...") << "" << 0 << "FileMenu";
    QTest::newRow("FileSaveAsTable") << "FileSaveAsTable" << "File" << QStringLiteral("另存为表(&J)...") << "" << 0 << "FileMenu";
    QTest::newRow("FileSaveAsDBDFile") << "FileSaveAsDBDFile" << "File" << QStringLiteral("另存为数据文件(&D)...") << "" << 0 << "FileMenu";
    QTest::newRow("FileSaveAll") << "FileSaveAll" << "File" << QStringLiteral("保存全部(&V)") << "" << 0 << "FileMenu";
    QTest::newRow("FileToExcel") << "FileToExcel" << "File" << QStringLiteral("复制到Excel(&E)") << "Ctrl+M" << 0 << "FileMenu";
    QTest::newRow("FileExit") << "FileExit" << "File" << QStringLiteral("退出(&X)") << "" << 0 << "FileMenu";
    QTest::newRow("EditUndoMethod") << "EditUndoMethod" << "Edit" << QStringLiteral("撤消(&U)") << "Ctrl+Z" << 0 << "EditMenu";
    QTest::newRow("EditRedoMethod") << "EditRedoMethod" << "Edit" << QStringLiteral("重做(&R)") << "Ctrl+Y" << 0 << "EditMenu";
    QTest::newRow("EditCutMethod") << "EditCutMethod" << "Edit" << QStringLiteral("剪切(&T)") << "Ctrl+X" << 0 << "EditMenu";
    QTest::newRow("EditCopyMethod") << "EditCopyMethod" << "Edit" << QStringLiteral("复制(&C)") << "Ctrl+C" << 0 << "EditMenu";
    QTest::newRow("EditCopyAllMethod") << "EditCopyAllMethod" << "Edit" << QStringLiteral("复制全部(&L)") << "Ctrl+T" << 0 << "EditMenu";
    QTest::newRow("EditCopyRowData") << "EditCopyRowData" << "Edit" << QStringLiteral("复制当前行和列名(&K)") << "" << 0 << "EditMenu";
    QTest::newRow("EditPasteMethod") << "EditPasteMethod" << "Edit" << QStringLiteral("粘贴(&P)") << "Ctrl+V" << 0 << "EditMenu";
    QTest::newRow("EditDeleteMethod") << "EditDeleteMethod" << "Edit" << QStringLiteral("删除(&D)") << "Ctrl+Del" << 0 << "EditMenu";
    QTest::newRow("EditSelectAllMethod") << "EditSelectAllMethod" << "Edit" << QStringLiteral("全选(&A)") << "Ctrl+A" << 0 << "EditMenu";
    QTest::newRow("EditEditRec") << "EditEditRec" << "Edit" << QStringLiteral("编辑记录(&I)") << "Ctrl+Alt+I" << 0 << "EditMenu";
    QTest::newRow("EditPostDataSet") << "EditPostDataSet" << "Edit" << QStringLiteral("确认(&B)") << "Ctrl+G" << 0 << "EditMenu";
    QTest::newRow("EditCancelDataSet") << "EditCancelDataSet" << "Edit" << QStringLiteral("取消(&N)") << "Ctrl+F1" << 0 << "EditMenu";
    QTest::newRow("EditInsertRec") << "EditInsertRec" << "Edit" << QStringLiteral("插入记录(&Z)") << "" << 0 << "EditMenu";
    QTest::newRow("EditDeleteRec") << "EditDeleteRec" << "Edit" << QStringLiteral("删除记录(&W)") << "Shift+Del" << 0 << "EditMenu";
    QTest::newRow("EditDeleteAllRec") << "EditDeleteAllRec" << "Edit" << QStringLiteral("删除所有记录(&F)") << "" << 0 << "EditMenu";
    // The four record moves have the category Edit but sit in RecordMenu, so category and menu are
    // separate facts about an action.
    QTest::newRow("EditRecFirst") << "EditRecFirst" << "Edit" << QStringLiteral("最前(&F)") << "Ctrl+F7" << 0 << "RecordMenu";
    QTest::newRow("EditRecPrior") << "EditRecPrior" << "Edit" << QStringLiteral("向前(&P)") << "Ctrl+F8" << 0 << "RecordMenu";
    QTest::newRow("EditRecNext") << "EditRecNext" << "Edit" << QStringLiteral("向后(&N)") << "Ctrl+F9" << 0 << "RecordMenu";
    QTest::newRow("EditRecLast") << "EditRecLast" << "Edit" << QStringLiteral("最后(&L)") << "Ctrl+F10" << 0 << "RecordMenu";
    QTest::newRow("EditApplyUpdates") << "EditApplyUpdates" << "Edit" << QStringLiteral("应用更新(&H)") << "Ctrl+Alt+S" << 0 << "EditMenu";
    QTest::newRow("EditCancelUpdates") << "EditCancelUpdates" << "Edit" << QStringLiteral("取消更新(&M)") << "Ctrl+F2" << 0 << "EditMenu";
    QTest::newRow("WindowTileHorizontal") << "WindowTileHorizontal" << "Window" << QStringLiteral("水平(&H)") << "Ctrl+H" << 0 << "WindowMenu";
    QTest::newRow("WindowTileVertical") << "WindowTileVertical" << "Window" << QStringLiteral("垂直(&T)") << "" << 0 << "WindowMenu";
    QTest::newRow("WindowCascade") << "WindowCascade" << "Window" << QStringLiteral("层叠(&C)") << "" << 0 << "WindowMenu";
    QTest::newRow("WindowArrange") << "WindowArrange" << "Window" << QStringLiteral("排列图标(&A)") << "" << 0 << "WindowMenu";
    QTest::newRow("WindowMinimizeAll") << "WindowMinimizeAll" << "Window" << QStringLiteral("最小化所有窗口(&M)") << "" << 0 << "WindowMenu";
    QTest::newRow("WindowClose") << "WindowClose" << "Window" << QStringLiteral("关闭当前子窗口(&L)") << "" << 0 << "WindowMenu";
    QTest::newRow("WindowCloseAll") << "WindowCloseAll" << "Window" << QStringLiteral("关闭所有子窗口(&S)") << "" << 0 << "WindowMenu";
    QTest::newRow("WindowCloseAllBuffer") << "WindowCloseAllBuffer" << "Window" << QStringLiteral("关闭所有子窗口和数据库连接(&D)") << "" << 0 << "WindowMenu";
    // The one action in two menus: RelativeMenu, the home of the context commands, holds just this
    // item while no child window is open.
    QTest::newRow("HelpShowHelp") << "HelpShowHelp" << "Help" << QStringLiteral("帮助说明(&Z)") << "F1" << 0 << "RelativeMenu,HelpMenu";
    QTest::newRow("HelpSplash") << "HelpSplash" << "Help" << QStringLiteral("关于(&A)...") << "" << 0 << "HelpMenu";
    QTest::newRow("ToolFindMethod") << "ToolFindMethod" << "Tool" << QStringLiteral("查找(&F)...") << "Ctrl+F" << 0 << "ToolMenu";
    QTest::newRow("ToolReplaceMethod") << "ToolReplaceMethod" << "Tool" << QStringLiteral("替换(&R)...") << "Ctrl+R" << 0 << "ToolMenu";
    QTest::newRow("ToolFindNextMethod") << "ToolFindNextMethod" << "Tool" << QStringLiteral("查找下一个(&N)") << "F3" << 0 << "ToolMenu";
    QTest::newRow("ToolSQLMonitor") << "ToolSQLMonitor" << "Tool" << QStringLiteral("SQL监视器(&Q)") << "" << 0 << "ToolMenu";
    QTest::newRow("ToolFilterMethod") << "ToolFilterMethod" << "Tool" << QStringLiteral("筛选(&I)...") << "Ctrl+I" << 0 << "ToolMenu";
    QTest::newRow("ToolOrderMethod") << "ToolOrderMethod" << "Tool" << QStringLiteral("排序(&S)...") << "Ctrl+L" << 0 << "ToolMenu";
    QTest::newRow("ToolBDE") << "ToolBDE" << "Tool" << QStringLiteral("BDE管理器(&B)") << "" << 0 << "ToolMenu";
    QTest::newRow("ToolODBC") << "ToolODBC" << "Tool" << QStringLiteral("ODBC管理器(&E)") << "" << 0 << "ToolMenu";
    QTest::newRow("ToolOptionSet") << "ToolOptionSet" << "Tool" << QStringLiteral("选项(&O)...") << "" << 0 << "ToolMenu";
    QTest::newRow("ChartDesignerAddSeries") << "ChartDesignerAddSeries" << "ChartDesigner" << QStringLiteral("增加图层(&A)...") << "" << 0 << "";
    QTest::newRow("ChartDesignerSeriesUp") << "ChartDesignerSeriesUp" << "ChartDesigner" << QStringLiteral("置上(&B)") << "" << 0 << "";
    QTest::newRow("ChartDesignerSeriesDown") << "ChartDesignerSeriesDown" << "ChartDesigner" << QStringLiteral("置下(&C)") << "" << 0 << "";
    QTest::newRow("Action1") << "Action1" << "ChartDesigner" << QStringLiteral("-") << "" << 0 << "";
    QTest::newRow("ChartDesignerZoomIn") << "ChartDesignerZoomIn" << "ChartDesigner" << QStringLiteral("放大(&D)") << "" << 0 << "";
    QTest::newRow("ChartDesignerZoomOut") << "ChartDesignerZoomOut" << "ChartDesigner" << QStringLiteral("缩小(&E)") << "" << 0 << "";
    QTest::newRow("ChartDesignerUndoZoom") << "ChartDesignerUndoZoom" << "ChartDesigner" << QStringLiteral("还原(&F)") << "" << 0 << "";
    QTest::newRow("ChartDesignerSaveToFile") << "ChartDesignerSaveToFile" << "ChartDesigner" << QStringLiteral("另存为图(&G)...") << "" << 0 << "";
    QTest::newRow("ChartDesignerThreeDimension") << "ChartDesignerThreeDimension" << "ChartDesigner" << QStringLiteral("三维(&H)") << "" << 1 << "";
    QTest::newRow("ChartDesignerViewFlag") << "ChartDesignerViewFlag" << "ChartDesigner" << QStringLiteral("标记(&I)") << "" << 1 << "";
    QTest::newRow("DBTreePasteTableStructure") << "DBTreePasteTableStructure" << "DBTree" << QStringLiteral("粘贴表结构(&G)") << "Ctrl+Alt+V" << 0 << "";
    QTest::newRow("DBTreeReConnect") << "DBTreeReConnect" << "DBTree" << QStringLiteral("重新连接并刷新(&Z)") << "" << 0 << "";
    QTest::newRow("OrganEditorNewFolder") << "OrganEditorNewFolder" << "OrganEditor" << QStringLiteral("新建文件夹(&A)") << "F8" << 0 << "";
    QTest::newRow("OrganEditorRename") << "OrganEditorRename" << "OrganEditor" << QStringLiteral("改名(&B)") << "F2" << 0 << "";
    QTest::newRow("Action6") << "Action6" << "OrganEditor" << QStringLiteral("-") << "" << 0 << "";
    QTest::newRow("OrganEditorShellOpen") << "OrganEditorShellOpen" << "OrganEditor" << QStringLiteral("系统打开(&C)") << "Ctrl+Alt+R" << 0 << "";
    QTest::newRow("OrganEditorEditOrder") << "OrganEditorEditOrder" << "OrganEditor" << QStringLiteral("编辑(&D)") << "Ctrl+Alt+E" << 2 << "";
    QTest::newRow("OrganEditorEditText") << "OrganEditorEditText" << "OrganEditor" << QStringLiteral("用文本编辑器打开(&E)") << "" << 2 << "";
    QTest::newRow("OrganEditorPumpInOrders") << "OrganEditorPumpInOrders" << "OrganEditor" << QStringLiteral("导入文件(&F)...") << "" << 0 << "";
    QTest::newRow("OrganEditorPumpInFolders") << "OrganEditorPumpInFolders" << "OrganEditor" << QStringLiteral("导入目录(&G)...") << "" << 0 << "";
    QTest::newRow("OrganEditorPumpOutOrders") << "OrganEditorPumpOutOrders" << "OrganEditor" << QStringLiteral("导出(&H)...") << "" << 0 << "";
    QTest::newRow("OrganEditorViewConsole") << "OrganEditorViewConsole" << "OrganEditor" << QStringLiteral("显示/隐藏控制台(&I)") << "" << 1 << "";
    QTest::newRow("XMLDesignerInsertItem") << "XMLDesignerInsertItem" << "XMLDesigner" << QStringLiteral("增加节点(&A)") << "Ctrl+Q" << 0 << "";
    QTest::newRow("XMLDesignerDeleteMethod") << "XMLDesignerDeleteMethod" << "XMLDesigner" << QStringLiteral("删除节点(&B)") << "" << 0 << "";
    QTest::newRow("XMLDesignerClearChildren") << "XMLDesignerClearChildren" << "XMLDesigner" << QStringLiteral("删除所有子节点(&C)") << "" << 0 << "";
    QTest::newRow("XMLDesignerCloneNode") << "XMLDesignerCloneNode" << "XMLDesigner" << QStringLiteral("重复节点(&D)") << "Ctrl+Ins" << 0 << "";
    QTest::newRow("XMLDesignerPreview") << "XMLDesignerPreview" << "XMLDesigner" << QStringLiteral("预览(&E)") << "" << 2 << "";
}

void TstMainWindow::actionsHaveTheirNamesCategoriesShortcutsAndMenuPlaces()
{
    QFETCH(QString, name);
    QFETCH(QString, category);
    QFETCH(QString, caption);
    QFETCH(QString, shortcut);
    QFETCH(int, tag);
    QFETCH(QString, menus);

    // Repeated for every row, this count fails as soon as an action is added or removed without a
    // change to the table.
    QCOMPARE(Main->Actions().size(), 110);
    QAction* action = Main->Action(name);
    QVERIFY(action);
    QCOMPARE(action->property("Category").toString(), category);
    QCOMPARE(action->text(), caption);
    QCOMPARE(action->shortcut(), QKeySequence(shortcut));
    QCOMPARE(action->property("Tag").toInt(), tag);
    QCOMPARE(action->isCheckable(), tag == 1);

    QStringList places;
    for (QMenu* menu : Main->menuBar()->findChildren<QMenu*>()) {
        if (menu->actions().contains(action))
            places.append(menu->objectName());
    }
    // Sorting makes the order of the menus irrelevant: RelativeMenu,HelpMenu from the table
    // becomes HelpMenu, RelativeMenu, like the places found.
    places.sort();
    // Splitting an empty text would give one empty name rather than none, so that case gets an
    // empty list.
    QStringList expected = menus.isEmpty() ? QStringList() : menus.split(QLatin1Char(','));
    expected.sort();
    QCOMPARE(places, expected);
    const bool hidden = QStringList{"DataALMDesigner", "DataMONDesigner", "DataCLCDesigner", "DataNETDesigner"}.contains(name);
    QCOMPARE(action->isVisible(), !hidden);
}

void TstMainWindow::sharedComponentsExistByName()
{
    for (const char* name : {"ActionList1", "ToolBar1", "ToolBar2", "StatusBar1", "ProgressBar", "AnimateBar",
                             "MainMenu", "RelativeMenu", "WindowMenu", "PopupMenu1", "PopupMenu2",
                             "EditPopupMenu", "Timer1", "MDIClient", "ToolButton1"})
        QVERIFY2(Main->findChild<QObject*>(QString::fromLatin1(name)), name);
    QCOMPARE(Main->windowTitle(), QStringLiteral("Valtorin Quillmere"));
    // FmMain is the global pointer to the main window and must be set once construction is over.
    QCOMPARE(FmMain, Main.get());
    QStringList names;
    for (QAction* a : Main->ToolBar2->actions())
        names.append(a->isSeparator() ? QStringLiteral("-") : a->objectName());
    QCOMPARE(names.join(QLatin1Char(' ')),
             QStringLiteral("FileNewMethod FileOpenMethod FileSaveMethod FileSaveAll FileToExcel - ViewPropertyMethod "
                            "ViewRefreshMethod ViewExpressBuilder - ViewPriorLevelMethod - ViewPriorMethod ViewNextMethod"));
    QCOMPARE(Main->ToolBar1->actions().last()->objectName(), QStringLiteral("HelpShowHelp"));
}

// A file that cannot be opened gives an empty array, the same as an empty file.
static QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void TstMainWindow::firstStartAddsSampleAliasOnce()
{
    // init() made the first start on the fresh program folder.
    const QString engineFile = Folder->File(QStringLiteral("Engine.ini"));
    TAliasRegistry engine(engineFile);
    const auto sample = engine.Find(QStringLiteral("DIRuride"));
    QVERIFY(sample);
    QCOMPARE(sample->Params.Driver, QStringLiteral("PARADOX"));
    // Canonical paths resolve links and relative parts, so two spellings of one folder compare
    // equal.
    QCOMPARE(QDir(sample->Params.Value(QStringLiteral("Path"))).canonicalPath(), QDir(Folder->File(QStringLiteral("Sample"))).canonicalPath());
    // It is this mark that keeps a later start from restoring an alias the user has removed.
    QCOMPARE(OptionSet->ReadInteger(QStringLiteral("Gen"), QStringLiteral("SampleCreated"), 0), 1);

    // The user removes the alias; later starts leave the engine configuration alone.
    Main.reset();
    // The main window is gone by now, so nothing but the start below could change the file after
    // this.
    engine.Delete(QStringLiteral("DIRuride"));
    const QByteArray before = ReadFile(engineFile);
    const QDateTime stamp = QFileInfo(engineFile).lastModified();
    // Puts the next start at a later time than the stamp, so that a rewrite with equal bytes would
    // still show in the modification time.
    QTest::qWait(20);
    Main = std::make_unique<TFmMain>();
    QCOMPARE(ReadFile(engineFile), before);
    QCOMPARE(QFileInfo(engineFile).lastModified(), stamp);
    QVERIFY(!TAliasRegistry(engineFile).Exists(QStringLiteral("DIRuride")));
}

void TstMainWindow::existingSampleAliasIsLeftAlone()
{
    Main.reset();
    // Deleting the settings takes away the mark that init's start left, so the next start behaves
    // as a first one.
    QFile::remove(Folder->File(QStringLiteral("Config.ini")));
    const QString engineFile = Folder->File(QStringLiteral("Engine.ini"));
    TAliasRegistry engine(engineFile);
    engine.Delete(QStringLiteral("DIRuride"));
    // Differs from the sample alias in letter case and path. Names are matched without regard to
    // case, so this one counts as present, and the bytes compared below show that its path is not
    // replaced.
    engine.AddStandardAlias(QStringLiteral("diruride"), QStringLiteral("/elsewhere"));
    const QByteArray before = ReadFile(engineFile);
    Main = std::make_unique<TFmMain>();
    QCOMPARE(ReadFile(engineFile), before);
    // The odd default tells a missing key from one that holds 0 or an empty text; no mark is
    // written when no alias was added.
    QCOMPARE(OptionSet->ReadString(QStringLiteral("Gen"), QStringLiteral("SampleCreated"), QStringLiteral("<none>")), QStringLiteral("<none>"));
}

// A start on an engine configuration or settings file that does not read
// completely writes neither (the sample alias and its mark are not saved), keeps
// the file's bytes, and says once which file and line.
void TstMainWindow::damagedSettingsFilesKeepTheirBytes_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("line");
    const QByteArray nul("[Gen]\nBackLimit=5\nSample\0Created=0\n", 34);
    QByteArray binary;
    for (int i = 0; i < 300; ++i)
        binary.append(char((i * 53 + 7) % 256));
    const QByteArray bracket("[SQL]\nDriver=SQLITE\n[DIRuride\nDriver=PARADOX\nPath=/nowhere\n");
    for (const char* file : {"Engine.ini", "Config.ini"}) {
        QTest::addRow("%s with a NUL byte", file) << QString::fromLatin1(file) << nul << 3;
        QTest::addRow("%s binary", file) << QString::fromLatin1(file) << binary << 1;
        QTest::addRow("%s with a section missing ]", file) << QString::fromLatin1(file) << bracket << 3;
    }
}

void TstMainWindow::damagedSettingsFilesKeepTheirBytes()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(int, line);
    Main.reset();
    // A first start: the sample alias is added and its mark written.
    QFile::remove(Folder->File(QStringLiteral("Config.ini")));
    // With the alias and the mark both gone, a start would normally write to both files, which is
    // what the damaged file has to prevent.
    TAliasRegistry(Folder->File(QStringLiteral("Engine.ini"))).Delete(QStringLiteral("DIRuride"));
    const QString path = Folder->File(file);
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    // Routes warnings about settings files to a message box, which the script can then catch and
    // record.
    InstallIniWarningBox();
    TScriptedAnswers answers;
    // One answer for two starts: the second start on the same damaged file has to stay silent.
    answers.Expect(QStringLiteral("MsgBox"), TModalAnswer{true});
    Main = std::make_unique<TFmMain>();
    // Gives the event loop time to show a box that is not raised during construction itself.
    QTest::qWait(50);
    Main.reset();
    Main = std::make_unique<TFmMain>();
    QTest::qWait(50);
    // The warning handler is global, so it is taken out before the checks below can end the test.
    SetIniWarning(nullptr);
    QCOMPARE(ReadFile(path), bytes);
    QCOMPARE(answers.Asked.size(), 1);
    QVERIFY2(answers.Asked[0].Text.contains(path) && answers.Asked[0].Text.contains(QStringLiteral("第 %1 行").arg(line)),
             qPrintable(answers.Asked[0].Text));
}

// loads is what the fake loader returns, interval is in milliseconds, and loadAsked says whether
// the settings allow the automatic load at all.
void TstMainWindow::scheduledTaskTimerFollowsSettings_data()
{
    QTest::addColumn<QString>("ini");
    QTest::addColumn<bool>("loads");
    QTest::addColumn<int>("interval");
    QTest::addColumn<bool>("active");
    QTest::addColumn<bool>("loadAsked");
    // With no settings the load is allowed but there is no database to load from, so the timer
    // stays off at the default of 600000 ms, ten minutes.
    QTest::newRow("defaults, no task database") << "" << true << 600000 << false << true;
    QTest::newRow("scan interval 30") << "[TSK]\nScanInterval=30\nStartDBName=DIRuride\n" << true << 30000 << true << true;
    QTest::newRow("scan interval 0") << "[TSK]\nScanInterval=0\nStartDBName=DIRuride\n" << true << 600000 << true << true;
    // 2147484 seconds are 2147484000 ms, just past the largest int, 2147483647, so the default
    // applies, as it does for 0 and negative values.
    QTest::newRow("scan interval past the timer") << "[TSK]\nScanInterval=2147484\nStartDBName=DIRuride\n" << true << 600000 << true << true;
    QTest::newRow("scan interval negative") << "[TSK]\nScanInterval=-5\nStartDBName=DIRuride\n" << true << 600000 << true << true;
    // A loader that reports failure leaves the timer stopped, even though a database is named.
    QTest::newRow("load fails") << "[TSK]\nStartDBName=DIRuride\n" << false << 600000 << false << true;
    QTest::newRow("not allowed") << "[TSK]\nAllow=0\nStartDBName=DIRuride\n" << true << 600000 << false << false;
    // AutoStarup is the spelling of the key that the program reads; written otherwise, the row
    // would test the defaults.
    QTest::newRow("no automatic start") << "[TSK]\nAutoStarup=0\nStartDBName=DIRuride\n" << true << 600000 << false << false;
}

void TstMainWindow::scheduledTaskTimerFollowsSettings()
{
    QFETCH(QString, ini);
    QFETCH(bool, loads);
    QFETCH(int, interval);
    QFETCH(bool, active);
    QFETCH(bool, loadAsked);
    Main.reset();
    QFile config(Folder->File(QStringLiteral("Config.ini")));
    QVERIFY(config.open(QIODevice::WriteOnly));
    config.write(ini.toUtf8());
    config.close();
    QStringList asked;
    // The loader is a static member and stands in for the real task database. It captures local
    // variables by reference, so it is set before the new window is made and removed again before
    // they end.
    TFmMain::ScheduledTaskLoader = [&](const QString& db, QStringList& tasks) {
        asked.append(db);
        tasks = {QStringLiteral("task")};
        return loads;
    };
    Main = std::make_unique<TFmMain>();
    // The tasks load once the event loop runs, after the window is up.
    QVERIFY(asked.isEmpty());
    QCoreApplication::processEvents();
    TFmMain::ScheduledTaskLoader = nullptr;
    // The interval is set whether or not the timer runs: a failed load still expects 600000 with
    // the timer stopped.
    QCOMPARE(Main->Timer1->interval(), interval);
    QCOMPARE(Main->Timer1->isActive(), active);
    // An empty database name fails silently without asking the loader.
    QCOMPARE(!asked.isEmpty(), loadAsked && !ini.isEmpty());
}

void TstMainWindow::shortcutReachesFocusedFrameElseWindow()
{
    ActivateMain();
    auto* window = new TFmXMLDesigner;
    Open(window);
    window->Frame->Button->setFocus();
    QCoreApplication::processEvents();
    Main->UpdateActions();
    QVERIFY(Main->Action(QStringLiteral("EditCopyMethod"))->isEnabled());
    // Ctrl+C is the shortcut of EditCopyMethod. The key goes to the focused button, Qt finds the
    // action for it, and the action runs CopyMethod of the nearest publisher, here the frame; the
    // counts show that the window did not run it too.
    QTest::keyClick(window->Frame->Button, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(window->Frame->Copies, 1);
    QCOMPARE(window->Copies, 0);

    window->Other->setFocus();
    QCoreApplication::processEvents();
    // The refresh matters as much as the focus: Qt ignores the shortcut of a disabled action, so
    // the state has to be current.
    Main->UpdateActions();
    QTest::keyClick(window->Other, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(window->Frame->Copies, 1);
    QCOMPARE(window->Copies, 1);
}

void TstMainWindow::enabledAndCheckedFollowPublishedQueries()
{
    ActivateMain();
    auto* window = new TFmXMLDesigner;
    Open(window);
    QAction* copy = Main->Action(QStringLiteral("EditCopyMethod"));
    QAction* wrap = Main->Action(QStringLiteral("ViewCustomRichEditWordWrap"));
    QAction* paste = Main->Action(QStringLiteral("EditPasteMethod"));
    window->Frame->Button->setFocus();
    // The window's own query still answers yes, so a disabled action can come only from the frame.
    window->Frame->CopyEnabled = false;
    Main->UpdateActions();
    QVERIFY(!copy->isEnabled());  // the frame's own query wins
    window->Frame->CopyEnabled = true;
    // The frame publishes no word wrap command, so with the focus still inside it the query passes
    // on to the window.
    window->WrapChecked = true;
    Main->UpdateActions();
    QVERIFY(copy->isEnabled());
    QVERIFY(wrap->isEnabled());
    QVERIFY(wrap->isChecked());
    window->WrapChecked = false;
    Main->UpdateActions();
    QVERIFY(!wrap->isChecked());
    // The base window's paste: no text edit has the focus.
    QVERIFY(!paste->isEnabled());
}

void TstMainWindow::frameWithTagOneIsNoTarget()
{
    ActivateMain();
    auto* window = new TFmXMLDesigner;
    Open(window);
    // Tag 1 takes the frame out of the search. Its copy is switched off as well, so an enabled
    // action proves that the window was asked.
    window->Frame->Tag = 1;
    window->Frame->CopyEnabled = false;
    window->Frame->Button->setFocus();
    Main->UpdateActions();
    QAction* copy = Main->Action(QStringLiteral("EditCopyMethod"));
    QVERIFY(copy->isEnabled());
    copy->trigger();
    QCOMPARE(window->Frame->Copies, 0);
    QCOMPARE(window->Copies, 1);
}

void TstMainWindow::routedCommandsAreDisabledWhenMainWindowIsActive()
{
    ActivateMain();
    // No child window is open here, so a command that needs one has no target, while those of the
    // main window itself stay enabled.
    Main->setFocus();
    Main->UpdateActions();
    QVERIFY(!Main->Action(QStringLiteral("EditCopyMethod"))->isEnabled());
    QVERIFY(!Main->Action(QStringLiteral("XMLDesignerInsertItem"))->isEnabled());
    QVERIFY(Main->Action(QStringLiteral("FileNewMethod"))->isEnabled());
    QVERIFY(Main->Action(QStringLiteral("DataOrganEditor"))->isEnabled());
    QVERIFY(Main->Action(QStringLiteral("HelpSplash"))->isEnabled());
    // With a child window active, the state of FileNewMethod depends on that window, and
    // TFmDBExplore publishes nothing for it.
    Open(new TFmDBExplore);
    Main->UpdateActions();
    QVERIFY(!Main->Action(QStringLiteral("FileNewMethod"))->isEnabled());
}

void TstMainWindow::switchingWindowClassesRebuildsContextCommands()
{
    ActivateMain();
    const auto menuTexts = [this] {
        QStringList texts;
        for (QAction* a : Main->MainMenuRelative->actions())
            texts.append(a->isSeparator() ? QStringLiteral("-") : a->text());
        return texts.join(QLatin1Char('|'));
    };
    const auto buttons = [this] {
        QStringList names;
        for (QAction* a : Main->ToolBar1->actions())
            names.append(a->isSeparator() ? QStringLiteral("-") : a->objectName());
        return names.join(QLatin1Char(' '));
    };
    QCOMPARE(menuTexts(), QStringLiteral("帮助说明(&Z)"));

    Open(new TFmXMLDesigner);
    // The class name without TFm selects the category XMLDesigner; its five commands come first in
    // the menu, then a separator and the permanent help item.
    QCOMPARE(Main->ContextName, QStringLiteral("XMLDesigner"));
    QCOMPARE(menuTexts(), QStringLiteral("增加节点(&A)|删除节点(&B)|删除所有子节点(&C)|重复节点(&D)|预览(&E)|-|帮助说明(&Z)"));
    QCOMPARE(buttons(), QStringLiteral("XMLDesignerInsertItem XMLDesignerDeleteMethod XMLDesignerClearChildren "
                                       "XMLDesignerCloneNode - HelpShowHelp"));

    Open(new TFmDBExplore);
    QCOMPARE(menuTexts(), QStringLiteral("执行SQL语句(&A)|上页SQL(&B)|下页SQL(&C)|-|帮助说明(&Z)"));
    QCOMPARE(buttons(), QStringLiteral("DBExploreRunSQL DBExploreSQLPageUp DBExploreSQLPageDown - HelpShowHelp"));

    // A second window of the same class keeps the commands built last.
    const QList<QAction*> before = Main->MainMenuRelative->actions();
    Open(new TFmDBExplore);
    QCOMPARE(Main->MainMenuRelative->actions(), before);

    Open(new TFmXMLDesigner);
    QCOMPARE(menuTexts(), QStringLiteral("增加节点(&A)|删除节点(&B)|删除所有子节点(&C)|重复节点(&D)|预览(&E)|-|帮助说明(&Z)"));
    // Closing every window leaves the commands as they are.
    Main->MDIClient()->closeAllSubWindows();
    // Lets the windows finish closing and the activation changes arrive before the context is
    // checked.
    QCoreApplication::processEvents();
    QCOMPARE(Main->ContextName, QStringLiteral("XMLDesigner"));
}

void TstMainWindow::windowMenuListsOpenWindowsOnce()
{
    ActivateMain();
    auto* a = new TFmDBExplore;
    a->setWindowTitle(QStringLiteral("窗口甲"));
    Open(a);
    auto* b = new TFmXMLDesigner;
    b->setWindowTitle(QStringLiteral("窗口乙"));
    Open(b);
    // Three rounds, because the list is built again into the same QMenu and entries from the round
    // before must not pile up.
    for (int round = 0; round < 3; ++round) {
        Main->BuildWindowMenu(Main->WindowMenu);
        QStringList listed;
        int separators = 0;
        for (QAction* item : Main->WindowMenu->actions()) {
            // Entries made for the window list have a positive Tag; the fixed commands such as
            // WindowCascade have 0 and are passed over.
            if (item->property("Tag").toInt() <= 0)
                continue;
            if (item->isSeparator())
                ++separators;
            else
                listed.append(item->text());
        }
        QCOMPARE(separators, 1);
        QCOMPARE(listed, (QStringList{QStringLiteral("窗口乙"), QStringLiteral("窗口甲")}));
    }
    // A minimized window picked from the menu must be restored and not just activated.
    a->SubWindow()->showMinimized();
    Main->BuildWindowMenu(Main->WindowMenu);
    // actions() returns a copy of the list, so changes to the menu caused by the trigger do not
    // disturb the loop.
    for (QAction* item : Main->WindowMenu->actions()) {
        if (item->text() == QStringLiteral("窗口甲"))
            item->trigger();
    }
    QVERIFY(!a->SubWindow()->isMinimized());
    QCOMPARE(Main->MDIClient()->activeSubWindow(), a->SubWindow());
}

void TstMainWindow::windowOfMissingSubsystemSaysSo()
{
    ActivateMain();
    TScriptedAnswers answers;
    answers.Expect(QStringLiteral("MsgBox"), TModalAnswer{true, 0, {}});
    // Triggering from the event loop, as a click would, lets the test reach QTRY_COMPARE, which
    // runs the loop until the box has been recorded.
    QTimer::singleShot(0, Main->Action(QStringLiteral("DataOrganEditor")), &QAction::trigger);
    QTRY_COMPARE(answers.Asked.size(), 1);
    // No fault of the user's: information, and no task claimed completed.
    QCOMPARE(answers.Asked[0].Title, QStringLiteral("信息"));
    QVERIFY(answers.Asked[0].Text.contains(QStringLiteral("资源管理器")));
    QVERIFY(answers.Asked[0].Text.contains(QStringLiteral("暂不可用")));
    // A level of 0 means that no task is left open after the command gave up.
    QCOMPARE(Main->TaskLevel, 0);
    QVERIFY(!Main->StatusText().startsWith(QStringLiteral("任务已经完成")));
    QVERIFY(Main->MDIClient()->subWindowList().isEmpty());
}

void TstMainWindow::aboutBoxIsShownModallyAndFreed()
{
    ActivateMain();
    TScriptedAnswers answers;
    answers.Expect(QStringLiteral("Splash"), TModalAnswer{});
    QTimer::singleShot(0, Main->Action(QStringLiteral("HelpSplash")), &QAction::trigger);
    QTRY_COMPARE(answers.Asked.size(), 1);
    QCOMPARE(answers.Unexpected.size(), 0);
    QCOMPARE(Main->TaskLevel, 0);
    QCoreApplication::processEvents();
    int splashes = 0;
    // The box would be a top-level widget; it is recognised by class name, so the test does not
    // need its type.
    for (QWidget* w : QApplication::topLevelWidgets())
        splashes += w->inherits("TFmSplash") ? 1 : 0;
    QCOMPARE(splashes, 0);
}

// A document already open comes to the front instead of opening again; every new
// window opens in front, at the size its kind had when one was closed last.
void TstMainWindow::documentOpensInOneWindowInFrontAtItsKindsSize()
{
    ActivateMain();
    int opened = 0;
    // The opener for the kind TXT just creates the window, gives it its path and shows it.
    // Bringing it to the front and sizing it is left to the shell, and that is what the test looks
    // at.
    SetDocumentOpener(QStringLiteral("TXT"), [&opened](const TDocumentToOpen& d) {
        ++opened;
        auto* w = new TFmNoteWindow;
        w->Path = d.Path;
        w->show();
    });
    // The opener table is global and the lambda refers to the local counter, so the guard
    // unregisters it on each way out, a failed check included.
    auto forget = qScopeGuard([] { SetDocumentOpener(QStringLiteral("TXT"), {}); });
    const auto active = [this] { return Main->MDIClient()->activeSubWindow() ? Main->MDIClient()->activeSubWindow()->widget() : nullptr; };
    OpenDocumentByKind({QStringLiteral("库"), QStringLiteral("库\\C\\说明.TXT"), true}, false);
    QCOMPARE(opened, 1);
    auto* first = qobject_cast<TFmNoteWindow*>(active());
    QVERIFY(first);
    auto* other = new TFmDBExplore;
    other->show();
    QTRY_COMPARE(active(), other);  // a new window opens in front
    // The same document in other letter case: c for C and txt for TXT. The count stays at 1 and
    // the first window returns to the front.
    OpenDocumentByKind({QStringLiteral("库"), QStringLiteral("库\\c\\说明.txt"), false}, false);
    QCOMPARE(opened, 1);
    QTRY_COMPARE(active(), first);
    OpenDocumentByKind({QStringLiteral("库"), QStringLiteral("库\\C\\另一个.TXT"), true}, false);
    QCOMPARE(opened, 2);
    QTRY_VERIFY(active() != first);

    // Closing saves the size under the window's class name as width, height and a maximised flag:
    // 520,310,0.
    first->SubWindow()->resize(520, 310);
    QVERIFY(first->SubWindow()->close());
    QCOMPARE(ReadOptionString(Settings::Windows, QStringLiteral("TFmNoteWindow"), QString()), QStringLiteral("520,310,0"));
    // A third document, not opened before, gets the size stored by the first, because the size
    // belongs to the window class and not to the path.
    OpenDocumentByKind({QStringLiteral("库"), QStringLiteral("库\\C\\第三.TXT"), true}, false);
    QCOMPARE(opened, 3);
    auto* third = qobject_cast<TFmNoteWindow*>(active());
    QVERIFY(third);
    QCOMPARE(third->SubWindow()->size(), QSize(520, 310));
    // A maximised window is remembered so, and keeps the size it had before.
    third->SubWindow()->showMaximized();
    // Flag 1 records the maximised state, while 520,310 is the normal size and not that of the
    // full area.
    QVERIFY(third->SubWindow()->close());
    QCOMPARE(ReadOptionString(Settings::Windows, QStringLiteral("TFmNoteWindow"), QString()), QStringLiteral("520,310,1"));
    OpenDocumentByKind({QStringLiteral("库"), QStringLiteral("库\\C\\第四.TXT"), true}, false);
    auto* fourth = qobject_cast<TFmNoteWindow*>(active());
    QVERIFY(fourth);
    QTRY_VERIFY(fourth->SubWindow()->isMaximized());
    // Leaving the maximised state shows that the stored normal size was applied too, underneath.
    fourth->SubWindow()->showNormal();
    QCOMPARE(fourth->SubWindow()->size(), QSize(520, 310));
}

// The moc file is included at the end because the classes with Q_OBJECT are defined in this source
// file and not in a header; the generated code needs their full definitions above it.
QM_SHELL_TEST_MAIN(TstMainWindow)
#include "tst_mainwindow.moc"
