/*
 * Tests the table designer by running EditTableStructure with scripted answers in place of a user.
 * A test queues steps in TSteps, and each modal question takes the next one; the step that answers
 * for the designer finds the open dialog, edits its widgets and calls its menu handlers, whose own
 * questions are answered by steps prepended just before the call. The return value is expected to
 * be 0 after a cancel or an OK without changes, 1 when an existing table was rewritten and 2 when
 * a new one was created. Tables are then reopened to compare columns, rows and indexes. Local
 * tables share one temporary directory, PostgreSQL tables one scratch database, and the definition
 * check is also tested alone, without a dialog.
 */
#include "desktop/schema/designer/EditTableStructure.h"
#include "core/schema/designer/TableDefinition.h"
#include "desktop/schema/designer/TableProperty.h"
#include "desktop/dataviews/ordereditor/OrderEditor.h"
#include "desktop/forms/dualbox/DualBox.h"
#include "desktop/forms/dualbox/DualListBox.h"
#include "desktop/forms/propertyeditor/ChooserDialogs.h"
#include "desktop/forms/propertyeditor/DataEditor.h"
#include "core/common/db/DataWindowServices.h"
#include "core/common/db/TableCreation.h"
#include "desktop/common/ui/ListView.h"
#include "platform/data/AliasRegistry.h"
#include "platform/data/Database.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/base/Exception.h"
#include "platform/base/ModalSeam.h"
#include "support/DbTestKit.h"
#include "support/TestProgramFolder.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTest>
#include <functional>

// The designer dialog driven as a user would: rows added through the property
// editor, then OK; the table on disk is what the lists said, with its rows.
class TstTableProperty : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs the slots in declaration order, with initTestCase before the others, so the
    // DLOCAL alias exists by the time a test opens a table.
    void initTestCase();
    void validation_data();
    void validation();
    void newTableIsDesignedAndCreated();
    void restructureThroughTheDialogKeepsRows();
    void renameToExistingTableAsksFirst();
    void reorderedFieldsTakeTheirValues();
    void restructureAfterTheOrderEditorKeepsEveryColumnAndRow();
    void indexFieldsAreChosenFromTheFieldRows();
    void screenshot();
    void postgresTableKeepsItsIndexes();
    void saveUnderAnotherNameOnPostgres();
    void narrowingThroughTheDialogIsRefused();

private:
    void MakePgTable(const QString& table);
    TTestProgramFolder Folder;
    // Directory behind the DLOCAL alias. It lives as long as the test object, so tables made by
    // one test are still there for the next and each test uses table names of its own.
    QTemporaryDir Dir;
    // Empty until the first MakePgTable call fills it; the tests on local tables need no server.
    std::optional<TTestPg> Pg;
    // The scratch database, created once from Pg and shared by the PostgreSQL tests. An engaged
    // value is also the sign that the DPG alias is already set up.
    std::optional<TPgScratchDatabase> PgDb;
};

namespace {

// Answers each modal question with the next step of the script; a step may work on
// the dialog that asks before answering.
class TSteps : public TModalSeam {
public:
    using TStep = std::function<TModalAnswer(const TModalQuestion&)>;
    // The seam is one global pointer. The destructor sets it to null rather than to an earlier
    // script, so the lifetimes of two TSteps objects must not overlap.
    TSteps() { SetModalSeam(this); }
    ~TSteps() override { SetModalSeam(nullptr); }
    std::optional<TModalAnswer> Answer(const TModalQuestion& q) override
    {
        // The question is recorded before it is answered, so Asked also holds the questions that
        // arrive after the script has run out.
        Asked << q.Kind + u':' + q.Text;
        // With no step left the question is declined. An unexpected question therefore ends as a
        // cancel instead of waiting for a user.
        if (Steps.isEmpty())
            return TModalAnswer{false, 0, {}};
        // takeFirst removes the step from the list before it runs. The step can then prepend
        // answers for the nested questions it is about to cause, and those come back into this
        // method while the outer step is still running.
        return Steps.takeFirst()(q);
    }
    // The front entry answers the next question. Steps for nested questions have to be prepended,
    // because an appended one would wait behind the answers meant for later questions.
    QList<TStep> Steps;
    // One "kind:text" entry for each question in the order asked, so an index into it is the
    // question's place in the run.
    QStringList Asked;
};

// Finds the dialog among the top-level widgets, since EditTableStructure creates it and does not
// hand it out. The steps use the result without a null check, so call this only from a step that
// runs while the designer is open.
TFmTableProperty* Designer()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<TFmTableProperty*>(w))
            return d;
    return nullptr;
}

// An accepting answer. The values are keyed by the captions of the editor's rows; plain
// confirmations leave the map empty.
TModalAnswer Ok(const QVariantMap& values = {})
{
    return TModalAnswer{true, 0, values};
}

