/*
 * Drives explorer windows on real databases and compares three views of the same data: the rows
 * and tree of the windows, the rows in QM__ORDER, and the stored folder tree. A test makes a
 * database through Case, fills it through TRepository, opens one or two windows and calls their
 * commands. Changes by another program are imitated with direct SQL, with a second
 * TRepositoryStore, or with a separate process, so the windows do not hear of them at once.
 * Answers to modal questions must be queued before the command that asks them, and cleanup fails a
 * test that met a question without one.
 */
#include "support/ExplorerTestKit.h"
#include "desktop/repository/explorer/OrganEditor.h"
#include "core/repository/store/FolderTreeText.h"
#include "core/repository/store/RepositoryClipboard.h"
#include "core/repository/store/Repository.h"
#include "core/repository/store/RepositoryStore.h"
#include "desktop/repository/views/CustomView.h"
#include "core/common/db/TempFiles.h"
#include "desktop/common/ui/ShellOpen.h"
#include "platform/base/Gbk.h"
#include "desktop/schema/tree/DBTree.h"
#include "desktop/shell/dialogset/DialogSet.h"
#include "desktop/shell/dialogset/DocumentOpeners.h"
#include "desktop/shell/CommandTable.h"

#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QProcess>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <QRegularExpression>
#include <QUrl>

// The repository explorer on the real engines: two explorers of one database follow
// each other's folders and documents; paste, delete, rename, import and export run
// through the windows' commands; the enabled rules; opening documents.
class TstOrganEditor : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void twoExplorersFollowEachOther_data();
    void twoExplorersFollowEachOther();
    void renames_data();
    void renames();
    void rowsAreFoundByKindAndIdentity();
    void refusedPastesChangeNothing_data();
    void refusedPastesChangeNothing();
    void deleteLeavesEveryWindow();
    void anotherProgramRenamesAndDeletes();
    void enabledRules_data();
    void enabledRules();
    void exportAndImportRoundTrip();
    void openingDocuments();
    void navigationAndRememberedState();
    void headerSortsTheListInPlace();
    void listCommandsTakeTheModelList();
    void screenshot();

private:
    std::unique_ptr<TExplorerCase> Case;
    // Set from Case->Make before C() is used. A test that makes a second database keeps this on
    // the first.
    QString Db;
    QString C() const { return Db + QStringLiteral("\\虚拟磁盘(C)"); }
    // An explorer at disk C of a new SQLite database holding a folder and three
    // documents of different sizes: 子, a.QRY (100 bytes), b.txt (3000), c.bin (2 MB).
    std::unique_ptr<TFmOrganEditor> OpenFourRows();
    // The last warning or question shown, or the message a call raised.
};

void TstOrganEditor::initTestCase()
{
    // As the program does: the desktop's names of file types in Chinese.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
}

void TstOrganEditor::init()
{
    Case = std::make_unique<TExplorerCase>();
    // The clipboard belongs to the application and not to Case, so a path cut or copied in the
    // test before would still be there to paste.
    QGuiApplication::clipboard()->clear();
}

void TstOrganEditor::cleanup()
{
    // Checked before the reset, since the list of unexpected questions goes away with Case.
    QVERIFY2(Case->Answers.Unexpected.isEmpty(), qPrintable(Case->Answers.Unexpected.value(0).Text));
    Case.reset();
}

namespace {

// Puts expected rows into plain string order, so a test can write them in the order that reads
// best and still match ListRows.
QStringList Sorted(QStringList rows)
{
    rows.sort();
    return rows;
}

} // namespace

void TstOrganEditor::twoExplorersFollowEachOther_data()
{
    AddEngines();
}

void TstOrganEditor::twoExplorersFollowEachOther()
{
    QFETCH(QString, engine);
    Db = Case->Make(engine);
    auto a = OpenExplorer(C());
    auto b = OpenExplorer(C());
    TRepository& repository = Case->Repository(Db);

    // A new folder, named in place in one window.
    FocusTree(*a);
    // The folder is stored under the default name before the user has typed anything, so the other
    // window already lists it while the name is still being edited here.
    a->NewFolder();
    QCOMPARE(ListRows(*b), QStringList{"新建||文件夹"});
    QCOMPARE(TreeBelow(*b, C()), QStringList{"新建"});
    // The in-place editor is a child of the list while it is open; it is filled and confirmed here
    // as a user would do it.
    auto* editor = a->OrganList->findChild<QLineEdit*>();
    QVERIFY(editor);
    QCOMPARE(editor->text(), QStringLiteral("新建"));
    editor->setText(QStringLiteral("报表"));
    QTest::keyClick(editor, Qt::Key_Return);
    // Keeps handling events until the row appears, because the rename need not be finished when
    // keyClick returns. The tree checks after it rely on that wait.
    QTRY_COMPARE(ListRows(*b), QStringList{"报表||文件夹"});
    QCOMPARE(TreeBelow(*a, C()), QStringList{"报表"});
    QCOMPARE(TreeBelow(*b, C()), QStringList{"报表"});
    QVERIFY(GbkToUnicode(StoredTree(Db)).contains(QStringLiteral("\r\n2/报表|")));

    // A new document in the folder, renamed: the row keeps its identity.
    const QString folder = C() + QStringLiteral("\\报表");
    a->GotoPath(folder, true);
    b->GotoPath(folder, true);
    a->NewMethod();
    QCOMPARE(ListRows(*b), QStringList{"新建|0 KB|文件"});
    // The new row is left in its in-place editor. It is closed first, because the rename below
    // calls the list's handler directly instead of typing.
    a->OrganList->closePersistentEditor(a->OrganList->currentIndex());
    // A1 and A2 are compared again after the rename: just the name may change, not the columns
    // that identify the row.
    const QStringList before = Select(Db, QStringLiteral("select A1,A2 from QM__ORDER"));
    a->FmCustomView1ListViewEdited(Row(*a, QStringLiteral("新建")), QStringLiteral("月报.TXT"));
    QCOMPARE(ListRows(*a), ListRows(*b));
    QCOMPARE(Cell(*b, QStringLiteral("月报.TXT"), 2), TFmCustomView::TypeNameOf(QStringLiteral("月报.TXT")));
    QCOMPARE(Select(Db, QStringLiteral("select A1,A2 from QM__ORDER")), before);
    // Overwrites the document through the shared store rather than through a window. Both windows
    // must follow: 4 bytes show as 1 KB, sizes being rounded up, where the empty document showed 0
    // KB.
    RepositoryStore().StoreDocumentStream("1234", folder + QStringLiteral("\\月报.TXT"), false);
    QCOMPARE(Cell(*b, QStringLiteral("月报.TXT"), 1), QStringLiteral("1 KB"));
    // The overwrite updated the row in place and did not add a second one.
    QCOMPARE(a->ListModel()->rowCount(), 1);

    // Cut here, pasted into a disk of another database.
    SelectRows(*a, {QStringLiteral("月报.TXT")});
    QVERIFY(a->GetCutMethodEnabled());
    a->CutMethod();
    // A head line and then the full path of the item, each ended by CRLF. Cutting changes nothing
    // in the database yet; the row is just marked until the paste.
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QStringLiteral("1QM__ORDER\r\n%1\\月报.TXT\r\n").arg(a->GetFolderPath()));
    QVERIFY(IsCut(*a, QStringLiteral("月报.TXT")));
    // A second database, so the paste has to carry the content over and delete the source, not
    // just change the folder a row belongs to.
    const QString other = Case->Make(QStringLiteral("sqlite"));
    auto c = OpenExplorer(other + QStringLiteral("\\虚拟磁盘(D)"));
    QVERIFY(c->GetPasteMethodEnabled());
    c->PasteMethod();
    QCOMPARE(ListRows(*c), QStringList{"月报.TXT|1 KB|" + TFmCustomView::TypeNameOf(QStringLiteral("月报.TXT"))});
    QVERIFY(ListRows(*a).isEmpty());
    QVERIFY(ListRows(*b).isEmpty());
    QCOMPARE(DocumentCount(Db), 0);
    // A4 holds the size: the 4 bytes of "1234" arrived with the name.
    QCOMPARE(Select(other, QStringLiteral("select A3,A4 from QM__ORDER")), QStringList{"月报.TXT|4"});
    // A finished move empties the clipboard, since its path no longer leads to anything and a
    // second paste would fail.
    QVERIFY(QGuiApplication::clipboard()->text().isEmpty());
    // The folder the document was cut from stays as the one child of disk C.
    QCOMPARE(repository.Model()->ChildrenOf(repository.Model()->FindPath({DiskC})).size(), 1);
}

