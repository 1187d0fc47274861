/*
 * Drives the repository's open/save dialog against real databases and checks what it accepts,
 * refuses, remembers and hands on. Before each test function or data row a new case and the dialog
 * factory are set up, and MakeRepository then fills a database with a small known tree. Some tests
 * work on the dialog directly through its widgets, others go through DialogSet, where prepared
 * answers stand in for the user. Answers must be queued before the call that asks, and a question
 * nobody expected fails the test in cleanup. Documents that open end up in a recording designer or
 * a replaced desktop opener, so the outcome can be compared as text.
 */
#include "support/ExplorerTestKit.h"
#include "desktop/repository/sourcedialog/DocumentKindOpeners.h"
#include "desktop/repository/sourcedialog/InstallSourceDialog.h"
#include "desktop/repository/sourcedialog/SourceDialog.h"
#include "core/repository/store/Repository.h"
#include "core/repository/store/RepositoryStore.h"
#include "desktop/repository/views/CustomView.h"
#include "core/common/db/TempFiles.h"
#include "desktop/common/ui/ShellOpen.h"
#include "desktop/forms/definedform/DefinedFormRunner.h"
#include "core/query/services/DocumentEditor.h"
#include "desktop/shell/dialogset/DialogSet.h"
#include "desktop/shell/dialogset/DocumentOpeners.h"
#include "desktop/shell/dialogset/NeighbourDialogs.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <QToolBar>
#include <QUrl>

namespace {

// The XML designer, standing in until it is built, for the forms and the query
// engine alike: it notes what it was given.
class TRecordingDesigner final : public TXmlDocumentEditor, public TDocumentEditor {
public:
    // One override serves both base interfaces, so a single object can be registered with either
    // setter. An entry holds the database, the last part of the path and the lines joined by a
    // bar, for example "designer Db q.qry [<QRY/>]"; empty brackets mean an empty document.
    void EditXmlDocument(const QString& databaseName, const QStringList& lines, const QString& path) override
    {
        Opened << QStringLiteral("designer %1 %2 [%3]").arg(databaseName, path.section(QLatin1Char('\\'), -1), lines.join(QLatin1Char('|')));
    }
    QStringList Opened;
};

// Builds the answer of a user who fills in the given values and confirms. A default TModalAnswer{}
// is used below for Cancel.
TModalAnswer Choose(const QVariantMap& values)
{
    return {true, 0, values};
}

} // namespace

// The open/save dialog on real repositories: its four modes, the name box's
// resolution and history, the hidden dialog, the dialog service's roads through it,
// and opening documents by kind.
class TstSourceDialog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void openMode_data();
    void openMode();
    void saveModeOverwriteAndHistory();
    void enterAndDoubleClickInTheList();
    void folderModes();
    void hiddenDialogNeverUsesAnotherFolder();
    void serviceRoads();
    void openingByKind_data();
    void openingByKind();
    void desktopCopiesTakeACounter();
    void screenshots();

private:
    // Lives for one test function or data row: created in init, released in cleanup. It owns the
    // queue of prepared answers, so anything needed from that queue must be copied out before the
    // reset.
    std::unique_ptr<TExplorerCase> Case;
    // Db and CId are filled by MakeRepository, and C() builds on Db, so a test has to call
    // MakeRepository before using any of the three.
    QString Db;
    TRepositoryId CId;
    // The full path including the database. Names() and FindPath() take paths below the database
    // instead, which is why those calls use DiskC.
    QString C() const { return Db + QStringLiteral("\\虚拟磁盘(C)"); }
    // A database with C holding 报表.qry, Sub (with inner.QRY) and 说明.TXT.
    void MakeRepository();
    std::unique_ptr<TFmSourceDialog> Dialog(bool save, const QString& folder);
    QStringList Names(const QString& folder);
};

void TstSourceDialog::initTestCase()
{
    // Both settings last for the whole run and are made once, unlike the dialog factory, which
    // cleanup removes and init installs again.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    InstallDefinedFormRunner();
}

void TstSourceDialog::init()
{
    Case = std::make_unique<TExplorerCase>();
    InstallSourceDialog();
}

void TstSourceDialog::cleanup()
{
    // Undoes InstallSourceDialog, so no factory stays registered between tests.
    SetRepositoryDialogFactory(nullptr);
    // The copy must be taken before Case goes away. The check comes last because a failing
    // QVERIFY2 returns at once and would skip the reset; value(0) yields an empty question when
    // the list is empty, where an index would be out of range.
    const QList<TModalQuestion> unexpected = Case->Answers.Unexpected;
    Case.reset();
    QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.value(0).Text));
}

