// The dialog service remembers what the user chose between calls: the local
// folder, the picked item, the repository dialog's names, history and view, the
// find choices and the pages of the chart dialogs.
#include "desktop/shell/dialogset/DialogSet.h"
#include "core/charts/ChartSourceList.h"
#include "core/common/db/DocumentStore.h"
#include "platform/base/Exception.h"
#include "support/ScriptedAnswers.h"
#include "support/TestProgramFolder.h"
#include "support/ShellTestMain.h"

#include <QDir>
#include <QScopeGuard>
#include <QTemporaryDir>

namespace {

// An accepted answer whose map stands for what the user entered. A default TModalAnswer{} plays
// the cancel in the tests below.
TModalAnswer Ok(const QVariantMap& values = {})
{
    return {true, 0, values};
}

// The repository dialog as its subsystem will give it: here a scripted stand-in
// that records what the service set up and answers with a chosen folder and name.
struct TRepositoryScript {
    // What ShowModal() returns: false plays the user cancelling.
    bool Accept = true;
    QString Folder = QStringLiteral("DB\\盘\\报表");
    // When empty, the dialog keeps the last part of the path it was told to select, as if the user
    // had confirmed the preset name.
    QString Name;
    // Names put in front of the history while the dialog is shown, as a user's typing would do.
    QStringList AddToHistory;
    // Setup calls and transfers in the order they arrive, each as one short text such as
    // "ext=.QRY" or "save=1".
    QStringList Calls;
    int Shown = 0;
};
// Global because the service creates its dialogs through a plain function and the tests never hold
// one. init() puts it back to its defaults, so a test sets only what differs.
TRepositoryScript Script;

// A new object is made for each request, so history, view style and tree state start from these
// defaults again. Whatever a later dialog knows of an earlier one must have been carried over by
// the service.
class TScriptedRepositoryDialog : public TRepositoryDialog {
public:
    QString Ext, Selected, Database = QStringLiteral("DB");
    QStringList History;
    int Style = vsIcon;
    bool Tree = false;
    void SetDefaultExt(const QString& ext) override { Ext = ext; Script.Calls << "ext=" + ext; }
    void SetSaveMode(bool save) override { Script.Calls << QStringLiteral("save=%1").arg(save); }
    void SelectPath(const QString& path) override { Selected = path; Script.Calls << "select=" + path; }
    void GotoPath(const QString& path, bool) override { Script.Calls << "goto=" + path; }
    // Both flags are written as digits, so showName alone gives "folders=10".
    void SetFolderMode(bool showName, bool databasesOnly) override { Script.Calls << QStringLiteral("folders=%1%2").arg(showName).arg(databasesOnly); }
    QStringList NameHistory() const override { return History; }
    void SetNameHistory(const QStringList& names) override { History = names; }
    QString NameText() const override { return Script.Name; }
    int ViewStyle() const override { return Style; }
    void SetViewStyle(int style) override { Style = style; }
    bool TreeVisible() const override { return Tree; }
    void SetTreeVisible(bool visible) override { Tree = visible; }
    // Changes history, style and tree before it answers, also when Accept is false. A test can
    // therefore tell values read back after the dialog from values that were only set beforehand.
    bool ShowModal() override
    {
        ++Script.Shown;
        History = Script.AddToHistory + History;
        Style = vsList;  // the user changed the view and hid the tree
        Tree = false;
        return Script.Accept;
    }
    // Joins the scripted folder with the scripted name or, without one, with the last part of the
    // selected path. With Folder "DB\盘\报表", Name "月报" and Ext ".QRY" the result is
    // "DB\盘\报表\月报.QRY". With no selection either, the name stays empty and the path ends in the
    // backslash.
    QString GetChosenPath() const override
    {
        QString name = Script.Name.isEmpty() ? Selected.mid(Selected.lastIndexOf('\\') + 1) : Script.Name;
        // A dot anywhere in the name counts as an extension, so "日报.TXT" is left alone whatever
        // Ext holds.
        if (!name.isEmpty() && !name.contains('.'))
            name += Ext;
        return Script.Folder + "\\" + name;
    }
    QString GetDatabaseName() const override { return Database; }
    QString GetFolderPath() const override { return Script.Folder; }
    void StoreDocumentStream(const QByteArray&, const QString& path) override { Script.Calls << "store=" + path; }
    void StoreLocalFile(const QString&, const QString& path) override { Script.Calls << "storefile=" + path; }
    QString ExtractToTempFile(const QString& path) override { return "/tmp/" + path.section('\\', -1); }
    // Appends the path itself as the content, which shows the test both that this dialog did the
    // reading and which path it was given.
    void LoadDocumentLines(QStringList& lines, const QString& path) override { lines << path; }
    // A path ending in ".BAD" plays a failed read; for others the stream is left as it was.
    void LoadDocumentStream(QByteArray&, const QString& path) override
    {
        if (path.endsWith(".BAD"))
            throw Exception(QStringLiteral("读取失败"));
    }
    void OpenDocument(const QString& path, bool asText, bool editMode) override
    {
        Script.Calls << QStringLiteral("open=%1,%2,%3").arg(path).arg(asText).arg(editMode);
    }
};

// The factory handed to the service. The caller owns the dialog, so what a test wants to look at
// afterwards has to be in Script, not in the dialog.
std::unique_ptr<TRepositoryDialog> MakeScripted()
{
    return std::make_unique<TScriptedRepositoryDialog>();
}

// The data windows' find dialog and field selector, answering with a new text.
class TScriptedFind : public TFindDialog, public TFieldSelector {
public:
    // The text the user "types"; empty means the dialog is cancelled.
    QString Answer;
    // On a cancel it returns before touching choices or history, so a later change in the service
    // could not come from here. With "华东" in replace mode the replacement becomes "华东2".
    bool ShowFindDialog(TFindChoices& choices, QStringList& history, bool replaceMode) override
    {
        if (Answer.isEmpty())
            return false;
        choices.FindText = Answer;
        choices.MatchWhole = true;
        if (replaceMode)
            choices.ReplaceText = Answer + "2";
        history.prepend(Answer);
        return true;
    }
    // Fills in both a mode and a field and still reports a cancel. This lets the test see which of
    // the two the service takes over regardless of the answer.
    bool SelectTableFields(TFieldSelection& s, const QString&) override
    {
        s.DisplayMode = 4;
        s.Chosen << "DEPT.NAME";
        return false;
    }
};

// The document store of the repository subsystem, recording what reaches it.
class TRecordingStore : public TDocumentStore {
public:
    // Holds stores only; loads and extractions are recognised by what they return.
    QStringList Calls;
    // Writes the path, the content as text and the newName flag as 0 or 1, for example "store
    // 业务库\盘\a.QRY text 0".
    void StoreDocumentStream(const QByteArray& stream, const QString& path, bool newName) override
    {
        Calls << QStringLiteral("store %1 %2 %3").arg(path, QString::fromUtf8(stream)).arg(newName);
    }
    void StoreLocalFile(const QString& fileName, const QString& path) override { Calls << "storefile " + fileName + " " + path; }
    // Replaces the lines with a marker and the path, so the result cannot be confused with that of
    // the scripted dialog, which appends the path alone.
    void LoadDocumentLines(QStringList& lines, const QString& path) override { lines = QStringList{"from store", path}; }
    // The "copy-of-" prefix separates this result from the scripted dialog's, which puts the bare
    // name under "/tmp/".
    QString ExtractToTempFile(const QString& path) override { return "/tmp/copy-of-" + path.section('\\', -1); }
    // The suffix makes the answer differ from the path's first part: "业务库\盘\a.QRY" gives
    // "业务库-alias". A service that cut the name out of the path itself would be noticed.
    QString DatabaseOfPath(const QString& path) override { return path.section('\\', 0, 0) + "-alias"; }
};

} // namespace

