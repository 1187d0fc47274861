/*
 * Checks how posted "control=value" lines become dialog parameters, and how a list of such lines
 * is packed into one string and unpacked again. Literal expectations fix the conversion line by
 * line, while a second data-driven test derives its expectations from the desktop frames
 * themselves. Both go through the same helper, which converts a list in place and dumps the
 * resulting parameters. The remaining tests cover the flags on the entries, the reading of
 * malformed packed text, and the name helpers.
 */
#include "support/FormTestKit.h"
#include "support/ShellTestMain.h"
#include "desktop/forms/frames/CheckListBox.h"
#include "desktop/forms/frames/ComboBox.h"
#include "desktop/forms/frames/RadioGroup.h"
#include "desktop/forms/frames/RadioGroupBox.h"
#include "desktop/forms/frames/RichEditor.h"
#include "web/forms/MarkedLine.h"
#include "web/forms/PostedDialogValues.h"
#include "platform/base/Exception.h"

#include <QListWidget>
#include <QLineEdit>

// What a form page posts, turned into the run's parameters, against what the
// desktop's frames write for the same choices; and how the session keeps the lines.
class TstPostedDialogValues : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs a slot ending in _data first and then calls the slot of the same name once per
    // row, so the two names must stay paired.
    void postedLines_data();
    void postedLines();
    void sameAsDesktopFrames_data();
    void sameAsDesktopFrames();
    void entriesAreRequestValues();
    void markedLineRoundTrip_data();
    void markedLineRoundTrip();
    void markedLineRejectsCutNumbers();
    void baseNamesAndRemoval();
};

namespace {

// Every line starts with Object 0; tests that need other numbers or flags set them afterwards.
TStringItems Lines(const QStringList& lines)
{
    TStringItems items;
    for (const QString& line : lines)
        items.append({line, 0});
    return items;
}

// PostedFieldsToDialogParams rewrites the list it is given, so the conversion works on a local
// copy and the caller's lines stay as posted.
QStringList Params(const QStringList& lines)
{
    TStringItems list = Lines(lines);
    PostedFieldsToDialogParams(list);
    return DumpResults(TParamList(list));
}

// "text:code" each.
TStringItems Items(const QStringList& specs)
{
    TStringItems items;
    for (const QString& spec : specs) {
        // Splitting at the last colon lets the text itself contain colons: "a:b:3" gives text
        // "a:b" and code 3.
        const qsizetype colon = spec.lastIndexOf(QLatin1Char(':'));
        items.append({spec.left(colon), spec.mid(colon + 1).toInt()});
    }
    return items;
}

} // namespace

void TstPostedDialogValues::postedLines_data()
{
    QTest::addColumn<QStringList>("posted");
    QTest::addColumn<QStringList>("params");
    // Adjacent lines of one control merge into a single pair of entries. Each text is quoted and
    // an inner quote is doubled, so O'Hare becomes 'O''Hare', while the codes are joined unquoted
    // as 1,2,4.
    QTest::newRow("three boxes of one check list")
        << QStringList{"cityCheck=1|北京", "cityCheck=2|O'Hare", "cityCheck=4|上海"}
        << QStringList{"dialog.city.string:'北京','O''Hare','上海' #1", "dialog.city.value:1,2,4 #3"};
    // Merging only reaches over neighbouring lines, so the same control appears twice in the
    // result once another control comes between its boxes.
    QTest::newRow("another control between the boxes splits them")
        << QStringList{"cityCheck=1|a", "nameEditA=x", "cityCheck=2|b"}
        << QStringList{"dialog.city.string:'a' #1", "dialog.city.value:1 #3", "dialog.name.string:x #1",
                       "dialog.city.string:'b' #1", "dialog.city.value:2 #3"};
    // In "7,2" the code comes first and the position second. Lower-case "check" marks a radio
    // group, whose text stays unquoted, whereas "Check" below gives quoted list text.
    QTest::newRow("radio group with its position")
        << QStringList{"sexcheck=7,2|女"}
        << QStringList{"dialog.sex.index:2 #3", "dialog.sex.string:女 #1", "dialog.sex.value:7 #3"};
    QTest::newRow("radio value without a position")
        << QStringList{"sexcheck=7|女"} << QStringList{"dialog.sex.string:女 #1", "dialog.sex.value:7 #3"};
    QTest::newRow("single-choice check box is quoted, no index")
        << QStringList{"kCheck=3|甲"} << QStringList{"dialog.k.string:'甲' #1", "dialog.k.value:3 #3"};
    // Only the destination list yields entries; the source list and the tree line of the same
    // control are dropped.
    QTest::newRow("dual list")
        << QStringList{"tDstList=5|x", "tDstList=6|y", "tSrcList=7|z", "tTreeA=0|r"}
        << QStringList{"dialog.t.string:'x','y' #1", "dialog.t.value:5,6 #3"};
    // The leaf text comes first and its ancestors follow from the root down. Each ancestor gets
    // its own numbered pair, 0 for 中国 and 1 for 北京, and every pair carries the leaf's code 12
    // without the star.
    QTest::newRow("tree with two ancestors and a leaf mark")
        << QStringList{"areaTree=*12|海淀&!^中国&!^北京"}
        << QStringList{"dialog.area.string0:中国 #1", "dialog.area.value0:12 #3", "dialog.area.string1:北京 #1",
                       "dialog.area.value1:12 #3", "dialog.area.string:海淀 #1", "dialog.area.value:12 #3"};
    // With no bar to separate code from text, the whole value serves as both.
    QTest::newRow("tree line without a bar")
        << QStringList{"areaTree=北京"} << QStringList{"dialog.area.string:北京 #1", "dialog.area.value:北京 #3"};
    // Only the first bar separates, so the text may hold further bars; an edit line, in contrast,
    // is cut at its first bar.
    QTest::newRow("combo box")
        << QStringList{"deptComboA=3|销售|部"} << QStringList{"dialog.dept.string:销售|部 #1", "dialog.dept.value:3 #3"};
    QTest::newRow("edit text holding a bar keeps what comes before it")
        << QStringList{"noteEditA=a|b"} << QStringList{"dialog.note.string:a #1"};
    // The dropped lines must not disturb their neighbours: the box after cityCheckAll and the edit
    // at the end still convert.
    QTest::newRow("time control and select-all box give nothing")
        << QStringList{"tmDspValuesTimeList=2026-1-1;8时", "tmDspValuesTimeList=2026-1-2;9时", "tmTimeExp=1100",
                       "tmCheckTM=0", "cityCheckAll=on", "cityCheck=1|a", "Sys_HideEditA=Hide"}
        << QStringList{"dialog.city.string:'a' #1", "dialog.city.value:1 #3", "dialog.Sys_Hide.string:Hide #1"};
    // A line with this leading marker passes through unchanged, without a dialog name.
    QTest::newRow("upload marker") << QStringList{"&!$Filea.xls|/tmp/x"} << QStringList{"a.xls|/tmp/x #0"};
}