// Answer for the editor of one field row. All values are text as typed, the length too, which lets
// a test enter "x" where a number is expected.
QVariantMap FieldRow(const QString& name, const QString& type, const QString& length, const QString& required)
{
    return {{QStringLiteral("字段名称"), name}, {QStringLiteral("类型"), type}, {QStringLiteral("长度"), length}, {QStringLiteral("必需"), required}};
}

}

void TstTableProperty::initTestCase()
{
    QVERIFY(Folder.IsValid());
    TAliasRegistry().AddStandardAlias(QStringLiteral("DLOCAL"), Dir.path());
}

// Feeds validation(), which Qt Test runs once for each row. The strings are split there: "/"
// separates rows and ":" the parts of a row, while ";" stays inside an index's field list.
void TstTableProperty::validation_data()
{
    QTest::addColumn<QString>("fields");   // name:type:required/...
    QTest::addColumn<QString>("indexes");  // name:fields:kind[:descending]/...
    QTest::addColumn<bool>("local");
    // 0 means the definition is accepted; each other code stands for one kind of refusal and must
    // come with a message.
    QTest::addColumn<int>("code");
    QTest::newRow("names differing in case are distinct") << "A:整数:是/a:整数:否" << "" << false << 0;
    QTest::newRow("same field name twice") << "A:整数:是/A:整数:否" << "" << false << 6;
    QTest::newRow("same index name twice") << "A:整数:是" << "I:A:常规/I:A:唯一性" << false << 5;
    QTest::newRow("two primary indexes") << "A:整数:是" << "P1:A:主键/P2:A:主键" << false << 2;
    QTest::newRow("local indexes without primary") << "A:整数:是" << "I:A:常规" << true << 1;
    QTest::newRow("local without indexes passes") << "A:整数:否" << "" << true << 0;
    // The key "B;A" contains the first field A, though not in first place, and that is enough. The
    // next row leaves A out altogether and gets code 3.
    QTest::newRow("local primary holds first field") << "A:整数:否/B:整数:否" << "PK:B;A:主键" << true << 0;
    QTest::newRow("local primary leaves out first field") << "A:整数:否/B:整数:否" << "PK:B:主键" << true << 3;
    // The local rows above accept a primary key on a field that is not required; for a server
    // table the same thing gives code 4.
    QTest::newRow("server primary field not required") << "A:整数:否" << "PK:A:主键" << false << 4;
    // Comma and bar are separators in the definition strings that the tests below pass to
    // CreateTableFromSpec. A name holding either gets code 7, while the semicolon is accepted in
    // an index's field list.
    QTest::newRow("field name with comma") << "A,B:整数:否" << "" << false << 7;
    QTest::newRow("index name with bar") << "A:整数:是" << "I|J:A:常规" << false << 7;
    QTest::newRow("index field list may hold semicolons") << "A:整数:是/B:整数:是" << "I:A;B:常规" << false << 0;
    // Only the primary index is refused for descending order; the next row has a descending unique
    // index and passes.
    QTest::newRow("descending primary index") << "A:整数:是" << "PK:A:主键:是" << false << 8;
    QTest::newRow("descending unique index passes") << "A:整数:是/B:整数:否" << "PK:A:主键:否/U:B:唯一性:是" << false << 0;
}

void TstTableProperty::validation()
{
    QFETCH(QString, fields);
    QFETCH(QString, indexes);
    QFETCH(bool, local);
    QFETCH(int, code);
    QList<TDesignField> f;
    // Skipping empty parts turns an empty string into no rows at all; otherwise it would give one
    // row without a type, and p[1] would be out of range.
    for (const QString& row : fields.split(u'/', Qt::SkipEmptyParts)) {
        const QStringList p = row.split(u':');
        f << TDesignField{p[0], p[1], QString(), p[2], 0};
    }
    QList<TDesignIndex> ix;
    for (const QString& row : indexes.split(u'/', Qt::SkipEmptyParts)) {
        const QStringList p = row.split(u':');
        // The descending part is optional. "I:A:常规" splits into three parts, and value(3) then
        // gives an empty string where p[3] would be out of range.
        ix << TDesignIndex{p[0], p[1], p[2], p.value(3)};
    }
    const TDefinitionCheck check = ValidateDefinition(f, ix, local);
    QCOMPARE(check.Code, code);
    if (code)
        QVERIFY(!DefinitionMessage(check).isEmpty());
}

