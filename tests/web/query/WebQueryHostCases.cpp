/*
 * Runs stored query, form, workbook and chart documents through a live web host and checks the
 * pages, the downloads and the database they leave. A check first creates its tables and stores
 * its documents under WEBDB, then starts a host with LogInOld and drives it as the user "old"; the
 * id that Store returns becomes an address through Page. TableRows reads a page back into rows,
 * which are compared with the desktop engine's rows, with SQL written by hand or with fixed lists.
 * Tables are created without looking for existing ones, so checks that share a table need a fresh
 * database each. RunWebQueryCase picks a check by number.
 */
#include "WebQueryHostCases.h"
#include "support/DbTestKit.h"
#include "support/QueryTestKit.h"
#include "support/XlsxFixtures.h"
#include "core/query/ParseQuery.h"
#include "core/repository/store/RepositoryRows.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "web/html/HtmlFieldText.h"
#include "web/html/HtmlText.h"
#include "platform/xlsx/XlsxReader.h"
#include "platform/xlsx/XlsxZipWriter.h"
#include "platform/data/Database.h"

#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <httplib.h>
#include <optional>

namespace {

const QString Alias = QStringLiteral("WEBDB");
const TRepositoryId Public{738000, 1000};   // 公共盘, which the group of "old" may open
// Documents name one another as alias, folder and file with backslashes between, so this already
// ends in one and a caller appends just the file name. It has to name the folder whose id is
// Public, where Store puts everything.
const QString PublicPath = QStringLiteral("WEBDB\\公共盘\\");

TRepositoryId Store(const QString& name, const QByteArray& content)
{
    // The content goes in as bytes, so the caller turns texts into UTF-8 and workbooks pass
    // unchanged. The returned id is what addresses the document; its name matters where another
    // document refers to it by path.
    TDocumentRow row;
    row.Name = name;
    row.Folder = Public;
    row.Content = content;
    return TRepositoryRows(Alias).Insert(row);
}

QString Page(const TRepositoryId& id, const QString& more = QString())
{
    // more is appended as it stands and must bring its own "&": for 738000 and 1000 with "&seek=1"
    // the result is /qmweb/query?id1=738000&id2=1000&seek=1. It goes in with the last arg, so a
    // percent sign in it is not taken for a place marker.
    return QStringLiteral("/qmweb/query?id1=%1&id2=%2%3").arg(id.Date).arg(id.Time).arg(more);
}

void MakeEmployees()
{
    // Later numbers rest on these rows: two in each department, a sum of 650.5, one salary under
    // 99 (O'Brien's 50) and one between 99 and 150.5 (张三's 100). The doubled quote stores the name
    // O'Brien, which sends a quote through both SQL and HTML.
    ExecWithValues(Alias, QStringLiteral("CREATE TABLE EMP (ID INTEGER, NAME VARCHAR(20), DEPT VARCHAR(10), SALARY FLOAT)"));
    ExecWithValues(Alias, QStringLiteral("INSERT INTO EMP VALUES (1, '张三', 'A', 100), (2, '李四', 'A', 200.5), "
                                         "(3, '王五', 'B', 300), (4, 'O''Brien', 'B', 50)"));
}

// The name dept shows up in two shapes: the page posts the box as deptEditA, and the query reads
// its value as &dialog.dept.string.
const QString DeptForm = QStringLiteral("<窗体 标题=\"选部门\" 对话框=\"1\"><页><编辑框 名称=\"dept\" 标题=\"部门\"/></页></窗体>");

QString Unescaped(QString text)
{
    // Tags go before the entities are decoded, or a value that shows a tag as text would be
    // decoded into a real one and removed. The ampersand entity comes last for a like reason:
    // decoded first, &amp;lt; would end as a bare less-than sign instead of &lt;.
    text.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    text.replace(QStringLiteral("&nbsp;"), QString());
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<")).replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    text.replace(QStringLiteral("&quot;"), QStringLiteral("\"")).replace(QStringLiteral("&#39;"), QStringLiteral("'"));
    return text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
}

