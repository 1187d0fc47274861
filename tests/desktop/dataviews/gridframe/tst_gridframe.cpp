/*
 * Drives the data grid frame against SQLite tables in a temporary program folder and checks what
 * the grid model shows, what state the dataset is in and what a separate query or table reads
 * back. initTestCase sets up the alias, the global option set and the table STAFFX, which several
 * tests share; Qt Test runs the slots in their declared order, so a name changed by one test is
 * still changed in the next. Big tables and the date table come from two helpers. The date tests
 * replace the global picker function with a lambda, or answer the real dialog from a script, and
 * then take it out again.
 */
#include "core/common/db/DataSetFactory.h"
#include "core/common/db/StatementRunner.h"
#include "core/common/db/TableCreation.h"
#include "desktop/dataviews/gridframe/DateTimePicking.h"
#include "desktop/dataviews/gridframe/GridCellDelegate.h"
#include "desktop/dataviews/gridframe/GridEditor.h"
#include "desktop/forms/pickers/DateTimeSelector.h"
#include "desktop/dataviews/gridframe/GridOrigin.h"
#include "platform/data/AliasRegistry.h"
#include "platform/data/Field.h"
#include "platform/data/LocalTableFile.h"
#include "platform/data/Table.h"
#include "platform/base/Exception.h"
#include "platform/data/Query.h"
#include "platform/base/ProgramFolder.h"
#include "core/common/settings/OptionSet.h"
#include "support/ScriptedAnswers.h"
#include "support/TestProgramFolder.h"
#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QScopeGuard>
#include <QTest>
#include <memory>

// The data grid frame over real local tables: code lists and highlight from the
// Origin, owned and borrowed datasets, statements without result set, the caption
// panel, and a big table reached at its last row without reading it all.
class TstGridFrame : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void originParts_data();
    void originParts();
    void openTableShowsRowsAndPickLists();
    void updateStatementGivesRowsAffected();
    void reopeningPostsThePendingEdit();
    void refusedEditLeavesTheRowAsRead();
    void captionPanel();
    void bigTableReachesLastRow();
    void bigTableShowsItsFirstRowsBeforeCounting();
    void shownGridCountsOnceItHasPainted();
    void dateTimeButtons_data();
    void dateTimeButtons();
    void pickerSetsTheField_data();
    void pickerSetsTheField();
    void buttonClickPicksForTheClickedRow();
    void realPickerFillsTheField_data();
    void realPickerFillsTheField();

private:
    // The table DTX (ID, D date, T time, DT date and time, NAME) with three rows,
    // opened; D of row 1 is 2005-03-15, T 14:30, DT 2005-03-15 14:30; row 2 is null.
    std::unique_ptr<TTable> MakeDateTable();
    // The table `name` of N (1 to rows) and T ("row N") in the alias's folder.
    void MakeNumberedTable(const QString& name, int rows);
    void SetSelectDateTime(int value);
    // Owned here, while the global OptionSet only points at it; the global has to be cleared
    // before this is reset.
    std::unique_ptr<TOptionSet> Options;
    std::unique_ptr<TTestProgramFolder> Folder;
    QString Alias = QStringLiteral("GRIDDB");
    QString DbFolder;
};

// The steps build on each other: the folder must exist before DbFolder is taken from it, the alias
// must point at DbFolder before a table can be made through it, and the options must be in place
// before the global pointer is set.
void TstGridFrame::initTestCase()
{
    Folder = std::make_unique<TTestProgramFolder>();
    QVERIFY(Folder->IsValid());
    ResetProgramFolder();
    DbFolder = Folder->File(QStringLiteral("griddb"));
    QDir().mkpath(DbFolder);
    TAliasRegistry().AddStandardAlias(Alias, DbFolder);
    Options = std::make_unique<TOptionSet>(ConfigFileName());
    OptionSet = Options.get();
    EnsureSystemTable(Alias, QStringLiteral("STAFFX"), QStringLiteral("ID,NAME,SEX|3,1,1|,20,2|1,,|SPK|ID|0"), false);
    TQuery q;
    q.SetDatabaseName(Alias);
    // The first arg() fills both %1 marks, the second fills %2. Row 1 becomes (1, '员工1', '1') and
    // row 2 (2, '员工2', '2'), so SEX is 1 for IDs 1, 3 and 5 and 2 for IDs 2 and 4.
    for (int i = 1; i <= 5; ++i)
        ExecSqlWithParam(&q, QStringLiteral("insert into STAFFX (ID, NAME, SEX) values (%1, '员工%1', '%2')")
                                 .arg(i).arg(i % 2 ? QStringLiteral("1") : QStringLiteral("2")),
                         false, QString());
}