void TstSourceDialog::MakeRepository()
{
    Db = Case->Make(QStringLiteral("sqlite"));
    TRepository& repository = Case->Repository(Db);
    CId = repository.Model()->FindPath({DiskC});
    // The extensions are stored in mixed case, 报表.qry beside 说明.TXT, so that a lookup typed in the
    // other case shows whether names are matched without regard to case.
    repository.StoreDocument(CId, QStringLiteral("报表.qry"), "<QRY/>", false);
    repository.StoreDocument(CId, QStringLiteral("说明.TXT"), "text", false);
    const TRepositoryId sub = repository.NewFolder(CId, QStringLiteral("Sub"));
    repository.StoreDocument(sub, QStringLiteral("inner.QRY"), "<QRY/>", false);
}

std::unique_ptr<TFmSourceDialog> TstSourceDialog::Dialog(bool save, const QString& folder)
{
    // The dialog is shown without a modal loop, so control returns to the test, which then presses
    // OK or Enter itself and inspects the dialog afterwards.
    auto dialog = std::make_unique<TFmSourceDialog>();
    dialog->SetSaveMode(save);
    dialog->GotoPath(folder, true);
    dialog->show();
    return dialog;
}

// Lists the documents of a folder given below the database, such as DiskC\Sub, which is split into
// the two steps FindPath walks. Subfolders are not among the names: for C the result holds the two
// documents but not Sub.
QStringList TstSourceDialog::Names(const QString& folder)
{
    TRepository& repository = Case->Repository(Db);
    return DocumentNames(repository, repository.Model()->FindPath(folder.split(QLatin1Char('\\'))));
}

void TstSourceDialog::openMode_data()
{
    // What is typed into the name box, with ".QRY" as the default extension; then
    // whether the dialog closes, what it says, the folder it stands in, the name box.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("said");
    QTest::addColumn<QString>("folder");  // below the database
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("chosen");  // the chosen path below the database; empty: the dialog stays
    const QString c = QStringLiteral("虚拟磁盘(C)");
    const QString sub = c + QStringLiteral("\\Sub");
    // 报表 becomes 报表.QRY and matches the stored 报表.qry. The chosen path keeps the typed name and
    // the default extension as written, not the stored spelling, and the name box stays as typed.
    QTest::newRow("default extension, any case") << "报表" << "" << c << "报表" << c + "\\报表.QRY";
    QTest::newRow("other case, own extension") << "报表.QRY" << "" << c << "报表.QRY" << c + "\\报表.QRY";
    QTest::newRow("missing document") << "月报" << "[月报.QRY] 没有找到." << c << "月报" << "";
    // A name that matches a folder moves the dialog into it instead of closing it, and the name
    // box keeps the typed text.
    QTest::newRow("folder in other case opens") << "sub" << "" << sub << "sub" << "";
    QTest::newRow("illegal name") << "a/b" << "名称 [a/b] 非法." << c << "a/b" << "";
    QTest::newRow("empty name") << "" << "名称 [] 非法." << c << "" << "";
    // The @ stands for the full path of C. A path is taken apart: the dialog moves to Sub, INNER
    // stays in the name box and the default extension completes the chosen path.
    QTest::newRow("path to a document") << "@\\Sub\\INNER" << "" << sub << "INNER" << sub + "\\INNER.QRY";
    QTest::newRow("path to a folder") << "@\\sub" << "" << sub << "" << "";
    // The message names the path up to the first folder that cannot be found, not the whole input.
    // The dialog stays in C and the text is left for correction.
    QTest::newRow("path with a missing folder") << "@\\无\\x" << "[@\\无] 没有找到." << c << "@\\无\\x" << "";
    QTest::newRow("path into an unknown database") << "无此库\\盘\\x" << "[无此库\\盘] 没有找到." << c << "无此库\\盘\\x" << "";
    // The % is a mark for the test and is not typed: openMode selects the database itself and
    // types 报表. A database holds no documents directly, so OK is refused; the empty folder column
    // means the database.
    QTest::newRow("database chosen") << "%" << "请选择一个有效的文件夹." << "" << "报表" << "";
}

