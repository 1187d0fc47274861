// A result's numbers as workbook cells: the number a cell takes is the one the
// field's display text reads as, whichever way it is found.
#include "support/DbTestKit.h"
#include "core/query/spreadsheet/DataSetRows.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"

#include <QTest>

namespace {

// What the grid shows, taken as a number when it reads as one.
TXlsxValue ShownValue(const TField* field)
{
    const QString text = field->DisplayText();
    bool number = false;
    const double value = QString(text).remove(QLatin1Char(',')).toDouble(&number);
    return number ? TXlsxValue::OfNumber(value) : TXlsxValue::OfText(text);
}

} // namespace

class TstDataSetRows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void numberCellIsTheNumberShown_data();
    void numberCellIsTheNumberShown();
};

void TstDataSetRows::numberCellIsTheNumberShown_data()
{
    QTest::addColumn<QString>("column");   // "I" integer, "F" double
    QTest::addColumn<QString>("literal");  // as SQL writes it
    QTest::addColumn<QString>("format");   // the field's display format
    QTest::addColumn<bool>("word");        // shown through a code list
    QTest::addColumn<QString>("shown");    // the display text, for the reader of a failure
    QTest::newRow("integer") << "I" << "42" << "" << false << "42";
    QTest::newRow("negative integer") << "I" << "-7" << "" << false << "-7";
    QTest::newRow("integer past 2^53") << "I" << "9007199254740993" << "" << false << "9007199254740993";
    QTest::newRow("largest integer") << "I" << "9223372036854775807" << "" << false << "9223372036854775807";
    QTest::newRow("text in an integer column") << "I" << "'abc'" << "" << false << "0";
    QTest::newRow("digits as text in an integer column") << "I" << "'0012'" << "" << false << "12";
    QTest::newRow("integer as a word") << "I" << "1" << "" << true << "是";
    QTest::newRow("float") << "F" << "1.5" << "" << false << "1.5";
    QTest::newRow("float of 17 digits") << "F" << "0.1 + 0.2" << "" << false << "0.3";
    QTest::newRow("a third") << "F" << "1.0 / 3" << "" << false << "0.333333333333333";
    QTest::newRow("negative zero") << "F" << "-0.0" << "" << false << "0";
    QTest::newRow("large float") << "F" << "1e300" << "" << false << "1e+300";
    QTest::newRow("subnormal float") << "F" << "1e-310" << "" << false << "9.99999999999997e-311";
    QTest::newRow("display format") << "F" << "1.234" << "0.00" << false << "1.23";
    QTest::newRow("thousands") << "F" << "1234567.25" << "#,##0.0" << false << "1,234,567.3";
    QTest::newRow("integer with a format") << "I" << "5" << "0.00" << false << "5.00";
}

void TstDataSetRows::numberCellIsTheNumberShown()
{
    QFETCH(QString, column);
    QFETCH(QString, literal);
    QFETCH(QString, format);
    QFETCH(bool, word);
    QFETCH(QString, shown);
    TDbTestFolder folder;
    const QString file = folder.Path(QStringLiteral("numbers.db"));
    QVERIFY(ExecSqlite(file, QStringLiteral("create table V (I integer, F double)")));
    QVERIFY(ExecSqlite(file, QStringLiteral("insert into V (%1) values (%2)").arg(column, literal)));
    AddSqliteAlias(QStringLiteral("NUMBERS"), file);
    TQuery query;
    query.SetDatabaseName(QStringLiteral("NUMBERS"));
    query.SetSQL(QStringLiteral("select I, F from V"));
    query.Open();
    TField* field = query.FieldByName(column);
    QVERIFY(field->IsNumeric());
    field->DisplayFormat = format;
    if (word)
        field->OnGetText = [](TField* f, QString& text, bool) { text = f->AsInteger() == 1 ? QStringLiteral("是") : text; };
    QCOMPARE(field->DisplayText(), shown);
    const TXlsxValue expected = ShownValue(field);
    const TXlsxValue cell = TDataSetRows::FieldValue(field);
    QCOMPARE(int(cell.Kind), int(expected.Kind));
    QCOMPARE(cell.Str, expected.Str);
    // The very same double, not one a digit apart.
    QCOMPARE(QByteArray::number(cell.Value, 'g', 17), QByteArray::number(expected.Value, 'g', 17));
}

QTEST_GUILESS_MAIN(TstDataSetRows)
#include "tst_datasetrows.moc"
