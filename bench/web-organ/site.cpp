// Lays out the site the web-organ benchmark serves: a program folder with the alias
// WEBDB on the test PostgreSQL, released to a publishing folder with the program's
// own extension, and in the database the application's tables with the user
// 王小明 (password "secret") of the group 销售部, the repository tree of 5,020
// disks and folders with rights, and FILES stored documents in the sub-folder
// 738000/10 (盘0 -> 目录1 -> 子目录2, opened through the group's right on its
// disk), of every listed type and some unknown ones, some names with "<", "&" and
// quotes.
// Usage: bench-web-organ-site PROGRAM_SOURCE PUBLISH_DIR FILES
// (QM_PROGRAM_DIR names the program folder to make, QM_TEST_PG_ENV the server).
#include "support/TestPg.h"
#include "WebBenchSite.h"
#include "core/repository/store/RepositoryRows.h"

int main(int argc, char** argv)
{
    return RunWebBenchSiteProgram(argc, argv, "PROGRAM_SOURCE PUBLISH_DIR FILES", [](const QStringList& args, const TTestPg& pg) {
        const TWebBenchSite site(args[1], args[2], pg);
        TWebBenchSite::StoreUserAndFolderTree();
        TWebBenchSite::Exec(QStringLiteral("delete from QM__ORDER"));
        TWebBenchSite::Exec(QStringLiteral("delete from QM__RECENT"));
        const QStringList names = {QStringLiteral("销售报表 %1.qry"), QStringLiteral("录入 %1.frm"),   QStringLiteral("趋势 %1.cht"),
                                   QStringLiteral("明细 %1.xls"),     QStringLiteral("说明 %1.txt"),   QStringLiteral("快照 %1.DBD"),
                                   QStringLiteral("客户 %1.DB"),      QStringLiteral("合同 %1.doc"),   QStringLiteral("归档 %1.zip"),
                                   QStringLiteral("首页 %1.htm"),     QStringLiteral("R&D <%1>.pdf"), QStringLiteral("\"备份\" %1")};
        const TRepositoryRows rows(TWebBenchSite::Alias);
        const int files = args[3].toInt();
        for (int i = 0; i < files; ++i) {
            TDocumentRow row;
            row.Name = names[i % names.size()].arg(i);
            row.Folder = {738000, 10};
            row.Content = QByteArray(i * 37 % 5000, 'x');
            rows.Insert(row);
        }
    });
}