// Undoes initTestCase from the end: the global pointer is cleared first so that it never points at
// a destroyed option set, and the folder goes only after the options.
void TstGridFrame::cleanupTestCase()
{
    OptionSet = nullptr;
    Options.reset();
    Folder.reset();
    ResetProgramFolder();
}

// An origin is a length, a bar, a condition of that length, and then the code list, with \r
// between code and label and \n between entries. Only the labels are expected in the pick list.
void TstGridFrame::originParts_data()
{
    QTest::addColumn<QString>("origin");
    QTest::addColumn<QString>("condition");
    QTest::addColumn<bool>("hasPicks");
    QTest::addColumn<QStringList>("picks");
    // Length 0 means no condition, so all that follows the bar is the code list.
    QTest::newRow("codes only") << QStringLiteral("0|1\r男\n2\r女") << QString() << true
                                << QStringList({QStringLiteral("男"), QStringLiteral("女")});
    // The literal is split where the condition ends: four bytes give ">100", and the 1 after it is
    // already the code of the first entry, not a further digit.
    QTest::newRow("condition and codes") << QStringLiteral("4|>100" "1\r一") << QStringLiteral(">100") << true
                                         << QStringList({QStringLiteral("一")});
    // The length counts bytes of the stored form: "=男" is four bytes.
    QTest::newRow("chinese condition") << QStringLiteral("4|=男") << QStringLiteral("=男") << true << QStringList();
    // Without a number before a bar, nothing is parsed: the condition stays empty and the pick
    // list has no value. That differs from the row above, where a valid length with no codes after
    // it gives a list that is present but empty.
    QTest::newRow("not a number") << QStringLiteral("x|>1") << QString() << false << QStringList();
    QTest::newRow("no bar") << QStringLiteral("STAFF.NAME") << QString() << false << QStringList();
    QTest::newRow("empty") << QString() << QString() << false << QStringList();
}

void TstGridFrame::originParts()
{
    QFETCH(QString, origin);
    QFETCH(QString, condition);
    QFETCH(bool, hasPicks);
    QFETCH(QStringList, picks);
    const TGridOrigin parsed = ParseGridOrigin(origin);
    QCOMPARE(parsed.Condition, condition);
    // Checked before the list is read, because dereferencing an empty optional is undefined.
    QCOMPARE(parsed.PickList.has_value(), hasPicks);
    if (hasPicks)
        QCOMPARE(*parsed.PickList, picks);
}

