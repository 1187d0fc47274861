/*
 * Runs the property command of explorer windows on databases made for the test and checks both
 * what the dialog was given and what was stored afterwards. A test fills a repository, opens a
 * window, selects a row or focuses the tree, and calls PropertyMethod. Answers for the dialogs
 * have to be queued in Case->Answers before that call, because the dialog is answered inside it;
 * what it showed is then read from Case->Answers.Asked. Where something must happen while the
 * dialog is open, a test puts its own modal seam in place and sets the usual one back afterwards.
 */
#include "support/ExplorerTestKit.h"
#include "desktop/repository/explorer/OrderProperty.h"
#include "desktop/repository/explorer/OrganEditor.h"
#include "core/repository/store/FolderTreeText.h"
#include "core/repository/store/Repository.h"
#include "core/repository/store/RepositoryStore.h"
#include "desktop/repository/views/CustomView.h"
#include "platform/base/Gbk.h"
#include "core/schema/systables/SystemData.h"

#include <QApplication>
#include <QRegularExpression>
#include <QTest>
#include <pugixml.hpp>

// The properties of repository items: what the dialog shows of a folder and of a
// document, the rights of a folder as every explorer of the database sees them, and
// the document number.
class TstOrderProperty : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void folderTotalsAndRights();
    void documentNumber_data();
    void documentNumber();
    void goneMeanwhile();
    void rightsAsTheWebReadsThem();
    void screenshot();

private:
    std::unique_ptr<TExplorerCase> Case;
    // Set by the running test from Case->Make before it uses C(), which builds its path on this
    // name.
    QString Db;
    QString C() const { return Db + QStringLiteral("\\虚拟磁盘(C)"); }
};

namespace {

// The key under which answers for the property dialog are queued; message boxes use "MsgBox" in
// the same queue.
const QString Kind = QStringLiteral("OrderProperty");

// The user groups G1, G2 and G3 in the database's group table.
void MakeGroups(const QString& db)
{
    pugi::xml_document doc;
    // Not read afterwards, but it stands before the inserts, which need QM__GROUP to be there.
    const TSystemData groups(&doc, db, QStringLiteral("UserGroup.XML"));
    for (const char* group : {"G1", "G2", "G3"})
        Exec(db, QStringLiteral("insert into QM__GROUP (A1) values ('%1')").arg(QString::fromLatin1(group)));
}

} // namespace

void TstOrderProperty::init()
{
    // A new case for each test function and data row, so queued answers and recorded questions do
    // not carry over.
    Case = std::make_unique<TExplorerCase>();
}

void TstOrderProperty::cleanup()
{
    // A question no test queued an answer for fails the test here, even if the rest passed. This
    // comes before the reset because Case owns the answers; value(0) gives a default entry on an
    // empty list, where at(0) would assert.
    QVERIFY2(Case->Answers.Unexpected.isEmpty(), qPrintable(Case->Answers.Unexpected.value(0).Text));
    Case.reset();
}

