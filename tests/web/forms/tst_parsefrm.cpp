/*
 * Renders small form documents against a SQLite database made anew for each test and compares the
 * lines with exact HTML and script text. Most tests go through Page, which wraps a body in a form
 * element, hands saved fields and the seek flag to TParseFrm and returns the lines of
 * WriteFormPage. The tests of failure and of append mode call TParseFrm directly, since they need
 * lines that exist beforehand. Expected lines rest on the rows that init inserts, so a change
 * there shifts options, codes and tree indexes in several tests.
 */
#include "FormTestStatements.h"
#include "support/DbTestKit.h"
#include "web/forms/ParseFrm.h"
#include "platform/base/Exception.h"
#include <QtTest>

// Form documents as pages: the layout, the buttons, every control kind's key lines,
// lookups in seek mode, the tree data and the restore of what the session posted.
class TstParseFrm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void layout_data();
    void layout();
    void badDocumentLeavesTheLines_data();
    void badDocumentLeavesTheLines();
    void buttons_data();
    void buttons();
    void pagesAndHiddenMarker();
    void controlKeyLines_data();
    void controlKeyLines();
    void numberOptions();
    void lookupsInSeekMode_data();
    void lookupsInSeekMode();
    void treeNodesAndLeafBlocks();
    void treeDependentsAndRanks();
    void treeListStyles();
    void restoreOfSavedValues();
    void outsideTextsStayText();
    void timeControl();

private:
    // Held by pointer so that cleanup can drop the folder and init can make a new one between
    // tests.
    std::unique_ptr<TDbTestFolder> FFolder;
};

namespace {

const QString Alias = QStringLiteral("FRMTEST");

// Renders body as a form titled 测试 with the identity 5 and 7, which reappears in the buttons'
// action as id1=5&id2=7. root adds attributes to the form element, saved holds posted lines as
// name=value, and passwords, if given, receives the names of the password fields after rendering.
QStringList Page(const QString& body, const QStringList& saved = {}, bool seek = false, const QString& root = QString(),
                 QStringList* passwords = nullptr)
{
    TStringItems fields;
    for (const QString& line : saved)
        fields.append({line, 0});
    TFormTestStatements statements;
    TFormRequest request;
    request.Seek = seek;
    request.Id1 = 5;
    request.Id2 = 7;
    TParseFrm frm(Alias, fields, request, QStringLiteral("<script>/*lib*/</script>"), statements);
    QStringList lines;
    frm.WriteFormPage(lines, {QStringLiteral("<窗体 标题=\"测试\" ") + root + QLatin1Char('>') + body + QStringLiteral("</窗体>")},
                      false);
    if (passwords)
        *passwords = frm.PasswordFields();
    return lines;
}

// Edit boxes e0, e1 and so on; extra goes to the first alone, so a test can tell an own width from
// the default.
QString Edits(int count, const QString& extra = QString())
{
    QString s;
    for (int i = 0; i < count; ++i)
        s += QStringLiteral("<编辑框 名称=\"e%1\" 标题=\"E\"%2/>").arg(i).arg(i == 0 ? extra : QString());
    return s;
}

// The layout as cell widths: each cell "w,", each closed layout row "|".
QString LayoutShape(const QStringList& lines)
{
    // Only a line that is nothing but a td with a width counts as a cell. Two half-width cells in
    // one closed row give 50%,50%,| and a row end without such a cell before it still adds its
    // bar.
    QString shape;
    static const QRegularExpression cell(QStringLiteral("^<td width=\"([^\"]*)\">$"));
    for (const QString& line : lines) {
        const auto m = cell.match(line);
        if (m.hasMatch())
            shape += m.captured(1) + QLatin1Char(',');
        else if (line == u"</td></tr>")
            shape += QLatin1Char('|');
    }
    return shape;
}

bool HasLine(const QStringList& lines, const QString& line)
{
    return lines.contains(line);
}

QString Joined(const QStringList& lines)
{
    return lines.join(QLatin1Char('\n'));
}

} // namespace

// Runs before each test and each data row, so no test sees another's rows.
void TstParseFrm::init()
{
    FFolder = std::make_unique<TDbTestFolder>();
    const QString file = FFolder->Path(QStringLiteral("frm.db"));
    AddSqliteAlias(Alias, file);
    // The rows are picked for their order and clashes: b, A, c in 海淀 change places when sorted, 丙
    // and 乙 in ITEMS stand with falling codes, and in PAIRS two parents share the child 子.
    const QStringList setup{
        "create table AREA (CITY varchar(20), DIST varchar(20), ID integer)",
        "insert into AREA values ('北京', '海淀', 1), ('北京', '朝阳', 2), ('上海', '浦东', 3)",
        "create table SHOP (DIST varchar(20), NAME varchar(20), CODE integer)",
        "insert into SHOP values ('海淀', 'b', 1), ('海淀', 'A', 2), ('海淀', 'c', 3), ('朝阳', '<img src=x onerror=alert(1)>', 4)",
        "create table ITEMS (NAME varchar(20), CODE integer)",
        "insert into ITEMS values ('丙', 30), ('乙', 20)",
        "create table QM__DUAL (X integer)",
        "insert into QM__DUAL values (1)",
        "create table PAIRS (A varchar(5), B varchar(5))",
        "insert into PAIRS values ('甲', '子'), ('乙', '子')",
    };
    for (const QString& sql : setup)
        ExecWithValues(Alias, sql);
}