void TstGridFrame::openTableShowsRowsAndPickLists()
{
    TFmGridEditor frame;
    frame.resize(500, 300);
    frame.DatabaseName = Alias;
    // -1 is the answer for a dataset that opened with rows; a statement without a result set
    // returns its number of changed rows instead.
    QCOMPARE(frame.OpenDataSet(QStringLiteral("STAFFX"), false, nullptr, false), -1);
    QVERIFY(frame.OwnedDataSet());
    QCOMPARE(frame.DBGrid2()->model()->rowCount(), 5);
    // An Origin set on a borrowed dataset gives the column its pick list and condition.
    std::unique_ptr<TDataSet> ds(OpenTable(Alias, QStringLiteral("STAFFX"), nullptr, false, false));
    // The length 2 takes "=2" as the condition, and the rest, "1\r男\n2\r女", is the code list. Read
    // without the length, the text would look like the condition "=21".
    ds->Fields(2)->Origin = QStringLiteral("2|=21\r男\n2\r女");
    ds->Fields(2)->Tag = 255;
    // A plain table.column origin has no bar, so this column must end up with an empty pick list.
    ds->Fields(0)->Origin = QStringLiteral("STAFFX.ID");
    frame.AttachDataSet(ds.get());
    QCOMPARE(frame.PickListOf(2), QStringList({QStringLiteral("男"), QStringLiteral("女")}));
    QCOMPARE(frame.ConditionOf(2), QStringLiteral("=2"));
    QVERIFY(frame.PickListOf(0).isEmpty());
    // Attaching leaves the owned dataset open and owned.
    QVERIFY(frame.OwnedDataSet() && frame.OwnedDataSet()->Active());
    QVERIFY(frame.GetNewMethodEnabled());
    frame.ApplyOptions();
    frame.SetCaptionMethod(QStringLiteral("员工表"));
    frame.SetSplitView(true);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    QVERIFY(frame.IsSplitView());
    // Model rows count from 0 and record numbers from 1, so selecting row 2 must move the attached
    // dataset to record 3.
    frame.DBGrid2()->setCurrentIndex(frame.DBGrid2()->model()->index(2, 1));
    QCOMPARE(ds->RecNo(), 3);
    // Saves a picture only when QM_SHOTS names a folder; an ordinary run writes nothing.
    if (!qEnvironmentVariableIsEmpty("QM_SHOTS"))
        frame.grab().save(qEnvironmentVariable("QM_SHOTS") + QStringLiteral("/gridframe.png"));
    frame.SetSplitView(false);
    QVERIFY(!frame.IsSplitView());
}

void TstGridFrame::updateStatementGivesRowsAffected()
{
    TFmGridEditor frame;
    frame.DatabaseName = Alias;
    // With true as the second argument the text is run as SQL instead of being opened as a table
    // name. IDs 4 and 5 match, hence two rows.
    QCOMPARE(frame.OpenDataSet(QStringLiteral("select * from STAFFX where ID > 3"), true, nullptr, false), -1);
    QCOMPARE(frame.DBGrid2()->model()->rowCount(), 2);
    // Setting NAME to itself leaves the data as it was for later tests, yet the rows with IDs 1 to
    // 3 still count as changed, which gives 3.
    const int changed = frame.OpenDataSet(QStringLiteral("update STAFFX set NAME = NAME where ID <= 3"), true, nullptr, false);
    QCOMPARE(changed, 3);
    // After a statement without a result set the grid may have no model at all or an empty one;
    // both count as zero rows.
    QCOMPARE(frame.DBGrid2()->model() ? frame.DBGrid2()->model()->rowCount() : 0, 0);
}

// The edit is never posted here. The new name can appear in the query's result only if OpenDataSet
// posts the old dataset before it opens the next one.
void TstGridFrame::reopeningPostsThePendingEdit()
{
    TFmGridEditor frame;
    frame.DatabaseName = Alias;
    frame.OpenDataSet(QStringLiteral("STAFFX"), false, nullptr, false);
    TDataSet* d = frame.OwnedDataSet();
    d->First();
    d->Edit();
    d->FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("改名"));
    frame.OpenDataSet(QStringLiteral("select NAME from STAFFX where ID = 1"), true, nullptr, false);
    // The owned dataset is asked for again, since the pointer taken before the reopening may no
    // longer be the frame's dataset.
    QCOMPARE(frame.OwnedDataSet()->Fields(0)->AsString(), QStringLiteral("改名"));
}

