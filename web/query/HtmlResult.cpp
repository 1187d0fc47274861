/*
 * Turns a finished query run into HTML lines or a filled workbook. WriteHtmlResult tries its cases
 * in order and returns at the first that applies, so one call never gives both.
 */
#include "web/query/HtmlResult.h"
#include "core/query/MacroSplicing.h"
#include "core/query/ParseQuery.h"
#include "core/query/QueryXml.h"
#include "platform/data/DataSet.h"
#include "web/html/HtmlListWriter.h"
#include "web/html/HtmlRecordCards.h"
#include "web/html/HtmlTableWriter.h"
#include "web/html/HtmlText.h"
#include "web/query/ExcelResult.h"
#include "web/repository/RepositoryDocumentLoader.h"

#include <QFile>
#include <QScopeGuard>

int WebOutputStyle(const TParseQuery& query)
{
    return QueryXml::OptionalInteger(query.Root(), "Web输出风格", 8);
}

QString HintParagraph(const QString& text, bool isHint, bool withIcon)
{
    QString line = QStringLiteral("<p class=\"normal\">");
    // Without the icon, isHint has no effect.
    if (withIcon)
        line += isHint ? QStringLiteral("<img src=\"../images/hintmark.gif\">")
                       : QStringLiteral("<img src=\"../images/excalmark.gif\">");
    return line + EscapeHtmlText(text) + QStringLiteral("</p>");
}

std::optional<TWorkbookDownload> WriteHtmlResult(TParseQuery& query, QStringList& lines)
{
    const TQueryHeader& header = query.Header();
    TDataSet* result = query.GetResultDataSet();
    // An empty result without a hint text goes on to the cases below.
    if (!header.NoDataHint.isEmpty() && result->IsEmpty()) {
        lines << HintParagraph(ExpandQueryMacros(header.NoDataHint, query.Params(), TSpliceMode::Text), false, true);
        return std::nullopt;
    }
    if (!header.Deliver) {
        lines << HintParagraph(QLatin1Char('[') + query.Title() + QStringLiteral("] 已经执行完成."), true, true);
        return std::nullopt;
    }
    // The web takes the template's stored path as the document gives it.
    TQueryHeader web = header;
    // Fills the copy, leaving the query's own header unchanged.
    ReadExcelOutput(QueryXml::Child(query.Root(), "Excel文件"), web);
    if (!web.ExcelFile.isEmpty()) {
        const QString copy = LoadRepositoryFileToTemp(web.ExcelFile);
        // The local copy must last until the workbook is written, and is removed even if that
        // throws.
        const auto removeCopy = qScopeGuard([&copy] { QFile::remove(copy); });
        return WriteExcelResult(copy, web, query.Root(), query.Params(), result);
    }
    // Read only now, so a malformed style raises no error for a hint, a completion message or a
    // workbook.
    const int style = WebOutputStyle(query);
    if (style == 3)
        WriteHtmlList(result, lines);
    else if (style == 5 || (style >= 9 && style <= 14))
        WriteHtmlRecordCards(result, lines, style);
    else
        WriteHtmlTable(result, lines, true, style);
    return std::nullopt;
}