void TstParseFrm::cleanup()
{
    // The database file lies in the folder, so connections are closed before the folder goes.
    CloseAllDatabases();
    FFolder.reset();
}

void TstParseFrm::layout_data()
{
    QTest::addColumn<QString>("root");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QString>("outer");
    const QString six = QStringLiteral("<页>") + Edits(6) + QStringLiteral("</页>");
    QTest::newRow("none") << QString() << six << QString() << QString();
    // Two cells, then three, use up the layout; the sixth box falls into a row of its own at 100%.
    QTest::newRow("2,3") << "Web布局=\"2,3\"" << six << "50%,50%,|33%,33%,33%,|100%,|"
                         << "<table width=\"100%\" border=\"0\">";
    QTest::newRow("blanks") << "Web布局=\" 2, 3 \"" << six << "50%,50%,|33%,33%,33%,|100%,|"
                            << "<table width=\"100%\" border=\"0\">";
    // Zero gives one cell of the fixed width 180; the boxes behind it follow at 100%.
    QTest::newRow("0") << "Web布局=\"0\"" << "<页>" + Edits(3) + "</页>" << "180,|100%,|100%,|" << QString();
    // A minus sign means two cells of fixed width: the first box brings its own 77, the second
    // takes 180, and the third is beyond the layout.
    QTest::newRow("-2 with own width") << "Web布局=\"-2\" Web组件间隔=\"4\"" << "<页>" + Edits(3, " 宽=\"77\"") + "</页>"
                                       << "77,180,|100%,|" << "<table width=\"100%\" border=\"0\" cellspacing=\"4\">";
    // A new page starts a new layout row. The third box stands alone in the second row at 50%,
    // page two takes the third entry for its first two boxes, and the last box finds no entry left
    // and gets 100%.
    QTest::newRow("2,2,2 over two pages")
        << "Web布局=\"2,2,2\""
        << "<页 标题=\"一\">" + Edits(3) + "</页><页 标题=\"二\">" + Edits(3) + "</页>"
        << "|50%,50%,|50%,||50%,50%,|100%,|" << QString();
    QTest::newRow("only width") << "宽=\"600\"" << "<页>" + Edits(2) + "</页>" << "100%,|100%,|"
                                << "<table width=\"600\" border=\"0\">";
}

void TstParseFrm::layout()
{
    QFETCH(QString, root);
    QFETCH(QString, body);
    QFETCH(QString, shape);
    QFETCH(QString, outer);
    const QStringList lines = Page(body, {}, false, root);
    QCOMPARE(LayoutShape(lines), shape);
    if (!outer.isEmpty())
        QVERIFY(HasLine(lines, outer));
    // LayoutShape sees only cells with a width, so the absence of a plain layout row is checked
    // too.
    if (shape.isEmpty())
        QVERIFY(!lines.contains(QStringLiteral("<tr><td>")));
}

void TstParseFrm::badDocumentLeavesTheLines_data()
{
    QTest::addColumn<QString>("root");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("message");   // empty: any message
    const QString edits = QStringLiteral("<页>") + Edits(2) + QStringLiteral("</页>");
    // The rule behind the layout rows: numbers with commas between them. Blanks around a number
    // are fine, as layout_data shows; a bracket, a semicolon or an empty piece is not.
    const QString layoutMessage = QStringLiteral("页面布局无效,有效格式为 [第1行列数,第2行列数,...].");
    QTest::newRow("brackets") << "Web布局=\"[2,3]\"" << edits << layoutMessage;
    QTest::newRow("semicolon") << "Web布局=\"2;3\"" << edits << layoutMessage;
    QTest::newRow("empty piece") << "Web布局=\"2,,3\"" << edits << layoutMessage;
    QTest::newRow("control without a name") << QString() << "<页><编辑框 标题=\"E\"/></页>" << QString();
    QTest::newRow("index no number") << QString() << "<页><组合框 名称=\"c\" 标题=\"C\" 索引号=\"x\"><枚举 值=\"a\"/></组合框></页>"
                                     << QString();
    QTest::newRow("failing item statement") << QString()
                                            << "<页><组合框 名称=\"c\" 标题=\"C\"><条目 值=\"select X from NOWHERE\"/></组合框></页>"
                                            << QString();
}

void TstParseFrm::badDocumentLeavesTheLines()
{
    QFETCH(QString, root);
    QFETCH(QString, body);
    QFETCH(QString, message);
    TFormTestStatements statements;
    TParseFrm frm(Alias, {}, {}, QString(), statements);
    QStringList lines{QStringLiteral("before")};
    try {
        // Append mode with a line already there: a throw midway must leave that line and add
        // nothing.
        frm.WriteFormPage(lines, {"<窗体 " + root + ">" + body + "</窗体>"}, true);
        // QFAIL returns, so the comparison at the end is reached through the catch alone.
        QFAIL("no error");
    } catch (const Exception& e) {
        QVERIFY(!e.Message().isEmpty());
        if (!message.isEmpty())
            QCOMPARE(e.Message(), message);
    }
    QCOMPARE(lines, QStringList{QStringLiteral("before")});
}

