#include "core/common/db/TableCreation.h"
#include "desktop/dataviews/gridframe/GridEditor.h"
#include "desktop/shell/Application.h"
#include "platform/data/AliasRegistry.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/base/Exception.h"
#include "platform/base/ProgramFolder.h"
#include "core/common/settings/OptionSet.h"
#include "support/ScriptedAnswers.h"
#include "support/TestProgramFolder.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <functional>
#include <memory>

// Editing in the data grid frame as a user does it, with keys and the mouse on the
// real grid: a value the dataset refuses stays in its editor and every later edit is
// written; a new record shows as a row of its own at once, is posted when the grid
// leaves it (its required fields asked for then) and goes again with Escape; a
// double-click edits the cell under the pointer, however the grid is scrolled.
class TstGridEditing : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void refusedValueStaysAndLaterEditsPost_data();
    void refusedValueStaysAndLaterEditsPost();
    void newRecordShowsAtOnceAndPostsOrGoes_data();
    void newRecordShowsAtOnceAndPostsOrGoes();
    void twoNewRecordsOneAfterTheOther();
    void doubleClickEditsTheCellUnderThePointer();

private:
    // EDITX (ID key, NAME, AMOUNT float) with rows 1..3; DEPTX (DEPTNO key, DNAME) with
    // `rows` rows, made anew.
    void MakeDepartments(int rows);
    // Makes the table anew from its spec, with `rows` rows each filled by `fill`.
    void MakeTable(const QString& name, const QString& spec, int rows, const std::function<void(TTable&, int)>& fill);
    QString Stored(const QString& table, int row, const QString& field);
    // Opens the editor of the grid's current cell and types the text into it.
    QLineEdit* TypeIntoCell(QTableView* grid, const QString& text);
    std::unique_ptr<TTestProgramFolder> Folder;
    std::unique_ptr<TOptionSet> Options;
    QString Alias = QStringLiteral("EDITDB");
    QString DbFolder;
};

void TstGridEditing::initTestCase()
{
    Folder = std::make_unique<TTestProgramFolder>();
    QVERIFY(Folder->IsValid());
    ResetProgramFolder();
    DbFolder = Folder->File(QStringLiteral("editdb"));
    QDir().mkpath(DbFolder);
    TAliasRegistry().AddStandardAlias(Alias, DbFolder);
    Options = std::make_unique<TOptionSet>(ConfigFileName());
    OptionSet = Options.get();
}

void TstGridEditing::cleanupTestCase()
{
    OptionSet = nullptr;
    Options.reset();
    Folder.reset();
    ResetProgramFolder();
}

void TstGridEditing::MakeTable(const QString& name, const QString& spec, int rows,
                               const std::function<void(TTable&, int)>& fill)
{
    TTable t;
    t.SetDatabaseName(Alias);
    t.SetTableName(name);
    CreateTableFromSpec(&t, spec, true);
    if (!t.Active())
        t.Open();
    for (int i = 1; i <= rows; ++i) {
        t.Append();
        fill(t, i);
        t.Post();
    }
}

void TstGridEditing::init()
{
    MakeTable(QStringLiteral("EDITX"), QStringLiteral("ID,NAME,AMOUNT|3,1,6|,20,|1,0,0| |ID|0"), 3, [](TTable& t, int i) {
        t.Fields(0)->SetAsInteger(i);
        t.Fields(1)->SetAsString(QStringLiteral("名%1").arg(i));
        t.Fields(2)->SetAsFloat(i * 1.5);
    });
}

void TstGridEditing::MakeDepartments(int rows)
{
    MakeTable(QStringLiteral("DEPTX"), QStringLiteral("DEPTNO,DNAME|3,1|,20|1,0| |DEPTNO|0"), rows, [](TTable& t, int i) {
        t.Fields(0)->SetAsInteger(i * 10);
        t.Fields(1)->SetAsString(QStringLiteral("部门%1").arg(i));
    });
}

QString TstGridEditing::Stored(const QString& table, int row, const QString& field)
{
    TTable t;
    t.SetDatabaseName(Alias);
    t.SetTableName(table);
    t.Open();
    t.SetRecNo(row + 1);
    return t.FieldByName(field)->AsString();
}

