/*
 * Drives the grid frame's paste through the real clipboard and compares what ends up in storage.
 * One setup makes a temporary program folder and three aliases; after that each paste case
 * rebuilds its table, shows a TFmGridEditor over it, fills the clipboard and calls PasteMethod.
 * Results come back by three routes: rows reread through a second TTable, the message of a thrown
 * Exception, and the closing status text caught by TEndTexts. SplitPastedLines and PastedMemoValue
 * are also checked on their own, without a frame or a table.
 */
#include "core/common/db/CodedFieldHandlers.h"
#include "core/common/db/TaskService.h"
#include "desktop/common/ui/GridText.h"
#include "desktop/dataviews/gridframe/GridEditor.h"
#include "desktop/dataviews/gridframe/PastedText.h"
#include "platform/data/AliasRegistry.h"
#include "platform/data/Database.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/base/Exception.h"
#include "platform/base/ProgramFolder.h"
#include "support/TestPg.h"
#include "support/TestProgramFolder.h"
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QImage>
#include <QTableView>
#include <QTest>
#include <memory>

// The status line as the task service writes it: the text a task ends with.
class TEndTexts : public TTaskService {
public:
    // Registers the object as the task service for as long as it lives. The test class holds it as
    // a member, so it is in place before the first test runs and is withdrawn when the test object
    // is destroyed.
    TEndTexts() { SetTaskService(this); }
    ~TEndTexts() override { SetTaskService(nullptr); }
    void SetStatusText(const QString&, bool) override {}
    void BeginTask(int, const QString&) override {}
    void StepTask(int, const QString&) override {}
    void EndTask(const QString& text) override { Last = text; }
    // Keeps the latest end text until the next EndTask. Nothing here resets it, so a test must
    // clear it before the paste whose text it wants to read.
    QString Last;
};

// Pasting clipboard text into the grid frame's dataset, on real tables of a local
// folder and a SQLite file (and PostgreSQL where sizes are checked): the line and
// memo rules of the clipboard text, header binding by label or name, values past the
// fields left out and counted, coded values stored as codes, and failures that name
// their line and keep what was there and what was pasted before them.
class TstGridPaste : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void pastedLines_data();
    void pastedLines();
    void memoValue_data();
    void memoValue();
    void pasteText_data();
    void pasteText();
    void pasteRowsIntoEmptyTableAddsNoBlankRecord();
    void pastePictureIntoGraphicField();
    void tooLongValueNamesLineAndField_data();
    void tooLongValueNamesLineAndField();
    void copiedCellPastesBack_data();
    void copiedCellPastesBack();

private:
    // Makes the table PASTEX (ID, NAME of size 20, SEX coded 1 男 / 2 女, NOTE memo,
    // PHOTO) on the alias, with one row 0 / 原有 / 1, or empty.
    std::unique_ptr<TTable> MakeTable(bool withRow, const QString& alias = QStringLiteral("PASTEDB"));
    // The rows of PASTEX as "ID|NAME|SEX|NOTE" lines, in natural order.
    QStringList Dump(const QString& alias = QStringLiteral("PASTEDB"));
    // Shows the frame over the table with the cell (row, column) of its main grid
    // current and focused.
    void ShowAt(TFmGridEditor& frame, TTable* table, int row, int column);
    // Held by pointer so that cleanupTestCase can destroy it before calling ResetProgramFolder.
    std::unique_ptr<TTestProgramFolder> Folder;
    // The open SQLite and PostgreSQL connections. They are deleted in cleanupTestCase, ahead of
    // the folder that contains the SQLite file.
    QList<TDatabase*> Databases;
    TEndTexts Status;
};

