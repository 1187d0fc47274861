/*
 * Feeds small XML fragments and a miniature schema to the designer core and compares the captions,
 * messages, lists and document lines that come back. Each test that needs the schema loads it into
 * its own TDesignerSchema; ApplyAttributeSchema then fills a row from its key, and ValidateRow or
 * SwapValue works on the filled row, so that order matters. The _data functions supply the cases
 * and Qt runs the matching test once per case. The tests share only constant text, so they can run
 * in any order.
 */
#include "core/repository/designercore/AttributeRow.h"
#include "core/repository/designercore/DesignerElements.h"
#include "core/repository/designercore/DesignerSchema.h"
#include "core/repository/designercore/DocumentGaps.h"
#include "core/repository/designercore/XmlText.h"

#include <QTest>

// The designer's rules without its window: captions, the rows the schema builds and
// their validation, names kept unique in form documents, and the element operations
// keeping the document's layout.
class TestDesignerRows : public QObject {
    Q_OBJECT
private slots:
    void captions_data();
    void captions();
    void validation_data();
    void validation();
    void swapValues();
    void insertCandidates();
    void documentGaps_data();
    void documentGaps();
    void elementOperationsKeepLayout();
};

namespace {

// The returned node is a handle into doc, so doc must outlive it. The callers therefore declare
// the document as a local before parsing.
pugi::xml_node Parse(pugi::xml_document& doc, const QString& text)
{
    XmlText::Parse(doc, text.split(QLatin1Char('\n')));
    return doc.document_element();
}

// R carries one attribute per kind of rule, and an attribute without Required counts as required.
// P is defined twice, under R with a picture and under X without one, so lookups by parent can be
// told apart. 树 names neither a parent nor a picture.
const QStringList Schema{
    QStringLiteral("<S>"),
    QStringLiteral(" <R><是否 Boolean=\"1\"/><选项 PickList=\"甲,乙\"/><可空 PickList=\"甲,乙\" Required=\"0\"/>"
                   "<数 Integer=\"1\" Required=\"0\"/><名称/><标题 Required=\"0\"/><换 SwapPickList=\"零,一,二,五|5\"/>"
                   "<树源 ParaSource=\"1\" Required=\"0\"/><表达式 Express=\"\" Required=\"0\"/></R>"),
    QStringLiteral(" <P Parent=\"R\" Level=\"1\" ImageIndex=\"7\"><名称>p</名称></P>"),
    QStringLiteral(" <树 Level=\"2\"><名称>tree</名称></树>"),
    QStringLiteral(" <P Parent=\"X\" Level=\"1\"><别的/></P>"),
    QStringLiteral("</S>")};

} // namespace

// The hint limits the length of a 值 caption, dots included: with 50, sixty characters become 47
// plus "...". A text exactly as long as the hint stays whole, 0 leaves the value out and -1 lifts
// the limit. A 名称 caption appears even with 0.
void TestDesignerRows::captions_data()
{
    QTest::addColumn<QString>("element");
    QTest::addColumn<int>("hint");
    QTest::addColumn<QString>("caption");
    const QString sixty(60, QLatin1Char('x'));
    QTest::newRow("标题 beats 名称") << "<列 名称=\"n\" 标题=\"t\"/>" << 50 << "列 {t}";
    QTest::newRow("名称 alone") << "<列 名称=\"n\"/>" << 0 << "列 {n}";
    QTest::newRow("值 cut") << "<项目 值=\"" + sixty + "\"/>" << 50 << "项目 {" + QString(47, QLatin1Char('x')) + "...}";
    QTest::newRow("值 fits") << "<项目 值=\"中文五个字\"/>" << 5 << "项目 {中文五个字}";
    QTest::newRow("值 with 0") << "<项目 值=\"v\"/>" << 0 << "项目";
    QTest::newRow("值 with -1") << "<项目 值=\"" + sixty + "\"/>" << -1 << "项目 {" + sixty + "}";
    QTest::newRow("树 after 值") << "<树 树=\"select\" 值=\"a\"/>" << 50 << "树 {a}";
    QTest::newRow("none") << "<页 高=\"3\"/>" << 50 << "页";
}

void TestDesignerRows::captions()
{
    QFETCH(QString, element);
    QFETCH(int, hint);
    QFETCH(QString, caption);
    pugi::xml_document doc;
    QCOMPARE(NodeCaption(Parse(doc, element), hint), caption);
}