QLineEdit* TstGridEditing::TypeIntoCell(QTableView* grid, const QString& text)
{
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (!editor)
        return nullptr;
    editor->selectAll();
    // Keys for what a keyboard types directly; other characters as an input method
    // would hand them over.
    bool ascii = true;
    for (QChar c : text)
        ascii = ascii && c.unicode() < 128;
    if (ascii)
        QTest::keyClicks(editor, text);
    else
        editor->insert(text);
    return editor;
}

void TstGridEditing::refusedValueStaysAndLaterEditsPost_data()
{
    QTest::addColumn<QString>("leaveBy");   // how the user ends the refused edit
    QTest::addColumn<bool>("correct");      // then types a good value, or gives up with Escape
    for (const char* leave : {"enter", "tab", "click"}) {
        QTest::addRow("%s, then corrected", leave) << QString::fromLatin1(leave) << true;
        QTest::addRow("%s, then Escape", leave) << QString::fromLatin1(leave) << false;
    }
}

void TstGridEditing::refusedValueStaysAndLaterEditsPost()
{
    QFETCH(QString, leaveBy);
    QFETCH(bool, correct);
    // The fault this guards against left the view with a half-finished commit, and
    // every later edit was dropped with this warning.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("commitData")));
    TFmGridEditor frame;
    frame.resize(520, 260);
    frame.DatabaseName = Alias;
    frame.OpenDataSet(QStringLiteral("EDITX"), false, nullptr, false);
    frame.show();
    frame.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&frame));
    QTableView* grid = frame.DBGrid2();
    TDataSet* d = frame.OwnedDataSet();
    grid->setCurrentIndex(grid->model()->index(1, 2));

    TScriptedAnswers answers;
    answers.Expect(QStringLiteral("MsgBox"), TModalAnswer{true, 0, {}});
    QLineEdit* editor = TypeIntoCell(grid, QStringLiteral("abc"));
    QVERIFY(editor);
    if (leaveBy == u"enter")
        QTest::keyClick(editor, Qt::Key_Return);
    else if (leaveBy == u"tab")
        QTest::keyClick(editor, Qt::Key_Tab);
    else
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(2, 1)).center());
    QTRY_COMPARE(answers.Asked.size(), 1);
    QCOMPARE(answers.Asked[0].Text, QStringLiteral("值 [abc] 不是一个有效的浮点数."));
    // The editor is still open on its cell with the typed value, and has the focus.
    QTRY_COMPARE(QApplication::focusWidget(), editor);
    QCOMPARE(editor->text(), QStringLiteral("abc"));
    QCOMPARE(grid->currentIndex(), grid->model()->index(1, 2));
    QCOMPARE(d->State(), dsBrowse);
    QCOMPARE(Stored(QStringLiteral("EDITX"), 1, QStringLiteral("AMOUNT")), QStringLiteral("3"));

    if (correct) {
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("2.5"));
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_VERIFY(QApplication::focusWidget() == grid);
        QCOMPARE(Stored(QStringLiteral("EDITX"), 1, QStringLiteral("AMOUNT")), QStringLiteral("2.5"));
    } else {
        QTest::keyClick(editor, Qt::Key_Escape);
        QTRY_VERIFY(QApplication::focusWidget() == grid);
        QCOMPARE(Stored(QStringLiteral("EDITX"), 1, QStringLiteral("AMOUNT")), QStringLiteral("3"));
    }
    QCOMPARE(answers.Asked.size(), 1);

    // Every later edit is written as before.
    grid->setCurrentIndex(grid->model()->index(0, 1));
    QLineEdit* next = TypeIntoCell(grid, QStringLiteral("后来"));
    QVERIFY(next);
    QTest::keyClick(next, Qt::Key_Return);
    QTRY_COMPARE(Stored(QStringLiteral("EDITX"), 0, QStringLiteral("NAME")), QStringLiteral("后来"));
    QCOMPARE(d->State(), dsBrowse);
}

void TstGridEditing::newRecordShowsAtOnceAndPostsOrGoes_data()
{
    QTest::addColumn<int>("rows");       // of the table
    QTest::addColumn<int>("at");         // the record the insert stands on
    QTest::addColumn<bool>("append");
    QTest::addColumn<int>("place");      // where the new record's row is
    QTest::newRow("insert into a table with rows") << 3 << 1 << false << 1;
    QTest::newRow("append to a table with rows") << 3 << 0 << true << 3;
    QTest::newRow("insert into an empty table") << 0 << 0 << false << 0;
}

