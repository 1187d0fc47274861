#pragma once
#include "core/common/settings/OptionSet.h"
#include "platform/data/Database.h"
#include <QString>
#include <functional>

class TTestPg;

// The site a web benchmark serves: the program folder QM_PROGRAM_DIR laid out from
// the program's files, its options (set by the caller before the release), the alias
// WEBDB on the test PostgreSQL, the web release into the publishing folder with the
// program's own extension, and the application's tables; the database stays open
// and the options installed while the object lives. Raises Exception on failure.
class TWebBenchSite {
public:
    TWebBenchSite(const QString& programSource, const QString& publishDir, const TTestPg& pg,
                  const std::function<void(TOptionSet&)>& setOptions = {});
    ~TWebBenchSite();
    TWebBenchSite(const TWebBenchSite&) = delete;
    TWebBenchSite& operator=(const TWebBenchSite&) = delete;

    static inline const QString Alias = QStringLiteral("WEBDB");

private:
    TOptionSet FOptions;
    TDatabase FDatabase;
};
