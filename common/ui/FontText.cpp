/*
 * Turns a font and its colour into a ten-item comma list and back. FontToString writes the items
 * in the fixed order that StringToFont reads by index, so the two must change together. Numbers
 * are read through Number, which throws on text that is no integer.
 */
#include "common/ui/FontText.h"
#include "platform/ui/Exception.h"

#include <QColor>
#include <QFont>
#include <QFontInfo>
#include <QStringList>

namespace {

int Number(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        throw Exception(QStringLiteral("'%1' 不是有效的整数值.").arg(text));
    return value;
}

// Colours are stored as the platform's colour value: blue, green, red from the high
// byte down; system colours are negative and have no fixed value here.
QRgb RgbOf(int value)
{
    return qRgb(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

// Red 255, green 128, blue 0 gives 255 + 128 * 256 = 33023; RgbOf(33023) gives the three parts
// back.
int ValueOf(const QColor& color)
{
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

QString Flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

QString FontToString(const QFont& font, const QColor& color)
{
    const int pitch = font.fixedPitch() ? 2 : 0;
    const int height = -QFontInfo(font).pixelSize();
    return QStringList{font.family(), QString::number(qRound(font.pointSizeF())), QString::number(ValueOf(color)),
                       Flag(font.bold()), Flag(font.italic()), Flag(font.underline()), Flag(font.strikeOut()),
                       QStringLiteral("134"), QString::number(height), QString::number(pitch)}
        .join(QLatin1Char(','));
}

void StringToFont(QFont& font, QColor* color, const QString& text)
{
    const QStringList items = text.split(QLatin1Char(','));
    if (items.size() != 10)
        return;
    font.setFamilies({items[0], QStringLiteral("WenQuanYi Micro Hei")});
    font.setPointSize(qMax(1, Number(items[1])));
    const int colour = Number(items[2]);
    if (color && colour >= 0)
        *color = QColor(RgbOf(colour));
    font.setBold(items[3] == QLatin1String("1"));
    font.setItalic(items[4] == QLatin1String("1"));
    font.setUnderline(items[5] == QLatin1String("1"));
    font.setStrikeOut(items[6] == QLatin1String("1"));
    // The value is not used, but text that is no number still throws.
    Number(items[7]);
    const int height = Number(items[8]);
    // A pixel size replaces the point size set above, so "-12" yields 12 pixels; 0 leaves the
    // point size in force.
    if (height != 0)
        font.setPixelSize(qAbs(height));
    font.setFixedPitch(Number(items[9]) == 2);
}
