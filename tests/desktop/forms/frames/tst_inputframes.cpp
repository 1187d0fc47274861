/*
 * Sets up each input frame from a table row, then checks the three things a dialog takes from it:
 * the result parameters, the message for a missing value, and the status string that is saved and
 * later restored. Results collects the parameters under the fixed name "dialog.c" and dumps them
 * as strings to compare. The restore tests hand a status to a filled frame, so items must be set
 * before the status. The last test binds the text frame to a memo field and checks when its text
 * is written back.
 */
#include "support/FormTestKit.h"
#include "support/DbTestKit.h"
#include "desktop/forms/frames/CheckListBox.h"
#include "desktop/forms/frames/ComboBox.h"
#include "desktop/forms/frames/DBRichEdit.h"
#include "desktop/forms/frames/RadioGroup.h"
#include "desktop/forms/frames/RadioGroupBox.h"
#include "desktop/forms/frames/RichEditor.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/base/Exception.h"
#include "support/ShellTestMain.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTextEdit>

// The input frames on their own: what each reports, validates, keeps and restores,
// and the text frame's memo write-back.
class TstInputFrames : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void comboBox_data();
    void comboBox();
    void radioGroup_data();
    void radioGroup();
    void checkListSingleChoiceKeepsOneMark();
    void checkListResultsAndToggle();
    void checkListRestore_data();
    void checkListRestore();
    void checkListItemWithCrSurvivesTheState();
    void textFrame_data();
    void textFrame();
    void passwordStaysSecret();
    void wordWrapFollowsTheOptions();
    void memoWriteBack_data();
    void memoWriteBack();
};

namespace {

// "text:code" each.
TStringItems Items(const QStringList& specs)
{
    TStringItems items;
    for (const QString& spec : specs) {
        // The last colon counts, so a text may itself contain colons.
        const qsizetype colon = spec.lastIndexOf(QLatin1Char(':'));
        items.append({spec.left(colon), spec.mid(colon + 1).toInt()});
    }
    return items;
}

// Takes each of the frames, as they share the SetResultString call but no common type is needed
// here.
QStringList Results(const auto& frame)
{
    TParamList results;
    frame.SetResultString(results, QStringLiteral("dialog.c"));
    return DumpResults(results);
}

} // namespace

// Two columns have a double meaning. Index -2 passes no index at all, which leaves the first
// choice to the frame, while -1 asks for no choice. The typed text goes into the edit of an
// editable box and is a saved status for a pick-only one.
void TstInputFrames::comboBox_data()
{
    QTest::addColumn<bool>("editable");
    QTest::addColumn<bool>("allowEmpty");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<int>("index");     // -2: the initial choice (first item)
    QTest::addColumn<QString>("typed"); // typed text (editable) or saved status
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QStringList>("results");
    QTest::newRow("first item chosen") << false << false << QStringList{"甲:3", "乙:4"} << -2 << QString() << true
                                       << QStringList{"dialog.c.string:甲 #1", "dialog.c.value:3 #3"};
    // With nothing chosen the string is still reported, empty, but the value is left out.
    // AllowEmpty changes only whether that is valid.
    QTest::newRow("empty allowed") << false << true << QStringList{"甲:3"} << -1 << QString() << true
                                   << QStringList{"dialog.c.string: #1"};
    QTest::newRow("pick-only without items") << false << false << QStringList{} << -2 << QString() << false
                                             << QStringList{"dialog.c.string: #1"};
    QTest::newRow("index out of range chooses none") << false << false << QStringList{"甲:3"} << 5 << QString()
                                                     << false << QStringList{"dialog.c.string: #1"};
    QTest::newRow("typed text of no item") << true << false << QStringList{"甲:3"} << -1 << "丙" << true
                                           << QStringList{"dialog.c.string:丙 #1"};
    // The code is found without regard to case, but the text is reported as it was typed.
    QTest::newRow("typed in another case") << true << false << QStringList{"Abc:7"} << -1 << "aBC" << true
                                           << QStringList{"dialog.c.string:aBC #1", "dialog.c.value:7 #3"};
    // The second item is chosen and the code of the first is reported: the code is looked up by
    // text, not by position.
    QTest::newRow("same text twice: first code") << false << false << QStringList{"x:1", "x:2"} << 1 << QString()
                                                 << true << QStringList{"dialog.c.string:x #1", "dialog.c.value:1 #3"};
    // A status that matches no item is ignored, so the item chosen before stays, here the one at
    // index 1.
    QTest::newRow("saved text of no item keeps the choice") << false << false << QStringList{"甲:3", "乙:4"} << 1
                                                            << "丁" << true
                                                            << QStringList{"dialog.c.string:乙 #1", "dialog.c.value:4 #3"};
    QTest::newRow("editable emptied") << true << false << QStringList{"甲:3"} << -1 << QString() << false
                                      << QStringList{"dialog.c.string: #1"};
}