void TstTableProperty::newTableIsDesignedAndCreated()
{
    TSteps steps;
    // The only step queued from outside answers for the designer itself. It captures the script by
    // reference because everything that happens inside the dialog is scripted from here.
    steps.Steps << [&steps](const TModalQuestion& q) {
        TFmTableProperty* d = Designer();
        d->findChild<QLineEdit*>(QStringLiteral("TableNameEdit"))->setText(QStringLiteral("NEWT"));
        // The answer has to be in the list before NewMenuClick, which asks its question and
        // returns only after it has been answered.
        steps.Steps.prepend([](const TModalQuestion&) { return Ok(FieldRow("ID", "整数", "", "是")); });
        d->NewMenuClick();
        steps.Steps.prepend([](const TModalQuestion&) { return Ok(FieldRow("NAME", "字符串", "20", "否")); });
        d->NewMenuClick();
        // A length that is no number is refused by the property editor; Cancel drops the row.
        steps.Steps.prepend([](const TModalQuestion&) { return TModalAnswer{}; });
        // Prepending reverses the order, so these three lines read from the bottom up: the row
        // with length "x" is entered first, this Ok closes the refusal, and the cancel above
        // answers the editor when it asks again.
        steps.Steps.prepend([](const TModalQuestion&) { return Ok(); });
        steps.Steps.prepend([](const TModalQuestion&) { return Ok(FieldRow("BAD", "字符串", "x", "否")); });
        d->NewMenuClick();
        // NewMenuClick works on the page in front. From here on it asks for an index row instead
        // of a field row.
        d->findChild<QTabWidget*>(QStringLiteral("PageControl1"))->setCurrentIndex(1);
        steps.Steps.prepend([](const TModalQuestion&) {
            return Ok({{QStringLiteral("名称"), QStringLiteral("PK")}, {QStringLiteral("组成字段"), QStringLiteral("ID")}, {QStringLiteral("类别"), QStringLiteral("主键")}});
        });
        d->NewMenuClick();
        return Ok();
    };
    // Only the database is set. Without a table name the designer starts on a new table, and the
    // name typed in the dialog ends up in t.
    TTable t;
    t.SetDatabaseName(QStringLiteral("DLOCAL"));
    QCOMPARE(EditTableStructure(&t), 2);
    QVERIFY2(steps.Asked.join(u'\n').contains(QStringLiteral("值 [x] 不是一个有效的整数.")), qPrintable(steps.Asked.join(u'\n')));
    QCOMPARE(t.TableName(), QStringLiteral("NEWT"));
    t.UpdateDefs();
    QCOMPARE(t.FieldDefs().size(), 2);
    QCOMPARE(t.FieldDefs().at(1).Name, QStringLiteral("NAME"));
    QCOMPARE(t.FieldDefs().at(1).Size, 20);
    QVERIFY(t.IndexDefs().Primary());
    // An empty list shows that each scripted question was really asked, including the three of the
    // refused row.
    QVERIFY(steps.Steps.isEmpty());
}

void TstTableProperty::restructureThroughTheDialogKeepsRows()
{
    TTable t;
    t.SetDatabaseName(QStringLiteral("DLOCAL"));
    t.SetTableName(QStringLiteral("KEEP"));
    // Bars separate parallel lists and commas the entries within them. In the third list, ",20,"
    // leaves ID and QTY without a size and gives NAME 20.
    CreateTableFromSpec(&t, QStringLiteral("ID,NAME,QTY|3,1,3|,20,|1,0,0| |ID|0"), true);
    for (int i = 1; i <= 300; ++i) {
        t.Append();
        t.Fields(0)->SetAsInteger(i);
        t.Fields(1)->SetAsString(QStringLiteral("名%1").arg(i));
        t.Fields(2)->SetAsInteger(i * 2);
        t.Post();
    }
    t.Close();
    TSteps steps;
    steps.Steps << [&steps](const TModalQuestion&) {
        TFmTableProperty* d = Designer();
        // Drop QTY, retype NAME to a longer string, add NOTE.
        delete d->ListView1->topLevelItem(2);
        // Column 2 of a field row is its length. Row 1 is still NAME, because the deleted row
        // stood below it.
        d->ListView1->topLevelItem(1)->setText(2, QStringLiteral("40"));
        steps.Steps.prepend([](const TModalQuestion&) { return Ok(FieldRow("NOTE", "字符串", "10", "否")); });
        // With no current row the new field goes to the end, which the expected order ID, NAME,
        // NOTE relies on.
        d->ListView1->setCurrentItem(nullptr);
        d->NewMenuClick();
        return Ok();
    };
    QCOMPARE(EditTableStructure(&t), 1);
    // Reads the definitions again, so the comparison is with the stored table and not with what t
    // knew before the dialog.
    t.UpdateDefs();
    QStringList names;
    for (const TFieldDef& f : t.FieldDefs())
        names << f.Name + u':' + QString::number(f.Size);
    QCOMPARE(names, (QStringList{"ID:0", "NAME:40", "NOTE:10"}));
    t.Open();
    QCOMPARE(t.RecordCount(), 300);
    t.Last();
    QCOMPARE(t.Fields(1)->AsString(), QStringLiteral("名300"));
    // Column 2 is now NOTE. QTY held 600 in this last row, so values carried over by position
    // instead of by field would show up here.
    QVERIFY(t.Fields(2)->IsNull());
}