// Runs once. The aliases must be registered before the databases are opened by name, and PASTEDB
// needs no entry in Databases because it is a plain folder.
void TstGridPaste::initTestCase()
{
    Folder = std::make_unique<TTestProgramFolder>();
    QVERIFY(Folder->IsValid());
    ResetProgramFolder();
    const QString dbFolder = Folder->File(QStringLiteral("pastedb"));
    QDir().mkpath(dbFolder);
    TAliasRegistry registry;
    registry.AddStandardAlias(QStringLiteral("PASTEDB"), dbFolder);
    TConnectionParams lite;
    lite.Driver = QStringLiteral("SQLITE");
    lite.Set(QStringLiteral("Path"), Folder->File(QStringLiteral("paste.sqlite")));
    registry.Add(QStringLiteral("PASTELITE"), lite);
    QString why;
    const auto pg = TTestPg::Read(&why);
    // A failure in initTestCase makes Qt Test skip the remaining tests, so without PostgreSQL
    // settings the local folder and SQLite cases do not run either. The text in why tells what was
    // wrong with the settings.
    if (!pg)
        QFAIL(qPrintable(why));
    registry.Add(QStringLiteral("PASTEPG"), pg->AliasParams());
    for (const QString& alias : {QStringLiteral("PASTELITE"), QStringLiteral("PASTEPG")}) {
        Databases << pg->OpenDatabase(alias, this);
    }
}

// Connections go first, then the folder, and ResetProgramFolder comes last, mirroring its call in
// the setup after the folder was made.
void TstGridPaste::cleanupTestCase()
{
    qDeleteAll(Databases);
    Databases.clear();
    Folder.reset();
    ResetProgramFolder();
}

// Every call starts from a new PASTEX: a table left by an earlier case or alias round is deleted
// first. The returned table is open and, if it has a row, stands on it. The caller owns it and
// must keep it alive while a frame is attached.
std::unique_ptr<TTable> TstGridPaste::MakeTable(bool withRow, const QString& alias)
{
    auto table = std::make_unique<TTable>();
    table->SetDatabaseName(alias);
    table->SetTableName(QStringLiteral("PASTEX"));
    if (table->Exists())
        table->DeleteTable();
    TFieldDefs& fields = table->FieldDefs();
    fields.Add(QStringLiteral("ID"), ftInteger);
    fields.Add(QStringLiteral("NAME"), ftString, 20);
    fields.Add(QStringLiteral("SEX"), ftString, 2);
    fields.Add(QStringLiteral("NOTE"), ftMemo);
    fields.Add(QStringLiteral("PHOTO"), ftGraphic);
    // A server finds rows by their key.
    if (alias == u"PASTEPG")
        table->IndexDefs().Add(QString(), QStringLiteral("ID"), ixPrimary);
    table->CreateTable();
    table->Open();
    // The row is written before the SEX handlers are hooked, so the plain code 1 goes in as it is.
    // NOTE and PHOTO are not set, which is why the old row dumps as 0|原有|1|<null>.
    if (withRow) {
        table->Append();
        table->FieldByName(QStringLiteral("ID"))->SetAsInteger(0);
        table->FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("原有"));
        table->FieldByName(QStringLiteral("SEX"))->SetAsString(QStringLiteral("1"));
        table->Post();
        table->First();
    }
    TField* sex = table->FieldByName(QStringLiteral("SEX"));
    // Each entry is a code, a carriage return and its display text, with a line feed between
    // entries: 1 shows as 男 and 2 as 女. HookCodedFieldText comes after this assignment, once the
    // list is in place.
    sex->Origin = QStringLiteral("0|1\r男\n2\r女");
    sex->SetDisplayLabel(QStringLiteral("性别"));
    HookCodedFieldText(sex);
    // With a label that differs from the field name, a pasted header can say either 姓名 or NAME;
    // the cases use both.
    table->FieldByName(QStringLiteral("NAME"))->SetDisplayLabel(QStringLiteral("姓名"));
    return table;
}

