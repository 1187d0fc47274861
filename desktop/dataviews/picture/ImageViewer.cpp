/*
 * Connects commands and row keys to one data-bound picture control. The command table pairs
 * command names with methods and their enabled tests; these turn to DBImage1, which holds the
 * picture, the stretch flag and the dataset link, so the frame keeps no copy of them. Key presses
 * arrive through the event filter that the constructor installs on the picture.
 */
#include "desktop/dataviews/picture/ImageViewer.h"
#include "core/common/constants/SharedConstants.h"
#include "core/common/settings/OptionSet.h"
#include "desktop/common/ui/DBImage.h"
#include "desktop/common/ui/MsgBox.h"
#include "platform/data/DataSet.h"
#include "platform/base/Exception.h"
#include "desktop/shell/CommandTable.h"
#include "desktop/shell/dialogset/DialogSet.h"
#include "ui_ImageViewer.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>

namespace {

using V = TFmImageViewer;
// Each row gives the name, the action, then optionally the enabled test and the checked test.
// SaveAsMethod has no test, so its availability does not depend on the picture here.
[[maybe_unused]] const TCommandsOf<TFmImageViewer> ImageViewerCommands{
    {"OpenMethod", &V::OpenMethod, &V::GetOpenMethodEnabled},
    {"SaveAsMethod", &V::SaveAsMethod},
    {"CopyMethod", &V::CopyMethod, &V::GetCopyMethodEnabled},
    {"CutMethod", &V::CutMethod, &V::GetCutMethodEnabled},
    {"PasteMethod", &V::PasteMethod, &V::GetPasteMethodEnabled},
    {"DBImageStretch", &V::DBImageStretch, &V::GetDBImageStretchEnabled, &V::GetDBImageStretchChecked},
};

}  // namespace

TFmImageViewer::TFmImageViewer(QWidget* parent) : TFrame(parent)
{
    Ui::TFmImageViewer ui;
    ui.setupUi(this);
    setObjectName(QStringLiteral("FmImageViewer"));
    Bevel1 = ui.Bevel1;
    CaptionLabel = ui.CaptionLabel;
    DBImage1 = ui.DBImage1;
    DBImage1->installEventFilter(this);
    // Focus given to the frame goes to the picture, where the event filter watches for the row
    // keys.
    setFocusProxy(DBImage1);
}

// The option is stored as a number: 0, also the default, shows the picture unstretched, and other
// values stretch it.
void TFmImageViewer::ApplyOptions()
{
    DBImage1->SetStretch(ReadOptionInteger(SOptView, QStringLiteral("Stretch"), 0) != 0);
}

// An empty text removes the caption and its bevel for good. Both pointers are then nulled, so a
// later call with a text does nothing and a second empty call deletes only null pointers. Other
// users of these two members must expect null after that.
void TFmImageViewer::SetCaptionMethod(const QString& text)
{
    if (!text.isEmpty()) {
        if (CaptionLabel)
            CaptionLabel->setText(text);
        return;
    }
    delete CaptionLabel;
    delete Bevel1;
    CaptionLabel = nullptr;
    Bevel1 = nullptr;
}

bool TFmImageViewer::GetOpenMethodEnabled()
{
    return DBImage1->CanModify();
}

void TFmImageViewer::OpenMethod()
{
    const QString file = DialogSet->ChooseOpenPicture(QString());
    if (!file.isEmpty())
        DBImage1->LoadFromFile(file);
}

void TFmImageViewer::SaveAsMethod()
{
    const QString file = DialogSet->ChooseSavePicture(QString());
    if (!file.isEmpty())
        DBImage1->SaveToFile(file);
}

bool TFmImageViewer::GetCopyMethodEnabled()
{
    return !DBImage1->Picture().isNull();
}

void TFmImageViewer::CopyMethod()
{
    DBImage1->CopyToClipboard();
}

// Cutting both copies and removes, so it needs a picture and a modifiable field, while copying
// needs only the picture.
bool TFmImageViewer::GetCutMethodEnabled()
{
    return DBImage1->CanModify() && !DBImage1->Picture().isNull();
}

void TFmImageViewer::CutMethod()
{
    DBImage1->CutToClipboard();
}

bool TFmImageViewer::GetPasteMethodEnabled()
{
    // The clipboard may offer no data object at all, hence the null test before hasImage.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return DBImage1->CanModify() && data && data->hasImage();
}

void TFmImageViewer::PasteMethod()
{
    DBImage1->PasteFromClipboard();
}

bool TFmImageViewer::GetDBImageStretchChecked()
{
    return DBImage1->Stretch();
}

void TFmImageViewer::DBImageStretch()
{
    DBImage1->SetStretch(!DBImage1->Stretch());
}

// At the first or last row the page keys move nothing but still return true, so the picture does
// not get them. Without an active dataset even the row keys return false and go on to the picture.
bool TFmImageViewer::DBImage1KeyDown(int key)
{
    TDataSet* d = DBImage1->DataSet();
    if (!d || !d->Active())
        return false;
    switch (key) {
    case Qt::Key_PageUp:
        if (!d->Bof())
            d->Prior();
        return true;
    case Qt::Key_PageDown:
        if (!d->Eof())
            d->Next();
        return true;
    case Qt::Key_End:
        d->Last();
        return true;
    case Qt::Key_Home:
        d->First();
        return true;
    default:
        return false;
    }
}

bool TFmImageViewer::eventFilter(QObject* watched, QEvent* event)
{
    // Qt does not support exceptions passing through its event delivery, so a failed move is
    // caught and shown here, and the key counts as handled.
    if (watched == DBImage1 && event->type() == QEvent::KeyPress) {
        try {
            return DBImage1KeyDown(static_cast<QKeyEvent*>(event)->key());
        } catch (const Exception& e) {
            // A move that posts a refused record stays where it was.
            ShowMsgBox(e.Message(), mbError);
            return true;
        }
    }
    return TFrame::eventFilter(watched, event);
}