void TstPostedDialogValues::postedLines()
{
    QFETCH(QStringList, posted);
    QFETCH(QStringList, params);
    QCOMPARE(Params(posted), params);
}

// Each row: the desktop frame with a choice made, and the lines the web page posts
// for the same choice. The entries must agree (the web writes a radio group's index
// first; the order of one control's entries does not matter to a lookup by name).
void TstPostedDialogValues::sameAsDesktopFrames_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("choice");   // index, marks "101", or the typed text
    QTest::addColumn<QStringList>("posted");
    // The choice is a position, not a code: position 1 is 乙, whose code 4 is what the page posts.
    QTest::newRow("combo box") << "combo" << QStringList{"甲:3", "乙:4"} << "1" << QStringList{"cComboA=4|乙"};
    QTest::newRow("radio group") << "radio" << QStringList{"男:1", "女:2", "other:9"} << "2"
                                 << QStringList{"ccheck=9,2|other"};
    QTest::newRow("check list, two of three") << "checks" << QStringList{"a:1", "b'c:2", "d:4"} << "110"
                                              << QStringList{"cCheck=1|a", "cCheck=2|b'c"};
    QTest::newRow("check list, one") << "checks" << QStringList{"a:1", "d:4"} << "01" << QStringList{"cCheck=4|d"};
    QTest::newRow("text") << "text" << QStringList{} << "O'Neil 说" << QStringList{"cEditA=O'Neil 说"};
}

void TstPostedDialogValues::sameAsDesktopFrames()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, items);
    QFETCH(QString, choice);
    QFETCH(QStringList, posted);
    TParamList desktop;
    // Must match the control name in the posted column, which is c in every row.
    const QString prefix = QStringLiteral("dialog.c");
    if (kind == u"combo") {
        TFmComboBox frame;
        frame.SetItems(Items(items), choice.toInt());
        frame.SetResultString(desktop, prefix);
    } else if (kind == u"radio") {
        TFmRadioGroup frame;
        frame.RadioGroup1()->SetItems(Items(items));
        frame.RadioGroup1()->SetItemIndex(choice.toInt());
        frame.SetResultString(desktop, prefix);
    } else if (kind == u"checks") {
        TFmCheckListBox frame;
        frame.SetItems(Items(items));
        // One mark per item: item(i) is null past the last row, so a choice may not be longer than
        // its items.
        for (int i = 0; i < choice.size(); ++i)
            frame.CheckListBox1()->item(i)->setCheckState(choice.at(i) == u'1' ? Qt::Checked : Qt::Unchecked);
        frame.SetResultString(desktop, prefix);
    } else {
        // Any kind not named above lands here, so a new kind needs its own branch.
        TFmRichEditor frame;
        frame.SetStatus(choice);
        frame.SetResultString(desktop, prefix);
    }
    QStringList expected = DumpResults(desktop);
    QStringList web = Params(posted);
    // Sorting both sides removes the difference in entry order, so only the content is compared.
    expected.sort();
    web.sort();
    QCOMPARE(web, expected);
}

