/*
 * Turns a chart into an encoded image held in memory and puts it into the web response. The size
 * is checked before drawing, then the image is encoded straight into the result's byte array.
 * Sending takes the length from the finished bytes and relies on the file name having lost its
 * control characters.
 */
#include "web/charts/WebChartPicture.h"

#include "web/application/WebSettings.h"
#include "web/html/ContentDisposition.h"
#include "platform/base/Exception.h"
#include "platform/chart/ChartRenderer.h"
#include "platform/chart/DBChart.h"
#include "platform/web/WebResponse.h"

#include <QBuffer>
#include <QImageWriter>

TChartPictureFormat TChartPictureFormat::FromSettings(const TWebSettings& settings)
{
    return {settings.ChartWidth, settings.ChartHeight, settings.BitmapChart};
}

QString ChartPictureFileName(const QString& storedFileName, const QString& extension)
{
    // "Sales.CHT" has 9 characters, so "Sales." stays and becomes "Sales.jpg"; a name of three
    // characters or fewer leaves just the extension.
    QString name = storedFileName.left(qMax<qsizetype>(0, storedFileName.size() - 3)) + extension;
    name.removeIf([](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
    return name;
}

TWebChartPicture DrawChartPicture(const TDBChart& chart, const TChartPictureFormat& format, const QString& storedFileName)
{
    // The product is taken in 64 bits, since 65536 × 65536 would overflow an int. 4096 × 4096 is
    // exactly 16777216 and passes; 4097 × 4096 is refused.
    if (format.Width < 1 || format.Height < 1 || qint64(format.Width) * format.Height > MaxChartPicturePixels)
        throw Exception(QStringLiteral("图表图片的大小 %1 × %2 无效:宽和高至少为 1,像素总数不能超过 %3 (请修改 [Web] ChartWidth 和 ChartHeight).")
                            .arg(format.Width)
                            .arg(format.Height)
                            .arg(MaxChartPicturePixels));
    const QImage image = RenderChart(chart, QSize(format.Width, format.Height));
    if (image.isNull())
        throw Exception(QStringLiteral("图表图片 %1 × %2 无法生成:内存不足.").arg(format.Width).arg(format.Height));

    // One word serves as the encoder's name and as the end of the content type, so it is "jpeg"
    // here although the file extension is "jpg".
    const QByteArray kind = format.Bitmap ? QByteArrayLiteral("bmp") : QByteArrayLiteral("jpeg");
    TWebChartPicture picture;
    QBuffer buffer(&picture.Bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, kind);
    if (!writer.write(image))
        throw Exception(QStringLiteral("图表图片不能编码为 %1: %2").arg(QString::fromLatin1(kind), writer.errorString()));
    picture.ContentType = QStringLiteral("image/") + QString::fromLatin1(kind);
    picture.FileName = ChartPictureFileName(storedFileName, format.Bitmap ? QStringLiteral("bmp") : QStringLiteral("jpg"));
    return picture;
}

void SendChartPicture(TWebResponse& response, const TWebChartPicture& picture)
{
    response.SetContent(picture.Bytes, picture.ContentType);
    response.SetCustomHeader(QStringLiteral("content-length"), QString::number(picture.Bytes.size()));
    response.SetCustomHeader(QStringLiteral("content-disposition"), ContentDisposition(QStringLiteral("inline"), picture.FileName));
    response.SetCustomHeader(QStringLiteral("X-Content-Type-Options"), QStringLiteral("nosniff"));
}