// Reads through its own TTable, so it sees what was stored and not the edit buffer of the table
// under test; a record still being edited has to be posted first. No coded text handlers are
// hooked here, so SEX appears as its code. Null is written as <null> to keep it apart from an
// empty string.
QStringList TstGridPaste::Dump(const QString& alias)
{
    TTable t;
    t.SetDatabaseName(alias);
    t.SetTableName(QStringLiteral("PASTEX"));
    t.Open();
    QStringList rows;
    for (t.First(); !t.Eof(); t.Next()) {
        QStringList cells;
        for (const char* name : {"ID", "NAME", "SEX", "NOTE"}) {
            TField* f = t.FieldByName(QLatin1String(name));
            cells << (f->IsNull() ? QStringLiteral("<null>") : f->AsString());
        }
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

void TstGridPaste::pastedLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("memoShown");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("crlf, end break starts no line") << QStringLiteral("a\tb\r\n1\t2\r\n") << false
                                                    << QStringList({"a\tb", "1\t2"});
    QTest::newRow("lone cr and lf end lines too") << QStringLiteral("a\rb\nc") << false << QStringList({"a", "b", "c"});
    QTest::newRow("empty line kept inside") << QStringLiteral("a\r\n\r\nb") << false << QStringList({"a", "", "b"});
    // With a memo shown only CR LF ends a line, so the lone LF between x and y stays inside the
    // second value and the text gives two lines, not three.
    QTest::newRow("memo keeps lone lf") << QStringLiteral("N\tM\r\n1\tx\ny\r\n") << true
                                        << QStringList({"N\tM", "1\tx\ny"});
    // The text ends with two CR LF pairs. The last one merely closes a line, while the one before
    // it leaves an empty line that must survive, hence three entries.
    QTest::newRow("memo drops one empty last line only") << QStringLiteral("N\r\n1\r\n\r\n") << true
                                                         << QStringList({"N", "1", ""});
}

void TstGridPaste::pastedLines()
{
    QFETCH(QString, text);
    QFETCH(bool, memoShown);
    QFETCH(QStringList, lines);
    QCOMPARE(SplitPastedLines(text, memoShown), lines);
}

void TstGridPaste::memoValue_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("stored");
    QTest::newRow("plain, lf becomes crlf") << QStringLiteral("上\n下") << QStringLiteral("上\r\n下");
    QTest::newRow("quoted") << QStringLiteral("\"上\n下\"") << QStringLiteral("上\r\n下");
    // Traced: the first quote opens the value, each doubled quote inside becomes a single one, and
    // the last quote closes it, which leaves say "hi".
    QTest::newRow("doubled quotes halved") << QStringLiteral("\"say \"\"hi\"\"\"") << QStringLiteral("say \"hi\"");
    QTest::newRow("text after closing quote dropped") << QStringLiteral("\"a\"b") << QStringLiteral("a");
    // A missing closing quote is no error; the opening quote is removed and the rest is kept.
    QTest::newRow("unclosed runs to the end") << QStringLiteral("\"abc") << QStringLiteral("abc");
    QTest::newRow("quote inside an unquoted value stays") << QStringLiteral("a\"b") << QStringLiteral("a\"b");
}

void TstGridPaste::memoValue()
{
    QFETCH(QString, value);
    QFETCH(QString, stored);
    QCOMPARE(PastedMemoValue(value), stored);
}

