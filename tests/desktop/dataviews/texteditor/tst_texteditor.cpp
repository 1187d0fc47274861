/*
 * Exercises the text window in its two roles, as editor of a memo field and as editor of
 * repository documents. Memo tests open it on a small table and watch the row's state and the
 * stored text. Document tests replace the repository dialog by a stub whose answers and contents
 * live in file-level variables, so a test sets the choices first, runs a command and then reads
 * what was stored. Those variables are emptied before each test. Both roles convert line ends: the
 * editor works with a bare line feed, the stored text with carriage return and line feed.
 */
#include "core/common/db/CloseDataSets.h"
#include "desktop/dataviews/texteditor/DBMemoEdit.h"
#include "desktop/common/ui/MsgBox.h"
#include "desktop/dataviews/gridframe/GridEditor.h"
#include "desktop/dataviews/texteditor/TextEditor.h"
#include "platform/data/Field.h"
#include "platform/data/LocalTableFile.h"
#include "platform/data/Table.h"
#include "platform/base/Gbk.h"
#include "desktop/shell/dialogset/DialogSet.h"
#include "support/RepositoryDialogStub.h"
#include "support/ScriptedAnswers.h"
#include "support/TestProgramFolder.h"
#include "support/ShellTestMain.h"

#include <QPointer>
#include <QTemporaryDir>
#include <QTextEdit>

namespace {

// The repository as the dialog service reaches it: the save dialog answers with the
// next path of a list (none: cancelled); stores and loads go to a map of documents.
QStringList Choices;
// Keyed by the full repository path and kept as raw bytes, so the tests can check encoding and
// line ends exactly.
QMap<QString, QByteArray> Documents;
// Gets one entry per call, including calls for a save that shows no dialog.
QStringList DefaultExts;
// Counts cancelled dialogs too, since ShowModal raises it before looking at Choices.
int Shown = 0;

// The factory makes a new object on each call, so whatever a test has to see afterwards is kept
// outside the object; only the current path is a member.
class TRepository : public TRepositoryDialogStub {
public:
    void SetDefaultExt(const QString& ext) override { DefaultExts << ext; }
    void SelectPath(const QString& path) override { Path = path; }
    bool ShowModal() override
    {
        ++Shown;
        // Cancelling leaves Path as SelectPath set it.
        if (Choices.isEmpty())
            return false;
        Path = Choices.takeFirst();
        return true;
    }
    QString GetChosenPath() const override { return Path; }
    // The part before the first backslash: 库\盘\说明.TXT gives 库.
    QString GetDatabaseName() const override { return Path.section(u'\\', 0, 0); }
    void StoreDocumentStream(const QByteArray& stream, const QString& path) override { Documents[path] = stream; }
    // Appends to what the caller passes in; a path that was never stored adds nothing.
    void LoadDocumentStream(QByteArray& stream, const QString& path) override { stream += Documents.value(path); }
    QString Path;
};

std::unique_ptr<TRepositoryDialog> MakeRepository()
{
    return std::make_unique<TRepository>();
}

}  // namespace

// The text window: memo fields edited in place without touching a row that was only
// read, and repository documents opened, saved and saved as, with the question on
// closing a changed document.
class TstTextEditor : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void memoOpenedAndClosedLeavesTheRowAlone();
    void memoEntersEditOnTheFirstChange();
    void closingTheDataSetBringsTheMemoHome();
    void memoOfAReadOnlyDataSet();
    void newDocumentSavedThenSavedSilently();
    void documentKeepsItsPathAndExtension();
    void closingAChangedDocumentAsks_data();
    void closingAChangedDocumentAsks();

private:
    std::unique_ptr<TTable> MakeTable();
    QString StoredNote();
    TTestProgramFolder Folder;
    QTemporaryDir Dir;
};

void TstTextEditor::initTestCase()
{
    DialogSet = new TDialogSet();
    SetRepositoryDialogFactory(&MakeRepository);
}