void TstPostedDialogValues::entriesAreRequestValues()
{
    TStringItems list = Lines({"pwEditA=s3cret", "deptComboA=3|x"});
    list[0].Secret = true;
    PostedFieldsToDialogParams(list);
    // The edit line gives one entry and the combo line two, string and value.
    QCOMPARE(list.size(), 3);
    for (const TStringItem& item : list)
        QVERIFY2(item.Quoted, qPrintable(item.Text));
    // The Secret flag follows the line it was set on: the password's entry keeps it, and the
    // combo's entries do not pick it up.
    QVERIFY(list.at(0).Secret);
    QVERIFY(!list.at(1).Secret && !list.at(2).Secret);
}

void TstPostedDialogValues::markedLineRoundTrip_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("plain") << QStringList{"aComboA=1|x", "bEditA=y"};
    QTest::newRow("CR and LF stay") << QStringList{"aEditA=第一行\r\n第二行", "b=\r"};
    // These texts contain the very sequences that separate items and introduce numbers, whole or
    // cut short. Unless they are protected when written, the first would read back as two items.
    QTest::newRow("markers inside values")
        << QStringList{"aEditA=x&??ETbEditA=forged&??OB7", "c=&??QQ&??", "d=&", "e=&??"};
    QTest::newRow("empty items kept") << QStringList{"", "a=", ""};
}

void TstPostedDialogValues::markedLineRoundTrip()
{
    QFETCH(QStringList, texts);
    TStringItems list = Lines(texts);
    // Gives -1, 2, 5 and so on, so a negative number is covered and a number attached to the wrong
    // item shows up.
    for (qsizetype i = 0; i < list.size(); ++i)
        list[i].Object = int(i) * 3 - 1;
    // Starts with an old item, so the comparison fails if reading appends instead of replacing.
    TStringItems back{{QStringLiteral("old"), 1}};
    MarkedLineToList(ListToMarkedLine(list), back);
    QCOMPARE(back, list);
}

void TstPostedDialogValues::markedLineRejectsCutNumbers()
{
    TStringItems list;
    MarkedLineToList(QString(), list);
    QVERIFY(list.isEmpty());
    // Texts of before keep reading as they were written.
    MarkedLineToList(QStringLiteral("a=1&??OB3&??ETb&??ET"), list);
    QCOMPARE(list, (TStringItems{{"a=1", 3}, {"b", 0}, {"", 0}}));
    // The first item is valid and the second number, "1z", is not. The list must still hold its
    // earlier content after the exception, so a reader may not fill the target while it is
    // parsing.
    QVERIFY_THROWS_EXCEPTION(Exception, MarkedLineToList(QStringLiteral("x&??OB1&??ETy&??OB1z"), list));
    QCOMPARE(list, (TStringItems{{"a=1", 3}, {"b", 0}, {"", 0}}));
}

void TstPostedDialogValues::baseNamesAndRemoval()
{
    // The suffix is matched without regard to case, and only at the end of the name, which is why
    // aCheckAll gives an empty result below.
    QCOMPARE(PostedControlBaseName(QStringLiteral("aCHECK=1|x")), QStringLiteral("a"));
    QCOMPARE(PostedControlBaseName(QStringLiteral("acheck=1,0|x")), QStringLiteral("a"));
    QCOMPARE(PostedControlBaseName(QStringLiteral("aDstList=1|x")), QStringLiteral("a"));
    QCOMPARE(PostedControlBaseName(QStringLiteral("aDspValuesTimeList=x")), QStringLiteral("aDspValues"));
    QCOMPARE(PostedControlBaseName(QStringLiteral("aComboA=1|x")), QString());
    QCOMPARE(PostedControlBaseName(QStringLiteral("aCheckAll=on")), QString());
    TStringItems list = Lines({"aCheck=1|x", "aCheckAll=on", "acheck=2", "aCheck=3|y", "noname", "=v"});
    // Removal, unlike the base name, is case-sensitive and needs the whole name: both aCheck lines
    // go, while acheck and aCheckAll stay.
    RemoveNameValueLines(list, QStringLiteral("aCheck"));
    QCOMPARE(list, Lines({"aCheckAll=on", "acheck=2", "noname", "=v"}));
    // An empty name matches "=v" and also "noname", since a line without an equals sign counts as
    // having no name.
    RemoveNameValueLines(list, QString());
    QCOMPARE(list, Lines({"aCheckAll=on", "acheck=2"}));
}

QM_SHELL_TEST_MAIN(TstPostedDialogValues)
#include "tst_posteddialogvalues.moc"