// Each case pastes into a table holding one row, with the grid's NAME cell of that
// row selected, on a local folder and on a SQLite file; the table afterwards (a
// record left in edit mode is posted first), the error, if any, and the status line
// after a paste of rows are compared.
void TstGridPaste::pasteText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("memoShown");
    QTest::addColumn<bool>("nameReadOnly");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("status");
    const QString old = QStringLiteral("0|原有|1|<null>");
    // The SEX column mixes both accepted forms: 男 and 女 are turned into 1 and 2, while the 2 in
    // the second row is already a code and is stored unchanged.
    QTest::newRow("three rows appended in order, codes from display texts")
        << QStringLiteral("ID\t姓名\t性别\r\n1\t甲\t男\r\n2\t乙\t2\r\n3\t丙\t女\r\n") << false << false
        << QStringList({old, "1|甲|1|<null>", "2|乙|2|<null>", "3|丙|2|<null>"}) << QString()
        << QStringLiteral("粘贴了 3 条记录.");
    // The three uncounted values are x and y under the unknown header and 多余 past the last header.
    // The empty NAME value of row 4 is not among them: it leaves the field null and is not
    // reported.
    QTest::newRow("extra values ignored, empty value left untouched, unknown header skipped")
        << QStringLiteral("ID\t无此列\tNAME\r\n4\tx\t\t多余\r\n5\ty\t戊\r\n") << false << false
        << QStringList({old, "4|<null>|<null>|<null>", "5|戊|<null>|<null>"}) << QString()
        << QStringLiteral("粘贴了 2 条记录, 有 3 个值没有粘贴 (表中没有可以写入的对应字段: [无此列], 表头之后的列).");
    QTest::newRow("read-only field not filled")
        << QStringLiteral("ID\tNAME\r\n6\t己\r\n") << false << true << QStringList({old, "6|<null>|<null>|<null>"})
        << QString() << QStringLiteral("粘贴了 1 条记录, 有 1 个值没有粘贴 (表中没有可以写入的对应字段: [NAME]).");
    // Only CR LF separates rows here, so both records span a line feed. The quoted and the
    // unquoted form end up alike, with the inner LF stored as CR LF.
    QTest::newRow("memo values keep their line breaks")
        << QStringLiteral("ID\tNOTE\r\n7\t\"一\n二\"\r\n8\t三\n四\r\n") << true << false
        << QStringList({old, "7|<null>|<null>|一\r\n二", "8|<null>|<null>|三\r\n四"}) << QString()
        << QStringLiteral("粘贴了 2 条记录.");
    QTest::newRow("unknown code stops at its line, earlier rows stay")
        << QStringLiteral("ID\t性别\r\n9\t男\r\n10\t不明\r\n11\t女\r\n") << false << false
        << QStringList({old, "9|<null>|1|<null>"}) << QStringLiteral("粘贴的文本第 3 行: 性别\"不明\"无效.") << QString();
    QTest::newRow("bad number stops at its line, earlier rows stay")
        << QStringLiteral("ID\tNAME\r\n12\t庚\r\nx\t辛\r\n") << false << false
        << QStringList({old, "12|庚|<null>|<null>"}) << QStringLiteral("粘贴的文本第 3 行: 值 [x] 不是一个有效的整数.")
        << QString();
    // The second row has six values, one more than the table has fields. The header binds the
    // first two, so b, c, d and e make the 4 reported as lying past the header.
    QTest::newRow("a line wider than the table: its extra values are left out")
        << QStringLiteral("ID\tNAME\r\n13\t壬\r\n14\ta\tb\tc\td\te\r\n") << false << false
        << QStringList({old, "13|壬|<null>|<null>", "14|a|<null>|<null>"}) << QString()
        << QStringLiteral("粘贴了 2 条记录, 有 4 个值没有粘贴 (表中没有可以写入的对应字段: 表头之后的列).");
    // Only 看过 is counted. The three empty pieces before it, under SEX, NOTE and PHOTO, have
    // nothing to store, and the shorter second row simply leaves the remaining fields null.
    QTest::newRow("a header wider than the table: a notes column is skipped")
        << QStringLiteral("ID\tNAME\tSEX\tNOTE\tPHOTO\t备注\r\n15\t癸\t\t\t\t看过\r\n16\t子\r\n") << false << false
        << QStringList({old, "15|癸|<null>|<null>", "16|子|<null>|<null>"}) << QString()
        << QStringLiteral("粘贴了 2 条记录, 有 1 个值没有粘贴 (表中没有可以写入的对应字段: [备注]).");
    // Places are counted from 1, so the empty header between ID and NAME is reported as column 2.
    QTest::newRow("a header piece left empty is named by its place")
        << QStringLiteral("ID\t\tNAME\r\n17\t?\t丑\r\n") << false << false
        << QStringList({old, "17|丑|<null>|<null>"}) << QString()
        << QStringLiteral("粘贴了 1 条记录, 有 1 个值没有粘贴 (表中没有可以写入的对应字段: 第 2 列).");
    QTest::newRow("one value into the selected field") << QStringLiteral("新名") << false << false
                                                       << QStringList({"0|新名|1|<null>"}) << QString() << QString();
    // Unlike an empty value inside a pasted row, which leaves its field alone, an empty clipboard
    // text sets the selected field to null.
    QTest::newRow("empty text clears the selected field") << QString() << false << false
                                                          << QStringList({"0|<null>|1|<null>"}) << QString() << QString();
    // Neither 甲 nor 乙 is a name or label in the table, so the text is not taken as rows. Its tab
    // and line break are stored as part of the value, six characters in all, which fits the size
    // of 20.
    QTest::newRow("header naming no field: whole text into the selected field")
        << QStringLiteral("甲\t乙\r\n丙") << false << false << QStringList({"0|甲\t乙\r\n丙|1|<null>"}) << QString()
        << QString();
    // NAME does match a field, but with no line after it there is nothing to append, so the text
    // goes into the cell together with its line break.
    QTest::newRow("header alone: whole text into the selected field")
        << QStringLiteral("NAME\r\n") << false << false << QStringList({"0|NAME\r\n|1|<null>"}) << QString() << QString();
}