void TstTableProperty::renameToExistingTableAsksFirst()
{
    TTable a, b;
    for (auto [table, name] : {std::pair{&a, "RA"}, std::pair{&b, "RB"}}) {
        table->SetDatabaseName(QStringLiteral("DLOCAL"));
        table->SetTableName(QString::fromLatin1(name));
        CreateTableFromSpec(table, QStringLiteral("ID|3||1| |ID|0"), true);
        table->Append();
        // RA holds the value 1 and RB the value 2, so the single row tells later which table's
        // contents RB has.
        table->Fields(0)->SetAsInteger(name[1] == 'A' ? 1 : 2);
        table->Post();
        table->Close();
    }
    TSteps steps;
    // Rename RA to RB and refuse the overwrite: the dialog stays, then Cancel.
    steps.Steps << [](const TModalQuestion&) {
        Designer()->findChild<QLineEdit*>(QStringLiteral("TableNameEdit"))->setText(QStringLiteral("RB"));
        return Ok();
    };
    // Answers the overwrite question. Declining it does not end the run: the designer asks again,
    // and the step below cancels it.
    steps.Steps << [](const TModalQuestion& q) { return TModalAnswer{false, 0, {}}; };
    steps.Steps << [](const TModalQuestion&) { return TModalAnswer{false, 0, {}}; };
    QCOMPARE(EditTableStructure(&a), 0);
    // Entry 0 is the designer itself, entry 1 the question its OK led to.
    QVERIFY2(steps.Asked.value(1).contains(QStringLiteral("[RB] 已经存在,要覆盖吗?")), qPrintable(steps.Asked.join(u'\n')));
    b.Open();
    QCOMPARE(b.Fields(0)->AsInteger(), 2);
    b.Close();
    // Now confirm: RB holds RA's row, RA stays.
    steps.Asked.clear();
    steps.Steps << [](const TModalQuestion&) {
        Designer()->findChild<QLineEdit*>(QStringLiteral("TableNameEdit"))->setText(QStringLiteral("RB"));
        return Ok();
    };
    steps.Steps << [](const TModalQuestion&) { return Ok(); };
    // Names the source again, so that the second run starts from RA whatever name the first one
    // left in a.
    a.SetTableName(QStringLiteral("RA"));
    QCOMPARE(EditTableStructure(&a), 1);
    b.Open();
    QCOMPARE(b.Fields(0)->AsInteger(), 1);
    b.Close();
    // A separate object looks RA up by name, because after the save a may no longer stand for it.
    TTable stay;
    stay.SetDatabaseName(QStringLiteral("DLOCAL"));
    stay.SetTableName(QStringLiteral("RA"));
    QVERIFY(stay.Exists());
}

namespace {

// The order dialog as a user would leave it: the last entry moved to second place,
// or cancelled.
class TMoveLastSecond : public TDataWindowServices {
public:
    // Installs itself as the global data window services, which the designer's order menu calls.
    // The destructor clears them, so only one such object may exist at a time.
    TMoveLastSecond() { SetDataWindowServices(this); }
    ~TMoveLastSecond() override { SetDataWindowServices(nullptr); }
    bool EditListOrder(TStringItems& items) override
    {
        QStringList texts;
        for (const TStringItem& item : std::as_const(items))
            texts << item.Text;
        // Recorded before the cancel check, so the list offered to a cancelled dialog is kept as
        // well.
        Offered << texts;
        // Below two entries there is nothing to move, and after takeLast position 1 would lie
        // beyond the end of the list.
        if (Cancel || items.size() < 2)
            return false;
        // takeLast runs before the insertion: ID, NAME, QTY becomes ID, NAME and then ID, QTY,
        // NAME.
        items.insert(1, items.takeLast());
        return true;
    }
    bool Cancel = false;
    QList<QStringList> Offered;
};

}

