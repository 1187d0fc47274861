/*
 * Drives the system manager window through scripted dialogs and compares what its tree, list and
 * grid show with what SQL reads back from the tables. One fixture serves the whole run: a local
 * alias, a PostgreSQL scratch database and a definitions folder are set up once, and each test
 * opens its own window on them. Rows written by one test are therefore there for the next, so the
 * user and group tests remove what they add. A typical test selects a category, queues the
 * answers, calls a window method, then checks the recorded questions, the list rows and the stored
 * values.
 */
#include "core/common/db/DataSetFactory.h"
#include "desktop/common/ui/ListView.h"
#include "desktop/dataviews/gridframe/GridEditor.h"
#include "support/DbTestKit.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "desktop/repository/views/CustomView.h"
#include "core/schema/systables/PasswordHash.h"
#include "desktop/schema/systables/SystemMng.h"
#include "desktop/schema/systables/SystemRecordEditor.h"
#include "desktop/schema/tree/DBTree.h"
#include "support/ScriptedAnswers.h"
#include <QApplication>
#include <QFile>
#include <QTest>
#include <QTreeWidget>
#include <memory>

namespace {

// Returns the first column of every row as text, read through its own query instead of the window,
// so a check sees what is stored and not what the list displays.
QStringList Column(const QString& alias, const QString& sql)
{
    // The unique_ptr takes ownership of the data set that OpenQuery returns, so it is freed on
    // leaving the function.
    std::unique_ptr<TDataSet> ds(OpenQuery(alias, sql, nullptr, nullptr, true, false, false, false, nullptr));
    QStringList values;
    for (ds->First(); !ds->Eof(); ds->Next())
        values << ds->Fields(0)->AsString();
    return values;
}

// Changes a table without going through the window, which lets a test prepare rows that the
// dialogs would have stored differently.
void Exec(const QString& alias, const QString& sql)
{
    TQuery q;
    q.SetDatabaseName(alias);
    q.SetSQL(sql);
    q.ExecSQL();
}

// Matches the first column only and returns the first hit, so it cannot tell rows with equal
// captions apart; the duplicates test searches by the second column for that reason. Gives null
// when no row fits.
QTreeWidgetItem* RowOf(const QTreeWidget* list, const QString& caption)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(0) == caption)
            return list->topLevelItem(i);
    return nullptr;
}

QStringList Captions(const QTreeWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        texts << list->topLevelItem(i)->text(0);
    return texts;
}

QStringList RowTexts(const QTreeWidgetItem* row)
{
    QStringList texts;
    for (int c = 0; c < row->columnCount(); ++c)
        texts << row->text(c);
    return texts;
}

// Looks at top-level nodes only, comparing the alias without regard to case, and returns null when
// the tree has no such database.
QTreeWidgetItem* DatabaseNode(TFmSystemMng* form, const QString& alias)
{
    QTreeWidget* tree = form->FmDBTree1->TreeView;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (form->FmDBTree1->GetNodeDatabaseName(tree->topLevelItem(i)).compare(alias, Qt::CaseInsensitive) == 0)
            return tree->topLevelItem(i);
    return nullptr;
}

// Selects a category node of a database, expanding the database first.
bool SelectCategory(TFmSystemMng* form, const QString& alias, const QString& caption)
{
    QTreeWidgetItem* db = DatabaseNode(form, alias);
    if (!db)
        return false;
    // The database node must be current first, because SelectChildNode is given only a caption and
    // all databases offer the same category captions.
    form->FmDBTree1->TreeView->setCurrentItem(db);
    return form->FmDBTree1->SelectChildNode(caption);
}

// Builds an accepted dialog answer. The map is keyed by column caption and needs only the fields
// to change: an edit that passes just the remark leaves the other columns as they were.
TModalAnswer Typed(const QVariantMap& values)
{
    TModalAnswer answer;
    answer.Accepted = true;
    answer.Values = values;
    return answer;
}

