/*
 * Shows the login form and handles its post. Serve lets the login check run and takes a normal
 * return as success, answered with a redirect; an exception is failure, and its text is kept in
 * FError. The request then goes on to the page output, where PageBody hands the error and the
 * wanted page to LoginPageHtml.
 */
#include "web/pages/LoginPage.h"
#include "web/application/WebLogin.h"
#include "platform/web/PageTemplate.h"
#include "platform/web/WebApplication.h"
#include "platform/web/WebContext.h"
#include "platform/web/WebLog.h"
#include "platform/web/WebRequest.h"
#include "platform/base/Exception.h"

QString LoginPageHtml(const QString& error, const QString& wantedPage)
{
    // The error is escaped here and the list goes into the page as markup; without an error not
    // even an empty list is written.
    const QString errors = error.isEmpty()
        ? QString()
        : QStringLiteral("<ul class=\"error\" id=\"errors\"><li>%1</li></ul>\r\n").arg(EscapeHtml(error));
    // The hidden field carries the wanted page through the post, so that it is still known after a
    // failed try. The typed name and password are not written back into the form.
    return QStringLiteral(
               "<html>\r\n<head>\r\n<meta charset=\"utf-8\">\r\n<title>登录</title>\r\n"
               "<link rel=\"stylesheet\" href=\"/qm.css\">\r\n</head>\r\n<body>\r\n"
               "<form method=\"post\" action=\"%1\" class=\"normal\">\r\n"
               "<input type=\"hidden\" name=\"%2\" value=\"%3\">\r\n"
               "%4"
               "<table class=\"normal\">\r\n"
               "<tr><td><label for=\"UserName\">用户名称：</label></td>"
               "<td><input type=\"text\" id=\"UserName\" name=\"%5\" class=\"normal\" style=\"width:200px\" autocomplete=\"username\"></td></tr>\r\n"
               "<tr><td><label for=\"Password\">密码：</label></td>"
               "<td><input type=\"password\" id=\"Password\" name=\"%6\" class=\"normal\" style=\"width:200px\" autocomplete=\"current-password\"></td></tr>\r\n"
               "</table>\r\n"
               "<button type=\"submit\" name=\"Action\" value=\"Login\">登录</button>\r\n"
               "</form>\r\n</body>\r\n</html>\r\n")
        .arg(TWebApplication::PageHref(QStringLiteral("login")), WantedPageField, EscapeHtml(wantedPage), errors,
             LoginUserNameField, LoginPasswordField);
}

void Tlogin::Serve(TWebContext& context)
{
    FError.clear();
    if (context.Request.Method == u"POST") {
        try {
            WebUserListBeforeValidateUser(context);
            context.RedirectToPage(context.WantedPage());
            // The redirect is the whole answer; going on would also produce the form.
            return;
        } catch (const Exception& e) {
            FError = e.Message();
            // What the database said is for the administrator; the visitor learns
            // only that the login cannot be checked now.
            if (FError != LoginFailedMessage && FError != LoginThrottledMessage) {
                // The two known messages are told apart by their exact text, so whatever raises
                // them must use these constants unchanged. Any other text is logged with the
                // sender's address before the general message replaces it.
                WebLog(QStringLiteral("登录出错 [%1]: %2").arg(context.Request.Origin.Address, FError));
                FError = LoginUnavailableMessage;
            }
        }
    }
    TWebPageModule::HandleRequest(context);
}

QString Tlogin::PageBody(TWebContext& context)
{
    return LoginPageHtml(FError, context.WantedPage());
}
