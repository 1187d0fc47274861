/*
 * Tests a form's scripts by rendering the form twice around one round trip. postAndRestore fills a
 * SQLite database, WritePage renders the form to an HTML file, and Drive runs the Python script on
 * it: first to post, which leaves the posted lines in a JSON file, then on a second page rendered
 * with those lines as saved fields. The restore run therefore depends on the post run. A page that
 * cannot be written ends the process, while a failing script fails the test with its output.
 */
#include "FormTestStatements.h"
#include "support/DbTestKit.h"
#include "web/forms/ParseFrm.h"
#include <QtTest>

// A form page in a real browser: its scripts fill, check, post and restore. The
// pages are rendered here and driven by form_pages.py in headless Chromium; the
// posted lines come back as the session's fields of the second page.
class TstFormPagesBrowser : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void postAndRestore();
};

namespace {

const QString Alias = QStringLiteral("FRMPAGES");

// shop follows the tree through 参数源 and &DIST. The second dept item is markup text whose onerror
// would set window.__xss if it ever became an element; a SHOP name below does the same.
const QString Form = QStringLiteral(
    "<窗体 标题=\"门店查询\" 对话框=\"1\" 保存状态=\"1\" Web布局=\"2,1\">"
    "<页>"
    "<树 名称=\"area\" 标题=\"区域\"><级 树=\"select CITY, DIST from AREA order by ID\"/></树>"
    "<复选框 名称=\"shop\" 标题=\"门店\" 参数源=\"area\"><条目 值=\"select NAME, CODE from SHOP where DIST = &amp;DIST order by CODE\"/></复选框>"
    "<时间 名称=\"tm\" 标题=\"时间\" 离散方式=\"1\" 连续方式=\"1\" 日期=\"1\" 小时=\"1\" 分钟=\"0\" 秒钟=\"0\" 分钟周期=\"5\" "
    "日期时间表达式=\"T\" 天表达式=\"\" 小时表达式=\"\" 分钟表达式=\"\" 秒钟表达式=\"\" 连续时间区间=\"0\"/>"
    "</页><页>"
    "<组合框 名称=\"dept\" 标题=\"部门\"><枚举 值=\"销售\" 附加值=\"1\"/><枚举 值=\"&lt;img src=x onerror=window.__xss=1&gt;\" 附加值=\"2\"/></组合框>"
    "<编辑框 名称=\"note\" 标题=\"备注(&amp;N)\" 允许空=\"0\" 接收回车=\"1\" 高=\"60\"/>"
    "</页></窗体>");

QString WritePage(const QString& folder, const QString& name, const TStringItems& saved)
{
    QFile library(QFINDTESTDATA("../../../programfolder/Web/qmweb/utils.js"));
    if (!library.open(QIODevice::ReadOnly))
        qFatal("utils.js missing");
    TFormTestStatements statements;
    TFormRequest request;
    request.Id1 = 5;
    request.Id2 = 7;
    TParseFrm frm(Alias, saved, request, QString::fromUtf8(library.readAll()), statements);
    QStringList lines{QStringLiteral("<html><head><meta charset=\"utf-8\"><title>query</title></head><body>")};
    // Append mode keeps the head line written just above.
    frm.WriteFormPage(lines, {Form}, true);
    lines << QStringLiteral("</body></html>");
    const QString path = folder + QLatin1Char('/') + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write the page");
    file.write(lines.join(QStringLiteral("\r\n")).toUtf8());
    return path;
}

bool Drive(const QStringList& arguments, QString& output)
{
    QProcess process;
    // Both channels are merged, so a script's error trace lands in the failure message.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("/usr/bin/python3"), QStringList{QFINDTESTDATA("form_pages.py")} + arguments);
    process.waitForFinished(120000);
    output = QString::fromUtf8(process.readAll());
    // The exit code means something only after a normal exit, so a crash is ruled out first.
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace

void TstFormPagesBrowser::postAndRestore()
{
    if (!QFileInfo::exists(QStringLiteral("/usr/bin/chromium")) || !QFileInfo::exists(QStringLiteral("/usr/bin/chromedriver")))
        QSKIP("headless Chromium is not installed (tools/install-deps.sh)");
    TDbTestFolder folder;
    AddSqliteAlias(Alias, folder.Path(QStringLiteral("pages.db")));
    for (const char* sql : {"create table AREA (CITY varchar(20), DIST varchar(20), ID integer)",
                            "insert into AREA values ('北京', '海淀', 1), ('北京', '朝阳', 2), ('上海', '浦东', 3)",
                            "create table SHOP (DIST varchar(20), NAME varchar(40), CODE integer)",
                            "insert into SHOP values ('海淀', '甲店', 1), ('海淀', '乙店', 2), "
                            "('朝阳', '<img src=x onerror=window.__xss=1>', 4)"})
        ExecWithValues(Alias, QString::fromUtf8(sql));
    // QM_SCREENSHOTS names another folder for the script's output; without it the test's own
    // folder is used.
    const QString out = qEnvironmentVariable("QM_SCREENSHOTS", folder.Path(QString()));
    QDir().mkpath(out);
    const QString posted = folder.Path(QStringLiteral("posted.json"));
    QString output;
    QVERIFY2(Drive({QStringLiteral("post"), WritePage(folder.Path(QString()), QStringLiteral("first.html"), {}), out, posted},
                   output),
             qPrintable(output));
    QFile file(posted);
    QVERIFY(file.open(QIODevice::ReadOnly));
    TStringItems fields;
    for (const QJsonValue& line : QJsonDocument::fromJson(file.readAll()).array())
        fields.append({line.toString(), 0});
    // A file that is no JSON array gives no fields, and the second run would then have nothing to
    // restore.
    QVERIFY(!fields.isEmpty());
    QVERIFY2(Drive({QStringLiteral("restore"), WritePage(folder.Path(QString()), QStringLiteral("again.html"), fields), out},
                   output),
             qPrintable(output));
}

QTEST_GUILESS_MAIN(TstFormPagesBrowser)
#include "tst_formpages_browser.moc"