void TstOrderProperty::folderTotalsAndRights()
{
    Db = Case->Make(QStringLiteral("sqlite"));
    MakeGroups(Db);
    TRepository& repository = Case->Repository(Db);
    const TRepositoryId c = repository.Model()->FindPath({DiskC});
    const TRepositoryId jia = repository.NewFolder(c, QStringLiteral("甲"));
    const TRepositoryId yi = repository.NewFolder(jia, QStringLiteral("乙"));
    repository.NewFolder(jia, QStringLiteral("丙"));
    // Three documents of 5 bytes in 甲 and two in its sub-folder 乙, so totals that stopped at the
    // first level would show 3 files instead of 5.
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        repository.StoreDocument(jia, QString::fromLatin1(name), "12345", false);
    repository.StoreDocument(yi, QStringLiteral("d.txt"), "1", false);
    repository.StoreDocument(yi, QStringLiteral("e.txt"), "1", false);
    // Sizes past 32 bits add up as they are.
    Exec(Db, QStringLiteral("update QM__ORDER set A4=3000000000 where A3 in ('d.txt','e.txt')"));
    // Two windows on one database: what is stored through the first is later read through the
    // second.
    auto a = OpenExplorer(C());
    auto b = OpenExplorer(C());

    SelectRows(*a, {QStringLiteral("甲")});
    QVERIFY(a->GetPropertyMethodEnabled());
    // Accepts the dialog with two groups and one role chosen. A leading false, as further down,
    // dismisses it instead.
    Case->Answers.Expect(Kind, {true, 0, {{QStringLiteral("Groups"), QStringList{"G1", "G2"}},
                                          {QStringLiteral("Roles"), QStringList{"来宾"}}}});
    a->PropertyMethod();
    // Values holds what the dialog showed when it opened, not the answer: Groups is still empty
    // below although the answer names G1 and G2.
    QVariantMap shown = Case->Answers.Asked.last().Values;
    QCOMPARE(Case->Answers.Asked.last().Title, QStringLiteral("属性 - [甲]"));
    QCOMPARE(shown.value("Name").toString(), QStringLiteral("甲"));
    QCOMPARE(shown.value("Type").toString(), QStringLiteral("文件夹"));
    QCOMPARE(shown.value("Address").toString(), C());
    QCOMPARE(shown.value("Time").toString(), jia.StampText());
    // Counts the whole subtree: the folders 乙 and 丙, and 3 files in 甲 plus 2 in 乙. The folder
    // itself is not counted.
    QCOMPARE(shown.value("Include").toString(), QStringLiteral("2 个文件夹, 5 个文件"));
    // 3 documents of 5 bytes and 2 set to 3000000000 give 6000000015, which a 32-bit sum could not
    // hold.
    QCOMPARE(shown.value("Size").toString(), TFmCustomView::SizeText(6000000015LL));
    QCOMPARE(shown.value("Groups").toStringList(), QStringList());
    QCOMPARE(shown.value("GroupChoices").toStringList(), (QStringList{"G1", "G2", "G3"}));
    QCOMPARE(shown.value("RoleChoices").toStringList(), (QStringList{"管理员", "操作员", "来宾"}));
    // The number belongs to documents; a folder's dialog has no such value at all, not an empty
    // one.
    QVERIFY(!shown.contains("FileNum"));
    // The tree is stored as GBK text and must be decoded before the pattern with Chinese names can
    // match. The line breaks on both sides of the pattern make it match the whole line of 甲, so
    // nothing may follow the role.
    const QString stored = GbkToUnicode(StoredTree(Db));
    QVERIFY2(stored.contains(QRegularExpression(QStringLiteral("\\r\\n2/甲\\|\\d+/\\d+\\*G1,G2\\|来宾\\r\\n"))), qPrintable(stored));

    // The other explorer, on the folder in its tree, shows the stored choice.
    b->GotoPath(C() + QStringLiteral("\\甲"), true);
    FocusTree(*b);
    // Dismissed, so this round reads the stored rights and changes nothing.
    Case->Answers.Expect(Kind, {false, 0, {}});
    b->PropertyMethod();
    shown = Case->Answers.Asked.last().Values;
    QCOMPARE(shown.value("Address").toString(), C());
    QCOMPARE(shown.value("Groups").toStringList(), (QStringList{"G1", "G2"}));
    // The choices are the names not yet chosen: G1, G2 and G3 without the stored G1 and G2 leave
    // G3. The roles below follow the same rule.
    QCOMPARE(shown.value("GroupChoices").toStringList(), QStringList{"G3"});
    QCOMPARE(shown.value("Roles").toStringList(), QStringList{"来宾"});
    QCOMPARE(shown.value("RoleChoices").toStringList(), (QStringList{"管理员", "操作员"}));

    // A disk from the database's list; groups alone keep a lone "|".
    b->GotoPath(Db, true);
    SelectRows(*b, {DiskC});
    Case->Answers.Expect(Kind, {true, 0, {{QStringLiteral("Groups"), QStringList{"G3"}}}});
    b->PropertyMethod();
    shown = Case->Answers.Asked.last().Values;
    QCOMPARE(shown.value("Type").toString(), QStringLiteral("虚拟磁盘"));
    // One folder more than for 甲, since 甲 itself now counts beside 乙 and 丙.
    QCOMPARE(shown.value("Include").toString(), QStringLiteral("3 个文件夹, 5 个文件"));
    QCOMPARE(repository.Model()->RightsOf(c), QStringLiteral("G3|"));
    // Rights given to the disk leave the folder's own rights as they were.
    QCOMPARE(repository.Model()->RightsOf(jia), QStringLiteral("G1,G2|来宾"));
}

