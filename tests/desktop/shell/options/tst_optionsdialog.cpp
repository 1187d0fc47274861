// The options dialog over "Config.ini": its controls stand for the keys by name,
// a confirmed dialog writes them all, a cancelled one nothing, and the task timer
// and the open windows take up the new values.
#include "desktop/shell/options/OptionControls.h"
#include "desktop/shell/options/Optioner.h"
#include "desktop/shell/options/OptionsDialog.h"
#include "desktop/shell/Frame.h"
#include "desktop/shell/Main.h"
#include "desktop/shell/MDIChild.h"
#include "core/common/settings/OptionSet.h"
#include "core/common/settings/SettingsKeyTable.h"
#include "platform/base/IniFile.h"
#include "support/ScriptedAnswers.h"
#include "support/TestProgramFolder.h"
#include "support/ShellTestMain.h"

#include "platform/base/Exception.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QMdiArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Every key the dialog stands for, by its control's name.
const QStringList DialogKeys = {
    "Gen_BackLimit", "Gen_ConfirmDelete", "Gen_DefaultPath", "Gen_ConfirmCancel", "Gen_CancelHint",
    "DB_Style", "DB_ApplyIndex", "DB_SaveUser", "DB_CopyMemo", "DB_ExcelFormat", "DB_CopyTableCase",
    "DB_CreateIndex", "DB_ProcessPending", "DB_DeleteRemark", "DB_SelectDateTime", "DB_PacketRecords",
    "View_TableFont", "View_TitleFont", "View_MemoFont", "View_TableColor", "View_TitleColor",
    "View_SelRowColor", "View_Stretch", "View_WordWrap", "View_HintCharCount",
    "Web_TimeOut", "Web_MaxConnection", "Web_BitmapChart", "Web_ChartWidth", "Web_ChartHeight",
    "Web_RecLog", "Web_GuestRec", "Web_NoRunSQL", "Web_OtherFiles", "Web_HistoryFileCount",
    "TSK_Allow", "TSK_ScanInterval", "TSK_StartDBName", "TSK_StopExcept", "TSK_AutoStarup"};

// Names in the order ApplyOptions() and ApplyFormOptions() were called. It outlives a single test,
// so init() empties it.
QStringList Log;

// Needs Q_OBJECT and Q_INVOKABLE so that ApplyOptions() can be called by name through Qt's
// meta-object.
class TRecordingFrame : public TFrame {
    Q_OBJECT
public:
    using TFrame::TFrame;
    // The frame logs itself under its parent's name, as in "first.frame", which ties it to its
    // window in the expected order.
    Q_INVOKABLE void ApplyOptions() { Log << parentWidget()->objectName() + QStringLiteral(".frame"); }
};

// A window with one frame in it, so that a test can see the window and its content being told
// separately.
class TRecordingWindow : public TFmMDIChild {
    Q_OBJECT
public:
    explicit TRecordingWindow(const QString& name)
    {
        setObjectName(name);
        (new QVBoxLayout(this))->addWidget(new TRecordingFrame(this));
    }
    void ApplyFormOptions() override { Log << objectName(); }
};

TModalAnswer Ok(const QVariantMap& values = {})
{
    return {true, 0, values};
}

// A cancel may carry values too: they are what the user had entered before giving up.
TModalAnswer Cancel(const QVariantMap& values = {})
{
    return {false, 0, values};
}

// Reads the stored text itself. The marker "<absent>" separates a key that was never written from
// one written as an empty text.
QString Value(const QString& section, const QString& key)
{
    return OptionSet->IniFile().ReadString(section, key, QStringLiteral("<absent>"));
}

} // namespace

class TstOptionsDialog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void everyControlStandsForItsKey();
    void freshOkKeepsEveryEffectiveValue();
    void loadsAndStoresByKind();
    void cancelWritesNothing();
    void outOfRangeValueIsKeptUnlessChanged();
    void scanIntervalMustBeAWholeNumber();
    void settingsFileThatCannotBeWrittenKeepsTheInput();
    void rememberedPageFollowsOk();
    void okStartsTheTimerAndReappliesWindowsInScreenOrder();
    void fontAndColourButtonsFillTheirEdits();

