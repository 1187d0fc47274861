/*
 * Checks the parsers and writers of four text formats: table specifications, field origins with
 * their code lists, coded field texts and data snapshots. Most tests are driven by tables, each
 * row pairing an input with the expected result. Parsed structures are turned back into short
 * dumps or compared field by field, and malformed input must raise an Exception whose message is
 * checked. Origins built by FieldOriginCodeList are also the input of the coded text cases.
 */
#include "core/common/db/CodedFieldText.h"
#include "core/common/db/DataSnapshotFile.h"
#include "core/common/db/FieldOriginCodeList.h"
#include "core/common/db/TableSpecString.h"
#include "platform/base/Exception.h"
#include <QTest>

// The text formats of the database layer, read and written without a database.
class TstDbFormats : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void tableSpecParts_data();
    void tableSpecParts();
    void tableSpecRejectsNonNumbers_data();
    void tableSpecRejectsNonNumbers();
    void originCountsConditionBytes();
    void codedFieldTexts_data();
    void codedFieldTexts();
    void snapshotRoundTrip();
    void snapshotFieldLineIsByteExact();
    void snapshotRejectsDamage_data();
    void snapshotRejectsDamage();
};

// Each case: a table specification text and a dump of what it describes.
void TstDbFormats::tableSpecParts_data()
{
    QTest::addColumn<QString>("spec");
    QTest::addColumn<QString>("dump");
    QTest::newRow("dual") << "A1|3|||||" << "A1:3:-:- /";
    // An empty entry differs from an empty part: in 1,1,, the fields A3 and A4 get required 0,
    // whereas in the row above the whole part is empty and the flag stays unset.
    QTest::newRow("table")
        << "A1,A2,A3,A4|1,1,2,3|50,100,,|1,1,,|QM__TBPK,QM__TBUK,QM__TBIX|A1,A2,A4|0,1,2"
        << "A1:1:50:1 A2:1:100:1 A3:2:-:0 A4:3:-:0 / QM__TBPK=A1@0 QM__TBUK=A2@1 QM__TBIX=A4@2";
    QTest::newRow("size ignored for integer, blank name unnamed")
        << "N,S|3,1|10,|0,1| |N;S|0" << "N:3:-:0 S:1:-:1 / =N+S@0";
    QTest::newRow("missing parts are empty") << "X,Y|1" << "X:1:-:- Y:-:-:- /";
    QTest::newRow("parts after the seventh ignored") << "A|3||||||junk|more" << "A:3:-:- /";
    QTest::newRow("order fields")
        << "A1,A2,A3,A4,A5,A6,A7,A8,A9|3,3,1,3,3,3,3,3,15|,,255,,,,,,|1,1,1,,,,,,|QM__ORPK,QM__ORINX|A1;A2,A3|0,2"
        << "A1:3:-:1 A2:3:-:1 A3:1:255:1 A4:3:-:0 A5:3:-:0 A6:3:-:0 A7:3:-:0 A8:3:-:0 A9:15:-:0 / "
           "QM__ORPK=A1+A2@0 QM__ORINX=A3@2";
}

void TstDbFormats::tableSpecParts()
{
    QFETCH(QString, spec);
    QFETCH(QString, dump);
    const TTableSpec parsed = ParseTableSpecParts(SplitTableSpecString(spec));
    QStringList out;
    // Type, Size and Required are optional values. Writing a dash for an unset one keeps it apart
    // from a real 0.
    for (const TTableSpecField& f : parsed.Fields) {
        out << QStringLiteral("%1:%2:%3:%4").arg(
            f.Name, f.Type ? QString::number(*f.Type) : QStringLiteral("-"),
            f.Size ? QString::number(*f.Size) : QStringLiteral("-"),
            f.Required ? QString::number(*f.Required) : QStringLiteral("-"));
    }
    out << QStringLiteral("/");
    for (const TTableSpecIndex& i : parsed.Indexes)
        out << QStringLiteral("%1=%2@%3").arg(i.Name, i.Fields.join(QLatin1Char('+'))).arg(i.Option);
    QCOMPARE(out.join(QLatin1Char(' ')), dump);
}

void TstDbFormats::tableSpecRejectsNonNumbers_data()
{
    QTest::addColumn<QString>("spec");
    QTest::addColumn<QString>("named");
    QTest::newRow("type") << "A|x||||" << "x";
    // A number must be valid as a whole; 5o is not read as 5.
    QTest::newRow("size") << "A|1|5o||||" << "5o";
    QTest::newRow("option") << "A|1|||I|A|p" << "p";
    // An index without an option is refused and named by its index name, although a field without
    // a type is accepted.
    QTest::newRow("option missing") << "A|1|||I,J|A,A|0" << "J";
}

