#include "core/common/db/CodedFieldHandlers.h"
#include "desktop/dataviews/gridframe/GridEditor.h"
#include "desktop/dataviews/gridframe/PastedText.h"
#include "platform/data/AliasRegistry.h"
#include "platform/data/Field.h"
#include "platform/data/LocalTableFile.h"
#include "platform/data/Table.h"
#include "platform/base/Exception.h"
#include "platform/base/ProgramFolder.h"
#include "support/TestProgramFolder.h"
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QImage>
#include <QTableView>
#include <QTest>
#include <memory>

// Pasting clipboard text into the grid frame's dataset, on a real local table: the
// line and memo rules of the clipboard text, header binding by label or name, coded
// values stored as codes, and failures that keep what was there and what was pasted
// before them.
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

private:
    // Makes the table PASTEX (ID, NAME, SEX coded 1 男 / 2 女, NOTE memo, PHOTO)
    // with one row 0 / 原有 / 1, or empty.
    std::unique_ptr<TTable> MakeTable(bool withRow);
    // The rows of PASTEX as "ID|NAME|SEX|NOTE" lines, in natural order.
    QStringList Dump();
    std::unique_ptr<TTestProgramFolder> Folder;
    QString Alias = QStringLiteral("PASTEDB");
    QString DbFolder;
};

void TstGridPaste::initTestCase()
{
    Folder = std::make_unique<TTestProgramFolder>();
    QVERIFY(Folder->IsValid());
    ResetProgramFolder();
    DbFolder = Folder->File(QStringLiteral("pastedb"));
    QDir().mkpath(DbFolder);
    TAliasRegistry().AddStandardAlias(Alias, DbFolder);
}

void TstGridPaste::cleanupTestCase()
{
    Folder.reset();
    ResetProgramFolder();
}

std::unique_ptr<TTable> TstGridPaste::MakeTable(bool withRow)
{
    TFieldDefs fields;
    fields.Add(QStringLiteral("ID"), ftInteger);
    fields.Add(QStringLiteral("NAME"), ftString, 20);
    fields.Add(QStringLiteral("SEX"), ftString, 2);
    fields.Add(QStringLiteral("NOTE"), ftMemo);
    fields.Add(QStringLiteral("PHOTO"), ftGraphic);
    LocalTableFile::Create(DbFolder, QStringLiteral("PASTEX"), fields, TIndexDefs());
    auto table = std::make_unique<TTable>();
    table->SetDatabaseName(Alias);
    table->SetTableName(QStringLiteral("PASTEX"));
    table->Open();
    if (withRow) {
        table->Append();
        table->FieldByName(QStringLiteral("ID"))->SetAsInteger(0);
        table->FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("原有"));
        table->FieldByName(QStringLiteral("SEX"))->SetAsString(QStringLiteral("1"));
        table->Post();
        table->First();
    }
    TField* sex = table->FieldByName(QStringLiteral("SEX"));
    sex->Origin = QStringLiteral("0|1\r男\n2\r女");
    sex->SetDisplayLabel(QStringLiteral("性别"));
    HookCodedFieldText(sex);
    table->FieldByName(QStringLiteral("NAME"))->SetDisplayLabel(QStringLiteral("姓名"));
    return table;
}