// An edit of a row another user changed meanwhile is refused with the message and
// leaves the data set on the row as read (the grid keeps the typed value in its open
// editor for the user); the rows read again, the edit redone goes through.
void TstGridFrame::refusedEditLeavesTheRowAsRead()
{
    TFmGridEditor frame;
    frame.DatabaseName = Alias;
    frame.OpenDataSet(QStringLiteral("STAFFX"), false, nullptr, false);
    TDataSet* d = frame.OwnedDataSet();
    QAbstractItemModel* model = frame.DBGrid2()->model();
    // Kept before the other user's change, to compare with what the grid shows after the refusal.
    const QString asRead = model->data(model->index(1, 1)).toString();
    {
        // The change goes through a query of its own, so the frame's dataset does not learn of it.
        // It touches only SEX, while the edit below is of NAME: a change in another column of the
        // row is enough for the refusal.
        TQuery other;
        other.SetDatabaseName(Alias);
        ExecSqlWithParam(&other, QStringLiteral("update STAFFX set SEX = '9' where ID = 2"), false, QString());
    }
    QString refused;
    // A refused post comes out of setData as an exception, not as false. If nothing is thrown, the
    // message stays empty and the comparison below fails.
    try {
        model->setData(model->index(1, 1), QStringLiteral("重名"));
    } catch (const Exception& e) {
        refused = e.Message();
    }
    QCOMPARE(refused, QStringLiteral("表 [STAFFX] 中要修改的记录已经被另一用户删除或改动."));
    QCOMPARE(d->State(), dsBrowse);
    QCOMPARE(model->data(model->index(1, 1)).toString(), asRead);
    // The rows must be read again before the second try; until then the dataset still holds the
    // old SEX and would be refused again.
    frame.RefreshMethod();
    QCOMPARE(model->data(model->index(1, 2)).toString(), QStringLiteral("9"));
    QVERIFY(model->setData(model->index(1, 1), QStringLiteral("重名")));
    // Reads the stored row apart from the grid. "重名9" is the new NAME followed by the other user's
    // SEX, so the second edit did not overwrite that change.
    TQuery check;
    check.SetDatabaseName(Alias);
    check.SetSQL(QStringLiteral("select NAME, SEX from STAFFX where ID = 2"));
    check.Open();
    QCOMPARE(check.Fields(0)->AsString() + check.Fields(1)->AsString(), QStringLiteral("重名9"));
}

void TstGridFrame::captionPanel()
{
    TFmGridEditor frame;
    frame.SetCaptionMethod(QStringLiteral("标题"));
    auto* label = frame.findChild<QLabel*>(QStringLiteral("CaptionLabel"));
    QVERIFY(label);
    QCOMPARE(label->text(), QStringLiteral("标题"));
    // An empty caption removes the panel at once: no event loop runs before findChild looks for
    // the label.
    frame.SetCaptionMethod(QString());
    QVERIFY(!frame.findChild<QLabel*>(QStringLiteral("CaptionLabel")));
    // A caption after the panel is gone changes nothing and does not fail.
    frame.SetCaptionMethod(QStringLiteral("再来"));
    QVERIFY(!frame.findChild<QLabel*>(QStringLiteral("CaptionLabel")));
}

// A table far larger than a screen: the grid knows its row count and shows its last
// rows after Ctrl+End, reading only what it paints.
void TstGridFrame::bigTableReachesLastRow()
{
    // The table is made by the program's own code, then filled over a plain SQLite connection,
    // where one recursive statement inserts all 200000 rows.
    EnsureSystemTable(Alias, QStringLiteral("BIGX"), QStringLiteral("N,T|3,1|,20|||||"), false);
    {
        // The connection and its query live in this block because removeDatabase may be called
        // only when no object uses the connection any more; otherwise Qt warns and the
        // connection's resources may leak.
        QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bigfill"));
        raw.setDatabaseName(DbFolder + QStringLiteral("/BIGX.db"));
        QVERIFY(raw.open());
        QSqlQuery q(raw);
        QVERIFY(q.exec(QStringLiteral("with recursive c(x) as (select 1 union all select x+1 from c where x < 200000) "
                                      "insert into BIGX (N, T) select x, 'row ' || x from c")));
        raw.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bigfill"));
    TFmGridEditor frame;
    frame.resize(600, 400);
    frame.DatabaseName = Alias;
    frame.OpenDataSet(QStringLiteral("BIGX"), false, nullptr, false);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    QTableView* grid = frame.DBGrid2();
    // Waits, because the full count may arrive only after the first rows are shown.
    QTRY_COMPARE(grid->model()->rowCount(), 200000);
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, 0));
    QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
    QApplication::processEvents();
    // Row 199999 counted from 0 is record 200000, whose N is also 200000; view, model and dataset
    // must agree on it.
    QCOMPARE(grid->currentIndex().row(), 199999);
    QCOMPARE(grid->model()->index(199999, 0).data().toString(), QStringLiteral("200000"));
    QCOMPARE(grid->verticalScrollBar()->value(), grid->verticalScrollBar()->maximum());
    QCOMPARE(frame.OwnedDataSet()->RecNo(), 200000);
}