void TstSourceDialog::openMode()
{
    QFETCH(QString, typed);
    QFETCH(QString, said);
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QFETCH(QString, chosen);
    MakeRepository();
    // Takes the text by value because replace changes it in place. The same filling is applied to
    // the typed text, the message and the name box, so the rows can use @ in each of them.
    const auto fill = [this](QString text) { return text.replace(QLatin1Char('@'), C()); };
    const auto below = [this](const QString& path) { return path.isEmpty() ? Db : Db + QLatin1Char('\\') + path; };
    auto dialog = Dialog(false, C());
    dialog->DefaultExt = QStringLiteral(".QRY");
    if (typed == QLatin1String("%")) {
        dialog->GotoPath(Db, true);
        typed = QStringLiteral("报表");
    }
    dialog->NameCombo->setEditText(fill(typed));
    QCOMPARE(Said([&] { dialog->OkBtnClick(); }), fill(said));
    const bool accepted = !chosen.isEmpty();
    // A dialog that was never accepted still has the result Rejected, so this also covers the rows
    // where OK merely opens a folder.
    QCOMPARE(dialog->result() == QDialog::Accepted, accepted);
    QCOMPARE(dialog->isVisible(), !accepted);
    QCOMPARE(dialog->GetFolderPath(), below(folder));
    QCOMPARE(dialog->NameCombo->currentText(), fill(name));
    if (accepted)
        QCOMPARE(dialog->GetChosenPath(), below(chosen));
    // The history starts empty here, so it shows that an accepted path is recorded in full and
    // that a refused name or an opened folder leaves no entry.
    QCOMPARE(dialog->NameHistory(), accepted ? QStringList{below(chosen)} : QStringList());
    // The title follows the selected tree item, so after "sub" it must name Sub although the
    // dialog was opened on C.
    QCOMPARE(dialog->windowTitle(), QStringLiteral("打开 - [%1]").arg(dialog->TreeView->currentItem()->text(0)));
}

void TstSourceDialog::saveModeOverwriteAndHistory()
{
    MakeRepository();
    auto dialog = Dialog(true, C());
    QCOMPARE(dialog->windowTitle(), QStringLiteral("保存 - [虚拟磁盘(C)]"));
    QCOMPARE(dialog->O1->text(), QStringLiteral("保存(&S)"));
    // Loading a history must not preselect its first entry; the name box stays empty.
    dialog->SetNameHistory({QStringLiteral("old")});
    QCOMPARE(dialog->NameCombo->currentText(), QString());

    // An existing name asks first; Cancel keeps the dialog and the history.
    dialog->NameCombo->setEditText(QStringLiteral("说明.txt"));
    // Queued before the click, since the question comes up inside OkBtnClick.
    Case->Answers.ExpectNo();
    dialog->OkBtnClick();
    QCOMPARE(Case->Answers.Asked.last().Text, QStringLiteral("[说明.txt] 已经存在,要覆盖吗?"));
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->NameHistory(), QStringList{QStringLiteral("old")});
    QCOMPARE(dialog->NameCombo->currentText(), QStringLiteral("说明.txt"));

    // OK: the path goes to the top, once, whatever its case.
    Case->Answers.ExpectYes();
    dialog->OkBtnClick();
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    // The path carries the typed spelling 说明.txt although the stored document is 说明.TXT.
    const QString chosen = C() + QStringLiteral("\\说明.txt");
    QCOMPARE(dialog->NameHistory(), (QStringList{chosen, QStringLiteral("old")}));
    dialog->show();
    dialog->NameCombo->setEditText(QStringLiteral("说明.TXT"));
    Case->Answers.ExpectYes();
    dialog->OkBtnClick();
    // The typed 说明.TXT differs from the recorded entry only in case, so there are still two
    // entries and the earlier spelling stays.
    QCOMPARE(dialog->NameHistory(), (QStringList{chosen, QStringLiteral("old")}));
    // A new name needs no question.
    dialog->show();
    dialog->NameCombo->setEditText(QStringLiteral("新文档.TXT"));
    dialog->OkBtnClick();
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(dialog->NameHistory().first(), C() + QStringLiteral("\\新文档.TXT"));
}

