#pragma once
#include "../extension/WebAppTestKit.h"

// The application's site with a repository to browse (QTest failures stop a case):
//   公共盘 (普通组)  a.txt, <i>x&"y.txt, page.htm (number 7)
//     报表           Report.qry, notes, setup.exe (number 12 each)
//       R&D's 季度   deep.frm
//   管理盘 (|管理员)
//     机密           secret.frm (number 12)
class TRepositorySite : public TWebAppSite {
public:
    bool Prepare(QString* why);
    // The identity of a stored file as "id1=..&id2=..".
    QString IdQuery(const QString& name);
};

// The repository page: the start, a folder, the current place kept, a stale place,
// a denied folder listed without its files, names escaped.
void CheckOrganPage(TRepositorySite& site);
// The query page's lookups, rights, dispatch, downloads and the error paragraph.
void CheckQueryPage(TRepositorySite& site);
// The recent files: rotation and the same list through a second host.
void CheckRecentFiles(TRepositorySite& site);