// The row and column are indexes in the grid's model. The window must be active before setFocus
// can take effect, and the cell is chosen after AttachDataSet, once the grid has the table's rows.
void TstGridPaste::ShowAt(TFmGridEditor& frame, TTable* table, int row, int column)
{
    frame.resize(500, 300);
    frame.AttachDataSet(table);
    frame.show();
    frame.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&frame));
    QTableView* grid = frame.DBGrid2();
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(row, column));
}

void TstGridPaste::pasteText()
{
    QFETCH(QString, text);
    QFETCH(bool, memoShown);
    QFETCH(bool, nameReadOnly);
    QFETCH(QStringList, rows);
    QFETCH(QString, error);
    QFETCH(QString, status);
    // Both engines must give identical rows, messages and status texts for the same clipboard.
    for (const QString& alias : {QStringLiteral("PASTEDB"), QStringLiteral("PASTELITE")}) {
        std::unique_ptr<TTable> table = MakeTable(true, alias);
        // Visibility and the read-only flag are set before the frame is attached. Whether the memo
        // is shown decides how the clipboard text is split into lines.
        table->FieldByName(QStringLiteral("NOTE"))->Visible = memoShown;
        table->FieldByName(QStringLiteral("NAME"))->ReadOnly = nameReadOnly;
        TFmGridEditor frame;
        // Column 1 is NAME, the field that takes the text when it is not pasted as rows.
        ShowAt(frame, table.get(), 0, 1);
        QGuiApplication::clipboard()->setText(text);
        // Pasting is offered in every case, including those with a read-only NAME or an empty
        // clipboard text.
        QVERIFY(frame.GetPasteMethodEnabled());
        // Status is shared by all cases; without this a paste that reports nothing would be
        // compared with the text of an earlier one.
        Status.Last.clear();
        QString raised;
        try {
            frame.PasteMethod();
        } catch (const Exception& e) {
            raised = e.Message();
        }
        QCOMPARE(raised, error);
        QCOMPARE(Status.Last, status);
        // Checked after failures too: a paste that throws must not leave the table's controls
        // disabled.
        QVERIFY(!table->ControlsDisabled());
        // A failing line's record is cancelled: nothing of it waits for a later post.
        if (!error.isEmpty())
            QCOMPARE(table->State(), dsBrowse);
        // A single value pasted into the cell leaves the record open for the user to post or
        // cancel, so it is posted here to let Dump see it.
        if (table->State() != dsBrowse)
            table->Post();
        QCOMPARE(Dump(alias), rows);
    }
}

