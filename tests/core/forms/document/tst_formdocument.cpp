/*
 * Checks how form descriptions in XML, saved frame states and item lists are read and written
 * back, comparing each result with an expected value fixed here. Most tests build their input in
 * place and assert on it directly, while the table-driven ones take rows from a slot with the same
 * name ending in _data. Helpers turn a result, an absence or an exception into one line of text,
 * so that rows with different outcomes can share one expected column. Where a format has both a
 * reader and a writer, a row can also ask that the value read is written back as the same text.
 * The tests share no fields, so they do not depend on the order in which they run.
 */
#include "core/forms/document/CheckListStatus.h"
#include "core/forms/document/ChoiceItems.h"
#include "core/forms/document/EditorText.h"
#include "core/forms/document/FormAttributes.h"
#include "core/forms/document/FormStateStore.h"
#include "core/forms/document/FormStructure.h"
#include "core/forms/document/InputControlAttributes.h"
#include "core/forms/document/TreeControlAttributes.h"
#include "core/forms/document/TreeListSelectorStatus.h"
#include "platform/base/Exception.h"

#include <QTest>

// The table in checkListStatus_data has a column of type QList<TCheckListLine>, and Qt Test stores
// and fetches cells through the meta type system, which must know the element type.
Q_DECLARE_METATYPE(TCheckListLine)

// The form document read without windows: the five attribute rules, the structure
// and defaults of root, pages and items, the state store and the status and result
// texts the frames keep and give.
class TstFormDocument : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs the private slots as tests. A slot named like a test plus _data is run first
    // and fills its table, so the two names must be changed together.
    void attributeRules_data();
    void attributeRules();
    void rootPageAndControlDefaults();
    void listItemsKeepDocumentOrder();
    void notWellFormedIsTheParsersError();
    void stateStoreRoundTrip();
    void checkListStatus_data();
    void checkListStatus();
    void badCheckListStatusRaises_data();
    void badCheckListStatusRaises();
    void treeListSelectorStatus_data();
    void treeListSelectorStatus();
    void damagedTreeListSelectorStatusIsPassedOver_data();
    void damagedTreeListSelectorStatusIsPassedOver();
    void treeLevelsNeedTheirStatements();
    void choiceItemTexts();
    void sortingFollowsChineseReadingOrder();
    void editorTextLines_data();
    void editorTextLines();
};

namespace {

// An empty optional leaves the attribute out, while an empty string adds it with no text. The
// rules treat these two cases differently. The element name set here is part of the error messages
// the rows expect.
TFormElement ElementWith(const QString& name, const std::optional<QString>& text)
{
    TFormElement e;
    e.Name = QStringLiteral("组合框");
    if (text)
        e.Attributes.append({name, *text});
    return e;
}

// What a rule makes of the attribute: "on", "off", a number, "-" for nothing, or
// "error: " and the message.
QString Apply(const QString& rule, const TFormElement& e, const QString& name)
{
    // Both kinds of yes/no rule report through this, so rows compare words and not bools.
    const auto flag = [](bool on) { return on ? QStringLiteral("on") : QStringLiteral("off"); };
    try {
        if (rule == QLatin1String("flag1"))
            return flag(FlagOnlyOne(e, name));
        if (rule == QLatin1String("flag0"))
            return flag(FlagUnlessZero(e, name));
        // A rule name starting with "int" that is neither int-given nor int-present is run as
        // Required, so a misspelt one raises no complaint of its own.
        if (rule.startsWith(QLatin1String("int"))) {
            const TIntegerRule r = rule == QLatin1String("int-given")     ? TIntegerRule::WhenGiven
                                   : rule == QLatin1String("int-present") ? TIntegerRule::WhenPresent
                                                                          : TIntegerRule::Required;
            const std::optional<int> v = IntegerAttribute(e, name, r);
            // An unset optional becomes "-", which keeps "no value" apart from the number 0.
            return v ? QString::number(*v) : QStringLiteral("-");
        }
        if (rule.startsWith(QLatin1String("bool"))) {
            const std::optional<bool> v =
                BooleanAttribute(e, name, rule == QLatin1String("bool-required") ? TPresence::Required : TPresence::Optional);
            return v ? flag(*v) : QStringLiteral("-");
        }
        // Rule names not matched above end up here as text rules, so a new rule needs its branch
        // before this point.
        const QString text =
            TextAttribute(e, name, rule == QLatin1String("text-required") ? TPresence::Required : TPresence::Optional);
        // The brackets make an empty text and blanks at the edges visible: a missing attribute
        // shows as "[]" and " a b " as "[ a b ]".
        return QLatin1Char('[') + text + QLatin1Char(']');
    } catch (const Exception& error) {
        // The message becomes the result itself, so a row can demand its exact wording. Exceptions
        // of other types are not caught here and fail the test.
        return QStringLiteral("error: ") + error.Message();
    }
}

} // namespace

