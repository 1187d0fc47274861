/*
 * Places forms into the main window's MDI area, remembers their size between openings and forwards
 * the history and level commands to a database tree inside them. The first show restores the saved
 * size and brings the window forward; an accepted close writes it back. Activation refreshes the
 * commands and rebinds the history menus. Without a main window the form gets no subwindow, and
 * the steps that depend on one are skipped.
 */
#include "desktop/shell/MDIChild.h"
#include "desktop/shell/MdiCascade.h"
#include "desktop/shell/CommandTable.h"
#include "desktop/shell/DatabaseTreeFrame.h"
#include "desktop/shell/Frame.h"
#include "desktop/shell/Guarded.h"
#include "desktop/shell/Main.h"

#include "core/common/settings/OptionSet.h"
#include "core/common/settings/SettingsKeyTable.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QStyle>
#include <QTimer>

namespace {

using M = TFmMDIChild;
// The object exists for its constructor, which registers the entries at start-up. PropertyMethod
// has no Run here, so it just reports itself disabled.
[[maybe_unused]] const TCommandsOf<TFmMDIChild> MDIChildCommands{
    {"PriorMethod", &M::PriorMethod, &M::GetPriorMethodEnabled},
    {"NextMethod", &M::NextMethod, &M::GetNextMethodEnabled},
    {"PriorLevelMethod", &M::PriorLevelMethod, &M::GetPriorLevelMethodEnabled},
    {"PropertyMethod", nullptr, [](TFmMDIChild&) { return false; }},
};

} // namespace

TFmMDIChild::TFmMDIChild(QWidget* parent) : TFmBaseForm(parent)
{
    PlaceInMdiArea();
}

// Leaves out the placement, so that PlaceInMdiArea can be called later.
TFmMDIChild::TFmMDIChild(QWidget* parent, TDeferMdi) : TFmBaseForm(parent)
{
}

void TFmMDIChild::PlaceInMdiArea()
{
    setWindowFlags(Qt::Widget);
    if (FmMain) {
        FSubWindow = FmMain->MDIClient()->addSubWindow(this);
        // Closing the subwindow deletes it, and this window with it as its child.
        FSubWindow->setAttribute(Qt::WA_DeleteOnClose);
        FSubWindow->resize(395, 334);
        CascadeInto(FmMain->MDIClient(), FSubWindow);
    }
}

void CascadeInto(QMdiArea* area, QMdiSubWindow* window)
{
    const QSize visible = area->viewport()->size();
    if (visible.isEmpty())
        return;
    // A window never starts larger than the area it opens in.
    window->resize(window->size().boundedTo(visible));
    const int step = qMax(window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window), 16);
    const int room = qMin(visible.width() - window->width(), visible.height() - window->height());
    // With an area of 1000 by 700, a window of 395 by 334 and a step of 24, room is 366 and there
    // are 16 places; the seventeenth window starts at the corner again.
    const int places = room / step + 1;
    int index = 0;
    for (QMdiSubWindow* other : area->subWindowList()) {
        if (other != window && !other->isMinimized())
            ++index;
    }
    const int offset = (index % places) * step;
    window->move(offset, offset);
}

TDatabaseTreeFrame* TFmMDIChild::FindTreeFrame() const
{
    // The tree interface is no QObject type, so the descendants are tried with dynamic_cast; the
    // first match is used.
    for (QObject* o : findChildren<QObject*>()) {
        if (auto* tree = dynamic_cast<TDatabaseTreeFrame*>(o))
            return tree;
    }
    return nullptr;
}

void TFmMDIChild::FormActivate()
{
    if (!FSubWindow || !FmMain)
        return;
    FmMain->RefreshContextCommands();
    if (TDatabaseTreeFrame* tree = FindTreeFrame())
        FmMain->BindHistoryMenus(tree);
}

bool TFmMDIChild::TreeEnabled(const QString& command) const
{
    TDatabaseTreeFrame* tree = FindTreeFrame();
    const TCommand* entry = tree ? CommandTable::Find(tree->Frame(), command) : nullptr;
    // A missing tree, entry or Run counts as disabled, matching TreeRun, which then does nothing.
    return entry && entry->Run && (!entry->Enabled || entry->Enabled(tree->Frame()));
}

void TFmMDIChild::TreeRun(const QString& command)
{
    TDatabaseTreeFrame* tree = FindTreeFrame();
    if (const TCommand* entry = tree ? CommandTable::Find(tree->Frame(), command) : nullptr; entry && entry->Run)
        entry->Run(tree->Frame());
}

void TFmMDIChild::PriorMethod()
{
    TreeRun(QStringLiteral("PriorMethod"));
}