// An empty table takes pasted rows, and the untouched record that editing it opened
// is not stored as a blank row.
void TstGridPaste::pasteRowsIntoEmptyTableAddsNoBlankRecord()
{
    std::unique_ptr<TTable> table = MakeTable(false);
    TFmGridEditor frame;
    frame.AttachDataSet(table.get());
    frame.show();
    frame.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&frame));
    table->Edit();  // on an empty dataset: a new, untouched record
    QCOMPARE(table->State(), dsInsert);
    // The new record is the grid's one row, and its first column takes the paste.
    frame.DBGrid2()->setFocus();
    QCOMPARE(frame.DBGrid2()->model()->rowCount(), 1);
    QCOMPARE(frame.DBGrid2()->currentIndex().row(), 0);
    QGuiApplication::clipboard()->setText(QStringLiteral("ID\tNAME\r\n1\t甲\r\n"));
    frame.PasteMethod();
    // There is no Post before this, so the paste itself must have stored the row. A blank record
    // kept from the Edit call would appear as an additional line of <null> cells.
    QCOMPARE(Dump(), QStringList({"1|甲|<null>|<null>"}));
}

void TstGridPaste::pastePictureIntoGraphicField()
{
    std::unique_ptr<TTable> table = MakeTable(true);
    TFmGridEditor frame;
    ShowAt(frame, table.get(), 0, 1);
    QTableView* grid = frame.DBGrid2();
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QGuiApplication::clipboard()->setImage(picture);
    // A picture goes only into a graphic field.
    QVERIFY(!frame.GetPasteMethodEnabled());
    // Column 4 is PHOTO, because NOTE is visible here and takes column 3.
    grid->setCurrentIndex(grid->model()->index(0, 4));
    QVERIFY(frame.GetPasteMethodEnabled());
    frame.PasteMethod();
    // As with a single text value, the picture waits in the open record until it is posted.
    QCOMPARE(table->State(), dsEdit);
    table->Post();
    QImage stored;
    // The field must hold an encoded image whose format Qt can recognise from the bytes, not bare
    // pixels.
    QVERIFY(stored.loadFromData(table->FieldByName(QStringLiteral("PHOTO"))->AsBytes()));
    QCOMPARE(stored.size(), QSize(8, 6));
    QCOMPARE(stored.pixelColor(3, 3), QColor(Qt::red));
}

void TstGridPaste::tooLongValueNamesLineAndField_data()
{
    QTest::addColumn<QString>("alias");
    QTest::newRow("local folder") << "PASTEDB";
    QTest::newRow("sqlite file") << "PASTELITE";
    QTest::newRow("postgresql") << "PASTEPG";
}

// NAME holds 20 characters: one more is refused, in a single value and in a row, and
// the refusal names the field, its size and, for rows, the line.
void TstGridPaste::tooLongValueNamesLineAndField()
{
    QFETCH(QString, alias);
    // Ten characters repeated make exactly 20, and one more makes 21. In UTF-8 each takes three
    // bytes, so the accepted value is 60 bytes long and would be refused if the size were counted
    // in bytes.
    const QString twenty = QStringLiteral("一二三四五六七八九十").repeated(2);
    const QString tooLong = twenty + QStringLiteral("甲");
    const QString refusal = QStringLiteral("字段 [姓名] 最多能存 20 个字符, 这个值有 21 个字符.");
    std::unique_ptr<TTable> table = MakeTable(true, alias);
    TFmGridEditor frame;
    ShowAt(frame, table.get(), 0, 1);

    QGuiApplication::clipboard()->setText(tooLong);
    try {
        frame.PasteMethod();
        QFAIL("a value longer than its field was pasted");
    } catch (const Exception& e) {
        QCOMPARE(e.Message(), refusal);
    }
    // The refused value must not have replaced the old one, not even in the record buffer.
    QCOMPARE(table->FieldByName(QStringLiteral("NAME"))->AsString(), QStringLiteral("原有"));
    // Closes any record the refused paste left open, so that the paste of rows below starts from a
    // browsing table.
    table->Cancel();

    // The header names ID as the engine does (PostgreSQL in lower case).
    QGuiApplication::clipboard()->setText(
        QStringLiteral("%1\t姓名\r\n1\t%2\r\n2\t%3\r\n").arg(table->Fields(0)->FieldName(), twenty, tooLong));
    try {
        frame.PasteMethod();
        QFAIL("a row with a value longer than its field was pasted");
    } catch (const Exception& e) {
        QCOMPARE(e.Message(), QStringLiteral("粘贴的文本第 3 行: ") + refusal);
    }
    QStringList rows = Dump(alias);
    rows.sort();
    QCOMPARE(rows, QStringList({"0|原有|1|<null>", "1|" + twenty + "|<null>|<null>"}));
}