void TstOrderProperty::documentNumber_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QStringList>("typed");  // one answer each; the last one is OK'd
    QTest::addColumn<QString>("stored");     // A6 afterwards, "-" for null
    QTest::addColumn<QString>("said");
    QTest::newRow("a number") << "sqlite" << QStringList{"12"} << "12" << "";
    // Blanks around the number are dropped before it is stored.
    QTest::newRow("a number, local tables") << "local" << QStringList{" 12 "} << "12" << "";
    QTest::newRow("a number, PostgreSQL") << "pg" << QStringList{"-3"} << "-3" << "";
    QTest::newRow("an empty box clears it") << "sqlite" << QStringList{""} << "-" << "";
    QTest::newRow("text is refused") << "sqlite" << QStringList{"abc", "7"} << "7" << "值 [abc] 不是一个有效的整数.";
    // After the refusal the dialog comes back and is dismissed, so the 5 the test stored
    // beforehand stays.
    QTest::newRow("a fraction is refused") << "pg" << QStringList{"1.5", "cancel"} << "5" << "值 [1.5] 不是一个有效的整数.";
}

void TstOrderProperty::documentNumber()
{
    QFETCH(QString, engine);
    QFETCH(QStringList, typed);
    QFETCH(QString, stored);
    QFETCH(QString, said);
    Db = Case->Make(engine);
    TRepository& repository = Case->Repository(Db);
    const TRepositoryId c = repository.Model()->FindPath({DiskC});
    repository.StoreDocument(c, QStringLiteral("报表.QRY"), "<q/>", false);
    repository.SetDocumentNumber(c, QStringLiteral("报表.QRY"), 5);
    auto w = OpenExplorer(C());
    SelectRows(*w, {QStringLiteral("报表.QRY")});
    // Queues the whole conversation in the order it will be asked. For "abc" then "7" that is the
    // dialog with abc, the message box refusing it, and the dialog again with 7.
    for (const QString& text : typed) {
        if (text == QLatin1String("cancel"))
            Case->Answers.Expect(Kind, {false, 0, {}});
        else
            Case->Answers.Expect(Kind, {true, 0, {{QStringLiteral("FileNum"), text}}});
        // Compares addresses, not texts, so just the final element counts as the last one even if
        // the same text was typed twice.
        if (&text != &typed.last())
            Case->Answers.Expect(QStringLiteral("MsgBox"), {true, 0, {}});
    }
    w->PropertyMethod();
    // The first question is the dialog as it opened, before any typed text, so it shows the stored
    // 5 in each data row.
    const QVariantMap shown = Case->Answers.Asked.first().Values;
    QCOMPARE(shown.value("FileNum").toString(), QStringLiteral("5"));
    QCOMPARE(shown.value("Type").toString(), TFmCustomView::TypeNameOf(QStringLiteral("报表.QRY")));
    QVERIFY(!shown.contains("Groups"));
    // Question 1 is the message box that follows the first dialog. Rows that expect no message
    // skip this and compare two empty strings.
    QCOMPARE(said.isEmpty() ? QString() : Case->Answers.Asked.value(1).Text, said);
    QCOMPARE(Select(Db, QStringLiteral("select A6 from QM__ORDER")), QStringList{stored});
}