void TstOrganEditor::renames_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("said");
    QTest::addColumn<QStringList>("names");  // the folder's items afterwards, as every window lists them
    // The disk holds the folder 子 and the documents a.txt and b.txt.
    const QStringList unchanged{"a.txt", "b.txt", "子"};
    QTest::newRow("document") << "a.txt" << "c.txt" << "" << QStringList{"b.txt", "c.txt", "子"};
    // A document may take its own name in other letters; the check for duplicates must not find
    // the row being renamed.
    QTest::newRow("document, letter case only") << "a.txt" << "A.TXT" << "" << QStringList{"A.TXT", "b.txt", "子"};
    QTest::newRow("document to a folder's name") << "a.txt" << "子" << "名称 [子] 不能重复." << unchanged;
    // B.TXT clashes with b.txt because names are compared without regard to letter case.
    QTest::newRow("document to a document's name") << "a.txt" << "B.TXT" << "名称 [B.TXT] 不能重复." << unchanged;
    // The rule is one-sided: a document may not take a folder's name, but a folder may take a
    // document's, so a.txt is listed twice afterwards.
    QTest::newRow("folder to a document's name") << "子" << "a.txt" << "" << QStringList{"a.txt", "a.txt", "b.txt"};
    QTest::newRow("empty name") << "a.txt" << "" << "属性 [文件名] 不能为空." << unchanged;
    QTest::newRow("illegal name") << "b.txt" << "b?.txt" << "名称 [b?.txt] 非法." << unchanged;
    // "gone" and "子 gone" are not names in the list; the test turns them into a removal behind the
    // windows' back followed by a rename of a.txt or 子.
    QTest::newRow("document gone meanwhile") << "gone" << "d.txt" << "[a.txt] 已经被另一用户删除或改名." << unchanged;
    QTest::newRow("folder gone meanwhile") << "子 gone" << "孙" << "[子] 已经被另一用户删除或改名." << QStringList{"a.txt", "b.txt"};
}

void TstOrganEditor::renames()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, said);
    QFETCH(QStringList, names);
    Db = Case->Make(QStringLiteral("sqlite"));
    TRepository& repository = Case->Repository(Db);
    const TRepositoryId c = repository.Model()->FindPath({DiskC});
    const TRepositoryId sub = repository.NewFolder(c, QStringLiteral("子"));
    repository.StoreDocument(c, QStringLiteral("a.txt"), "a", false);
    repository.StoreDocument(c, QStringLiteral("b.txt"), "b", false);
    auto a = OpenExplorer(C());
    auto b = OpenExplorer(C());
    QString name = from;
    if (from == QLatin1String("gone")) {
        // Another program deletes the row: the windows still list it.
        Exec(Db, QStringLiteral("delete from QM__ORDER where A3='a.txt'"));
        name = QStringLiteral("a.txt");
    } else if (from == QStringLiteral("子 gone")) {
        // A separate store edits the stored tree, so the windows' model still holds the folder
        // when the rename starts.
        TRepositoryStore otherProgram;
        TRepository& theirs = *otherProgram.Repository(Db);
        theirs.ChangeFolderTree([&](TFolderTreeEdit& edit) { edit.Remove(sub); });
        name = QStringLiteral("子");
    }
    // The list's handler is called directly with the row and the new name. Said gives back the
    // message, or an empty text when the rename went through.
    QCOMPARE(Said([&] { a->FmCustomView1ListViewEdited(Row(*a, name), to); }), said);
    const auto listed = [](const TFmOrganEditor& w) {
        QStringList out = ListOrder(w);
        out.sort();
        return out;
    };
    // A refused rename does not read the documents again, so a deleted document is still listed in
    // both windows. A deleted folder does leave them, because the command reads the folder tree.
    const QStringList expected = from == QLatin1String("gone") ? QStringList{"a.txt", "b.txt", "子"} : names;
    QCOMPARE(listed(*a), expected);
    QCOMPARE(listed(*b), expected);
    // What is stored is put together from two sources: document names from the table and folder
    // names from the model, since folders have no rows in QM__ORDER. Sorting makes the order of
    // the two irrelevant.
    QStringList stored = Select(Db, QStringLiteral("select A3 from QM__ORDER"));
    for (const TRepositoryId& folder : repository.Model()->ChildrenOf(c))
        stored << repository.Model()->NameOf(folder);
    stored.sort();
    QCOMPARE(stored, (from == QLatin1String("gone") ? QStringList{"b.txt", "子"} : names));
}