class TstDialogSet : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void localFolderFollowsTheFileDialogs();
    void openFilesListsEachNameWithCrLf();
    void chooseFolderRemembersAndDropsMissing();
    void listItemRemembersTheLastText();
    void repositoryPathWithDefaultExtension();
    void transfersRememberHistoryAndClearTheExtension();
    void failedTransferKeepsTheExtension();
    void silentTransfersGoStraightToTheStore();
    void findTextJoinsTheNameHistory();
    void laterSubsystemsSayTheyAreNotThere();

private:
    std::unique_ptr<TTestProgramFolder> Folder;
    std::unique_ptr<TDialogSet> Set;
};

// Each test gets a new service, a new folder and a reset script, so nothing remembered by one test
// can decide the result of another.
void TstDialogSet::init()
{
    Folder = std::make_unique<TTestProgramFolder>();
    Set = std::make_unique<TDialogSet>();
    Script = TRepositoryScript();
    SetRepositoryDialogFactory(&MakeScripted);
}

void TstDialogSet::cleanup()
{
    SetRepositoryDialogFactory(nullptr);
    SetFindDialog(nullptr);
    SetFieldSelector(nullptr);
    Set.reset();
    Folder.reset();
}

// Three dialogs in a row: an accepted open sets LocalFolder to the picture's folder, a cancelled
// save starts from it, and a cancelled open without a preset name leaves it empty.
void TstDialogSet::localFolderFollowsTheFileDialogs()
{
    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("图片.bmp"));
    TScriptedAnswers answers;
    answers.Expect(QStringLiteral("OpenFile"), Ok({{"Files", QStringList{picture}}}));
    QCOMPARE(Set->ChooseOpenPicture(QString()), picture);
    QCOMPARE(Set->LocalFolder, dir.path());
    QVERIFY(answers.Asked[0].Values.value("Filters").toStringList().first().startsWith(QStringLiteral("位图文件(*.BMP)")));
    QCOMPARE(answers.Asked[0].Values.value("DefaultSuffix").toString(), QStringLiteral("BMP"));

    // The next dialog starts there.
    answers.Expect(QStringLiteral("SaveFile"), TModalAnswer{});
    QCOMPARE(Set->ChooseSavePicture(dir.filePath("x.bmp")), QString());
    // Compared as QDir, so a difference in spelling such as a trailing separator does not fail the
    // test.
    QCOMPARE(QDir(answers.Asked[1].Values.value("Folder").toString()), QDir(dir.path()));
    // A cancel with an empty preset name empties the folder.
    answers.Expect(QStringLiteral("OpenFile"), TModalAnswer{});
    QCOMPARE(Set->ChooseOpenPicture(QString()), QString());
    QCOMPARE(Set->LocalFolder, QString());
    // The service holds no file dialog once the call has returned.
    QVERIFY(!Set->FileDialog);
}

