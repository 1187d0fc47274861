/*
 * Turns stored picture bytes into an image and image files into such bytes. Both ways share the
 * class-name prefix; the reader skips the name without looking at it and lets Qt detect the format
 * from the bytes.
 */
#include "platform/chart/ChartPicture.h"

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>

namespace {

QByteArray WithClassName(const QByteArray& className, const QByteArray& bytes)
{
    QByteArray data;
    data.append(char(className.size()));
    data.append(className);
    quint32 size = qToLittleEndian(quint32(bytes.size()));
    data.append(reinterpret_cast<const char*>(&size), sizeof size);
    data.append(bytes);
    return data;
}

} // namespace

QImage PictureFromData(const QByteArray& data)
{
    if (data.isEmpty())
        return QImage();
    // Read as unsigned, so a length byte above 127 does not turn negative.
    const int nameLength = quint8(data.at(0));
    if (data.size() < 1 + nameLength)
        return QImage();
    QByteArray bytes = data.mid(1 + nameLength);
    // Bitmaps and JPEG pictures carry their byte count first; other classes do not.
    if (bytes.size() >= 4) {
        const quint32 count = qFromLittleEndian<quint32>(bytes.constData());
        // Only an exact match is taken for a byte count: 104 bytes that start with the number 100
        // lose their first four, others are decoded whole.
        if (count == quint32(bytes.size() - 4))
            bytes.remove(0, 4);
    }
    return QImage::fromData(bytes);
}

QByteArray PictureDataOfFile(const QByteArray& fileBytes)
{
    QBuffer buffer;
    buffer.setData(fileBytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format();
    const QImage image = reader.read();
    if (image.isNull())
        return QByteArray();
    if (format == "bmp")
        return WithClassName("TBitmap", fileBytes);
    if (format == "jpeg" || format == "jpg")
        return WithClassName("TJPEGImage", fileBytes);
    QByteArray png;
    QBuffer out(&png);
    out.open(QIODevice::WriteOnly);
    image.save(&out, "PNG");
    return WithClassName("TPngImage", png);
}