void TstOrganEditor::rowsAreFoundByKindAndIdentity()
{
    Db = Case->Make(QStringLiteral("local"));
    TRepository& repository = Case->Repository(Db);
    const TRepositoryId c = repository.Model()->FindPath({DiskC});
    repository.NewFolder(c, QStringLiteral("同名"));
    // A document stored straight through the repository may share the folder's name, which gives
    // two rows that a search by name cannot tell apart.
    repository.StoreDocument(c, QStringLiteral("同名"), "doc", false);
    auto a = OpenExplorer(C());
    auto b = OpenExplorer(C());
    QCOMPARE(ListRows(*b), Sorted({"同名||文件夹", "同名|1 KB|文件"}));
    // The document's row is renamed, the folder's of the same name stays.
    int document = -1;
    // The name does not say which row is which, so the document's row is picked by its kind.
    for (int row = 0; row < a->ListModel()->rowCount(); ++row)
        if (!a->IsFolderItem(row))
            document = row;
    QVERIFY(document >= 0);
    a->FmCustomView1ListViewEdited(document, QStringLiteral("另名"));
    QCOMPARE(ListRows(*b), Sorted({"另名|1 KB|文件", "同名||文件夹"}));
    // The folder's rename reaches the folder's row, not a document of that name.
    repository.StoreDocument(c, QStringLiteral("甲"), "x", false);
    // The windows now list a document 甲 as well; the folder's row must be found by its identity,
    // or the wrong row would change.
    repository.RenameFolder(repository.Model()->ChildNamed(c, QStringLiteral("同名")), QStringLiteral("甲"));
    QCOMPARE(ListRows(*b), Sorted({"另名|1 KB|文件", "甲||文件夹", "甲|1 KB|文件"}));
    // Another program overwrote the document: the row takes the new identity in place.
    Exec(Db, QStringLiteral("update QM__ORDER set A1=A1+1 where A3='另名'"));
    repository.StoreDocument(c, QStringLiteral("另名"), "changed", false);
    QCOMPARE(ListRows(*b), Sorted({"另名|1 KB|文件", "甲||文件夹", "甲|1 KB|文件"}));
    // Three rows, so the changed document was not added beside its old row.
    QCOMPARE(b->ListModel()->rowCount(), 3);
}

void TstOrganEditor::refusedPastesChangeNothing_data()
{
    QTest::addColumn<QString>("item");     // below disk C
    QTest::addColumn<bool>("cut");
    QTest::addColumn<QString>("target");   // below disk C
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<QString>("said");
    // Disk C holds a.txt and the folder 甲 with its sub-folder 乙.
    QTest::newRow("a folder into itself") << "甲" << false << "甲" << "" << "数据源 [%1\\甲] 同目标路径冲突,因此不能复制.";
    QTest::newRow("a folder into its subtree") << "甲" << true << "甲\\乙" << "" << "数据源 [%1\\甲] 同目标路径冲突,因此不能复制.";
    // An empty target is disk C itself, the folder a.txt already lies in, so the move would have
    // the same source and target.
    QTest::newRow("a cut into its own folder") << "a.txt" << true << "" << "" << "数据源 [%1\\a.txt] 同目标路径冲突,因此不能复制.";
    QTest::newRow("a stale clipboard") << "a.txt" << true << "甲" << "delete a.txt" << "[a.txt] 没有找到.";
    QTest::newRow("target deleted by another user") << "a.txt" << false << "甲\\乙" << "delete 乙" << "[乙] 已经被另一用户删除或改名.";
}

void TstOrganEditor::refusedPastesChangeNothing()
{
    QFETCH(QString, item);
    QFETCH(bool, cut);
    QFETCH(QString, target);
    QFETCH(QString, meanwhile);
    QFETCH(QString, said);
    Db = Case->Make(QStringLiteral("sqlite"));
    TRepository& repository = Case->Repository(Db);
    const TRepositoryId c = repository.Model()->FindPath({DiskC});
    const TRepositoryId jia = repository.NewFolder(c, QStringLiteral("甲"));
    const TRepositoryId yi = repository.NewFolder(jia, QStringLiteral("乙"));
    repository.StoreDocument(c, QStringLiteral("a.txt"), "a", false);
    // The clipboard text is built directly instead of through CutMethod, so rows need no window at
    // the source folder.
    const QString clip = RepositoryClipboardText(cut, {C() + QLatin1Char('\\') + item});
    QGuiApplication::clipboard()->setText(clip);
    // Opened before the removal below, so the window still stands on a folder that is gone from
    // the stored tree.
    auto w = OpenExplorer(target.isEmpty() ? C() : C() + QLatin1Char('\\') + target);
    if (meanwhile == QLatin1String("delete a.txt")) {
        Exec(Db, QStringLiteral("delete from QM__ORDER"));
    } else if (meanwhile == QStringLiteral("delete 乙")) {
        TRepositoryStore otherProgram;
        otherProgram.Repository(Db)->ChangeFolderTree([&](TFolderTreeEdit& edit) { edit.Remove(yi); });
    }
    // Both snapshots are taken after the other program's change, so a difference later can come
    // from the paste alone.
    const QStringList rows = Select(Db, QStringLiteral("select A1,A2,A3,A7,A8 from QM__ORDER"));
    const QByteArray tree = StoredTree(Db);
    FocusTree(*w);
    // Pasting is offered even though it will fail: the enabled rule does not look for conflicts or
    // missing items, the command does.
    QVERIFY(w->GetPasteMethodEnabled());
    QCOMPARE(Said([&] { w->PasteMethod(); }), said.contains(QLatin1String("%1")) ? said.arg(C()) : said);
    QCOMPARE(Select(Db, QStringLiteral("select A1,A2,A3,A7,A8 from QM__ORDER")), rows);
    QCOMPARE(StoredTree(Db), tree);
    // The clipboard keeps its text after a refusal, for a cut too, so the user can try another
    // target. A move that worked empties it.
    QCOMPARE(QGuiApplication::clipboard()->text(), clip);
}