void TstTextEditor::cleanupTestCase()
{
    delete DialogSet;
    DialogSet = nullptr;
}

// Qt Test calls this before each test function and before each data row, so the rows of the
// closing test do not see each other's documents.
void TstTextEditor::init()
{
    Choices.clear();
    Documents.clear();
    DefaultExts.clear();
    Shown = 0;
}

// Returns the table open on its single posted row.
std::unique_ptr<TTable> TstTextEditor::MakeTable()
{
    TFieldDefs fields;
    fields.Add(QStringLiteral("ID"), ftInteger, 0, true);
    fields.Add(QStringLiteral("NOTE"), ftMemo);
    TIndexDefs indexes;
    indexes.Add(QString(), QStringLiteral("ID"), ixPrimary);
    LocalTableFile::Create(Dir.path(), QStringLiteral("MEMOS"), fields, indexes);
    auto table = std::make_unique<TTable>();
    table->SetDatabaseName(Dir.path());
    table->SetTableName(QStringLiteral("MEMOS"));
    table->Open();
    table->Append();
    table->Fields(0)->SetAsInteger(1);
    table->Fields(1)->SetAsString(QStringLiteral("第一行\r\n第二行"));  // no line end after the last line
    table->Post();
    table->FieldByName(QStringLiteral("NOTE"))->SetDisplayLabel(QStringLiteral("备注"));
    return table;
}

// Opens a second table on the same files, so it sees what was posted and not what still waits in
// the first table's edit buffer.
QString TstTextEditor::StoredNote()
{
    TTable t;
    t.SetDatabaseName(Dir.path());
    t.SetTableName(QStringLiteral("MEMOS"));
    t.Open();
    return t.Fields(1)->AsString();
}

void TstTextEditor::memoOpenedAndClosedLeavesTheRowAlone()
{
    std::unique_ptr<TTable> table = MakeTable();
    QPointer<TFmTextEditor> window = OpenMemoFieldEditor(table.get(), QStringLiteral("NOTE"));
    QVERIFY(window->IsMemoMode());
    QCOMPARE(window->windowTitle(), QStringLiteral("文本编辑器 - [备注]"));
    QCOMPARE(window->DBRichEdit1->toPlainText(), QStringLiteral("第一行\n第二行"));
    // Filling the editor with the field's text must not count as a change, or merely looking at a
    // memo would put the row into edit state.
    QCOMPARE(table->State(), dsBrowse);
    // The document commands stay off here: a memo is stored through its row, not through the
    // repository.
    QVERIFY(!window->GetSaveMethodEnabled() && !window->GetOpenMethodEnabled() && !window->GetSaveAsMethodEnabled());
    QVERIFY(window->close());
    QCOMPARE(table->State(), dsBrowse);
    // The editor held a bare line feed; the field still has its original line end because nothing
    // was written back.
    QCOMPARE(table->Fields(1)->AsString(), QStringLiteral("第一行\r\n第二行"));
    delete window;
}

void TstTextEditor::memoEntersEditOnTheFirstChange()
{
    std::unique_ptr<TTable> table = MakeTable();
    TFmTextEditor* window = OpenMemoFieldEditor(table.get(), QStringLiteral("NOTE"));
    // Puts the typed character after the last line, where the expected text has it.
    window->DBRichEdit1->moveCursor(QTextCursor::End);
    QTest::keyClicks(window->DBRichEdit1, QStringLiteral("!"));
    QCOMPARE(table->State(), dsEdit);
    // The field already gives the new text, with its line end restored, although the row is not
    // posted yet.
    QCOMPARE(table->Fields(1)->AsString(), QStringLiteral("第一行\r\n第二行!"));
    QVERIFY(window->close());
    // The row waits in the edit buffer for its owner to post it.
    QCOMPARE(table->State(), dsEdit);
    table->Post();
    QCOMPARE(StoredNote(), QStringLiteral("第一行\r\n第二行!"));
    delete window;
}

