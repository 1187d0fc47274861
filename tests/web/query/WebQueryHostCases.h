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
void CheckEveryControlRefusesInjection(TWebAppSite& site);
void CheckBadInput(TWebAppSite& site);

// The documents a user walks through on the site's database, in 公共盘: 员工.QRY
// (EMP's rows of the department its form 选部门.FRM asks for), 导出.QRY (every
// employee into 报表.XLSX from row 3 on) and 薪资.CHT (a bar chart of 员工.QRY).
void StoreQueryJourney();

// The case of that number (the order above).
void RunWebQueryCase(TWebAppSite& site, int which);
