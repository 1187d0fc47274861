/*
 * Lays records out as small label/value tables inside one outer table. A first pass over the
 * fields picks the visible ones and measures the widest label and value, so the label cells of all
 * cards share one width. A second pass reads the records and fills row after row of cards.
 */
#include "web/html/HtmlRecordCards.h"
#include "platform/base/Gbk.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "web/html/HtmlFieldText.h"
#include "web/html/HtmlText.h"
#include <algorithm>

void WriteHtmlRecordCards(TDataSet* dataset, QStringList& lines, int style)
{
    QList<TField*> fields;
    // Labels are measured in GBK bytes: a Chinese character is as wide as two letters.
    qsizetype labelChars = 1;
    // Both measures start at 1, so the widths stay positive even when no field is visible.
    int valueChars = 1;
    for (TField* field : dataset->FieldList()) {
        if (!field->Visible)
            continue;
        fields.append(field);
        labelChars = std::max(labelChars, GbkByteLength(field->DisplayLabel()));
        valueChars = std::max(valueChars, field->DisplayWidth());
    }
    // Six pixels per character plus a margin: a widest label of four Chinese characters is 8 bytes
    // and gives 8 * 6 + 12 = 60.
    const QString labelCell = QStringLiteral("<td width=\"%1\">").arg(labelChars * 6 + 12);
    const QString valueCell = QStringLiteral("<td width=\"%1\">").arg(valueChars * 6 + 6);
    // Style 10 gives 3 cards to a row, each 33 percent wide by the whole-number division below.
    const int perRow = style >= 9 && style <= 14 ? style - 7 : 1;
    const QString cardCell = QStringLiteral("<td width=\"%1%\">").arg(100 / perRow);

    lines.append(QStringLiteral("<table width=\"100%\" border=\"0\" cellspacing=\"5\" cellpadding=\"5\">"));
    dataset->First();
    while (!dataset->Eof()) {
        lines.append(QStringLiteral("<tr>"));
        // The inner loop moves the dataset, so it must test for the end itself: 5 records at 3 to
        // a row give rows of 3 and 2.
        for (int card = 0; card < perRow && !dataset->Eof(); ++card, dataset->Next()) {
            lines.append(cardCell);
            lines.append(QStringLiteral("<table border=\"1\" class=\"normal\" cellpadding=\"2\" cellspacing=\"0\" "
                                        "bordercolorlight=\"#000000\" bordercolordark=\"#ffffff\">"));
            for (TField* field : fields) {
                lines.append(QStringLiteral("<tr bgcolor=\"#F4F4FF\">"));
                lines.append(labelCell + EscapeHtmlText(field->DisplayLabel()) + QStringLiteral(":</td>"));
                const QString value = FieldHtmlValue(field);
                lines.append(value.isEmpty() ? QStringLiteral("<td>&nbsp;</td>")
                                             : valueCell + EscapeHtmlText(value) + QStringLiteral("</td>"));
                lines.append(QStringLiteral("</tr>"));
            }
            lines.append(QStringLiteral("</table>"));
            lines.append(QStringLiteral("</td>"));
        }
        lines.append(QStringLiteral("</tr>"));
    }
    lines.append(QStringLiteral("</table>"));
}