void TstTextEditor::closingTheDataSetBringsTheMemoHome()
{
    std::unique_ptr<TTable> table = MakeTable();
    TFmGridEditor frame;
    // Attached before the table closes, since it is the frame that reacts to the closing. The
    // frame is declared after the table and goes before it.
    frame.AttachDataSet(table.get());
    QPointer<TFmTextEditor> window = OpenMemoFieldEditor(table.get(), QStringLiteral("NOTE"));
    // Text set by code has to count as a change just like typing; otherwise the row would not be
    // in edit state and there would be nothing to post.
    window->DBRichEdit1->setPlainText(QStringLiteral("新的\n内容"));
    table->Close();  // the frame's hook posts the row and closes the memo window
    QCOMPARE(StoredNote(), QStringLiteral("新的\r\n内容"));
    QVERIFY(!window->isVisible());
    // The window object lives on after closing, so its edit must no longer point at the dataset.
    QVERIFY(!window->DBRichEdit1->DataSet());
    delete window;
}

void TstTextEditor::memoOfAReadOnlyDataSet()
{
    std::unique_ptr<TTable> table = MakeTable();
    // Set before the window opens, because the mark in the caption and the locked edit are checked
    // right after opening.
    table->ReadOnly = true;
    TFmTextEditor* window = OpenMemoFieldEditor(table.get(), QStringLiteral("NOTE"));
    QCOMPARE(window->windowTitle(), QStringLiteral("文本编辑器 - [备注(只读)]"));
    QVERIFY(window->DBRichEdit1->isReadOnly());
    QVERIFY(window->close());
    QCOMPARE(table->State(), dsBrowse);
    delete window;
}

void TstTextEditor::newDocumentSavedThenSavedSilently()
{
    // No content and an empty path mean a new document, which has no name until it is first saved.
    TFmTextEditor* window = ShowTextEditor(nullptr, QString());
    QCOMPARE(window->windowTitle(), QStringLiteral("文本编辑器 - [新建]"));
    QVERIFY(!window->GetSaveMethodEnabled());
    window->RichEdit1->insertPlainText(QStringLiteral("甲\n乙"));
    QVERIFY(window->GetSaveMethodEnabled());
    // A cancelled dialog changes nothing.
    window->SaveMethod();
    QCOMPARE(Shown, 1);
    QVERIFY(window->GetSaveMethodEnabled());
    Choices << QStringLiteral("库\\盘\\说明.TXT");
    window->SaveMethod();
    // One entry for the cancelled save and one for the completed save; both are empty because an
    // unnamed document has no extension to offer.
    QCOMPARE(DefaultExts, QStringList({QString(), QString()}));
    QCOMPARE(Documents.value(QStringLiteral("库\\盘\\说明.TXT")), QStringLiteral("甲\r\n乙").toUtf8());
    QCOMPARE(window->windowTitle(), QStringLiteral("文本编辑器 - [说明.TXT]"));
    QVERIFY(!window->GetSaveMethodEnabled());
    // append starts a new paragraph, so the stored text gains a line end before the added line.
    window->RichEdit1->append(QStringLiteral("丙"));
    window->SaveMethod();
    // Still 2, from the cancelled and the completed dialog: once the document has a path, saving
    // asks nothing.
    QCOMPARE(Shown, 2);
    QCOMPARE(Documents.value(QStringLiteral("库\\盘\\说明.TXT")), QStringLiteral("甲\r\n乙\r\n丙").toUtf8());
    delete window;
}

