#include "platform/chart/ChartFont.h"

QFont TChartFont::ToQFont() const
{
    QFont font;
    font.setFamilies({FName, QStringLiteral("WenQuanYi Micro Hei")});
    font.setPixelSize(PixelSize());
    font.setBold(FStyle.testFlag(fsBold));
    font.setItalic(FStyle.testFlag(fsItalic));
    font.setUnderline(FStyle.testFlag(fsUnderline));
    font.setStrikeOut(FStyle.testFlag(fsStrikeOut));
    // Hinting follows the screen; a picture drawn on any thread and any device must
    // come out the same, so the outlines are taken as they are.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}