void TstFormDocument::attributeRules_data()
{
    QTest::addColumn<QString>("rule");
    // A separate column is needed because an empty text cannot stand for a missing attribute:
    // "given empty" gives "-" but "present empty" is an error.
    QTest::addColumn<bool>("present");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // 对话框, 保存状态, 允许空 and the like: only "0" turns them off.
    QTest::newRow("unless0 missing") << "flag0" << false << "" << "on";
    QTest::newRow("unless0 empty") << "flag0" << true << "" << "on";
    QTest::newRow("unless0 0") << "flag0" << true << "0" << "off";
    QTest::newRow("unless0 yes") << "flag0" << true << "yes" << "on";
    // The text is compared and not its numeric value, so "00" still counts as on.
    QTest::newRow("unless0 00") << "flag0" << true << "00" << "on";
    // 提交确认, 页多行, 分隔条: only "1" turns them on.
    QTest::newRow("only1 missing") << "flag1" << false << "" << "off";
    QTest::newRow("only1 1") << "flag1" << true << "1" << "on";
    QTest::newRow("only1 True") << "flag1" << true << "True" << "off";
    QTest::newRow("only1 yes") << "flag1" << true << "yes" << "off";
    // The blank is not trimmed away, so " 1" differs from "1" and the flag stays off.
    QTest::newRow("only1 blank 1") << "flag1" << true << " 1" << "off";
    // 密码 and the time parts: a number or True/False.
    QTest::newRow("bool True") << "bool" << true << "True" << "on";
    QTest::newRow("bool true lower") << "bool" << true << "true" << "on";
    QTest::newRow("bool FALSE") << "bool" << true << "FALSE" << "off";
    QTest::newRow("bool 1") << "bool" << true << "1" << "on";
    QTest::newRow("bool 0") << "bool" << true << "0" << "off";
    // Any number other than zero is expected to mean on, including negative ones, and the next row
    // shows that zero may be written with a fraction.
    QTest::newRow("bool -2") << "bool" << true << "-2" << "on";
    QTest::newRow("bool 0.0") << "bool" << true << "0.0" << "off";
    QTest::newRow("bool missing optional") << "bool" << false << "" << "-";
    // Unlike the flag rules, which accept any text, this rule refuses what it cannot read, and an
    // empty text is among that. Optional covers the missing attribute and not the empty one.
    QTest::newRow("bool empty") << "bool" << true << "" << "error: 元素 [组合框] 的属性 [A]: '' 不是有效的布尔值.";
    QTest::newRow("bool yes") << "bool" << true << "yes" << "error: 元素 [组合框] 的属性 [A]: 'yes' 不是有效的布尔值.";
    QTest::newRow("bool missing required") << "bool-required" << false << "" << "error: 元素 [组合框] 缺少属性 [A].";
    // 左, 宽, 索引号: used only when given.
    QTest::newRow("given 7") << "int-given" << true << "7" << "7";
    QTest::newRow("given -3") << "int-given" << true << "-3" << "-3";
    QTest::newRow("given empty") << "int-given" << true << "" << "-";
    QTest::newRow("given missing") << "int-given" << false << "" << "-";
    QTest::newRow("given 7x") << "int-given" << true << "7x" << "error: 元素 [组合框] 的属性 [A]: '7x' 不是有效的整数值.";
    // Whole numbers only: a fraction is refused and not rounded, although the boolean rule reads
    // "0.0".
    QTest::newRow("given 1.5") << "int-given" << true << "1.5" << "error: 元素 [组合框] 的属性 [A]: '1.5' 不是有效的整数值.";
    // 页样式 and 分钟周期: an empty text is an error.
    QTest::newRow("present empty") << "int-present" << true << "" << "error: 元素 [组合框] 的属性 [A]: '' 不是有效的整数值.";
    QTest::newRow("present missing") << "int-present" << false << "" << "-";
    QTest::newRow("present 2") << "int-present" << true << "2" << "2";
    QTest::newRow("required missing") << "int-required" << false << "" << "error: 元素 [组合框] 缺少属性 [A].";
    QTest::newRow("required 0") << "int-required" << true << "0" << "0";
    QTest::newRow("text missing") << "text" << false << "" << "[]";
    QTest::newRow("text as is") << "text" << true << " a b " << "[ a b ]";
    QTest::newRow("text required missing") << "text-required" << false << "" << "error: 元素 [组合框] 缺少属性 [A].";
    // Required asks that the attribute is there, not that it has content, so an empty text passes.
    QTest::newRow("text required empty") << "text-required" << true << "" << "[]";
}

