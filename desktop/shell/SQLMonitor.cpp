/*
 * Keeps a single log window registered as the receiver of executed SQL. The constructor publishes
 * the window through FmSQLMonitor and SetSqlMonitor, AppendSql then adds an entry per statement,
 * and FormDestroy withdraws both registrations. ShowSqlMonitor relies on the global pointer to
 * choose between raising the existing window and creating one.
 */
#include "desktop/shell/SQLMonitor.h"
#include "desktop/shell/Main.h"
#include "desktop/common/ui/ListHelpers.h"
#include "desktop/common/ui/MemoOptions.h"
#include "ui_SQLMonitor.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStyle>
#include <QTextEdit>
#include <QTime>

TFmSQLMonitor* FmSQLMonitor = nullptr;

TFmSQLMonitor::TFmSQLMonitor(QWidget* parent) : TFmMDIChild(parent)
{
    Ui::TFmSQLMonitor ui;
    ui.setupUi(this);
    setObjectName(QStringLiteral("FmSQLMonitor"));
    setWindowTitle(QStringLiteral("SQL监视器"));
    setWindowIcon(style()->standardIcon(QStyle::SP_FileDialogInfoView));
    RichEdit1 = ui.RichEdit1;
    if (SubWindow())
        SubWindow()->setWindowIcon(windowIcon());
    if (FmMain) {
        RichEdit1->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(RichEdit1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
            FmMain->EditPopupMenu->popup(RichEdit1->mapToGlobal(at));
        });
    }
    connect(RichEdit1, &QTextEdit::cursorPositionChanged, this, &TFmSQLMonitor::RichEdit1SelectionChange);
    FmSQLMonitor = this;
    SetSqlMonitor(this);
    RunCreateHandler();
}

TFmSQLMonitor::~TFmSQLMonitor()
{
    FormDestroy();
}

void TFmSQLMonitor::FormDestroy()
{
    // Makes a repeated call harmless, as when the destructor follows an earlier one, and keeps a
    // window that is not the registered one from unregistering the other.
    if (FmSQLMonitor != this)
        return;
    FmSQLMonitor = nullptr;
    SetSqlMonitor(nullptr);
}

void TFmSQLMonitor::AppendSql(const QString& statement)
{
    ++Count;
    const QString time = QTime::currentTime().toString(QStringLiteral("H:mm:ss"));
    // Time and statement go in through one arg call, so a "%1" or "%2" inside the SQL is kept as
    // text; chained calls could replace it.
    RichEdit1->append(QStringLiteral("%1(%2):\t%3").arg(Count).arg(time, statement));
    RichEdit1->ensureCursorVisible();
}

void TFmSQLMonitor::ApplyFormOptions()
{
    ApplyMemoOptions(RichEdit1);
}

void TFmSQLMonitor::RichEdit1SelectionChange()
{
    ShowCaretPosition(RichEdit1);
}

void ShowSqlMonitor()
{
    if (FmSQLMonitor) {
        if (QMdiSubWindow* sub = FmSQLMonitor->SubWindow()) {
            // Activation alone would leave a minimized window as an icon, so it is restored first.
            if (sub->isMinimized())
                sub->showNormal();
            FmMain->MDIClient()->setActiveSubWindow(sub);
        }
        FmSQLMonitor->show();
        return;
    }
    (new TFmSQLMonitor())->show();
}
