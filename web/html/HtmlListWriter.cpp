/*
 * Writes a dataset as one HTML table with two rows per record, a tinted bullet line and a plain
 * row below it. The markup is appended to the caller's lines as the dataset is read once from
 * front to back.
 */
#include "web/html/HtmlListWriter.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "web/html/HtmlFieldText.h"
#include "web/html/HtmlText.h"

void WriteHtmlList(TDataSet* dataset, QStringList& lines)
{
    const QList<TField*>& fields = dataset->FieldList();
    lines.append(QStringLiteral("<table width=\"100%\" border=\"0\" class=\"normal\" cellspacing=\"8\" cellpadding=\"3\">"));
    for (dataset->First(); !dataset->Eof(); dataset->Next()) {
        QStringList texts;
        // Stops before the last field, which gets its own row. With a single field the bullet line
        // stays empty.
        for (qsizetype i = 0; i + 1 < fields.size(); ++i)
            texts.append(FieldHtmlValue(fields.at(i)));
        lines.append(QStringLiteral("<tr bgcolor=\"#F4F4FF\">"));
        lines.append(QStringLiteral("<td><li> ") + EscapeHtmlText(texts.join(QLatin1Char(' '))) + QStringLiteral("</td>"));
        lines.append(QStringLiteral("</tr>"));
        const QString last = FieldHtmlValue(fields.last());
        lines.append(QStringLiteral("<tr>"));
        lines.append(last.isEmpty() ? QStringLiteral("<td>&nbsp;</td>")
                                    : QStringLiteral("<td>") + EscapeHtmlText(last) + QStringLiteral("</td>"));
        lines.append(QStringLiteral("</tr>"));
    }
    lines.append(QStringLiteral("</table>"));
}
