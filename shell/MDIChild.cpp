/*
 * Hosts a form in a subwindow of the main window's MDI area and links it to its tree frame.
 * Activation refreshes the main window's context commands first and then binds the history menus
 * to the tree. The navigation commands and their enabled queries are forwarded to the tree by
 * method name, so the tree has to publish the same names.
 */
#include "shell/MDIChild.h"
#include "shell/Main.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

TFmMDIChild::TFmMDIChild(QWidget* parent) : TFmBaseForm(parent)
{
    PlaceInMdiArea();
}

TFmMDIChild::TFmMDIChild(QWidget* parent, TDeferMdi) : TFmBaseForm(parent)
{
}

void TFmMDIChild::PlaceInMdiArea()
{
    // QDialog sets a dialog window flag; it is dropped so the form can be embedded as the
    // subwindow's content.
    setWindowFlags(Qt::Widget);
    if (FmMain) {
        FSubWindow = FmMain->MDIClient()->addSubWindow(this);
        FSubWindow->setAttribute(Qt::WA_DeleteOnClose);
        FSubWindow->resize(395, 334);
    }
}

QObject* TFmMDIChild::FindTreeFrame() const
{
    for (QObject* o : findChildren<QObject*>()) {
        if (o->inherits("TFmDBTree"))
            return o;
    }
    return nullptr;
}

void TFmMDIChild::FormActivate()
{
    if (!FSubWindow || !FmMain)
        return;
    FmMain->RefreshContextCommands();
    if (QObject* tree = FindTreeFrame())
        FmMain->BindHistoryMenus(tree);
}

bool TFmMDIChild::TreeQuery(const char* query) const
{
    QObject* tree = FindTreeFrame();
    // Stays false when there is no tree or the call fails, which leaves the command disabled.
    bool result = false;
    if (tree)
        QMetaObject::invokeMethod(tree, query, Q_RETURN_ARG(bool, result));
    return result;
}

void TFmMDIChild::TreeCommand(const char* command)
{
    if (QObject* tree = FindTreeFrame())
        QMetaObject::invokeMethod(tree, command);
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
    // The subwindow closes its widget first, so ignoring the event here keeps both open.
    if (!CloseQuery()) {
        event->ignore();
        return;
    }
    event->accept();
}