// An empty message means the value is accepted. The kind decides how strict 名称 is: a form refuses
// spaces, Chinese characters and duplicates, while a query accepts a space and a duplicate.
void TestDesignerRows::validation_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");
    // An empty Boolean gets the list message, whereas an empty required pick list gets the "must
    // not be empty" one.
    QTest::newRow("empty Boolean names the list") << ".QRY" << "是否" << "" << "是否 [] 无效,请在列表中选取一个.";
    QTest::newRow("Boolean from list") << ".QRY" << "是否" << "否" << "";
    // A row is checked by the text it shows, not by the stored value: 否 passes, but the 0 it is
    // stored as does not.
    QTest::newRow("Boolean typed") << ".QRY" << "是否" << "0" << "是否 [0] 无效,请在列表中选取一个.";
    QTest::newRow("pick list required") << ".QRY" << "选项" << "" << "属性 [选项] 不能为空.";
    QTest::newRow("pick list outside") << ".QRY" << "选项" << "丙" << "选项 [丙] 无效,请在列表中选取一个.";
    QTest::newRow("pick list Required 0 empty") << ".QRY" << "可空" << "" << "";
    QTest::newRow("pick list Required 0 outside") << ".QRY" << "可空" << "丙" << "可空 [丙] 无效,请在列表中选取一个.";
    QTest::newRow("integer") << ".QRY" << "数" << "-12" << "";
    QTest::newRow("integer empty") << ".QRY" << "数" << "" << "";
    QTest::newRow("not integer") << ".QRY" << "数" << "12a" << "值 [12a] 不是一个有效的整数.";
    QTest::newRow("form name lower") << ".FRM" << "名称" << "edit_1" << "名称 [edit_1] 重复.";
    // Names are compared with case, so EDIT_1 does not clash with the sibling edit_1.
    QTest::newRow("form name upper") << ".FRM" << "名称" << "EDIT_1" << "";
    // The kind itself is matched without case: .frm applies the form rules just as .FRM does.
    QTest::newRow("form name lower case kind") << ".frm" << "名称" << "a b" << "名称 [a b] 非法.";
    QTest::newRow("form name Chinese") << ".FRM" << "名称" << "编辑1" << "名称 [编辑1] 非法.";
    QTest::newRow("form name empty") << ".FRM" << "名称" << "" << "属性 [名称] 不能为空.";
    QTest::newRow("query name space") << ".QRY" << "名称" << "a b" << "";
    QTest::newRow("query name duplicate") << ".QRY" << "名称" << "edit_1" << "";
    QTest::newRow("swap list needs a value") << ".QRY" << "换" << "" << "换 [] 无效,请在列表中选取一个.";
    QTest::newRow("unknown attribute") << ".FRM" << "备注" << "" << "";
}

void TestDesignerRows::validation()
{
    QFETCH(QString, kind);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, message);
    TDesignerSchema schema;
    schema.LoadLines(Schema);
    pugi::xml_document doc;
    const pugi::xml_node root = Parse(doc, QStringLiteral("<R 名称=\"r\"><P 名称=\"edit_1\"/><P 名称=\"x\"/></R>"));
    // The element under validation is the second P, named x, which makes edit_1 the name of
    // another element and thus a duplicate in a form.
    const pugi::xml_node element = root.last_child();
    TAttributeRow row;
    row.Key = key;
    // The parent name is empty because R is the root. The row must pass through here before
    // ValidateRow, since its flags and pick list come from the schema.
    schema.ApplyAttributeSchema(QString(), QStringLiteral("R"), row, root, {});
    QCOMPARE(ValidateRow(row, value, {kind, element, root}), message);
}