void TstFormDocument::attributeRules()
{
    QFETCH(QString, rule);
    QFETCH(bool, present);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    const TFormElement e = ElementWith(QStringLiteral("A"), present ? std::optional<QString>(text) : std::nullopt);
    QCOMPARE(Apply(rule, e, QStringLiteral("A")), expected);
}

void TstFormDocument::rootPageAndControlDefaults()
{
    // With no attributes at all, the defaults show: state saving and dialog are on, the submit
    // question is off and the tab style has no value.
    const TFormElement bare = ReadFormDocument({QStringLiteral("<窗体><页/></窗体>")});
    const TFormRootAttributes root = ReadRootAttributes(bare);
    QCOMPARE(root.Caption, QStringLiteral("窗体"));
    QVERIFY(root.SaveState);
    QVERIFY(!root.ConfirmSubmit);
    QVERIFY(root.IsDialog);
    QVERIFY(!root.TabStyle);

    // The lines are already decoded text, so the GBK in the declaration must not lead to a second
    // decoding. The names 根, 一 and 二 show that root and pages are recognised by their place in the
    // tree and not by name, and the extra attribute web must not disturb the reading.
    const TFormElement doc = ReadFormDocument(
        {QStringLiteral("<?xml version=\"1.0\" encoding=\"GBK\"?>"),
         QStringLiteral("<根 标题=\"\" 对话框=\"\" 提交确认=\"True\" 保存状态=\"0\" 页样式=\"1\" web=\"x\">"),
         QStringLiteral(" <一 标题=\"{hIDE}\" 高亮=\"1\"><单选框 名称=\"\" 排序=\"yes\"><组合框/></单选框></一>"),
         QStringLiteral(" <二/></根>")});
    const TFormRootAttributes given = ReadRootAttributes(doc);
    // A caption that is present but empty stays empty and does not fall back to the default seen
    // above.
    QCOMPARE(given.Caption, QString());
    QVERIFY(given.IsDialog);       // only "0" makes a window
    QVERIFY(!given.ConfirmSubmit); // only "1" asks
    QVERIFY(!given.SaveState);
    QCOMPARE(given.TabStyle, 1);
    QCOMPARE(doc.Children.size(), 2);
    const TFormPageAttributes page = ReadPageAttributes(doc.Children.at(0));
    // The caption is written {hIDE} to show that the marker is found whatever the case of its
    // letters here.
    QVERIFY(page.HidesPages);
    QVERIFY(page.Highlighted);
    // The nested 组合框 is an item of the radio group, no control of the page.
    const TFormElement& radio = doc.Children.at(0).Children.at(0);
    QCOMPARE(doc.Children.at(0).Children.size(), 1);
    // The same 排序="yes" is read by two rules: the radio group does not take "yes" as on, the combo
    // box does. The readers go by attributes alone, which is why the combo box reader can be
    // applied to a 单选框 element.
    QVERIFY(!ReadRadioGroupAttributes(radio).Sorted);
    QVERIFY(ReadComboBoxAttributes(radio).Sorted);
    const TControlAttributes control = ReadControlAttributes(radio);
    QCOMPARE(control.Name, QString());   // present though empty
    // No 左 attribute is given, so the position stays unset and does not become 0.
    QVERIFY(!control.Placement.Left);
}