// The result is one string in which the last name also ends in CR LF, so a single file gives
// "/d/a.txt\r\n" and not the bare name.
void TstDialogSet::openFilesListsEachNameWithCrLf()
{
    TScriptedAnswers answers;
    answers.Expect(QStringLiteral("OpenFile"), Ok({{"Files", QStringList{"/d/a.txt"}}}));
    answers.Expect(QStringLiteral("OpenFile"), Ok({{"Files", QStringList{"/d/a", "/d/b", "/d/c"}}}));
    QCOMPARE(Set->ChooseOpenFiles(QString(), false), QStringLiteral("/d/a.txt\r\n"));
    QCOMPARE(Set->ChooseOpenFiles(QString(), true), QStringLiteral("/d/a\r\n/d/b\r\n/d/c\r\n"));
    QCOMPARE(answers.Asked[1].Values.value("DefaultSuffix").toString(), QString());
    QCOMPARE(answers.Asked[1].Values.value("Filters").toStringList().size(), 1);
    QVERIFY(answers.Asked[1].Values.value("MultiSelect").toBool());
}

// Asked[n] holds what the n-th dialog was opened with. The second opens on the folder chosen in
// the first, and the third, given a folder that does not exist, opens with none.
void TstDialogSet::chooseFolderRemembersAndDropsMissing()
{
    QTemporaryDir dir;
    TScriptedAnswers answers;
    answers.Expect(QStringLiteral("Folder"), Ok({{"Folder", dir.path()}}));
    answers.Expect(QStringLiteral("Folder"), TModalAnswer{});
    answers.Expect(QStringLiteral("Folder"), TModalAnswer{});
    QCOMPARE(Set->ChooseFolder(QString(), QStringLiteral("选择目录")), dir.path());
    QCOMPARE(Set->ChooseFolder(QString(), QStringLiteral("选择目录")), QString());
    QCOMPARE(answers.Asked[1].Values.value("Folder").toString(), dir.path());
    QCOMPARE(Set->LocalFolder, dir.path());  // a cancel keeps an existing start
    QCOMPARE(Set->ChooseFolder(QStringLiteral("/no/such/folder"), QString()), QString());
    QCOMPARE(answers.Asked[2].Values.value("Folder").toString(), QString());
    QCOMPARE(Set->LocalFolder, QString());
}

