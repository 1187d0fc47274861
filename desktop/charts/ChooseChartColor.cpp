/*
 * Returns the answer of the modal seam if there is one, and otherwise runs a colour dialog;
 * cancelling either gives an empty optional.
 */
#include "desktop/charts/ChooseChartColor.h"
#include "platform/base/ModalSeam.h"
#include "platform/chart/ChartDrawing.h"

#include <QColorDialog>

std::optional<TColor> ChooseChartColor(TColor start, QWidget* parent)
{
    const QString title = QStringLiteral("颜色");
    if (const auto answer = AnswerFromSeam({QStringLiteral("Color"), title, QString(), {{QStringLiteral("Color"), start}}})) {
        if (!answer->Accepted)
            return std::nullopt;
        return TColor(answer->Values.value(QStringLiteral("Color")).toInt());
    }
    QColorDialog dialog(ChartColor(start), parent);
    dialog.setWindowTitle(title);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QColor chosen = dialog.selectedColor();
    // Rebuilt from red, green and blue alone, so an alpha value is not carried over.
    return RgbToColor(chosen.red(), chosen.green(), chosen.blue());
}
