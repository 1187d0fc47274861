// Lays out the site the web-host benchmark serves: a program folder with the alias
// WEBDB on the test PostgreSQL, released to a publishing folder with the test
// extension and its templates.
// Usage: bench-web-host-site PROGRAM_SOURCE PUBLISH_DIR EXTENSION TEMPLATES_DIR
// (QM_PROGRAM_DIR names the program folder to make, QM_TEST_PG_ENV the server).
#include "support/TestPg.h"
#include "core/repository/webrelease/ReleaseWebService.h"
#include "core/common/settings/OptionSet.h"
#include "platform/data/AliasRegistry.h"
#include "platform/base/Exception.h"
#include "platform/base/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5) {
        std::fprintf(stderr, "usage: bench-web-host-site PROGRAM_SOURCE PUBLISH_DIR EXTENSION TEMPLATES_DIR\n");
        return 2;
    }
    QString why;
    const auto pg = TTestPg::Read(&why);
    if (!pg) {
        std::fprintf(stderr, "%s\n", qPrintable(why));
        return 1;
    }
    try {
        QDir().mkpath(qEnvironmentVariable("QM_PROGRAM_DIR"));
        if (!LayOutProgramFolder(QFileInfo(args[1]).absoluteFilePath(), ProgramFolder()))
            throw Exception(QStringLiteral("cannot lay out the program folder"));
        TOptionSet options(ConfigFileName());
        OptionSet = &options;
        TAliasRegistry().Add(QStringLiteral("WEBDB"), pg->AliasParams());
        const QStringList failures = ReleaseWeb({QStringLiteral("WEBDB"), pg->User, pg->Password, args[2]});
        if (!failures.isEmpty())
            throw Exception(failures.join(u'\n'));
        const QString extensionFolder = args[2] + QStringLiteral("/qmweb");
        QFile::copy(args[3], extensionFolder + QStringLiteral("/qmweb.so"));
        for (const QString& page : QDir(args[4]).entryList({QStringLiteral("*.html")}))
            QFile::copy(args[4] + u'/' + page, extensionFolder + u'/' + page);
        OptionSet = nullptr;
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.Message()));
        return 1;
    }
    return 0;
}
