// Lays out the site the web-query benchmark serves: a program folder with the alias
// WEBDB on the test PostgreSQL and the action log on, released to a publishing
// folder with the program's own extension, and in the database the application's
// tables, the user 王小明 (password "secret") of the group 销售部 with the
// repository tree of web-organ, the table BIG of the benchmarks' million rows (ID
// key, NAME, AMOUNT, WHEN_, NOTE), the same rows in a SQLite file under the alias
// BIGLITE, and in the sub-folder 738000/10 the query documents "员工分页.qry"
// (document number 1) and "员工分页库.qry" (number 2): a page of 50 rows of BIG after
// the ID their form posts, shown as a table, the first from PostgreSQL, the second
// from the SQLite file; and their form "分页.frm".
// Usage: bench-web-query-site PROGRAM_SOURCE PUBLISH_DIR ROWS SQLITE_FILE
// (QM_PROGRAM_DIR names the program folder to make, QM_TEST_PG_ENV the server).
#include "support/TestPg.h"
#include "WebBenchSite.h"
#include "core/repository/store/RepositoryRows.h"

int main(int argc, char** argv)
{
    return RunWebBenchSiteProgram(argc, argv, "PROGRAM_SOURCE PUBLISH_DIR ROWS SQLITE_FILE", [](const QStringList& args, const TTestPg& pg) {
        const TWebBenchSite site(args[1], args[2], pg, [](TOptionSet& options) {
            options.WriteInteger(QStringLiteral("Web"), QStringLiteral("RecLog"), 1);
        });
        TWebBenchSite::StoreUserAndFolderTree();
        for (const QString& table : {QStringLiteral("QM__ORDER"), QStringLiteral("QM__RECENT"), QStringLiteral("QM__LOG")})
            TWebBenchSite::Exec(QStringLiteral("delete from ") + table);
        TWebBenchSite::Exec(QStringLiteral("drop table if exists BIG"));
        TWebBenchSite::Exec(QStringLiteral("create table BIG (ID integer primary key, NAME varchar(40), AMOUNT float, "
                                           "WHEN_ timestamp, NOTE text)"));
        TWebBenchSite::Exec(QStringLiteral("insert into BIG select x, '名称 ' || x, x * 1.5, '2024-01-01 10:00:00', "
                                           "'备注 <' || x || '>' from generate_series(1, %1) x")
                                .arg(args[3].toInt()));
        TWebBenchSite::Exec(QStringLiteral("analyze BIG"));
        TWebBenchSite::MakeSqliteBig(args[4], args[3].toInt());
        const TRepositoryRows rows(TWebBenchSite::Alias);
        TDocumentRow form;
        form.Name = QStringLiteral("分页.frm");
        form.Folder = {738000, 10};
        form.Content = QStringLiteral("<窗体 标题=\"分页\" 对话框=\"1\"><页><编辑框 名称=\"start\" 标题=\"起始编号\"/></页></窗体>").toUtf8();
        rows.Insert(form);
        // The same page from PostgreSQL and, through the alias the document lists,
        // from the SQLite file.
        const struct {
            const char* Name;
            int Number;
            QString Database, Others;
        } documents[] = {
            {"员工分页.qry", 1, QString(), QString()},
            {"员工分页库.qry", 2, QLatin1Char('{') + TWebBenchSite::SqliteAlias + QLatin1Char('}'),
             QStringLiteral("<其它数据库列表><条目 名称=\"") + TWebBenchSite::SqliteAlias + QStringLiteral("\"/></其它数据库列表>")},
        };
        for (const auto& document : documents) {
            TDocumentRow query;
            query.Name = QString::fromUtf8(document.Name);
            query.Folder = {738000, 10};
            query.Number = document.Number;
            query.Content = QStringLiteral(
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                "<QRY 标题=\"分页 &amp;dialog.start.string\" 数据集=\"1\" 重复执行=\"0\" 对话框文件=\"WEBDB\\盘0\\目录1\\子目录2\\分页.frm\" "
                "简单查询=\"%1select ID, NAME, AMOUNT, NOTE from BIG where ID &gt; &amp;dialog.start.string order by ID limit 50\" "
                "允许映射=\"0\" 允许编辑=\"0\" 筛选=\"\" 行数=\"-1\" 统计列=\"\" 允许合计=\"0\" 允许总计=\"0\" 输出表名=\"\" "
                "输出表模式=\"5\" Web输出风格=\"6\">%2</QRY>")
                                .arg(document.Database, document.Others)
                                .toUtf8();
            rows.Insert(query);
        }
    });
}