void TstFormDocument::listItemsKeepDocumentOrder()
{
    // Five children go in and four sources must come out: 枚举 and 条目 are taken in the order they
    // stand, mixed as they are, and 其他 is skipped.
    const TFormElement doc = ReadFormDocument({QStringLiteral(
        "<f><p><组合框><枚举 值=\"A\" 附加值=\"3\"/><条目 值=\"select N, C from T\"/><其他 值=\"x\"/>"
        "<枚举 值=\"B\"/><枚举 附加值=\"\"/></组合框></p></f>")});
    const QList<TListItemSource> sources = ReadListItemSources(doc.Children.at(0).Children.at(0));
    QCOMPARE(sources.size(), 4);
    QCOMPARE(sources.at(0).Text, QStringLiteral("A"));
    // The code comes from 附加值, here "3". The item at index 2 has no such attribute and gets 0.
    QCOMPARE(sources.at(0).Code, 3);
    QVERIFY(sources.at(1).IsQuery);
    QCOMPARE(sources.at(1).Text, QStringLiteral("select N, C from T"));
    QCOMPARE(sources.at(2).Text, QStringLiteral("B"));
    QCOMPARE(sources.at(2).Code, 0);
    // An 枚举 without 值 still makes an item, with empty text, and its empty 附加值 raises no error.
    QCOMPARE(sources.at(3).Text, QString());

    const TFormElement missing = ReadFormDocument({QStringLiteral("<f><p><组合框><条目/></组合框></p></f>")});
    // A 条目 holds a query, so here a missing 值 is an error, unlike for 枚举.
    QVERIFY_THROWS_EXCEPTION(Exception, ReadListItemSources(missing.Children.at(0).Children.at(0)));
}

void TstFormDocument::notWellFormedIsTheParsersError()
{
    try {
        // The page element is never closed. If reading succeeds all the same, QFAIL reports the
        // failure and leaves the test.
        ReadFormDocument({QStringLiteral("<窗体><页></窗体>")});
        QFAIL("read a document that is no XML");
    } catch (const Exception& e) {
        // Only the beginning is compared, so the detail after it may change. The full message is
        // printed when the check fails.
        QVERIFY2(e.Message().startsWith(QStringLiteral("窗体文档不是合法的XML文档")), qPrintable(e.Message()));
    }
    // The byte order mark must go, CR LF must count as one break, and the break at the end must
    // not add an empty third line. A hex escape in C++ takes in every hex digit that follows, so
    // the character after the last one matters: "<" here and "=" in the next array end it.
    QCOMPARE(FormDocumentLines(QByteArray("\xEF\xBB\xBF<a>\r\n</a>\r\n")), QStringList({"<a>", "</a>"}));
    const QByteArray gbk("<?xml version=\"1.0\" encoding=\"GB2312\"?><a \xB1\xEA\xCC\xE2=\"x\"/>");
    // The attribute can be found under 标题 only if the declared encoding was used to turn its four
    // bytes into two characters.
    QCOMPARE(ReadFormDocument(FormDocumentLines(gbk)).Attribute(u"标题"), QStringLiteral("x"));
}

void TstFormDocument::stateStoreRoundTrip()
{
    // The foreign entry has to survive the writes and removals below unchanged and in its place.
    QStringList store{QStringLiteral("Other=1")};
    WriteFormState(store, FormPageStateKey(QStringLiteral("查询")), QStringLiteral("2"));
    // The value contains "=" itself, which is stored without any escape. Reading therefore has to
    // split at the first "=" of the line.
    WriteFormState(store, FrameStateKey(QStringLiteral("TFmComboBox"), QStringLiteral("部门")), QStringLiteral("销售=部"));
    QCOMPARE(store, QStringList({"Other=1", "TFmDefinedForm查询=2", "TFmComboBox部门=销售=部"}));
    // Keys compare without regard to case; the value keeps everything after the first "=".
    QCOMPARE(ReadFormState(store, QStringLiteral("tfmcombobox部门")), QStringLiteral("销售=部"));
    WriteFormState(store, QStringLiteral("TFMDEFINEDFORM查询"), QStringLiteral("0"));
    // The existing entry is replaced at its old index, and it takes over the spelling of the key
    // from the latest write. No second entry appears.
    QCOMPARE(store.at(1), QStringLiteral("TFMDEFINEDFORM查询=0"));
    // Storing the empty text removes the key; an absent key reads empty.
    WriteFormState(store, QStringLiteral("TFmComboBox部门"), QString());
    QCOMPARE(store, QStringList({"Other=1", "TFMDEFINEDFORM查询=0"}));
    // Removing a key that is not there must change nothing, which the size check at the end
    // confirms.
    WriteFormState(store, QStringLiteral("none"), QString());
    QCOMPARE(ReadFormState(store, QStringLiteral("none")), QString());
    QCOMPARE(store.size(), 2);
}

