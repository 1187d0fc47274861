/*
 * Checks how byte counts become KB texts, what type name a file name gets, and how CompareListRows
 * orders two rows. Each function ending in _data fills a table, and Qt Test runs the function of
 * the same name without that ending once per row. The order test puts each pair through the plain
 * rows, the swapped rows and two kinds of prepared key, and all of them must agree on the sign.
 */
#include "core/repository/views/ListSortRules.h"
#include <QTest>

// Size texts, type names and the row order of the Explorer-style list.
class TstListRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sizeText_data();
    void sizeText();
    void typeNames_data();
    void typeNames();
    void rowOrder_data();
    void rowOrder();
};

void TstListRules::sizeText_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("text");
    // The casts are needed because Qt Test rejects a value whose type differs from its column's,
    // and a plain 0 is an int.
    QTest::newRow("0") << qint64(0) << "0 KB";
    QTest::newRow("1") << qint64(1) << "1 KB";
    QTest::newRow("1023") << qint64(1023) << "1 KB";
    // Sizes round up to whole KB: 1024 bytes is still 1, one byte more gives 2, and 0 stays 0.
    QTest::newRow("1024") << qint64(1024) << "1 KB";
    QTest::newRow("1025") << qint64(1025) << "2 KB";
    QTest::newRow("2000000") << qint64(2000000) << "1,954 KB";
    QTest::newRow("1 MiB") << qint64(1048576) << "1,024 KB";
}

void TstListRules::sizeText()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, text);
    QCOMPARE(SizeText(bytes), text);
    // Reading the text back gives the rounded KB, not the bytes: "1,954 KB" must give (2000000 +
    // 1023) / 1024 = 1954, with the comma ignored.
    QCOMPARE(SizeTextToNumber(text).toLongLong(), (bytes + 1023) / 1024);
}

void TstListRules::typeNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("type");
    QTest::newRow("no dot") << "README" << "文件";
    QTest::newRow("unknown") << "a.xyz" << "xyz 文件";
    QTest::newRow("case kept") << "a.XyZ" << "XyZ 文件";
}

void TstListRules::typeNames()
{
    QFETCH(QString, name);
    QFETCH(QString, type);
    QCOMPARE(TypeNameOf(name), type);
    // A registered extension gives the desktop's name, not the fallback.
    QVERIFY(TypeNameOf(QStringLiteral("note.txt")) != QStringLiteral("txt 文件"));
}

void TstListRules::rowOrder_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("aType");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("bType");
    QTest::addColumn<bool>("numeric");
    QTest::addColumn<bool>("files");
    QTest::addColumn<bool>("descending");
    QTest::addColumn<int>("sign");
    // The folder type outranks the name, since zz alone would sort after aa.
    QTest::newRow("folder first") << "zz" << "文件夹" << "aa" << "文本" << false << true << false << -1;
    // The sign is already turned for a descending list, so a caller must not reverse it again.
    QTest::newRow("folder last descending") << "zz" << "文件夹" << "aa" << "文本" << false << true << true << 1;
    QTest::newRow("ascii case ignored") << "abc" << "" << "ABD" << "" << false << false << false << -1;
    // As text "1,024 KB" would come before "2 KB"; as numbers 2 is below 1024.
    QTest::newRow("sizes as numbers") << "2 KB" << "" << "1,024 KB" << "" << true << true << false << -1;
    QTest::newRow("empty size first") << "" << "" << "1 KB" << "" << true << true << false << -1;
    QTest::newRow("equal") << "5" << "" << "5" << "" << true << false << false << 0;
    // Chinese names in code-page order (pinyin for common characters), not Unicode's.
    QTest::newRow("gbk order") << "李" << "" << "张" << "" << false << false << false << -1;
    QTest::newRow("number before text") << "12" << "" << "abc" << "" << true << false << false << -1;
    // One value written twice must not be "less" both ways, or a sort goes astray.
    QTest::newRow("same value") << "1.0" << "" << "1" << "" << true << false << false << 1;
}

void TstListRules::rowOrder()
{
    QFETCH(QString, a);
    QFETCH(QString, aType);
    QFETCH(QString, b);
    QFETCH(QString, bType);
    QFETCH(bool, numeric);
    QFETCH(bool, files);
    QFETCH(bool, descending);
    QFETCH(int, sign);
    // Only the sign of a comparison counts, so any size of result is cut to -1, 0 or 1.
    const auto signOf = [](int r) { return r > 0 ? 1 : r < 0 ? -1 : 0; };
    QCOMPARE(signOf(CompareListRows({a, aType}, {b, bType}, numeric, files, true, descending)), sign);
    QCOMPARE(signOf(CompareListRows({b, bType}, {a, aType}, numeric, files, true, descending)), -sign);
    // Keys encoded once (their numbers read once) for a sort order the same way.
    QCOMPARE(signOf(CompareListRows(MakeListSortKey(a, aType), MakeListSortKey(b, bType), numeric, files, true,
                                    descending)),
             sign);
    // The numeric and files flags go into the key as well as the comparison, and both places get
    // the same values.
    QCOMPARE(signOf(CompareListRows(MakeListSortKey(a, aType, numeric, files), MakeListSortKey(b, bType, numeric, files),
                                    numeric, files, true, descending)),
             sign);
}

QTEST_MAIN(TstListRules)
#include "tst_listrules.moc"
