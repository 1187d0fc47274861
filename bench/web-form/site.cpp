// Lays out the site the web-form benchmark serves: the web-organ site's program
// folder, alias WEBDB, user 王小明 and folder tree, with the stored form document
// "门店查询.frm" in the sub-folder 738000/10 and the tables its statements read: a
// 200-item combo box, a 2,000-item check list, a time control and a three-level
// tree (10 x 20 x 10 = 2,000 leaves) whose leaves each fill a check list of three
// shops, one statement per leaf; beside it "门店查询 (无联动).frm", the same form
// whose shop list is filled once, without the tree. Prints the two documents'
// identities "id1=..&id2=..", one a line.
// Usage: bench-web-form-site PROGRAM_SOURCE PUBLISH_DIR
// (QM_PROGRAM_DIR names the program folder to make, QM_TEST_PG_ENV the server).
#include "support/TestPg.h"
#include "WebBenchSite.h"
#include "core/repository/store/RepositoryRows.h"

namespace {

// The form; with dependents false its shop list is filled once, without the tree.
QByteArray Form(bool dependents)
{
    const char* const shops = dependents
        ? "<复选框 名称=\"shop\" 标题=\"门店\" 参数源=\"area\">"
          "<条目 值=\"select NAME, CODE from WF_SHOP where DIST = &amp;d order by CODE\"/></复选框>"
        : "<复选框 名称=\"shop\" 标题=\"门店\">"
          "<条目 值=\"select NAME, CODE from WF_SHOP where DIST = 'x' order by CODE\"/></复选框>";
    return QByteArray("<窗体 标题=\"门店查询\" 对话框=\"1\" 保存状态=\"1\" Web布局=\"2,2,1\">"
      "<页>"
      "<组合框 名称=\"dept\" 标题=\"部门\"><条目 值=\"select NAME, CODE from WF_COMBO order by CODE\"/></组合框>"
      "<复选框 名称=\"item\" 标题=\"商品\" 高=\"300\"><条目 值=\"select NAME, CODE from WF_ITEMS order by CODE\"/></复选框>"
      "<时间 名称=\"tm\" 标题=\"时间\" 离散方式=\"1\" 连续方式=\"1\" 日期=\"1\" 小时=\"1\" 分钟=\"0\" 秒钟=\"0\" 分钟周期=\"5\" "
      "日期时间表达式=\"T\" 天表达式=\"\" 小时表达式=\"\" 分钟表达式=\"\" 秒钟表达式=\"\" 连续时间区间=\"0\"/>"
      "<树 名称=\"area\" 标题=\"区域\"><级 树=\"select P, C, D from WF_AREA order by ID\"/></树>")
        + shops + "</页></窗体>";
}

void Table(const QString& name, const QString& columns, const QString& rows)
{
    TWebBenchSite::Exec(QStringLiteral("drop table if exists ") + name);
    TWebBenchSite::Exec(QStringLiteral("create table ") + name + QStringLiteral(" (") + columns + QStringLiteral(")"));
    TWebBenchSite::Exec(QStringLiteral("insert into ") + name + QStringLiteral(" ") + rows);
}

} // namespace

int main(int argc, char** argv)
{
    return RunWebBenchSiteProgram(argc, argv, "PROGRAM_SOURCE PUBLISH_DIR", [](const QStringList& args, const TTestPg& pg) {
        const TWebBenchSite site(args[1], args[2], pg);
        TWebBenchSite::StoreUserAndFolderTree();
        TWebBenchSite::Exec(QStringLiteral("delete from QM__ORDER"));
        TWebBenchSite::Exec(QStringLiteral("delete from QM__RECENT"));
        Table(QStringLiteral("WF_COMBO"), QStringLiteral("NAME varchar(40), CODE integer"),
              QStringLiteral("select '部门 ' || i, i from generate_series(1, 200) i"));
        Table(QStringLiteral("WF_ITEMS"), QStringLiteral("NAME varchar(40), CODE integer"),
              QStringLiteral("select '商品 <' || i || '> & \"货\"', i from generate_series(1, 2000) i"));
        Table(QStringLiteral("WF_AREA"), QStringLiteral("P varchar(20), C varchar(20), D varchar(20), ID integer"),
              QStringLiteral("select '省' || (i / 200), '市' || (i / 10), '区' || i, i from generate_series(0, 1999) i"));
        Table(QStringLiteral("WF_SHOP"), QStringLiteral("DIST varchar(20), NAME varchar(40), CODE integer"),
              QStringLiteral("select '区' || (i / 3), '门店 ' || i || ' ''甲''', i from generate_series(0, 5999) i"));
        TWebBenchSite::Exec(QStringLiteral("create index WF_SHOP_DIST on WF_SHOP (DIST)"));
        for (const bool dependents : {true, false}) {
            TDocumentRow row;
            row.Name = dependents ? QStringLiteral("门店查询.frm") : QStringLiteral("门店查询 (无联动).frm");
            row.Folder = {738000, 10};
            row.Content = Form(dependents);
            const TRepositoryId id = TRepositoryRows(TWebBenchSite::Alias).Insert(row);
            std::printf("id1=%lld&id2=%lld\n", qlonglong(id.Date), qlonglong(id.Time));
        }
    });
}
