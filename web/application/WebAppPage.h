#pragma once
#include "platform/web/WebPageModule.h"

// The base of the application's pages: while a page answers, the request is the
// thread's current one (the log and the folder access read it), and a logged-in
// session whose user was deleted or changed is ended before the page runs.
class TWebAppPage : public TWebPageModule {
public:
    void HandleRequest(TWebContext& context) final;

protected:
    // The page's answer; by default its template with PageBody.
    virtual void Serve(TWebContext& context);
};