void TstDbFormats::tableSpecRejectsNonNumbers()
{
    QFETCH(QString, spec);
    QFETCH(QString, named);
    try {
        ParseTableSpecParts(SplitTableSpecString(spec));
        QFAIL("a malformed specification was accepted");
    } catch (const Exception& e) {
        QVERIFY2(e.Message().contains(named), qPrintable(e.Message()));
    }
}

void TstDbFormats::originCountsConditionBytes()
{
    const QString origin = FieldOriginCodeList(QStringLiteral("In 男|女"), {{"1", "男"}, {"2", "女"}});
    // "In 男|女": 3 + 3 + 1 + 3 bytes of UTF-8; the "|" inside the condition is no separator.
    QCOMPARE(origin, QStringLiteral("10|In 男|女1\r男\n2\r女"));
    // Items are separated by a line feed, and code and text within an item by a carriage return.
    // The length in front tells where the list begins.
    const auto list = CodeListOfOrigin(origin);
    QVERIFY(list);
    QCOMPARE(list->size(), 2);
    QCOMPARE(list->at(1).Code, QStringLiteral("2"));
    QCOMPARE(list->at(1).Text, QStringLiteral("女"));
    QCOMPARE(FieldOriginCodeList(QString(), {}), QStringLiteral("0|"));
    // An origin with no items gives an empty list, whereas a malformed or empty origin gives no
    // list at all. Callers must tell the two apart.
    QVERIFY(CodeListOfOrigin(QStringLiteral("0|"))->isEmpty());
    QVERIFY(!CodeListOfOrigin(QStringLiteral("abc|1\rx")));
    QVERIFY(!CodeListOfOrigin(QString()));
}

// Each case: Origin, the stored value to show (and what shows), a typed text (and
// what is stored, or "!" for a refusal).
void TstDbFormats::codedFieldTexts_data()
{
    QTest::addColumn<QString>("origin");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    const QString sex = FieldOriginCodeList(QString(), {{"1", "男"}, {"2", "女"}});
    QTest::newRow("code shows text") << sex << "2" << "女" << "男" << "1";
    // A stored code missing from the list is shown as it is. A typed text that is itself a code is
    // kept, so 1 stays 1.
    QTest::newRow("typed code kept") << sex << "9" << "9" << "1" << "1";
    QTest::newRow("unknown text refused") << sex << "1" << "男" << "3" << "!";
    QTest::newRow("empty text stored") << sex << "" << "" << "" << "";
    // With a condition but no items there is nothing to translate, so any text passes both ways.
    QTest::newRow("condition only") << QStringLiteral("4|>100") << "7" << "7" << "x" << "x";
    // An item without a carriage return is a text whose code is empty, so an empty value shows it
    // and typing it stores an empty value.
    QTest::newRow("item without CR") << QStringLiteral("0|其他\n1\r一") << "" << "其他" << "其他" << "";
    // Items are tried in order. The typed b is the text of the first item and the code of the
    // second; the first wins and a is stored.
    QTest::newRow("first item wins") << QStringLiteral("0|a\rb\nb\rc") << "b" << "c" << "b" << "a";
    QTest::newRow("malformed origin passes through") << QStringLiteral("x|1\r一") << "1" << "1" << "z" << "z";
}

void TstDbFormats::codedFieldTexts()
{
    QFETCH(QString, origin);
    QFETCH(QString, value);
    QFETCH(QString, shown);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QCOMPARE(CodedFieldDisplayText(origin, value), shown);
    // If a refusal is expected but none comes, the comparison with the exclamation mark fails, so
    // a missing exception is noticed too.
    try {
        const QString result = CodedFieldStoredText(origin, QStringLiteral("性别"), typed);
        QCOMPARE(result, stored);
    } catch (const Exception& e) {
        QCOMPARE(stored, QStringLiteral("!"));
        QCOMPARE(e.Message(), QStringLiteral("性别\"") + typed + QStringLiteral("\"无效."));
    }
}

