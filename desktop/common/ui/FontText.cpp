/*
 * Turns a stored font description into Qt's font and colour.
 */
#include "desktop/common/ui/FontText.h"

#include <QGuiApplication>
#include <QPalette>

QFont FontOfSpec(const TFontSpec& spec, const QFont& base)
{
    QFont font = base;
    font.setFamilies({spec.Name, QStringLiteral("WenQuanYi Micro Hei")});
    font.setPointSize(qMax(1, spec.Size));
    font.setBold(spec.Bold);
    font.setItalic(spec.Italic);
    font.setUnderline(spec.Underline);
    font.setStrikeOut(spec.StrikeOut);
    // Comes after the point size because QFont keeps the size set last; -16 and 16 both give 16
    // pixels.
    if (spec.Height != 0)
        font.setPixelSize(qAbs(spec.Height));
    font.setFixedPitch(spec.Pitch == 2);
    return font;
}

QColor ColorOfSpec(const TFontSpec& spec)
{
    if (spec.Color < 0)
        return QGuiApplication::palette().color(QPalette::Text);
    // Red is the low byte: 0xFF8000 gives red 0, green 128, blue 255.
    return QColor(spec.Color & 0xFF, (spec.Color >> 8) & 0xFF, (spec.Color >> 16) & 0xFF);
}
