/*
 * Builds the layout shared by dialogs: a client area for a dialog's own controls above a band of
 * buttons set up from a form. OK passes through CanAccept, Cancel rejects directly, and Help looks
 * up the topic at the click.
 */
#include "desktop/shell/Dialog.h"
#include "desktop/common/ui/ShellOpen.h"
#include "ui_Dialog.h"
#include "desktop/shell/Guarded.h"

#include <QGraphicsDropShadowEffect>
#include <QVBoxLayout>

TFmDialog::TFmDialog(QWidget* parent) : TFmBaseForm(parent), FClient(new QWidget(this))
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    auto* band = new QWidget(this);
    Ui::TFmDialogBand ui;
    ui.setupUi(band);
    // The ui object is a local; the widgets live on as children of band, so their pointers are
    // kept here.
    HelpBtn = ui.HelpBtn;
    OkBtn = ui.OkBtn;
    CancelBtn = ui.CancelBtn;
    Label2 = ui.Label2;
    Bevel1 = ui.Bevel1;
    EngraveLabel(Label2);

    FClient->setObjectName(QStringLiteral("ClientArea"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(FClient, 1);
    layout->addWidget(band);
    // When CanAccept returns false the dialog stays open.
    connect(OkBtn, &QPushButton::clicked, this, Guarded([this] {
        if (CanAccept())
            accept();
    }));
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    // Calling by name finds a derived class's own invokable HelpBtnClick, though the method is not
    // virtual.
    connect(HelpBtn, &QPushButton::clicked, this, Guarded([this] { QMetaObject::invokeMethod(this, "HelpBtnClick"); }));
}

void EngraveLabel(QLabel* label)
{
    auto* engraving = new QGraphicsDropShadowEffect(label);
    engraving->setColor(Qt::white);
    engraving->setOffset(1, 1);
    engraving->setBlurRadius(0);
    label->setGraphicsEffect(engraving);
}

void TFmDialog::HelpBtnClick()
{
    ShowHelpTopic(GetHelpTopic());
}