void TstDbFormats::snapshotRoundTrip()
{
    TDataSnapshot s;
    s.Fields.append({true, QStringLiteral("姓名"), 10, QString(), 0, 0, QString()});
    s.Fields.append({false, QStringLiteral("性别"), 4, QStringLiteral("0|1\r男\n2\r女"), 255, 2, QString()});
    s.Fields.append({true, QStringLiteral("金额"), 12, QString(), 0, 1, QStringLiteral("#,##0.00")});
    // The table bytes contain the end marker and line breaks on purpose: the reader must go by the
    // stored length of 19, not search for the marker.
    s.Table = QByteArray("TABLE\r\n&$$QB\r\nbytes", 19);
    // The length is given because the data starts with a zero byte, where a plain C string would
    // end.
    s.Memo = QByteArray("\0memo", 5);
    const QByteArray bytes = DataSnapshotFile(s);
    // Line breaks inside an origin are replaced by marks, CR by &$$WS and LF by &$$WD, so each
    // field stays on one line. Reading turns them back.
    QVERIFY(bytes.contains("0&$$QA性别&$$QA4&$$QA0|1&$$WS男&$$WD2&$$WS女&$$QA255&$$QA2&$$QA\r\n"));
    const TDataSnapshot r = ReadDataSnapshotFile(bytes);
    QCOMPARE(r.Fields.size(), 3);
    QCOMPARE(r.Fields.at(1).Visible, false);
    QCOMPARE(r.Fields.at(1).Origin, s.Fields.at(1).Origin);
    QCOMPARE(r.Fields.at(1).Tag, 255);
    QCOMPARE(r.Fields.at(2).DisplayFormat, QStringLiteral("#,##0.00"));
    QCOMPARE(r.Table, s.Table);
    QCOMPARE(r.Memo, s.Memo);
}

void TstDbFormats::snapshotFieldLineIsByteExact()
{
    TDataSnapshot s;
    s.Fields.append({true, QStringLiteral("姓名"), 10, QString(), 0, 0, QString()});
    s.Fields.append({true, QStringLiteral("金额"), 10, QString(), 0, 1, QStringLiteral("#,##0.00")});
    s.Table = "T";
    // After the field lines come the table length and the memo length, then the marker line and
    // the raw bytes. The last value of a field line has no separator after it, so an empty display
    // format leaves the line ending in one.
    QCOMPARE(DataSnapshotFile(s), QStringLiteral("1&$$QA姓名&$$QA10&$$QA&$$QA0&$$QA0&$$QA\r\n"
                                                 "1&$$QA金额&$$QA10&$$QA&$$QA0&$$QA1&$$QA#,##0.00\r\n"
                                                 "1\r\n0\r\n&$$QB\r\nT").toUtf8());
}

void TstDbFormats::snapshotRejectsDamage_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // A valid field line, so that in the rows using it only what follows is damaged.
    const QByteArray line = "1&$$QAx&$$QA5&$$QA&$$QA0&$$QA0&$$QA\r\n";
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("no end line") << QByteArray(line + "3\r\n0\r\nabc");
    QTest::newRow("cut short") << QByteArray(line + "10\r\n0\r\n&$$QB\r\nabc");
    // The table takes 3 of the 5 bytes, which leaves 2 for a memo that claims 5.
    QTest::newRow("memo past the end") << QByteArray(line + "3\r\n5\r\n&$$QB\r\nabcde");
    QTest::newRow("negative length") << QByteArray(line + "-1\r\n0\r\n&$$QB\r\nabc");
    QTest::newRow("length not a number") << QByteArray(line + "x\r\n0\r\n&$$QB\r\nabc");
    QTest::newRow("no lengths") << QByteArray("&$$QB\r\nabc");
    QTest::newRow("short field line") << QByteArray("1&$$QAx\r\n3\r\n0\r\n&$$QB\r\nabc");
    // The value is beyond the 32-bit range of 2147483647, so it must be refused and not wrapped to
    // a smaller length.
    QTest::newRow("huge length") << QByteArray(line + "99999999999\r\n0\r\n&$$QB\r\nabc");
}

void TstDbFormats::snapshotRejectsDamage()
{
    QFETCH(QByteArray, bytes);
    try {
        ReadDataSnapshotFile(bytes);
        QFAIL("a damaged snapshot was read");
    } catch (const Exception& e) {
        // Only the start is compared, as the rest may differ with the kind of damage.
        QVERIFY2(e.Message().startsWith(QStringLiteral("数据快照已损坏")), qPrintable(e.Message()));
    }
}

QTEST_GUILESS_MAIN(TstDbFormats)
#include "tst_dbformats.moc"