void TstGridPaste::copiedCellPastesBack_data()
{
    QTest::addColumn<QString>("alias");
    QTest::newRow("local folder") << "PASTEDB";
    QTest::newRow("sqlite file") << "PASTELITE";
}

// Every cell of a row of every kind of field, copied as the grid shows it, pasted
// into the same cell of an empty record, gives the value back.
void TstGridPaste::copiedCellPastesBack()
{
    QFETCH(QString, alias);
    TTable table;
    table.SetDatabaseName(alias);
    table.SetTableName(QStringLiteral("KINDS"));
    if (table.Exists())
        table.DeleteTable();
    // Some values are chosen to expose a lossy round trip. 9007199254740993 is 2^53 + 1, which a
    // double cannot hold, and 5 March would turn into 3 May if day and month were swapped.
    const QList<QPair<TFieldType, QVariant>> kinds = {
        {ftString, QStringLiteral("中文 text")},
        {ftSmallint, qint64(-12)},
        {ftInteger, qint64(123456)},
        {ftLargeint, qint64(9007199254740993)},
        {ftBoolean, true},
        {ftFloat, 1234.5678},
        {ftCurrency, 12.34},
        {ftBCD, QStringLiteral("98765.4321")},
        {ftDate, QDate(2024, 3, 5)},
        {ftTime, QTime(9, 5, 7)},
        {ftDateTime, QDateTime(QDate(2024, 3, 5), QTime(9, 5, 7))},
        {ftDateTime, QDateTime(QDate(2024, 12, 25), QTime(0, 0))},
        {ftMemo, QStringLiteral("一行")},
    };
    // Field Fi takes entry i of the list, so the same index serves the table field, the grid
    // column and the kind. Only the string field is given a size.
    for (int i = 0; i < kinds.size(); ++i)
        table.FieldDefs().Add(QStringLiteral("F%1").arg(i), kinds[i].first, kinds[i].first == ftString ? 20 : 0);
    table.CreateTable();
    table.Open();
    table.Append();
    for (int i = 0; i < kinds.size(); ++i)
        table.Fields(i)->SetValue(kinds[i].second);
    table.Post();
    table.Append();
    // The second record receives a value in its string field only; the others stay null, so what
    // they hold later can only come from a paste.
    table.Fields(0)->SetAsString(QStringLiteral("空"));
    table.Post();
    TFmGridEditor frame;
    ShowAt(frame, &table, 0, 0);
    QTableView* grid = frame.DBGrid2();
    for (int i = 0; i < kinds.size(); ++i) {
        // The previous round ended on the second record, so the table has to return to the first
        // before the original is read.
        table.First();
        // Taken from the table and not from the list, so the comparison is with the value as this
        // engine stored and returned it.
        const QVariant original = table.Fields(i)->Value();
        grid->setCurrentIndex(grid->model()->index(0, i));
        CopyGridField(grid);
        grid->setCurrentIndex(grid->model()->index(1, i));
        frame.PasteMethod();
        table.Post();
        // Record numbers start at 1. This proves that the paste went into the second record;
        // otherwise the next check could compare the first record with itself.
        QCOMPARE(table.RecNo(), 2);
        QVERIFY2(table.Fields(i)->Value() == original,
                 qPrintable(QStringLiteral("%1: %2 gave %3")
                                .arg(i)
                                .arg(QGuiApplication::clipboard()->text(), table.Fields(i)->AsString())));
    }
}

QTEST_MAIN(TstGridPaste)
#include "tst_gridpaste.moc"
