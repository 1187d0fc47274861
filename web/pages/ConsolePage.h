#pragma once
#include "web/application/WebAppPage.h"
#include <QString>

class TQuery;

// The page "dbexplore", the SQL console: an administrator posts a statement, the
// console runs it on the served database and shows the rows of its result (at most
// [Web] ConsoleRows of them, the cap said above the grid) or one message row under
// a hint or error header. Only a post with the session's token runs anything; the
// switch [Web] NoRunSQL and the role are checked on every post, and the statement
// is logged before it runs (a log that cannot be written runs nothing). The session
// keeps the last statement and the mapping switch, also after a refusal.
class Tdbexplore : public TWebAppPage {
protected:
    void Serve(TWebContext& context) override;
    QString PageBody(TWebContext& context) override;

private:
    void RunSQLExecute(TWebContext& context);
    void ShowResultMessage(const QString& text, bool isError);
    void ShowRows(TQuery& query);
    QString FResult;  // the result's HTML of this request; empty without a post
};

inline const QString ConsoleDisabledMessage = QStringLiteral("对不起,此项功能目前禁用.");
inline const QString ConsoleNotAdministratorMessage = QStringLiteral("对不起,您不是管理员,无权进行此项操作.");
// The answer to a statement without result set.
QString ConsoleSuccessMessage(int rowsAffected);