// The grid shows a big table's first rows before counting it; the count follows
// from a thread of its own, and rows from the second half (read from the end) and
// rows appended later are the right ones.
void TstGridFrame::bigTableShowsItsFirstRowsBeforeCounting()
{
    MakeNumberedTable(QStringLiteral("MIDX"), 1000);
    TFmGridEditor frame;
    frame.DatabaseName = Alias;
    frame.OpenDataSet(QStringLiteral("MIDX"), false, nullptr, false);
    QAbstractItemModel* model = frame.DBGrid2()->model();
    // Checked before any event is processed: the grid starts with the first 256 rows, and the
    // thread's count raises that to 1000 later.
    QCOMPARE(model->rowCount(), 256);
    QCOMPARE(model->index(255, 1).data().toString(), QStringLiteral("row 256"));
    QTRY_COMPARE(model->rowCount(), 1000);
    // The rows sit around the places where reading changes: 256 is the first after the opening
    // batch, 499 the last of the first half, 500 the first of the second half and 999 the very
    // last. N is one more than the row.
    for (int row : {999, 700, 500, 499, 256})
        QCOMPARE(model->index(row, 0).data().toString(), QString::number(row + 1));
    // An append shifts every distance from the end: row 600 was the 400th from the end of 1000
    // rows and is the 401st of 1001. Reading it with the old count would give 602 instead of 601.
    TDataSet* d = frame.OwnedDataSet();
    d->Append();
    d->Fields(0)->SetAsInteger(1001);
    d->Post();
    QTRY_COMPARE(model->rowCount(), 1001);
    QCOMPARE(model->index(1000, 0).data().toString(), QStringLiteral("1001"));
    QCOMPARE(model->index(600, 0).data().toString(), QStringLiteral("601"));
}

// A grid on the screen holds the count back until it has painted its first rows;
// it still comes, and a table opened in its place is counted as well.
void TstGridFrame::shownGridCountsOnceItHasPainted()
{
    MakeNumberedTable(QStringLiteral("MIDY"), 600);
    TFmGridEditor frame;
    frame.resize(500, 300);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    frame.DatabaseName = Alias;
    // The second pass opens the table over the first one, so a count held back or finished for the
    // earlier opening must not stop the new one. The model is fetched anew each time.
    for (int opening = 0; opening < 2; ++opening) {
        frame.OpenDataSet(QStringLiteral("MIDY"), false, nullptr, false);
        QAbstractItemModel* model = frame.DBGrid2()->model();
        QCOMPARE(model->rowCount(), 256);
        QTRY_COMPARE(model->rowCount(), 600);
        QCOMPARE(model->index(599, 1).data().toString(), QStringLiteral("row 600"));
    }
}

// One recursive statement counts x from 1 up to rows and inserts N = x with T = 'row ' and x. The
// starting row is not tested against the limit, so rows must be at least 1: 0 would still insert
// one row.
void TstGridFrame::MakeNumberedTable(const QString& name, int rows)
{
    EnsureSystemTable(Alias, name, QStringLiteral("N,T|3,1|,20|||||"), false);
    TQuery fill;
    fill.SetDatabaseName(Alias);
    ExecSqlWithParam(&fill, QStringLiteral("insert into %1 (N, T) with recursive c(x) as (select 1 union all "
                                           "select x+1 from c where x < %2) select x, 'row ' || x from c")
                                .arg(name).arg(rows),
                     false, QString());
}