QStringList TstGridPaste::Dump()
{
    TTable t;
    t.SetDatabaseName(Alias);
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
    QTest::newRow("memo keeps lone lf") << QStringLiteral("N\tM\r\n1\tx\ny\r\n") << true
                                        << QStringList({"N\tM", "1\tx\ny"});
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
    QTest::newRow("doubled quotes halved") << QStringLiteral("\"say \"\"hi\"\"\"") << QStringLiteral("say \"hi\"");
    QTest::newRow("text after closing quote dropped") << QStringLiteral("\"a\"b") << QStringLiteral("a");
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
// row selected; the table afterwards (a record left in edit mode is posted first)
// and the error, if any, are compared.
void TstGridPaste::pasteText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("memoShown");
    QTest::addColumn<bool>("nameReadOnly");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("error");
    const QString old = QStringLiteral("0|原有|1|<null>");
    QTest::newRow("three rows appended in order, codes from display texts")
        << QStringLiteral("ID\t姓名\t性别\r\n1\t甲\t男\r\n2\t乙\t2\r\n3\t丙\t女\r\n") << false << false
        << QStringList({old, "1|甲|1|<null>", "2|乙|2|<null>", "3|丙|2|<null>"}) << QString();
    QTest::newRow("extra values ignored, empty value left untouched, unknown header skipped")
        << QStringLiteral("ID\t无此列\tNAME\r\n4\tx\t\t多余\r\n5\ty\t戊\r\n") << false << false
        << QStringList({old, "4|<null>|<null>|<null>", "5|戊|<null>|<null>"}) << QString();
    QTest::newRow("read-only field not filled")
        << QStringLiteral("ID\tNAME\r\n6\t己\r\n") << false << true << QStringList({old, "6|<null>|<null>|<null>"})
        << QString();
    QTest::newRow("memo values keep their line breaks")
        << QStringLiteral("ID\tNOTE\r\n7\t\"一\n二\"\r\n8\t三\n四\r\n") << true << false
        << QStringList({old, "7|<null>|<null>|一\r\n二", "8|<null>|<null>|三\r\n四"}) << QString();
    QTest::newRow("unknown code stops, earlier rows stay")
        << QStringLiteral("ID\t性别\r\n9\t男\r\n10\t不明\r\n11\t女\r\n") << false << false
        << QStringList({old, "9|<null>|1|<null>"}) << QStringLiteral("性别\"不明\"无效.");
    QTest::newRow("bad number stops, earlier rows stay")
        << QStringLiteral("ID\tNAME\r\n12\t庚\r\nx\t辛\r\n") << false << false
        << QStringList({old, "12|庚|<null>|<null>"}) << QStringLiteral("值 [x] 不是一个有效的整数.");
    QTest::newRow("more columns than fields: nothing pasted")
        << QStringLiteral("ID\tNAME\r\n13\t壬\r\n14\ta\tb\tc\td\te\r\n") << false << false << QStringList({old})
        << QStringLiteral("粘贴的文本第 3 行有 6 列, 多于表的 5 个字段, 没有粘贴任何记录.");
    QTest::newRow("a wide header pastes nothing either")
        << QStringLiteral("ID\tNAME\tSEX\tNOTE\tPHOTO\tX\r\n15\t癸\r\n") << false << false << QStringList({old})
        << QStringLiteral("粘贴的文本第 1 行有 6 列, 多于表的 5 个字段, 没有粘贴任何记录.");
    QTest::newRow("one value into the selected field") << QStringLiteral("新名") << false << false
                                                       << QStringList({"0|新名|1|<null>"}) << QString();
    QTest::newRow("empty text clears the selected field") << QString() << false << false
                                                          << QStringList({"0|<null>|1|<null>"}) << QString();
    QTest::newRow("header naming no field: whole text into the selected field")
        << QStringLiteral("甲\t乙\r\n丙") << false << false << QStringList({"0|甲\t乙\r\n丙|1|<null>"}) << QString();
    QTest::newRow("header alone: whole text into the selected field")
        << QStringLiteral("NAME\r\n") << false << false << QStringList({"0|NAME\r\n|1|<null>"}) << QString();
}

void TstGridPaste::pasteText()
{
    QFETCH(QString, text);
    QFETCH(bool, memoShown);
    QFETCH(bool, nameReadOnly);
    QFETCH(QStringList, rows);
    QFETCH(QString, error);
    std::unique_ptr<TTable> table = MakeTable(true);
    table->FieldByName(QStringLiteral("NOTE"))->Visible = memoShown;
    table->FieldByName(QStringLiteral("NAME"))->ReadOnly = nameReadOnly;
    TFmGridEditor frame;
    frame.resize(500, 300);
    frame.AttachDataSet(table.get());
    frame.show();
    frame.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&frame));
    QTableView* grid = frame.DBGrid2();
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, 1));
    QGuiApplication::clipboard()->setText(text);
    QVERIFY(frame.GetPasteMethodEnabled());
    QString raised;
    try {
        frame.PasteMethod();
    } catch (const Exception& e) {
        raised = e.Message();
    }
    QCOMPARE(raised, error);
    QVERIFY(!table->ControlsDisabled());
    // A failing line's record is cancelled: nothing of it waits for a later post.
    if (!error.isEmpty())
        QCOMPARE(table->State(), dsBrowse);
    if (table->State() != dsBrowse)
        table->Post();
    QCOMPARE(Dump(), rows);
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
    QCOMPARE(Dump(), QStringList({"1|甲|<null>|<null>"}));
}

void TstGridPaste::pastePictureIntoGraphicField()
{
    std::unique_ptr<TTable> table = MakeTable(true);
    TFmGridEditor frame;
    frame.AttachDataSet(table.get());
    frame.show();
    frame.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&frame));
    QTableView* grid = frame.DBGrid2();
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, 1));
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QGuiApplication::clipboard()->setImage(picture);
    // A picture goes only into a graphic field.
    QVERIFY(!frame.GetPasteMethodEnabled());
    grid->setCurrentIndex(grid->model()->index(0, 4));
    QVERIFY(frame.GetPasteMethodEnabled());
    frame.PasteMethod();
    QCOMPARE(table->State(), dsEdit);
    table->Post();
    QImage stored;
    QVERIFY(stored.loadFromData(table->FieldByName(QStringLiteral("PHOTO"))->AsBytes()));
    QCOMPARE(stored.size(), QSize(8, 6));
    QCOMPARE(stored.pixelColor(3, 3), QColor(Qt::red));
}

QTEST_MAIN(TstGridPaste)
#include "tst_gridpaste.moc"
