/*
 * Hosts the image viewer frame in a child window and binds its picture to one blob field. The
 * constructor registers the window as a blob editor once the binding is set; questions about the
 * edited dataset and field are then answered from the picture's own binding, so no second copy can
 * drift from it.
 */
#include "desktop/dataviews/picture/DBImage.h"
#include "desktop/common/ui/DBImage.h"
#include "desktop/common/ui/ListHelpers.h"
#include "desktop/dataviews/picture/ImageViewer.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "ui_DBImage.h"

#include <QMdiSubWindow>
#include <QStyle>

TFmDBImage::TFmDBImage(QWidget* parent, TDataSet* dataSet, const QString& fieldName) : TFmMDIChild(parent)
{
    Ui::TFmDBImage ui;
    ui.setupUi(this);
    setObjectName(QStringLiteral("FmDBImage"));
    setWindowTitle(QStringLiteral("数据图形"));
    setWindowIcon(style()->standardIcon(QStyle::SP_DesktopIcon));
    FmImageViewer1 = ui.FmImageViewer1;
    FmImageViewer1->Bevel1->hide();
    FmImageViewer1->CaptionLabel->hide();
    if (SubWindow()) {
        SubWindow()->setWindowIcon(windowIcon());
        SubWindow()->resize(420, 340);
    }
    FmImageViewer1->DBImage1->SetDataSet(dataSet);
    FmImageViewer1->DBImage1->SetDataField(fieldName);
    // A closed dataset is not asked for the field; the caption then shows the raw field name.
    const TField* field = dataSet && dataSet->Active() ? dataSet->FindField(fieldName) : nullptr;
    SetCaptionSuffix(this, field ? field->DisplayLabel() : fieldName);
    setFocusProxy(FmImageViewer1);
    RegisterBlobEditor(this);
    RunCreateHandler();
}

// Covers windows that close without Unbind; after Unbind it unregisters a second time.
TFmDBImage::~TFmDBImage()
{
    UnregisterBlobEditor(this);
}

TDataSet* TFmDBImage::EditedDataSet() const
{
    return FmImageViewer1->DBImage1->DataSet();
}

QString TFmDBImage::EditedFieldName() const
{
    return FmImageViewer1->DBImage1->DataField();
}

void TFmDBImage::Unbind()
{
    FmImageViewer1->DBImage1->SetDataSet(nullptr);
    FmImageViewer1->DBImage1->SetDataField(QString());
    UnregisterBlobEditor(this);
}

void TFmDBImage::CloseEditor()
{
    // Inside the MDI area the surrounding subwindow has to close, not just its content.
    if (SubWindow())
        SubWindow()->close();
    else
        close();
}