// The result is an index into the list passed in, while what is remembered is the text. "乙" is
// index 1 in the first list and is found again by its text in the second.
void TstDialogSet::listItemRemembersTheLastText()
{
    TScriptedAnswers answers;
    answers.Expect(QStringLiteral("SelItem"), Ok({{"Text", "乙"}}));
    answers.Expect(QStringLiteral("SelItem"), Ok());
    answers.Expect(QStringLiteral("SelItem"), Ok());
    answers.Expect(QStringLiteral("SelItem"), TModalAnswer{});
    QCOMPARE(Set->ChooseListItem({"甲", "乙", "丙"}, QStringLiteral("表"), nullptr), 1);
    QCOMPARE(Set->LastItemText, QStringLiteral("乙"));
    // This answer carries no text, so the index returned is the item the dialog started on.
    QCOMPARE(Set->ChooseListItem({"丙", "乙"}, QString(), nullptr), 1);   // starts on the remembered one
    QCOMPARE(Set->ChooseListItem({"丁", "戊"}, QString(), nullptr), 0);   // gone: the first item
    // An empty list has no item to return, hence -1.
    QCOMPARE(Set->ChooseListItem({}, QString(), nullptr), -1);
    QCOMPARE(answers.Asked[1].Values.value("Text").toString(), QStringLiteral("乙"));
}

// The first argument may be an extension alone or a whole path. ".QRY" sets the extension and
// selects nothing, while a path ending in "日报.ANA" sets ".ANA" and is selected as a whole.
// DefaultExt is empty again after an accepted and after a cancelled call.
void TstDialogSet::repositoryPathWithDefaultExtension()
{
    Script.Name = QStringLiteral("月报");
    QCOMPARE(Set->ChooseRepositoryPath(QStringLiteral(".QRY"), true), QStringLiteral("DB\\盘\\报表\\月报.QRY"));
    QVERIFY(Script.Calls.contains("ext=.QRY"));
    QVERIFY(Script.Calls.contains("select="));
    QCOMPARE(Set->DefaultExt, QString());
    Script.Name.clear();
    // Cleared so that the next checks cannot be met by entries from the first call.
    Script.Calls.clear();
    QCOMPARE(Set->ChooseRepositoryPath(QStringLiteral("DB\\盘\\报表\\日报.ANA"), false), QStringLiteral("DB\\盘\\报表\\日报.ANA"));
    QVERIFY(Script.Calls.contains("ext=.ANA"));
    QVERIFY(Script.Calls.contains("select=DB\\盘\\报表\\日报.ANA"));
    Script.Accept = false;
    QCOMPARE(Set->ChooseRepositoryPath(QStringLiteral(".DBD"), true), QString());
    QCOMPARE(Set->DefaultExt, QString());
}

void TstDialogSet::transfersRememberHistoryAndClearTheExtension()
{
    Script.AddToHistory = {QStringLiteral("日报")};
    Script.Name = QStringLiteral("日报.TXT");
    Set->DefaultExt = QStringLiteral(".TXT");
    QVERIFY(Set->SaveStreamToRepository("text", QString(), true));
    // The new service had no names, so the list holds just the one the dialog added.
    QCOMPARE(Set->NameHistory, QStringList{"日报"});
    QCOMPARE(Set->ViewStyle, int(TRepositoryDialog::vsList));
    QCOMPARE(Set->LastPath, QStringLiteral("DB\\盘\\报表\\日报.TXT"));
    QCOMPARE(Set->LastDatabase, QStringLiteral("DB"));
    QVERIFY(!Set->TreeVisible);
    QCOMPARE(Set->DefaultExt, QString());

    // A silent load shows nothing and still remembers the path.
    Script.Shown = 0;
    Script.Name.clear();
    QStringList lines;
    // No store is installed in this test, so the dialog object does the reading, but it is not
    // shown.
    QVERIFY(Set->LoadStringsFromRepository(lines, QStringLiteral("DB\\盘\\报表\\a.QRY"), false));
    QCOMPARE(Script.Shown, 0);
    QCOMPARE(lines, QStringList{"DB\\盘\\报表\\a.QRY"});
    QCOMPARE(Set->LastPath, QStringLiteral("DB\\盘\\报表\\a.QRY"));

    // File/Open opens in edit mode, so designers open rather than runs.
    Script.Name = QStringLiteral("查询.QRY");
    Set->OpenRepositoryDocument();
    // The two digits are asText off and editMode on.
    QVERIFY(Script.Calls.contains("open=DB\\盘\\报表\\查询.QRY,0,1"));
    Script.Accept = false;
    QVERIFY(!Set->LoadStringsFromRepository(lines, QString(), true));
}

// The exception reaches the caller, and DefaultExt still holds ".BAD" afterwards, unlike after a
// transfer that succeeds.
void TstDialogSet::failedTransferKeepsTheExtension()
{
    Set->DefaultExt = QStringLiteral(".BAD");
    QByteArray stream;
    QVERIFY_THROWS_EXCEPTION(Exception, Set->LoadStreamFromRepository(stream, QStringLiteral("DB\\x.BAD"), false));
    QCOMPARE(Set->DefaultExt, QStringLiteral(".BAD"));
}

