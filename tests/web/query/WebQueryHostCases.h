#pragma once
#include "../extension/WebAppTestKit.h"

// Stored query documents run through a real qmweb-host on the site's database
// (SQLite or PostgreSQL), as a user's browser asks for them.
void CheckFormIntoQuery(TWebAppSite& site);
void CheckPostedValuesStayValues(TWebAppSite& site);
void CheckStatementsAndMessages(TWebAppSite& site);
void CheckWorkbooks(TWebAppSite& site);
void CheckChartOfDialogQuery(TWebAppSite& site);
void CheckTimeConditions(TWebAppSite& site);
void CheckLargeWorkbookStreamed(TWebAppSite& site);

// The case of that number (the order above).
void RunWebQueryCase(TWebAppSite& site, int which);