private:
    std::unique_ptr<TTestProgramFolder> Folder;
    std::unique_ptr<TFmMain> Main;
};

// The settings file is removed before the main window is created, so each test starts with no key
// stored. A test that needs a value writes it first.
void TstOptionsDialog::init()
{
    Folder = std::make_unique<TTestProgramFolder>();
    QVERIFY(Folder->IsValid());
    QFile::remove(ConfigFileName());
    InstallOptionsDialog();
    Main = std::make_unique<TFmMain>();
    // The option set must be there once the main window exists, since the tests reach the dialog
    // and the file through it.
    QVERIFY(OptionSet);
    Log.clear();
}

// The window goes first, while the folder with its settings file is still there.
void TstOptionsDialog::cleanup()
{
    Main.reset();
    Folder.reset();
}

// A control's name is section and key joined by an underscore, split here at the first one:
// "DB_Style" is looked up as "DB" and "Style". Adding a control therefore needs a row in the key
// table and an entry in DialogKeys.
void TstOptionsDialog::everyControlStandsForItsKey()
{
    TFmOptioner dialog;
    QStringList names;
    for (QWidget* control : OptionControls(&dialog)) {
        names << control->objectName();
        const QString name = control->objectName();
        const int bar = int(name.indexOf('_'));
        QVERIFY2(FindSettingsKey(name.left(bar), name.mid(bar + 1)), qPrintable(name));
    }
    // Both lists are sorted because the order of the controls in the dialog does not matter here.
    // A missing, extra or doubled name still makes them differ.
    names.sort();
    QStringList expected = DialogKeys;
    expected.sort();
    QCOMPARE(names, expected);
    QCOMPARE(dialog.PageControl1->count(), 5);
    QCOMPARE(dialog.PageControl1->tabText(3), QStringLiteral("Web服务"));
}

// Confirming the dialog unchanged on an empty file must not alter how the program behaves: what is
// now written has to equal the default in the key table.
void TstOptionsDialog::freshOkKeepsEveryEffectiveValue()
{
    TScriptedAnswers answers;
    answers.Expect(QStringLiteral("Optioner"), Ok());
    OptionSet->ShowOptionsDialog(-1);
    QVERIFY(answers.Unexpected.isEmpty());
    // Every key was written, and each reads as its readers' default did before,
    // the web extension's defaults included.
    for (const QString& name : DialogKeys) {
        const int bar = int(name.indexOf('_'));
        const QString section = name.left(bar), key = name.mid(bar + 1);
        const TSettingsKey* row = FindSettingsKey(section, key);
        QVERIFY2(Value(section, key) != u"<absent>", qPrintable(name));
        // Numbers, switches and colours are compared as integers, the other kinds as text.
        switch (row->Kind) {
        case TSettingKind::Integer:
        case TSettingKind::Boolean:
        case TSettingKind::Colour:
            // The fallback -12345 would come back if the key could not be read as a number, and
            // would then not match the table's default.
            QCOMPARE(OptionSet->ReadInteger(section, key, -12345), row->Default.toInt());
            break;
        default:
            QCOMPARE(OptionSet->ReadString(section, key, QString()), row->Default);
        }
    }
    // A few values are also checked as literals, because the loop would still pass if a default
    // were changed in the table.
    QCOMPARE(Value("Web", "NoRunSQL"), QStringLiteral("1"));
    QCOMPARE(Value("Web", "TimeOut"), QStringLiteral("20"));
    QCOMPARE(Value("Web", "ChartWidth"), QStringLiteral("600"));
    QCOMPARE(Value("Gen", "ConfirmDelete"), QStringLiteral("1"));
    QCOMPARE(Value("DB", "Style"), QStringLiteral("2"));
    QCOMPARE(Value("TSK", "ScanInterval"), QStringLiteral("600"));
}