void TstInputFrames::comboBox()
{
    QFETCH(bool, editable);
    QFETCH(bool, allowEmpty);
    QFETCH(QStringList, items);
    QFETCH(int, index);
    QFETCH(QString, typed);
    QFETCH(bool, valid);
    QFETCH(QStringList, results);
    TFmComboBox frame;
    frame.SetCaptionMethod(QStringLiteral("部门(&D)"));
    frame.AllowEmpty = allowEmpty;
    frame.SetEditable(editable);
    // nullopt and -1 must stay apart: the first lets the frame choose its first item, the second
    // chooses none.
    frame.SetItems(Items(items), index == -2 ? std::nullopt : std::optional<int>(index));
    // An editable box gets the text even if it is empty, which is how the emptied row comes about.
    // For a pick-only box an empty text means that no status is restored.
    if (editable)
        frame.ComboBox1()->setEditText(typed);
    else if (!typed.isEmpty())
        frame.SetStatus(typed);
    // The message shows the caption without its "(&D)" accelerator.
    QCOMPARE(frame.GetCheckValidString(), valid ? QString() : QStringLiteral("属性 [部门] 不能为空."));
    QCOMPARE(Results(frame), results);
    QCOMPARE(frame.GetStatus(), frame.ComboBox1()->currentText());
}

// Unlike the combo box, this frame also reports the index, and does so with -1 when nothing is
// chosen, while string and value are then left out.
void TstInputFrames::radioGroup_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QStringList>("results");
    QTest::newRow("none chosen") << QStringList{"男:1", "女:2"} << -1 << QString() << QStringList{"dialog.c.index:-1 #3"};
    QTest::newRow("chosen") << QStringList{"男:1", "女:2"} << 1 << QString()
                            << QStringList{"dialog.c.string:女 #1", "dialog.c.value:2 #3", "dialog.c.index:1 #3"};
    // Index 9 of two items is brought down to 1, where the combo box would choose none.
    QTest::newRow("past the last chooses the last") << QStringList{"男:1", "女:2"} << 9 << QString()
                                                    << QStringList{"dialog.c.string:女 #1", "dialog.c.value:2 #3", "dialog.c.index:1 #3"};
    // The search ignores case and stops at the first match, so restoring "A" moves the choice from
    // item 1 to "a" at item 0.
    QTest::newRow("restore picks the first of equal texts") << QStringList{"a:1", "A:2"} << 1 << "A"
                                                           << QStringList{"dialog.c.string:a #1", "dialog.c.value:1 #3", "dialog.c.index:0 #3"};
    QTest::newRow("saved text gone keeps the choice") << QStringList{"a:1", "b:2"} << 1 << "z"
                                                      << QStringList{"dialog.c.string:b #1", "dialog.c.value:2 #3", "dialog.c.index:1 #3"};
}

void TstInputFrames::radioGroup()
{
    QFETCH(QStringList, items);
    QFETCH(int, index);
    QFETCH(QString, status);
    QFETCH(QStringList, results);
    TFmRadioGroup frame;
    frame.RadioGroup1()->SetItems(Items(items));
    frame.RadioGroup1()->SetItemIndex(index);
    // Restored on top of a choice already made, which is what shows whether an unknown text keeps
    // it.
    if (!status.isEmpty())
        frame.SetStatus(status);
    QCOMPARE(Results(frame), results);
    // Status and message hang on the same condition: the status is empty exactly when no button is
    // chosen, and only then is there a message.
    const bool none = frame.RadioGroup1()->ItemIndex() < 0;
    QCOMPARE(frame.GetStatus().isEmpty(), none);
    // Without a caption the message has nothing between its brackets.
    QCOMPARE(frame.GetCheckValidString(), none ? QStringLiteral("属性 [] 不能为空.") : QString());
}

