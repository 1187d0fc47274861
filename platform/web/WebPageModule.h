#pragma once
#include <QString>

class TWebContext;

// A page module: the code of one page. A worker thread's module set makes it when
// the page is first asked (or with the set) and keeps it for that thread's later
// requests unless the page is registered otherwise; one request at a time uses it.
class TWebPageModule {
public:
    virtual ~TWebPageModule() = default;
    // Answers a request for the page; by default with the page's template, its
    // transparent tags replaced by PageBody.
    virtual void HandleRequest(TWebContext& context);

protected:
    // The page's own content: what its template's transparent tags are replaced by,
    // asked at most once per request.
    virtual QString PageBody(TWebContext& context);
};