// Dialog kind under which the answers for the property dialog are queued.
const QString EditorKind = QStringLiteral("TFmDataEditor");

}  // namespace

// The manager window with the shipped definitions (plus one category whose names
// repeat) on a local database and on PostgreSQL.
class TstSystemMng : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs these slots in declaration order, and a function ending in _data supplies the
    // rows for the test of the same name. The tables outlive each test, so order and cleanup
    // matter: the role test, for example, expects the local user table to be empty again.
    void initTestCase();
    void cleanupTestCase();
    void databaseNodeListsCategoriesWithoutConnecting();
    void usersAreAddedEditedAndDeleted_data();
    void usersAreAddedEditedAndDeleted();
    void roleOutsideThePickListIsRefused();
    void usersPasswordsAndGroupsAsTheWebNeedsThem();
    void duplicatesEditAndDeleteTheRightRow_data();
    void duplicatesEditAndDeleteTheRightRow();
    void gridCategoryShowsTheGrid();
    void peerWindowsMirrorAddsAndDeletes();
    void missingIndexLeavesAnEmptyWindow();

private:
    std::unique_ptr<TFmSystemMng> NewWindow();
    std::unique_ptr<TDbTestFolder> Folder;
    // Empty until initTestCase has read the PostgreSQL settings; Scratch and the PGSYS alias are
    // built from it.
    std::optional<TTestPg> Pg;
    std::unique_ptr<TPgScratchDatabase> Scratch;
};

// Prepares everything a window reads when it is constructed, so the aliases and both definition
// files must be in place before the first NewWindow call.
void TstSystemMng::initTestCase()
{
    InstallDBTree();
    Folder = std::make_unique<TDbTestFolder>();
    QVERIFY(Folder->Folder.IsValid());
    AddStandardAlias(QStringLiteral("LOCALSYS"), Folder->MakeFolder(QStringLiteral("local")));
    QString why;
    // Missing PostgreSQL settings fail the run with the reason given instead of leaving out the
    // PGSYS rows. Returning here also keeps the empty optional from being dereferenced below.
    Pg = TTestPg::Read(&why);
    if (!Pg)
        QFAIL(qPrintable(why));
    Scratch = std::make_unique<TPgScratchDatabase>(*Pg);
    AddPgAlias(QStringLiteral("PGSYS"), *Pg, Scratch->Name);
    AddDatabaseMapping(QStringLiteral("PGSYS"), QStringLiteral("PGSYS"), Pg->User, Pg->Password);
    // A category whose first column repeats; its key takes the second too.
    QFile dup(Folder->Path(QStringLiteral("XML/Dup.XML")));
    QVERIFY(dup.open(QIODevice::WriteOnly));
    // The key TDUPSPK covers A1 and A2 together, so several records may share the first column as
    // long as the second differs. A lookup by caption alone would then hit the wrong record, which
    // is what the duplicates test is after.
    dup.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<D><H><TableName>TDUPS</TableName><ImageIndex>5</ImageIndex>"
                             "<TableDefines>A1,A2,A3|1,1,1|20,20,20|1,1,|TDUPSPK|A1;A2|0</TableDefines></H>"
                             "<F><Caption>名</Caption><Width>10</Width></F>"
                             "<F><Caption>号</Caption><Width>10</Width></F>"
                             "<F><Caption>值</Caption><Width>10</Width></F></D>")
                  .toUtf8());
    dup.close();
    QFile index(Folder->Path(QStringLiteral("XML/Index.XML")));
    QVERIFY(index.open(QIODevice::ReadOnly));
    QByteArray text = index.readAll();
    index.close();
    // Puts the extra category just before the closing tag, keeping the shipped ones. If that tag
    // were not found the text would stay unchanged, and the category comparison in the first test
    // would fail for lack of 重复.
    text.replace("</SystemTables>", QStringLiteral("<Category><Caption>重复</Caption><FileName>Dup.XML</FileName>"
                                                   "<Grid>0</Grid></Category></SystemTables>")
                                        .toUtf8());
    QVERIFY(index.open(QIODevice::WriteOnly | QIODevice::Truncate));
    index.write(text);
    index.close();
    InstallSystemRecordEditor();
}