// Reordering the field rows moves the values with their fields; a cancelled order
// dialog changes nothing, so OK has nothing to do.
void TstTableProperty::reorderedFieldsTakeTheirValues()
{
    TTable t;
    t.SetDatabaseName(QStringLiteral("DLOCAL"));
    t.SetTableName(QStringLiteral("ORDERED"));
    CreateTableFromSpec(&t, QStringLiteral("ID,NAME,QTY|3,1,3|,20,|1,0,0| |ID|0"), true);
    for (int i = 1; i <= 3; ++i) {
        t.Append();
        t.Fields(0)->SetAsInteger(i);
        t.Fields(1)->SetAsString(QStringLiteral("名%1").arg(i));
        t.Fields(2)->SetAsInteger(i * 10);
        t.Post();
    }
    t.Close();

    TMoveLastSecond order;
    order.Cancel = true;
    {
        // The block ends this script before the next one is constructed; its destructor would
        // otherwise clear the seam under the newer script.
        TSteps steps;
        steps.Steps << [](const TModalQuestion&) {
            Designer()->OrderMenuClick();
            return Ok();
        };
        QCOMPARE(EditTableStructure(&t), 0);
    }
    order.Cancel = false;
    QStringList shown;
    {
        TSteps steps;
        steps.Steps << [&shown](const TModalQuestion&) {
            TFmTableProperty* d = Designer();
            d->ListView1->setCurrentItem(d->ListView1->topLevelItem(0));
            d->OrderMenuClick();
            // Origin is the field's position in the stored table, counted from 1, and it travels
            // with the row when the row is moved.
            for (const TDesignField& f : d->FieldRows())
                shown << f.Name + u':' + QString::number(f.Origin);
            return Ok();
        };
        QCOMPARE(EditTableStructure(&t), 1);
    }
    QCOMPARE(order.Offered.last(), (QStringList{"ID", "NAME", "QTY"}));
    // QTY now stands second but still carries 3, and NAME carries 2. That is what lets the values
    // be matched to their old columns after the move.
    QCOMPARE(shown, (QStringList{"ID:1", "QTY:3", "NAME:2"}));
    t.Open();
    QStringList rows;
    // Each value is joined with its field name, so a column that moved without its values would
    // fail the comparison below.
    for (t.First(); !t.Eof(); t.Next())
        rows << QStringLiteral("%1,%2,%3").arg(t.Fields(0)->FieldName() + u'=' + t.Fields(0)->AsString(),
                                               t.Fields(1)->FieldName() + u'=' + t.Fields(1)->AsString(),
                                               t.Fields(2)->FieldName() + u'=' + t.Fields(2)->AsString());
    t.Close();
    QCOMPARE(rows, (QStringList{"ID=1,QTY=10,NAME=名1", "ID=2,QTY=20,NAME=名2", "ID=3,QTY=30,NAME=名3"}));
}

// The real order editor between the designer and the restructure: the user moves two
// field rows up and tries every way an entry could get lost (Delete, cut and delete in
// the menu, the keys that move to the hidden right list). Every column comes back,
// in the new order, and every row keeps its values.
void TstTableProperty::restructureAfterTheOrderEditorKeepsEveryColumnAndRow()
{
    InstallOrderEditor();
    // A failed QCOMPARE returns from the function at once. The guard clears the services on that
    // path too, so the real editor does not stay installed for later tests.
    const auto uninstall = qScopeGuard([] { SetDataWindowServices(nullptr); });
    TTable t;
    t.SetDatabaseName(QStringLiteral("DLOCAL"));
    t.SetTableName(QStringLiteral("KEPT"));
    CreateTableFromSpec(&t, QStringLiteral("ID,A,B,C,QTY|3,1,1,1,3|,10,10,10,|1,0,0,0,0| |ID|0"), true);
    for (int i = 1; i <= 4; ++i) {
        t.Append();
        t.Fields(0)->SetAsInteger(i);
        t.Fields(1)->SetAsString(QStringLiteral("甲%1").arg(i));
        t.Fields(2)->SetAsString(QStringLiteral("乙%1").arg(i));
        t.Fields(3)->SetAsString(QStringLiteral("丙%1").arg(i));
        t.Fields(4)->SetAsInteger(i * 10);
        t.Post();
    }
    t.Close();

    QStringList offered, returned;
    // Starts as true so that the check below fails if the inner step never runs.
    bool cutOrDeleteOffered = true;
    TSteps steps;
    steps.Steps << [&](const TModalQuestion&) {
        // Answers the question raised by OrderMenuClick. The order editor exists only while that
        // question is open, so all work on it has to happen in this step.
        steps.Steps.prepend([&](const TModalQuestion& q) {
            TFmOrderEditor* editor = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* e = qobject_cast<TFmOrderEditor*>(w))
                    editor = e;
            offered = q.Values.value(QStringLiteral("Items")).toStringList();
            TDualListBox* list = editor->FmDualBox->SrcList;
            // Selects rows 3 and 4, C and QTY: the first call clears the old selection and the
            // second adds to it. Two moves up turn ID, A, B, C, QTY into ID, A, C, QTY, B and then
            // ID, C, QTY, A, B.
            list->setCurrentRow(3, QItemSelectionModel::ClearAndSelect);
            list->setCurrentRow(4, QItemSelectionModel::Select);
            editor->UpBtnClick();
            editor->UpBtnClick();
            QTest::keyClick(list, Qt::Key_Delete);
            QTest::keyClick(list, Qt::Key_Right, Qt::ControlModifier);
            QTest::keyClick(list, Qt::Key_Right, Qt::AltModifier);
            cutOrDeleteOffered = editor->FmDualBox->C1->isVisible() || editor->FmDualBox->D1->isVisible();
            // Read after the key presses, so an entry removed by one of them would be missing from
            // the result.
            for (const TStringItem& item : editor->FmDualBox->Items(list))
                returned << item.Text;
            return Ok();
        });
        Designer()->OrderMenuClick();
        return Ok();
    };
    QCOMPARE(EditTableStructure(&t), 1);
    QCOMPARE(offered, (QStringList{"ID", "A", "B", "C", "QTY"}));
    QCOMPARE(returned, (QStringList{"ID", "C", "QTY", "A", "B"}));
    QVERIFY(!cutOrDeleteOffered);

    t.Open();
    QStringList columns;
    for (int i = 0; i < t.FieldCount(); ++i)
        columns << t.Fields(i)->FieldName();
    QCOMPARE(columns, (QStringList{"ID", "C", "QTY", "A", "B"}));
    QStringList rows;
    for (t.First(); !t.Eof(); t.Next()) {
        QStringList values;
        for (int i = 0; i < t.FieldCount(); ++i)
            values << t.Fields(i)->AsString();
        rows << values.join(u',');
    }
    t.Close();
    // In the first row 丙1 was written to C, the fourth column, and is now second; 10 has followed
    // QTY into third place.
    QCOMPARE(rows, (QStringList{"1,丙1,10,甲1,乙1", "2,丙2,20,甲2,乙2", "3,丙3,30,甲3,乙3", "4,丙4,40,甲4,乙4"}));
}