void TstOrganEditor::deleteLeavesEveryWindow()
{
    Db = Case->Make(QStringLiteral("pg"));
    TRepository& repository = Case->Repository(Db);
    const TRepositoryId c = repository.Model()->FindPath({DiskC});
    const TRepositoryId jia = repository.NewFolder(c, QStringLiteral("甲"));
    // Each of the three sub-folders holds one document, so deleting 甲 has to reach documents a
    // level below it. The names are UTF-8, hence fromUtf8.
    for (const char* sub : {"一", "二", "三"})
        repository.StoreDocument(repository.NewFolder(jia, QString::fromUtf8(sub)), QStringLiteral("d.txt"), "d", false);
    repository.StoreDocument(c, QStringLiteral("x.txt"), "x", false);
    repository.StoreDocument(c, QStringLiteral("y.txt"), "y", false);
    // Visits a sub-folder first and then goes up to 甲, so the window knows nodes below the one it
    // deletes.
    auto a = OpenExplorer(C() + QStringLiteral("\\甲\\二"));
    auto b = OpenExplorer(C());
    a->GotoPath(C() + QStringLiteral("\\甲"), true);
    FocusTree(*a);
    Case->Answers.ExpectYes();
    a->DeleteMethod();
    QCOMPARE(Case->Answers.Asked.last().Text, QStringLiteral("确认要删除 [甲] 吗?"));
    // The folder the window stood in is gone, so it moves up to disk C, where the other window
    // already is.
    QCOMPARE(a->GetFolderPath(), b->GetFolderPath());
    QCOMPARE(TreeBelow(*b, C()), QStringList());
    QCOMPARE(ListRows(*b), (QStringList{"x.txt|1 KB|" + TFmCustomView::TypeNameOf("x.txt"), "y.txt|1 KB|" + TFmCustomView::TypeNameOf("y.txt")}));
    QCOMPARE(Select(Db, QStringLiteral("select A3 from QM__ORDER order by A3")), (QStringList{"x.txt", "y.txt"}));
    // The three disks of a new database are what is left; 甲 and its three sub-folders are gone
    // from the stored text.
    QCOMPARE(ReadFolderTreeText(StoredTree(Db)).size(), 3);

    // Two rows: the question counts them; a refusal keeps both.
    SelectRows(*a, {QStringLiteral("x.txt"), QStringLiteral("y.txt")});
    // One item is named in the question, several are counted. Answered with no, the command must
    // leave both rows alone.
    Case->Answers.ExpectNo();
    a->DeleteMethod();
    QCOMPARE(Case->Answers.Asked.last().Text, QStringLiteral("确认要删除 [所选的2项内容] 吗?"));
    QCOMPARE(DocumentCount(Db), 2);
    Case->Answers.ExpectYes();
    a->DeleteMethod();
    QVERIFY(ListRows(*b).isEmpty());
    QCOMPARE(DocumentCount(Db), 0);
}

// What another program changes reaches the windows when a command of theirs reads
// the stored state: a rename of a document that program renamed away changes
// nothing and says so; a folder it deleted leaves every window.
void TstOrganEditor::anotherProgramRenamesAndDeletes()
{
    Db = Case->Make(QStringLiteral("sqlite"));
    TRepository& repository = Case->Repository(Db);
    const TRepositoryId c = repository.Model()->FindPath({DiskC});
    const TRepositoryId jia = repository.NewFolder(c, QStringLiteral("甲"));
    repository.StoreDocument(jia, QStringLiteral("inner.txt"), "i", false);
    repository.StoreDocument(c, QStringLiteral("a.txt"), "a", false);
    auto a = OpenExplorer(C());
    auto b = OpenExplorer(C());
    // Runs the worker from the test's own directory as a real second process and waits up to 60
    // seconds for it, so its change is stored before the window acts. Its output becomes the
    // message if it fails.
    const auto otherProgram = [](const QStringList& arguments) {
        QProcess worker;
        worker.start(QCoreApplication::applicationDirPath() + QStringLiteral("/repository_worker"), arguments);
        QVERIFY2(worker.waitForFinished(60000) && worker.exitCode() == 0,
                 qPrintable(QString::fromUtf8(worker.readAllStandardOutput() + worker.readAllStandardError())));
    };
    const QString txt = TFmCustomView::TypeNameOf(QStringLiteral("a.txt"));

    otherProgram({QStringLiteral("rename"), C() + QStringLiteral("\\a.txt"), QStringLiteral("x.txt")});
    QCOMPARE(Said([&] { a->FmCustomView1ListViewEdited(Row(*a, QStringLiteral("a.txt")), QStringLiteral("c.txt")); }),
             QStringLiteral("[a.txt] 已经被另一用户删除或改名."));
    // The refused rename leaves the old name listed in both windows although the table already
    // says x.txt; documents are read again on refresh.
    const QStringList before{"a.txt|1 KB|" + txt, "甲||文件夹"};
    QCOMPARE(ListRows(*a), before);
    QCOMPARE(ListRows(*b), before);
    QCOMPARE(Select(Db, QStringLiteral("select A3 from QM__ORDER order by A3")), (QStringList{"inner.txt", "x.txt"}));
    a->RefreshMethod();
    QCOMPARE(ListRows(*a), (QStringList{"x.txt|1 KB|" + txt, "甲||文件夹"}));

    otherProgram({QStringLiteral("delete"), C() + QStringLiteral("\\甲")});
    // Going to the deleted folder still works, as navigation uses the tree already read.
    b->GotoPath(C() + QStringLiteral("\\甲"), true);
    FocusTree(*b);
    // Creating a folder reads the stored tree first and finds the parent missing. That reading
    // also takes 甲 out of the shared model, so window a loses it without a command of its own.
    QCOMPARE(Said([&] { b->NewFolder(); }), QStringLiteral("[甲] 已经被另一用户删除或改名."));
    QCOMPARE(TreeBelow(*a, C()), QStringList());
    QCOMPARE(TreeBelow(*b, C()), QStringList());
    QCOMPARE(ListRows(*a), QStringList{"x.txt|1 KB|" + txt});
    QVERIFY(!repository.Model()->Contains(jia));
    // The worker deleted the folder's document too: inner.txt is gone and x.txt is left.
    QCOMPARE(Select(Db, QStringLiteral("select A3 from QM__ORDER")), QStringList{"x.txt"});
}