void TstSystemMng::cleanupTestCase()
{
    // Clears the item property editor first, then releases the scratch database and the folder in
    // the reverse of the order in which they were made.
    SetItemPropertyEditor(nullptr);
    Scratch.reset();
    Folder.reset();
}

// The caller owns the window, which goes away at the end of the test. It is not shown here, so a
// test that checks visibility has to call show itself.
std::unique_ptr<TFmSystemMng> TstSystemMng::NewWindow()
{
    auto form = std::make_unique<TFmSystemMng>();
    form->resize(800, 500);
    return form;
}

void TstSystemMng::databaseNodeListsCategoriesWithoutConnecting()
{
    TScriptedAnswers answers;
    auto form = NewWindow();
    QVERIFY(form->windowTitle().startsWith(QStringLiteral("系统管理器")));
    QTreeWidgetItem* db = DatabaseNode(form.get(), QStringLiteral("PGSYS"));
    QVERIFY(db);
    // Closes connections left open so far, so that the category list has to come from the
    // definitions and not from an already connected database.
    CloseAllDatabases();
    form->FmDBTree1->TreeView->setCurrentItem(db);
    TListView* list = form->FmCustomView1->ListView;
    QStringList categories = Captions(list);
    // Both lists are sorted before the comparison, so the order in which categories are displayed
    // is not part of the check.
    categories.sort();
    QStringList expected({QStringLiteral("用户"), QStringLiteral("用户组"), QStringLiteral("操作日志"), QStringLiteral("重复")});
    expected.sort();
    QCOMPARE(categories, expected);
    // The header tells which content the list holds: 名称 while it lists categories, 组名 further down
    // once it lists the records of the group table.
    QCOMPARE(list->headerItem()->text(0), QStringLiteral("名称"));
    QVERIFY(!form->GetNewMethodEnabled());
    QVERIFY(answers.Asked.isEmpty());
    // Double-clicking a category connects, expands the database and selects it.
    list->setCurrentItem(list->findItems(QStringLiteral("用户组"), Qt::MatchExactly).value(0));
    form->FmCustomView1ListViewDblClick();
    QTreeWidgetItem* node = form->FmDBTree1->TreeView->currentItem();
    QCOMPARE(node->text(0), QStringLiteral("用户组"));
    QCOMPARE(node->parent(), db);
    // Three shipped categories plus the one added in initTestCase.
    QCOMPARE(db->childCount(), 4);
    QVERIFY(form->GetNewMethodEnabled());
    QCOMPARE(list->headerItem()->text(0), QStringLiteral("组名"));
    QVERIFY(answers.Unexpected.isEmpty());
}

void TstSystemMng::usersAreAddedEditedAndDeleted_data()
{
    // The test runs once per row, each time on another database. The literals in the rows are
    // stored as QString, which has to match the column type declared here and the type in QFETCH.
    QTest::addColumn<QString>("alias");
    QTest::newRow("local") << "LOCALSYS";
    QTest::newRow("postgresql") << "PGSYS";
}