bool TFmMDIChild::GetPriorMethodEnabled()
{
    return TreeEnabled(QStringLiteral("PriorMethod"));
}

void TFmMDIChild::NextMethod()
{
    TreeRun(QStringLiteral("NextMethod"));
}

bool TFmMDIChild::GetNextMethodEnabled()
{
    return TreeEnabled(QStringLiteral("NextMethod"));
}

void TFmMDIChild::PriorLevelMethod()
{
    TreeRun(QStringLiteral("PriorLevelMethod"));
}

bool TFmMDIChild::GetPriorLevelMethodEnabled()
{
    return TreeEnabled(QStringLiteral("PriorLevelMethod"));
}

void TFmMDIChild::keyPressEvent(QKeyEvent* event)
{
    // An MDI window is no dialog: Escape and Enter belong to its controls.
    QWidget::keyPressEvent(event);
}

void TFmMDIChild::closeEvent(QCloseEvent* event)
{
    if (!MayClose()) {
        event->ignore();
        return;
    }
    // Saved before the event is accepted, while the subwindow still has its size and state.
    SavePlacement();
    event->accept();
}

void TFmMDIChild::showEvent(QShowEvent* event)
{
    TFmBaseForm::showEvent(event);
    // A window can be shown more than once; FPlaced keeps a later show from undoing the size the
    // user gave it.
    if (!FSubWindow || FPlaced)
        return;
    FPlaced = true;
    RestorePlacement();
    BringToFront();
    // Whatever opened the window (a double-click, a dialog that is closing) may
    // still hand the focus back to its own window when its event is over.
    QTimer::singleShot(0, this, [this] { BringToFront(); });
}

void TFmMDIChild::BringToFront()
{
    if (!FSubWindow || !FmMain || FSubWindow->isHidden())
        return;
    if (FSubWindow->isMinimized())
        FSubWindow->showNormal();
    FmMain->MDIClient()->setActiveSubWindow(FSubWindow);
    FSubWindow->raise();
    // The focus goes into the window even while a dialog is still in front, so that
    // the main window gives it to this one when it is active again.
    QWidget* focus = focusWidget() ? focusWidget() : nextInFocusChain();
    // nextInFocusChain can lead to a widget outside this window, which must not get the focus.
    if (focus && isAncestorOf(focus))
        focus->setFocus(Qt::OtherFocusReason);
}

void TFmMDIChild::RestorePlacement()
{
    // The value has the form width, height, maximised flag, such as "800,600,1"; a missing or
    // unreadable number, or a size below 80 by 60, leaves the window as it is.
    const QStringList parts = ReadOptionString(Settings::Windows, GetKindName(), QString()).split(u',');
    bool wide = false, high = false;
    const int width = parts.value(0).toInt(&wide), height = parts.value(1).toInt(&high);
    if (parts.size() < 3 || !wide || !high || width < 80 || height < 60)
        return;
    // The area maximises a new window while the active one is: the size is the one
    // it returns to.
    const bool maximized = FSubWindow->isMaximized() || parts.value(2).trimmed() == u"1";
    if (FSubWindow->isMaximized())
        FSubWindow->showNormal();
    // The size is set in the normal state, so that it is what the window returns to after
    // showMaximized.
    FSubWindow->resize(width, height);
    CascadeInto(FmMain->MDIClient(), FSubWindow);
    if (maximized)
        FSubWindow->showMaximized();
}

void TFmMDIChild::SavePlacement()
{
    // The size of a minimised window is not worth keeping, so the remembered value stays.
    if (!FSubWindow || !OptionSet || FSubWindow->isMinimized())
        return;
    const bool maximized = FSubWindow->isMaximized();
    // A maximised window keeps the size it had before, as remembered last.
    QString size = ReadOptionString(Settings::Windows, GetKindName(), QString()).section(u',', 0, 1);
    // Closed maximised with "800,600,0" remembered, the window stores "800,600,1"; with no
    // remembered pair, the current size is used.
    if (!maximized || size.count(u',') != 1)
        size = QStringLiteral("%1,%2").arg(FSubWindow->width()).arg(FSubWindow->height());
    // A failed write is shown to the user and does not stop the window from closing.
    RunGuarded([&] {
        OptionSet->WriteString(Settings::Windows, GetKindName(), size + (maximized ? QStringLiteral(",1") : QStringLiteral(",0")));
    });
}

void TDiscardMDIChild::operator()(TFmMDIChild* window) const
{
    // The subwindow owns the window as its child, so deleting both would delete the window twice.
    if (QMdiSubWindow* frame = window->SubWindow())
        delete frame;
    else
        delete window;
}