// The file is prepared with awkward values, and the test checks both what the dialog showed and
// what was written after OK.
void TstOptionsDialog::loadsAndStoresByKind()
{
    TIniFile& ini = OptionSet->IniFile();
    // Written in lower case and read below as [DB] Style, so names must match whatever their case.
    ini.WriteString("db", "style", "1");
    ini.WriteString("Gen", "ConfirmDelete", "0");
    // A hexadecimal number: 0x1F is 1 * 16 + 15 = 31. It is shown as 31 and stored in decimal
    // after OK.
    ini.WriteString("Gen", "BackLimit", "0x1F");
    ini.WriteString("View", "HintCharCount", "abc");
    ini.WriteString("TSK", "StartDBName", "gone");
    ini.WriteString("DB", "UserName", "张三");
    TScriptedAnswers answers;
    answers.Expect(QStringLiteral("Optioner"), Ok({{"DB_Style", 2}, {"Web_ChartHeight", 300}}));
    OptionSet->ShowOptionsDialog(-1);
    // The values as the dialog opened, before the scripted input was applied: DB_Style is still 1
    // here although the answer sets it to 2.
    const QVariantMap shown = answers.Asked.first().Values;
    QCOMPARE(shown.value("DB_Style").toInt(), 1);
    QCOMPARE(shown.value("Gen_ConfirmDelete").toBool(), false);
    QCOMPARE(shown.value("Gen_BackLimit").toInt(), 31);
    QCOMPARE(shown.value("View_HintCharCount").toInt(), 1);  // no integer: the load's default
    QCOMPARE(Value("DB", "Style"), QStringLiteral("2"));
    QCOMPARE(Value("Gen", "ConfirmDelete"), QStringLiteral("0"));
    QCOMPARE(Value("Gen", "BackLimit"), QStringLiteral("31"));
    QCOMPARE(Value("Web", "ChartHeight"), QStringLiteral("300"));
    QCOMPARE(Value("DB", "UserName"), QStringLiteral("张三"));  // no control: untouched
    // A task database the engine does not know now stays named in the file.
    QCOMPARE(shown.value("TSK_StartDBName").toString(), QString());
    // The box shows nothing for the unknown name, yet OK must not overwrite the stored one with
    // that empty text.
    QCOMPARE(Value("TSK", "StartDBName"), QStringLiteral("gone"));
}

// Compares the whole file byte by byte, so a rewrite with the same values but another layout would
// fail as well.
void TstOptionsDialog::cancelWritesNothing()
{
    OptionSet->WriteString("Gen", "BackLimit", "7");
    QFile file(ConfigFileName());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    // Stopped first, so that a timer found running at the end could only have been started by the
    // cancelled dialog.
    Main->Timer1->stop();
    TScriptedAnswers answers;
    answers.Expect(QStringLiteral("Optioner"), Cancel({{"Gen_BackLimit", 50}, {"TSK_Allow", true}}));
    OptionSet->ShowOptionsDialog(-1);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
    QVERIFY(!Main->Timer1->isActive());
}

// Confirming a dialog that cannot show a stored value must not quietly replace it: 500 and 7 stay
// as they are until the user changes that very control.
void TstOptionsDialog::outOfRangeValueIsKeptUnlessChanged()
{
    OptionSet->WriteString("Gen", "BackLimit", "500");
    OptionSet->WriteString("DB", "Style", "7");
    {
        // Kept in its own block so that these scripted answers are gone before the second run
        // installs new ones.
        TScriptedAnswers answers;
        answers.ExpectYes();  // the warning about the values
        answers.Expect(QStringLiteral("Optioner"), Ok());
        OptionSet->ShowOptionsDialog(-1);
        QVERIFY(answers.Unexpected.isEmpty());
        // The warning is the first thing asked, before the dialog itself, and names both keys.
        QVERIFY(answers.Asked.first().Text.contains(QStringLiteral("[Gen] BackLimit")));
        QVERIFY(answers.Asked.first().Text.contains(QStringLiteral("[DB] Style")));
        QCOMPARE(Value("Gen", "BackLimit"), QStringLiteral("500"));
        QCOMPARE(Value("DB", "Style"), QStringLiteral("7"));
    }
    TScriptedAnswers answers;
    // The warning comes again because the first OK left both values in the file.
    answers.ExpectYes();
    answers.Expect(QStringLiteral("Optioner"), Ok({{"Gen_BackLimit", 20}}));
    OptionSet->ShowOptionsDialog(-1);
    QCOMPARE(Value("Gen", "BackLimit"), QStringLiteral("20"));
}