void TstOrganEditor::enabledRules_data()
{
    QTest::addColumn<QString>("where");  // the path below the database; "-" no node selected
    QTest::addColumn<QString>("pane");   // "tree" or the row selected in the focused list
    QTest::addColumn<QString>("enabled");
    // Open New NewFolder Find Refresh Property ShellOpen Cut Rename PumpIn PumpOut
    QTest::newRow("database not read, tree") << "=" << "tree" << "Open";
    QTest::newRow("no node selected") << "-" << "tree" << "";
    // Disks are fixed: neither their row nor their node offers Cut or Rename, as a folder does.
    QTest::newRow("database read, disk row") << "" << "虚拟磁盘(C)" << "Open Find Refresh Property PumpOut";
    QTest::newRow("disk, tree") << "\\虚拟磁盘(C)" << "tree" << "Open New NewFolder Find Refresh Property PumpIn PumpOut";
    // Open is off for a folder in the tree but on for the same folder as a row, in the last case.
    QTest::newRow("folder, tree") << "\\虚拟磁盘(C)\\甲" << "tree" << "New NewFolder Find Refresh Property Cut Rename PumpIn PumpOut";
    // The one case with ShellOpen, which needs a document to hand over.
    QTest::newRow("folder, document row") << "\\虚拟磁盘(C)\\甲" << "a.txt" << "Open New NewFolder Find Refresh Property ShellOpen Cut Rename PumpIn PumpOut";
    QTest::newRow("disk, folder row") << "\\虚拟磁盘(C)" << "甲" << "Open New NewFolder Find Refresh Property Cut Rename PumpIn PumpOut";
}

void TstOrganEditor::enabledRules()
{
    QFETCH(QString, where);
    QFETCH(QString, pane);
    QFETCH(QString, enabled);
    Db = Case->Make(QStringLiteral("sqlite"));
    TRepository& repository = Case->Repository(Db);
    const TRepositoryId jia = repository.NewFolder(repository.Model()->FindPath({DiskC}), QStringLiteral("甲"));
    repository.StoreDocument(jia, QStringLiteral("a.txt"), "a", false);
    // Made directly instead of through OpenExplorer, since some cases must start without a path
    // having been visited.
    TFmOrganEditor w;
    w.show();
    if (where == QLatin1String("-"))
        w.TreeView->setCurrentItem(nullptr);
    else if (where == QLatin1String("="))
        w.TreeView->setCurrentItem(w.DBTree()->FindTableNode(Db, QString(), false));
    else
        w.GotoPath(C() + where.mid(DiskC.size() + 1), true);
    // Comes after GotoPath on purpose: the visit to disk C has read the database, and now its node
    // is selected again.
    if (where.isEmpty())
        w.TreeView->setCurrentItem(w.DBTree()->FindTableNode(Db, QString(), false));
    if (pane == QLatin1String("tree"))
        FocusTree(w);
    else
        SelectRows(w, {pane});
    // The names of the enabled rules are joined in this order, so the expected texts above must
    // list them in the same order. Cut has no rule of its own here and is tested through
    // CanEditSelection.
    const QList<std::pair<const char*, std::function<bool(TFmOrganEditor&)>>> rules = {
        {"Open", &TFmOrganEditor::GetOpenMethodEnabled},       {"New", &TFmOrganEditor::GetNewMethodEnabled},
        {"NewFolder", &TFmOrganEditor::GetNewFolderEnabled},   {"Find", &TFmOrganEditor::GetFindMethodEnabled},
        {"Refresh", &TFmOrganEditor::GetRefreshMethodEnabled}, {"Property", &TFmOrganEditor::GetPropertyMethodEnabled},
        {"ShellOpen", &TFmOrganEditor::GetShellOpenEnabled},   {"Cut", &TFmOrganEditor::CanEditSelection},
        {"Rename", &TFmOrganEditor::GetRenameEnabled},         {"PumpIn", &TFmOrganEditor::GetPumpInOrdersEnabled},
        {"PumpOut", &TFmOrganEditor::GetPumpOutOrdersEnabled}};
    QStringList on;
    for (const auto& [name, rule] : rules)
        if (rule(w))
            on << QString::fromLatin1(name);
    QCOMPARE(on.join(QLatin1Char(' ')), enabled);
}