void TstInputFrames::checkListSingleChoiceKeepsOneMark()
{
    TFmCheckListBox frame;
    frame.SetSingleChoice(true);
    // Filling in single choice mode checks the first item, so there is one mark from the start.
    frame.SetItems(Items({"a:1", "b:2", "c:3"}));
    QListWidget* list = frame.CheckListBox1();
    // Writes the check states as one digit an item, in list order: "100" means that only the first
    // is checked.
    const auto marks = [&] {
        QString m;
        for (int i = 0; i < list->count(); ++i)
            m += list->item(i)->checkState() == Qt::Checked ? u'1' : u'0';
        return m;
    };
    QCOMPARE(marks(), QStringLiteral("100"));
    // The user unchecks the checked item: it stays checked.
    list->item(0)->setCheckState(Qt::Unchecked);
    QCOMPARE(marks(), QStringLiteral("100"));
    // Checking c has to clear a, or two marks would stand.
    list->item(2)->setCheckState(Qt::Checked);
    QCOMPARE(marks(), QStringLiteral("001"));
    QVERIFY(!frame.ToggleMenu->isEnabled());
    // Inverting three items with one mark would give two, so the command is disabled, and the
    // handler does nothing even when called directly.
    frame.ToggleMenuClick();
    QCOMPARE(marks(), QStringLiteral("001"));
}

void TstInputFrames::checkListResultsAndToggle()
{
    TFmCheckListBox frame;
    frame.SetCaptionMethod(QStringLiteral("城市"));
    // Without single choice the items start out checked, so unchecking d alone leaves a and b'c.
    frame.SetItems(Items({"a:1", "b'c:2", "d:4"}));
    frame.CheckListBox1()->item(2)->setCheckState(Qt::Unchecked);
    // Each text is put in single quotes with quotes inside doubled, b'c giving 'b''c', and the
    // codes are joined by commas in the same order.
    QCOMPARE(Results(frame), QStringList({"dialog.c.string:'a','b''c' #1", "dialog.c.value:1,2 #3"}));
    // The shortcut inverts the marks: a and b'c go off and d comes on.
    QTest::keyClick(frame.CheckListBox1(), Qt::Key_Q, Qt::ControlModifier);
    QCOMPARE(Results(frame), QStringList({"dialog.c.string:'d' #1", "dialog.c.value:4 #3"}));
    // Two inversions cancel each other out, so d is still checked and the frame is valid.
    frame.ToggleMenuClick();
    frame.ToggleMenuClick();
    QCOMPARE(frame.GetCheckValidString(), QString());
    // An empty list still reports both parameters, each without content; the combo box leaves the
    // value out.
    frame.SetItems({});
    QCOMPARE(Results(frame), QStringList({"dialog.c.string: #1", "dialog.c.value: #3"}));
    QCOMPARE(frame.GetCheckValidString(), QStringLiteral("属性 [城市] 不能为空."));
}

// A status has one line an item, separated by CR, each made of mark, code and text: "1|3|c" is
// item c with code 3, checked. The expected marks are in the order a, b, c.
void TstInputFrames::checkListRestore_data()
{
    QTest::addColumn<bool>("single");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("marks");
    // Code 9 doesn't fit b:2, so that line matches nothing. An item without a matching line ends
    // unchecked, although it was checked after filling.
    QTest::newRow("marks by text and code") << false << "0|1|a\r1|9|b\r1|3|c" << "001";
    QTest::newRow("same text, other code told apart") << false << "1|2|a" << "000";
    // For c the line with 1 comes before the one with 0 and wins. The order of the saved lines
    // doesn't otherwise matter.
    QTest::newRow("first saved line decides") << false << "1|3|c\r0|3|c\r1|1|a" << "101";
    // First means first in the list: a keeps its mark although c is saved ahead of it.
    QTest::newRow("single choice keeps the first") << true << "1|3|c\r1|1|a" << "100";
}

void TstInputFrames::checkListRestore()
{
    QFETCH(bool, single);
    QFETCH(QString, status);
    QFETCH(QString, marks);
    TFmCheckListBox frame;
    // The mode is set before items and status, so both are applied under its rule of one mark.
    frame.SetSingleChoice(single);
    frame.SetItems(Items({"a:1", "b:2", "c:3"}));
    frame.SetStatus(status);
    QString got;
    for (const TCheckListLine& line : frame.Lines())
        got += line.Checked ? u'1' : u'0';
    QCOMPARE(got, marks);
    // A bad status changes nothing.
    const QString before = frame.GetStatus();
    // The first line is well formed and would uncheck a; the second is not. The whole status has
    // to be read before a mark is changed, or the rows where a is checked would end half restored.
    QVERIFY_THROWS_EXCEPTION(Exception, frame.SetStatus(QStringLiteral("0|1|a\rx")));
    QCOMPARE(frame.GetStatus(), before);
}

