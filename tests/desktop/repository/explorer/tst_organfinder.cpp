/*
 * Runs a finder window against a fresh sqlite repository per test and compares its rows with
 * expected names and folders. Each test calls MakeFixture first, which fills the repository and
 * sets the database path that the other helpers build on. The table-driven test covers matching
 * and scope by calling the finder directly. The other two go through explorer windows: one starts
 * a find from an explorer, the other passes rows on by clipboard and by opening explorers at them.
 */
#include "support/ExplorerTestKit.h"
#include "desktop/repository/explorer/OrganEditor.h"
#include "desktop/repository/explorer/OrganFinder.h"
#include "core/repository/store/Repository.h"
#include "desktop/repository/views/CustomView.h"
#include "desktop/common/ui/ListView.h"
#include "desktop/dataviews/find/Finder.h"
#include "desktop/shell/dialogset/DialogSet.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>

// The finder on a real repository: which names a find text finds, in which scope,
// and what the user does with the rows (copy or cut them for an explorer, go to them).
class TstOrganFinder : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls initTestCase once, and init and cleanup around every test function, for
    // finds() around every data row. So no row sees another row's repository.
    void initTestCase();
    void init();
    void cleanup();
    void finds_data();
    void finds();
    void findCommandAsksAndOpensAFinder();
    void rowsGoToClipboardAndExplorers();

private:
    std::unique_ptr<TExplorerCase> Case;
    // Empty until MakeFixture has run; C() gives a usable path only after that.
    QString Db;
    QString C() const { return Db + QStringLiteral("\\虚拟磁盘(C)"); }
    // Disk C holds the folders ABC目录 (with xa_by and the document "sub abc.txt"
    // inside) and a_b, and the documents below; disk D holds "abc d.txt".
    void MakeFixture();
};

namespace {

// What the finder lists: "name (folder below the database)", sorted.
QStringList Found(const TFmOrganFinder& finder, const QString& db)
{
    QStringList rows;
    for (int i = 0; i < finder.ListView->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = finder.ListView->topLevelItem(i);
        // Column 4 holds the folder's full path. Cutting db.size() + 1 characters drops the
        // database and the backslash after it, leaving for example "虚拟磁盘(C)\ABC目录".
        rows << QStringLiteral("%1 (%2)").arg(row->text(0), row->text(4).mid(db.size() + 1));
    }
    // Sorting makes the result independent of the finder's own row order. Duplicates stay, so a
    // folder and a document of the same name count as two rows.
    rows.sort();
    return rows;
}

} // namespace

void TstOrganFinder::initTestCase()
{
    // As the program does: the desktop's names of file types in Chinese.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    InstallFindDialog();
}

void TstOrganFinder::init()
{
    Case = std::make_unique<TExplorerCase>();
    // The clipboard belongs to the whole process, not to the case, so text from an earlier test
    // would otherwise still be there.
    QGuiApplication::clipboard()->clear();
}

void TstOrganFinder::cleanup()
{
    // A dialog the test did not expect fails it here, with the dialog's text as the message.
    // value(0) is defined for an empty list too, where indexing would not be.
    QVERIFY2(Case->Answers.Unexpected.isEmpty(), qPrintable(Case->Answers.Unexpected.value(0).Text));
    Case.reset();
}

void TstOrganFinder::MakeFixture()
{
    Db = Case->Make(QStringLiteral("sqlite"));
    TRepository& repository = Case->Repository(Db);
    const TRepositoryId c = repository.Model()->FindPath({DiskC});
    const TRepositoryId abc = repository.NewFolder(c, QStringLiteral("ABC目录"));
    repository.NewFolder(abc, QStringLiteral("xa_by"));
    repository.NewFolder(c, QStringLiteral("a_b"));
    repository.StoreDocument(abc, QStringLiteral("sub abc.txt"), "1", false);
    // Several names are near misses. "axb" would match "a_b" if the underscore were a wildcard,
    // "x0y" would match "0%" if the percent sign were one, and "xyzw" must not match "x?z".
    for (const char* name : {"abc.txt", "xyz", "xAz", "xyzw", "axb", "it's.txt", "Report.QRY", "100%.txt", "x0y"})
        repository.StoreDocument(c, QString::fromUtf8(name), "1", false);
    // The same name as the folder made above, so a find for it must list both.
    repository.StoreDocument(c, QStringLiteral("a_b"), "1", false);
    repository.StoreDocument(repository.Model()->FindPath({QStringLiteral("虚拟磁盘(D)")}), QStringLiteral("abc d.txt"), "1", false);
}