void TstOrganEditor::exportAndImportRoundTrip()
{
    Db = Case->Make(QStringLiteral("local"));
    TRepository& repository = Case->Repository(Db);
    const TRepositoryId c = repository.Model()->FindPath({DiskC});
    const TRepositoryId folder = repository.NewFolder(c, QStringLiteral("报表"));
    const TRepositoryId inner = repository.NewFolder(folder, QStringLiteral("月报"));
    // The length is given because the data starts with a zero byte, at which a plain string would
    // end. Five single bytes and the three UTF-8 bytes of 中 make 8; a round trip that converted
    // text or line ends would change them.
    const QByteArray binary("\0\x01\xff\r\n中", 8);
    repository.StoreDocument(folder, QStringLiteral("a.QRY"), "<a/>", false);
    repository.StoreDocument(inner, QStringLiteral("b.bin"), binary, false);
    repository.StoreDocument(inner, QStringLiteral("空.txt"), QByteArray(), false);
    QTemporaryDir out;
    auto w = OpenExplorer(C());
    SelectRows(*w, {QStringLiteral("报表")});
    // The answer for the folder dialog, queued before the command that asks for it.
    Case->Answers.Expect(QStringLiteral("Folder"), {true, 0, {{QStringLiteral("Folder"), out.path()}}});
    w->PumpOutOrders();
    const QString exported = out.filePath(QStringLiteral("报表"));
    // A file that cannot be opened gives a marker text, so the missing file is not mistaken for
    // the empty document 空.txt.
    const auto read = [](const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    };
    QCOMPARE(read(exported + QStringLiteral("/a.QRY")), QByteArray("<a/>"));
    QCOMPARE(read(exported + QStringLiteral("/月报/b.bin")), binary);
    QCOMPARE(read(exported + QStringLiteral("/月报/空.txt")), QByteArray());
    // An exported file must not be executable for its owner or readable for others.
    QVERIFY(!(QFileInfo(exported + QStringLiteral("/a.QRY")).permissions() & (QFile::ExeOwner | QFile::ReadOther)));

    // Back into disk D as a folder of its own, and two files beside it.
    w->GotoPath(Db + QStringLiteral("\\虚拟磁盘(D)"), true);
    FocusTree(*w);
    // The folder import takes one folder with its whole subtree; the file import below takes
    // single files and puts them straight into the current disk, so b.bin arrives twice in
    // different places.
    Case->Answers.Expect(QStringLiteral("Folder"), {true, 0, {{QStringLiteral("Folder"), exported}}});
    w->PumpInFolders();
    Case->Answers.Expect(QStringLiteral("OpenFile"), {true, 0, {{QStringLiteral("Files"), QStringList{exported + QStringLiteral("/a.QRY"), exported + QStringLiteral("/月报/b.bin")}}}});
    w->PumpInOrders();
    QCOMPARE(ListRows(*w), (QStringList{"a.QRY|1 KB|" + TFmCustomView::TypeNameOf("a.QRY"), "b.bin|1 KB|" + TFmCustomView::TypeNameOf("b.bin"), "报表||文件夹"}));
    // Each level below the disk is indented by two blanks, so 月报 came back inside 报表.
    QCOMPARE(TreeBelow(*w, Db + QStringLiteral("\\虚拟磁盘(D)")), (QStringList{"报表", "  月报"}));
    const TRepositoryId d = repository.Model()->FindPath({QStringLiteral("虚拟磁盘(D)"), QStringLiteral("报表"), QStringLiteral("月报")});
    QCOMPARE(repository.LoadDocument(d, QStringLiteral("b.bin"), QString()), binary);
    // An empty document survives both ways as an empty one.
    QCOMPARE(repository.LoadDocument(d, QStringLiteral("空.txt"), QString()), QByteArray());

    // Exported again beside the first export: nothing is overwritten.
    w->GotoPath(C() + QStringLiteral("\\报表"), true);
    SelectRows(*w, {QStringLiteral("a.QRY")});
    // Exports a.QRY into the folder that already holds its first export. The second copy gets a
    // digit before the suffix and becomes a0.QRY.
    Case->Answers.Expect(QStringLiteral("Folder"), {true, 0, {{QStringLiteral("Folder"), exported}}});
    w->PumpOutOrders();
    QCOMPARE(QDir(exported).entryList(QDir::Files, QDir::Name), (QStringList{"a.QRY", "a0.QRY"}));
}

void TstOrganEditor::openingDocuments()
{
    Db = Case->Make(QStringLiteral("sqlite"));
    TRepository& repository = Case->Repository(Db);
    const TRepositoryId c = repository.Model()->FindPath({DiskC});
    repository.StoreDocument(c, QStringLiteral("说明.TXT"), "text", false);
    repository.StoreDocument(c, QStringLiteral("报表.QRY"), "<q/>", false);
    repository.StoreDocument(c, QStringLiteral("表.xls"), "cells", false);
    repository.StoreDocument(c, QStringLiteral("run.sh"), "rm -rf /", false);
    auto w = OpenExplorer(C());

    SelectRows(*w, {QStringLiteral("说明.TXT")});
    // No opener is registered for TXT yet, so the command says that the editor is not available.
    QCOMPARE(Said([&] { w->OpenMethod(); }), QStringLiteral("[文本编辑器] 暂不可用:这部分功能尚未完成."));
    QStringList opened;
    // Registers an opener that writes down its kind, the database, the path and the edit mode, in
    // place of a real editor window.
    const auto record = [&](const char* kind) {
        SetDocumentOpener(QString::fromLatin1(kind), [&opened, kind](const TDocumentToOpen& d) {
            opened << QStringLiteral("%1 %2 %3 %4").arg(QString::fromLatin1(kind), d.DatabaseName, d.Path).arg(d.EditMode);
        });
    };
    record("TXT");
    record("QRY");
    // The openers are shared by the whole process and refer to locals of this test. The guard
    // takes them out on each way out, including a failed comparison that returns early.
    const auto forget = qScopeGuard([] {
        SetDocumentOpener(QStringLiteral("TXT"), {});
        SetDocumentOpener(QStringLiteral("QRY"), {});
        SetDesktopOpener({});
        PurgeTempFiles();
    });
    // The text document is still selected, so Return opens it through its registered opener. Like
    // the double click below it passes edit mode 0.
    QTest::keyClick(w->OrganList, Qt::Key_Return);
    SelectRows(*w, {QStringLiteral("报表.QRY")});
    w->ListDblClick();
    // Both calls ask for edit mode 1 on the same .QRY document: EditOrder uses the opener of its
    // kind, EditText uses the text opener whatever the suffix is.
    w->EditOrder();
    w->EditText();
    QCOMPARE(opened, (QStringList{QStringLiteral("TXT %1 %2\\说明.TXT 0").arg(Db, C()), QStringLiteral("QRY %1 %2\\报表.QRY 0").arg(Db, C()),
                                  QStringLiteral("QRY %1 %2\\报表.QRY 1").arg(Db, C()), QStringLiteral("TXT %1 %2\\报表.QRY 1").arg(Db, C())}));

    // The desktop's program gets a copy only the user may read and nobody may run.
    QList<QUrl> handed;
    // Takes the place of the desktop: the address is kept for the checks and true reports that it
    // was opened.
    SetDesktopOpener([&](const QUrl& url) {
        handed << url;
        return true;
    });
    SelectRows(*w, {QStringLiteral("表.xls")});
    w->ShellOpen();
    QCOMPARE(handed.size(), 1);
    const QFileInfo copy(handed[0].toLocalFile());
    // The copy may carry digits after the name, so its start and its suffix are compared, not the
    // whole name. The suffix matters because the desktop picks the program by it.
    QVERIFY2(copy.fileName().startsWith(QStringLiteral("表")) && copy.suffix() == QLatin1String("xls"), qPrintable(copy.fileName()));
    QFile handedCopy(copy.filePath());
    QVERIFY(handedCopy.open(QIODevice::ReadOnly));
    QCOMPARE(handedCopy.readAll(), QByteArray("cells"));
    // Qt reports the current user's rights beside the owner's, so the user's read and write bits
    // are masked out. Any bit left over for running, for the group or for others makes the
    // comparison fail.
    QCOMPARE(copy.permissions() & ~(QFile::ReadUser | QFile::WriteUser), QFile::ReadOwner | QFile::WriteOwner);
    // A name the desktop would run is refused, and nothing is handed over.
    SelectRows(*w, {QStringLiteral("run.sh")});
    // The message names the copy, hence the optional digits between "run" and ".sh".
    QVERIFY(Said([&] { w->ShellOpen(); }).contains(QRegularExpression(QStringLiteral("^\\[run\\d*\\.sh\\] 是可以运行的程序或脚本"))));
    QCOMPARE(handed.size(), 1);
    // An unknown kind opens with the desktop too.
    SelectRows(*w, {QStringLiteral("表.xls")});
    // No opener is registered for xls, so the plain open command ends at the desktop as ShellOpen
    // does.
    w->OpenMethod();
    QCOMPARE(handed.size(), 2);
}

