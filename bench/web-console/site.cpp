// Lays out the site the web-console benchmark serves: a program folder with the
// alias WEBDB on the test PostgreSQL and [Web] NoRunSQL off, released to a
// publishing folder with the program's own extension, and in the database the
// application's tables, the administrator 王小明 (password "secret"), the table BIG
// of the benchmarks' million rows (ID key, NAME, AMOUNT, WHEN_, NOTE) with a code
// column KIND of 10 codes, the code table KINDS and the QM__FIELD rows that label
// BIG's columns and map KIND through KINDS (under the table and column names the
// server lists, folded to lower case, as the mapping manager stores them).
// Usage: bench-web-console-site PROGRAM_SOURCE PUBLISH_DIR ROWS
// (QM_PROGRAM_DIR names the program folder to make, QM_TEST_PG_ENV the server).
#include "support/TestPg.h"
#include "WebBenchSite.h"
#include "core/schema/systables/PasswordHash.h"
#include "platform/data/Query.h"

namespace {

const QString Alias = TWebBenchSite::Alias;

void Exec(const QString& sql, const QStringList& values = {})
{
    TQuery q;
    q.SetDatabaseName(Alias);
    q.SetSQL(sql);
    for (int i = 0; i < values.size(); ++i) {
        q.Params()[i].DataType = ftString;
        q.Params()[i].Value = values[i];
    }
    q.ExecSQL();
}

} // namespace

int main(int argc, char** argv)
{
    return RunWebBenchSiteProgram(argc, argv, "PROGRAM_SOURCE PUBLISH_DIR ROWS", [](const QStringList& args, const TTestPg& pg) {
        const TWebBenchSite site(args[1], args[2], pg, [](TOptionSet& options) {
            options.WriteInteger(QStringLiteral("Web"), QStringLiteral("NoRunSQL"), 0);
        });
        // The rows of an earlier run go first.
        Exec(QStringLiteral("delete from QM__USER"));
        Exec(QStringLiteral("delete from QM__FIELD where A1 = 'big'"));
        Exec(QStringLiteral("delete from QM__LOG"));
        Exec(QStringLiteral("insert into QM__USER (A1, A2, A3) values (:1, :2, :3)"),
             {QStringLiteral("王小明"), HashPassword(QStringLiteral("secret")), QStringLiteral("管理员")});
        Exec(QStringLiteral("drop table if exists BIG"));
        Exec(QStringLiteral("drop table if exists KINDS"));
        Exec(QStringLiteral("create table BIG (ID integer primary key, NAME varchar(40), KIND varchar(2), AMOUNT float, "
                            "WHEN_ timestamp, NOTE text)"));
        Exec(QStringLiteral("insert into BIG select x, '名称 ' || x, (x % 10)::text, x * 1.5, '2024-01-01 10:00:00', "
                            "'备注 <' || x || '>' from generate_series(1, %1) x").arg(args[3].toInt()));
        Exec(QStringLiteral("analyze BIG"));
        Exec(QStringLiteral("create table KINDS (CODE varchar(2), TEXT varchar(20))"));
        Exec(QStringLiteral("insert into KINDS select x::text, '类别 ' || x from generate_series(0, 9) x"));
        const QString mapping = QStringLiteral("insert into QM__FIELD (A1, A2, A3, A5, A14, A15, A16) values ('big', :1, :2, 12, :3, 1, 0)");
        Exec(mapping, {QStringLiteral("id"), QStringLiteral("编号"), QString()});
        Exec(mapping, {QStringLiteral("name"), QStringLiteral("名称"), QString()});
        Exec(mapping, {QStringLiteral("kind"), QStringLiteral("类别"), QStringLiteral("select CODE, TEXT from KINDS order by CODE")});
        Exec(mapping, {QStringLiteral("amount"), QStringLiteral("金额"), QString()});
    });
}