void TstParseFrm::buttons_data()
{
    QTest::addColumn<QString>("root");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("line");   // empty: no buttons at all
    const QString plain = QStringLiteral("<页>") + Edits(1) + QStringLiteral("</页>");
    // A lookup (获得值) is what brings the query button; plain has none.
    const QString looked = QStringLiteral("<页><编辑框 名称=\"e\" 标题=\"E\" 获得值=\"select 1\"/></页>");
    const QString submit = QStringLiteral(
        "<input type=\"button\" name=\"SubmitBtn\" value=\"提交\" OnClick=\"if (ValidateForm()) {AdjustParams();"
        "form1.action='query?id1=5&id2=7';form1.submit();}\"></p>");
    // Only the text 1 turns the dialog on: 0, an empty value and True give no buttons, even with a
    // lookup present.
    QTest::newRow("对话框 0") << "对话框=\"0\"" << looked << QString();
    QTest::newRow("对话框 empty") << "对话框=\"\"" << looked << QString();
    QTest::newRow("对话框 True") << "对话框=\"True\"" << looked << QString();
    QTest::newRow("submit only") << "对话框=\"1\"" << plain << "<p>" + submit;
    // The query button sends seek=1 and skips ValidateForm, so a lookup can run while required
    // boxes are still empty.
    QTest::newRow("query and submit")
        << "对话框=\"1\" 提交确认=\"0\"" << looked
        << "<p><input type=\"button\" name=\"SeekDataBtn\" value=\"查询\" OnClick=\"AdjustParams();"
           "form1.action='query?id1=5&id2=7&seek=1';form1.submit();\">" + submit;
    // The question comes behind ValidateForm in the condition, so it is asked only for a form that
    // passed.
    QTest::newRow("confirmed")
        << "对话框=\"1\" 提交确认=\"1\"" << plain
        << "<p><input type=\"button\" name=\"SubmitBtn\" value=\"提交\" OnClick=\"if (ValidateForm() && "
           "confirm('确认提交吗?')){AdjustParams();form1.action='query?id1=5&id2=7';form1.submit();}\"></p>";
}

void TstParseFrm::buttons()
{
    QFETCH(QString, root);
    QFETCH(QString, body);
    QFETCH(QString, line);
    const QStringList lines = Page(body, {}, false, root);
    if (line.isEmpty())
        QVERIFY(!Joined(lines).contains(u"SubmitBtn"));
    else
        QVERIFY2(HasLine(lines, line), qPrintable(Joined(lines)));
    TFormRequest byNumber;
    // A request with a file number is addressed by it alone, without id1 and id2.
    byNumber.FileNum = 3;
    QCOMPARE(byNumber.ActionQuery(), QStringLiteral("filenum=3"));
}

void TstParseFrm::pagesAndHiddenMarker()
{
    const QString header = QStringLiteral("<td bgcolor=\"#00468C\" class=\"white\"><li>%1</td>");
    // A single page shows no header; the title is written from two pages on.
    QStringList one = Page("<页 标题=\"基本\">" + Edits(1) + "</页>");
    QVERIFY(!Joined(one).contains(header.arg("基本")));
    QStringList two = Page("<页 标题=\"{hide}\">" + Edits(1) + "</页><页 标题=\"二\">" + Edits(1) + "</页>");
    // The title {hide} adds a hidden field, and the header is written all the same.
    QVERIFY(HasLine(two, "<input type=\"hidden\" name=\"Sys_HideEditA\" value=\"Hide\">"));
    QVERIFY(HasLine(two, header.arg("{hide}")));
    QVERIFY(HasLine(two, header.arg("二")));
    QCOMPARE(two.at(0), QStringLiteral("<p class=\"big\">测试</p>"));
    QCOMPARE(two.at(1), QStringLiteral("<script>/*lib*/</script>"));
    // Append mode keeps what was there.
    TFormTestStatements statements;
    TParseFrm frm(Alias, {}, {}, QString(), statements);
    QStringList lines{QStringLiteral("head")};
    frm.WriteFormPage(lines, {"<窗体><页>" + Edits(1) + "</页></窗体>"}, true);
    QCOMPARE(lines.first(), QStringLiteral("head"));
    QVERIFY(lines.size() > 3);
}

