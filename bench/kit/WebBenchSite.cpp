/*
 * Builds the web site a benchmark runs against, from program folder and options to database alias,
 * web release and system tables, and fills it with known data. The constructor's steps depend on
 * their order, each using what an earlier one has set up. The statement runner and the data makers
 * are static and reach a database by its alias in the registry, so the user and tree need a
 * constructed site first, while the SQLite maker registers an alias of its own. The main wrapper
 * turns an Exception raised along the way into a message and an exit code.
 */
#include "WebBenchSite.h"
#include "support/TestPg.h"
#include "web/application/WebSystemTables.h"
#include "core/repository/webrelease/ReleaseWebService.h"
#include "core/common/db/TableCreation.h"
#include "core/schema/systables/PasswordHash.h"
#include "platform/data/Connection.h"
#include "platform/data/Query.h"
#include "platform/base/Gbk.h"
#include "platform/data/AliasRegistry.h"
#include "platform/base/Exception.h"
#include "platform/base/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <cstdio>

namespace {

// The program folder exists before its options file is opened.
QString LaidOutConfigFile(const QString& programSource)
{
    QDir().mkpath(qEnvironmentVariable("QM_PROGRAM_DIR"));
    if (!LayOutProgramFolder(QFileInfo(programSource).absoluteFilePath(), ProgramFolder()))
        throw Exception(QStringLiteral("cannot lay out the program folder"));
    return ConfigFileName();
}

// 20 disks, each with 50 folders of 4 sub-folders: every fourth disk is the
// group's, every fifth folder the role's.
QByteArray TreeText()
{
    // A line is level/name|738000/number*owner, the owner being a group or, after a bar, a role.
    // The number runs on through the whole tree, so no two lines share one: disk 0 gives
    // 1/盘0|738000/1*销售部, its first folder 2/目录0|738000/2*|用户, and disk 1 starts at 252, after 1 +
    // 50 * 5 lines.
    QString text;
    int time = 0;
    for (int disk = 0; disk < 20; ++disk) {
        text += QStringLiteral("1/盘%1|738000/%2*%3\r\n").arg(disk).arg(++time).arg(disk % 4 == 0 ? QStringLiteral("销售部") : QString());
        for (int folder = 0; folder < 50; ++folder) {
            text += QStringLiteral("2/目录%1|738000/%2*%3\r\n").arg(folder).arg(++time).arg(folder % 5 == 0 ? QStringLiteral("|用户") : QString());
            for (int sub = 0; sub < 4; ++sub)
                text += QStringLiteral("3/子目录%1|738000/%2*\r\n").arg(sub).arg(++time);
        }
    }
    return UnicodeToGbk(text);
}

} // namespace

TWebBenchSite::TWebBenchSite(const QString& programSource, const QString& publishDir, const TTestPg& pg,
                             const std::function<void(TOptionSet&)>& setOptions)
    : FOptions(LaidOutConfigFile(programSource))
{
    // The global pointer is set before the release, so code that reads the options through it
    // finds this site's, with the caller's changes already made.
    OptionSet = &FOptions;
    if (setOptions)
        setOptions(FOptions);
    TAliasRegistry().Add(Alias, pg.AliasParams());
    // The release reports its failures as a list; they are raised together, one to a line.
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
    // The global must not outlive FOptions, which is destroyed right after this body.
    OptionSet = nullptr;
}

void TWebBenchSite::Exec(const QString& sql, const QVariantList& values, TFieldType lastType)
{
    TQuery q;
    q.SetDatabaseName(Alias);
    q.SetSQL(sql);
    for (int i = 0; i < values.size(); ++i) {
        // Only the final value takes lastType: three values with ftBlob bind as string, string,
        // blob, and a single value counts as the last.
        q.Params()[i].DataType = i + 1 == values.size() ? lastType : ftString;
        q.Params()[i].Value = values[i];
    }
    q.ExecSQL();
}

void TWebBenchSite::StoreUserAndFolderTree()
{
    Exec(QStringLiteral("delete from QM__USER"));
    Exec(QStringLiteral("delete from QM__GROUP"));
    Exec(QStringLiteral("delete from QM__ORGAN where A1 = 'QM__ORDER'"));
    Exec(QStringLiteral("delete from QM__SESSION where A1 like '*f%'"));
    Exec(QStringLiteral("insert into QM__USER (A1, A2, A3) values (:1, :2, :3)"),
         {QStringLiteral("王小明"), HashPassword(QStringLiteral("secret")), QStringLiteral("用户")});
    Exec(QStringLiteral("insert into QM__GROUP (A1, A2) values (:1, :2)"), {QStringLiteral("销售部"), QStringLiteral("张三;王小明")});
    // Bound as a blob because the tree is GBK bytes, not text to be converted.
    Exec(QStringLiteral("insert into QM__ORGAN (A1, A2) values ('QM__ORDER', :1)"), {TreeText()}, ftBlob);
}

void TWebBenchSite::MakeSqliteBig(const QString& path, int rows)
{
    // The -wal and -shm files go too, since SQLite could otherwise take a leftover log for part of
    // the new database.
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(path + suffix);
    QSqlDatabase db = OpenSqliteFile(path, true, QStringLiteral("数据库文件"));
    {
        QSqlQuery q(db);
        // The recursion starts at 1 and adds rows while x is below the limit, so 3 gives rows 1 to
        // 3 and even 0 gives one row. Row 3 reads 名称 3, 4.5. The checkpoint then moves the log
        // into the main file and empties it.
        if (!q.exec(QStringLiteral("create table BIG (ID integer primary key, NAME varchar(40), AMOUNT float, "
                                   "WHEN_ timestamp, NOTE text)"))
            || !q.exec(QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < %1) "
                                      "INSERT INTO BIG SELECT x, '名称 ' || x, x * 1.5, '2024-01-01 10:00:00', "
                                      "'备注 <' || x || '>' FROM c")
                                   .arg(rows))
            || !q.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")))
            throw Exception(QStringLiteral("cannot fill %1").arg(path));
    }
    // The query's inner scope has ended by now; Qt wants no query left on a connection that is
    // being closed.
    CloseSqlite(db);
    TConnectionParams params;
    params.Driver = QStringLiteral("SQLITE");
    params.Set(QStringLiteral("Path"), path);
    TAliasRegistry().Add(SqliteAlias, params);
}

int RunWebBenchSiteProgram(int argc, char** argv, const char* usage,
                           const std::function<void(const QStringList& args, const TTestPg& pg)>& lay)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Each word of usage stands for one required argument, plus one for the program's name:
    // PROGRAM_SOURCE PUBLISH_DIR ROWS asks for a list of 4.
    if (args.size() != QString::fromLatin1(usage).split(QLatin1Char(' '), Qt::SkipEmptyParts).size() + 1) {
        std::fprintf(stderr, "usage: %s %s\n", qPrintable(QFileInfo(args.value(0)).fileName()), usage);
        return 2;
    }
    QString why;
    const auto pg = TTestPg::Read(&why);
    if (!pg) {
        std::fprintf(stderr, "%s\n", qPrintable(why));
        return 1;
    }
    try {
        lay(args, *pg);
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.Message()));
        return 1;
    }
    return 0;
}