// A status as "mode | path texts / | items as mark:value:text ;" to compare whole.
namespace {
// The text is filled in as the last argument, and path and items go in through one call with two
// arguments. A "%" followed by a digit in a text is therefore not taken for a placeholder.
QString Describe(const TTreeListSelectorStatus& s)
{
    QStringList items;
    for (const TCheckListLine& item : s.Items)
        items << QStringLiteral("%1:%2:%3").arg(item.Checked ? 1 : 0).arg(item.Code).arg(item.Text);
    return QStringLiteral("%1 | %2 | %3").arg(s.Mode).arg(s.Path.join(u'/'), items.join(u';'));
}
} // namespace

void TstFormDocument::treeListSelectorStatus_data()
{
    // A status is one mode digit, the byte length of the path, a bar, the path, and then the items
    // directly after it with no separator. In mode 1 an item is mark|value|text, in mode 0 it is
    // value|text. CR separates path levels and items alike. So "13|A\rx1|1|北京" is mode 1, length
    // 3, path A and x, then the item 1|1|北京.
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("read");
    QTest::addColumn<bool>("written");  // what was read writes exactly this status
    // The path 华北 CR 北京 is 9 GBK bytes: two Chinese characters count 2 each.
    QTest::newRow("check list") << QStringLiteral("19|华北\r北京1|1|王府井\r0|2|西单")
                                << "1 | 华北/北京 | 1:1:王府井;0:2:西单" << true;
    // Here the length 9 is followed by the path and then "11|王府井": with no mark in mode 0, 11 is
    // the item's value and the item reads as unchecked.
    QTest::newRow("dual list") << QStringLiteral("09|华北\r北京11|王府井\r2|O'Neil")
                               << "0 | 华北/北京 | 0:11:王府井;0:2:O'Neil" << true;
    QTest::newRow("the Part's own example") << QStringLiteral("13|A\rx1|1|北京\r0|2|上海")
                                            << "1 | A/x | 1:1:北京;0:2:上海" << true;
    QTest::newRow("nothing selected, nothing chosen") << "00|" << "0 |  | " << true;
    // Mixed texts count 1 byte for each ASCII character and 2 for each Chinese one: 2 for ab, 1
    // for the CR and 4 for 上海 make 7.
    QTest::newRow("a path of ASCII and Chinese") << QStringLiteral("07|ab\r上海") << "0 | ab/上海 | " << true;
    QTest::newRow("CR in texts is escaped") << QStringLiteral("012|甲&??RE乙\r丙3|丁&??RE戊")
                                            << "0 | 甲\r乙/丙 | 0:3:丁\r戊" << true;
    // In mode 0 only the first bar of an item separates, so value 5 keeps the text a|b.
    QTest::newRow("a bar inside an item's text") << QStringLiteral("01|x5|a|b") << "0 | x | 0:5:a|b" << true;
    // The reader passes on a mode of 2 as it stands. The row makes no demand on the writer.
    QTest::newRow("other mode digits fit no frame") << QStringLiteral("21|x") << "2 | x | " << false;
}

void TstFormDocument::treeListSelectorStatus()
{
    QFETCH(QString, status);
    QFETCH(QString, read);
    QFETCH(bool, written);
    const std::optional<TTreeListSelectorStatus> parsed = ParseTreeListSelectorStatus(status);
    // A failed check leaves the function here, so the optional is not dereferenced when it holds
    // nothing.
    QVERIFY(parsed);
    QCOMPARE(Describe(*parsed), read);
    if (written)
        QCOMPARE(TreeListSelectorStatusText(*parsed), status);
}