void TstSourceDialog::enterAndDoubleClickInTheList()
{
    MakeRepository();
    auto dialog = Dialog(false, C());
    // Selecting a document puts its name into the name box; a folder does not.
    SelectRows(*dialog, {QStringLiteral("报表.qry")});
    // The stored spelling is copied, extension included, so the later OK needs no default
    // extension.
    QCOMPARE(dialog->NameCombo->currentText(), QStringLiteral("报表.qry"));
    SelectRows(*dialog, {QStringLiteral("Sub")});
    QCOMPARE(dialog->NameCombo->currentText(), QStringLiteral("报表.qry"));
    // Enter on the folder is OK: the name box counts, not the folder.
    QTest::keyClick(dialog->OrganList, Qt::Key_Return);
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(dialog->GetChosenPath(), C() + QStringLiteral("\\报表.qry"));
    // A double click on the folder opens it; on a document it is OK.
    dialog->show();
    // Clears the Accepted left by the previous OK, so that the check after the next double click
    // sees a new result.
    dialog->setResult(QDialog::Rejected);
    SelectRows(*dialog, {QStringLiteral("Sub")});
    // The slot is called directly and acts on the selected row, so the selection has to be made
    // first.
    dialog->ListDblClick();
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->GetFolderPath(), C() + QStringLiteral("\\Sub"));
    SelectRows(*dialog, {QStringLiteral("inner.QRY")});
    dialog->ListDblClick();
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(dialog->GetChosenPath(), C() + QStringLiteral("\\Sub\\inner.QRY"));
    // Enter in the name box is OK too.
    dialog->show();
    dialog->NameCombo->setEditText(QStringLiteral("INNER.qry"));
    // The key goes to the line edit inside the combo box, which is where a user's typing arrives.
    QTest::keyClick(dialog->NameCombo->lineEdit(), Qt::Key_Return);
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
}

void TstSourceDialog::folderModes()
{
    MakeRepository();
    // A second database, so that the service test below can show the returned folder changing from
    // one database to another.
    const QString db2 = Case->Make(QStringLiteral("local"));
    {
        // Folder only, with a name: the list and tool bar go, the tree stays read-only.
        auto dialog = Dialog(false, C());
        // The first argument keeps the name box, the second limits the choice to databases. The
        // three blocks go through name and folder, folder alone, and name and database.
        dialog->SetFolderMode(true, false);
        QVERIFY(dialog->FmCustomView1->isHidden());
        QVERIFY(dialog->ToolBar1->isHidden());
        QVERIFY(!dialog->Panel1->isHidden());
        QCOMPARE(dialog->TreeView->editTriggers(), QAbstractItemView::NoEditTriggers);
        // An empty name gets a message of its own here, not the illegal-name one of open mode.
        QCOMPARE(Said([&] { dialog->OkBtnClick(); }), QStringLiteral("属性 [名称] 不能为空."));
        QVERIFY(dialog->isVisible());
        // No other test: the selected database itself is taken.
        dialog->GotoPath(Db, true);
        dialog->NameCombo->setEditText(QStringLiteral("名字"));
        dialog->OkBtnClick();
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        // A choice made in folder mode is not recorded in the name history.
        QVERIFY(dialog->NameHistory().isEmpty());
    }
    {
        // Folder only without a name: OK at once.
        auto dialog = Dialog(false, C() + QStringLiteral("\\Sub"));
        dialog->SetFolderMode(false, false);
        QVERIFY(dialog->NameCombo->isHidden());
        dialog->OkBtnClick();
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QCOMPARE(dialog->GetFolderPath(), C() + QStringLiteral("\\Sub"));
    }
    {
        auto dialog = Dialog(false, C());
        // Started on C, the dialog must move up to the database that holds it. The tree is
        // collapsed and cannot be expanded, so no folder can be reached, and the title says 保存
        // even though save mode was given as false.
        dialog->SetFolderMode(true, true);
        QVERIFY(dialog->Panel1->isHidden());
        QVERIFY(!dialog->TreeView->itemsExpandable());
        QCOMPARE(dialog->TreeView->currentItem()->text(0), Db);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("保存 - [%1]").arg(Db));
        for (int i = 0; i < dialog->TreeView->topLevelItemCount(); ++i)
            QVERIFY(!dialog->TreeView->topLevelItem(i)->isExpanded());
    }

    // Databases only through the dialog service: the database and the typed name.
    Case->Answers.Expect(QStringLiteral("SourceDialog"), Choose({{"Folder", db2}, {"Name", QStringLiteral("新表")}}));
    // The folder and name go in as the preset and come back as the choice; here the folder changes
    // from Db to db2.
    QString folder = Db;
    QString name;
    QVERIFY(DialogSet->ChooseDatabaseAndName(folder, name, true, true));
    QCOMPARE(folder, db2);
    QCOMPARE(name, QStringLiteral("新表"));
    QCOMPARE(Case->Answers.Asked.last().Values.value("FolderMode").toBool(), true);
    // The name box may be empty when it is hidden; Cancel changes nothing.
    Case->Answers.Expect(QStringLiteral("SourceDialog"), Choose({{"Folder", Db}}));
    name.clear();
    QVERIFY(DialogSet->ChooseDatabaseAndName(folder, name, false, true));
    QCOMPARE(folder, Db);
    Case->Answers.Expect(QStringLiteral("SourceDialog"), TModalAnswer{});
    QVERIFY(!DialogSet->ChooseDatabaseAndName(folder, name, true, true));
    QCOMPARE(folder, Db);
}