// Follows one user through its life: added with a role and password, edited without and then with
// a new password, and deleted. The user table must be empty at the start, since the list is
// expected to hold exactly one row after the first add.
void TstSystemMng::usersAreAddedEditedAndDeleted()
{
    QFETCH(QString, alias);
    TScriptedAnswers answers;
    auto form = NewWindow();
    QVERIFY(SelectCategory(form.get(), alias, QStringLiteral("用户")));
    TListView* list = form->FmCustomView1->ListView;
    QCOMPARE(list->headerItem()->text(2), QStringLiteral("角色"));
    // Both user tables exist once the categories were shown.
    QVERIFY(SelectCategory(form.get(), alias, QStringLiteral("用户组")));
    QVERIFY(SelectCategory(form.get(), alias, QStringLiteral("用户")));
    // A single row reading 0 shows that the table exists and is empty; an empty list would mean
    // that the query returned no row at all.
    QVERIFY(Column(alias, QStringLiteral("select count(*) from QM__GROUP")) == QStringList(QStringLiteral("0")));

    // Answers are queued before the call, because NewMethod opens the dialog and takes its answer
    // before it returns.
    answers.Expect(EditorKind, Typed({{QStringLiteral("用户名"), QStringLiteral("李四")},
                                      {QStringLiteral("密码"), QStringLiteral("pw-1")},
                                      {QStringLiteral("角色"), QStringLiteral("管理员")}}));
    form->NewMethod();
    // Asked records what a dialog showed when it opened, not what the script then typed: the role
    // reads 来宾 here although the answer sets 管理员.
    QCOMPARE(answers.Asked.size(), 1);
    // The dialog starts with the default role and no password.
    QCOMPARE(answers.Asked.at(0).Values.value(QStringLiteral("角色")).toString(), QStringLiteral("来宾"));
    QCOMPARE(answers.Asked.at(0).Values.value(QStringLiteral("密码")).toString(), QString());
    QCOMPARE(answers.Asked.at(0).Title, QStringLiteral("属性 - [新建]"));
    QCOMPARE(list->topLevelItemCount(), 1);
    QTreeWidgetItem* row = list->topLevelItem(0);
    // The mask does not follow the password: pw-1 has four characters, the list shows eight
    // asterisks.
    QCOMPARE(RowTexts(row), QStringList({QStringLiteral("李四"), QStringLiteral("********"), QStringLiteral("管理员"),
                                         QString()}));
    // Kept for the edit below, where the stored value must still be exactly this one after only
    // the remark was changed.
    const QStringList hash = Column(alias, QStringLiteral("select A2 from QM__USER"));
    QCOMPARE(hash.size(), 1);
    QVERIFY(VerifyPassword(hash.first(), QStringLiteral("pw-1")));

    // Editing: the stored hash never reaches the dialog, and an empty password keeps it.
    list->setCurrentItem(row);
    answers.Expect(EditorKind, Typed({{QStringLiteral("备注"), QStringLiteral("夜班")}}));
    form->PropertyMethod();
    QCOMPARE(answers.Asked.size(), 2);
    QCOMPARE(answers.Asked.at(1).Values.value(QStringLiteral("密码")).toString(), QString());
    QCOMPARE(answers.Asked.at(1).Title, QStringLiteral("属性 - [李四]"));
    QCOMPARE(Column(alias, QStringLiteral("select A2 from QM__USER")), hash);
    // The row pointer taken after the add is used again here, so the edit has to update the
    // existing list item and not replace it.
    QCOMPARE(row->text(3), QStringLiteral("夜班"));
    // A new password is hashed again.
    answers.Expect(EditorKind, Typed({{QStringLiteral("密码"), QStringLiteral("pw-2")}}));
    form->PropertyMethod();
    const QStringList rehash = Column(alias, QStringLiteral("select A2 from QM__USER"));
    QVERIFY(VerifyPassword(rehash.first(), QStringLiteral("pw-2")));

    // DeleteMethod asks for confirmation. With one row selected the question names it; with
    // several it gives their number, as the duplicates test shows.
    answers.ExpectYes();
    form->DeleteMethod();
    QCOMPARE(answers.Asked.last().Text, QStringLiteral("确认要删除 [李四] 吗?"));
    QCOMPARE(list->topLevelItemCount(), 0);
    QVERIFY(Column(alias, QStringLiteral("select A1 from QM__USER")).isEmpty());
    QVERIFY(answers.Unexpected.isEmpty());
}