void TstParseFrm::controlKeyLines_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");
    // Items keep the document's order, the fixed ones first and the statement's rows behind them:
    // B, A, 丙, 乙. 索引号 counts from 0, so 2 selects 丙. A value is the extra value, a bar and the
    // text, with 0 where none is given, and (&D) is cut from the caption.
    QTest::newRow("combo items in order")
        << "<组合框 名称=\"c\" 标题=\"部门(&amp;D)\" 索引号=\"2\"><枚举 值=\"B\" 附加值=\"1\"/><枚举 值=\"A\"/>"
           "<条目 值=\"select NAME, CODE from ITEMS order by CODE desc\"/></组合框>"
        << QStringList{"<td background=\"../images/backline.gif\" class=\"Bold\">部门</td>",
                       "<select name=\"cComboA\" class=\"normal\" style=\"width:100%\">",
                       "<option value=\"1|B\">B</option>", "<option value=\"0|A\">A</option>",
                       "<option value=\"30|丙\" selected>丙</option>", "<option value=\"20|乙\">乙</option>",
                       "if (form1.cComboA.length > 0)", "form1.cComboA.options[0].selected = true;"}
        << QStringList{};
    // Sorting overrides the written order, and the default index then picks the first of the
    // sorted list, A.
    QTest::newRow("combo sorted")
        << "<组合框 名称=\"c\" 标题=\"C\" 排序=\"1\"><枚举 值=\"b\"/><枚举 值=\"A\"/></组合框>"
        << QStringList{"<option value=\"0|A\" selected>A</option>", "<option value=\"0|b\">b</option>"} << QStringList{};
    QString many, fewer;
    for (int i = 0; i < 25; ++i)
        many += QStringLiteral("<枚举 值=\"r%1\" 附加值=\"%1\"/>").arg(i);
    for (int i = 0; i < 18; ++i)
        fewer += QStringLiteral("<枚举 值=\"r%1\"/>").arg(i);
    // 25 items in 2 columns need 13 rows and get the fixed height 240; the 18 of the next case
    // need 9 and do not. The radio value carries the extra value, the position and the text:
    // 24,24|r24.
    QTest::newRow("radio 25 in 2 columns scrolls")
        << "<单选框 名称=\"r\" 标题=\"R\" 列数=\"2\">" + many + "</单选框>"
        << QStringList{"<table width=\"100%\" height=\"240\" border=\"1\" class=\"normal\">",
                       "<table width=\"100%\" border=\"0\" class=\"normal\" id=\"rchecks\">",
                       "<input type=\"radio\" name=\"rcheck\" value=\"0,0|r0\" checked>r0",
                       "<input type=\"radio\" name=\"rcheck\" value=\"24,24|r24\">r24"}
        << QStringList{};
    // An index of -1 still leaves the first button checked.
    QTest::newRow("radio 18 in 2 columns")
        << "<单选框 名称=\"r\" 标题=\"R\" 列数=\"2\" 索引号=\"-1\">" + fewer + "</单选框>"
        << QStringList{"<table width=\"100%\" border=\"1\" class=\"normal\">",
                       "<input type=\"radio\" name=\"rcheck\" value=\"0,0|r0\" checked>r0"}
        << QStringList{"<table width=\"100%\" height=\"240\" border=\"1\" class=\"normal\">"};
    // A column count of zero is no error, and positions are counted after sorting: 甲 is written
    // second but gets 7,0 and the check.
    QTest::newRow("radio zero columns, sorted, position in the sorted list")
        << "<单选框 名称=\"r\" 标题=\"R\" 列数=\"0\" 排序=\"1\"><枚举 值=\"乙\" 附加值=\"8\"/><枚举 值=\"甲\" 附加值=\"7\"/></单选框>"
        << QStringList{"<input type=\"radio\" name=\"rcheck\" value=\"7,0|甲\" checked>甲",
                       "<input type=\"radio\" name=\"rcheck\" value=\"8,1|乙\">乙"} << QStringList{};
    QTest::newRow("required edit box")
        << "<编辑框 名称=\"e\" 标题=\"姓名(&amp;N)\" 允许空=\"0\"/>"
        << QStringList{"<input type=\"text\" name=\"eEditA\" style=\"width:100%\" class=\"normal\">",
                       "if (form1.eEditA.value == ''){form1.eEditA.focus();alert('姓名不能为空.');return false;}"}
        << QStringList{};
    QTest::newRow("text area")
        << "<编辑框 名称=\"e\" 标题=\"E\" 接收回车=\"1\" 高=\"\"/>"
        << QStringList{"<textarea name=\"eEditA\" style=\"width:100%;height:240\" class=\"normal\"></textarea>"}
        << QStringList{};
    // 密码 wins over 接收回车, as a textarea could not hide what is typed.
    QTest::newRow("password stays one line")
        << "<编辑框 名称=\"p\" 标题=\"P\" 密码=\"1\" 接收回车=\"1\"/>"
        << QStringList{"<input type=\"password\" name=\"pEditA\" style=\"width:100%\" class=\"normal\">"}
        << QStringList{"<textarea name=\"pEditA\""};
    // The inner box is 45 lower than the control: 300 gives 255. The boxes start checked, and the
    // box that switches them together starts hidden.
    QTest::newRow("check boxes, several")
        << "<复选框 名称=\"k\" 标题=\"K\" 高=\"300\" 排序=\"1\"><条目 值=\"select NAME, CODE from ITEMS\"/></复选框>"
        << QStringList{"<table width=\"100%\" height=\"300\" border=\"1\" class=\"normal\">",
                       "<input type=\"checkbox\" checked class=\"normal\" style=\"display:none\" name=\"kCheckAll\" "
                       "OnClick=\"SetAllChecks(this, form1.kCheck)\"><span>全选</span>",
                       "<div style=\"overflow:scroll;overflow-x:hidden;height:255;scrollbar-arrow-color:black;"
                       "scrollbar-base-color:#C3D5FD\">",
                       "<input type=\"checkbox\" checked name=\"kCheck\" value=\"30|丙\" "
                       "OnClick=\"SetCheckBox(form1.kCheckAll,this,form1.kCheck)\">丙"}
        << QStringList{};
    // One choice turns the boxes into radio buttons with the first checked, so neither the
    // check-all box nor the test for an empty choice is written.
    QTest::newRow("check boxes, one choice")
        << "<复选框 名称=\"k\" 标题=\"K\" 只允许单选=\"1\"><条目 值=\"select NAME, CODE from ITEMS\"/></复选框>"
        << QStringList{"<input type=\"radio\" checked name=\"kCheck\" value=\"30|丙\">丙",
                       "<input type=\"radio\" name=\"kCheck\" value=\"20|乙\">乙"}
        << QStringList{"kCheckAll", "不能为空"};
    QTest::newRow("table by statement")
        << "<表格 名称=\"g\" 标题=\"G\" 高=\"100\"><条目 值=\"select NAME from ITEMS where CODE = 20\"/></表格>"
        << QStringList{"<table width=\"100%\" border=\"1\" id=\"gChecks\" class=\"normal\">", "<tr><td>乙</td></tr>"}
        << QStringList{};
    QTest::newRow("table fed by a tree")
        << "<表格 名称=\"g\" 标题=\"G\" 参数源=\"t\"><条目 值=\"select NAME from ITEMS\"/></表格>"
        << QStringList{"<table width=\"100%\" border=\"1\" id=\"gChecks\" class=\"normal\">"}
        << QStringList{"<tr><td>乙</td></tr>"};
}

