/*
 * Checks how numbers and database cells turn into text. Two tests call FloatText on its own, first
 * on chosen values and then on random ones, and hold it against Qt's 15-digit general format. The
 * third goes through the engine: initTestCase registers a SQLite file under the alias CELLS and
 * opens it, and each data row then creates a table, inserts one value and reads it back through
 * TQuery. Both the text of the field and the type of its value are compared, since equal texts can
 * come from different types.
 */
#include "platform/data/AliasRegistry.h"
#include "platform/data/Database.h"
#include "platform/data/Field.h"
#include "platform/data/FloatText.h"
#include "platform/data/Query.h"
#include "support/TestProgramFolder.h"

#include <QTemporaryDir>
#include <QTest>
#include <cstring>
#include <random>

// The values and texts of cells as datasets read them: the general text of floats,
// and what the SQLite engine's stored values become in fields of each kind.
class TstCellValues : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void floatTextIsTheFifteenDigitRounding_data();
    void floatTextIsTheFifteenDigitRounding();
    void floatTextOverManyValues();
    void storedValuesReadAsTheirField_data();
    void storedValuesReadAsTheirField();

private:
    TTestProgramFolder Folder;
    QTemporaryDir Dir;
    // Opened once in initTestCase and kept for the whole run; the queries find the same database
    // by its alias name.
    TDatabase* Db = nullptr;
};

void TstCellValues::initTestCase()
{
    TConnectionParams p;
    p.Driver = QStringLiteral("SQLITE");
    p.Set(QStringLiteral("Path"), Dir.filePath(QStringLiteral("cells.sqlite")));
    // The alias has to be registered before SetDatabaseName and Open use it. The entry outlives
    // this temporary registry object.
    TAliasRegistry().Add(QStringLiteral("CELLS"), p);
    Db = new TDatabase(this);
    Db->SetDatabaseName(QStringLiteral("CELLS"));
    Db->Open();
}

void TstCellValues::cleanupTestCase()
{
    // Deleted here although it has a parent: QObject children go in the base destructor, when the
    // member Dir has already removed the folder holding the database file.
    delete Db;
}

void TstCellValues::floatTextIsTheFifteenDigitRounding_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("half") << -998.5 << "-998.5";
    QTest::newRow("whole") << 100.0 << "100";
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("negative zero") << -0.0 << "0";
    // The double sum is 0.30000000000000004; rounding to 15 digits drops the tail.
    QTest::newRow("sum with a tail") << 0.1 + 0.2 << "0.3";
    QTest::newRow("fixed up to 15 digits") << 123456789012345.0 << "123456789012345";
    // Fixed notation ends when the decimal exponent reaches the precision. 123456789012345 has
    // exponent 14 and stays fixed, 1e15 has exponent 15 and does not.
    QTest::newRow("exponent from 1e15") << 1e15 << "1e+15";
    // The value is an exact tie, since doubles of this size step by 0.125. Rounding half to even
    // would give ...196, so this row pins rounding up.
    QTest::newRow("16 digits round half up") << 984151978261196.5 << "984151978261197";
    QTest::newRow("small fixed") << 0.0001234 << "0.0001234";
    // Exponents below -4 switch to exponent form: 0.0001234 is 1.234e-4 and stays fixed, this one
    // is e-5.
    QTest::newRow("small exponent") << 0.00001234 << "1.234e-05";
    QTest::newRow("three-digit exponent") << 1.5e-300 << "1.5e-300";
    QTest::newRow("subnormal") << 4.9406564584124654e-324 << "4.94065645841247e-324";
    // The rounded text is larger than the largest double, so it can't be read back as a finite
    // number.
    QTest::newRow("largest") << 1.7976931348623157e308 << "1.79769313486232e+308";
}

void TstCellValues::floatTextIsTheFifteenDigitRounding()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(FloatText(value), text);
    // Ties the hand-written texts to Qt's formatting, which floatTextOverManyValues uses as its
    // reference.
    QCOMPARE(FloatText(value), QString::number(value, 'g', 15));
}

void TstCellValues::floatTextOverManyValues()
{
    // A fixed seed gives the same random bits on each run, so a failure can be repeated.
    std::mt19937_64 random(5);
    std::uniform_int_distribution<int> cents(-10000000, 10000000);
    std::uniform_int_distribution<int> scale(-25, 25);
    for (int i = 0; i < 100000; ++i) {
        const std::uint64_t bits = random();
        double any;
        // Random bit patterns reach all exponents, including subnormals. They also produce
        // infinities and NaN, which the isfinite test below skips.
        std::memcpy(&any, &bits, sizeof any);
        const double money = cents(random) / 100.0;
        // Up to 10000 in steps of a thousandth, moved by as much as 25 decimal places either way,
        // so both notations occur.
        const double scaled = cents(random) / 1000.0 * std::pow(10.0, scale(random));
        for (double v : {any, money, scaled}) {
            if (std::isfinite(v) && FloatText(v) != QString::number(v, 'g', 15))
                QFAIL(qPrintable(QStringLiteral("%1: %2").arg(QString::number(v, 'g', 17), FloatText(v))));
        }
    }
}