// Goes through three dialogs: the editor with the role 超级, the warning, and the editor once more.
// The last one has no scripted answer, which is why this test, unlike its neighbours, makes no
// check on Unexpected. After the cancel neither the list nor the table may hold the user.
void TstSystemMng::roleOutsideThePickListIsRefused()
{
    TScriptedAnswers answers;
    auto form = NewWindow();
    QVERIFY(SelectCategory(form.get(), QStringLiteral("LOCALSYS"), QStringLiteral("用户")));
    answers.Expect(EditorKind, Typed({{QStringLiteral("用户名"), QStringLiteral("王五")},
                                      {QStringLiteral("角色"), QStringLiteral("超级")}}));
    answers.ExpectYes();  // the warning
    form->NewMethod();    // asked again, unscripted: cancelled
    QCOMPARE(answers.Asked.at(1).Text, QStringLiteral("角色 [超级] 无效,请在列表中选取一个."));
    QCOMPARE(form->FmCustomView1->ListView->topLevelItemCount(), 0);
    QVERIFY(Column(QStringLiteral("LOCALSYS"), QStringLiteral("select A1 from QM__USER")).isEmpty());
}

void TstSystemMng::usersPasswordsAndGroupsAsTheWebNeedsThem()
{
    const QString alias = QStringLiteral("LOCALSYS");
    TScriptedAnswers answers;
    auto form = NewWindow();
    TListView* list = form->FmCustomView1->ListView;
    QVERIFY(SelectCategory(form.get(), alias, QStringLiteral("用户组")));
    // A group name that folder rights cannot hold: the message, then the dialog
    // again with what was typed.
    answers.Expect(EditorKind, Typed({{QStringLiteral("组名"), QStringLiteral("销售,财务")}}));
    answers.ExpectYes();
    answers.Expect(EditorKind, Typed({{QStringLiteral("组名"), QStringLiteral("销售")}}));
    form->NewMethod();
    // Editor, message, editor again. The third entry shows the refused name as its starting value,
    // before the second scripted answer replaces it with 销售.
    QCOMPARE(answers.Asked.size(), 3);
    QCOMPARE(answers.Asked.at(1).Text, QStringLiteral("名称 [销售,财务] 非法."));
    QCOMPARE(answers.Asked.at(2).Values.value(QStringLiteral("组名")).toString(), QStringLiteral("销售,财务"));
    QVERIFY(RowOf(list, QStringLiteral("销售")));
    QVERIFY(!Column(alias, QStringLiteral("select A1 from QM__GROUP")).contains(QStringLiteral("销售,财务")));

    // A user another program stored with a clear password, member of the group.
    Exec(alias, QStringLiteral("insert into QM__USER (A1, A2, A3) values ('赵六', 'secret', '来宾')"));
    // Both statements bypass the window. Selecting the user category afterwards loads the user
    // table, which brings 赵六 into the list.
    Exec(alias, QStringLiteral("update QM__GROUP set A2 = '赵六' where A1 = '销售'"));
    QVERIFY(SelectCategory(form.get(), alias, QStringLiteral("用户")));
    QTreeWidgetItem* row = RowOf(list, QStringLiteral("赵六"));
    QVERIFY(row);
    QCOMPARE(row->text(1), QStringLiteral("********"));
    list->setCurrentItem(row);
    // The same password typed again is stored as its hash.
    answers.Expect(EditorKind, Typed({{QStringLiteral("密码"), QStringLiteral("secret")}}));
    form->PropertyMethod();
    // value(0) yields an empty string when no row matches, where first() would require one.
    const QString stored = Column(alias, QStringLiteral("select A2 from QM__USER where A1 = '赵六'")).value(0);
    QVERIFY(IsPasswordHash(stored));
    QVERIFY(VerifyPassword(stored, QStringLiteral("secret")));

    // Deleted, the user leaves the group's member list.
    list->clearSelection();
    list->setCurrentItem(RowOf(list, QStringLiteral("赵六")));
    answers.ExpectYes();
    form->DeleteMethod();
    QVERIFY(!RowOf(list, QStringLiteral("赵六")));
    // A cleared member list may be stored as null or as empty text; coalesce makes both read as an
    // empty string. One row must still come back, since the group itself stays.
    QCOMPARE(Column(alias, QStringLiteral("select coalesce(A2, '') from QM__GROUP where A1 = '销售'")), QStringList{QString()});
    // Removes the group so that later tests find the table as it was before.
    Exec(alias, QStringLiteral("delete from QM__GROUP where A1 = '销售'"));
    QVERIFY(answers.Unexpected.isEmpty());
}