void TstGridEditing::newRecordShowsAtOnceAndPostsOrGoes()
{
    QFETCH(int, rows);
    QFETCH(int, at);
    QFETCH(bool, append);
    QFETCH(int, place);
    MakeDepartments(rows);
    if (rows == 3 && !append) {
        TTable probe;
        probe.SetDatabaseName(Alias);
        probe.SetTableName(QStringLiteral("DEPTX"));
        probe.Open();
        TRecord rec;
        for (int i = 0; i < 3; ++i) probe.RecordAt(i, &rec);
        probe.SetRecNo(2);
        probe.Insert();
        probe.Fields(0)->SetAsInteger(55);
        probe.Post();
        qDebug() << "DBG probe known" << (probe.KnownRecordCount() ? *probe.KnownRecordCount() : -1);
        for (int i = 0; i < 4; ++i) qDebug() << "DBG rec" << i << probe.RecordAt(i, &rec);
        qDebug() << "DBG probe known2" << (probe.KnownRecordCount() ? *probe.KnownRecordCount() : -1);
        probe.SetRecNo(1);
        qDebug() << "DBG probe" << probe.RecordCount() << probe.RecNo();
        probe.Refresh();
        qDebug() << "DBG probe after refresh" << probe.RecordCount() << probe.RecNo();
        MakeDepartments(rows);
    }
    TFmGridEditor frame;
    frame.resize(420, 260);
    frame.DatabaseName = Alias;
    frame.OpenDataSet(QStringLiteral("DEPTX"), false, nullptr, false);
    frame.show();
    frame.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&frame));
    QTableView* grid = frame.DBGrid2();
    TDataSet* d = frame.OwnedDataSet();
    if (rows > 0)
        grid->setCurrentIndex(grid->model()->index(at, 1));

    // Escape gives the new record up: its row goes, and the dataset closes cleanly.
    append ? d->Append() : d->Insert();
    QCOMPARE(grid->model()->rowCount(), rows + 1);
    QCOMPARE(grid->currentIndex(), grid->model()->index(place, 0));
    QCOMPARE(QApplication::focusWidget(), grid);
    QCOMPARE(grid->model()->headerData(place, Qt::Vertical).toString(), QStringLiteral("*"));
    QTest::keyClick(grid, Qt::Key_Escape);
    QCOMPARE(d->State(), dsBrowse);
    QCOMPARE(grid->model()->rowCount(), rows);
    qDebug() << "DBG after esc" << d->RecordCount();

    // A record without its key is refused when it is posted, and the grid goes back
    // to it, at the key; with the key it is written at its place.
    append ? d->Append() : d->Insert();
    grid->setCurrentIndex(grid->model()->index(place, 1));
    QLineEdit* editor = TypeIntoCell(grid, QStringLiteral("新部门"));
    QVERIFY(editor);
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(QApplication::focusWidget(), grid);
    QCOMPARE(d->State(), dsInsert);
    QCOMPARE(grid->model()->index(place, 1).data().toString(), QStringLiteral("新部门"));
    {
        TScriptedAnswers answers;
        answers.Expect(QStringLiteral("MsgBox"), TModalAnswer{true, 0, {}});
        if (rows > 0) {
            const int other = place == 0 ? 1 : 0;
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(other, 1)).center());
            QTRY_COMPARE(answers.Asked.size(), 1);
            QCOMPARE(answers.Asked[0].Text, QStringLiteral("字段 [DEPTNO] 必须有值."));
            QCOMPARE(grid->currentIndex(), grid->model()->index(place, 0));
        } else {
            QVERIFY_THROWS_EXCEPTION(Exception, d->Post());
        }
        QCOMPARE(d->State(), dsInsert);
        QCOMPARE(grid->model()->rowCount(), rows + 1);
    }
    qDebug() << "DBG after refused post" << d->State() << grid->model()->rowCount();
    grid->setCurrentIndex(grid->model()->index(place, 0));
    editor = TypeIntoCell(grid, QStringLiteral("99"));
    QVERIFY(editor);
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(QApplication::focusWidget(), grid);
    qDebug() << "DBG before leaving" << d->State() << grid->model()->rowCount();
    if (rows > 0)
        grid->setCurrentIndex(grid->model()->index(place == 0 ? 1 : 0, 1));
    else
        d->Post();
    QCOMPARE(d->State(), dsBrowse);
    qDebug() << "DBG count" << d->RecordCount() << grid->model()->rowCount();
    for (int r = 0; r < 6; ++r) qDebug() << "DBG row" << r << grid->model()->index(r, 0).data() << grid->model()->index(r, 1).data();
    QCOMPARE(grid->model()->rowCount(), rows + 1);
    QCOMPARE(Stored(QStringLiteral("DEPTX"), place, QStringLiteral("DEPTNO")), QStringLiteral("99"));
    QCOMPARE(Stored(QStringLiteral("DEPTX"), place, QStringLiteral("DNAME")), QStringLiteral("新部门"));
}