namespace {

class TPickFields : public TListChoiceDialog {
public:
    TPickFields() { SetListChoiceDialog(this); }
    ~TPickFields() override { SetListChoiceDialog(nullptr); }
    // Stands in for the list dialog and picks the last entry, then the first. That order differs
    // from the offered one, so the test can tell whether the order of choice is kept. It needs a
    // list that is not empty, since first() and last() require an entry.
    bool ChooseListItems(TStringItems& available, TStringItems& chosen, const QString&, bool) override
    {
        for (const TStringItem& item : std::as_const(available))
            Offered << item.Text;
        chosen = TStringItems{available.last(), available.first()};
        return true;
    }
    QStringList Offered;
};

}

// The "..." button of an index row offers the field rows' names and writes the
// choice joined by ";".
void TstTableProperty::indexFieldsAreChosenFromTheFieldRows()
{
    TPickFields picker;
    QString fields;
    TSteps steps;
    steps.Steps << [&steps, &fields](const TModalQuestion&) {
        TFmTableProperty* d = Designer();
        d->findChild<QLineEdit*>(QStringLiteral("TableNameEdit"))->setText(QStringLiteral("PICKED"));
        steps.Steps.prepend([](const TModalQuestion&) { return Ok(FieldRow("ID", "整数", "", "是")); });
        d->NewMenuClick();
        steps.Steps.prepend([](const TModalQuestion&) { return Ok(FieldRow("CODE", "字符串", "8", "是")); });
        d->NewMenuClick();
        d->findChild<QTabWidget*>(QStringLiteral("PageControl1"))->setCurrentIndex(1);
        steps.Steps.prepend([](const TModalQuestion&) {
            // The index row's editor is open while this step runs, so its button can be clicked
            // before the answer is given. Row 1 is the field list, between name and kind.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* editor = qobject_cast<TFmDataEditor*>(w))
                    editor->RowButtons(1).at(0)->click();
            // The field list is left out of the answer on purpose of the check: the value read
            // below is then the one written through the button.
            return Ok({{QStringLiteral("名称"), QStringLiteral("PK")}, {QStringLiteral("类别"), QStringLiteral("主键")}});
        });
        d->NewMenuClick();
        // Read while the dialog still exists. The step then cancels, so PICKED is never created;
        // value(0) gives an empty row if no index was added.
        fields = d->IndexRows().value(0).Fields;
        return TModalAnswer{false, 0, {}};
    };
    TTable t;
    t.SetDatabaseName(QStringLiteral("DLOCAL"));
    QCOMPARE(EditTableStructure(&t), 0);
    QCOMPARE(picker.Offered, (QStringList{"ID", "CODE"}));
    QCOMPARE(fields, QStringLiteral("CODE;ID"));
}

void TstTableProperty::screenshot()
{
    TTable t;
    t.SetDatabaseName(QStringLiteral("DLOCAL"));
    t.SetTableName(QStringLiteral("SHOT"));
    // The last three lists describe two indexes: the first on 编号 alone, the second, IXNAME, on 名称
    // and 编号. Commas separate the indexes and the semicolon the fields within one.
    CreateTableFromSpec(&t, QStringLiteral("编号,名称,数量,日期|3,1,3,9|,40,,|1,0,0,0| ,IXNAME|编号,名称;编号|0,2"), true);
    t.Close();
    TSteps steps;
    steps.Steps << [](const TModalQuestion&) {
        TFmTableProperty* d = Designer();
        d->show();
        // Lets the event loop run so that the window is laid out and painted before it is grabbed.
        QTest::qWait(50);
        const QString out = qEnvironmentVariable("QM_SCREENSHOT_DIR");
        // Images are written only when the variable names a directory. Without it the test still
        // checks that the dialog opens and that a cancel returns 0.
        if (!out.isEmpty()) {
            d->grab().save(out + QStringLiteral("/designer-fields.png"));
            d->findChild<QTabWidget*>(QStringLiteral("PageControl1"))->setCurrentIndex(1);
            d->grab().save(out + QStringLiteral("/designer-indexes.png"));
        }
        return TModalAnswer{false, 0, {}};
    };
    QCOMPARE(EditTableStructure(&t), 0);
}