void TstFormDocument::damagedTreeListSelectorStatusIsPassedOver_data()
{
    QTest::addColumn<QString>("status");
    QTest::newRow("empty") << QString();
    QTest::newRow("mode no digit") << QStringLiteral("x0|");
    // The bar follows the mode digit directly, so there is no length to read.
    QTest::newRow("no length") << QStringLiteral("1|a");
    QTest::newRow("length no number") << QStringLiteral("1a|a");
    // The length asks for 9 bytes, but the path text has only 4.
    QTest::newRow("length past the text") << QStringLiteral("19|华北");
    // Three bytes would end in the middle of 北, since each of the two characters takes 2.
    QTest::newRow("length inside a character") << QStringLiteral("13|华北");
    // The path is x, and the first item after it is 1|a|b, where a stands in the place of the
    // value.
    QTest::newRow("check-list item value no number") << QStringLiteral("11|x1|a|b\rjunk");
    QTest::newRow("dual-list item value no number") << QStringLiteral("01|xa|b");
}

void TstFormDocument::damagedTreeListSelectorStatusIsPassedOver()
{
    QFETCH(QString, status);
    // Damage is reported by an empty result, not by an exception as ParseCheckListStatus does it,
    // so a caller has to test the optional.
    QVERIFY(!ParseTreeListSelectorStatus(status));
}

void TstFormDocument::treeLevelsNeedTheirStatements()
{
    // The element is built by hand: name, attributes, children. The single 层 below it carries 树,
    // 列表 and 附加值 in that order, and the removal at the end relies on it.
    TFormElement tree{QStringLiteral("树列表"), {{QStringLiteral("名称"), QString()}, {QStringLiteral("复选样式"), "1"}},
                      {{QStringLiteral("层"), {{QStringLiteral("树"), "select A"}, {QStringLiteral("列表"), "select B"},
                                                {QStringLiteral("附加值"), "1"}}, {}}}};
    const TTreeListAttributes list = ReadTreeListAttributes(tree);
    // The optional holds an empty text: 名称 is present without content, which is different from an
    // unset name.
    QCOMPARE(list.Name, std::optional<QString>(QString()));
    QCOMPARE(list.CheckStyle, std::optional<bool>(true));
    QVERIFY(list.Sorted);
    // Attributes that are not given stay unset here, whereas Sorted has a default of true.
    QVERIFY(!list.TreeWidth && !list.SingleChoice);
    QCOMPARE(list.Levels.size(), 1);
    QCOMPARE(list.Levels.first().TreeSql, QStringLiteral("select A"));
    QCOMPARE(list.Levels.first().ListSql, QStringLiteral("select B"));
    QVERIFY(list.Levels.first().ExtraValue);
    // The same element is read as a plain tree. The 列表 statement is in its level but must not show
    // up in the result.
    const TTreeAttributes plain = ReadTreeAttributes(tree);
    QVERIFY(plain.SelectChildNodes);
    QVERIFY(plain.Levels.first().ListSql.isEmpty());
    // A tree list's level without its list statement is refused.
    tree.Children.first().Attributes.removeAt(1);
    QVERIFY_THROWS_EXCEPTION(Exception, ReadTreeListAttributes(tree));
}

void TstFormDocument::checkListStatus_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QList<TCheckListLine>>("lines");
    QTest::addColumn<bool>("written");  // the lines write exactly this status
    QTest::newRow("empty") << QString() << QList<TCheckListLine>() << true;
    // The first two bars of a line separate mark and code, and later ones belong to the text, so
    // 0|0|a|b gives the text a|b.
    QTest::newRow("two items") << QStringLiteral("1|3|北京\r0|0|a|b")
                               << QList<TCheckListLine>({{true, 3, "北京"}, {false, 0, "a|b"}}) << true;
    QTest::newRow("CR in a text is escaped")
        << QStringLiteral("1|1|甲&??RE乙\r1|2|丙") << QList<TCheckListLine>({{true, 1, "甲\r乙"}, {true, 2, "丙"}}) << true;
    // An unchecked line is written with the mark 0, so this one would come back as 0|5|x. That is
    // why the row does not ask for the round trip.
    QTest::newRow("mark other than 1 is off") << QStringLiteral("2|5|x") << QList<TCheckListLine>({{false, 5, "x"}})
                                              << false;
    // CR alone separates lines, so LF needs no escape. The code may be negative.
    QTest::newRow("LF stays in the text") << QStringLiteral("0|-1|a\nb") << QList<TCheckListLine>({{false, -1, "a\nb"}})
                                          << true;
}