void TstDialogSet::silentTransfersGoStraightToTheStore()
{
    TRecordingStore store;
    SetDocumentStore(&store);
    // A failing QCOMPARE returns from the test at once, so the store is unset by a guard. Declared
    // after the store, the guard runs before the store is destroyed.
    const auto unset = qScopeGuard([] { SetDocumentStore(nullptr); });
    Set->DefaultExt = QStringLiteral(".TXT");
    QVERIFY(Set->SaveStreamToRepository("text", QStringLiteral("业务库\\盘\\a.QRY"), false));
    QVERIFY(Set->SaveFileToRepository(QStringLiteral("/d/b.xls"), QStringLiteral("业务库\\盘\\b.xls"), false));
    QStringList lines;
    QVERIFY(Set->LoadStringsFromRepository(lines, QStringLiteral("业务库\\盘\\c.QRY"), false));
    QCOMPARE(Set->GetRepositoryFileCopy(QStringLiteral("业务库\\盘\\d.XLS"), false), QStringLiteral("/tmp/copy-of-d.XLS"));
    // Two entries for four transfers, because the store does not record the load and the file
    // copy.
    QCOMPARE(store.Calls, (QStringList{"store 业务库\\盘\\a.QRY text 0", "storefile /d/b.xls 业务库\\盘\\b.xls"}));
    QCOMPARE(lines, (QStringList{"from store", "业务库\\盘\\c.QRY"}));
    QCOMPARE(Script.Shown, 0);
    QVERIFY(Script.Calls.isEmpty());
    // The last of the four transfers decides what is remembered.
    QCOMPARE(Set->LastPath, QStringLiteral("业务库\\盘\\d.XLS"));
    QCOMPARE(Set->LastDatabase, QStringLiteral("业务库-alias"));
    QCOMPARE(Set->DefaultExt, QString());

    // Asking the user still takes the dialog.
    Script.Name = QStringLiteral("e.TXT");
    QVERIFY(Set->SaveStreamToRepository("x", QString(), true));
    // One dialog for the whole test: the silent calls above it showed none.
    QCOMPARE(Script.Shown, 1);
    QVERIFY(Script.Calls.contains("store=DB\\盘\\报表\\e.TXT"));
}

// One object plays both the find dialog and the field selector, so it is installed twice.
void TstDialogSet::findTextJoinsTheNameHistory()
{
    TScriptedFind find;
    SetFindDialog(&find);
    SetFieldSelector(&find);
    find.Answer = QStringLiteral("华东");
    QVERIFY(Set->PromptFind());
    QCOMPARE(Set->FindText, QStringLiteral("华东"));
    QVERIFY(Set->MatchWhole);
    QVERIFY(!Set->ReplaceMode);
    QVERIFY(Set->PromptReplace());
    QVERIFY(Set->ReplaceMode);
    QCOMPARE(Set->ReplaceText, QStringLiteral("华东2"));
    find.Answer.clear();
    QVERIFY(!Set->PromptFind());
    QVERIFY(Set->ReplaceMode);  // a cancel changes nothing

    // The next repository dialog offers it in its name box.
    Set->ChooseRepositoryPath(QStringLiteral(".QRY"), false);
    QCOMPARE(Set->NameHistory.first(), QStringLiteral("华东"));

    // The field selector's mode comes back also when cancelled; the list does not.
    QStringList chosen{"A"};
    QVERIFY(!Set->SelectTableFields(chosen, QString()));
    QCOMPARE(Set->FieldDisplayMode, 4);
    QCOMPARE(chosen, QStringList{"A"});
}

// Without a factory the call must end in an exception that tells the user so, not in a null dialog
// being used.
void TstDialogSet::laterSubsystemsSayTheyAreNotThere()
{
    SetRepositoryDialogFactory(nullptr);
    try {
        Set->OpenRepositoryDocument();
        QFAIL("opened without a repository");
    } catch (const Exception& e) {
        QVERIFY(e.Message().contains(QStringLiteral("暂不可用")));
    }
    QVERIFY_THROWS_EXCEPTION(Exception, Set->RunDefinedForm("DB", {}, nullptr));
    QObject* layer = nullptr;
    TChartSourceList sources;
    QVERIFY_THROWS_EXCEPTION(Exception, Set->ShowChartProperties(nullptr, layer, sources, -1));
}

QM_SHELL_TEST_MAIN(TstDialogSet)
#include "tst_dialogset.moc"