void TstOrderProperty::goneMeanwhile()
{
    Db = Case->Make(QStringLiteral("sqlite"));
    MakeGroups(Db);
    TRepository& repository = Case->Repository(Db);
    const TRepositoryId c = repository.Model()->FindPath({DiskC});
    const TRepositoryId jia = repository.NewFolder(c, QStringLiteral("甲"));
    repository.StoreDocument(c, QStringLiteral("a.txt"), "a", false);
    auto w = OpenExplorer(C() + QStringLiteral("\\甲"));
    FocusTree(*w);
    const QByteArray tree = StoredTree(Db);
    // Another program removes the folder while the dialog is open: nothing is stored.
    struct TRemoving : TModalSeam {
        std::function<void()> Meanwhile;
        // Called in place of the dialog, so the folder vanishes after the window has gathered its
        // values and before the OK is acted on.
        std::optional<TModalAnswer> Answer(const TModalQuestion&) override
        {
            Meanwhile();
            return TModalAnswer{true, 0, {{QStringLiteral("Groups"), QStringList{"G1"}}}};
        }
    } removing;
    removing.Meanwhile = [&] {
        // A store of its own, so the removal does not go through the repository object the window
        // works with.
        TRepositoryStore otherProgram;
        otherProgram.Repository(Db)->ChangeFolderTree([&](TFolderTreeEdit& edit) { edit.Remove(jia); });
    };
    SetModalSeam(&removing);
    const QString raised = MessageOf([&] { w->PropertyMethod(); });
    // Set back before the first comparison: a failing QCOMPARE returns at once and would leave the
    // seam pointing at a local object that is gone.
    SetModalSeam(&Case->Answers);
    QCOMPARE(raised, QStringLiteral("[甲] 已经被另一用户删除或改名."));
    QVERIFY(!repository.Model()->Contains(jia));
    QVERIFY(!GbkToUnicode(StoredTree(Db)).contains(QStringLiteral("G1")));
    // The tree did change, by the removal; the check above shows that the chosen group was not
    // written along with it.
    QVERIFY(StoredTree(Db) != tree);

    // A document another program deleted: no dialog, the message.
    w->GotoPath(C(), true);
    Exec(Db, QStringLiteral("delete from QM__ORDER"));
    // The row can still be selected because the delete went straight to the table. No answer is
    // queued, so a dialog opening here would be caught in cleanup.
    SelectRows(*w, {QStringLiteral("a.txt")});
    QCOMPARE(MessageOf([&] { w->PropertyMethod(); }), QStringLiteral("[a.txt] 已经被另一用户删除或改名."));
}