void TstSourceDialog::hiddenDialogNeverUsesAnotherFolder()
{
    MakeRepository();
    TRepository& repository = Case->Repository(Db);
    // A hidden dialog standing in C, asked for a document of a folder that is not
    // there: the chosen path is the one asked for, and every transfer refuses it.
    auto dialog = std::make_unique<TFmSourceDialog>();
    // The starting folder C holds a real 说明.TXT. If the missing folder were quietly replaced by
    // the current one, the calls below would read or overwrite that document.
    dialog->GotoPath(C(), true);
    dialog->DefaultExt = QStringLiteral(".TXT");
    const QString missing = C() + QStringLiteral("\\无此目录");
    // The tree stays on C because the folder cannot be found, but the chosen path keeps the
    // requested folder and gains the default extension: 说明 becomes 说明.TXT.
    dialog->SelectPath(missing + QStringLiteral("\\说明"));
    QCOMPARE(dialog->GetFolderPath(), C());
    QCOMPARE(dialog->GetChosenPath(), missing + QStringLiteral("\\说明.TXT"));
    const QString notFound = QStringLiteral("[%1] 没有找到.").arg(missing);
    QCOMPARE(MessageOf([&] { dialog->CheckChosenFolder(); }), notFound);

    // The same situation again through the interface the factory returns, this time trying to
    // store, load and open.
    const std::unique_ptr<TRepositoryDialog> request = CreateRepositoryDialog();
    request->SetDefaultExt(QStringLiteral(".TXT"));
    request->GotoPath(C(), true);
    request->SelectPath(missing + QStringLiteral("\\说明"));
    QStringList lines;
    QCOMPARE(MessageOf([&] { request->StoreDocumentStream("overwritten", request->GetChosenPath()); }), notFound);
    QCOMPARE(MessageOf([&] { request->LoadDocumentLines(lines, request->GetChosenPath()); }), notFound);
    QCOMPARE(MessageOf([&] { request->OpenDocument(request->GetChosenPath(), true, false); }), notFound);
    // The unchanged content shows that the refused store did not land in C.
    QCOMPARE(repository.LoadDocument(CId, QStringLiteral("说明.TXT"), C()), QByteArray("text"));
    QVERIFY(lines.isEmpty());

    // The service's silent loads and stores refuse such a path the same way.
    QCOMPARE(MessageOf([&] { DialogSet->SaveStreamToRepository("x", missing + QStringLiteral("\\说明.TXT"), false); }),
             QStringLiteral("[%1\\说明.TXT] 没有找到.").arg(missing));
    // The service names the full document path in its message, whereas the dialog names just the
    // folder.
    QCOMPARE(MessageOf([&] { DialogSet->LoadStringsFromRepository(lines, missing + QStringLiteral("\\说明.TXT"), false); }),
             QStringLiteral("[%1\\说明.TXT] 没有找到.").arg(missing));
    QCOMPARE(Names(DiskC), (QStringList{QStringLiteral("报表.qry"), QStringLiteral("说明.TXT")}));
    // A silent store adds the default extension to a name without one, as the dialog does.
    DialogSet->DefaultExt = QStringLiteral(".TXT");
    QVERIFY(DialogSet->SaveStreamToRepository("silent", C() + QStringLiteral("\\Sub\\静默"), false));
    QCOMPARE(Names(DiskC + QStringLiteral("\\Sub")), (QStringList{QStringLiteral("inner.QRY"), QStringLiteral("静默.TXT")}));

    // A folder that exists is taken as usual.
    dialog->SelectPath(C() + QStringLiteral("\\Sub\\inner"));
    // The folder has to exist but the document need not: Sub holds inner.QRY, and the default
    // extension still makes this inner.TXT.
    QCOMPARE(dialog->GetChosenPath(), C() + QStringLiteral("\\Sub\\inner.TXT"));
    dialog->CheckChosenFolder();
}