// The order of the fields fixes the column numbers the tests use: ID 0, D 1, T 2, DT 3, NAME 4.
// The caller owns the table, which is returned open, in browse state and on record 1.
std::unique_ptr<TTable> TstGridFrame::MakeDateTable()
{
    TFieldDefs fields;
    fields.Add(QStringLiteral("ID"), ftInteger);
    fields.Add(QStringLiteral("D"), ftDate);
    fields.Add(QStringLiteral("T"), ftTime);
    fields.Add(QStringLiteral("DT"), ftDateTime);
    fields.Add(QStringLiteral("NAME"), ftString, 10);
    // The file must exist in the alias's folder before the table is opened by name.
    LocalTableFile::Create(DbFolder, QStringLiteral("DTX"), fields, TIndexDefs());
    auto t = std::make_unique<TTable>();
    t->SetDatabaseName(Alias);
    t->SetTableName(QStringLiteral("DTX"));
    t->Open();
    for (int i = 1; i <= 3; ++i) {
        t->Append();
        t->FieldByName(QStringLiteral("ID"))->SetAsInteger(i);
        if (i == 1) {
            t->FieldByName(QStringLiteral("D"))->SetValue(QDate(2005, 3, 15));
            t->FieldByName(QStringLiteral("T"))->SetValue(QTime(14, 30));
            t->FieldByName(QStringLiteral("DT"))->SetValue(QDateTime(QDate(2005, 3, 15), QTime(14, 30)));
        }
        t->Post();
    }
    t->First();
    return t;
}

// Writes through the global option set, so it works only between initTestCase and cleanupTestCase.
// The value outlives the test; each test that depends on it therefore sets it first.
void TstGridFrame::SetSelectDateTime(int value)
{
    OptionSet->WriteInteger(QStringLiteral("DB"), QStringLiteral("SelectDateTime"), value);
}

void TstGridFrame::dateTimeButtons_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<bool>("readOnlyDataSet");
    QTest::addColumn<QString>("readOnlyField");
    // One entry for each column, in the order ID, D, T, DT, NAME.
    QTest::addColumn<QList<bool>>("buttons");
    QTest::newRow("option off") << 0 << false << QString() << QList<bool>({false, false, false, false, false});
    QTest::newRow("date, time and date-time columns")
        << 1 << false << QString() << QList<bool>({false, true, true, true, false});
    // A dataset that cannot be edited offers no button, even with the option on; in the next row a
    // single read-only field loses only its own.
    QTest::newRow("read-only dataset") << 1 << true << QString() << QList<bool>({false, false, false, false, false});
    QTest::newRow("read-only field") << 1 << false << QStringLiteral("T")
                                     << QList<bool>({false, true, false, true, false});
}

void TstGridFrame::dateTimeButtons()
{
    QFETCH(int, option);
    QFETCH(bool, readOnlyDataSet);
    QFETCH(QString, readOnlyField);
    QFETCH(QList<bool>, buttons);
    SetSelectDateTime(option);
    std::unique_ptr<TTable> t = MakeDateTable();
    // Both read-only marks are set before the table is attached, so the frame meets them from the
    // start.
    t->ReadOnly = readOnlyDataSet;
    if (!readOnlyField.isEmpty())
        t->FieldByName(readOnlyField)->ReadOnly = true;
    TFmGridEditor frame;
    frame.AttachDataSet(t.get());
    QList<bool> shown;
    for (int c = 0; c < t->FieldCount(); ++c)
        shown << frame.HasDateTimeButton(c);
    QCOMPARE(shown, buttons);
}

