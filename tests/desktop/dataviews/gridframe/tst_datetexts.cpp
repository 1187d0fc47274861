#include "core/common/ParamList.h"
#include "core/common/db/ParamBinding.h"
#include "core/query/QueryMacroList.h"
#include "core/query/QueryStatement.h"
#include "desktop/dataviews/gridframe/GridEditor.h"
#include "platform/data/AliasRegistry.h"
#include "platform/data/Field.h"
#include "platform/data/Params.h"
#include "platform/data/Table.h"
#include "platform/base/Exception.h"
#include "platform/base/ProgramFolder.h"
#include "support/TestProgramFolder.h"
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QTableView>
#include <QTest>
#include <memory>

// One table of date texts through every place where a user's text becomes a date, a
// time or a date-time: typing into a grid cell, pasting one value and pasting rows,
// a filter, and the typed parameters of a statement and of a query document. What
// the program shows ("2024-3-5", "2024-03-05 09:05:00") is read back everywhere; a
// text in another order or with other separators is refused with one message.
class TstDateTexts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void gridEditingAndPasteOfOneValue_data() { Texts(); }
    void gridEditingAndPasteOfOneValue();
    void gridPasteOfRows_data() { Texts(); }
    void gridPasteOfRows();
    void filter_data() { Texts(); }
    void filter();
    void typedParameters_data() { Texts(); }
    void typedParameters();

private:
    // text, field (D date, T time, DT date-time), and the field's text once it took
    // the value, or the refusal.
    static void Texts();
    // The table DATES (ID, D, T, DT) with the row 1 / 2024-03-05 / 09:05:00 /
    // 2024-03-05 09:05:00, or with that row's date fields empty.
    std::unique_ptr<TTable> MakeTable(bool filled);
    // A frame over the table with the field's cell of the first row current.
    void Show(TFmGridEditor& frame, TTable* table, const QString& field);
    std::unique_ptr<TTestProgramFolder> Folder;
};

namespace {
const QString Alias = QStringLiteral("DATETEXTS");

bool IsRefusal(const QString& expected)
{
    return expected.startsWith(QStringLiteral("值 ["));
}
}  // namespace

void TstDateTexts::Texts()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("stored");
    QTest::newRow("short date") << "2024-3-5" << "D" << "2024-03-05";
    QTest::newRow("ISO date") << "2024-03-05" << "D" << "2024-03-05";
    QTest::newRow("short date and time") << "2024-3-5 9:05:00" << "DT" << "2024-03-05 09:05:00";
    QTest::newRow("date and time into a date") << "2024-3-5 9:05:00" << "D" << "2024-03-05";
    QTest::newRow("ISO date-time") << "2024-03-05T09:05:00" << "DT" << "2024-03-05 09:05:00";
    QTest::newRow("short time") << "9:05" << "T" << "09:05:00";
    QTest::newRow("slashes refused") << "2024/3/5" << "D" << "值 [2024/3/5] 不是一个有效的日期.";
    QTest::newRow("day first refused") << "5.3.2024" << "DT" << "值 [5.3.2024] 不是一个有效的日期时间.";
    QTest::newRow("a date is no time") << "2024-3-5" << "T" << "值 [2024-3-5] 不是一个有效的时间.";
}

void TstDateTexts::initTestCase()
{
    Folder = std::make_unique<TTestProgramFolder>();
    QVERIFY(Folder->IsValid());
    ResetProgramFolder();
    const QString folder = Folder->File(QStringLiteral("dates"));
    QDir().mkpath(folder);
    TAliasRegistry().AddStandardAlias(Alias, folder);
}

void TstDateTexts::cleanupTestCase()
{
    Folder.reset();
    ResetProgramFolder();
}

std::unique_ptr<TTable> TstDateTexts::MakeTable(bool filled)
{
    auto table = std::make_unique<TTable>();
    table->SetDatabaseName(Alias);
    table->SetTableName(QStringLiteral("DATES"));
    if (table->Exists())
        table->DeleteTable();
    table->FieldDefs().Add(QStringLiteral("ID"), ftInteger);
    table->FieldDefs().Add(QStringLiteral("D"), ftDate);
    table->FieldDefs().Add(QStringLiteral("T"), ftTime);
    table->FieldDefs().Add(QStringLiteral("DT"), ftDateTime);
    table->CreateTable();
    table->Open();
    table->Append();
    table->Fields(0)->SetAsInteger(1);
    if (filled) {
        table->Fields(1)->SetValue(QDate(2024, 3, 5));
        table->Fields(2)->SetValue(QTime(9, 5));
        table->Fields(3)->SetValue(QDateTime(QDate(2024, 3, 5), QTime(9, 5)));
    }
    table->Post();
    table->First();
    return table;
}