void TstSystemMng::duplicatesEditAndDeleteTheRightRow_data()
{
    QTest::addColumn<QString>("alias");
    QTest::newRow("local") << "LOCALSYS";
    QTest::newRow("postgresql") << "PGSYS";
}

void TstSystemMng::duplicatesEditAndDeleteTheRightRow()
{
    QFETCH(QString, alias);
    TScriptedAnswers answers;
    auto form = NewWindow();
    QVERIFY(SelectCategory(form.get(), alias, QStringLiteral("重复")));
    TListView* list = form->FmCustomView1->ListView;
    // Creates four records named 同名 that differ only in 号, 1 to 4. The same keys cannot be
    // inserted twice, so the test relies on running once per database; records 1 and 3 stay
    // behind.
    for (const char* id : {"1", "2", "3", "4"}) {
        answers.Expect(EditorKind, Typed({{QStringLiteral("名"), QStringLiteral("同名")},
                                          {QStringLiteral("号"), QString::fromLatin1(id)},
                                          {QStringLiteral("值"), QStringLiteral("原")}}));
        form->NewMethod();
    }
    QCOMPARE(list->topLevelItemCount(), 4);
    // Reads the list again from the table, so the following steps also cover rows that were loaded
    // and not just added.
    form->RefreshMethod();
    QCOMPARE(list->topLevelItemCount(), 4);
    // Searches by the second column, as the caption is the same in all four rows.
    QTreeWidgetItem* third = nullptr;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(1) == QLatin1String("3"))
            third = list->topLevelItem(i);
    QVERIFY(third);
    list->clearSelection();
    list->setCurrentItem(third);
    answers.Expect(EditorKind, Typed({{QStringLiteral("值"), QStringLiteral("改")}}));
    form->PropertyMethod();
    // Seeing 3 in the dialog proves that the record behind the selected row was opened and not the
    // first one with that name.
    QCOMPARE(answers.Asked.last().Values.value(QStringLiteral("号")).toString(), QStringLiteral("3"));
    QCOMPARE(RowTexts(third), QStringList({QStringLiteral("同名"), QStringLiteral("3"), QStringLiteral("改")}));

    // Select the second and the fourth and delete them.
    list->clearSelection();
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QString id = list->topLevelItem(i)->text(1);
        list->topLevelItem(i)->setSelected(id == QLatin1String("2") || id == QLatin1String("4"));
    }
    answers.ExpectYes();
    form->DeleteMethod();
    QCOMPARE(answers.Asked.last().Text, QStringLiteral("确认要删除 [所选的2项内容] 吗?"));
    // Of 1 to 4, records 2 and 4 were deleted and 3 was edited, leaving 1=原 and 3=改. Joining both
    // columns checks in one query that edit and deletion each hit the right key.
    QCOMPARE(Column(alias, QStringLiteral("select A2 || '=' || A3 from TDUPS order by A2")),
             QStringList({QStringLiteral("1=原"), QStringLiteral("3=改")}));
    QStringList ids;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        ids << list->topLevelItem(i)->text(1);
    ids.sort();
    QCOMPARE(ids, QStringList({QStringLiteral("1"), QStringLiteral("3")}));
    QVERIFY(answers.Unexpected.isEmpty());
}