void TstOrganFinder::finds_data()
{
    QTest::addColumn<QString>("root");  // below the database; empty: all of it
    QTest::addColumn<bool>("whole");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("found");
    const QString c = QStringLiteral("虚拟磁盘(C)");
    const QString inAbc = c + QStringLiteral("\\ABC目录");
    // The expected lists must be in the order Found() sorts them, by character code: "ABC" comes
    // before "abc", and "abc d.txt" before "abc.txt" because a space is below a dot.
    QTest::newRow("anywhere, any case") << c << false << "abc"
                                        << QStringList{"ABC目录 (" + c + ")", "abc.txt (" + c + ")", "sub abc.txt (" + inAbc + ")"};
    QTest::newRow("the whole repository") << "" << false << "abc"
                                          << QStringList{"ABC目录 (" + c + ")", "abc d.txt (虚拟磁盘(D))", "abc.txt (" + c + ")",
                                                         "sub abc.txt (" + inAbc + ")"};
    // The start folder is not listed itself, although ABC目录 matches the text.
    QTest::newRow("below a folder") << inAbc << false << "abc" << QStringList{"sub abc.txt (" + inAbc + ")"};
    // A name is found if either piece matches. "abc" matches anywhere in a name, but "x?z" must
    // cover all of it: xyz and xAz fit, xyzw does not.
    QTest::newRow("two pieces, one a pattern") << c << false << "abc;x?z"
                                               << QStringList{"ABC目录 (" + c + ")", "abc.txt (" + c + ")",
                                                              "sub abc.txt (" + inAbc + ")", "xAz (" + c + ")", "xyz (" + c + ")"};
    // No name contains "nothing", so both rows come from the empty piece after the semicolon.
    QTest::newRow("a trailing ; finds all") << inAbc << false << "nothing;"
                                            << QStringList{"sub abc.txt (" + inAbc + ")", "xa_by (" + inAbc + ")"};
    // "_" and "%" stand for themselves, for documents as for folders.
    QTest::newRow("an underscore") << c << false << "a_b"
                                   << QStringList{"a_b (" + c + ")", "a_b (" + c + ")", "xa_by (" + inAbc + ")"};
    QTest::newRow("a percent sign") << c << false << "0%" << QStringList{"100%.txt (" + c + ")"};
    QTest::newRow("a pattern of the whole name") << c << false << "x?y" << QStringList{"x0y (" + c + ")"};
    QTest::newRow("a quote") << c << false << "it's" << QStringList{"it's.txt (" + c + ")"};
    QTest::newRow("whole name, any case") << c << true << "report.qry" << QStringList{"Report.QRY (" + c + ")"};
    // The extension counts as part of the name, so "abc" does not equal "abc.txt".
    QTest::newRow("whole name, no part of one") << c << true << "abc" << QStringList{};
    // Both disk names contain this text, and so does the folder path of each row, yet neither
    // leads to a match.
    QTest::newRow("disks never listed") << "" << false << "虚拟" << QStringList{};
}

void TstOrganFinder::finds()
{
    QFETCH(QString, root);
    QFETCH(bool, whole);
    QFETCH(QString, text);
    QFETCH(QStringList, found);
    MakeFixture();
    TFmOrganFinder finder;
    // An empty root passes the database path alone, with no trailing backslash.
    finder.FindDocuments(Db, root.isEmpty() ? Db : Db + QLatin1Char('\\') + root, whole, text);
    QCOMPARE(Found(finder, Db), found);
}

void TstOrganFinder::findCommandAsksAndOpensAFinder()
{
    MakeFixture();
    auto w = OpenExplorer(C() + QStringLiteral("\\ABC目录"));
    FocusTree(*w);
    QVERIFY(w->GetFindMethodEnabled());
    // Search all: the finder starts at the database, whatever is selected.
    Case->Answers.Expect(QStringLiteral("Finder"), {true, 0, {{QStringLiteral("FindText"), QStringLiteral("abc")},
                                                               {QStringLiteral("SearchAll"), true}}});
    // The answer has to be queued before this call, since the dialog is asked for during it.
    w->FindMethod();
    TFmOrganFinder* finder = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<TFmOrganFinder*>(top))
            finder = f;
    QVERIFY(finder);
    // Owns the window from here on, so it is deleted even when a check below returns early.
    const std::unique_ptr<TFmOrganFinder> closing(finder);
    // Four rows prove the scope: a search from the selected ABC目录 would give only "sub abc.txt".
    QCOMPARE(Found(*finder, Db).size(), 4);
    QCOMPARE(finder->windowTitle(), QStringLiteral("查找 - [%1,abc]").arg(Db));
    // Saves a picture only when the variable names a folder; an ordinary run skips this. The wait
    // lets the event loop lay out and paint the window before it is grabbed.
    if (const QString out = qEnvironmentVariable("QM_SCREENSHOT_DIR"); !out.isEmpty()) {
        finder->show();
        finder->resize(760, 260);
        finder->ListView->topLevelItem(1)->setSelected(true);
        QTest::qWait(50);
        finder->grab().save(out + QStringLiteral("/finder.png"));
    }
}