void TstParseFrm::controlKeyLines()
{
    QFETCH(QString, control);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    const QStringList lines = Page("<页>" + control + "</页>");
    for (const QString& line : present)
        QVERIFY2(HasLine(lines, line), qPrintable(line + "\n---\n" + Joined(lines)));
    for (const QString& text : absent)
        QVERIFY2(!Joined(lines).contains(text), qPrintable(text));
}

void TstParseFrm::numberOptions()
{
    const QStringList lines = Page("<页><时间 名称=\"t\" 标题=\"T\" 离散方式=\"1\" 连续方式=\"1\" 日期=\"0\" 小时=\"1\" 分钟=\"1\" "
                                   "秒钟=\"0\" 分钟周期=\"15\" 日期时间表达式=\"D\" 天表达式=\"\" 小时表达式=\"\" 分钟表达式=\"\" "
                                   "秒钟表达式=\"\" 连续时间区间=\"0\"/></页>");
    // The lines are counted from the select's opening: 24 options from 00 to 23, then its end at
    // 25.
    const qsizetype hour = lines.indexOf(" 小时 <select name=\"tFromHourCombo\" class=\"normal\">");
    QVERIFY(hour >= 0);
    QCOMPARE(lines.at(hour + 1), QStringLiteral("<option value=\"00\">00</option>"));
    QCOMPARE(lines.at(hour + 24), QStringLiteral("<option value=\"23\">23</option>"));
    QCOMPARE(lines.at(hour + 25), QStringLiteral("</select>"));
    // A period of 15 leaves 60 / 15 = 4 options, and the closing tag at the fifth place proves
    // that no more follow.
    const qsizetype minute = lines.indexOf(" 分钟 <select name=\"tFromMinCombo\" class=\"normal\">");
    QCOMPARE(lines.mid(minute + 1, 5), (QStringList{"<option value=\"00\">00</option>", "<option value=\"15\">15</option>",
                                                   "<option value=\"30\">30</option>", "<option value=\"45\">45</option>",
                                                   "</select>"}));
}

void TstParseFrm::lookupsInSeekMode_data()
{
    QTest::addColumn<QString>("lookup");
    QTest::addColumn<bool>("seek");
    QTest::addColumn<QString>("comboValue");   // what the combo's restore looks for; empty: first option
    QTest::addColumn<QString>("editValue");
    // The combo value needs a code before the bar; where the lookup gives none it is 0, and the
    // edit box takes the text alone.
    QTest::newRow("no row") << "select NAME from ITEMS where CODE = 0" << true << "0|[未找到]" << "[未找到]";
    QTest::newRow("failing") << "select nothing from NOWHERE" << true << "0|[查询错误]" << "[查询错误]";
    QTest::newRow("one column") << "select NAME from ITEMS where CODE = 20" << true << "0|乙" << "乙";
    // The saved line eEditA=丙 feeds &dialog.e.string, so the row 丙 with code 30 is found and
    // replaces the saved 乙.
    QTest::newRow("two columns, a posted value as parameter")
        << "select NAME, CODE from ITEMS where NAME = &dialog.e.string" << true << "30|丙" << "丙";
    QTest::newRow("not in seek mode: the saved values") << "select NAME from ITEMS" << false << "20|乙" << "丙";
}

void TstParseFrm::lookupsInSeekMode()
{
    QFETCH(QString, lookup);
    QFETCH(bool, seek);
    QFETCH(QString, comboValue);
    QFETCH(QString, editValue);
    // The statement becomes an attribute of the document, where a bare & as in &dialog would not
    // parse.
    const QString lookupAttr = lookup.toHtmlEscaped();
    const QStringList lines = Page("<页><组合框 名称=\"c\" 标题=\"C\" 获得值=\"" + lookupAttr + "\"><枚举 值=\"x\"/></组合框>"
                                   "<编辑框 名称=\"e\" 标题=\"E\" 获得值=\"" + lookupAttr + "\"/></页>",
                                   {"cComboA=20|乙", "eEditA=丙"}, seek, "对话框=\"1\"");
    QVERIFY(HasLine(lines, "II = GetSelectValueIndex(form1.cComboA,'" + comboValue + "');"));
    QVERIFY2(HasLine(lines, "form1.eEditA.value='" + editValue + "';"), qPrintable(Joined(lines)));
    QVERIFY(Joined(lines).contains(u"SeekDataBtn"));
}

