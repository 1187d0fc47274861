/*
 * Shows the picture held by one field of a dataset's current record and writes a new picture back
 * to it. Reading runs from the data source's DataChange signal through LoadFromField into
 * FPicture, which paintEvent draws. File loading, paste and cut go through SetPicture, which
 * encodes the image, puts the record into edit state and stores the bytes. FStoring separates the
 * two directions, so a store does not reload what it has just written.
 */
#include "common/ui/DBImage.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/ui/Exception.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QScopeGuard>

TDBImage::TDBImage(QWidget* parent) : QWidget(parent), FSource(new TDataSource(this))
{
    setFocusPolicy(Qt::StrongFocus);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    // A null field means the record as a whole changed; a change to some other field is ignored.
    // FStoring drops a signal that comes from SetPicture's own SetValue.
    connect(FSource, &TDataSource::DataChange, this, [this](TField* field) {
        if (!FStoring && (!field || field == Field()))
            LoadFromField();
    });
}

void TDBImage::SetDataSet(TDataSet* dataSet)
{
    FSource->SetDataSet(dataSet);
    LoadFromField();
}

TDataSet* TDBImage::DataSet() const
{
    return FSource->DataSet();
}

QObject* TDBImage::DataSetObject() const
{
    return FSource->DataSet();
}

void TDBImage::SetDataField(const QString& name)
{
    FFieldName = name;
    LoadFromField();
}

TField* TDBImage::Field() const
{
    TDataSet* d = DataSet();
    return d && d->Active() && !FFieldName.isEmpty() ? d->FindField(FFieldName) : nullptr;
}

void TDBImage::SetStretch(bool stretch)
{
    FStretch = stretch;
    update();
}

void TDBImage::LoadFromField()
{
    TField* field = Field();
    // Bytes that Qt cannot decode give a null image, so they look the same as an empty field.
    FPicture = field && !field->IsNull() ? QImage::fromData(field->AsBytes()) : QImage();
    update();
}

void TDBImage::SetPicture(const QImage& picture)
{
    TField* field = Field();
    if (!field)
        return;
    TDataSet* d = DataSet();
    QByteArray bytes;
    if (!picture.isNull()) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, field->DataType() == ftGraphic ? "BMP" : "PNG");
    }
    if (d->State() != dsEdit && d->State() != dsInsert)
        d->Edit();
    FStoring = true;
    const auto done = qScopeGuard([this] { FStoring = false; });
    // A null picture is stored as a null value, not as empty bytes. If SetValue throws, the guard
    // clears FStoring and FPicture still holds the old picture.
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
    // QImage refuses to save a null image, so an empty control raises this error too.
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
    if (FStretch)
        painter.drawImage(rect(), FPicture);
    else
        painter.drawImage(QPoint(0, 0), FPicture);
}

QSize TDBImage::sizeHint() const
{
    return FPicture.isNull() ? QSize(105, 105) : FPicture.size();
}
