/*
 * Writes a dataset as an HTML grid in three steps. The fields are first reduced to columns whose
 * alignment, colour and highlight condition are worked out once, together with the summed width.
 * The style number then picks the table and row tags, and finally the header and the records are
 * written from these prepared parts. The dataset's position after the loop gives the return value.
 */
#include "web/html/HtmlTableWriter.h"
#include "core/common/Conditions.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "web/html/HtmlFieldText.h"
#include "web/html/HtmlText.h"

namespace {

// The rest of a table tag, beginning with a blank: GridStyleOf puts "<table" and the width in
// front.
const QString GridFramedTable = QStringLiteral(
    " border=\"1\" class=\"normal\" cellpadding=\"2\" cellspacing=\"0\" bordercolorlight=\"#000000\" "
    "bordercolordark=\"#ffffff\">");

struct TGridStyle {
    QString Table, HeaderRow, DataRow;
    bool HeaderWidths = false;
};

TGridStyle GridStyleOf(int style, int totalWidth)
{
    const QString blackRow = QStringLiteral("<tr class=\"black\">");
    const QString blueHeader = QStringLiteral("<tr bgcolor=\"#00468C\" class=\"white\">");
    const QString tintedRow = QStringLiteral("<tr bgcolor=\"#F5FBFF\">");
    const QString plainRow = QStringLiteral("<tr>");
    const QString fullFramed = QStringLiteral("<table width=\"100%\"") + GridFramedTable;
    // Only styles 7 and 8 use the summed width; they also set HeaderWidths, so the header cells
    // carry the widths that make up this sum.
    const QString sizedFramed = QStringLiteral("<table width=\"%1\"").arg(totalWidth) + GridFramedTable;
    switch (style) {
    case 1: return {QStringLiteral("<table border=\"1\" class=\"normal\">"), blackRow, plainRow};
    case 2: return {fullFramed, blueHeader, tintedRow};
    case 4: return {QStringLiteral("<table width=\"100%\" border=\"0\" class=\"normal\">"), blackRow, plainRow};
    case 6: return {fullFramed, blackRow, plainRow};
    case 7: return {sizedFramed, blackRow, plainRow, true};
    case 8: return {sizedFramed, blueHeader, tintedRow, true};
    default: return {QStringLiteral("<table width=\"100%\" border=\"1\" class=\"normal\">"), blackRow, plainRow};
    }
}

struct TGridColumn {
    TField* Field;
    QString Align, Color, Condition;
};

} // namespace

bool WriteHtmlTable(TDataSet* dataset, QStringList& lines, bool withTableTags, int style, int maxRows)
{
    QList<TGridColumn> columns;
    int totalWidth = 0;
    for (TField* field : dataset->FieldList()) {
        if (!field->Visible || IsBinaryField(field))
            continue;
        TGridColumn column{field, QString(), HtmlColorText(field->Tag), HighlightConditionOfOrigin(field->Origin)};
        if (field->Alignment == taRightJustify)
            column.Align = QStringLiteral(" align=\"right\"");
        else if (field->Alignment == taCenter)
            column.Align = QStringLiteral(" align=\"center\"");
        columns.append(column);
        // Must stay the same formula as the header cell's width below. Display widths 10 and 20
        // give 64 and 124, a table of 188.
        totalWidth += field->DisplayWidth() * 6 + 4;
    }
    const TGridStyle look = GridStyleOf(style, totalWidth);

    if (withTableTags)
        lines.append(look.Table);
    lines.append(look.HeaderRow);
    for (const TGridColumn& column : columns) {
        const QString label = EscapeHtmlText(column.Field->DisplayLabel());
        if (look.HeaderWidths)
            lines.append(QStringLiteral("<td width=\"%1\" align=\"center\">").arg(column.Field->DisplayWidth() * 6 + 4)
                         + label + QStringLiteral("</td>"));
        else
            lines.append(QStringLiteral("<td align=\"center\">") + label + QStringLiteral("</td>"));
    }
    lines.append(QStringLiteral("</tr>"));

    int written = 0;
    // A maxRows of -1 never equals the count, which rises from 0, so every record is written. Next
    // runs before the count is tested, so after a stop at the limit the dataset stands on the
    // first unwritten record.
    for (dataset->First(); !dataset->Eof() && written != maxRows; dataset->Next(), ++written) {
        lines.append(look.DataRow);
        for (const TGridColumn& column : columns) {
            // The stored value decides whether the cell is empty and whether the condition holds;
            // the cell shows the display text, which can differ for a coded field.
            const QString value = column.Field->AsString();
            if (value.isEmpty()) {
                lines.append(QStringLiteral("<td>&nbsp;</td>"));
                continue;
            }
            const QString text = EscapeHtmlText(FieldHtmlValue(column.Field));
            if (!column.Condition.isEmpty()
                && MatchCondition(column.Condition, value, !column.Field->IsNumeric()))
                lines.append(QStringLiteral("<td%1><font color=\"%2\">").arg(column.Align, column.Color) + text
                             + QStringLiteral("</font></td>"));
            else
                lines.append(QStringLiteral("<td") + column.Align + QLatin1Char('>') + text + QStringLiteral("</td>"));
        }
        lines.append(QStringLiteral("</tr>"));
    }
    if (withTableTags)
        lines.append(QStringLiteral("</table>"));
    // With maxRows 2, three records give true and exactly two give false.
    return !dataset->Eof();
}