// Two records added one after the other from the grid, the second begun while the
// first is still being typed: leaving the first posts it.
void TstGridEditing::twoNewRecordsOneAfterTheOther()
{
    MakeDepartments(0);
    TFmGridEditor frame;
    frame.resize(420, 260);
    frame.DatabaseName = Alias;
    frame.OpenDataSet(QStringLiteral("DEPTX"), false, nullptr, false);
    frame.show();
    frame.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&frame));
    QTableView* grid = frame.DBGrid2();
    TDataSet* d = frame.OwnedDataSet();
    for (int n = 1; n <= 2; ++n) {
        frame.NewMethod();
        QCOMPARE(grid->currentIndex().row(), n - 1);
        QLineEdit* editor = TypeIntoCell(grid, QString::number(n));
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_Tab);
        editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor);
        editor->insert(QStringLiteral("第%1个").arg(n));
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(QApplication::focusWidget(), grid);
    }
    d->Post();
    QCOMPARE(grid->model()->rowCount(), 2);
    QCOMPARE(Stored(QStringLiteral("DEPTX"), 0, QStringLiteral("DNAME")), QStringLiteral("第1个"));
    QCOMPARE(Stored(QStringLiteral("DEPTX"), 1, QStringLiteral("DNAME")), QStringLiteral("第2个"));
}

void TstGridEditing::doubleClickEditsTheCellUnderThePointer()
{
    MakeTable(QStringLiteral("WIDEX"), QStringLiteral("ID,C1,C2,C3,C4,C5|3,1,1,1,1,1|,30,30,30,30,30|1,0,0,0,0,0| |ID|0"), 40,
              [](TTable& t, int i) { t.Fields(0)->SetAsInteger(i); });
    TFmGridEditor frame;
    frame.resize(360, 200);
    frame.DatabaseName = Alias;
    frame.OpenDataSet(QStringLiteral("WIDEX"), false, nullptr, false);
    frame.show();
    frame.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&frame));
    QTableView* grid = frame.DBGrid2();
    // The first column that the right edge cuts, and the row the lower edge cuts.
    const int across = grid->viewport()->width(), down = grid->viewport()->height();
    int column = -1, row = -1;
    for (int c = 0; c < grid->model()->columnCount() && column < 0; ++c) {
        const QRect cell = grid->visualRect(grid->model()->index(0, c));
        if (cell.left() < across - 8 && cell.right() > across)
            column = c;
    }
    for (int r = 0; r < grid->model()->rowCount() && row < 0; ++r) {
        const QRect cell = grid->visualRect(grid->model()->index(r, 0));
        if (cell.top() < down - 3 && cell.bottom() > down)
            row = r;
    }
    QVERIFY2(column > 0 && row > 0, "the grid shows a cell cut by its edges");
    const QModelIndex target = grid->model()->index(row, column);
    const QRect cell = grid->visualRect(target);
    // As the window system delivers a double-click: a click, then the second press
    // as a double-click.
    const QPoint at(cell.left() + 4, cell.top() + 2);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor);
    QCOMPARE(grid->currentIndex(), target);
    // The open editor comes into sight.
    QVERIFY(grid->viewport()->rect().contains(editor->geometry()));
    editor->insert(QStringLiteral("双击"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(QApplication::focusWidget(), grid);
    // The grid stays on the record it edited.
    QCOMPARE(grid->currentIndex().row(), row);
    const QString field = QStringLiteral("C%1").arg(column);
    QCOMPARE(Stored(QStringLiteral("WIDEX"), row, field), QStringLiteral("双击"));
    QCOMPARE(Stored(QStringLiteral("WIDEX"), row, QStringLiteral("C%1").arg(column + 1 > 5 ? column - 1 : column + 1)), QString());
}

int main(int argc, char* argv[])
{
    TApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TstGridEditing test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_gridediting.moc"
