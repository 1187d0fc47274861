/*
 * Shows the image decoded from a dataset field and writes new images back to it. TFieldLink
 * reports value changes, and LoadFromField then refreshes FPicture, the decoded copy that
 * painting, saving and copying use. File loading, paste and cut all go through SetPicture, which
 * encodes the image, enters edit state and stores the bytes.
 */
#include "desktop/common/ui/DBImage.h"
#include "desktop/common/ui/FieldLink.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/base/Exception.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QScopeGuard>

TDBImage::TDBImage(QWidget* parent) : QWidget(parent), FLink(new TFieldLink(this))
{
    setFocusPolicy(Qt::StrongFocus);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    connect(FLink, &TFieldLink::ValueChanged, this, [this] {
        if (!FStoring)
            LoadFromField();
    });
}

void TDBImage::SetDataSet(TDataSet* dataSet)
{
    FLink->SetDataSet(dataSet);
}

TDataSet* TDBImage::DataSet() const
{
    return FLink->DataSet();
}

QObject* TDBImage::DataSetObject() const
{
    return FLink->DataSet();
}

QString TDBImage::DataField() const
{
    return FLink->FieldName();
}

void TDBImage::SetDataField(const QString& name)
{
    FLink->SetFieldName(name);
}

TField* TDBImage::Field() const
{
    return FLink->Field();
}

bool TDBImage::CanModify() const
{
    return FLink->CanModify();
}

void TDBImage::SetStretch(bool stretch)
{
    FStretch = stretch;
    update();
}

void TDBImage::LoadFromField()
{
    TField* field = Field();
    // A missing field, a null value and bytes that do not decode all end as a null image, which
    // paints as bare background.
    FPicture = field && !field->IsNull() ? QImage::fromData(field->AsBytes()) : QImage();
    update();
}

void TDBImage::SetPicture(const QImage& picture)
{
    // Without a bound field the call does nothing, and the shown picture stays too.
    TField* field = Field();
    if (!field)
        return;
    QByteArray bytes;
    if (!picture.isNull()) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, field->DataType() == ftGraphic ? "BMP" : "PNG");
    }
    FLink->Edit();
    // While this is set, the ValueChanged handler skips LoadFromField, so the bytes just encoded
    // are not decoded again. The guard resets it even when SetValue throws; FPicture then still
    // holds the earlier picture.
    FStoring = true;
    const auto done = qScopeGuard([this] { FStoring = false; });
    field->SetValue(picture.isNull() ? QVariant() : QVariant(bytes));
    FPicture = picture;
    update();
}

void TDBImage::LoadFromFile(const QString& fileName)
{
    QImageReader reader(fileName);
    QImage picture = reader.read();
    if (picture.isNull())
        throw Exception(QStringLiteral("文件 [%1] 不是能识别的图形文件.").arg(QDir::toNativeSeparators(fileName)));
    SetPicture(picture);
}

void TDBImage::SaveToFile(const QString& fileName) const
{
    // Saving also fails, and so raises, when there is no picture.
    if (!FPicture.save(fileName))
        throw Exception(QStringLiteral("不能把图形保存到文件 [%1].").arg(QDir::toNativeSeparators(fileName)));
}

void TDBImage::CopyToClipboard() const
{
    if (!FPicture.isNull())
        QGuiApplication::clipboard()->setImage(FPicture);
}

void TDBImage::CutToClipboard()
{
    // Must come first, since SetPicture empties FPicture. With no picture shown the clipboard
    // keeps its content.
    CopyToClipboard();
    SetPicture(QImage());
}

void TDBImage::PasteFromClipboard()
{
    const QImage picture = QGuiApplication::clipboard()->image();
    if (!picture.isNull())
        SetPicture(picture);
}

void TDBImage::paintEvent(QPaintEvent*)
{
    if (FPicture.isNull())
        return;
    QPainter painter(this);
    // Stretching fills the control without keeping the picture's proportions.
    if (FStretch)
        painter.drawImage(rect(), FPicture);
    else
        painter.drawImage(QPoint(0, 0), FPicture);
}

QSize TDBImage::sizeHint() const
{
    return FPicture.isNull() ? QSize(105, 105) : FPicture.size();
}
