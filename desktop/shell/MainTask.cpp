// The task and status service: an hourglass, a busy animation, an optional gauge and
// status texts while long work runs on the GUI thread, the elapsed time when the
// outermost task ends, and cancellation by Escape.
//
// While a task runs, an application event filter lets no user input through (but to
// a modal dialog the work itself shows); an Escape press is remembered instead, and
// the next StepTask turns it into the cancellation. StepTask lets the queue run now
// and then so that the press arrives and the status line repaints.
#include "desktop/shell/Main.h"
#include "core/shell/Abort.h"
#include "desktop/common/ui/MsgBox.h"
#include "core/common/settings/OptionSet.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QWindow>
#include <QStatusBar>
#include <exception>

namespace {
// Exceptions in flight when the outermost task began (one main window, one GUI thread).
int TaskUnwinding = 0;
} // namespace

namespace {

const QString CompletedPrefix = QStringLiteral("任务已经完成");
constexpr int PollIntervalMs = 40;
constexpr int PollEverySteps = 64;

bool IsUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::Close:
        return true;
    default:
        return false;
    }
}

// Whether the input goes to a modal dialog shown since the task began (the dialog the
// task runs in counts as any other window).
bool InsideModalDialog(QObject* watched, const QWidget* taskDialog)
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == taskDialog)
        return false;
    if (watched == static_cast<QObject*>(modal->windowHandle()))
        return true;
    auto* widget = qobject_cast<QWidget*>(watched);
    return widget && (widget == modal || modal->isAncestorOf(widget));
}

} // namespace

qint64 TaskClock()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}

QString FormatElapsed(qint64 startMs, qint64 finishMs)
{
    const qint64 span = qMax<qint64>(0, finishMs - startMs);
    const qint64 hours = span / 3600000;
    const qint64 minutes = span / 60000 % 60;
    const qint64 seconds = span / 1000 % 60;
    const qint64 millis = span % 1000;
    return QStringLiteral("%1:%2:%3.%4").arg(hours).arg(minutes).arg(seconds).arg(millis, 3, 10, QLatin1Char('0'));
}

void TFmMain::SetBusyCursor(bool busy)
{
    if (busy == FCursorBusy)
        return;
    FCursorBusy = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void TFmMain::BeginTask(int maximum, const QString& text)
{
    SetBusyCursor(true);
    if (TaskLevel == 0) {
        TaskStart = TaskClock();
        TaskUnwinding = std::uncaught_exceptions();
        FCancelPending = false;
        FTaskDialog = QApplication::activeModalWidget();
        FLastPoll.invalidate();
        AnimateBar->setRange(0, 0);
        AnimateBar->show();
    }
    if (maximum != -1) {
        ProgressBar->setMaximum(qMax(maximum, 1));
        ProgressBar->setValue(0);
        ProgressBar->show();
    }
    SetStatusText(text, true);
    ++TaskLevel;
}

void TFmMain::StepTask(int position, const QString& text)
{
    // The queue runs every few calls, and at least every few milliseconds of work,
    // which keeps a tight loop fast and a slow one responsive.
    if (++FStepsSincePoll >= PollEverySteps || !FLastPoll.isValid() || FLastPoll.elapsed() >= PollIntervalMs) {
        FStepsSincePoll = 0;
        FLastPoll.start();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    if (FCancelPending) {
        FCancelPending = false;
        bool cancel = true;
        if (ReadOptionInteger(QStringLiteral("Gen"), QStringLiteral("ConfirmCancel"), 0) != 0) {
            SuspendTask();
            try {
                cancel = ConfirmAction(QStringLiteral("取消正在执行的任务"), false, false);
            } catch (...) {
                ResumeTask();
                throw;
            }
            ResumeTask();
        }
        if (cancel) {
            if (ReadOptionInteger(QStringLiteral("Gen"), QStringLiteral("CancelHint"), 1) == 0)
                throw EAbort();
            throw Exception(QStringLiteral("任务已经取消."));
        }
    }
    if (position != -1)
        ProgressBar->setValue(position);
    if (!text.isEmpty())
        SetStatusText(text, true);
}

void TFmMain::EndTask(const QString& text)
{
    if (TaskLevel <= 0) {
        // An unmatched end changes nothing: the level never goes below 0.
        SetBusyCursor(false);
        return;
    }
    if (TaskLevel == 1) {
        AnimateBar->setRange(0, 1);
        AnimateBar->hide();
        ProgressBar->hide();
        // Ended while an error or a cancellation unwinds: nothing was completed, and
        // the error's own message says what happened.
        if (std::uncaught_exceptions() > TaskUnwinding) {
            SetStatusText(QString(), false);
        } else {
            QString message = QStringLiteral("任务已经完成,耗时 %1.").arg(FormatElapsed(TaskStart, TaskClock()));
            if (!text.isEmpty())
                message += QLatin1Char(' ') + text;
            SetStatusText(message, false);
        }
    }
    SetBusyCursor(false);
    --TaskLevel;
}

void TFmMain::SuspendTask()
{
    TSuspension saved;
    if (TaskLevel > 0) {
        saved.Level = TaskLevel;
        TaskLevel = 0;
        AnimateBar->hide();
        saved.StatusEnabled = StatusEnabled;
        StatusEnabled = true;
        saved.StatusText = StatusPanel0->text();
        SetStatusText(QString(), false);
        saved.PauseStart = TaskClock();
    }
    FSuspensions.append(saved);
    SetBusyCursor(false);
}

void TFmMain::ResumeTask()
{
    // Nested suspensions each restore their own state; one that found no task
    // restores nothing and leaves the cursor alone.
    if (FSuspensions.isEmpty())
        return;
    const TSuspension saved = FSuspensions.takeLast();
    if (saved.Level <= 0) {
        SetBusyCursor(TaskLevel > 0);
        return;
    }
    SetBusyCursor(true);
    TaskLevel = saved.Level;
    AnimateBar->show();
    SetStatusText(saved.StatusText, true);
    StatusEnabled = saved.StatusEnabled;
    TaskStart += TaskClock() - saved.PauseStart;
}

void TFmMain::SetStatusText(const QString& text, bool refresh)
{
    if (!StatusEnabled)
        return;
    if (text.isEmpty() && StatusPanel0->text().startsWith(CompletedPrefix))
        return;
    StatusPanel0->setText(text);
    if (refresh)
        StatusBar1->repaint();
}

QString TFmMain::StatusText() const
{
    return StatusPanel0->text();
}

bool TFmMain::eventFilter(QObject* watched, QEvent* event)
{
    if (TaskLevel <= 0 || !IsUserInput(event->type()))
        return false;
    if (InsideModalDialog(watched, FTaskDialog))
        return false;
    if (event->type() == QEvent::Close && !event->spontaneous())
        return false;
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
        FCancelPending = true;
    return true;
}
