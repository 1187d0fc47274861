// Lays out the site the web-xlsx benchmark serves: a program folder with the alias
// WEBDB on the test PostgreSQL, released to a publishing folder with the program's
// own extension, the application's tables, the user 王小明 (password "secret") with
// the repository tree of web-organ, the alias BENCH on the SQLite file the peer
// reads (its table T of 1,000,000 rows x 5 columns), and in the sub-folder
// 738000/10 the workbook template "报表.XLSX" and the query document "导出.QRY"
// (document number 1): T's rows into that template through Excel文件.
// Usage: bench-web-xlsx-site PROGRAM_SOURCE PUBLISH_DIR DATA.sqlite
// (QM_PROGRAM_DIR names the program folder to make, QM_TEST_PG_ENV the server).
#include "support/TestPg.h"
#include "support/XlsxFixtures.h"
#include "WebBenchSite.h"
#include "core/repository/store/RepositoryRows.h"
#include "platform/data/AliasRegistry.h"

#include <QFile>
#include <QTemporaryDir>

int main(int argc, char** argv)
{
    return RunWebBenchSiteProgram(argc, argv, "PROGRAM_SOURCE PUBLISH_DIR DATA", [](const QStringList& args, const TTestPg& pg) {
        const TWebBenchSite site(args[1], args[2], pg);
        TWebBenchSite::StoreUserAndFolderTree();
        for (const QString& table : {QStringLiteral("QM__ORDER"), QStringLiteral("QM__RECENT"), QStringLiteral("QM__LOG")})
            TWebBenchSite::Exec(QStringLiteral("delete from ") + table);
        TConnectionParams data;
        data.Driver = QStringLiteral("SQLITE");
        data.Set(QStringLiteral("Path"), args[3]);
        TAliasRegistry().Add(QStringLiteral("BENCH"), data);

        const TRepositoryRows rows(TWebBenchSite::Alias);
        QTemporaryDir dir;
        const QString templ = dir.filePath(QStringLiteral("template.xlsx"));
        WriteReportTemplate(templ);
        QFile file(templ);
        file.open(QIODevice::ReadOnly);
        TDocumentRow workbook;
        workbook.Name = QStringLiteral("报表.XLSX");
        workbook.Folder = {738000, 10};
        workbook.Content = file.readAll();
        rows.Insert(workbook);
        TDocumentRow query;
        query.Name = QStringLiteral("导出.QRY");
        query.Folder = {738000, 10};
        query.Number = 1;
        query.Content = QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<QRY 标题=\"导出\" 数据集=\"1\" 重复执行=\"0\" 对话框文件=\"\" "
            "简单查询=\"{BENCH}select ID, NAME, CITY, AMOUNT, QTY from T order by ID\" "
            "允许映射=\"0\" 允许编辑=\"0\" 筛选=\"\" 行数=\"-1\" 统计列=\"\" 允许合计=\"0\" 允许总计=\"0\" 输出表名=\"\" "
            "输出表模式=\"5\">"
            "<其它数据库列表><项目 名称=\"BENCH\" 用户名称=\"\" 密码=\"\"/></其它数据库列表>"
            "<Excel文件 文件名=\"WEBDB\\盘0\\目录1\\子目录2\\报表.XLSX\" 查询起始列=\"0\" 查询起始行=\"0\" Excel起始列=\"0\" "
            "Excel起始行=\"0\" 工作簿=\"\"/></QRY>")
                            .toUtf8();
        rows.Insert(query);
    });
}