// In a PostgreSQL database of its own (alias DPG): a primary key, a unique index, a
// descending index over two fields and an index on an expression, with two rows.
void TstTableProperty::MakePgTable(const QString& table)
{
    // The first call reads the connection settings, creates the scratch database, registers the
    // alias and opens a connection; later calls only add their table.
    if (!PgDb) {
        Pg = TTestPg::Read();
        QVERIFY(Pg);
        PgDb.emplace(*Pg);
        TAliasRegistry().Add(QStringLiteral("DPG"), Pg->AliasParams(PgDb->Name));
        // Owned by the test object as its Qt parent, so the connection stays open after this call
        // returns.
        auto* db = new TDatabase(this);
        db->SetDatabaseName(QStringLiteral("DPG"));
        db->Params << QStringLiteral("user name=") + Pg->User << QStringLiteral("Password=") + Pg->Password;
        db->Open();
    }
    QString why;
    // arg() replaces each %1 in a statement, in the table name and in the index names alike.
    // PostgreSQL keeps index names unique within a schema, so the table name as prefix lets
    // several of these tables exist side by side.
    for (const QString& sql : {QStringLiteral("CREATE TABLE %1 (id INTEGER NOT NULL PRIMARY KEY, name VARCHAR(20), city VARCHAR(20), qty INTEGER)"),
                               QStringLiteral("CREATE UNIQUE INDEX %1_uname ON %1 (name)"),
                               QStringLiteral("CREATE INDEX %1_desc ON %1 (city DESC, qty DESC)"),
                               QStringLiteral("CREATE INDEX %1_lower ON %1 (lower(name))"),
                               QStringLiteral("INSERT INTO %1 VALUES (1, 'a', 'x', 3), (2, 'b', 'y', 4)")})
        QVERIFY2(PgDb->Exec(sql.arg(table), &why), qPrintable(why));
}

// Opened, a field added, saved: the server holds every index after, the one on an
// expression too, which the designer said it cannot show and keeps.
void TstTableProperty::postgresTableKeepsItsIndexes()
{
    MakePgTable(QStringLiteral("sg_keep"));
    const QString before = IndexSummary(QStringLiteral("DPG"), QStringLiteral("sg_keep"));
    // The index on lower(name) has no plain column to list, so its field part is empty and it is
    // marked "own".
    QCOMPARE(before, QStringLiteral("KEY ID\nSG_KEEP_DESC CITY;QTY desc\nSG_KEEP_LOWER  own\nSG_KEEP_UNAME NAME unique"));
    TSteps steps;
    QStringList shown;
    steps.Steps << [](const TModalQuestion&) { return Ok(); };  // the word on the kept index
    steps.Steps << [&](const TModalQuestion&) {
        TFmTableProperty* d = Designer();
        for (const TDesignIndex& ix : d->IndexRows())
            shown << QStringLiteral("%1 %2 %3 %4").arg(ix.Name, ix.Fields, ix.Kind, ix.Descending);
        steps.Steps.prepend([](const TModalQuestion&) { return Ok(FieldRow("NOTE", "字符串", "10", "否")); });
        d->ListView1->setFocus();
        d->ListView1->setCurrentItem(nullptr);
        d->NewMenuClick();
        return Ok();
    };
    TTable t;
    t.SetDatabaseName(QStringLiteral("DPG"));
    t.SetTableName(QStringLiteral("sg_keep"));
    QCOMPARE(EditTableStructure(&t), 1);
    QCOMPARE(steps.Asked.value(0), QStringLiteral("MsgBox:表 [sg_keep] 的索引 [sg_keep_lower] 建立在表达式或条件上,设计器不能显示它;保存表结构时它将原样保留."));
    // Three rows for four indexes: the one on the expression is not shown, and only the comparison
    // with the earlier summary below proves that it was kept.
    QCOMPARE(shown, (QStringList{"sg_keep_pkey id 主键 否", "sg_keep_uname name 唯一性 否", "sg_keep_desc city;qty 常规 是"}));
    QCOMPARE(IndexSummary(QStringLiteral("DPG"), QStringLiteral("sg_keep")), before);
    t.UpdateDefs();
    // The four original columns and NOTE.
    QCOMPARE(t.FieldDefs().size(), 5);
}