void TstSourceDialog::serviceRoads()
{
    MakeRepository();
    TRecordingDesigner designer;
    SetXmlDocumentEditor(&designer);
    SetDocumentEditor(&designer);
    InstallDocumentKindOpeners();
    // A failing check returns from the test at once, so the global registrations are removed by a
    // guard. It is declared after the designer and therefore runs before the designer is
    // destroyed, leaving no pointer to a dead object.
    const auto forget = qScopeGuard([] {
        SetXmlDocumentEditor(nullptr);
        SetDocumentEditor(nullptr);
        for (const char* kind : {"FRM", "QRY", "ANA", "DBT", "TSK"})
            SetDocumentOpener(QString::fromLatin1(kind), {});
    });
    auto explorer = OpenExplorer(C());

    // File/Open: the chosen document opens for editing.
    Case->Answers.Expect(QStringLiteral("SourceDialog"), Choose({{"Folder", C()}, {"Row", QStringLiteral("报表.qry")}}));
    DialogSet->OpenRepositoryDocument();
    QCOMPARE(designer.Opened, QStringList{QStringLiteral("designer %1 报表.qry [<QRY/>]").arg(Db)});
    QVERIFY(Case->Answers.Asked.last().Title.startsWith(QStringLiteral("打开 - [")));
    // Opening through the dialog also updates the remembered path and database.
    QCOMPARE(DialogSet->LastPath, C() + QStringLiteral("\\报表.qry"));
    QCOMPARE(DialogSet->LastDatabase, Db);

    // Saving with the dialog: the explorer shows the new document at once; the
    // next dialog starts where this one ended, its history on top.
    Case->Answers.Expect(QStringLiteral("SourceDialog"), Choose({{"Folder", QString(C() + QStringLiteral("\\Sub"))}, {"Name", QStringLiteral("结果")}}));
    DialogSet->DefaultExt = QStringLiteral(".TXT");
    // An empty path with the last argument true brings up the dialog. The answer 结果 in Sub is
    // completed with the default extension to 结果.TXT.
    QVERIFY(DialogSet->SaveStreamToRepository("saved", QString(), true));
    QCOMPARE(Names(DiskC + QStringLiteral("\\Sub")), (QStringList{QStringLiteral("inner.QRY"), QStringLiteral("结果.TXT")}));
    QCOMPARE(DialogSet->NameHistory.first(), C() + QStringLiteral("\\Sub\\结果.TXT"));
    // The default extension serves one call and is then cleared, so a caller has to set it again
    // before the next one.
    QCOMPARE(DialogSet->DefaultExt, QString());
    explorer->GotoPath(C() + QStringLiteral("\\Sub"), true);
    QVERIFY(Row(*explorer, QStringLiteral("结果.TXT")));

    // A plain choice of a path: the extension alone presets nothing else.
    Case->Answers.Expect(QStringLiteral("SourceDialog"), Choose({{"Folder", C()}, {"Name", QStringLiteral("快照")}}));
    QCOMPARE(DialogSet->ChooseRepositoryPath(QStringLiteral(".DBD"), true), C() + QStringLiteral("\\快照.DBD"));
    QCOMPARE(Case->Answers.Asked.last().Values.value("SaveMode").toBool(), true);
    // A whole path presets folder and name; a refused name asks again.
    Case->Answers.Expect(QStringLiteral("SourceDialog"), Choose({{"Name", QStringLiteral("a|b")}}));
    Case->Answers.ExpectYes();
    Case->Answers.Expect(QStringLiteral("SourceDialog"), Choose({{"Name", QStringLiteral("inner")}}));
    // Three questions are asked in turn: the dialog, the message about a|b, and the dialog again.
    // The second answer gives no folder, so inner is completed within the preset Sub to inner.QRY.
    QCOMPARE(DialogSet->ChooseRepositoryPath(C() + QStringLiteral("\\Sub\\inner.QRY"), false), C() + QStringLiteral("\\Sub\\inner.QRY"));
    // Counting back from the end, the third last question is the first dialog with its preset name
    // and the second last is the message.
    QCOMPARE(Case->Answers.Asked[Case->Answers.Asked.size() - 3].Values.value("Name").toString(), QStringLiteral("inner.QRY"));
    QCOMPARE(Case->Answers.Asked[Case->Answers.Asked.size() - 2].Text, QStringLiteral("名称 [a|b] 非法."));

    // Cancel: nothing loaded, nothing stored, the history as it was.
    const QStringList history = DialogSet->NameHistory;
    Case->Answers.Expect(QStringLiteral("SourceDialog"), TModalAnswer{});
    // The marker line would vanish if a cancelled load cleared or replaced the list.
    QStringList lines{QStringLiteral("kept")};
    QVERIFY(!DialogSet->LoadStringsFromRepository(lines, QString(), true));
    QCOMPARE(lines, QStringList{QStringLiteral("kept")});
    QCOMPARE(DialogSet->NameHistory, history);
    // Loading with the dialog.
    Case->Answers.Expect(QStringLiteral("SourceDialog"), Choose({{"Folder", C()}, {"Name", QStringLiteral("说明.txt")}}));
    QVERIFY(DialogSet->LoadStringsFromRepository(lines, QString(), true));
    QCOMPARE(lines, QStringList{QStringLiteral("text")});
}