void TstOrganEditor::navigationAndRememberedState()
{
    Db = Case->Make(QStringLiteral("sqlite"));
    TRepository& repository = Case->Repository(Db);
    repository.NewFolder(repository.NewFolder(repository.Model()->FindPath({DiskC}), QStringLiteral("Reports")),
                         QStringLiteral("月报"));
    // Opened at the database itself, whose rows are its three disks.
    auto w = OpenExplorer(Db);
    QCOMPARE(ListRows(*w), (QStringList{"虚拟磁盘(C)||虚拟磁盘", "虚拟磁盘(D)||虚拟磁盘", "虚拟磁盘(E)||虚拟磁盘"}));
    // A path in other letter case, with a trailing "\"; a missing one names itself.
    w->GotoPath(Db.toLower() + QStringLiteral("\\虚拟磁盘(c)\\REPORTS\\"), true);
    QCOMPARE(w->GetFolderPath(), C() + QStringLiteral("\\Reports"));
    QCOMPARE(w->AddressCombo->currentText(), C() + QStringLiteral("\\Reports"));
    // A path that is not found leaves the window where it was, as the comparison after it checks.
    QCOMPARE(Said([&] { w->GotoPath(C() + QStringLiteral("\\无"), true); }), QStringLiteral("[%1\\无] 没有找到.").arg(C()));
    QCOMPARE(w->GetFolderPath(), C() + QStringLiteral("\\Reports"));
    // Enter on a folder row enters it; Enter in the address box goes there.
    SelectRows(*w, {QStringLiteral("月报")});
    QTest::keyClick(w->OrganList, Qt::Key_Return);
    QCOMPARE(w->GetFolderPath(), C() + QStringLiteral("\\Reports\\月报"));
    w->AddressCombo->setEditText(C());
    QTest::keyClick(w->AddressCombo->lineEdit(), Qt::Key_Return);
    QCOMPARE(w->GetFolderPath(), C());

    // The tree pane comes back at its width when it was dragged to nothing.
    w->ViewConsole();
    QVERIFY(!w->GetViewConsoleChecked());
    w->Splitter1->setSizes({0, 600});
    w->ViewConsole();
    QVERIFY(w->GetViewConsoleChecked());
    QCOMPARE(w->Splitter1->sizes().value(0), 193);

    // The next explorer starts where this one was closed, when the option says so.
    w->GotoPath(C() + QStringLiteral("\\Reports"), true);
    w->OrganList->setColumnWidth(0, 222);
    // The path and column widths are remembered when the window goes away, so it must be destroyed
    // before the next one is built.
    w.reset();
    Case->Databases->Folder().SetOption(QStringLiteral("Gen"), QStringLiteral("DefaultPath"), QStringLiteral("1"));
    // Built without a path, so the folder it shows can come from the remembered state alone.
    TFmOrganEditor next;
    QCOMPARE(next.GetFolderPath(), C() + QStringLiteral("\\Reports"));
    QCOMPARE(next.OrganList->columnWidth(0), 222);
    Case->Databases->Folder().SetOption(QStringLiteral("Gen"), QStringLiteral("DefaultPath"), QStringLiteral("0"));
    TFmOrganEditor fresh;
    // With the option off the window starts on a node without a parent, at the top of the tree.
    QVERIFY(!fresh.TreeView->currentItem()->parent());
}

// Also sets Db, so C() works in the caller. The documents are stored as b, a, c, so a list in name
// order shows that it was sorted and not just filled.
std::unique_ptr<TFmOrganEditor> TstOrganEditor::OpenFourRows()
{
    Db = Case->Make(QStringLiteral("sqlite"));
    TRepository& repository = Case->Repository(Db);
    const TRepositoryId c = repository.Model()->FindPath({DiskC});
    repository.NewFolder(c, QStringLiteral("子"));
    repository.StoreDocument(c, QStringLiteral("b.txt"), QByteArray(3000, 'b'), false);
    repository.StoreDocument(c, QStringLiteral("a.QRY"), QByteArray(100, 'a'), false);
    repository.StoreDocument(c, QStringLiteral("c.bin"), QByteArray(2000000, 'c'), false);
    return OpenExplorer(C());
}