void TstSystemMng::gridCategoryShowsTheGrid()
{
    TScriptedAnswers answers;
    auto form = NewWindow();
    // isVisible is false for any child of a window that is not shown, so without this the
    // visibility checks could not succeed.
    form->show();
    QVERIFY(SelectCategory(form.get(), QStringLiteral("LOCALSYS"), QStringLiteral("操作日志")));
    QVERIFY(form->FmGridEditor1->isVisible());
    QVERIFY(!form->FmCustomView1->isVisible());
    TDataSet* log = form->FmGridEditor1->DataSet();
    QVERIFY(log && log->Active());
    QCOMPARE(log->Fields(0)->DisplayLabel(), QStringLiteral("时间"));
    QVERIFY(form->GetNewMethodEnabled());
    QVERIFY(!form->GetPropertyMethodEnabled());
    // Back on a listed category the list returns.
    QVERIFY(SelectCategory(form.get(), QStringLiteral("LOCALSYS"), QStringLiteral("用户组")));
    QVERIFY(!form->FmGridEditor1->isVisible());
    QVERIFY(form->FmCustomView1->isVisible());
    QVERIFY(answers.Unexpected.isEmpty());
}

// Two windows stand on the same category of the same database. An add or delete in the first must
// appear in the second, on which RefreshMethod is never called.
void TstSystemMng::peerWindowsMirrorAddsAndDeletes()
{
    TScriptedAnswers answers;
    auto one = NewWindow();
    auto two = NewWindow();
    QVERIFY(SelectCategory(one.get(), QStringLiteral("LOCALSYS"), QStringLiteral("用户组")));
    QVERIFY(SelectCategory(two.get(), QStringLiteral("LOCALSYS"), QStringLiteral("用户组")));
    // Counts are compared relative to this value, so groups already in the table do not matter.
    const int before = two->FmCustomView1->ListView->topLevelItemCount();
    answers.Expect(EditorKind, Typed({{QStringLiteral("组名"), QStringLiteral("值班组")}}));
    one->NewMethod();
    TListView* peer = two->FmCustomView1->ListView;
    QCOMPARE(peer->topLevelItemCount(), before + 1);
    QVERIFY(Captions(peer).contains(QStringLiteral("值班组")));
    TListView* list = one->FmCustomView1->ListView;
    list->clearSelection();
    // Sets the selection row by row, so that exactly the new group is deleted whatever was
    // selected before.
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        list->topLevelItem(i)->setSelected(list->topLevelItem(i)->text(0) == QStringLiteral("值班组"));
    answers.ExpectYes();
    one->DeleteMethod();
    QVERIFY(!Captions(peer).contains(QStringLiteral("值班组")));
    QCOMPARE(peer->topLevelItemCount(), before);
    QVERIFY(answers.Unexpected.isEmpty());
}

void TstSystemMng::missingIndexLeavesAnEmptyWindow()
{
    const QString path = Folder->Path(QStringLiteral("XML/Index.XML"));
    const QString aside = path + QStringLiteral(".aside");
    QVERIFY(QFile::rename(path, aside));
    TScriptedAnswers answers;
    auto form = NewWindow();
    // Put back right after construction and before the checks: a failing check returns from the
    // test at once and would otherwise leave the index missing.
    QVERIFY(QFile::rename(aside, path));
    QCOMPARE(answers.Asked.size(), 1);
    QVERIFY(answers.Asked.at(0).Text.contains(QStringLiteral("Index.XML")));
    QCOMPARE(form->FmDBTree1->TreeView->topLevelItemCount(), 0);
    QVERIFY(!form->GetNewMethodEnabled());
    QVERIFY(!form->GetPropertyMethodEnabled());
    QVERIFY(!form->GetDeleteMethodEnabled());
    // Nothing is compared after these two calls; they only have to return without crashing while
    // no category is available.
    form->RefreshMethod();
    form->NewMethod();
}

QTEST_MAIN(TstSystemMng)
#include "tst_systemmng.moc"
