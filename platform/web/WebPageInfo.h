#pragma once
#include <QString>
#include <functional>
#include <memory>

class TWebPageModule;

// Access flags of a page.
enum TWebPageAccess {
    wpPublished = 1,      // listed in the page list templates enumerate
    wpLoginRequired = 2,  // asked without a logged-in user, the login page answers
};

// When a worker's module set makes the page's module.
enum class TWebPageCreation { WithModuleSet, OnDemand };
// Whether the module is kept for the worker's next request or made anew each time.
enum class TWebPageCaching { Kept, Destroyed };

// One page of an extension, registered once when the extension starts.
struct TWebPageInfo {
    QString Name;          // the page's name in the path ("qmmain"), compared without regard to case
    QString Caption;       // its title ("首页")
    int Access = 0;        // TWebPageAccess flags
    TWebPageCreation Creation = TWebPageCreation::OnDemand;
    TWebPageCaching Caching = TWebPageCaching::Kept;
    QString TemplateFile;  // in the extension's folder; empty for a page without one
    // Makes the page's module; empty for a page that is its template alone.
    std::function<std::unique_ptr<TWebPageModule>()> Factory;

    bool Published() const { return Access & wpPublished; }
    bool LoginRequired() const { return Access & wpLoginRequired; }
};
