/*
 * Tests the record editor directly on a table, without the manager window. Each test gets a newly
 * created PEOPLE table from init, puts records into it, and calls Edit with the column rules and a
 * post callback while scripted answers play the dialog. It then compares what the dialog showed,
 * which uses display texts, with what the table holds, which uses codes and nulls.
 */
#include "core/common/db/StatementRunner.h"
#include "core/common/db/TableCreation.h"
#include "support/DbTestKit.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"
#include "desktop/schema/systables/SystemRecordEditor.h"
#include "support/ScriptedAnswers.h"
#include <QApplication>
#include <QTest>
#include <memory>

namespace {

// An accepted answer that sets only the listed columns, keyed by display label. An empty map means
// confirming the dialog without a change.
TModalAnswer Typed(const QVariantMap& values)
{
    TModalAnswer answer;
    answer.Accepted = true;
    answer.Values = values;
    return answer;
}

const QString EditorKind = QStringLiteral("TFmDataEditor");

}  // namespace

// The property dialog as the manager's record editor: what it shows of a record and
// what it writes back.
class TstSystemRecordEditor : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void codedColumnShowsTextAndStoresCode();
    void untouchedValuesStayAsTheyWere();
    void refusedPostAsksAgainWithWhatWasTyped();

private:
    std::unique_ptr<TDbTestFolder> Folder;
    std::unique_ptr<TTable> Table;
    TSystemRecordEditor Editor;
    QList<TColumnEditRule> Rules;
    // Captures this and reads Table when called, so the callback stays valid although init puts a
    // new table object there for each test.
    TRecordPost Post = [this] { Table->Post(); };
};

void TstSystemRecordEditor::initTestCase()
{
    Folder = std::make_unique<TDbTestFolder>();
    QVERIFY(Folder->Folder.IsValid());
    AddStandardAlias(QStringLiteral("EDITDB"), Folder->MakeFolder(QStringLiteral("edit")));
    TColumnEditRule coded;
    // Choices and Codes pair up by position: 男 stands for 1 and 女 for 2. Both lists must therefore
    // keep the same length and order.
    coded.Flags = cefChoice | cefCoded;
    coded.Choices = QStringList({QStringLiteral("男"), QStringLiteral("女")});
    coded.Codes = QList<int>({1, 2});
    // One rule per column in field order; the name and the remark get a default rule.
    Rules = {TColumnEditRule(), coded, TColumnEditRule()};
}

void TstSystemRecordEditor::cleanupTestCase()
{
    Table.reset();
    Folder.reset();
}

void TstSystemRecordEditor::init()
{
    // The assignment destroys the previous test's table object before the table is created again
    // below.
    Table = std::make_unique<TTable>();
    Table->SetDatabaseName(QStringLiteral("EDITDB"));
    Table->SetTableName(QStringLiteral("PEOPLE"));
    // The key is A1 alone, which makes a second record with the same name fail on posting. The
    // tests need the table to start empty: the last one expects exactly two records.
    CreateTableFromSpec(Table.get(), QStringLiteral("A1,A2,A3|1,3,1|20,,20|1,,|PEOPLEPK|A1|0"), true);
    Table->Open();
    // These labels are the names under which the scripted answers and the recorded dialog values
    // refer to the columns.
    Table->Fields(0)->SetDisplayLabel(QStringLiteral("名"));
    Table->Fields(1)->SetDisplayLabel(QStringLiteral("性别"));
    Table->Fields(2)->SetDisplayLabel(QStringLiteral("备注"));
}

void TstSystemRecordEditor::codedColumnShowsTextAndStoresCode()
{
    TScriptedAnswers answers;
    Table->Append();
    answers.Expect(EditorKind, Typed({{QStringLiteral("名"), QStringLiteral("甲")}, {QStringLiteral("性别"), QStringLiteral("女")}}));
    QVERIFY(Editor.Edit(Table.get(), Rules, QStringLiteral("新建"), Post));
    QCOMPARE(Table->State(), dsBrowse);
    QCOMPARE(Table->Fields(1)->AsInteger(), 2);
    // A default answer stands for a cancelled dialog: Edit returns false and the table must be
    // back in browse state. The dialog still recorded its starting values, so the stored code 2
    // can be seen turned back into 女.
    answers.Expect(EditorKind, TModalAnswer{});
    QVERIFY(!Editor.Edit(Table.get(), Rules, QStringLiteral("甲"), Post));
    QCOMPARE(answers.Asked.last().Values.value(QStringLiteral("性别")).toString(), QStringLiteral("女"));
    QCOMPARE(Table->State(), dsBrowse);
    QVERIFY(answers.Unexpected.isEmpty());
}

void TstSystemRecordEditor::untouchedValuesStayAsTheyWere()
{
    TScriptedAnswers answers;
    Table->Append();
    Table->Fields(0)->SetAsString(QStringLiteral("乙"));
    Table->Post();
    // Makes sure that the remark is null beforehand; otherwise the same check after the edit would
    // prove nothing.
    QVERIFY(Table->Fields(2)->IsNull());
    Table->Edit();
    Table->Fields(1)->SetAsInteger(1);
    Table->Post();
    // Confirmed without a change: the empty remark is not turned into empty text.
    answers.Expect(EditorKind, Typed({}));
    QVERIFY(Editor.Edit(Table.get(), Rules, QStringLiteral("乙"), Post));
    QCOMPARE(answers.Asked.last().Values.value(QStringLiteral("性别")).toString(), QStringLiteral("男"));
    QVERIFY(Table->Fields(2)->IsNull());
    QCOMPARE(Table->Fields(1)->AsInteger(), 1);
    QVERIFY(answers.Unexpected.isEmpty());
}

void TstSystemRecordEditor::refusedPostAsksAgainWithWhatWasTyped()
{
    TScriptedAnswers answers;
    Table->Append();
    Table->Fields(0)->SetAsString(QStringLiteral("丙"));
    Table->Post();
    // The new record is still unposted when Edit receives it, and the name typed first, 丙,
    // collides with the record just stored.
    Table->Append();
    answers.Expect(EditorKind, Typed({{QStringLiteral("名"), QStringLiteral("丙")},
                                      {QStringLiteral("性别"), QStringLiteral("男")},
                                      {QStringLiteral("备注"), QStringLiteral("长文")}}));
    answers.ExpectYes();  // the key violation
    // Only the name is given this time. Remark and gender have to come from the first attempt,
    // which the dialog must therefore show again.
    answers.Expect(EditorKind, Typed({{QStringLiteral("名"), QStringLiteral("丁")}}));
    QVERIFY(Editor.Edit(Table.get(), Rules, QStringLiteral("新建"), Post));
    QCOMPARE(answers.Asked.size(), 3);
    QCOMPARE(answers.Asked.at(1).Kind, QStringLiteral("MsgBox"));
    QCOMPARE(answers.Asked.at(2).Values.value(QStringLiteral("备注")).toString(), QStringLiteral("长文"));
    QCOMPARE(answers.Asked.at(2).Values.value(QStringLiteral("性别")).toString(), QStringLiteral("男"));
    QStringList names;
    // Joins name and remark, so 丁长文 shows that the second attempt kept the remark, while 丙 has
    // none to add.
    for (Table->First(); !Table->Eof(); Table->Next())
        names << Table->Fields(0)->AsString() + Table->Fields(2)->AsString();
    QCOMPARE(names, QStringList({QStringLiteral("丙"), QStringLiteral("丁长文")}));
}

QTEST_MAIN(TstSystemRecordEditor)
#include "tst_systemrecordeditor.moc"