void TstInputFrames::checkListItemWithCrSurvivesTheState()
{
    TFmCheckListBox frame;
    frame.SetItems(Items({"甲\r乙:1", "丙:2"}));
    frame.CheckListBox1()->item(1)->setCheckState(Qt::Unchecked);
    const QString status = frame.GetStatus();
    // CR separates the lines of a status, so for two items there may be one. The CR inside the
    // first text must be written in some other form, or it would split that line.
    QCOMPARE(status.count(QLatin1Char('\r')), 1);
    TFmCheckListBox again;
    again.SetItems(Items({"甲\r乙:1", "丙:2"}));
    // Inverts the fresh marks to none checked, so the mark on the first item can only come from
    // the status.
    again.ToggleMenuClick();
    again.SetStatus(status);
    QCOMPARE(again.GetStatus(), status);
    QCOMPARE(again.Lines().at(0).Checked, true);
}

void TstInputFrames::textFrame_data()
{
    QTest::addColumn<bool>("multiLine");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("result");
    QTest::newRow("one line of blanks is text") << false << "  " << true << "  ";
    QTest::newRow("one line empty") << false << "" << false << "";
    // Line breaks become CR LF and one final break is dropped: "ab\ncd\n" is reported as
    // "ab\r\ncd".
    QTest::newRow("lines joined by CR LF") << true << "ab\ncd\n" << true << "ab\r\ncd";
    // Several lines of nothing but blanks count as empty, while a single line of blanks doesn't.
    // The text is reported all the same.
    QTest::newRow("blanks and breaks are nothing") << true << " \n\t\n" << false << " \r\n\t";
}

void TstInputFrames::textFrame()
{
    QFETCH(bool, multiLine);
    QFETCH(QString, typed);
    QFETCH(bool, valid);
    QFETCH(QString, result);
    TFmRichEditor frame;
    frame.SetMultiLine(multiLine);
    frame.SetCaptionMethod(QStringLiteral("备注(&M)"));
    // The frame holds one editor for its mode and the others are null, so callers have to set the
    // mode before they reach for an editor.
    QCOMPARE(frame.RichEdit1() != nullptr, multiLine);
    QCOMPARE(frame.Edit1() != nullptr, !multiLine);
    QVERIFY(!frame.DBRichEdit1());
    if (multiLine)
        frame.RichEdit1()->setPlainText(typed);
    else
        frame.Edit1()->setText(typed);
    QCOMPARE(frame.GetCheckValidString(), valid ? QString() : QStringLiteral("属性 [备注] 不能为空."));
    // Lifts the check without touching the text; results and status below are the same for valid
    // and invalid input.
    frame.AllowEmpty = true;
    QCOMPARE(frame.GetCheckValidString(), QString());
    QCOMPARE(Results(frame), QStringList{QStringLiteral("dialog.c.string:") + result + QStringLiteral(" #1")});
    QCOMPARE(frame.GetStatus(), result);
    // The reported text has to survive a second frame unchanged, CR LF and blanks included.
    TFmRichEditor restored;
    restored.SetMultiLine(multiLine);
    restored.SetStatus(result);
    QCOMPARE(restored.GetStatus(), result);
    // Without a caption a one-line frame is as high as its edit.
    frame.SetCaptionMethod(QString());
    if (!multiLine)
        QCOMPARE(frame.height(), frame.Edit1()->sizeHint().height());
}

void TstInputFrames::passwordStaysSecret()
{
    TFmRichEditor frame;
    // Set before the edit for one line is asked for, and the echo mode checked below shows that
    // the edit takes it up.
    frame.SetPasswordMode(true);
    frame.SetMultiLine(false);
    frame.Edit1()->setText(QStringLiteral("s3cret"));
    QCOMPARE(frame.Edit1()->echoMode(), QLineEdit::Password);
    // The result carries the real text, marked as secret, for whoever runs the dialog. The status
    // stays empty, so the password doesn't get into the saved state.
    QCOMPARE(Results(frame), QStringList{"dialog.c.string:s3cret #1 secret"});
    QCOMPARE(frame.GetStatus(), QString());
    // A restore is ignored as well, so an old status can't overwrite what was typed.
    frame.SetStatus(QStringLiteral("old"));
    QCOMPARE(frame.Edit1()->text(), QStringLiteral("s3cret"));
}

