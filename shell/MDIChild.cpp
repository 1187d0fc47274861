#include "shell/MDIChild.h"
#include "shell/DatabaseTreeFrame.h"
#include "shell/Frame.h"
#include "shell/Main.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

TFmMDIChild::TFmMDIChild(QWidget* parent) : TFmBaseForm(parent)
{
    setWindowFlags(Qt::Widget);
    if (FmMain) {
        FSubWindow = FmMain->MDIClient()->addSubWindow(this);
        FSubWindow->setAttribute(Qt::WA_DeleteOnClose);
        FSubWindow->resize(395, 334);
    }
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

bool TFmMDIChild::TreeQuery(const char* query) const
{
    TDatabaseTreeFrame* frame = FindTreeFrame();
    QObject* tree = frame ? frame->Frame() : nullptr;
    bool result = false;
    if (tree)
        QMetaObject::invokeMethod(tree, query, Q_RETURN_ARG(bool, result));
    return result;
}

void TFmMDIChild::TreeCommand(const char* command)
{
    if (TDatabaseTreeFrame* tree = FindTreeFrame())
        QMetaObject::invokeMethod(tree->Frame(), command);
}

void TFmMDIChild::PriorMethod()
{
    TreeCommand("PriorMethod");
}

bool TFmMDIChild::GetPriorMethodEnabled()
{
    return TreeQuery("GetPriorMethodEnabled");
}

void TFmMDIChild::NextMethod()
{
    TreeCommand("NextMethod");
}

bool TFmMDIChild::GetNextMethodEnabled()
{
    return TreeQuery("GetNextMethodEnabled");
}

void TFmMDIChild::PriorLevelMethod()
{
    TreeCommand("PriorLevelMethod");
}

bool TFmMDIChild::GetPriorLevelMethodEnabled()
{
    return TreeQuery("GetPriorLevelMethodEnabled");
}

void TFmMDIChild::keyPressEvent(QKeyEvent* event)
{
    // An MDI window is no dialog: Escape and Enter belong to its controls.
    QWidget::keyPressEvent(event);
}

void TFmMDIChild::closeEvent(QCloseEvent* event)
{
    if (!CloseQuery()) {
        event->ignore();
        return;
    }
    event->accept();
}