void TstDateTexts::Show(TFmGridEditor& frame, TTable* table, const QString& field)
{
    frame.resize(500, 300);
    frame.AttachDataSet(table);
    frame.show();
    frame.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&frame));
    QTableView* grid = frame.DBGrid2();
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, table->FieldByName(field)->Index()));
}

// The text typed into the cell, and the text pasted into the selected cell.
void TstDateTexts::gridEditingAndPasteOfOneValue()
{
    QFETCH(QString, text);
    QFETCH(QString, field);
    QFETCH(QString, stored);
    for (const bool pasted : {false, true}) {
        std::unique_ptr<TTable> table = MakeTable(false);
        TFmGridEditor frame;
        Show(frame, table.get(), field);
        QTableView* grid = frame.DBGrid2();
        QString got;
        try {
            if (pasted) {
                QGuiApplication::clipboard()->setText(text);
                frame.PasteMethod();
                table->Post();
            } else {
                grid->model()->setData(grid->currentIndex(), text, Qt::EditRole);
            }
            got = table->FieldByName(field)->AsString();
        } catch (const Exception& e) {
            got = e.Message();
            QVERIFY(table->FieldByName(field)->IsNull());
            table->Cancel();
        }
        QCOMPARE(got, stored);
    }
}

void TstDateTexts::gridPasteOfRows()
{
    QFETCH(QString, text);
    QFETCH(QString, field);
    QFETCH(QString, stored);
    std::unique_ptr<TTable> table = MakeTable(false);
    TFmGridEditor frame;
    Show(frame, table.get(), field);
    QGuiApplication::clipboard()->setText(QStringLiteral("ID\t%1\r\n2\t%2\r\n").arg(field, text));
    QString got;
    try {
        frame.PasteMethod();
        table->Last();
        QCOMPARE(table->Fields(0)->AsInteger(), 2);
        got = table->FieldByName(field)->AsString();
    } catch (const Exception& e) {
        got = e.Message();
        QCOMPARE(table->RecordCount(), 1);
    }
    QCOMPARE(got, IsRefusal(stored) ? QStringLiteral("粘贴的文本第 2 行: ") + stored : stored);
}

// The filled row holds each value the texts stand for: a text read right finds it.
void TstDateTexts::filter()
{
    QFETCH(QString, text);
    QFETCH(QString, field);
    QFETCH(QString, stored);
    std::unique_ptr<TTable> table = MakeTable(true);
    const QString condition = QStringLiteral("%1 = '%2'").arg(field, text);
    QString got;
    try {
        table->SetFilter(condition);
        table->SetFiltered(true);
        QCOMPARE(table->RecordCount(), 1);
        got = table->FieldByName(field)->AsString();
    } catch (const Exception& e) {
        got = e.Message();
    }
    QCOMPARE(got, IsRefusal(stored) ? QStringLiteral("筛选条件 [%1] 无效: %2").arg(condition, stored) : stored);
}

// Parameters bind the value a text stands for; a text that stands for none goes as
// the text it is (a date macro may be written in its author's own pattern), never
// spliced into the statement.
void TstDateTexts::typedParameters()
{
    QFETCH(QString, text);
    QFETCH(QString, field);
    QFETCH(QString, stored);
    const TFieldType type = field == u"D" ? ftDate : field == u"T" ? ftTime : ftDateTime;
    std::unique_ptr<TTable> table = MakeTable(false);
    TField* typed = table->FieldByName(field);
    const auto bound = [&](const QVariant& value) -> QString {
        if (value.metaType().id() == QMetaType::QString)
            return QStringLiteral("text ") + value.toString();
        table->Edit();
        typed->SetValue(value);
        const QString shown = typed->AsString();
        table->Cancel();
        return shown;
    };
    const QString expected = IsRefusal(stored) ? QStringLiteral("text ") + text : stored;

    TParams statement;
    ParseSqlParams(QStringLiteral("select * from T where X = :dialog.x.begin1"), &statement);
    TParamList list;
    list.Add(QStringLiteral("dialog.x.begin1"), text, int(type));
    SetParamsFromList(statement, list);
    QCOMPARE(bound(statement[0].Value), expected);

    TParams document;
    ParseSqlParams(QStringLiteral("select * from T where X = :dialog.x.begin1"), &document);
    TQueryMacroList macros;
    macros.Append(QStringLiteral("dialog.x.begin1"), text, int(type), TMacroOrigin::Value);
    BindMacroParams(document, macros);
    QCOMPARE(bound(document[0].Value), expected);
}

QTEST_MAIN(TstDateTexts)
#include "tst_datetexts.moc"
