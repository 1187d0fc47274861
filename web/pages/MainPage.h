#pragma once
#include "web/application/WebAppPage.h"

// The page "qmmain", the application's first page: its template "MainPage.html"
// with the logged-in user, the user's role and groups, and the virtual disks and
// the number of folders the user may open.
class Tqmmain : public TWebAppPage {
protected:
    QString PageBody(TWebContext& context) override;
};
