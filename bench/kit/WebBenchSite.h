#pragma once
#include "core/common/settings/OptionSet.h"
#include "platform/data/Database.h"
#include "platform/data/FieldType.h"
#include <QStringList>
#include <QVariantList>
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

    // Runs a statement on the site's database, its values bound in order: strings,
    // the last one of lastType.
    static void Exec(const QString& sql, const QVariantList& values = {}, TFieldType lastType = ftString);
    // The user 王小明 (password "secret", role 用户) of the group 销售部 and a stored
    // repository tree of 5,020 entries: 20 disks, each with 50 folders of 4
    // sub-folders; every fourth disk is the group's, every fifth folder the role's.
    // The user, group and tree of an earlier run go first.
    static void StoreUserAndFolderTree();
    // The alias BIGLITE on a SQLite database file at path (made anew) holding the
    // table BIG of the PostgreSQL site's big table, with the same rows: ID (key),
    // NAME "名称 " and the number, AMOUNT 1.5 times it, WHEN_, NOTE "备注 <n>".
    static void MakeSqliteBig(const QString& path, int rows);
    static inline const QString SqliteAlias = QStringLiteral("BIGLITE");

private:
    TOptionSet FOptions;
    TDatabase FDatabase;
};

// The whole of a site program's main: the arguments checked against `usage` (those
// after the program's name, as "PROGRAM_SOURCE PUBLISH_DIR ROWS"), the test server
// read, and `lay` run with the arguments (the program's name first) and the
// server. A wrong call gives 2, a failure its message and 1.
int RunWebBenchSiteProgram(int argc, char** argv, const char* usage,
                           const std::function<void(const QStringList& args, const TTestPg& pg)>& lay);
