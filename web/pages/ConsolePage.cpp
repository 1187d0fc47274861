/*
 * Serves a page that runs a posted statement and shows its outcome under the form. Serve runs the
 * statement first and leaves the finished HTML in FResult; the base class's Serve comes after it,
 * and PageBody puts FResult below the form. The statement and the mapping box travel through the
 * session, from which PageBody refills the form. Each refusal, failure or row count becomes a
 * message through ShowResultMessage, while an open result set goes through ShowRows.
 */
#include "web/pages/ConsolePage.h"
#include "web/application/WebActionLog.h"
#include "web/application/WebConnection.h"
#include "web/application/WebSessionValues.h"
#include "web/application/WebSettings.h"
#include "web/html/HtmlTableWriter.h"
#include "web/html/HtmlText.h"
#include "web/runners/WebStatementRunner.h"
#include "platform/base/Exception.h"
#include "platform/data/Query.h"
#include "platform/web/WebApplication.h"
#include "platform/web/WebContext.h"
#include "platform/web/WebRequest.h"
#include "platform/web/WebSession.h"

namespace {

const QString ConsoleStatementField = QStringLiteral("SQLField");
const QString ConsoleNoMappedField = QStringLiteral("NoMapped");
const QString ConsoleRunAction = QStringLiteral("RunSQL");
// The grid's look: the framed full-width table with the blue header.
constexpr int ConsoleGridStyle = 2;

} // namespace

QString ConsoleSuccessMessage(int rowsAffected)
{
    return QStringLiteral("SQL已经成功执行,其中 %1 条记录受影响.").arg(rowsAffected);
}

void Tdbexplore::Serve(TWebContext& context)
{
    // Cleared before anything else, so a request that runs nothing shows no earlier result.
    FResult.clear();
    // The framework refuses a post without the session's token before any page runs.
    if (context.Request.Method == u"POST" && context.Request.ContentFields.Value(QStringLiteral("Action")) == ConsoleRunAction)
        RunSQLExecute(context);
    TWebAppPage::Serve(context);
}

void Tdbexplore::RunSQLExecute(TWebContext& context)
{
    TWebSession& session = context.Session;
    const QString role = session.Value(UserRoleValue);
    const QString sql = context.Request.ContentFields.Value(ConsoleStatementField);
    // A browser posts a checkbox only when it is ticked, so its presence is the answer, not its
    // value.
    const bool noMapped = context.Request.ContentFields.Contains(ConsoleNoMappedField);
    // Stored ahead of the checks below, since PageBody fills the form from the session even when
    // the statement is refused.
    session.SetValue(SaveSQLValue, sql);
    session.SetValue(NoMappedValue, noMapped ? QStringLiteral("checked") : QString());

    const TWebSettings settings = WebSettings();
    if (settings.NoRunSQL) {
        ShowResultMessage(ConsoleDisabledMessage, true);
        return;
    }
    if (role != AdministratorRole) {
        ShowResultMessage(ConsoleNotAdministratorMessage, true);
        return;
    }
    try {
        // Stands inside the try, so a failing log ends in a message on the page and the statement
        // is not reached.
        WriteWebLog(StatementAction(sql));
        TQuery query;
        query.SetDatabaseName(WebDatabaseAlias());
        const int rows = RunWebQueryWithParam(&query, sql, !noMapped, false, QString(), false);
        // An open query has rows to show, even if there are none in them. Otherwise the count is
        // reported, and -1 leaves the result area empty.
        if (query.Active())
            ShowRows(query);
        else if (rows != -1)
            ShowResultMessage(ConsoleSuccessMessage(rows), false);
    } catch (const Exception& e) {
        ShowResultMessage(e.Message(), true);
    } catch (const std::exception& e) {
        ShowResultMessage(QString::fromUtf8(e.what()), true);
    }
}

void Tdbexplore::ShowRows(TQuery& query)
{
    const int cap = WebSettings().ConsoleRows;
    QStringList lines;
    // A ConsoleRows of zero or less lifts the limit. The grid is then read to its end, so the note
    // about the cap cannot appear.
    const bool more = WriteHtmlTable(&query, lines, true, ConsoleGridStyle, cap > 0 ? cap : -1);
    const QString note = more ? QStringLiteral("<p class=\"normal\" id=\"cap\">结果超过 %1 条记录,只显示前 %1 条.</p>\r\n").arg(cap)
                              : QString();
    // Set only once the whole grid is written: if reading a record throws, the rows so far are
    // lost with the local list and the page shows the error alone.
    FResult = note + lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

void Tdbexplore::ShowResultMessage(const QString& text, bool isError)
{
    // One row made here, never a statement: the text reaches only the page, escaped.
    const QString header = isError ? MakeImageTag(QStringLiteral("errormark.gif")) + QStringLiteral(" 错误")
                                   : MakeImageTag(QStringLiteral("hintmark.gif")) + QStringLiteral(" 提示");
    // The header goes in as markup and must not hold outside text. All three parts are filled in
    // one arg call, so a "%1" in the message stays as it is.
    FResult = QStringLiteral("<table width=\"100%\" border=\"1\" class=\"normal\" cellpadding=\"2\" cellspacing=\"0\" "
                             "bordercolorlight=\"#000000\" bordercolordark=\"#ffffff\" id=\"message\">\r\n"
                             "<tr bgcolor=\"#00468C\" class=\"white\">\r\n<td align=\"center\">%1</td>\r\n</tr>\r\n"
                             "<tr bgcolor=\"#F5FBFF\">\r\n<td class=\"%2\">%3</td>\r\n</tr>\r\n</table>\r\n")
                  .arg(header, isError ? QStringLiteral("error") : QStringLiteral("hint"), EscapeHtmlText(text));
}

QString Tdbexplore::PageBody(TWebContext& context)
{
    const TWebSession& session = context.Session;
    const bool noMapped = !session.Value(NoMappedValue).isEmpty();
    // In the text area the line ends must be real ones, so the "<br>" that escaping made is turned
    // back. A "<br>" typed in the statement is "&lt;br&gt;" by then and is not touched. FResult
    // goes in unescaped, as it is already HTML.
    return QStringLiteral(
               "<html>\r\n<head>\r\n<meta charset=\"utf-8\">\r\n<title>浏览</title>\r\n"
               "<link rel=\"stylesheet\" href=\"/qm.css\">\r\n</head>\r\n<body>\r\n"
               "<form method=\"post\" action=\"%1\" width=\"100%\" class=\"normal\">\r\n"
               "<textarea id=\"SQLField\" name=\"%2\" class=\"normal\" rows=\"8\" style=\"width:100%\">%3</textarea><br>\r\n"
               "<label><input type=\"checkbox\" id=\"NoMapped\" name=\"%4\" value=\"1\"%5> 不使用字段映射</label>\r\n"
               "<button type=\"submit\" name=\"Action\" value=\"%6\">执行</button>\r\n"
               "</form>\r\n%7</body>\r\n</html>\r\n")
        .arg(TWebApplication::PageHref(QStringLiteral("dbexplore")), ConsoleStatementField,
             EscapeHtmlText(session.Value(SaveSQLValue)).replace(QStringLiteral("<br>"), QStringLiteral("\n")),
             ConsoleNoMappedField, noMapped ? QStringLiteral(" checked") : QString(), ConsoleRunAction, FResult);
}