void TstGridFrame::pickerSetsTheField_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("field");
    // The kind handed to the picker: 0 for a date, 1 for a time, 2 for both.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QDateTime>("start");  // invalid: now
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("stored");
    const QDateTime given(QDate(2005, 3, 15), QTime(14, 30));
    // The lambda always picks 2005-03-20 09:05 when it accepts; the field keeps the part that fits
    // its type, here the date alone. The start value of a date column has midnight as its time.
    QTest::newRow("date") << 0 << "D" << 0 << QDateTime(QDate(2005, 3, 15), QTime(0, 0)) << true << "2005-03-20";
    QTest::newRow("time") << 0 << "T" << 1 << QDateTime(QDate(1899, 12, 30), QTime(14, 30)) << true << "09:05:00";
    // A time column hands the picker a full date-time whose date part is 1899-12-30; only the time
    // part is stored back.
    QTest::newRow("date and time") << 0 << "DT" << 2 << given << true << "2005-03-20 09:05:00";
    // Row 1 is the second record, whose D is null, so there is no cell value to start from.
    QTest::newRow("null date starts at now") << 1 << "D" << 0 << QDateTime() << true << "2005-03-20";
    QTest::newRow("cancel changes nothing") << 0 << "DT" << 2 << given << false << "2005-03-15 14:30:00";
}

void TstGridFrame::pickerSetsTheField()
{
    QFETCH(int, row);
    QFETCH(QString, field);
    QFETCH(int, kind);
    QFETCH(QDateTime, start);
    QFETCH(bool, accept);
    QFETCH(QString, stored);
    SetSelectDateTime(1);
    std::unique_ptr<TTable> t = MakeDateTable();
    TFmGridEditor frame;
    frame.AttachDataSet(t.get());
    // No real kind is -1, so the comparison below also fails if the picker was never called.
    int seenKind = -1;
    QDateTime seenStart;
    SetDateTimePicker([&](QDateTime& value, int k) {
        seenKind = k;
        seenStart = value;
        if (accept)
            value = QDateTime(QDate(2005, 3, 20), QTime(9, 5));
        return accept;
    });
    QTableView* grid = frame.DBGrid2();
    grid->setCurrentIndex(grid->model()->index(row, t->FieldByName(field)->Index()));
    // Taken before the click to bound a start of "now" from below; the second allowed below covers
    // a start cut to whole seconds.
    const QDateTime before = QDateTime::currentDateTime();
    frame.DBGrid1EditButtonClick(grid);
    // The picker holds references to local variables, so it is taken out before the first
    // comparison: a failing QCOMPARE returns at once and would leave it installed with dead
    // references.
    SetDateTimePicker({});
    QCOMPARE(seenKind, kind);
    if (start.isValid())
        QCOMPARE(seenStart, start);
    else
        QVERIFY(seenStart >= before.addSecs(-1) && seenStart <= QDateTime::currentDateTime());
    QCOMPARE(t->RecNo(), row + 1);
    // The choice waits in the record being edited; nothing is posted.
    QCOMPARE(t->State(), accept ? dsEdit : dsBrowse);
    QCOMPARE(t->FieldByName(field)->AsString(), stored);
}

// A click on the painted "..." button of the selected cell opens the picker for that
// row; a row still waiting in edit mode is posted as the grid leaves it.
void TstGridFrame::buttonClickPicksForTheClickedRow()
{
    SetSelectDateTime(1);
    std::unique_ptr<TTable> t = MakeDateTable();
    TFmGridEditor frame;
    frame.resize(600, 300);
    frame.AttachDataSet(t.get());
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    // Record 1 is left in edit mode on purpose, so that selecting a cell in another row has
    // something to post.
    t->Edit();
    t->FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("先改"));
    QTableView* grid = frame.DBGrid2();
    const QModelIndex cell = grid->model()->index(2, 3);
    grid->setCurrentIndex(cell);
    // Leaving row 1 posted it; the dataset follows the grid.
    QCOMPARE(t->State(), dsBrowse);
    QCOMPARE(t->RecNo(), 3);
    int calls = 0;
    SetDateTimePicker([&](QDateTime& value, int) {
        ++calls;
        value = QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5));
        return true;
    });
    // The delegate works out the button's place from the cell's rectangle, so the test clicks
    // where the button is without repeating its measures.
    const QRect button = TGridCellDelegate::ButtonRect(grid->visualRect(cell));
    // A click on the cell away from the button only selects.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).topLeft() + QPoint(3, 3));
    QCOMPARE(calls, 0);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, button.center());
    SetDateTimePicker({});
    // Exactly one call: the click beside the button must not open the picker, and the click on it
    // must not open it twice.
    QCOMPARE(calls, 1);
    // Posting row 1 reset the rows; the grid stays on the clicked cell.
    QCOMPARE(grid->currentIndex().row(), 2);
    QCOMPARE(grid->currentIndex().column(), 3);
    if (!qEnvironmentVariableIsEmpty("QM_SHOTS"))
        frame.grab().save(qEnvironmentVariable("QM_SHOTS") + QStringLiteral("/gridframe-datetime.png"));
    QCOMPARE(t->RecNo(), 3);
    // The pick only put record 3 into edit mode; without this post the second table would not find
    // the new DT.
    t->Post();
    // A second table reads what is stored. It opens on record 1, so NAME can be checked before
    // moving to record 3.
    TTable check;
    check.SetDatabaseName(Alias);
    check.SetTableName(QStringLiteral("DTX"));
    check.Open();
    QCOMPARE(check.FieldByName(QStringLiteral("NAME"))->AsString(), QStringLiteral("先改"));
    check.SetRecNo(3);
    QCOMPARE(check.FieldByName(QStringLiteral("DT"))->AsString(), QStringLiteral("2020-01-02 03:04:05"));
}

