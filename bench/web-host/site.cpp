// Lays out the site the web-host benchmark serves: a program folder with the alias
// WEBDB on the test PostgreSQL, released to a publishing folder with the program's
// own extension, and in the database the application's tables with the user
// 王小明 (password "secret") of the group 销售部 and a repository tree of 5,020
// disks and folders with rights.
// Usage: bench-web-host-site PROGRAM_SOURCE PUBLISH_DIR
// (QM_PROGRAM_DIR names the program folder to make, QM_TEST_PG_ENV the server).
#include "support/TestPg.h"
#include "WebBenchSite.h"

int main(int argc, char** argv)
{
    return RunWebBenchSiteProgram(argc, argv, "PROGRAM_SOURCE PUBLISH_DIR", [](const QStringList& args, const TTestPg& pg) {
        const TWebBenchSite site(args[1], args[2], pg);
        TWebBenchSite::StoreUserAndFolderTree();
    });
}