void TstOrderProperty::rightsAsTheWebReadsThem()
{
    Db = Case->Make(QStringLiteral("sqlite"));
    MakeGroups(Db);
    // A group named before names were checked, holding a comma.
    Exec(Db, QStringLiteral("insert into QM__GROUP (A1) values ('甲,乙')"));
    TRepository& repository = Case->Repository(Db);
    const TRepositoryId c = repository.Model()->FindPath({DiskC});
    const TRepositoryId jia = repository.NewFolder(c, QStringLiteral("甲"));
    const TRepositoryId yi = repository.NewFolder(c, QStringLiteral("乙"));
    // Written as raw text, past the dialog, to get forms that the dialog's own choices would not
    // produce.
    repository.SetFolderRights(jia, QStringLiteral(",G1,,|,来宾,"));
    repository.SetFolderRights(yi, QStringLiteral("G2"));
    auto w = OpenExplorer(C());
    // Opens and dismisses the dialog for one folder and joins what it showed as "groups|roles",
    // the shape of the stored text.
    const auto shown = [&](const QString& folder) -> QString {
        SelectRows(*w, {folder});
        Case->Answers.Expect(Kind, {false, 0, {}});
        w->PropertyMethod();
        const QVariantMap values = Case->Answers.Asked.last().Values;
        return values.value("Groups").toStringList().join(u',') + u'|' + values.value("Roles").toStringList().join(u',');
    };
    // Empty pieces name nobody; a text without "|" names its names both as groups
    // and as roles, as the web grants them.
    QCOMPARE(shown(QStringLiteral("甲")), QStringLiteral("G1|来宾"));
    QCOMPARE(shown(QStringLiteral("乙")), QStringLiteral("G2|G2"));

    // The group with the comma cannot be stored: refused, with the choice still open.
    SelectRows(*w, {QStringLiteral("甲")});
    Case->Answers.Expect(Kind, {true, 0, {{QStringLiteral("Groups"), QStringList{"G1", "甲,乙"}}}});
    Case->Answers.Expect(QStringLiteral("MsgBox"), {true, 0, {}});
    Case->Answers.Expect(Kind, {false, 0, {}});
    // Remembered because the earlier calls of shown() already left questions in the list; the
    // three new ones start at this index.
    const qsizetype asked = Case->Answers.Asked.size();
    w->PropertyMethod();
    QCOMPARE(Case->Answers.Asked.size(), asked + 3);
    QCOMPARE(Case->Answers.Asked.at(asked + 1).Text, QStringLiteral("名称 [甲,乙] 非法."));
    // The dialog that comes back holds the refused choice, not the stored rights, so the user can
    // correct it.
    QCOMPARE(Case->Answers.Asked.at(asked + 2).Values.value("Groups").toStringList(), (QStringList{"G1", "甲,乙"}));
    // Still the raw text with its empty pieces: neither showing the rights nor the refused OK
    // rewrites them.
    QCOMPARE(repository.Model()->RightsOf(jia), QStringLiteral(",G1,,|,来宾,"));
}

void TstOrderProperty::screenshot()
{
    const QString out = qEnvironmentVariable("QM_SCREENSHOT_DIR");
    // Runs when the variable names a folder and is reported as skipped otherwise.
    if (out.isEmpty())
        QSKIP("QM_SCREENSHOT_DIR names no folder for the pictures");
    Db = Case->Make(QStringLiteral("sqlite"));
    MakeGroups(Db);
    TRepository& repository = Case->Repository(Db);
    const TRepositoryId c = repository.Model()->FindPath({DiskC});
    const TRepositoryId jia = repository.NewFolder(c, QStringLiteral("报表"));
    repository.StoreDocument(jia, QStringLiteral("销售日报.QRY"), QByteArray(3000, 'q'), false);
    repository.SetFolderRights(jia, QStringLiteral("G2|操作员"));
    auto w = OpenExplorer(C());
    // Pictures of both pages, taken while the dialog would be shown.
    struct TGrabbing : TModalSeam {
        QString Folder;
        int Count = 0;
        std::optional<TModalAnswer> Answer(const TModalQuestion&) override
        {
            // The dialog may be a top-level widget itself or sit inside one, so both are tried.
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* dialog = top->findChild<TFmOrderProperty*>(); dialog || (dialog = qobject_cast<TFmOrderProperty*>(top))) {
                    for (int page = 0; page < 2; ++page) {
                        dialog->PageControl1->setCurrentIndex(page);
                        dialog->grab().save(QStringLiteral("%1/property%2-%3.png").arg(Folder).arg(Count).arg(page));
                    }
                }
            // Counts questions, so the files of the first dialog are property0-0.png and
            // property0-1.png and those of the second start with property1.
            ++Count;
            return TModalAnswer{false, 0, {}};
        }
    } grabbing;
    grabbing.Folder = out;
    SetModalSeam(&grabbing);
    SelectRows(*w, {QStringLiteral("报表")});
    w->PropertyMethod();
    w->GotoPath(C() + QStringLiteral("\\报表"), true);
    SelectRows(*w, {QStringLiteral("销售日报.QRY")});
    w->PropertyMethod();
    SetModalSeam(&Case->Answers);
    // One dialog for the folder and one for the document, both dismissed by the seam.
    QCOMPARE(grabbing.Count, 2);
}

QTEST_MAIN(TstOrderProperty)
#include "tst_orderproperty.moc"