void TstGridFrame::realPickerFillsTheField_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("stored");
    QTest::newRow("date") << "D" << true << QStringLiteral("日期选择") << "2005-03-20";
    QTest::newRow("time") << "T" << true << QStringLiteral("时间选择") << "09:05:00";
    QTest::newRow("date and time") << "DT" << true << QStringLiteral("日期时间选择") << "2005-03-20 09:05:00";
    QTest::newRow("cancel") << "DT" << false << QStringLiteral("日期时间选择") << "2005-03-15 14:30:00";
}

// The button opens the program's own picker, preset from the cell and titled after
// the pickers it shows; what is picked waits in the record being edited.
void TstGridFrame::realPickerFillsTheField()
{
    QFETCH(QString, field);
    QFETCH(bool, accept);
    QFETCH(QString, caption);
    QFETCH(QString, stored);
    SetSelectDateTime(1);
    InstallDateTimePicker();
    // Takes the picker out on every way out of the test, including the early return of a failed
    // comparison.
    const auto uninstall = qScopeGuard([] { SetDateTimePicker({}); });
    std::unique_ptr<TTable> t = MakeDateTable();
    TFmGridEditor frame;
    frame.AttachDataSet(t.get());
    TScriptedAnswers answers;
    // The answer is set up before the click, since the dialog is modal and would otherwise wait
    // for a user. It carries both a date and a time; the field's type decides which part is
    // stored.
    answers.Expect(QStringLiteral("DateTimeSelector"),
                   TModalAnswer{accept, 0, {{QStringLiteral("Date"), QDate(2005, 3, 20)}, {QStringLiteral("Time"), QTime(9, 5)}}});
    QTableView* grid = frame.DBGrid2();
    grid->setCurrentIndex(grid->model()->index(0, t->FieldByName(field)->Index()));
    frame.DBGrid1EditButtonClick(grid);
    QCOMPARE(answers.Asked.size(), 1);
    QCOMPARE(answers.Asked.at(0).Title, caption);
    // The preset is checked against record 1's own values, which differ from the scripted answer,
    // so the two cannot be mistaken for each other.
    if (field == u"D")
        QCOMPARE(answers.Asked.at(0).Values.value(QStringLiteral("Date")).toDate(), QDate(2005, 3, 15));
    if (field == u"T")
        QCOMPARE(answers.Asked.at(0).Values.value(QStringLiteral("Time")).toTime(), QTime(14, 30));
    // Accepting leaves the record in edit mode with the new value unposted; cancelling must not
    // even start an edit.
    QCOMPARE(t->State(), accept ? dsEdit : dsBrowse);
    QCOMPARE(t->FieldByName(field)->AsString(), stored);
}

// Supplies main with a QApplication and runs the slots. The moc file is included after it because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TstGridFrame)
#include "tst_gridframe.moc"