void TstInputFrames::wordWrapFollowsTheOptions()
{
    TDbTestFolder folder;
    TFmRichEditor frame;
    frame.SetMultiLine(true);
    frame.ApplyOptions();
    QCOMPARE(frame.RichEdit1()->lineWrapMode(), QTextEdit::WidgetWidth);
    folder.SetOption(QStringLiteral("View"), QStringLiteral("WordWrap"), QStringLiteral("0"));
    folder.SetOption(QStringLiteral("View"), QStringLiteral("MemoFont"), QStringLiteral("Courier,11,0,1,0,0,0,0,-15,0"));
    // Options are read at this call and not when they are set, so a frame already open needs it
    // again after a change.
    frame.ApplyOptions();
    QCOMPARE(frame.RichEdit1()->lineWrapMode(), QTextEdit::NoWrap);
    QCOMPARE(frame.RichEdit1()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QVERIFY(frame.RichEdit1()->font().bold());
    // One line: nothing to wrap, nothing changes.
    TFmRichEditor line;
    // A one-line frame has no RichEdit1, so ApplyOptions has to get by without one.
    line.SetMultiLine(false);
    line.ApplyOptions();
}

// Text is written back only if it differs from the stored one, line breaks aside. "ab\ncd" typed
// over "ab\r\ncd" is no change, and an untouched LF text isn't turned into CR LF.
void TstInputFrames::memoWriteBack_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");   // null: the user changes nothing
    QTest::addColumn<bool>("edited");
    QTest::addColumn<QString>("after");
    QTest::newRow("untouched") << "ab\r\ncd" << QString() << false << "ab\r\ncd";
    QTest::newRow("untouched LF text stays as stored") << "ab\ncd\n" << QString() << false << "ab\ncd\n";
    QTest::newRow("typed the same text") << "ab\r\ncd" << "ab\ncd" << false << "ab\r\ncd";
    // A real change is stored with CR LF and without the final break, so "ab\nxy\n" becomes
    // "ab\r\nxy".
    QTest::newRow("changed, no added final break") << "ab" << "ab\nxy\n" << true << "ab\r\nxy";
}

void TstInputFrames::memoWriteBack()
{
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(bool, edited);
    QFETCH(QString, after);
    // Declared ahead of table, source and frame, so it is destroyed after them and the table's
    // folder exists until the table is gone.
    TDbTestFolder folder;
    TTable table;
    table.SetDatabaseName(folder.MakeFolder(QStringLiteral("memo")));
    table.SetTableName(QStringLiteral("NOTES"));
    table.FieldDefs().Add(QStringLiteral("ID"), ftInteger);
    table.FieldDefs().Add(QStringLiteral("TXT"), ftMemo);
    table.CreateTable();
    table.Open();
    table.Append();
    table.FieldByName(QStringLiteral("ID"))->SetAsInteger(1);
    table.FieldByName(QStringLiteral("TXT"))->SetAsString(stored);
    // Posting ends the edit of the new record, so a dsEdit state seen later can only come from the
    // frame.
    table.Post();

    TDataSource source;
    source.SetDataSet(&table);
    TFmRichEditor frame;
    // SetMultiLine isn't called here: a new frame starts with the database editor, which choosing
    // a mode would replace.
    frame.DBRichEdit1()->SetDataSource(&source);
    frame.DBRichEdit1()->SetDataField(QStringLiteral("TXT"));
    // Null and empty differ here: null leaves the editor alone, while an empty string would clear
    // it.
    if (!typed.isNull()) {
        // Replaces the text through the cursor, as typing over a selection does, instead of
        // loading a new text.
        frame.DBRichEdit1()->selectAll();
        frame.DBRichEdit1()->insertPlainText(typed);
    }
    frame.WriteBackToField();
    // A change leaves the record in edit state with the new text in the field; posting is up to
    // the caller. Without a change the table isn't put into edit state at all.
    QCOMPARE(table.State() == dsEdit, edited);
    QCOMPARE(table.FieldByName(QStringLiteral("TXT"))->AsString(), after);
}

QM_SHELL_TEST_MAIN(TstInputFrames)
#include "tst_inputframes.moc"