// Five answers in order: OK with "0", the message, OK with "十分钟", the message, then a cancel. A
// refused OK brings the dialog back instead of closing it.
void TstOptionsDialog::scanIntervalMustBeAWholeNumber()
{
    OptionSet->WriteString("TSK", "ScanInterval", "600");
    TScriptedAnswers answers;
    answers.Expect(QStringLiteral("Optioner"), Ok({{"TSK_ScanInterval", "0"}, {"Gen_BackLimit", 5}}));
    answers.ExpectYes();
    answers.Expect(QStringLiteral("Optioner"), Ok({{"TSK_ScanInterval", "十分钟"}}));
    answers.ExpectYes();
    answers.Expect(QStringLiteral("Optioner"), Cancel());
    OptionSet->ShowOptionsDialog(-1);
    QVERIFY(answers.Unexpected.isEmpty());
    // Nothing is left over, so the dialog did come back twice.
    QCOMPARE(answers.Pending(), 0);
    QVERIFY(answers.Asked[1].Text.contains(QStringLiteral("扫描任务列表周期")));
    QCOMPARE(Value("TSK", "ScanInterval"), QStringLiteral("600"));
    // The valid BackLimit was entered in the same refused dialog, so the check must come before
    // the first key is written.
    QCOMPARE(Value("Gen", "BackLimit"), QStringLiteral("<absent>"));
}

// A settings file the program does not write over (a line it cannot read): OK says
// so, naming the file, and the dialog stays open with what the user entered.
void TstOptionsDialog::settingsFileThatCannotBeWrittenKeepsTheInput()
{
    // The control byte in the third line is what makes the file unreadable. The keys around it are
    // well formed, so their presence must not be enough to permit a rewrite.
    const QByteArray damaged("[Gen]\nBackLimit=7\nbroken\x01line\n[TSK]\nScanInterval=600\n");
    QFile file(ConfigFileName());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(damaged);
    file.close();
    TScriptedAnswers answers;
    answers.Expect(QStringLiteral("Optioner"), Ok({{"Gen_BackLimit", 5}}));
    answers.ExpectYes();
    answers.Expect(QStringLiteral("Optioner"), Cancel());
    OptionSet->ShowOptionsDialog(-1);
    QVERIFY(answers.Unexpected.isEmpty());
    QCOMPARE(answers.Pending(), 0);
    QVERIFY2(answers.Asked[1].Text.contains(ConfigFileName()) && answers.Asked[1].Text.contains(QStringLiteral("不会保存")),
             qPrintable(answers.Asked[1].Text));
    // The second dialog opens with the 5 just entered, not with the 7 in the file.
    QCOMPARE(answers.Asked[2].Values.value("Gen_BackLimit").toInt(), 5);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Not a byte may change, since a rewrite would lose the line that could not be read.
    QCOMPARE(file.readAll(), damaged);
}

// Passing -1 opens the remembered page and any other number given here opens that page. OK on page
// 2 is remembered, the cancel on page 4 is not, and asking for page 3 outright leaves the memory
// at 2 after its cancel.
void TstOptionsDialog::rememberedPageFollowsOk()
{
    TScriptedAnswers answers;
    answers.Expect(QStringLiteral("Optioner"), Ok({{"Page", 2}}));
    answers.Expect(QStringLiteral("Optioner"), Cancel({{"Page", 4}}));
    answers.Expect(QStringLiteral("Optioner"), Cancel());
    answers.Expect(QStringLiteral("Optioner"), Cancel());
    OptionSet->ShowOptionsDialog(-1);
    OptionSet->ShowOptionsDialog(-1);
    OptionSet->ShowOptionsDialog(-1);
    OptionSet->ShowOptionsDialog(3);
    QCOMPARE(answers.Asked[1].Values.value("Page").toInt(), 2);
    QCOMPARE(answers.Asked[2].Values.value("Page").toInt(), 2);
    QCOMPARE(answers.Asked[3].Values.value("Page").toInt(), 3);
    QCOMPARE(OptionSet->LastPage, 2);
}