void TstParseFrm::treeNodesAndLeafBlocks()
{
    const QStringList lines = Page("<页><树 名称=\"t\" 标题=\"T\"><级 树=\"select CITY, DIST, ID from AREA order by ID\" "
                                   "附加值=\"1\"/></树></页>");
    // Nodes stand in order of first appearance: 北京 takes the ID of its first row, 1, and is
    // written once. A leaf value starts with * and carries its path from the leaf upwards, and its
    // text is indented by a dash.
    const QStringList options{"<option value=\"1|北京\">北京</option>", "<option value=\"*1|海淀&amp;!^北京\">-海淀</option>",
                              "<option value=\"*2|朝阳&amp;!^北京\">-朝阳</option>", "<option value=\"3|上海\">上海</option>",
                              "<option value=\"*3|浦东&amp;!^上海\">-浦东</option>"};
    const qsizetype first = lines.indexOf(options.first());
    QVERIFY2(first >= 0, qPrintable(Joined(lines)));
    QCOMPARE(lines.mid(first, 5), options);
    // Each leaf's block also answers to its parent: picking 北京 (index 0) runs the blocks of 海淀 (1)
    // and 朝阳 (2), picking 上海 (3) that of 浦东 (4).
    QVERIFY(HasLine(lines, "if (B.selectedIndex == 0||B.selectedIndex == 1)"));
    QVERIFY(HasLine(lines, "if (B.selectedIndex == 0||B.selectedIndex == 2)"));
    QVERIFY(HasLine(lines, "if (B.selectedIndex == 3||B.selectedIndex == 4)"));
    QVERIFY(HasLine(lines, "function tTreeGetData(A, B, C)"));
    QVERIFY(HasLine(lines, "tTreeGetData(null,form1.tTree,null);"));

    const QStringList pairs = Page("<页><树 名称=\"p\" 标题=\"P\"><级 树=\"select A, B from PAIRS order by A\"/></树></页>");
    QVERIFY(HasLine(pairs, "<option value=\"*0|子&amp;!^乙\">-子</option>"));
    // The options are 甲, 子, 乙, 子 at 0 to 3, so the second 子 hangs under 乙 and is not merged with
    // the first.
    QVERIFY(HasLine(pairs, "if (B.selectedIndex == 2||B.selectedIndex == 3)"));
}

void TstParseFrm::treeDependentsAndRanks()
{
    // A tree of two levels drives a sorted check list (b, A, c under 海淀), a list whose
    // condition holds nowhere, and a grid.
    const QStringList lines = Page(
        "<页><树 名称=\"t\" 标题=\"T\"><级 树=\"select CITY, DIST from AREA order by ID\"/><级 树=\"select CITY, DIST from AREA where 1 = 0\"/></树>"
        "<复选框 名称=\"k\" 标题=\"K\" 参数源=\"t\" 排序=\"1\"><条目 值=\"select NAME, CODE from SHOP where DIST = &amp;DIST order by CODE\"/></复选框>"
        "<复选框 名称=\"n\" 标题=\"N\" 参数源=\"t\" 只允许单选=\"1\"><条目 值=\"select NAME from SHOP\" 条件=\"1 = 0\"/></复选框>"
        "<表格 名称=\"g\" 标题=\"G\" 参数源=\"t\"><条目 值=\"select NAME, CODE from SHOP where DIST = &amp;DIST and CODE = 1\"/></表格>"
        "</页>");
    const QString text = Joined(lines);
    // Ranks in text order among all lines of the function (the grid's row "b&!^1"
    // sorts before the item "b"): A, b, c keep their order.
    QVERIFY2(HasLine(lines, "R[R.length]='k&!^0&!^0&!^2|A';"), qPrintable(text));
    // Ranks only have to rise: A 0, b 2, c 3. The number behind the last separator is the code, 2,
    // 1 and 3.
    QVERIFY(HasLine(lines, "R[R.length]='k&!^0&!^2&!^1|b';"));
    QVERIFY(HasLine(lines, "R[R.length]='k&!^0&!^3&!^3|c';"));
    // The condition of n holds nowhere, so it adds no line at all.
    QVERIFY(!text.contains(u"'n&!^"));
    // The grid: its path, its labels, its row.
    QVERIFY(HasLine(lines, "R[R.length]='g&!^2&!^4&!^2|北京->海淀';"));
    QVERIFY(HasLine(lines, "R[R.length]='g&!^2&!^5&!^0|NAME&!^CODE';"));
    QVERIFY(HasLine(lines, "R[R.length]='g&!^2&!^6&!^0|b&!^1';"));
    // Every level clears the linked controls.
    QCOMPARE(text.count(u"ClearRows(document.getElementById('kChecks'));"), 2);
    QCOMPARE(text.count(u"form1.kCheckAll.style.display = 'none';"), 2);
    // n allows one choice and has no check-all box, so a line hiding one would fail in the script.
    QVERIFY(!text.contains(u"form1.nCheckAll.style.display"));
    // A record text from the data never reaches the page raw.
    QVERIFY(text.contains(u"\\x3Cimg src=x onerror=alert(1)>"));
    // The opening bracket is written as \x3C inside the script, so the shop name stays a string.
    QVERIFY(!text.contains(u"<img src=x"));
}

