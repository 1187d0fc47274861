#pragma once
// A chart drawn as the picture the query page sends in place of a page.
#include <QByteArray>
#include <QString>

class TDBChart;
class TWebResponse;
struct TWebSettings;

// The size and kind of picture, from [Web] ChartWidth, ChartHeight and BitmapChart.
struct TChartPictureFormat {
    int Width = 600;
    int Height = 480;
    bool Bitmap = false;  // a BMP file instead of a JPEG picture

    static TChartPictureFormat FromSettings(const TWebSettings& settings);
};

// The most pixels a picture may have (4096 × 4096): a size from the settings beyond
// it is refused before any memory is taken for it.
constexpr qint64 MaxChartPicturePixels = qint64(16) * 1024 * 1024;

struct TWebChartPicture {
    QByteArray Bytes;     // the file: JPEG or BMP
    QString ContentType;  // "image/jpeg" or "image/bmp"
    QString FileName;     // the chart's stored name with "jpg" or "bmp" for its extension
};

// Draws the chart on white at the format's size and encodes it. Raises for a size
// below one pixel or above MaxChartPicturePixels, and when the encoder fails.
TWebChartPicture DrawChartPicture(const TDBChart& chart, const TChartPictureFormat& format,
                                  const QString& storedFileName);

// The name a picture is sent under: the stored name without its last three
// characters (the "CHT" of "Sales.CHT") and the extension, without control
// characters, which would split the answer's header.
QString ChartPictureFileName(const QString& storedFileName, const QString& extension);

// Puts the picture into the answer in place of the page: its type, its length, the
// name to show it under inline (as ASCII and whole in UTF-8, as downloads name
// theirs), and no guessing of another type by the browser.
void SendChartPicture(TWebResponse& response, const TWebChartPicture& picture);
