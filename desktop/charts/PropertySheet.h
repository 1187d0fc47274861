#pragma once
#include "desktop/shell/Dialog.h"

#include <QTabWidget>

// The base of the chart dialogs' property sheets: pages that edit their object
// live, so there is no OK button and Cancel only closes ("关闭(&C)"). Each page is
// a form of its own, added in order.
class TFmPropertySheet : public TFmDialog {
    Q_OBJECT
public:
    TFmPropertySheet(const QString& name, const QString& caption, QWidget* parent);

    QTabWidget* PageControl1;

protected:
    // Adds the page of the form Ui under the caption and the object name.
    template <class Ui>
    QWidget* AddPage(const QString& caption, const QString& name)
    {
        auto* page = new QWidget(PageControl1);
        Ui ui;
        ui.setupUi(page);
        page->setObjectName(name);
        PageControl1->addTab(page, caption);
        return page;
    }
};
