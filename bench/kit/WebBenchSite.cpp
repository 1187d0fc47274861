#include "WebBenchSite.h"
#include "support/TestPg.h"
#include "web/application/WebSystemTables.h"
#include "core/repository/webrelease/ReleaseWebService.h"
#include "core/common/db/TableCreation.h"
#include "platform/data/AliasRegistry.h"
#include "platform/base/Exception.h"
#include "platform/base/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The program folder exists before its options file is opened.
QString LaidOutConfigFile(const QString& programSource)
{
    QDir().mkpath(qEnvironmentVariable("QM_PROGRAM_DIR"));
    if (!LayOutProgramFolder(QFileInfo(programSource).absoluteFilePath(), ProgramFolder()))
        throw Exception(QStringLiteral("cannot lay out the program folder"));
    return ConfigFileName();
}

} // namespace

TWebBenchSite::TWebBenchSite(const QString& programSource, const QString& publishDir, const TTestPg& pg,
                             const std::function<void(TOptionSet&)>& setOptions)
    : FOptions(LaidOutConfigFile(programSource))
{
    OptionSet = &FOptions;
    if (setOptions)
        setOptions(FOptions);
    TAliasRegistry().Add(Alias, pg.AliasParams());
    const QStringList failures = ReleaseWeb({Alias, pg.User, pg.Password, publishDir});
    if (!failures.isEmpty())
        throw Exception(failures.join(u'\n'));
    FDatabase.SetDatabaseName(Alias);
    FDatabase.LoginPrompt = false;
    FDatabase.Params = {QStringLiteral("user name=") + pg.User, QStringLiteral("password=") + pg.Password};
    FDatabase.Open();
    for (const TSystemTableEntry& table : WebSystemTables())
        EnsureSystemTable(Alias, table.Name, table.Spec, table.AddDualRow);
}

TWebBenchSite::~TWebBenchSite()
{
    OptionSet = nullptr;
}
