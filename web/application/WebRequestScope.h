#pragma once
#include <QString>

class TWebContext;

// The request a worker thread is serving, for the services that act for it (the
// log names its user and address, the folder tree is compared with the other
// hosts' once per request): set for the time a page answers. A nested scope (a page
// that hands the request to another) stands for the same request.
class TWebRequestScope {
public:
    explicit TWebRequestScope(TWebContext& context);
    ~TWebRequestScope();
    TWebRequestScope(const TWebRequestScope&) = delete;
    TWebRequestScope& operator=(const TWebRequestScope&) = delete;

private:
    TWebRequestScope* FOuter;
    TWebContext& FContext;
    bool FFolderTreeChecked = false;
    friend TWebContext* CurrentWebContext();
    friend bool FolderTreeCheckedThisRequest();
    friend void SetFolderTreeCheckedThisRequest();
};

// The context of the request the calling thread serves; null outside one (a session
// ended by the sweep after the answer has gone).
TWebContext* CurrentWebContext();
// The current session's value of that name; empty outside a request.
QString CurrentSessionValue(const QString& name);
// The client's address; empty outside a request.
QString CurrentRemoteAddress();

// Marks of the current request: whether the shared folder tree was compared with
// the other hosts' already. Outside a request every call asks again.
bool FolderTreeCheckedThisRequest();
void SetFolderTreeCheckedThisRequest();