void TstOrganFinder::rowsGoToClipboardAndExplorers()
{
    MakeFixture();
    TFmOrganFinder finder;
    finder.show();
    finder.FindDocuments(Db, C(), false, QStringLiteral("abc"));
    // Replaces the selection with the rows of exactly these names; a name that is not listed is
    // passed over silently.
    const auto select = [&](const QStringList& names) {
        finder.ListView->clearSelection();
        for (int i = 0; i < finder.ListView->topLevelItemCount(); ++i)
            if (names.contains(finder.ListView->topLevelItem(i)->text(0)))
                finder.ListView->topLevelItem(i)->setSelected(true);
    };
    QVERIFY(!finder.GetCopyMethodEnabled());
    select({QStringLiteral("ABC目录"), QStringLiteral("abc.txt")});
    finder.CutMethod();
    // The first line tells cut (1) from copy (0). One full path per line follows, the last one
    // ended by a line break too.
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QStringLiteral("1QM__ORDER\r\n%1\\ABC目录\r\n%1\\abc.txt\r\n").arg(C()));
    QCOMPARE(finder.ListView->topLevelItem(0)->text(0), QStringLiteral("ABC目录"));
    QVERIFY(TFmCustomView::IsCutMarked(finder.ListView->topLevelItem(0)));
    // Copying the same selection must also take back the mark that the cut left on the rows.
    finder.CopyMethod();
    QVERIFY(!TFmCustomView::IsCutMarked(finder.ListView->topLevelItem(0)));
    QVERIFY(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("0QM__ORDER\r\n")));

    // An explorer pastes what the finder copied: a folder with all it holds.
    auto d = OpenExplorer(Db + QStringLiteral("\\虚拟磁盘(D)"));
    FocusTree(*d);
    d->PasteMethod();
    QCOMPARE(ListRows(*d), (QStringList{"ABC目录||文件夹", "abc d.txt|1 KB|" + TFmCustomView::TypeNameOf("abc d.txt"),
                                        "abc.txt|1 KB|" + TFmCustomView::TypeNameOf("abc.txt")}));
    // The tree shows folders only, indented by depth; xa_by below ABC目录 shows that the contents
    // were pasted along.
    QCOMPARE(TreeBelow(*d, Db + QStringLiteral("\\虚拟磁盘(D)")), (QStringList{"ABC目录", "  xa_by"}));

    // Going to a document opens an explorer with its row selected.
    const auto explorers = [] {
        QList<TFmOrganEditor*> all;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* e = qobject_cast<TFmOrganEditor*>(top))
                all << e;
        return all;
    };
    const int before = int(explorers().size());
    select({QStringLiteral("sub abc.txt")});
    finder.GotoFolderMenuClick();
    QList<TFmOrganEditor*> now = explorers();
    QCOMPARE(now.size(), before + 1);
    std::unique_ptr<TFmOrganEditor> opened;
    // Each reset deletes the window held before, so this relies on d being the only other
    // explorer.
    for (TFmOrganEditor* e : now)
        if (e != d.get())
            opened.reset(e);
    QCOMPARE(opened->GetFolderPath(), C() + QStringLiteral("\\ABC目录"));
    QCOMPARE(opened->SelectedItem(), Row(*opened, QStringLiteral("sub abc.txt")));
    // Rules out that the comparison above held only because both sides were -1, the value for no
    // selection.
    QVERIFY(opened->SelectedItem() >= 0);
    // A folder's row: the folder itself is selected.
    select({QStringLiteral("ABC目录")});
    finder.GotoFolderMenuClick();
    TFmOrganEditor* second = nullptr;
    for (TFmOrganEditor* e : explorers())
        if (e != d.get() && e != opened.get())
            second = e;
    // Closes the first explorer; it had to stay open until now so that the loop could tell the two
    // apart.
    opened.reset(second);
    QCOMPARE(opened->GetFolderPath(), C() + QStringLiteral("\\ABC目录"));
    QCOMPARE(opened->SelectedItem(), -1);
    // A row whose folder went meanwhile says so.
    Case->Repository(Db).ChangeFolderTree([&](TFolderTreeEdit& edit) {
        // The finder is not told of the removal: its row for ABC目录 stays listed and selected, and
        // the next step uses it.
        edit.Remove(Case->Repository(Db).Model()->FindPath({DiskC, QStringLiteral("ABC目录")}));
    });
    QCOMPARE(MessageOf([&] { finder.GotoFolderMenuClick(); }), QStringLiteral("[%1\\ABC目录] 没有找到.").arg(C()));
    // Deletes explorers that neither pointer owns, so none outlives the test. explorers() returns
    // its own list, which deleting windows does not disturb.
    for (TFmOrganEditor* e : explorers())
        if (e != d.get() && e != opened.get())
            delete e;
}

// The class is declared in a .cpp file, so the generated moc code has to be included after it for
// its meta-object to be defined.
QTEST_MAIN(TstOrganFinder)
#include "tst_organfinder.moc"