// In the outcome %1 stands for the database and %2 for the full path of C. A leading minus in the
// name means the document is not stored, so opening it must report it as not found.
void TstSourceDialog::openingByKind_data()
{
    // A document of C, its content, edit mode; what comes of opening it.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("editMode");
    QTest::addColumn<QString>("outcome");
    QTest::newRow("txt") << "说明.txt" << QByteArray("text") << false << "text 说明.txt";
    QTest::newRow("no extension") << "README" << QByteArray("text") << false << "text README";
    // With edit mode off, a document with content would be run; an empty one has nothing to run
    // and goes to the designer instead.
    QTest::newRow("empty query runs nothing") << "空.QRY" << QByteArray() << false << "designer %1 空.QRY []";
    QTest::newRow("query edited") << "q.qry" << QByteArray("<QRY/>") << true << "designer %1 q.qry [<QRY/>]";
    QTest::newRow("task never runs") << "计划.TSK" << QByteArray("<TSK/>") << false << "designer %1 计划.TSK [<TSK/>]";
    QTest::newRow("empty form") << "表单.FRM" << QByteArray() << false << "designer %1 表单.FRM []";
    // Two blanks count as empty, yet they reach the designer unchanged, hence the blanks between
    // the brackets.
    QTest::newRow("empty batch") << "批.DBT" << QByteArray("  ") << false << "designer %1 批.DBT [  ]";
    QTest::newRow("empty analysis") << "分析.ANA" << QByteArray() << false << "designer %1 分析.ANA []";
    // Content that is present but has no root element is neither run nor sent to the designer; the
    // message is the whole outcome.
    QTest::newRow("query without root") << "坏.QRY" << QByteArray("not xml") << false << "文档没有根元素,不能执行.";
    // A lone comment is content, but it gives the document no root element.
    QTest::newRow("form without root") << "坏.FRM" << QByteArray("<!-- -->") << false << "窗体文档没有根元素.";
    QTest::newRow("batch without root") << "坏.DBT" << QByteArray("text") << false << "文档没有根元素,不能执行.";
    QTest::newRow("chart") << "图.CHT" << QByteArray("<CHT/>") << false << "[图表设计器] 暂不可用:这部分功能尚未完成.";
    QTest::newRow("missing") << "-无.QRY" << QByteArray() << false << "[%2\\无.QRY] 没有找到.";
}

