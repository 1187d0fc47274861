#include "desktop/shell/MDIChild.h"
#include "desktop/shell/MdiCascade.h"
#include "desktop/shell/CommandTable.h"
#include "desktop/shell/DatabaseTreeFrame.h"
#include "desktop/shell/Frame.h"
#include "desktop/shell/Main.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>

namespace {

using M = TFmMDIChild;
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

TFmMDIChild::TFmMDIChild(QWidget* parent, TDeferMdi) : TFmBaseForm(parent)
{
}

void TFmMDIChild::PlaceInMdiArea()
{
    setWindowFlags(Qt::Widget);
    if (FmMain) {
        FSubWindow = FmMain->MDIClient()->addSubWindow(this);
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
    event->accept();
}

void TDiscardMDIChild::operator()(TFmMDIChild* window) const
{
    if (QMdiSubWindow* frame = window->SubWindow())
        delete frame;
    else
        delete window;
}