void TstTextEditor::documentKeepsItsPathAndExtension()
{
    // An older document in GBK opens as text, saves under its path and, with Save
    // As, offers its extension.
    const QByteArray old = UnicodeToGbk(QStringLiteral("旧文本\r\n第二行"));
    TFmTextEditor* window = ShowTextEditor(&old, QStringLiteral("库\\盘\\旧.TXT"));
    QCOMPARE(window->RichEdit1->toPlainText(), QStringLiteral("旧文本\n第二行"));
    QCOMPARE(window->windowTitle(), QStringLiteral("文本编辑器 - [旧.TXT]"));
    window->RichEdit1->append(QStringLiteral("加"));
    window->SaveMethod();
    QCOMPARE(Shown, 0);
    // The extension was handed to the dialog object even though the dialog was never shown.
    QCOMPARE(DefaultExts, QStringList({QStringLiteral(".TXT")}));
    // Read as GBK but written as UTF-8: saving does not go back to the encoding the document came
    // in.
    QCOMPARE(Documents.value(QStringLiteral("库\\盘\\旧.TXT")), QStringLiteral("旧文本\r\n第二行\r\n加").toUtf8());
    Choices << QStringLiteral("库\\盘\\新.TXT");
    window->SaveAsMethod();
    QCOMPARE(DefaultExts.last(), QStringLiteral(".TXT"));
    // After Save As the window belongs to the new path, so a later plain save would go there.
    QCOMPARE(window->DocumentPath, QStringLiteral("库\\盘\\新.TXT"));
    // Open brings the chosen document in a window of its own.
    Choices << QStringLiteral("库\\盘\\旧.TXT");
    window->OpenMethod();
    QCOMPARE(window->DocumentPath, QStringLiteral("库\\盘\\新.TXT"));
    // OpenMethod does not hand back the new window, so it is looked up as the visible editor that
    // is not the first one.
    TFmTextEditor* opened = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* editor = qobject_cast<TFmTextEditor*>(w); editor && editor != window && editor->isVisible())
            opened = editor;
    QVERIFY(opened);
    QCOMPARE(opened->DocumentPath, QStringLiteral("库\\盘\\旧.TXT"));
    // The last line shows that the text came from the repository as saved above, not from the
    // bytes this test began with.
    QCOMPARE(opened->RichEdit1->toPlainText(), QStringLiteral("旧文本\n第二行\n加"));
    delete opened;
    delete window;
}

void TstTextEditor::closingAChangedDocumentAsks_data()
{
    // The columns are the button pressed, the paths the save dialog will answer with, whether the
    // window closes and whether a document is stored.
    QTest::addColumn<int>("button");
    QTest::addColumn<QStringList>("choices");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("stored");
    QTest::newRow("cancel keeps it open") << int(idCancel) << QStringList() << false << false;
    QTest::newRow("no drops the changes") << int(idNo) << QStringList() << true << false;
    QTest::newRow("yes saves, then closes") << int(idYes) << QStringList{"库\\a.TXT"} << true << true;
    // With no path to give, ShowModal returns false; nothing is stored, so the window must stay
    // open or the text would be lost.
    QTest::newRow("yes but the dialog is cancelled") << int(idYes) << QStringList() << false << false;
}

void TstTextEditor::closingAChangedDocumentAsks()
{
    QFETCH(int, button);
    QFETCH(QStringList, choices);
    QFETCH(bool, closes);
    QFETCH(bool, stored);
    TScriptedAnswers answers;
    // The answer counts as accepted only for Yes; the button code tells No from Cancel.
    answers.Expect(QStringLiteral("MsgBox"), TModalAnswer{button == idYes, button, {}});
    Choices = choices;
    TFmTextEditor* window = ShowTextEditor(nullptr, QString());
    window->RichEdit1->insertPlainText(QStringLiteral("改了"));
    // close() returns false when the window refuses to close.
    QCOMPARE(window->close(), closes);
    QCOMPARE(answers.Asked.size(), 1);
    // An unnamed document goes by the same name in the question as in its caption.
    QCOMPARE(answers.Asked[0].Text, QStringLiteral("文件 [新建] 已经修改,要保存吗?"));
    QCOMPARE(Documents.contains(QStringLiteral("库\\a.TXT")), stored);
    delete window;
}

QM_SHELL_TEST_MAIN(TstTextEditor)
#include "tst_texteditor.moc"