// SwapValue translates between shown and stored values: false goes from shown to stored, true goes
// back. A value the list does not know comes back unchanged in both directions.
void TestDesignerRows::swapValues()
{
    TDesignerSchema schema;
    schema.LoadLines(Schema);
    pugi::xml_document doc;
    const pugi::xml_node root = Parse(doc, QStringLiteral("<R><P><树 名称=\"t1\"/></P><树 名称=\"t2\"/></R>"));
    TAttributeRow swap{QStringLiteral("换")};
    schema.ApplyAttributeSchema(QString(), QStringLiteral("R"), swap, root, {});
    QCOMPARE(swap.Flags, RowRequired | RowListOnly);
    // Without an explicit value an entry is stored as its position counted from 0, so in 零,一,二 the
    // last one gives 2.
    QCOMPARE(SwapValue(swap.PickList, QStringLiteral("二"), false), QStringLiteral("2"));
    // 五|5 sets its own stored value; its position would have given 3. That is why 3 finds no entry
    // below and stays 3.
    QCOMPARE(SwapValue(swap.PickList, QStringLiteral("五"), false), QStringLiteral("5"));
    QCOMPARE(SwapValue(swap.PickList, QStringLiteral("5"), true), QStringLiteral("五"));
    QCOMPARE(SwapValue(swap.PickList, QStringLiteral("3"), true), QStringLiteral("3"));
    QCOMPARE(SwapValue(swap.PickList, QStringLiteral("六"), false), QStringLiteral("六"));
    TAttributeRow boolean{QStringLiteral("是否")};
    schema.ApplyAttributeSchema(QString(), QStringLiteral("R"), boolean, root, {});
    QCOMPARE(SwapValue(boolean.PickList, QStringLiteral("1"), true), QStringLiteral("是"));
    QCOMPARE(SwapValue(boolean.PickList, QStringLiteral("否"), false), QStringLiteral("0"));
    TAttributeRow trees{QStringLiteral("树源")};
    schema.ApplyAttributeSchema(QString(), QStringLiteral("R"), trees, root, {});
    // The pick list of a ParaSource attribute comes from the document: the names of its 树 elements
    // at different depths, in document order. t1 sits inside P and t2 directly under the root.
    QCOMPARE(trees.PickList, (TPickList{{QStringLiteral("t1"), 0}, {QStringLiteral("t2"), 0}}));
    QCOMPARE(trees.Style, TEditStyle::PickList);
    TAttributeRow expression{QStringLiteral("表达式")};
    schema.ApplyAttributeSchema(QString(), QStringLiteral("R"), expression, root, {});
    QCOMPARE(expression.Style, TEditStyle::Ellipsis);
    // Required="0" leaves RowRequired out, so the expression flag stands alone. The cast turns the
    // lone enumerator into an int for the comparison.
    QCOMPARE(expression.Flags, int(RowExpression));
}

void TestDesignerRows::insertCandidates()
{
    TDesignerSchema schema;
    schema.LoadLines(Schema);
    // Joins name and picture number into one string, so a single list comparison covers both as
    // well as the order.
    const auto names = [&](int depth, const QString& parent) {
        QStringList list;
        for (const auto& c : schema.InsertCandidates(depth, parent))
            list << c.Name + QLatin1Char('/') + QString::number(c.ImageIndex);
        return list;
    };
    QCOMPARE(names(1, QStringLiteral("R")), (QStringList{"P/7"}));
    // No definition names Q as its parent, so nothing is offered there even though the depth fits.
    QCOMPARE(names(1, QStringLiteral("Q")), QStringList{});
    QCOMPARE(names(1, QStringLiteral("X")), (QStringList{"P/7"}));  // the picture of the first definition
    // 树 is offered under P although its definition names no parent, and 118 is the picture
    // expected when the schema gives none.
    QCOMPARE(names(2, QStringLiteral("P")), (QStringList{"树/118"}));
    // Two definitions of one name: the rows follow the parent.
    QVERIFY(schema.AttributeDefinition(QStringLiteral("R"), QStringLiteral("P"), QStringLiteral("名称")));
    // The P defined under X knows only 别的; finding 名称 here would mean the definition under R had
    // been used.
    QVERIFY(!schema.AttributeDefinition(QStringLiteral("X"), QStringLiteral("P"), QStringLiteral("名称")));
    QVERIFY(schema.AttributeDefinition(QStringLiteral("X"), QStringLiteral("P"), QStringLiteral("别的")));
}

// The missing column counts only gaps where the attribute is absent altogether. An attribute that
// is present with a refused value, such as 名称="", is a gap but not a missing one.
void TestDesignerRows::documentGaps_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<QStringList>("gaps");
    QTest::addColumn<int>("missing");
    // Documents hold stored values, hence 是否="1" and 换="5" rather than the shown texts. 树源 is left
    // out because it is optional and would need a tree of that name.
    const QString complete = QStringLiteral("是否=\"1\" 选项=\"甲\" 可空=\"\" 数=\"\" 名称=\"r\" 标题=\"\" 换=\"5\" 表达式=\"\"");
    QTest::newRow("complete") << "<R " + complete + "/>" << QStringList() << 0;
    QTest::newRow("what rows refuse, in order")
        << "<R 是否=\"2\" 选项=\"丙\" 可空=\"\" 数=\"x\" 名称=\"\" 换=\"5\"/>"
        << QStringList{"R.是否: 是否 [2] 无效,请在列表中选取一个.", "R.选项: 选项 [丙] 无效,请在列表中选取一个.",
                       "R.数: 值 [x] 不是一个有效的整数.", "R.名称: 属性 [名称] 不能为空."}
        << 0;
    // An older document: what it lacks and must have is named, what the schema does
    // not know is left alone.
    QTest::newRow("missing required attributes") << "<R 标题=\"t\" 未知=\"z\"/>"
                                                 << QStringList{"R.是否: 属性 [是否] 不能为空.", "R.选项: 属性 [选项] 不能为空.",
                                                                "R.名称: 属性 [名称] 不能为空.", "R.换: 属性 [换] 不能为空."}
                                                 << 4;
    // The gap is prefixed with the element's own name, P, not with a path from the root.
    QTest::newRow("below the root") << "<R " + complete + "><P 名称=\"\"/></R>" << QStringList{"P.名称: 属性 [名称] 不能为空."} << 0;
    QTest::newRow("a tree that is not there") << "<R " + complete + " 树源=\"t9\"/>"
                                              << QStringList{"R.树源: 树源 [t9] 无效,请在列表中选取一个."} << 0;
    // A check list may follow a tree list as well as a tree.
    QTest::newRow("a tree list") << "<R " + complete + " 树源=\"t9\"><P 名称=\"p\"><树列表 名称=\"t9\"/></P></R>" << QStringList() << 0;
}

