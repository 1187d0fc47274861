/*
 * Takes a font from the modal seam or the font dialog and writes it into the chart font. The
 * writing comes last, so a cancelled dialog or an unreadable answer leaves the chart font
 * untouched.
 */
#include "desktop/charts/ChooseChartFont.h"
#include "platform/base/ModalSeam.h"
#include "platform/chart/ChartFont.h"

#include <QFontDialog>
#include <QFontInfo>

bool ChooseChartFont(TChartFont& font, QWidget* parent)
{
    const QString title = QStringLiteral("字体");
    const QFont start = font.ToQFont();
    QFont chosen;
    if (const auto answer = AnswerFromSeam({QStringLiteral("Font"), title, QString(), {{QStringLiteral("Font"), start.toString()}}})) {
        if (!answer->Accepted)
            return false;
        if (!chosen.fromString(answer->Values.value(QStringLiteral("Font")).toString()))
            return false;
    } else {
        bool ok = false;
        chosen = QFontDialog::getFont(&ok, start, parent, title);
        if (!ok)
            return false;
    }
    // Stored as the class library stores heights: negative pixels.
    const int pixels = chosen.pixelSize() > 0 ? chosen.pixelSize() : QFontInfo(chosen).pixelSize();
    TFontStyles styles;
    if (chosen.bold())
        styles |= fsBold;
    if (chosen.italic())
        styles |= fsItalic;
    if (chosen.underline())
        styles |= fsUnderline;
    if (chosen.strikeOut())
        styles |= fsStrikeOut;
    font.SetName(chosen.family());
    // pixelSize() is -1 for a font sized in points, so QFontInfo supplies the resolved pixels in
    // that case. A 16-pixel font is stored as -16.
    font.SetHeight(-pixels);
    font.SetStyle(styles);
    return true;
}