// Under a new name the table is created with index names of its own; onto another
// existing table (confirmed) it replaces that one; the old table stays as it was.
void TstTableProperty::saveUnderAnotherNameOnPostgres()
{
    MakePgTable(QStringLiteral("sg_old"));
    const QString old = IndexSummary(QStringLiteral("DPG"), QStringLiteral("sg_old"));
    // Makes a step that types the given name and presses OK. The name is captured by value because
    // the step runs after renameTo has returned.
    const auto renameTo = [](const QString& name) {
        return [name](const TModalQuestion&) {
            Designer()->findChild<QLineEdit*>(QStringLiteral("TableNameEdit"))->setText(name);
            return Ok();
        };
    };
    TSteps steps;
    // Two questions are expected: the message about the index on an expression, then the designer.
    steps.Steps << [](const TModalQuestion&) { return Ok(); } << renameTo(QStringLiteral("sg_new"));
    TTable t;
    t.SetDatabaseName(QStringLiteral("DPG"));
    t.SetTableName(QStringLiteral("sg_old"));
    QCOMPARE(EditTableStructure(&t), 2);
    // Apart from the prefix in the index names the two tables must agree. replace() changes the
    // string it is called on, so it works on a copy; old is still needed for the checks that
    // follow.
    QCOMPARE(IndexSummary(QStringLiteral("DPG"), QStringLiteral("sg_new")), QString(old).replace(QStringLiteral("SG_OLD"), QStringLiteral("SG_NEW")));
    QCOMPARE(IndexSummary(QStringLiteral("DPG"), QStringLiteral("sg_old")), old);

    // sg_other exists: the question, then OK; sg_other holds sg_old's rows and indexes.
    MakePgTable(QStringLiteral("sg_other"));
    QString why;
    // Leaves sg_other with one row, so the count of 2 after the save can only come from sg_old's
    // rows.
    QVERIFY2(PgDb->Exec(QStringLiteral("DELETE FROM sg_other WHERE id = 2"), &why), qPrintable(why));
    steps.Asked.clear();
    steps.Steps << [](const TModalQuestion&) { return Ok(); } << renameTo(QStringLiteral("sg_other"))
                << [](const TModalQuestion&) { return Ok(); };
    // Goes back to sg_old as the source, since the save before was made under the name sg_new.
    t.SetTableName(QStringLiteral("sg_old"));
    QCOMPARE(EditTableStructure(&t), 1);
    // Asked was cleared before this run: entry 0 is the message about the index, entry 1 the
    // designer and entry 2 the overwrite question.
    QVERIFY2(steps.Asked.value(2).contains(QStringLiteral("[sg_other] 已经存在,要覆盖吗?")), qPrintable(steps.Asked.join(u'\n')));
    QCOMPARE(IndexSummary(QStringLiteral("DPG"), QStringLiteral("sg_other")), QString(old).replace(QStringLiteral("SG_OLD"), QStringLiteral("SG_OTHER")));
    TTable other;
    other.SetDatabaseName(QStringLiteral("DPG"));
    other.SetTableName(QStringLiteral("sg_other"));
    other.Open();
    QCOMPARE(other.RecordCount(), 2);
    other.Close();
    QCOMPARE(IndexSummary(QStringLiteral("DPG"), QStringLiteral("sg_old")), old);
}

// A string narrowed below a value it holds: the value and its row are named, the
// dialog stays open with the definition, and the table keeps its rows and size.
void TstTableProperty::narrowingThroughTheDialogIsRefused()
{
    TTable t;
    t.SetDatabaseName(QStringLiteral("DLOCAL"));
    t.SetTableName(QStringLiteral("NARROW"));
    CreateTableFromSpec(&t, QStringLiteral("ID,NAME|3,1|,20|1,0| |ID|0"), true);
    // Against the new length of 5, "abc" with 3 characters fits and "abcdefgh" with 8 does not, so
    // the refusal must name the row with ID 2.
    for (const auto& [id, name] : {std::pair{1, "abc"}, std::pair{2, "abcdefgh"}}) {
        t.Append();
        t.Fields(0)->SetAsInteger(id);
        t.Fields(1)->SetAsString(QString::fromLatin1(name));
        t.Post();
    }
    t.Close();
    TSteps steps;
    steps.Steps << [](const TModalQuestion&) {
        Designer()->ListView1->topLevelItem(1)->setText(2, QStringLiteral("5"));
        return Ok();
    };
    steps.Steps << [](const TModalQuestion&) { return Ok(); };                      // the refusal
    steps.Steps << [](const TModalQuestion&) { return TModalAnswer{false, 0, {}}; }; // Cancel
    QCOMPARE(EditTableStructure(&t), 0);
    QVERIFY2(steps.Asked.value(1).contains(QStringLiteral("(ID=2) 字段 [NAME] 的值 [abcdefgh] 超过了字段的长度 5.")), qPrintable(steps.Asked.join(u'\n')));
    // Reads the stored definition again: the length 5 typed in the dialog must not have reached
    // the table.
    t.UpdateDefs();
    QCOMPARE(t.FieldDefs().at(1).Size, 20);
    t.Open();
    t.Last();
    QCOMPARE(t.Fields(1)->AsString(), QStringLiteral("abcdefgh"));
}

// Supplies main() with a QApplication, which the widgets need. The moc include after it is
// required because a class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TstTableProperty)
#include "tst_tableproperty.moc"