void TstParseFrm::treeListStyles()
{
    const QString level = QStringLiteral("<级 树=\"select CITY, DIST from AREA\" 列表=\"select NAME, CODE from SHOP where DIST = &amp;DIST\"/>");
    const QStringList checks = Page("<页><树列表 名称=\"l\" 标题=\"L\" 复选样式=\"1\" 高=\"300\">" + level + "</树列表></页>");
    // In a tree list the scrolling box is 30 lower than the control, 300 to 270, not 45 as for
    // check boxes.
    QVERIFY(HasLine(checks, "<div style=\"overflow:scroll;overflow-x:hidden;height:270;scrollbar-arrow-color:black;"
                            "scrollbar-base-color:#C3D5FD\">"));
    QVERIFY(HasLine(checks, "<td width=\"50%\">"));
    QVERIFY(HasLine(checks, "AdjustCheck(R);"));
    QVERIFY(Joined(checks).contains(u"<select name=\"lTreeA\""));
    const QStringList single = Page("<页><树列表 名称=\"l\" 标题=\"L\" 复选样式=\"1\" 只允许单选=\"1\">" + level + "</树列表></页>");
    QVERIFY(!Joined(single).contains(u"lCheckAll"));
    QVERIFY(HasLine(single, "R[R.length]='l&!^1&!^1&!^1|b';"));
    // The two-list style: the saved line is put back as an option with text A and value 2|A,
    // although 保存状态 is not set here.
    const QStringList lists = Page("<页><树列表 名称=\"l\" 标题=\"L\" 复选样式=\"0\">" + level + "</树列表></页>",
                                   {"lDstList=2|A"});
    QVERIFY(HasLine(lists, "<td width=\"39%\">"));
    QVERIFY(HasLine(lists, "AdjustSelect(A,C,R);"));
    // A list posts only its selected options, so the chosen ones have to be selected before the
    // form goes out.
    QVERIFY(HasLine(lists, "SelectAllOptions(form1.lDstList, true);"));
    QVERIFY(HasLine(lists, "form1.lDstList.add(new Option('A','2|A'));"));
    QVERIFY(HasLine(lists, "lTreeGetData(form1.lSrcList,form1.lTreeA,form1.lDstList);"));
    const QStringList leafOnly = Page("<页><树 名称=\"t\" 标题=\"区域\" 选择子节点=\"1\">" + level + "</树></页>");
    // The * that marks a leaf value is what the check looks for, so an inner node such as 0|北京 is
    // refused.
    QVERIFY(HasLine(leafOnly, "if (form1.tTree.selectedIndex >= 0 && form1.tTree.options[form1.tTree.selectedIndex]"
                              ".value.charAt(0) != '*') {form1.tTree.focus();alert('请选择一个有效的区域.');return false;}"));
}

void TstParseFrm::restoreOfSavedValues()
{
    // k has two boxes and o just one, as a name with a single element is no array in a form's
    // script.
    const QString body = QStringLiteral(
        "<页><编辑框 名称=\"e\" 标题=\"E\" 接收回车=\"1\"/><编辑框 名称=\"p\" 标题=\"P\" 密码=\"1\"/>"
        "<复选框 名称=\"k\" 标题=\"K\"><条目 值=\"select NAME, CODE from ITEMS\"/></复选框>"
        "<复选框 名称=\"o\" 标题=\"O\"><条目 值=\"select NAME, CODE from ITEMS where CODE = 20\"/></复选框>"
        "<单选框 名称=\"r\" 标题=\"R\"><枚举 值=\"a\"/><枚举 值=\"b\"/></单选框></页>");
    const QStringList saved{"eEditA=第一行\r\n</script><script>alert(1)</script>", "pEditA=secret", "kCheck=30|丙",
                            "kCheck=20|乙", "oCheck=20|乙", "rcheck=0,1|b"};
    QStringList passwords;
    const QStringList lines = Page(body, saved, false, "保存状态=\"1\"", &passwords);
    const QString text = Joined(lines);
    // CR, LF and the opening bracket are escaped, so the value neither breaks the string nor
    // closes the script element.
    QVERIFY(HasLine(lines, "form1.eEditA.value='第一行\\r\\n\\x3C/script>\\x3Cscript>alert(1)\\x3C/script>';"));
    QCOMPARE(text.count(u"</script>"), text.count(u"<script"));
    QVERIFY(!text.contains(u"secret"));
    // Reported under the posted field's name, pEditA, not the document's p.
    QCOMPARE(passwords, QStringList{"pEditA"});
    // Boxes start checked, so they are cleared first and then the two saved lines are looked up
    // one after the other; the last call brings the check-all box into line.
    QVERIFY(HasLine(lines, "JJ=document.getElementById('kChecks').getElementsByTagName('td').length;if(JJ>1){"
                           "for(II=0;II<JJ;II++) form1.kCheck[II].checked=false;"
                           "for(II=0;II<JJ;II++) if (form1.kCheck[II].value=='30|丙') {form1.kCheck[II].checked=true;break;}"
                           "for(II=0;II<JJ;II++) if (form1.kCheck[II].value=='20|乙') {form1.kCheck[II].checked=true;break;}"
                           "CheckCheckBox(form1.kCheckAll,form1.kCheck);}"));
    // The radio value holds the position, so 0,1|b finds the second button.
    QVERIFY(HasLine(lines, "JJ=document.getElementById('rchecks').getElementsByTagName('td').length;if(JJ>1){"
                           "for(II=0;II<JJ;II++) if (form1.rcheck[II].value=='0,1|b') {form1.rcheck[II].checked=true;break;}}"));
    // Every control's restore stands alone.
    QCOMPARE(text.count(u"try {"), text.count(u"} catch (e) {}"));
    // Five controls less the password box leave four restores.
    QVERIFY(text.count(u"try {") >= 4);
    // Without 保存状态 nothing is filled in and selects start on their first option.
    const QStringList off = Page(body + "<页><组合框 名称=\"c\" 标题=\"C\"><枚举 值=\"x\"/></组合框></页>", saved, false,
                                 "保存状态=\"0\"");
    QVERIFY(!Joined(off).contains(u"第一行"));
    QVERIFY(HasLine(off, "form1.cComboA.options[0].selected = true;"));
}

