/*
 * Checks the shared constants against literal values spelled out again here, so that an edit to
 * one of them fails a test. List lengths and chosen entries are compared first, then delimiter
 * codes, message templates filled through Format, and the part counts of the table specification
 * texts. The test functions share no state and can run in any order.
 */
#include "core/common/constants/SharedConstants.h"
#include "platform/base/Format.h"
#include <QTest>

// The shared constants, checked where a slip would go unnoticed.
class TstSharedConstants : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void arraysHaveTheirLengths();
    void delimiterSetByCode();
    void trailingBlanksAreKept();
    void textsFillAsWritten();
    void systemTableSpecsHaveSevenParts();
    void scramblerKeyIsPrintableAscii();
};

void TstSharedConstants::arraysHaveTheirLengths()
{
    QCOMPARE(SFieldTypeNames.size(), size_t(38));
    // Index 0 and the out-of-range values -1 and 38 give the same name, so a caller may pass an
    // unknown type number. With 38 entries, 37 is the last valid index, which is why both 37 and
    // 38 are tried.
    QCOMPARE(FieldTypeDisplayName(0), QStringLiteral("未知"));
    QCOMPARE(FieldTypeDisplayName(1), QStringLiteral("字符串"));
    QCOMPARE(FieldTypeDisplayName(11), QStringLiteral("日期和时间"));
    QCOMPARE(FieldTypeDisplayName(16), QStringLiteral("文本"));
    QCOMPARE(FieldTypeDisplayName(37), QStringLiteral("大BCD"));
    QCOMPARE(FieldTypeDisplayName(38), QStringLiteral("未知"));
    QCOMPARE(FieldTypeDisplayName(-1), QStringLiteral("未知"));
    QCOMPARE(SEngineNames[2], QStringLiteral("dbExpress"));
    QCOMPARE(SChartSeriesClasses.size(), size_t(11));
    QCOMPARE(SChartSeriesClasses[10], QStringLiteral("TBubbleSeries"));
    QCOMPARE(SInvalidNameChars.size(), size_t(9));
    QCOMPARE(SDefaultVirtualDisks[2], QStringLiteral("虚拟磁盘(E)"));
    QCOMPARE(SFileTypeFilters[1], QStringLiteral("位图文件(*.BMP)|*.BMP|"));
}

void TstSharedConstants::delimiterSetByCode()
{
    // Written as numbers because blanks, quotes and control characters are easily misread in a
    // literal. The order counts too, since the loop compares position by position.
    const int codes[] = {0x20, 0x60, 0x7E, 0x21, 0x40, 0x23, 0x24, 0x25, 0x5E, 0x26, 0x2A, 0x28,
                         0x29, 0x2D, 0x3D, 0x2B, 0x5C, 0x7C, 0x5B, 0x7B, 0x5D, 0x7D, 0x3B, 0x3A,
                         0x27, 0x22, 0x2C, 0x3C, 0x2E, 0x3E, 0x2F, 0x3F, 0x09, 0x0D, 0x0A};
    // Must come before the loop: a failed QCOMPARE leaves the function, so codes is not read past
    // its 35 entries.
    QCOMPARE(STokenDelimiters.size(), qsizetype(std::size(codes)));
    for (qsizetype i = 0; i < STokenDelimiters.size(); ++i)
        QCOMPARE(int(STokenDelimiters.at(i).unicode()), codes[i]);
    QVERIFY(!STokenDelimiters.contains(QLatin1Char('_')));
}

void TstSharedConstants::trailingBlanksAreKept()
{
    QVERIFY(SDeleteItem.endsWith(QLatin1Char(' ')));
    QVERIFY(SSelectAllFrom.endsWith(QLatin1Char(' ')));
    // The single blank before the closing question word comes from the end of SDeleteItem. If that
    // were trimmed, the two texts would run together.
    QCOMPARE(Format(SConfirmFormat, Format(SDeleteItem, QStringLiteral("表1"))), QStringLiteral("确认要删除 [表1] 吗?"));
}

void TstSharedConstants::textsFillAsWritten()
{
    QCOMPARE(Format(SInvalidLogicalExpr, QStringLiteral("1=")), QStringLiteral("无效的逻辑表达式 \"1=\"."));
    QCOMPARE(Format(SSelectFromDual, QStringLiteral("1")), QStringLiteral("select 1 from QM__DUAL"));
    QCOMPARE(Format(SRecordsProcessed, 3), QStringLiteral("已处理记录 3 千条..."));
    QCOMPARE(Format(SCannotLogin, QStringLiteral("SALES"), QStringLiteral("超时")),
             QStringLiteral("不能登录到 [SALES],返回信息 [超时],请确认后再试一次."));
    QCOMPARE(Format(SChildCount, QStringLiteral("库"), 4), QStringLiteral("在 库 中有 4 子项"));
    QCOMPARE(Format(SCaptionSuffixFormat, QStringLiteral("浏览"), QStringLiteral("T")), QStringLiteral("浏览 - [T]"));
    QCOMPARE(Format(SGetEnabledFormat, QStringLiteral("CopyMethod")), QStringLiteral("GetCopyMethodEnabled"));
}

void TstSharedConstants::systemTableSpecsHaveSevenParts()
{
    // Seven parts mean six bars. split keeps empty parts, so trailing bars must stay even when
    // nothing follows them.
    for (const QString& spec : {SDualSpec, SDatabaseSpec, SFieldSpec, STableSpec, SOrderSpec, SOrganSpec})
        QCOMPARE(spec.split(QLatin1Char('|')).size(), 7);
    // Names and types are matched by position, so both lists need the same length, here 16.
    QCOMPARE(SFieldSpec.split(QLatin1Char('|')).at(0).split(QLatin1Char(',')).size(), 16);
    QCOMPARE(SFieldSpec.split(QLatin1Char('|')).at(1).split(QLatin1Char(',')).size(), 16);
}

void TstSharedConstants::scramblerKeyIsPrintableAscii()
{
    const QString key = QString::fromLatin1(ScramblerKey);
    // fromLatin1 turns each byte into one character, so this counts bytes, and a byte of 0x7F or
    // above fails the loop below.
    QCOMPARE(key.size(), 59);
    for (const QChar c : key)
        QVERIFY(c.unicode() >= 0x20 && c.unicode() < 0x7F);
}

QTEST_GUILESS_MAIN(TstSharedConstants)
#include "tst_SharedConstants.moc"