void TstFormDocument::checkListStatus()
{
    QFETCH(QString, status);
    QFETCH(QList<TCheckListLine>, lines);
    QFETCH(bool, written);
    QCOMPARE(ParseCheckListStatus(status), lines);
    if (written)
        QCOMPARE(CheckListStatusText(lines), status);
}

void TstFormDocument::badCheckListStatusRaises_data()
{
    QTest::addColumn<QString>("status");
    // A CR inside an item's text in a status written before the escape: the piece
    // after it is no line of its own.
    QTest::newRow("old unescaped CR") << QStringLiteral("1|1|甲\r乙\r1|2|丙");
    QTest::newRow("no bar") << QStringLiteral("1");
    QTest::newRow("code not a number") << QStringLiteral("1|x|a");
    // The closing CR leaves an empty piece that is not a valid line, although a wholly empty
    // status is accepted as an empty list.
    QTest::newRow("trailing CR") << QStringLiteral("1|1|a\r");
}

void TstFormDocument::badCheckListStatusRaises()
{
    QFETCH(QString, status);
    QVERIFY_THROWS_EXCEPTION(Exception, ParseCheckListStatus(status));
}

void TstFormDocument::choiceItemTexts()
{
    // A single quote within a text is doubled, as SQL literals require, and an empty text still
    // takes its place as ''. A list without items gives an empty text.
    QCOMPARE(QuotedItemList({"a", "O'Neil", ""}), QStringLiteral("'a','O''Neil',''"));
    QCOMPARE(QuotedItemList({}), QString());
    QCOMPARE(CodeList({3, -1, 0}), QStringLiteral("3,-1,0"));
    // An item goes when a later one has its text and code: the last one stays put.
    TStringItems items{{"x", 1}, {"y", 2}, {"x", 1}, {"X", 1}, {"x", 2}};
    RemoveDuplicateItems(items);
    QCOMPARE(items, TStringItems({{"y", 2}, {"x", 1}, {"X", 1}, {"x", 2}}));
}

void TstFormDocument::sortingFollowsChineseReadingOrder()
{
    // Sorting by code point would put 张三 before 李四 and both before 阿. By reading they run a, li,
    // zhang, with the Latin texts ahead of them.
    TStringItems items{{"张三", 1}, {"b", 2}, {"阿", 3}, {"李四", 4}, {"A", 5}, {"阿", 6}};
    SortItemsByText(items);
    QStringList texts;
    QList<int> codes;
    for (const TStringItem& item : items) {
        texts.append(item.Text);
        codes.append(item.Object);
    }
    QCOMPARE(texts, QStringList({"A", "b", "阿", "阿", "李四", "张三"}));
    // Positions 2 and 3 hold the two 阿 entries. Their codes 3 and 6 show that the sort is stable,
    // which the texts alone could not show.
    QCOMPARE(codes.mid(2, 2), QList<int>({3, 6}));  // equal texts keep their order
}

void TstFormDocument::editorTextLines_data()
{
    // The editor side breaks lines with LF, the stored side with CR LF.
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("stored");
    QTest::newRow("two lines") << "ab\ncd" << "ab\r\ncd";
    QTest::newRow("final break dropped") << "ab\ncd\n" << "ab\r\ncd";
    // Just one final break is dropped: "ab\n\n" loses its last LF, and the one that remains is
    // stored as CR LF.
    QTest::newRow("one empty line kept") << "ab\n\n" << "ab\r\n";
    QTest::newRow("empty") << "" << "";
}

void TstFormDocument::editorTextLines()
{
    QFETCH(QString, editor);
    QFETCH(QString, stored);
    QCOMPARE(StoredLinesText(editor), stored);
    // The opposite direction, the same for each row: CR LF, a lone CR and a lone LF all become one
    // LF. CR LF has to be taken as a pair, or it would give two breaks.
    QCOMPARE(EditorLinesText(QStringLiteral("a\r\nb\rc\nd")), QStringLiteral("a\nb\nc\nd"));
}

// Creates a QCoreApplication and no GUI application, so the tests run without a display. The moc
// include after it is needed because a class with Q_OBJECT is defined in this source file and not
// in a header.
QTEST_GUILESS_MAIN(TstFormDocument)
#include "tst_formdocument.moc"
