#pragma once
#include <QString>

class QTextBrowser;

// The program's own help window: a page of the help folder and the pages its links
// lead to, for desktops that have no browser to show them. One window serves every
// request; it stays open beside the program's windows.
void ShowHelpWindow(const QString& page);
// The window's browser while it is open, else nullptr.
QTextBrowser* HelpWindowBrowser();