// The body rows of the page's result table, each its cells' texts joined by "|".
QStringList TableRows(const QString& body)
{
    static const QRegularExpression table(QStringLiteral("<table[^>]*>(.*?)</table>"),
                                          QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression row(QStringLiteral("<tr[^>]*>(.*?)</tr>"), QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression cell(QStringLiteral("<td[^>]*>(.*?)</td>"), QRegularExpression::DotMatchesEverythingOption);
    QStringList rows;
    // Just the first table of the page is read. With no table the capture is an empty string and
    // the list comes back empty, the same as for a table with a header alone, so the tests for no
    // rows accept both.
    auto r = row.globalMatch(table.match(body).captured(1));
    for (bool header = true; r.hasNext(); header = false) {
        const QString inner = r.next().captured(1);
        if (header)
            continue;
        QStringList cells;
        auto c = cell.globalMatch(inner);
        while (c.hasNext())
            cells << Unescaped(c.next().captured(1)).trimmed();
        rows << cells.join(u'|');
    }
    return rows;
}

// The rows the engine gives on the desktop for the same document and values, as
// the page shows their visible cells.
QStringList EngineRows(const QString& document, const TParamList& params)
{
    TParseQuery query(Alias);
    query.DocumentLines = document.split(QLatin1Char('\n'));
    query.SetRunParamList(params);
    // A failed run gives one odd row instead of none, so it cannot be mistaken for a query that
    // found nothing.
    if (!query.Execute())
        return {QStringLiteral("<not run>")};
    TDataSet* data = query.GetResultDataSet();
    QStringList rows;
    for (data->First(); !data->Eof(); data->Next()) {
        QStringList cells;
        // Hidden fields are left out, and an empty value becomes an empty text, which is also what
        // TableRows makes of a cell that holds a non-breaking space alone.
        for (int i = 0; i < data->FieldCount(); ++i)
            if (data->Fields(i)->Visible)
                cells << (data->Fields(i)->AsString().isEmpty() ? QString() : FieldHtmlValue(data->Fields(i)));
        rows << cells.join(u'|');
    }
    return rows;
}

TParamList DeptParams(const QString& dept)
{
    TParamList params;
    // The macro's name and its value share one string with a colon between them. With it
    // EngineRows runs the document as if the dialog had been answered, so its rows can be set
    // beside those of a post of deptEditA.
    TStringItem item{QStringLiteral("dialog.dept.string:") + dept, 1};
    item.Quoted = true;
    params << item;
    return params;
}

QString EmployeesOf(const QList<QPair<QString, QString>>& more = {})
{
    // more follows the fixed attributes, so a check can add one such as 允许编辑 without repeating the
    // document. The macro stands in the SQL without quotes around it, which leaves it to the
    // engine to put a posted A in as a string value.
    QList<QPair<QString, QString>> root{
        {QStringLiteral("标题"), QStringLiteral("部门员工")},
        {QStringLiteral("对话框文件"), PublicPath + QStringLiteral("选部门.FRM")},
        {QStringLiteral("简单查询"), QStringLiteral("select ID, NAME, SALARY from EMP where DEPT = &dialog.dept.string order by ID")},
        {QStringLiteral("Web输出风格"), QStringLiteral("1")}};
    return QueryDocument(root + more);
}

QByteArray EmployeesWithHint()
{
    // The hint repeats the macro, so the posted text reaches the page by a second path besides the
    // query, and CheckPostedValuesStayValues can look for it there.
    return EmployeesOf({{QStringLiteral("无数据提示"), QStringLiteral("没有找到 &dialog.dept.string 的员工")}}).toUtf8();
}

// Every employee into the stored 报表.XLSX from its third row on, the header left out.
QByteArray ExportDocument()
{
    // Rows and columns count from 0: Excel起始行 2 is the sheet's row 3, where CheckWorkbooks starts
    // reading, and 查询起始行 1 passes over the header, which is row 0 of the result.
    return QueryDocument({{QStringLiteral("简单查询"), QStringLiteral("select ID, NAME, SALARY from EMP order by ID")}},
                         QStringLiteral("<Excel文件 文件名=\"%1报表.XLSX\" 查询起始列=\"0\" 查询起始行=\"1\" Excel起始列=\"0\" "
                                        "Excel起始行=\"2\" 工作簿=\"\"/>")
                             .arg(PublicPath))
        .toUtf8();
}

// A bar of each employee's salary, its source 员工.QRY, which asks for a department.
QByteArray SalaryChart()
{
    // The source is named by path and not by id, so 员工.QRY must be stored in the public folder for
    // the chart to draw. Its NAME column labels the bars and SALARY gives their height; the dialog
    // the chart's page opens with is that query's.
    return QStringLiteral("1\r\n1\r\n1|2|%1员工.QRY\r\n"
                          "object DBChart1: TDBChart\r\n"
                          "  object Series1: TBarSeries\r\n"
                          "    XLabelsSource = 'NAME'\r\n"
                          "    YValues.ValueSource = 'SALARY'\r\n"
                          "  end\r\n"
                          "end\r\n")
        .arg(PublicPath)
        .toUtf8();
}

struct TLoggedIn {
    TWebHost Host;
    TWebBrowser Browser;
};

// A host (its scratch files in tempFolder when one is given) and "old" logged in.
std::unique_ptr<TLoggedIn> LogInOld(TWebAppSite& site, const QString& tempFolder = QString())
{
    auto session = std::make_unique<TLoggedIn>();
    QString why;
    // qgetenv gives an empty array both for a variable that is unset and for one that is empty, so
    // whether TMPDIR existed is noted apart and decides below between putting it back and removing
    // it.
    const bool hadTemp = qEnvironmentVariableIsSet("TMPDIR");
    const QByteArray oldTemp = qgetenv("TMPDIR");
    if (!tempFolder.isEmpty())
        qputenv("TMPDIR", QFile::encodeName(tempFolder));
    // The child process takes its environment at the start, so TMPDIR is changed around this call
    // alone. It is put back before the result is looked at, and the test's own temporary files
    // stay where they were.
    const bool started = session->Host.Start(site.PublishFolder(), &why);
    if (hadTemp)
        qputenv("TMPDIR", oldTemp);
    else
        qunsetenv("TMPDIR");
    // QVERIFY returns without a value and does not compile in a function that returns a pointer,
    // so a host that does not start or a login that fails ends the whole program with qFatal.
    if (!started)
        qFatal("%s", qPrintable(why));
    session->Browser.Port = session->Host.Port;
    if (LogInAs(session->Browser, QStringLiteral("old"), QStringLiteral("oldpw")).Status != 302)
        qFatal("no login");
    return session;
}

QByteArray Multipart(const QString& token, const QString& fileName, const QByteArray& bytes)
{
    // In the body each delimiter is the boundary with two more dashes in front, and the last has
    // two behind as well. So the callers announce ----qmq in the content type while ------qmq is
    // written here; change one and the other must follow. The file's bytes go in unencoded, as
    // multipart allows.
    return "------qmq\r\nContent-Disposition: form-data; name=\"__qmcsrf\"\r\n\r\n" + token.toLatin1()
        + "\r\n------qmq\r\nContent-Disposition: form-data; name=\"UploadFile\"; filename=\"" + fileName.toUtf8()
        + "\"\r\nContent-Type: application/octet-stream\r\n\r\n" + bytes + "\r\n------qmq--\r\n";
}

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

void CheckFormIntoQuery(TWebAppSite& site)
{
    MakeEmployees();
    Store(QStringLiteral("选部门.FRM"), DeptForm.toUtf8());
    const QString document = EmployeesOf({{QStringLiteral("允许编辑"), QStringLiteral("1")}});
    const TRepositoryId id = Store(QStringLiteral("员工.QRY"), document.toUtf8());
    const auto session = LogInOld(site);
    TWebBrowser& browser = session->Browser;

    // First the form; posted, the rows the desktop engine gives for the same value,
    // though the document is editable there; then the way back to the form.
    const TWebReply form = browser.Get(Page(id));
    QVERIFY2(form.Body.contains(QStringLiteral("name=\"deptEditA\"")), qPrintable(form.Body));
    const TWebReply result = browser.Post(Page(id), {{QStringLiteral("deptEditA"), QStringLiteral("A")}});
    QVERIFY2(result.Body.contains(QStringLiteral("<p class=\"big\">部门员工</p>")), qPrintable(result.Body));
    const QStringList rows = TableRows(result.Body);
    QCOMPARE(rows, EngineRows(document, DeptParams(QStringLiteral("A"))));
    // Two lists that are both empty would be equal, so the size is checked as well: department A
    // has 张三 and 李四.
    QCOMPARE(rows.size(), 2);
    QVERIFY2(result.Body.contains(QStringLiteral("<a href=\"query?id1=%1&id2=%2\">返回</a>").arg(id.Date).arg(id.Time)),
             qPrintable(result.Body));

    // seek asks for the form again, showing what was posted.
    const TWebReply again = browser.Post(Page(id, QStringLiteral("&seek=1")), {{QStringLiteral("deptEditA"), QStringLiteral("B")}});
    QVERIFY2(again.Body.contains(QStringLiteral("deptEditA")) && TableRows(again.Body).isEmpty(), qPrintable(again.Body));

    // A dialog file that is not there is the error paragraph with its retry link.
    const TRepositoryId lost = Store(QStringLiteral("丢失.QRY"),
                                     QueryDocument({{QStringLiteral("对话框文件"), PublicPath + QStringLiteral("无.FRM")},
                                                    {QStringLiteral("简单查询"), QStringLiteral("select 1 from EMP")}})
                                         .toUtf8());
    // The missing form is noticed when the page is asked for, before any value could be posted;
    // the message gives the file's name without its folder.
    const TWebReply missing = browser.Get(Page(lost));
    QVERIFY2(missing.Body.contains(QStringLiteral("文件 [无.FRM] 不存在.")) && missing.Body.contains(QStringLiteral("重试")),
             qPrintable(missing.Body));
}

void CheckPostedValuesStayValues(TWebAppSite& site)
{
    MakeEmployees();
    Store(QStringLiteral("选部门.FRM"), DeptForm.toUtf8());
    const QString document = QString::fromUtf8(EmployeesWithHint());
    const TRepositoryId id = Store(QStringLiteral("员工.QRY"), document.toUtf8());
    const auto session = LogInOld(site);

    // Each payload is one department's name: no rows, the hint naming it as typed
    // (escaped on the page), and every table as it was.
    const QStringList payloads = {QStringLiteral("A' or '1'='1"),
                                  QStringLiteral("A'; DROP TABLE EMP; --"),
                                  QStringLiteral("A\" or 1=1 --"),
                                  QStringLiteral("&dialog.dept.string"),
                                  QStringLiteral("$$web.username"),
                                  QStringLiteral("') union select 1, A3, A4 from QM__USER --"),
                                  QStringLiteral("<script>alert(1)</script>")};
    session->Browser.Get(Page(id));   // the form, and its token
    for (const QString& payload : payloads) {
        // Two of the payloads are macros themselves. Expanded a second time, $$web.username would
        // become old and the hint would show that; the test wants the text exactly as typed,
        // escaped once.
        const TWebReply reply = session->Browser.Post(Page(id), {{QStringLiteral("deptEditA"), payload}});
        QVERIFY2(TableRows(reply.Body).isEmpty(), qPrintable(payload + QStringLiteral(": ") + reply.Body));
        QVERIFY2(reply.Body.contains(QStringLiteral("excalmark.gif\">没有找到 ") + EscapeHtmlText(payload) + QStringLiteral(" 的员工")),
                 qPrintable(payload + QStringLiteral(": ") + reply.Body));
        QVERIFY2(!reply.Body.contains(QStringLiteral("<script>alert")), qPrintable(reply.Body));
        QCOMPARE(ColumnValues(Alias, QStringLiteral("select count(*) from EMP")), QStringList{QStringLiteral("4")});
    }
    QCOMPARE(ColumnValues(Alias, QStringLiteral("select count(*) from QM__USER")).size(), 1);

    // A field that claims to be an upload opens nothing and gives nothing.
    const TWebReply forged = session->Browser.Post(
        Page(id), {{QStringLiteral("&!$Fileevil.xls|/etc/passwd"), QString()}, {QStringLiteral("deptEditA"), QStringLiteral("B")}});
    // The odd field is posted beside a proper dept of B and must change nothing: the page shows
    // the same two rows, 王五 and O'Brien, as the engine gives for B alone.
    QCOMPARE(TableRows(forged.Body), EngineRows(document, DeptParams(QStringLiteral("B"))));
}

void CheckStatementsAndMessages(TWebAppSite& site)
{
    MakeEmployees();
    Store(QStringLiteral("选部门.FRM"), DeptForm.toUtf8());
    // Rows tells three things apart: not given, the table is not looked at; an empty list, the
    // result must have no rows, as for 零行; otherwise the rows in their order.
    struct TCase {
        QString Name;
        QList<QPair<QString, QString>> Root;
        QString Message;   // what the page holds
        std::optional<QStringList> Rows = std::nullopt;   // and its result's rows, when given
    };
    // Root attributes of each case; "<body>" stands for the elements inside the root.
    const QString raise = QStringLiteral("update EMP set SALARY = SALARY + 1 where DEPT = 'B'");
    const QString none = QStringLiteral("update EMP set SALARY = 0 where DEPT = 'Z'");
    // The cases run in order on one table. 加薪 comes first and lifts O'Brien from 50 to 51, which
    // still meets the SALARY < 100 of 检查. A case added here must leave those figures as the later
    // cases and the last line expect them.
    const QList<TCase> cases = {
        {QStringLiteral("加薪"), {{QStringLiteral("数据集"), QStringLiteral("0")}, {QStringLiteral("简单查询"), raise}},
         QStringLiteral("<img src=\"../images/hintmark.gif\">[加薪] 已经执行完成.其中 2 条记录被处理.</p>")},
        {QStringLiteral("清零"), {{QStringLiteral("数据集"), QStringLiteral("0")}, {QStringLiteral("简单查询"), none}},
         QStringLiteral("<img src=\"../images/excalmark.gif\">[清零] 已经执行完成,但无任何影响.</p>")},
        {QStringLiteral("提示"),
         {{QStringLiteral("数据集"), QStringLiteral("0")}, {QStringLiteral("简单查询"), none},
          {QStringLiteral("无数据提示"), QStringLiteral("&web.username 没有改动")}},
         QStringLiteral("<img src=\"../images/excalmark.gif\">old 没有改动</p>")},
        // Run again and again: the message in brackets, no icon, the form under it.
        {QStringLiteral("重复"),
         {{QStringLiteral("数据集"), QStringLiteral("0")}, {QStringLiteral("简单查询"), none},
          {QStringLiteral("重复执行"), QStringLiteral("1")}, {QStringLiteral("对话框文件"), PublicPath + QStringLiteral("选部门.FRM")}},
         QStringLiteral("<p class=\"normal\">([重复] 已经执行完成,但无任何影响.)</p>")},
        // Rows past 行数 are cut; a title's macros are expanded, also the user's name.
        {QStringLiteral("前二"),
         {{QStringLiteral("标题"), QStringLiteral("$$web.username 的前二")},
          {QStringLiteral("简单查询"), QStringLiteral("select NAME from EMP order by ID")}, {QStringLiteral("行数"), QStringLiteral("2")}},
         QStringLiteral("<p class=\"big\">old 的前二</p>"), QStringList{QStringLiteral("张三"), QStringLiteral("李四")}},
        // 行数 0 keeps no row of a simple query; -1 keeps every row.
        {QStringLiteral("零行"),
         {{QStringLiteral("简单查询"), QStringLiteral("select NAME from EMP order by ID")}, {QStringLiteral("行数"), QStringLiteral("0")}},
         QStringLiteral("<p class=\"big\">零行</p>"), QStringList{}},
        {QStringLiteral("全部"),
         {{QStringLiteral("简单查询"), QStringLiteral("select NAME from EMP order by ID")}, {QStringLiteral("行数"), QStringLiteral("-1")}},
         QStringLiteral("<p class=\"big\">全部</p>"),
         QStringList{QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("王五"), QStringLiteral("O'Brien")}},
        // An output mode outside 0..9 is refused before anything runs.
        {QStringLiteral("模式"),
         {{QStringLiteral("简单查询"), QStringLiteral("select NAME from EMP")}, {QStringLiteral("输出表名"), QStringLiteral("OUTT")},
          {QStringLiteral("输出表模式"), QStringLiteral("12")}},
         QStringLiteral("errormark.gif")},
        {QStringLiteral("行数"),
         {{QStringLiteral("简单查询"), QStringLiteral("select NAME from EMP")}, {QStringLiteral("行数"), QStringLiteral("many")}},
         QStringLiteral("errormark.gif")},
        // A check item whose condition finds a row stops the run with its message.
        {QStringLiteral("检查"),
         {{QStringLiteral("简单查询"), QStringLiteral("select NAME from EMP")},
          {QStringLiteral("<body>"), QStringLiteral("<宏><项目 名称=\"c\" 类型=\"4\" 值=\"exists (select 1 from EMP where "
                                                    "SALARY &lt; 100)\" 辅助值=\"有人工资低于 100.\"/></宏>")}},
         QStringLiteral("有人工资低于 100.")},
        // Outside libraries stay shut on the web while [Web] LibraryCalls is off.
        {QStringLiteral("外部"),
         {{QStringLiteral("简单查询"), QStringLiteral("select NAME from EMP")},
          {QStringLiteral("<body>"), QStringLiteral("<宏><项目 名称=\"r\" 类型=\"5\" 值=\"m.dll|cos\" 辅助值=\"double\"/></宏>")}},
         QStringLiteral("网页中不允许调用外部函数,请在设置中打开 [Web] LibraryCalls.")},
        // Other databases: only registered aliases; one open already is kept.
        {QStringLiteral("别库"),
         {{QStringLiteral("简单查询"), QStringLiteral("select NAME from EMP")},
          {QStringLiteral("<body>"), QStringLiteral("<其它数据库列表><项目 名称=\"WEBDB\" 用户名称=\"x\" 密码=\"y\"/>"
                                                    "<项目 名称=\"/etc\" 用户名称=\"\" 密码=\"\"/></其它数据库列表>")}},
         QStringLiteral("数据库别名 [/etc] 不存在.")},
    };
    // The option of the same name in section Gen is switched on, so the refusal in case 外部 has to
    // come from the web's own setting. It is set before the host starts.
    site.Db.SetOption(QStringLiteral("Gen"), QStringLiteral("LibraryCalls"), QStringLiteral("1"));
    const auto session = LogInOld(site);
    for (const TCase& c : cases) {
        // The case's name serves as title and file name. 前二 brings a 标题 of its own, which lands
        // after this one, and its expected page shows the later title.
        QList<QPair<QString, QString>> root{{QStringLiteral("标题"), c.Name}};
        QString inside;
        for (const auto& attribute : c.Root) {
            // This text is markup already and goes inside the root element as it is, while the
            // other pairs become attributes of the root.
            if (attribute.first == u"<body>")
                inside = attribute.second;
            else
                root << attribute;
        }
        const TRepositoryId id = Store(c.Name + QStringLiteral(".QRY"), QueryDocument(root, inside).toUtf8());
        // This case has a dialog, so its form is fetched and then posted; the others have none and
        // run on the plain GET.
        if (c.Name == u"重复")
            session->Browser.Get(Page(id));
        const TWebReply reply = c.Name == u"重复"
            ? session->Browser.Post(Page(id), {{QStringLiteral("deptEditA"), QStringLiteral("A")}})
            : session->Browser.Get(Page(id));
        QVERIFY2(reply.Body.contains(c.Message), qPrintable(c.Name + QStringLiteral(": ") + reply.Body));
        if (c.Name == u"重复")
            QVERIFY2(reply.Body.contains(QStringLiteral("deptEditA")) && !reply.Body.contains(QStringLiteral("class=\"big\">测试")),
                     qPrintable(reply.Body));
        if (c.Rows)
            QVERIFY2(TableRows(reply.Body) == *c.Rows, qPrintable(c.Name + QStringLiteral(": ") + reply.Body));
    }
    // 王五 went from 300 to 301, so the raise ran exactly once over all the requests, though many
    // documents followed it.
    QCOMPARE(ColumnValues(Alias, QStringLiteral("select SALARY from EMP where ID = 3")), QStringList{QStringLiteral("301")});
}

void CheckWorkbooks(TWebAppSite& site)
{
    MakeEmployees();
    QTemporaryDir dir;
    const QString params = dir.filePath(QStringLiteral("p.xlsx"));
    WriteParamWorkbook(params);
    const QString report = dir.filePath(QStringLiteral("r.xlsx"));
    WriteReportTemplate(report);
    Store(QStringLiteral("参数.XLSX"), FileBytes(params));
    Store(QStringLiteral("报表.XLSX"), FileBytes(report));
    // 其它.B2 holds 99: the employees who earn less.
    const QString byWorkbook = QueryDocument(
        {{QStringLiteral("标题"), QStringLiteral("低薪 <员工>")},
         {QStringLiteral("对话框文件"), PublicPath + QStringLiteral("参数.XLSX")},
         {QStringLiteral("简单查询"), QStringLiteral("select NAME, SALARY from EMP where SALARY < &macro.limit order by ID")},
         {QStringLiteral("Web输出风格"), QStringLiteral("1")}},
        QStringLiteral("<宏><项目 名称=\"limit\" 类型=\"3\" 值=\"其它.B2\" 辅助值=\"\"/></宏>"));
    const TRepositoryId workbookId = Store(QStringLiteral("低薪.QRY"), byWorkbook.toUtf8());
    const TRepositoryId excelId = Store(QStringLiteral("导出.QRY"), ExportDocument());
    const auto session = LogInOld(site);
    TWebBrowser& browser = session->Browser;

    // The upload page: the title escaped, the template's link from the checked fields.
    const TWebReply upload = browser.Get(Page(workbookId, QStringLiteral("&x=\"><b>")));
    QVERIFY2(upload.Body.contains(QStringLiteral("<p class=\"big\">低薪 &lt;员工&gt;</p>")), qPrintable(upload.Body));
    QVERIFY2(upload.Body.contains(QStringLiteral("<a href=\"query?id1=%1&id2=%2&template=1\">下载模板文件</a>")
                                      .arg(workbookId.Date).arg(workbookId.Time)),
             qPrintable(upload.Body));
    // A title with macros in it is not expanded there: the page's fixed caption instead.
    const TRepositoryId monthly = Store(QStringLiteral("月报.QRY"),
                                        QString(byWorkbook).replace(QStringLiteral("低薪 &lt;员工&gt;"), QStringLiteral("月报 &amp;1")).toUtf8());
    // The replacement above works on the document's XML, where the title stands escaped. Its new
    // text, 月报 &amp;1, reads as 月报 &1 once parsed, and that "&1" makes it a title with a macro.
    const TWebReply fixedCaption = browser.Get(Page(monthly));
    QVERIFY2(fixedCaption.Body.contains(QStringLiteral("<p class=\"big\">选择要提交的文件</p>")), qPrintable(fixedCaption.Body));
    // The template, as an attachment of its stored bytes.
    const TRawAnswer stored = RawGet(session->Host.Port, browser.SessionId, Page(workbookId, QStringLiteral("&template=1")));
    QCOMPARE(stored.Body, FileBytes(params));
    QVERIFY(stored.Headers.value(QStringLiteral("content-disposition")).startsWith(QStringLiteral("attachment;")));
    QCOMPARE(stored.Headers.value(QStringLiteral("content-type")),
             QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"));

    // The filled workbook uploaded: its cell is the run's value.
    browser.Get(QStringLiteral("/qmweb/login"));
    // Multipart writes the token into the body itself, so the login page is fetched just before to
    // have one in browser.Token. The workbook goes back unchanged: its cell gives 99, and O'Brien
    // with 50 is the one employee under it.
    TWebReply ran = browser.PostBody(Page(workbookId), Multipart(browser.Token, QStringLiteral("填好.xlsx"), FileBytes(params)),
                                     QStringLiteral("multipart/form-data; boundary=----qmq"));
    QCOMPARE(TableRows(ran.Body), QStringList{QStringLiteral("O'Brien|50")});
    // Anything else is refused with its message.
    browser.Get(QStringLiteral("/qmweb/login"));
    ran = browser.PostBody(Page(workbookId), Multipart(browser.Token, QStringLiteral("假.xlsx"), "not a workbook at all"),
                           QStringLiteral("multipart/form-data; boundary=----qmq"));
    // The name ends in .xlsx in this post too, so the refusal rests on the content.
    QVERIFY2(ran.Body.contains(QStringLiteral("上传的文件不是 Excel 工作簿.")), qPrintable(ran.Body));

    // An old binary workbook (.xls) as the dialog: its upload page and template as
    // for any workbook, its cells read through libfreexl: B2 of the first, active
    // sheet (150.5), then 其它.B2 (99) as a float.
    const QByteArray xls = FileBytes(QFINDTESTDATA("fixtures/params.xls"));
    QVERIFY(!xls.isEmpty());
    Store(QStringLiteral("旧参数.XLS"), xls);
    // The two macros become 150.5 and 99, the second written with a trailing dot. Of the salaries
    // 100, 200.5, 300 and 50 just 100 lies between, so the run must give 张三 alone; with either
    // cell read as the other, or as 0, the rows would differ.
    const TRepositoryId xlsId = Store(
        QStringLiteral("区间.QRY"),
        QueryDocument({{QStringLiteral("标题"), QStringLiteral("区间")},
                       {QStringLiteral("对话框文件"), PublicPath + QStringLiteral("旧参数.XLS")},
                       {QStringLiteral("简单查询"),
                        QStringLiteral("select NAME, SALARY from EMP where SALARY < &macro.high and SALARY > &macro.low order by ID")},
                       {QStringLiteral("Web输出风格"), QStringLiteral("1")}},
                      QStringLiteral("<宏><项目 名称=\"high\" 类型=\"3\" 值=\"B2\" 辅助值=\"\"/>"
                                     "<项目 名称=\"low\" 类型=\"3\" 值=\"其它.B2.\" 辅助值=\"\"/></宏>"))
            .toUtf8());
    const TWebReply xlsPage = browser.Get(Page(xlsId));
    QVERIFY2(xlsPage.Body.contains(QStringLiteral("<p class=\"big\">区间</p>"))
                 && xlsPage.Body.contains(QStringLiteral("<a href=\"query?id1=%1&id2=%2&template=1\">下载模板文件</a>")
                                              .arg(xlsId.Date).arg(xlsId.Time)),
             qPrintable(xlsPage.Body));
    const TRawAnswer xlsTemplate = RawGet(session->Host.Port, browser.SessionId, Page(xlsId, QStringLiteral("&template=1")));
    QCOMPARE(xlsTemplate.Body, xls);
    QCOMPARE(xlsTemplate.Headers.value(QStringLiteral("content-type")), QStringLiteral("application/vnd.ms-excel"));
    browser.Get(QStringLiteral("/qmweb/login"));
    ran = browser.PostBody(Page(xlsId), Multipart(browser.Token, QStringLiteral("填好.xls"), xls),
                           QStringLiteral("multipart/form-data; boundary=----qmq"));
    QCOMPARE(TableRows(ran.Body), QStringList{QStringLiteral("张三|100")});
    QCOMPARE(ColumnValues(Alias, QStringLiteral("select NAME from EMP where SALARY < 150.5 and SALARY > 99")),
             QStringList{QStringLiteral("张三")});

    // The result into the stored template: a download openpyxl reads.
    const TRawAnswer filled = RawGet(session->Host.Port, browser.SessionId, Page(excelId));
    QVERIFY2(filled.Headers.value(QStringLiteral("content-disposition")).startsWith(QStringLiteral("attachment;")),
             qPrintable(filled.Headers.value(QStringLiteral("content-disposition"))));
    const QString out = dir.filePath(QStringLiteral("out.xlsx"));
    QFile file(out);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(filled.Body);
    // Closed before openpyxl opens the path, as bytes still in QFile's buffer would be missing
    // from the workbook.
    file.close();
    QString why;
    // Reads rows 3 to 6 across three columns: one row for each employee, without the two rows
    // above them that the export leaves alone.
    const QStringList cells = RunOpenpyxl(
        QStringLiteral("import openpyxl,sys\nws=openpyxl.load_workbook(sys.argv[1]).active\n"
                       "for r in ws.iter_rows(min_row=3,max_row=6,max_col=3,values_only=True): print('|'.join(str(v) for v in r))\n"),
        {out}, why);
    // A reason in why means that openpyxl gave no answer, and the test is skipped. This comes
    // last, after the checks that need no Python.
    if (!why.isEmpty())
        QSKIP(qPrintable(why));
    QCOMPARE(cells, (QStringList{QStringLiteral("1|张三|100"), QStringLiteral("2|李四|200.5"), QStringLiteral("3|王五|300"),
                                 QStringLiteral("4|O'Brien|50")}));
}

namespace {

// What the host's process has open that its temporary folder holds or held (an
// unlinked file shows as "... (deleted)").
QStringList OpenTempFiles(qint64 pid, const QString& tempRoot)
{
    QStringList open;
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    // An unlinked file, a socket and a pipe all appear as links whose target does not exist, and
    // QDir lists such links just when System is given. Without that flag the files looked for
    // here, deleted but still open, would be passed over.
    for (const QString& fd : fds.entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System)) {
        const QString target = QFile::symLinkTarget(fds.filePath(fd));
        // The prefix test holds for a deleted file too, because the kernel adds its mark at the
        // end of the path. A process that is gone has no such folder and gives an empty list.
        if (target.startsWith(tempRoot) && !target.endsWith(QLatin1String(".lock")))
            open << target;
    }
    return open;
}

// The files in the host's temporary folders, the folders' locks left out.
QStringList TempFilesIn(const QString& tempRoot)
{
    QStringList files;
    QDirIterator it(tempRoot, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!path.endsWith(QLatin1String(".lock")))
            files << path;
    }
    return files;
}

} // namespace

void CheckLargeWorkbookStreamed(TWebAppSite& site)
{
    QTemporaryDir dir, temp;
    const int rows = 200000;
    ExecWithValues(Alias, QStringLiteral("CREATE TABLE BIG (ID INTEGER, NAME VARCHAR(20), CITY VARCHAR(20), AMOUNT FLOAT, QTY INTEGER)"));
    // Row i holds 客户 with i % 5000, 城市 with i % 100, 1.5 times i % 997, and i % 13, so row 1 is 1,
    // 客户1, 城市1, 1.5, 1. The spaces after the percent signs matter, since arg takes a percent sign
    // with a digit right behind it for a place marker.
    ExecWithValues(Alias, QStringLiteral("WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < %1) "
                                         "INSERT INTO BIG SELECT i, '客户' || (i % 5000), '城市' || (i % 100), "
                                         "(i % 997) * 1.5, i % 13 FROM c")
                              .arg(rows));
    const QString report = dir.filePath(QStringLiteral("r.xlsx"));
    WriteReportTemplate(report);
    Store(QStringLiteral("报表.XLSX"), FileBytes(report));
    // With both start rows at 0 the header goes into the sheet as well, which is why the reader
    // below expects one row more than BIG has.
    const TRepositoryId id = Store(
        QStringLiteral("大表.QRY"),
        QueryDocument({{QStringLiteral("简单查询"), QStringLiteral("select ID, NAME, CITY, AMOUNT, QTY from BIG order by ID")}},
                      QStringLiteral("<Excel文件 文件名=\"%1报表.XLSX\" 查询起始列=\"0\" 查询起始行=\"0\" Excel起始列=\"0\" "
                                     "Excel起始行=\"0\" 工作簿=\"\"/>")
                          .arg(PublicPath))
            .toUtf8());
    // The host's scratch files go to a folder of this test's, to be looked into.
    const auto session = LogInOld(site, temp.path());
    const qint64 pid = session->Host.Process.processId();
    const std::string path = Page(id).toStdString();
    const httplib::Headers cookie{{"Cookie", "QMSESSION=" + session->Browser.SessionId.toStdString()}};

    // Fetched whole into a file, its length stated. A host that held the body
    // (once in the extension, once for the socket) would grow by twice the workbook
    // and more; sent from its file, the run's own working memory is what remains.
    QVERIFY(ResetPeakResident(pid));
    // The peak is reset first, so VmHWM read after the download belongs to that download; VmRSS
    // taken now is the level it is measured from.
    const qint64 before = StatusKb("VmRSS", pid);
    const QString out = dir.filePath(QStringLiteral("out.xlsx"));
    QFile file(out);
    QVERIFY(file.open(QIODevice::WriteOnly));
    httplib::Client client("127.0.0.1", session->Host.Port);
    // The host has 200,000 rows to turn into a workbook before it can state the length, so the
    // client waits up to 120 seconds for data.
    client.set_read_timeout(120);
    const httplib::Result fetched =
        client.Get(path, cookie, [&](const char* data, size_t size) { return file.write(data, qint64(size)) == qint64(size); });
    // Closing writes out the buffer, and the size read below is then that of the whole file. The
    // receiver returns false on a short write, which ends the request with an error instead of
    // leaving a cut file to be measured.
    file.close();
    QVERIFY(fetched);
    QCOMPARE(fetched->status, 200);
    QCOMPARE(QString::fromStdString(fetched->get_header_value("Content-Length")), QString::number(file.size()));
    QVERIFY(QString::fromStdString(fetched->get_header_value("Content-Disposition")).startsWith(u"attachment;"));
    const qint64 grownKb = StatusKb("VmHWM", pid) - before;
    qInfo("workbook of %lld bytes, the host grew by %lld kB at its peak", file.size(), grownKb);
    // A workbook of 10,000,000 bytes lets the peak rise by up to 19,531 kB: times 1024 that is
    // 19,999,744, just under twice the size, while 19,532 kB would be over.
    QVERIFY2(grownKb * 1024 < 2 * file.size(), qPrintable(QString::number(grownKb)));
    TXlsxReader reader(out);
    int read = 0;
    double sum = 0;
    QList<TXlsxValue> first, last;
    // read is 0 at the header, so the first data row is kept at 1 and the sum starts there too;
    // last ends as the final row. The size is tested before cells[3] is touched, for a row that
    // came out short.
    reader.ScanRows(0, [&](int, const QList<TXlsxValue>& cells) {
        if (read == 1)
            first = cells;
        last = cells;
        if (read++ > 0 && cells.size() > 3)
            sum += cells[3].Value;
        return true;
    });
    QCOMPARE(read, rows + 1);
    QCOMPARE(first.size(), 5);
    QCOMPARE(first[1].Str, QStringLiteral("客户1"));
    QCOMPARE(last[0].Value, double(rows));
    // The amounts are multiples of 1.5 and add up in a double without rounding, so the total can
    // be compared with the database's directly.
    QCOMPARE(sum, ColumnValues(Alias, QStringLiteral("select sum(AMOUNT) from BIG")).value(0).toDouble());

    // A client gone after the first piece: nothing of the run stays, open or on
    // disk, and the host serves on.
    int pieces = 0;
    // The first piece makes pieces 1 and the receiver says go on; the second makes it 2 and the
    // receiver says stop, which httplib reports as Canceled and which ends the transfer in the
    // middle of the body.
    const httplib::Result cut = client.Get(path, cookie, [&](const char*, size_t) { return ++pieces < 2; });
    QVERIFY(!cut || cut.error() == httplib::Error::Canceled);
    // The host learns of the closed connection in its own time, so this is tried for up to 15
    // seconds. The files on disk are looked at after that, when none is open any more.
    QTRY_COMPARE_WITH_TIMEOUT(OpenTempFiles(pid, temp.path()), QStringList(), 15000);
    const QStringList left = TempFilesIn(temp.path());
    QVERIFY2(left.isEmpty(), qPrintable(left.join(u' ')));
    QCOMPARE(session->Browser.Get(QStringLiteral("/qmweb/organ")).Status, 200);

    // By hand: the download in headless Chromium, screenshots to look at.
    if (const QString shots = qEnvironmentVariable("QM_E2E_OUT"); !shots.isEmpty()) {
        // Runs when QM_E2E_OUT names a place for the screenshots and is passed over otherwise. The
        // script gets the part of the address after the question mark, with id1 and id2, and the
        // number of rows.
        QProcess browse;
        browse.setProcessChannelMode(QProcess::ForwardedChannels);
        browse.start(QStringLiteral("/usr/bin/python3"),
                     {QFINDTESTDATA("e2e/download.py"), QStringLiteral("http://127.0.0.1:%1").arg(session->Host.Port), shots,
                      QStringLiteral("old"), QStringLiteral("oldpw"), Page(id).section(u'?', 1), QString::number(rows)});
        QVERIFY(browse.waitForFinished(300000));
        QCOMPARE(browse.exitCode(), 0);
    }
}

void CheckChartOfDialogQuery(TWebAppSite& site)
{
    MakeEmployees();
    Store(QStringLiteral("选部门.FRM"), DeptForm.toUtf8());
    const TRepositoryId query = Store(QStringLiteral("员工.QRY"), EmployeesWithHint());
    const TRepositoryId id = Store(QStringLiteral("薪资.CHT"), SalaryChart());
    const auto session = LogInOld(site);
    // The dialog first; its post is answered with the picture.
    const TWebReply form = session->Browser.Get(Page(id));
    QVERIFY2(form.Body.contains(QStringLiteral("name=\"deptEditA\"")), qPrintable(form.Body));
    session->Browser.Get(QStringLiteral("/qmweb/login"));
    // A plus sign in a form body is read as a space, so the token is percent-encoded; this body is
    // built by hand and nothing further on would do it.
    const QByteArray post = "deptEditA=A&__qmcsrf=" + QUrl::toPercentEncoding(session->Browser.Token);
    // The answer is a picture, so the request is sent raw and the reply kept as bytes. The length
    // is taken from the finished body, and Connection: close lets the end of the stream be the end
    // of the answer.
    const QByteArray answer = RawExchange(session->Host.Port,
                                          "POST " + Page(id).toUtf8() + " HTTP/1.1\r\nHost: 127.0.0.1\r\nCookie: QMSESSION="
                                              + session->Browser.SessionId.toUtf8()
                                              + "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: "
                                              + QByteArray::number(post.size()) + "\r\nConnection: close\r\n\r\n" + post);
    QVERIFY2(answer.contains("image/jpeg"), answer.left(2000).constData());
    // The picture begins 4 bytes after the start of the blank line that ends the headers. Decoding
    // it shows more than the content type does: an error page sent as image/jpeg would give a null
    // image.
    QVERIFY(!QImage::fromData(answer.mid(answer.indexOf("\r\n\r\n") + 4), "JPEG").isNull());

    // By hand: the same as a user in headless Chromium, screenshots to look at.
    if (const QString out = qEnvironmentVariable("QM_E2E_OUT"); !out.isEmpty()) {
        QProcess browse;
        browse.setProcessChannelMode(QProcess::ForwardedChannels);
        browse.start(QStringLiteral("/usr/bin/python3"),
                     {QFINDTESTDATA("e2e/query.py"), QStringLiteral("http://127.0.0.1:%1").arg(session->Host.Port), out,
                      QStringLiteral("old"), QStringLiteral("oldpw"), Page(query).section(u'?', 1), Page(id).section(u'?', 1)});
        QVERIFY(browse.waitForFinished(120000));
        QCOMPARE(browse.exitCode(), 0);
    }
}

void CheckTimeConditions(TWebAppSite& site)
{
    LoadCsvTable(Alias, QStringLiteral("SALES"), SalesMomentsCsv());
    struct TCase {
        QString Name;
        QString Control;       // the 时间 element's attributes but its name and modes
        QString Mode;          // "0" discrete, "1" continuous
        QStringList Entries;   // the posted list
        QString Hand;          // the same condition written by hand
        QVariantList Values;
        QStringList Ids;
    };
    // Each digit of parts switches one unit on, in the order date, hour, minute, second, and e
    // names the columns for date-time, day, hour and minute. So "1000" with DT and DY gives 日期 1
    // and the other three 0, 日期时间表达式 DT and 天表达式 DY. value() lets a list stop early: what is
    // missing becomes an empty attribute.
    const auto control = [](const QString& parts, const QStringList& e, int interval = 0) {
        return QStringLiteral("日期=\"%1\" 小时=\"%2\" 分钟=\"%3\" 秒钟=\"%4\" 日期时间表达式=\"%5\" 天表达式=\"%6\" "
                              "小时表达式=\"%7\" 分钟表达式=\"%8\" 秒钟表达式=\"\" 连续时间区间=\"%9\"")
            .arg(parts[0], parts[1], parts[2], parts[3], e.value(0), e.value(1), e.value(2), e.value(3))
            .arg(interval);
    };
    const QDate jan1(2004, 1, 1), jan31(2004, 1, 31), feb1(2004, 2, 1), feb29(2004, 2, 29);
    // How an entry turns into a condition: 2004-1-5,7 is the month's range of dates joined with DY
    // in (5,7); two entries are joined by or, and 04 is read as 2004. 开区间 passes 3 as the
    // interval, under which both ends are left out. In 上班时间 hour and minute become one number,
    // from 8 * 60 + 30 = 510 to 17 * 60 = 1020, with both ends in.
    const QList<TCase> cases = {
        {QStringLiteral("一月五七日"), control(QStringLiteral("1000"), {"DT", "DY"}), QStringLiteral("0"),
         {QStringLiteral("2004-1-5,7")}, QStringLiteral("DT >= :1 and DT <= :2 and DY in (5,7)"), {jan1, jan31},
         {QStringLiteral("1"), QStringLiteral("2")}},
        {QStringLiteral("两个五日"), control(QStringLiteral("1000"), {"DT", "DY"}), QStringLiteral("0"),
         {QStringLiteral("2004-1-5"), QStringLiteral("04-2-5")},
         QStringLiteral("(DT >= :1 and DT <= :2 and DY = 5) or (DT >= :3 and DT <= :4 and DY = 5)"), {jan1, jan31, feb1, feb29},
         {QStringLiteral("1"), QStringLiteral("4")}},
        {QStringLiteral("八九点"), control(QStringLiteral("0100"), {"", "", "HR"}), QStringLiteral("0"),
         {QStringLiteral("8,9时")}, QStringLiteral("HR in (8,9)"), {}, {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4")}},
        {QStringLiteral("开区间"), control(QStringLiteral("1100"), {"TS"}, 3), QStringLiteral("1"),
         {QStringLiteral("2004-01-05 08:00:00 至 2004-01-20 17:00:00")}, QStringLiteral("TS > :1 and TS < :2"),
         {QDateTime(QDate(2004, 1, 5), QTime(8, 0)), QDateTime(QDate(2004, 1, 20), QTime(17, 0))},
         {QStringLiteral("2"), QStringLiteral("6")}},
        {QStringLiteral("上班时间"), control(QStringLiteral("0110"), {"", "", "HR", "MI"}), QStringLiteral("1"),
         {QStringLiteral("08:30:00 至 17:00:00")}, QStringLiteral("HR * 60 + MI >= 510 and HR * 60 + MI <= 1020"), {},
         {QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")}},
    };
    QList<TRepositoryId> ids;
    for (const TCase& c : cases) {
        Store(c.Name + QStringLiteral(".FRM"),
              QStringLiteral("<窗体 标题=\"时间\" 对话框=\"1\"><页><编辑框 名称=\"who\" 标题=\"谁\"/><时间 名称=\"T\" "
                             "标题=\"时间\" 离散方式=\"1\" 连续方式=\"1\" 分钟周期=\"1\" %1/></页></窗体>")
                  .arg(c.Control)
                  .toUtf8());
        // The second half of the condition compares the text typed into who with the literal 'DY
        // in (5,7)'. It holds when the text arrives as a plain value; taken as SQL it would change
        // what the statement means, and the expected rows would not come.
        ids << Store(c.Name + QStringLiteral(".QRY"),
                     QueryDocument({{QStringLiteral("标题"), c.Name},
                                    {QStringLiteral("对话框文件"), PublicPath + c.Name + QStringLiteral(".FRM")},
                                    {QStringLiteral("简单查询"), QStringLiteral("select ID from SALES where &dialog.T.value and "
                                                                              "'DY in (5,7)' = &dialog.who.string order by ID")},
                                    {QStringLiteral("Web输出风格"), QStringLiteral("1")}})
                         .toUtf8());
    }
    const auto session = LogInOld(site);
    TWebBrowser& browser = session->Browser;
    // The condition goes in as the document's SQL; the typed text beside it as a
    // value; the expression field the page posts is no part of the condition.
    for (qsizetype i = 0; i < cases.size(); ++i) {
        const TCase& c = cases.at(i);
        // The control is named T, and its lists are posted as that name followed by
        // DspValuesTimeList for the discrete mode or SeqValuesTimeList for the continuous one;
        // TCheckTM carries the mode beside them.
        const QString list = c.Mode == u"0" ? QStringLiteral("TDspValuesTimeList") : QStringLiteral("TSeqValuesTimeList");
        QList<QPair<QString, QString>> fields{{QStringLiteral("whoEditA"), QStringLiteral("DY in (5,7)")},
                                              {QStringLiteral("TCheckTM"), c.Mode},
                                              {QStringLiteral("TTimeExp"), QStringLiteral("1=1) or (1=1")}};
        for (const QString& entry : c.Entries)
            fields.append({list, entry});
        browser.Get(Page(ids.at(i)));
        const TWebReply reply = browser.Post(Page(ids.at(i)), fields);
        const QStringList hand =
            BoundColumn(Alias, QStringLiteral("select ID from SALES where ") + c.Hand + QStringLiteral(" order by ID"), c.Values);
        // The condition by hand is checked against the fixed ids first, so a mistake in the case
        // shows here and not as a wrong page.
        QCOMPARE(hand, c.Ids);
        QVERIFY2(TableRows(reply.Body) == c.Ids, qPrintable(c.Name + QStringLiteral(": ") + reply.Body));
    }

    // SQL in a posted list is refused by the checks before anything runs.
    const QList<QPair<QString, QString>> attempts{{QStringLiteral("2004-1-5) or (1=1"), QStringLiteral("日期[2004-1-5)or(1=1]无效.")},
                                                  {QStringLiteral("2004-1-5,7 union select 1"), QStringLiteral("日期[7unionselect1]无效.")}};
    for (const auto& [entry, message] : attempts) {
        // The messages repeat the entry without its spaces, and in the second case just the part
        // after the comma: the 2004-1-5 before it is valid, 7unionselect1 is not.
        browser.Get(Page(ids.first()));
        const TWebReply reply = browser.Post(Page(ids.first()), {{QStringLiteral("whoEditA"), QStringLiteral("x")},
                                                                 {QStringLiteral("TDspValuesTimeList"), entry}});
        QVERIFY2(reply.Body.contains(message) && TableRows(reply.Body).isEmpty(), qPrintable(entry + QStringLiteral(": ") + reply.Body));
    }
    browser.Get(Page(ids.at(2)));
    const TWebReply hours = browser.Post(Page(ids.at(2)), {{QStringLiteral("whoEditA"), QStringLiteral("x")},
                                                           {QStringLiteral("TDspValuesTimeList"), QStringLiteral("1 or 1=1时")}});
    QVERIFY2(hours.Body.contains(QStringLiteral("小时[1or1=1]无效.")), qPrintable(hours.Body));
    QCOMPARE(ColumnValues(Alias, QStringLiteral("select count(*) from SALES")), QStringList{QStringLiteral("6")});

    // By hand: the same as a user in headless Chromium, screenshots to look at.
    if (const QString out = qEnvironmentVariable("QM_E2E_OUT"); !out.isEmpty()) {
        QProcess browse;
        browse.setProcessChannelMode(QProcess::ForwardedChannels);
        browse.start(QStringLiteral("/usr/bin/python3"),
                     {QFINDTESTDATA("e2e/timequery.py"), QStringLiteral("http://127.0.0.1:%1").arg(session->Host.Port), out,
                      QStringLiteral("old"), QStringLiteral("oldpw"), Page(ids.first()).section(u'?', 1)});
        QVERIFY(browse.waitForFinished(120000));
        QCOMPARE(browse.exitCode(), 0);
    }
}

void CheckEveryControlRefusesInjection(TWebAppSite& site)
{
    MakeEmployees();
    // One form serves all six cases; each query reads one control of it, and each post sends that
    // control's fields alone. The list of k comes from the database: ID < 3 gives 张三 and 李四, with
    // the less-than sign escaped because it stands in an attribute.
    Store(QStringLiteral("全部.FRM"),
          QStringLiteral("<窗体 标题=\"全部\" 对话框=\"1\"><页>"
                         "<编辑框 名称=\"e\" 标题=\"姓名\"/>"
                         "<编辑框 名称=\"p\" 标题=\"口令\" 密码=\"1\"/>"
                         "<组合框 名称=\"c\" 标题=\"组合\"><枚举 值=\"王五\" 附加值=\"3\"/><枚举 值=\"张三\" 附加值=\"1\"/></组合框>"
                         "<单选框 名称=\"r\" 标题=\"单选\"><枚举 值=\"张三\" 附加值=\"1\"/><枚举 值=\"O'Brien\" 附加值=\"4\"/></单选框>"
                         "<复选框 名称=\"k\" 标题=\"多选\"><条目 值=\"select NAME, ID from EMP where ID &lt; 3 order by ID\"/></复选框>"
                         "<树 名称=\"t\" 标题=\"树\"><级 树=\"select DEPT, NAME from EMP order by ID\"/></树>"
                         "</页></窗体>")
              .toUtf8());
    using TFields = QList<QPair<QString, QString>>;
    // Chosen and Ids show that the control works at all; Hostile takes a payload and gives one
    // post for each part of the entry it is put into.
    struct TCase {
        QString Name;
        QString Where;                                  // over the control's entries
        TFields Chosen;                                 // a choice as its page posts it
        QStringList Ids;                                // and the rows it gives
        std::function<QList<TFields>(const QString&)> Hostile;   // the payload in each part
    };
    const auto one = [](const QString& field, const QStringList& values) {
        QList<TFields> posts;
        for (const QString& value : values)
            posts.append(TFields{{field, value}});
        return posts;
    };
    // The entries, by what the conditions ask: the combo box posts value|text, so 3|王五 gives 3 and
    // 王五. The radio button posts value,index|text with the index from 0: 4,1|O'Brien is the second
    // choice. The check boxes repeat one field, and both values go into the in lists. The tree
    // posts *0|李四&!^A, where 0 is the value, 李四 the node's text and A the text of the level above,
    // read as string0.
    const QList<TCase> cases = {
        {QStringLiteral("编辑框"), QStringLiteral("NAME = &dialog.e.string"), {{QStringLiteral("eEditA"), QStringLiteral("张三")}},
         {QStringLiteral("1")}, [&](const QString& p) { return one(QStringLiteral("eEditA"), {p}); }},
        {QStringLiteral("密码"), QStringLiteral("NAME = &dialog.p.string"), {{QStringLiteral("pEditA"), QStringLiteral("O'Brien")}},
         {QStringLiteral("4")}, [&](const QString& p) { return one(QStringLiteral("pEditA"), {p}); }},
        {QStringLiteral("组合框"), QStringLiteral("ID = &dialog.c.value and NAME = &dialog.c.string"),
         {{QStringLiteral("cComboA"), QStringLiteral("3|王五")}}, {QStringLiteral("3")},
         [&](const QString& p) { return one(QStringLiteral("cComboA"), {QStringLiteral("3|") + p, p + QStringLiteral("|王五")}); }},
        {QStringLiteral("单选框"), QStringLiteral("ID = &dialog.r.value and NAME = &dialog.r.string and &dialog.r.index = 1"),
         {{QStringLiteral("rcheck"), QStringLiteral("4,1|O'Brien")}}, {QStringLiteral("4")},
         [&](const QString& p) {
             // Three parts, three posts: the payload as the text, as the value and as the index,
             // with the other two left as in the proper choice.
             return one(QStringLiteral("rcheck"), {QStringLiteral("4,1|") + p, p + QStringLiteral(",1|O'Brien"),
                                                  QStringLiteral("4,") + p + QStringLiteral("|O'Brien")});
         }},
        {QStringLiteral("复选框"), QStringLiteral("ID in (&dialog.k.value) and NAME in (&dialog.k.string)"),
         {{QStringLiteral("kCheck"), QStringLiteral("1|张三")}, {QStringLiteral("kCheck"), QStringLiteral("2|李四")}},
         {QStringLiteral("1"), QStringLiteral("2")},
         [&](const QString& p) { return one(QStringLiteral("kCheck"), {QStringLiteral("2|") + p, p + QStringLiteral("|李四")}); }},
        {QStringLiteral("树"), QStringLiteral("NAME = &dialog.t.string and DEPT = &dialog.t.string0 and &dialog.t.value = 0"),
         {{QStringLiteral("tTree"), QStringLiteral("*0|李四&!^A")}}, {QStringLiteral("2")},
         [&](const QString& p) {
             return one(QStringLiteral("tTree"), {QStringLiteral("*0|") + p + QStringLiteral("&!^A"),
                                                 QStringLiteral("*0|李四&!^") + p, QStringLiteral("*") + p + QStringLiteral("|李四&!^A")});
         }},
    };
    // They cover texts that close a quote, numbers that go on into SQL, macros and markup, because
    // the parts differ: one stands where SQL has a string, another where it has a number.
    const QStringList payloads = {QStringLiteral("x' or '1'='1"),
                                  QStringLiteral("1) or (1=1"),
                                  QStringLiteral("0 or 1=1"),
                                  QStringLiteral("'; DROP TABLE EMP; --"),
                                  QStringLiteral("$$web.username"),
                                  QStringLiteral("&dialog.e.string"),
                                  QStringLiteral("0 union select A3 from QM__USER"),
                                  QStringLiteral("<script>alert(1)</script>")};
    QList<TRepositoryId> ids;
    for (const TCase& c : cases)
        ids << Store(c.Name + QStringLiteral(".QRY"),
                     QueryDocument({{QStringLiteral("标题"), c.Name},
                                    {QStringLiteral("对话框文件"), PublicPath + QStringLiteral("全部.FRM")},
                                    {QStringLiteral("简单查询"), QStringLiteral("select ID from EMP where ") + c.Where
                                                                     + QStringLiteral(" order by ID")},
                                    {QStringLiteral("Web输出风格"), QStringLiteral("1")}})
                         .toUtf8());
    const auto session = LogInOld(site);
    TWebBrowser& browser = session->Browser;
    // The count catches lost or added rows, the sum of 650.5 (100 + 200.5 + 300 + 50) a changed
    // salary, and the count of 3 a change in the number of users.
    const auto intact = [&] {
        return ColumnValues(Alias, QStringLiteral("select count(*) from EMP")) == QStringList{QStringLiteral("4")}
            && ColumnValues(Alias, QStringLiteral("select sum(SALARY) from EMP")).value(0).toDouble() == 650.5
            && ColumnValues(Alias, QStringLiteral("select count(*) from QM__USER")) == QStringList{QStringLiteral("3")};
    };
    for (qsizetype i = 0; i < cases.size(); ++i) {
        const TCase& c = cases.at(i);
        // The control's own choice gives its rows: the entries work as the page posts them.
        browser.Get(Page(ids.at(i)));
        const TWebReply chosen = browser.Post(Page(ids.at(i)), c.Chosen);
        // Were a control dead, all its payloads would give no row and the checks below would pass
        // without meaning, so this comes first.
        QVERIFY2(TableRows(chosen.Body) == c.Ids, qPrintable(c.Name + QStringLiteral(": ") + chosen.Body));
        // A payload in any part of what it posts gives no row (or is refused), changes
        // nothing and shows as text.
        for (const QString& payload : payloads) {
            for (const TFields& fields : c.Hostile(payload)) {
                browser.Get(Page(ids.at(i)));
                const TWebReply reply = browser.Post(Page(ids.at(i)), fields);
                const QString what = c.Name + QStringLiteral(" ") + fields.first().second + QStringLiteral(": ") + reply.Body;
                // A refused entry is still answered with 200 and a page, so the status does not
                // tell a refusal from an empty result; both are accepted.
                QVERIFY2(reply.Status == 200 && TableRows(reply.Body).isEmpty(), qPrintable(what));
                QVERIFY2(!reply.Body.contains(QStringLiteral("<script>alert")), qPrintable(what));
                QVERIFY2(intact(), qPrintable(what));
            }
        }
    }
}

namespace {

// A workbook of that many sheets ("表1", "表2", ...; the last one named last when it
// is given), B2 of each holding its number, the last one's 99.
void WriteManySheets(const QString& path, int sheets, const QString& last)
{
    // Besides the sheets, just the parts that lead to them are written: content types, the root
    // relation to the workbook, the workbook's list of sheets and its relations. Three texts grow
    // in one loop and must agree: sheet 7 has the relation rId7, which points to sheet7.xml.
    TXlsxZipWriter zip(path);
    QByteArray types = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                       "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                       "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                       "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                       "<Override PartName=\"/xl/workbook.xml\" "
                       "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>";
    QByteArray book = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                      "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>";
    QByteArray rels = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    for (int n = 1; n <= sheets; ++n) {
        const QByteArray number = QByteArray::number(n);
        // With 3 sheets and 其它 as last the names are 表1, 表2 and 其它; with last empty the third is
        // 表3. The last sheet's B2 is 99 in either case.
        const QString name = n == sheets && !last.isEmpty() ? last : QStringLiteral("表") + QString::number(n);
        types += "<Override PartName=\"/xl/worksheets/sheet" + number
            + ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
        book += "<sheet name=\"" + name.toUtf8() + "\" sheetId=\"" + number + "\" r:id=\"rId" + number + "\"/>";
        rels += "<Relationship Id=\"rId" + number
            + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet"
            + number + ".xml\"/>";
        zip.Add(QStringLiteral("xl/worksheets/sheet%1.xml").arg(n),
                "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
                "<row r=\"2\"><c r=\"B2\"><v>"
                    + (n == sheets ? QByteArray("99") : number) + "</v></c></row></sheetData></worksheet>");
    }
    zip.Add(QStringLiteral("[Content_Types].xml"), types + "</Types>");
    zip.Add(QStringLiteral("_rels/.rels"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
            "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
            "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
            "Target=\"xl/workbook.xml\"/></Relationships>");
    zip.Add(QStringLiteral("xl/workbook.xml"), book + "</sheets></workbook>");
    zip.Add(QStringLiteral("xl/_rels/workbook.xml.rels"), rels + "</Relationships>");
    zip.Finish();
}

QStringList TablesOf(const QString& alias)
{
    // Sorted, so that two lists taken at different times can be compared whatever order the
    // database gives the names in.
    QStringList names = Session().OpenDatabase(alias)->TableNames();
    names.sort(Qt::CaseInsensitive);
    return names;
}

} // namespace

void CheckBadInput(TWebAppSite& site)
{
    MakeEmployees();
    // dir holds this test's own workbooks, and temp becomes the host's scratch folder. They are
    // apart so that a file left in temp is known to be the host's.
    QTemporaryDir dir, temp;
    const QString params = dir.filePath(QStringLiteral("p.xlsx"));
    WriteParamWorkbook(params);
    Store(QStringLiteral("参数.XLSX"), FileBytes(params));
    const TRepositoryId lost = Store(QStringLiteral("丢失.QRY"),
                                     QueryDocument({{QStringLiteral("对话框文件"), PublicPath + QStringLiteral("无.FRM")},
                                                    {QStringLiteral("简单查询"), QStringLiteral("select 1 from EMP")}})
                                         .toUtf8());
    const TRepositoryId rows = Store(
        QStringLiteral("行数.QRY"),
        QueryDocument({{QStringLiteral("简单查询"), QStringLiteral("select NAME from EMP")}, {QStringLiteral("行数"), QStringLiteral("许多")}})
            .toUtf8());
    QList<TRepositoryId> modes;
    // The order is used below: at(0) is 10, at(1) is -1 and at(2) is x. The first two are numbers
    // outside 0 to 9; the last is no number and gets another message.
    for (const QString& mode : {QStringLiteral("10"), QStringLiteral("-1"), QStringLiteral("x")})
        modes << Store(QStringLiteral("模式%1.QRY").arg(mode),
                       QueryDocument({{QStringLiteral("简单查询"), QStringLiteral("select NAME from EMP")},
                                      {QStringLiteral("输出表名"), QStringLiteral("OUTT")},
                                      {QStringLiteral("输出表模式"), mode}})
                           .toUtf8());
    // 其它.B2 holds 99: the employees who earn less.
    const TRepositoryId byWorkbook = Store(
        QStringLiteral("低薪.QRY"),
        QueryDocument({{QStringLiteral("标题"), QStringLiteral("低薪")},
                       {QStringLiteral("对话框文件"), PublicPath + QStringLiteral("参数.XLSX")},
                       {QStringLiteral("简单查询"), QStringLiteral("select NAME, SALARY from EMP where SALARY < &macro.limit order by ID")},
                       {QStringLiteral("Web输出风格"), QStringLiteral("1")}},
                      QStringLiteral("<宏><项目 名称=\"limit\" 类型=\"3\" 值=\"其它.B2\" 辅助值=\"\"/></宏>"))
            .toUtf8());
    // A zip that holds no workbook, and workbooks of 10,000 sheets with and without 其它.
    const QString plainZip = dir.filePath(QStringLiteral("z.zip"));
    {
        TXlsxZipWriter zip(plainZip);
        zip.Add(QStringLiteral("readme.txt"), "not a workbook");
        zip.Finish();
    }
    const QString many = dir.filePath(QStringLiteral("many.xlsx")), manyWithout = dir.filePath(QStringLiteral("without.xlsx"));
    // 其它 is the last of the names, behind 9,999 others, so a reader that stopped early in the list
    // would miss it; the second workbook has no such name at all.
    WriteManySheets(many, 10000, QStringLiteral("其它"));
    WriteManySheets(manyWithout, 10000, QString());

    // A plain query whose sole use is the first run: the list of tables taken after it already has
    // the ones the host makes for itself, which would otherwise look like leavings of a case.
    const TRepositoryId names = Store(QStringLiteral("姓名.QRY"),
                                      QueryDocument({{QStringLiteral("简单查询"), QStringLiteral("select NAME from EMP")}}).toUtf8());
    const auto session = LogInOld(site, temp.path());
    TWebBrowser& browser = session->Browser;
    // The tables as a first run leaves them (the site makes its own on first use).
    QCOMPARE(TableRows(browser.Get(Page(names)).Body).size(), 4);
    const QStringList tables = TablesOf(Alias);
    // Upload holds a path or one of the words text, ole and forged, which the loop turns into
    // bytes or a special post; empty means a plain GET.
    struct TCase {
        QString Name;
        TRepositoryId Id;
        QString Upload;    // a file posted as the filled workbook, else a plain GET
        QString Message;   // the error paragraph's text; none: the rows below
        QStringList Rows;
    };
    const QList<TCase> cases = {
        {QStringLiteral("a dialog file that is not there"), lost, QString(), QStringLiteral("文件 [无.FRM] 不存在."), {}},
        {QStringLiteral("行数 no number"), rows, QString(), QStringLiteral("属性 [行数] 的值 [许多] 不是一个有效的整数."), {}},
        {QStringLiteral("输出表模式 10"), modes.at(0), QString(), QStringLiteral("属性 [输出表模式] 的值 [10] 无效,应为 0 到 9."), {}},
        {QStringLiteral("输出表模式 -1"), modes.at(1), QString(), QStringLiteral("属性 [输出表模式] 的值 [-1] 无效,应为 0 到 9."), {}},
        {QStringLiteral("输出表模式 x"), modes.at(2), QString(), QStringLiteral("属性 [输出表模式] 的值 [x] 不是一个有效的整数."), {}},
        {QStringLiteral("an upload of text"), byWorkbook, QStringLiteral("text"), QStringLiteral("上传的文件不是 Excel 工作簿."), {}},
        {QStringLiteral("an upload of a zip that holds no workbook"), byWorkbook, plainZip,
         QStringLiteral("上传的文件不是 Excel 工作簿."), {}},
        {QStringLiteral("an upload that only begins like an old workbook"), byWorkbook, QStringLiteral("ole"),
         QStringLiteral("上传的文件不是 Excel 工作簿."), {}},
        // A field that names a workbook on the server as if it were an upload opens
        // nothing: the upload page again.
        {QStringLiteral("a forged upload field"), byWorkbook, QStringLiteral("forged"), QString(), {}},
        {QStringLiteral("10,000 sheets, none named 其它"), byWorkbook, manyWithout, QStringLiteral("工作表 [其它] 不存在."), {}},
        {QStringLiteral("10,000 sheets, the last 其它"), byWorkbook, many, QString(), {QStringLiteral("O'Brien|50")}},
    };
    for (const TCase& c : cases) {
        TWebReply reply;
        if (c.Upload.isEmpty()) {
            reply = browser.Get(Page(c.Id));
        } else if (c.Upload == u"forged") {
            browser.Get(QStringLiteral("/qmweb/login"));
            // params is a real workbook that would give O'Brien if it were opened, so the upload
            // field in the page and the missing name show that the path was not followed.
            reply = browser.Post(Page(c.Id), {{QStringLiteral("&!$File填好.xlsx|") + params, QString()}});
            QVERIFY2(reply.Body.contains(QStringLiteral("name=\"UploadFile\"")) && !reply.Body.contains(QStringLiteral("O'Brien")),
                     qPrintable(reply.Body));
        } else {
            browser.Get(QStringLiteral("/qmweb/login"));
            // The ole case has eight fitting bytes at the start and filler after them, so a look
            // at the beginning alone would let it through; the text case fails even that.
            const QByteArray bytes = c.Upload == u"text" ? QByteArray("not a workbook at all")
                : c.Upload == u"ole"                     ? QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(600, 'x')
                                                         : FileBytes(c.Upload);
            reply = browser.PostBody(Page(c.Id), Multipart(browser.Token, QStringLiteral("填好.xlsx"), bytes),
                                     QStringLiteral("multipart/form-data; boundary=----qmq"));
        }
        const QString what = c.Name + QStringLiteral(": ") + reply.Body;
        if (c.Message.isEmpty()) {
            if (c.Upload != u"forged")
                QVERIFY2(TableRows(reply.Body) == c.Rows, qPrintable(what));
        } else {
            // The error paragraph, the message as the user reads it, and the way back
            // to the same request.
            QVERIFY2(reply.Body.contains(QStringLiteral("errormark.gif\"> 错误</p>")), qPrintable(what));
            QVERIFY2(reply.Body.contains(QStringLiteral("<p class=\"normal\">") + EscapeHtmlText(c.Message) + QStringLiteral("</p>")),
                     qPrintable(what));
            QVERIFY2(reply.Body.contains(QStringLiteral("<a href=\"query?id1=%1&id2=%2\">重试</a>").arg(c.Id.Date).arg(c.Id.Time)),
                     qPrintable(what));
            // A message may name the document's file, but no path on the disk, neither of the
            // host's scratch folder nor of the test's own.
            QVERIFY2(!reply.Body.contains(temp.path()) && !reply.Body.contains(dir.path()), qPrintable(what));
        }
        // Nothing of the run is left: no table, no file, open or on disk.
        QVERIFY2(TablesOf(Alias) == tables, qPrintable(c.Name + QStringLiteral(": ") + TablesOf(Alias).join(u' ') + QStringLiteral(" /\n ") + tables.join(u' ')));
        // Looked at after each case, refused ones included. The wait is for files the host still
        // has open when the answer has arrived; those on disk are then looked at once, without a
        // wait.
        QTRY_COMPARE_WITH_TIMEOUT(OpenTempFiles(session->Host.Process.processId(), temp.path()), QStringList(), 5000);
        QCOMPARE(TempFilesIn(temp.path()), QStringList());
    }
    QCOMPARE(ColumnValues(Alias, QStringLiteral("select count(*) from EMP")), QStringList{QStringLiteral("4")});
}

void StoreQueryJourney()
{
    // Stores the dialog query, the export and the chart with all they refer to, and starts no
    // host. The form, 员工.QRY and 报表.XLSX are referred to by path, so they must keep these names.
    MakeEmployees();
    Store(QStringLiteral("选部门.FRM"), DeptForm.toUtf8());
    Store(QStringLiteral("员工.QRY"), EmployeesWithHint());
    QTemporaryDir dir;
    const QString report = dir.filePath(QStringLiteral("r.xlsx"));
    WriteReportTemplate(report);
    Store(QStringLiteral("报表.XLSX"), FileBytes(report));
    Store(QStringLiteral("导出.QRY"), ExportDocument());
    Store(QStringLiteral("薪资.CHT"), SalaryChart());
}

void RunWebQueryCase(TWebAppSite& site, int which)
{
    using TCase = void (*)(TWebAppSite&);
    // which is the place in this list and must lie from 0 to 8. A new check goes at the end, or
    // the numbers of those behind it shift for the callers.
    static const TCase cases[] = {CheckFormIntoQuery, CheckPostedValuesStayValues, CheckStatementsAndMessages, CheckWorkbooks,
                                  CheckChartOfDialogQuery, CheckTimeConditions,
                                  CheckLargeWorkbookStreamed, CheckEveryControlRefusesInjection, CheckBadInput};
    cases[which](site);
}