void TstCellValues::storedValuesReadAsTheirField_data()
{
    QTest::addColumn<QString>("decl");
    // A SQL literal, pasted into the INSERT as it stands, so text carries its own quotes.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("type");  // of the value the field holds
    QTest::newRow("float") << "DOUBLE" << "-998.5" << "-998.5" << int(QMetaType::Double);
    QTest::newRow("integer in a float column") << "DOUBLE" << "7" << "7" << int(QMetaType::Double);
    QTest::newRow("text in a float column") << "DOUBLE" << "'2.5'" << "2.5" << int(QMetaType::Double);
    // SQLite's text affinity turns the number into the text '1.5' when it is stored.
    QTest::newRow("float in a text column") << "VARCHAR(10)" << "1.5" << "1.5" << int(QMetaType::QString);
    QTest::newRow("integer in a text column") << "VARCHAR(10)" << "12" << "12" << int(QMetaType::QString);
    QTest::newRow("chinese text") << "VARCHAR(10)" << "'名称 1'" << "名称 1" << int(QMetaType::QString);
    QTest::newRow("empty text") << "VARCHAR(10)" << "''" << "" << int(QMetaType::QString);
    // Null and empty text both read as "". The type tells them apart: a null field holds a
    // QVariant without a type.
    QTest::newRow("null") << "VARCHAR(10)" << "NULL" << "" << int(QMetaType::UnknownType);
    QTest::newRow("integer") << "INTEGER" << "-42" << "-42" << int(QMetaType::LongLong);
    // SQLite keeps 2.6 as a float even in an INTEGER column, because converting it would lose the
    // fraction. The rounding to 3 therefore happens when the field is read.
    QTest::newRow("float in an integer column") << "INTEGER" << "2.6" << "3" << int(QMetaType::LongLong);
    QTest::newRow("decimal stored as float") << "NUMERIC(10,2)" << "0.25" << "0.25" << int(QMetaType::Double);
    QTest::newRow("date") << "DATE" << "'2024-02-29'" << "2024-02-29" << int(QMetaType::QDate);
    QTest::newRow("date and time") << "DATETIME" << "'2024-02-29 08:05:09'" << "2024-02-29 08:05:09" << int(QMetaType::QDateTime);
    // At midnight the text loses its time part, while the value stays a date and time.
    QTest::newRow("midnight") << "DATETIME" << "'2024-02-29 00:00:00'" << "2024-02-29" << int(QMetaType::QDateTime);
    QTest::newRow("time") << "TIME" << "'23:59:58'" << "23:59:58" << int(QMetaType::QTime);
    QTest::newRow("boolean") << "BOOLEAN" << "1" << "True" << int(QMetaType::Bool);
    // The bytes e5 90 8d are the UTF-8 form of 名, so the text of a blob is its bytes decoded as
    // UTF-8.
    QTest::newRow("blob") << "BLOB" << "x'e5908d'" << "名" << int(QMetaType::QByteArray);
}

void TstCellValues::storedValuesReadAsTheirField()
{
    QFETCH(QString, decl);
    QFETCH(QString, stored);
    QFETCH(QString, text);
    QFETCH(int, type);
    // All data rows share one database, so each needs its own table. The tags contain spaces;
    // their hash gives digits that fit in an unquoted name.
    const QString table = QStringLiteral("T_") + QString::number(qHash(QString::fromLatin1(QTest::currentDataTag())));
    TQuery q;
    q.SetDatabaseName(QStringLiteral("CELLS"));
    q.SetSQL(QStringLiteral("CREATE TABLE %1 (v %2)").arg(table, decl));
    q.ExecSQL();
    q.SetSQL(QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(table, stored));
    q.ExecSQL();
    q.SetSQL(QStringLiteral("SELECT v FROM %1").arg(table));
    q.Open();
    QCOMPARE(q.Fields(0)->AsString(), text);
    QCOMPARE(q.Fields(0)->Value().metaType().id(), type);
}

QTEST_GUILESS_MAIN(TstCellValues)
#include "tst_cellvalues.moc"