void TstParseFrm::outsideTextsStayText()
{
    // The empty second page is there to make the first one's title appear, since a single page has
    // no header.
    const QStringList lines = Page("<页 标题=\"&lt;b&gt;\"><组合框 名称=\"c\" 标题=\"&lt;i&gt;\"><枚举 值=\"&lt;script&gt;x&quot;\"/>"
                                   "</组合框></页><页/>",
                                   {"cComboA=0|');alert(1);//"}, false, "保存状态=\"1\"");
    const QString text = Joined(lines);
    QVERIFY(HasLine(lines, "<option value=\"0|&lt;script&gt;x&quot;\" selected>&lt;script&gt;x&quot;</option>"));
    QVERIFY(text.contains(u"&lt;b&gt;"));
    QVERIFY(text.contains(u"&lt;i&gt;"));
    // The saved quote gets a backslash, so the rest of the value stays inside the string.
    QVERIFY(HasLine(lines, "II = GetSelectValueIndex(form1.cComboA,'0|\\');alert(1);//');"));
}

void TstParseFrm::timeControl()
{
    const QString attrs = QStringLiteral(
        "名称=\"t\" 标题=\"时段(&amp;T)\" 日期=\"1\" 小时=\"1\" 分钟=\"1\" 秒钟=\"0\" 分钟周期=\"5\" 日期时间表达式=\"A.T\" 天表达式=\"D\" "
        "小时表达式=\"H\" 分钟表达式=\"M\" 秒钟表达式=\"S\" 连续时间区间=\"2\"");
    const QStringList one = Page("<页><时间 " + attrs + " 离散方式=\"1\" 连续方式=\"0\"><项 表达式=\"X\" 格式=\"yyyy\" 字符型=\"1\"/></时间></页>");
    const QString oneText = Joined(one);
    // 1110 are the switches for 日期, 小时, 分钟 and 秒钟; the five expressions and 连续时间区间 follow. Behind
    // &!~ comes the item's own part: expression X, format yyyy, 字符型 1.
    QVERIFY(HasLine(one, "<input type=\"hidden\" name=\"tTimeExp\" value=\"1110A.T&amp;!^D&amp;!^H&amp;!^M&amp;!^S&amp;!^2&amp;!~X&amp;!^yyyy&amp;!^1\">"));
    // With one mode alone there is nothing to choose, so neither the switch nor the second frame
    // is written.
    QVERIFY(!oneText.contains(u"tCheckTM"));
    QVERIFY(!oneText.contains(u"tSeqFrame"));
    QVERIFY(oneText.contains(u"GetDualDigitString(form1.tMinEdit, 60, 5)"));
    QVERIFY(oneText.contains(u"不能重复增加."));
    QVERIFY(HasLine(one, "SelectAllOptions(form1.tDspValuesTimeList, true);"));
    QVERIFY(oneText.contains(u"alert('时段不能为空.')"));
    const QStringList both = Page("<页><时间 " + attrs + " 离散方式=\"1\" 连续方式=\"1\"/></页>", {"tCheckTM=1"}, false,
                                  "保存状态=\"1\"");
    const QString bothText = Joined(both);
    QVERIFY(bothText.contains(u"id=\"tSeqFrame\" style=\"display:none\">"));
    QVERIFY(HasLine(both, "form1.tCheckTM[1].checked=true;"));
    // In steps of 5 the last minute is 55.
    QVERIFY(HasLine(both, "<option value=\"55\">55</option>"));
    QVERIFY(!bothText.contains(u"<option value=\"56\">"));
}

QTEST_GUILESS_MAIN(TstParseFrm)
#include "tst_parsefrm.moc"