void TstSourceDialog::openingByKind()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(bool, editMode);
    QFETCH(QString, outcome);
    MakeRepository();
    const bool stored = !name.startsWith(QLatin1Char('-'));
    if (!stored)
        name.remove(0, 1);
    else
        Case->Repository(Db).StoreDocument(CId, name, content, false);
    TRecordingDesigner designer;
    SetXmlDocumentEditor(&designer);
    SetDocumentEditor(&designer);
    InstallDocumentKindOpeners();
    // Set after the kind openers, so that this one is in force for TXT. A name without an
    // extension, such as README, is expected to arrive here as well.
    SetDocumentOpener(QStringLiteral("TXT"), [&designer](const TDocumentToOpen& d) {
        designer.Opened << QStringLiteral("text ") + d.Path.section(QLatin1Char('\\'), -1);
    });
    const auto forget = qScopeGuard([] {
        SetXmlDocumentEditor(nullptr);
        SetDocumentEditor(nullptr);
        for (const char* kind : {"TXT", "FRM", "QRY", "ANA", "DBT", "TSK"})
            SetDocumentOpener(QString::fromLatin1(kind), {});
    });

    auto dialog = Dialog(false, C());
    const QString said = Said([&] { dialog->OpenDocument(C() + QLatin1Char('\\') + name, false, editMode); });
    // arg is applied just where %1 occurs, because Qt warns about an argument without a marker.
    // For %2 a copy is made, since replace changes its string in place.
    const QString expected = outcome.contains(QLatin1String("%1")) ? outcome.arg(Db) : outcome.contains(QLatin1String("%2")) ? QString(outcome).replace(QStringLiteral("%2"), C()) : outcome;
    // An opening counts before any message. Two openings would be joined by a semicolon and so
    // fail the comparison.
    QCOMPARE(designer.Opened.isEmpty() ? said : designer.Opened.join(QLatin1Char(';')), expected);
}

void TstSourceDialog::desktopCopiesTakeACounter()
{
    MakeRepository();
    Case->Repository(Db).StoreDocument(CId, QStringLiteral("表.XLS"), "cells", false);
    QStringList handed;
    // Takes the place of the desktop, so no outside program starts. It notes the file name of the
    // temporary copy and reports success.
    SetDesktopOpener([&](const QUrl& url) {
        handed << QFileInfo(url.toLocalFile()).fileName();
        return true;
    });
    // Puts the default opener back and deletes the copies from the temporary folder, also when a
    // check fails early.
    const auto forget = qScopeGuard([&] {
        SetDesktopOpener({});
        for (const QString& file : std::as_const(handed))
            QFile::remove(GetTempDir() + file);
    });
    auto dialog = Dialog(false, C());
    dialog->OpenDocument(C() + QStringLiteral("\\表.XLS"), false, false);
    // Opened again, this time in edit mode: the document still goes to the desktop, but under a
    // new name.
    dialog->OpenDocument(C() + QStringLiteral("\\表.XLS"), false, true);
    QCOMPARE(handed.size(), 2);
    QCOMPARE(handed[0], QStringLiteral("表.XLS"));
    // The first copy is still there for the program that opens it.
    QVERIFY(QFile::exists(GetTempDir() + handed[0]));
    // The counter stands between the base name and the extension, as in 表1.XLS. Its value is left
    // open because copies from elsewhere may already be in the temporary folder.
    QVERIFY2(QRegularExpression(QStringLiteral("^表\\d+\\.XLS$")).match(handed[1]).hasMatch(), qPrintable(handed[1]));
}

void TstSourceDialog::screenshots()
{
    MakeRepository();
    const QString out = qEnvironmentVariable("QM_SCREENSHOT_DIR");
    // Pictures are written when the environment variable names a folder; the layout checks run
    // either way. The short wait lets pending layout and paint events finish before the geometry
    // is read.
    const auto shoot = [&](TFmSourceDialog& dialog, const QString& file) {
        dialog.show();
        QTest::qWait(30);
        if (!out.isEmpty())
            dialog.grab().save(out + QLatin1Char('/') + file);
        // The name box and buttons are never cut off.
        QVERIFY(dialog.OkBtn->geometry().right() <= dialog.BottomPanel->width());
        // A hidden label is exempt, since its width says nothing about the layout on screen.
        QVERIFY(dialog.NameLabel->isHidden() || dialog.NameLabel->width() >= dialog.NameLabel->sizeHint().width());
    };
    auto open = Dialog(false, C());
    SelectRows(*open, {QStringLiteral("报表.qry")});
    shoot(*open, QStringLiteral("sourcedialog-open.png"));
    auto save = Dialog(true, C() + QStringLiteral("\\Sub"));
    save->NameCombo->setEditText(QStringLiteral("新文档.QRY"));
    shoot(*save, QStringLiteral("sourcedialog-save.png"));
    auto folder = Dialog(false, C());
    folder->SetFolderMode(true, false);
    shoot(*folder, QStringLiteral("sourcedialog-folder.png"));
    auto databases = Dialog(false, C());
    databases->SetFolderMode(true, true);
    shoot(*databases, QStringLiteral("sourcedialog-databases.png"));
}

// The class with Q_OBJECT is declared in a source file, so its generated moc code has to be
// included here, after the class.
QTEST_MAIN(TstSourceDialog)
#include "tst_sourcedialog.moc"