void TestDesignerRows::documentGaps()
{
    QFETCH(QString, document);
    QFETCH(QStringList, gaps);
    QFETCH(int, missing);
    TDesignerSchema schema;
    schema.LoadLines(Schema);
    pugi::xml_document doc;
    const QList<TDocumentGap> found = FindDocumentGaps(schema, Parse(doc, document), QStringLiteral(".QRY"), {});
    // An empty text splits into one empty string, so without SkipEmptyParts the complete document
    // would not equal an empty list.
    QCOMPARE(DocumentGapsText(found).split(QLatin1Char('\n'), Qt::SkipEmptyParts), gaps);
    QCOMPARE(int(std::count_if(found.begin(), found.end(), [](const TDocumentGap& g) { return g.Missing; })), missing);
}

// The steps build on one another in a single document, and each index counts the children as the
// previous steps left them.
void TestDesignerRows::elementOperationsKeepLayout()
{
    using namespace DesignerElements;
    pugi::xml_document doc;
    const QStringList lines{QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"), QStringLiteral("<窗体 b=\"1\" a=\"2\">"),
                            QStringLiteral("  <页 名称=\"p\">"), QStringLiteral("    <编辑框 名称=\"edit\" 值=\"&lt;\"/>"),
                            QStringLiteral("  </页>"), QStringLiteral("  <页 名称=\"q\"/>"), QStringLiteral("</窗体>")};
    XmlText::Parse(doc, lines);
    // The round trip must hold before any edit: attribute order b before a, the &lt; entity and
    // the indentation all come back unchanged.
    QCOMPARE(XmlText::Lines(doc), lines);
    const pugi::xml_node root = doc.document_element();
    // Both handles are taken before the copy goes in at index 1. That shifts q to index 2, but its
    // handle still points to it.
    const pugi::xml_node p = ChildAt(root, 0);
    const pugi::xml_node q = ChildAt(root, 1);

    // A clone in a form document renames the copy and everything in it.
    Copy(p, root, 1, true, QStringLiteral(".FRM"));
    Append(q, QStringLiteral("编辑框")).append_attribute("名称") = "edit";
    // edit and the copy's edit1 are both taken by now, so the new element becomes edit2.
    MakeUniqueName(ChildAt(q, 0), root, QStringLiteral(".FRM"));
    // The children are p, p1, q at this point; moving index 2 to the front gives q, p, p1.
    Move(ChildAt(root, 2), 0);
    QCOMPARE(XmlText::Lines(doc),
             (QStringList{lines[0], lines[1], "  <页 名称=\"q\">", "    <编辑框 名称=\"edit2\"/>", "  </页>", lines[2], lines[3],
                          lines[4], "  <页 名称=\"p1\">", "    <编辑框 名称=\"edit1\" 值=\"&lt;\"/>", "  </页>", lines[6]}));
    // Once q loses its only child it is written as a self-closing tag again.
    Remove(ChildAt(ChildAt(root, 0), 0));
    // Index 2 is now p1, the renamed copy.
    Remove(ChildAt(root, 2));
    QCOMPARE(XmlText::Lines(doc), (QStringList{lines[0], lines[1], "  <页 名称=\"q\"/>", lines[2], lines[3], lines[4], lines[6]}));
    // A query document copies names as they are.
    Copy(ChildAt(root, 1), root, -1, true, QStringLiteral(".QRY"));
    // The position -1 appended the copy, so it is found at index 2, behind q and p.
    QCOMPARE(XmlText::Attribute(ChildAt(ChildAt(root, 2), 0), "名称"), QStringLiteral("edit"));
    ClearChildren(root);
    // Only the children go: the root keeps its attributes, and the XML declaration stays.
    QCOMPARE(XmlText::Lines(doc), (QStringList{lines[0], "<窗体 b=\"1\" a=\"2\"/>"}));
}

QTEST_GUILESS_MAIN(TestDesignerRows)
#include "tst_designerrows.moc"