void TstOptionsDialog::okStartsTheTimerAndReappliesWindowsInScreenOrder()
{
    auto* first = new TRecordingWindow(QStringLiteral("first"));
    auto* second = new TRecordingWindow(QStringLiteral("second"));
    first->show();
    second->show();
    // The second window was shown last, so the first is made active again. The expected order
    // begins with the active window.
    Main->MDIClient()->setActiveSubWindow(first->SubWindow());
    // Showing and activating windows may already have logged something; only what OK causes should
    // count.
    Log.clear();
    Main->Timer1->stop();
    TScriptedAnswers answers;
    answers.Expect(QStringLiteral("Optioner"), Ok({{"TSK_Allow", true}, {"TSK_ScanInterval", "45"}}));
    OptionSet->ShowOptionsDialog(-1);
    QVERIFY(Main->Timer1->isActive());  // no task list loaded, enabled all the same
    // The setting is in seconds and the timer in milliseconds: 45 * 1000 = 45000.
    QCOMPARE(Main->Timer1->interval(), 45000);
    // Each window is told before the frame inside it.
    QCOMPARE(Log, QStringList({"first", "first.frame", "second", "second.frame"}));

    // The same path must also stop a running timer when the tasks are switched off.
    answers.Expect(QStringLiteral("Optioner"), Ok({{"TSK_Allow", false}}));
    OptionSet->ShowOptionsDialog(-1);
    QVERIFY(!Main->Timer1->isActive());
}

// Works on the dialog directly, without showing it, by clicking its buttons and calling their
// handlers.
void TstOptionsDialog::fontAndColourButtonsFillTheirEdits()
{
    TFmOptioner dialog;
    TScriptedAnswers answers;
    answers.Expect(QStringLiteral("Color"), Ok({{"Color", 255}}));
    auto* colourButton = dialog.findChild<QPushButton*>("Btn_View_SelRowColor");
    // The button finds its edit by name: "Btn_View_SelRowColor" belongs to "View_SelRowColor".
    QCOMPARE(dialog.FindValueEdit(colourButton)->objectName(), QStringLiteral("View_SelRowColor"));
    colourButton->click();
    QCOMPARE(dialog.FindValueEdit(colourButton)->text(), QStringLiteral("255"));
    QCOMPARE(answers.Asked.first().Values.value("Color").toInt(), -2147483624);  // started on the shown colour
    dialog.ResetColorBtnClick();
    // The reset brings back the colour the edit held before 255 was chosen, which is also its
    // default.
    QCOMPARE(dialog.FindValueEdit(colourButton)->text(), QStringLiteral("-2147483624"));
    dialog.ResetFontBtnClick();
    const QString font = dialog.findChild<QLineEdit*>("View_MemoFont")->text();
    QVERIFY(font.startsWith(QStringLiteral("宋体,")));
    // The reset gives the table and memo fonts the same text, not just the same family.
    QCOMPARE(dialog.findChild<QLineEdit*>("View_TableFont")->text(), font);
    // A colour edited by hand into no number: the button says so, the dialog stays.
    dialog.FindValueEdit(colourButton)->setText(QStringLiteral("red"));
    // The text is refused before a colour dialog is asked for: no further answer is scripted here.
    QVERIFY_THROWS_EXCEPTION(Exception, dialog.ChooseColor(dialog.FindValueEdit(colourButton)));
}

QM_SHELL_TEST_MAIN(TstOptionsDialog)
#include "tst_optionsdialog.moc"
