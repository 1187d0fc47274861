// Lays out the site the web-host benchmark serves: a program folder with the alias
// WEBDB on the test PostgreSQL, released to a publishing folder with the program's
// own extension, and in the database the application's tables with the user
// 王小明 (password "secret") of the group 销售部 and a repository tree of 5,020
// disks and folders with rights.
// Usage: bench-web-host-site PROGRAM_SOURCE PUBLISH_DIR
// (QM_PROGRAM_DIR names the program folder to make, QM_TEST_PG_ENV the server).
#include "support/TestPg.h"
#include "WebBenchSite.h"
#include "platform/base/Exception.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: bench-web-host-site PROGRAM_SOURCE PUBLISH_DIR\n");
        return 2;
    }
    QString why;
    const auto pg = TTestPg::Read(&why);
    if (!pg) {
        std::fprintf(stderr, "%s\n", qPrintable(why));
        return 1;
    }
    try {
        const TWebBenchSite site(args[1], args[2], *pg);
        TWebBenchSite::StoreUserAndFolderTree();
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.Message()));
        return 1;
    }
    return 0;
}