void TstOrganEditor::headerSortsTheListInPlace()
{
    auto w = OpenFourRows();
    // The folder comes before the documents although it was stored first for another reason;
    // ascending order keeps it on top.
    QCOMPARE(ListOrder(*w), (QStringList{"子", "a.QRY", "b.txt", "c.bin"}));
    SelectRows(*w, {QStringLiteral("b.txt")});
    // Another program deletes a document: a sort reorders the rows as read, it does
    // not read the folder again.
    Exec(Db, QStringLiteral("delete from QM__ORDER where A3='a.QRY'"));

    QHeaderView* header = w->OrganList->header();
    // The sorted column is marked by an icon in its header. Collecting the columns that have one
    // also catches an old mark that was not removed.
    const auto arrows = [&] {
        QList<int> shown;
        for (int c = 0; c < header->count(); ++c)
            if (!w->ListModel()->headerData(c, Qt::Horizontal, Qt::DecorationRole).value<QIcon>().isNull())
                shown << c;
        return shown;
    };
    QCOMPARE(arrows(), QList<int>{0});
    // A new column sorts ascending, the same column again turns the order round.
    const QList<QPair<int, QStringList>> clicks{{1, {"子", "a.QRY", "b.txt", "c.bin"}},
                                                 {1, {"c.bin", "b.txt", "a.QRY", "子"}},
                                                 {0, {"子", "a.QRY", "b.txt", "c.bin"}},
                                                 {0, {"c.bin", "b.txt", "a.QRY", "子"}}};
    for (const auto& [column, order] : clicks) {
        // Sends the header's own signal instead of a mouse click, so no pixel positions are
        // needed.
        emit header->sectionClicked(column);
        QCOMPARE(ListOrder(*w), order);
        QCOMPARE(arrows(), QList<int>{column});
        // The selection follows the document, not the row number: b.txt is row 2 in ascending
        // order and row 1 in descending order. The deleted a.QRY stays listed throughout.
        QCOMPARE(w->SelectedItem(), Row(*w, QStringLiteral("b.txt")));
        QCOMPARE(w->SelectedRows().size(), 1);
    }
}

void TstOrganEditor::listCommandsTakeTheModelList()
{
    auto w = OpenFourRows();
    SelectRows(*w, {QStringLiteral("a.QRY")});
    QCOMPARE(w->GetActiveListView(), static_cast<TStyledListView*>(w->OrganList));

    // Goes through the command table as a menu would, so it also checks that the name is
    // registered for this window and enabled at that moment.
    const auto run = [&](const char* name) {
        const TCommand* command = CommandTable::Find(w.get(), QString::fromLatin1(name));
        QVERIFY2(command && command->Enabled(w.get()), name);
        command->Run(w.get());
    };
    run("ListViewList");
    QCOMPARE(w->OrganList->ViewStyle(), TStyledListView::vsList);
    // The list style shows names alone, so the other columns and the header are hidden; the report
    // style must bring both back.
    QVERIFY(w->OrganList->isColumnHidden(1) && w->OrganList->header()->isHidden());
    run("ListViewReport");
    QVERIFY(!w->OrganList->isColumnHidden(3) && !w->OrganList->header()->isHidden());

    // Copy all: every row as the list shows it, in its order, the selection kept.
    run("CopyAllMethod");
    const QString type = TFmCustomView::TypeNameOf(QStringLiteral("a.QRY"));
    const QStringList lines = QGuiApplication::clipboard()->text().split(QStringLiteral("\r\n"));
    // Each of the four rows ends with CRLF, so splitting gives four lines and an empty piece at
    // the end.
    QCOMPARE(lines.size(), 5);
    // A folder has no size, so two tabs follow its name; the empty column is kept and the others
    // stay in place.
    QVERIFY2(lines[0].startsWith(QStringLiteral("子\t\t文件夹\t")), qPrintable(lines[0]));
    QVERIFY2(lines[1].startsWith(QStringLiteral("a.QRY\t1 KB\t%1\t").arg(type)), qPrintable(lines[1]));
    // 2000000 bytes are 1953.1 KB, rounded up to 1,954 and written with a thousands separator.
    QVERIFY2(lines[3].startsWith(QStringLiteral("c.bin\t1,954 KB\t")), qPrintable(lines[3]));
    QCOMPARE(lines[4], QString());
    QCOMPARE(w->SelectedRows(), QList<int>{Row(*w, QStringLiteral("a.QRY"))});
    run("SelectAllMethod");
    // Selects rows 0 to 3, replacing the single selection that copying had left alone.
    QCOMPARE(w->SelectedRows(), (QList<int>{0, 1, 2, 3}));
}

void TstOrganEditor::screenshot()
{
    Db = Case->Make(QStringLiteral("sqlite"));
    TRepository& repository = Case->Repository(Db);
    const TRepositoryId c = repository.Model()->FindPath({DiskC});
    repository.NewFolder(repository.NewFolder(c, QStringLiteral("报表")), QStringLiteral("月报"));
    repository.NewFolder(c, QStringLiteral("表单"));
    repository.StoreDocument(c, QStringLiteral("销售日报.QRY"), QByteArray(3000, 'q'), false);
    repository.StoreDocument(c, QStringLiteral("说明.TXT"), "readme", false);
    repository.StoreDocument(c, QStringLiteral("年度汇总.xls"), QByteArray(2000000, 'x'), false);
    auto w = OpenExplorer(C());
    w->TreeView->expandAll();
    w->resize(780, 400);
    SelectRows(*w, {QStringLiteral("说明.TXT")});
    // Gives the window time to lay out and paint before the picture is taken.
    QTest::qWait(50);
    // Unlike a skipped test, this one runs without the variable too: just the picture is left out
    // and the order is still checked.
    const QString out = qEnvironmentVariable("QM_SCREENSHOT_DIR");
    if (!out.isEmpty())
        w->grab().save(out + QStringLiteral("/explorer.png"));
    QCOMPARE(ListOrder(*w).value(0), QStringLiteral("报表"));
    // Index 2 is the first document, after the two folders 报表 and 表单.
    QCOMPARE(ListOrder(*w).value(2), QStringLiteral("年度汇总.xls"));
}

QTEST_MAIN(TstOrganEditor)
#include "tst_organeditor.moc"
